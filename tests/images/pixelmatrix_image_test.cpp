/*
 * Tests conversion between Image rasters of depth 8, 16, 24 and 32 and PixelMatrix<T> in both
 * directions. From images it covers element types, colour channels, palettes and the pixel
 * calibration carried in the image header. To images it covers truncation and wrapping, linear
 * rescaling onto a byte range, windowing, and saving as a file. Helpers build images whose bytes
 * count upward and read rasters back as ints so that expectations can be written as plain lists.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "images/colormap.h"
#include "images/deptherror.h"
#include "images/image.h"
#include "images/pixelmatrix.h"
#include "support/filewriteerror.h"
#include "support/sizeerror.h"
#include "tests/tempdir.h"
#include "tests/testing.h"

namespace {

PixelCalibration widthCalibration(float w) {
  PixelCalibration c;
  c.setPixelWidth(w);
  return c;
}

// An image of the given depth whose bytes are 0, 1, 2, ... and whose
// calibration has the pixel width 0.25.
Image countingImage(int width, int height, int depth) {
  Image image(width, height, depth);
  // The cast wraps, so byte b holds b mod 256.
  for (std::int64_t b = 0; b < image.dataLength(); ++b) image.getData()[b] = static_cast<unsigned char>(b);
  ImageHeader h = image.getHeader();
  h.setPixelCalibration(widthCalibration(0.25f));
  image.setHeader(h);
  return image;
}

Image image16(const std::vector<std::uint16_t>& samples) {
  Image image(static_cast<int>(samples.size()), 1, 16);
  // Samples are copied in host byte order; samples16 reads them back the same way, so the checks
  // do not depend on endianness.
  std::memcpy(image.getData(), samples.data(), 2 * samples.size());
  return image;
}

template <typename T>
PixelMatrix<T> row(const std::vector<T>& v) {
  PixelMatrix<T> m(1, static_cast<int>(v.size()));
  for (std::size_t j = 0; j < v.size(); ++j) m(0, static_cast<int>(j)) = v[j];
  return m;
}

template <typename T>
std::vector<T> elements(const PixelMatrix<T>& m) {
  std::vector<T> out;
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) out.push_back(m(i, j));
  return out;
}

std::vector<int> bytes8(const Image& image) {
  return std::vector<int>(image.getData(), image.getData() + image.dataLength());
}

std::vector<int> samples16(const Image& image) {
  std::vector<int> out;
  // Each 16-bit sample spans two bytes, hence dataLength / 2 samples.
  for (std::int64_t s = 0; s < image.dataLength() / 2; ++s) {
    std::uint16_t v;
    std::memcpy(&v, image.getData() + 2 * s, 2);
    out.push_back(v);
  }
  return out;
}

// ---------------------------------------------------------------- from images

TEST(PixelMatrixFromImage, EightAndSixteenBits) {
  const Image grey = countingImage(3, 2, 8);
  const PixelMatrix<int> m(grey);
  EXPECT_EQ(m.getSize1(), 2);
  EXPECT_EQ(m.getSize2(), 3);
  // Size1 is the row count (height 2) and size2 the column count (width 3), so row 1 begins at
  // byte 3.
  EXPECT_EQ(m(1, 0), 3);  // no flipping: row 1 starts at byte 3
  EXPECT_EQ(m.getPixelCalibration().getPixelWidth(), 0.25f);

  Image high = image16({65535, 300, 0x8000});
  // 16-bit samples keep their bit pattern in short (65535 becomes -1, 0x8000 becomes -32768), keep
  // only the low byte in unsigned char (300 becomes 44), and are true in bool whenever nonzero.
  EXPECT_EQ(elements(PixelMatrix<short>(high)), (std::vector<short>{-1, 300, -32768}));
  EXPECT_EQ(elements(PixelMatrix<unsigned char>(high)), (std::vector<unsigned char>{255, 44, 0}));
  EXPECT_EQ(elements(PixelMatrix<bool>(high)), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(elements(PixelMatrix<unsigned short>(high)), (std::vector<unsigned short>{65535, 300, 32768}));
  EXPECT_EQ(elements(PixelMatrix<float>(high)), (std::vector<float>{65535, 300, 32768}));

  Image bytes(2, 1, 8);
  bytes.getData()[0] = 200;
  bytes.getData()[1] = 0;
  // Byte 200 read as char gives 200 - 256 = -56.
  EXPECT_EQ(elements(PixelMatrix<char>(bytes)), (std::vector<char>{-56, 0}));
  EXPECT_EQ(elements(PixelMatrix<bool>(bytes)), (std::vector<bool>{true, false}));

  const Image empty;
  PixelMatrix<float> e(2, 2);
  ImageHeader h = empty.getHeader();
  Image calibratedEmpty;
  h.setPixelCalibration(widthCalibration(3));
  calibratedEmpty.setHeader(h);
  // The empty image yields a 0 x 0 matrix, replacing the 2 x 2 one, while the calibration is still
  // taken from the header.
  e.convertFromImage(calibratedEmpty);
  EXPECT_EQ(e.getSize1(), 0);
  EXPECT_EQ(e.getSize2(), 0);
  EXPECT_EQ(e.getPixelCalibration().getPixelWidth(), 3.0f);
}

TEST(PixelMatrixFromImage, ColourImagesAndChannels) {
  for (int depth : {24, 32}) {
    SCOPED_TRACE(depth);
    const Image colour = countingImage(2, 2, depth);
    const int step = depth / 8;
    PixelMatrix<int> whole(5, 5);
    whole.fill(9);
    whole.convertFromImage(colour);
    // With no channel given, a colour image gives a matrix of its own 2 x 2 size whose elements
    // are all 0; the earlier 5 x 5 fill of 9 is gone.
    EXPECT_EQ(elements(whole), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(whole.getPixelCalibration().getPixelWidth(), 0.25f);

    PixelMatrix<int> green;
    green.convertFromImage(colour, ChannelGreen);
    // Green is byte 1 of each pixel, so the values step by the bytes per pixel: at depth 24 they
    // are 1, 4, 7, 10.
    EXPECT_EQ(elements(green), (std::vector<int>{1, 1 + step, 1 + 2 * step, 1 + 3 * step}));
    EXPECT_EQ(green.getPixelCalibration().getPixelWidth(), 0.25f);
  }
  PixelMatrix<int> extra;
  extra.convertFromImage(countingImage(2, 1, 32), ChannelExtra);
  // The extra channel of a 32-bit pixel is byte 3, giving 3 and 7 for the two pixels.
  EXPECT_EQ(elements(extra), (std::vector<int>{3, 7}));

  PixelMatrix<int> kept = row<int>({1, 2, 3});
  kept.setPixelCalibration(widthCalibration(5));
  // A 24-bit image has no extra channel, so a SizeError is thrown before the matrix or its
  // calibration is touched.
  expectError<SizeError>([&] { kept.convertFromImage(countingImage(2, 2, 24), ChannelExtra); },
                         "void PixelMatrix<T>::convertFromImage(const Image&, ImageChannel)",
                         "Channel not available for this depth");
  EXPECT_EQ(elements(kept), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(kept.getPixelCalibration().getPixelWidth(), 5.0f);
}

TEST(PixelMatrixFromImage, IndexedImages) {
  Image indexed = countingImage(3, 1, 8);  // indices 0, 1, 2
  indexed.getData()[2] = 200;              // beyond the palette
  Colormap palette(2);
  const unsigned char red[] = {10, 20}, green[] = {30, 40}, blue[] = {50, 60};
  std::memcpy(palette.getRed(), red, 2);
  std::memcpy(palette.getGreen(), green, 2);
  std::memcpy(palette.getBlue(), blue, 2);
  indexed.setColormap(palette);
  ASSERT_TRUE(indexed.isIndexed());

  // Without a channel, an indexed image gives the raw indices, including 200, which lies past the
  // two palette entries.
  EXPECT_EQ(elements(PixelMatrix<int>(indexed)), (std::vector<int>{0, 1, 200}));
  PixelMatrix<int> m;
  m.setPixelCalibration(widthCalibration(7));
  // With a channel, each index is looked up in the palette (0 gives 10, 1 gives 20) and the
  // out-of-range 200 gives 0; the matrix keeps its own width 7 instead of the image's 0.25.
  m.convertFromImage(indexed, ChannelRed);
  EXPECT_EQ(elements(m), (std::vector<int>{10, 20, 0}));
  EXPECT_EQ(m.getPixelCalibration().getPixelWidth(), 7.0f);
  m.convertFromImage(indexed, ChannelBlue);
  EXPECT_EQ(elements(m), (std::vector<int>{50, 60, 0}));
  // The palette has no extra channel, so every element becomes 0.
  m.convertFromImage(indexed, ChannelExtra);
  EXPECT_EQ(elements(m), (std::vector<int>{0, 0, 0}));
  // Grey images ignore the channel.
  m.convertFromImage(countingImage(3, 1, 8), ChannelBlue);
  EXPECT_EQ(elements(m), (std::vector<int>{0, 1, 2}));
}

// ---------------------------------------------------------------- to images

TEST(PixelMatrixToImage, PlainValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const PixelMatrix<float> f = row<float>({255.9f, 256, 300.7f, -1, -0.5f, nan, 3e9f, -3e9f});
  Image image;
  f.convertToImage(image, 8);
  // At 8 bits, fractions are dropped and the value wraps modulo 256 (300.7 becomes 300, then 44;
  // -1 becomes 255), NaN and -0.5 give 0, and 3e9 and -3e9 end at 255 and 0.
  EXPECT_EQ(bytes8(image), (std::vector<int>{255, 0, 44, 255, 0, 0, 255, 0}));
  f.convertToImage(image, 16);
  // At 16 bits, 256 and 300 fit unchanged and -1 wraps to 65535.
  EXPECT_EQ(samples16(image), (std::vector<int>{255, 256, 300, 65535, 0, 0, 65535, 0}));

  const PixelMatrix<long double> l = row<long double>({40000, -1, 70000});
  l.convertToImage(image, 8);
  // For long double, all three values give 255 at 8 bits, while at 16 bits 70000 wraps to 70000 -
  // 65536 = 4464.
  EXPECT_EQ(bytes8(image), (std::vector<int>{255, 255, 255}));
  l.convertToImage(image, 16);
  EXPECT_EQ(samples16(image), (std::vector<int>{40000, 65535, 4464}));

  row<char>({-1, 65}).convertToImage(image, 16);
  EXPECT_EQ(samples16(image), (std::vector<int>{65535, 65}));
  // 65536 + 300 keeps only its low byte, 44.
  row<int>({-1, 65536 + 300}).convertToImage(image, 8);
  EXPECT_EQ(bytes8(image), (std::vector<int>{255, 44}));
  row<bool>({true, false}).convertToImage(image, 16);
  EXPECT_EQ(samples16(image), (std::vector<int>{1, 0}));
}

TEST(PixelMatrixToImage, SizesCalibrationAndDepths) {
  PixelMatrix<unsigned char> m(3, 5);
  m.fill(7);
  m.setPixelCalibration(widthCalibration(0.5f));
  Image image;
  m.convertToImage(image, 8);
  // The image's width is the matrix's column count and its height the row count, and the
  // calibration goes into the header.
  EXPECT_EQ(image.getWidth(), 5);
  EXPECT_EQ(image.getHeight(), 3);
  EXPECT_EQ(image.getHeader().getPixelCalibration().getPixelWidth(), 0.5f);
  for (int depth : {24, 32}) {
    Image colour = countingImage(5, 3, depth);  // same size: the raster is kept
    // A colour target of the same size keeps its depth, and every byte of it reads 0 afterwards.
    m.convertToImage(colour, depth);
    EXPECT_EQ(colour.getDepth(), depth);
    for (std::int64_t b = 0; b < colour.dataLength(); ++b) ASSERT_EQ(colour.getData()[b], 0);
  }
  // Depth 12 is rejected by the image, not by the matrix.
  expectError<DepthError>([&] { m.convertToImage(image, 12); }, "void Image::init(...)", "Invalid depth value");
}

TEST(PixelMatrixToImage, RescaledToTheRange) {
  struct Case {
    const char* name;
    std::function<void(Image&)> convert;
    std::vector<int> expected;
  };
  // The matrix's [min, max] maps linearly onto [low, high] with fractions dropped. For example, 3
  // of 0..510 gives 3 * 255 / 510 = 1.5, which becomes 1; 0 of -128..127 gives 128. A constant
  // matrix maps wholly to low, and swapping low and high inverts the result.
  const Case cases[] = {
      {"float 0..510", [](Image& i) { row<float>({0, 3, 510}).convertToImage(i, 0, 255); }, {0, 1, 255}},
      {"int 0..510", [](Image& i) { row<int>({0, 3, 510}).convertToImage(i, 0, 255); }, {0, 1, 255}},
      {"char", [](Image& i) { row<char>({-128, 0, 127}).convertToImage(i, 0, 255); }, {0, 128, 255}},
      {"bool", [](Image& i) { row<bool>({false, true}).convertToImage(i, 0, 255); }, {0, 255}},
      {"unsigned int", [](Image& i) { row<unsigned int>({0, 4000000000u}).convertToImage(i, 0, 255); }, {0, 255}},
      {"constant float", [](Image& i) { row<float>({4, 4}).convertToImage(i, 10, 200); }, {10, 10}},
      {"constant int", [](Image& i) { row<int>({4, 4}).convertToImage(i, 10, 200); }, {10, 10}},
      {"inverted", [](Image& i) { row<int>({0, 10}).convertToImage(i, 255, 0); }, {255, 0}},
      {"offset", [](Image& i) { row<double>({1, 2}).convertToImage(i, 100, 110); }, {100, 110}},
  };
  for (const Case& c : cases) {
    Image image;
    c.convert(image);
    EXPECT_EQ(bytes8(image), c.expected) << c.name;
  }
  Image untouched = countingImage(2, 1, 8);
  // An empty matrix has no range, so the call throws and the target image keeps its bytes and its
  // calibration.
  expectError<SizeError>([&] { PixelMatrix<int>().convertToImage(untouched, 0, 255); },
                         "Vector<T> Matrix<T>::range() const", "This matrix is empty.");
  EXPECT_EQ(bytes8(untouched), (std::vector<int>{0, 1}));
  EXPECT_EQ(untouched.getHeader().getPixelCalibration().getPixelWidth(), 0.25f);
}

TEST(PixelMatrixToImage, Windowed) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Image image;
  row<int>({-5, 0, 500, 999, 1000, 5000}).convertToImage(image, 0, 1000, 0, 255);
  // The window [0, 1000] maps onto [0, 255]: 500 gives 127.5, which becomes 127, and 999 gives
  // 254.7, which becomes 254; values outside the window clamp to the ends.
  EXPECT_EQ(bytes8(image), (std::vector<int>{0, 0, 127, 254, 255, 255}));
  row<float>({nan, 2, 5, 6}).convertToImage(image, 5.0f, 5.0f, 10, 20);
  // A zero-width window at 5 sends values up to 5, and NaN, to low (10), and anything above it to
  // high (20).
  EXPECT_EQ(bytes8(image), (std::vector<int>{10, 10, 10, 20}));
  row<int>({2, 5, 6}).convertToImage(image, 5, 5, 10, 20);
  EXPECT_EQ(bytes8(image), (std::vector<int>{10, 10, 20}));
  row<float>({nan, 0.5f}).convertToImage(image, 0.0f, 1.0f, 0, 100);
  // NaN maps to low here as well, and 0.5 gives 50.
  EXPECT_EQ(bytes8(image), (std::vector<int>{0, 50}));
  row<int>({INT_MIN, 0, INT_MAX}).convertToImage(image, INT_MIN, INT_MAX, 0, 255);
  // Bounds spanning the whole int range still give 0 for the middle value and 127 for 0.
  EXPECT_EQ(bytes8(image), (std::vector<int>{0, 127, 255}));
  // Bounds whose span lies beyond the type's range still map linearly.
  row<float>({-3e38f, -1.5e38f, 0, 3e38f}).convertToImage(image, -3e38f, 3e38f, 0, 255);
  // -1.5e38 lies a quarter of the way along the span: 63.75, which becomes 63.
  EXPECT_EQ(bytes8(image), (std::vector<int>{0, 63, 127, 255}));
  row<float>({-3e38f, 0, 1.5e38f, 3e38f}).convertToImage(image, 0, 255);
  // Without a window the float range gives the same mapping: 1.5e38 gives 191.25, which becomes
  // 191.
  EXPECT_EQ(bytes8(image), (std::vector<int>{0, 127, 191, 255}));
  row<double>({-1.7e308, 0, 1.7e308}).convertToImage(image, -1.7e308, 1.7e308, 0, 255);
  EXPECT_EQ(bytes8(image), (std::vector<int>{0, 127, 255}));
}

TEST(PixelMatrixToImage, SaveAsImage) {
  TempDir dir;
  PixelMatrix<float> m = row<float>({1, 2, 300});
  m.setPixelCalibration(widthCalibration(0.5f));
  const std::string path = dir.expect("slice.tif");
  // The file is 8-bit, so 300 is stored as 44, as with convertToImage at depth 8.
  m.saveAsImage(path, false);
  Image back(path, "");
  EXPECT_EQ(back.getDepth(), 8);
  EXPECT_EQ(bytes8(back), (std::vector<int>{1, 2, 44}));
  const std::string kept = TempDir::read(path);
  // With overwrite false, an existing file causes a FileWriteError and is left byte for byte as
  // before; with true it is replaced.
  expectError<FileWriteError>([&] { row<float>({9}).saveAsImage(path, false); }, "void ImageWriter::write(...)",
                              "File already exists", path);
  EXPECT_EQ(TempDir::read(path), kept);
  row<float>({9}).saveAsImage(path, true);
  EXPECT_EQ(bytes8(Image(path, "")), (std::vector<int>{9}));
}

}  // namespace
