/*
 * Checks the image container itself: sizes and the row table, init with invalid and repeated
 * shapes, which header and palette parts survive copies and assignment, swap, reset and destroy,
 * paste with its checks, and the text print writes. Helpers build images with known bytes, read
 * all bytes back, capture print's lines from standard output, and check that an image holds no
 * buffer and no size.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "images/colormap.h"
#include "images/colormaperror.h"
#include "images/deptherror.h"
#include "images/image.h"
#include "support/sizeerror.h"
#include "tests/testing.h"

namespace {

Colormap ramp(int n) {
  Colormap map(n);
  map.makeGrayscale();
  return map;
}

// An image whose byte i is (i + offset) mod 256.
Image filled(int width, int height, int depth, int offset = 0) {
  Image image(width, height, depth);
  for (std::int64_t i = 0; i < image.dataLength(); ++i) image.getData()[i] = static_cast<unsigned char>(i + offset);
  return image;
}

std::vector<unsigned char> bytes(const Image& image) {
  return std::vector<unsigned char>(image.getData(), image.getData() + image.dataLength());
}

// Captures what print writes on standard output and splits it into lines without their newlines.
std::vector<std::string> printed(const Image& image, const std::string& title = "", bool hide = false) {
  testing::internal::CaptureStdout();
  image.print(title, hide);
  std::istringstream in(testing::internal::GetCapturedStdout());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void expectEmpty(const Image& image) {
  EXPECT_EQ(image.getData(), nullptr);
  EXPECT_EQ(image.getPixels(), nullptr);
  EXPECT_EQ(image.getWidth() + image.getHeight() + image.getDepth(), 0);
}

}  // namespace

TEST(Image, SizesOfA24BitImage) {
  const Image image(4, 3, 24);
  // getSize gives rows before columns; a line of 4 pixels of 3 bytes is 12 bytes and the whole
  // raster 3 * 12 = 36 bytes.
  EXPECT_EQ(values(image.getSize()), (std::vector<int>{3, 4}));
  EXPECT_EQ(image.bytesPerPixel(), 3);
  EXPECT_EQ(image.bytesPerLine(), 12);
  EXPECT_EQ(image.dataLength(), 36);
  // The box runs from (0, 0) to (width - 1, height - 1) = (3, 2).
  const BoundingBox<int> box = image.boundingBox();
  EXPECT_EQ(values(box.getVertex1()), (std::vector<int>{0, 0}));
  EXPECT_EQ(values(box.getVertex2()), (std::vector<int>{3, 2}));
  // Each row pointer points into one contiguous buffer, 12 bytes after the previous one; a new
  // image is zero-filled.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(image.getPixels()[r], image.getData() + 12 * r);
  EXPECT_EQ(bytes(image), std::vector<unsigned char>(36, 0));
}

TEST(Image, InitRefusesDepthsAndSizesItCannotHold) {
  struct Case {
    int width, height, depth;
    bool depthError;
  };
  // 12 and 0 are not accepted depths; the size cases have a negative side, or a line length that
  // does not fit an int: INT_MAX pixels of 2 bytes, or INT_MAX / 4 + 1 pixels of 4 bytes.
  const Case cases[] = {{4, 3, 12, true},  {4, 3, 0, true},         {-1, 3, 8, false},
                        {3, -1, 8, false}, {INT_MAX, 1, 16, false}, {INT_MAX / 4 + 1, 1, 32, false}};
  for (const Case& c : cases) {
    Image image = filled(2, 2, 8);
    image.setColormap(ramp(4));
    if (c.depthError)
      expectError<DepthError>([&] { image.init(c.width, c.height, c.depth); }, "void Image::init(...)",
                              "Invalid depth value");
    else
      expectError<SizeError>([&] { image.init(c.width, c.height, c.depth); }, "void Image::init(...)",
                             "Invalid image size");
    // A failed init leaves the image empty, its earlier 2 by 2 raster and palette gone.
    expectEmpty(image);
  }
  EXPECT_THROW(Image(4, 3, 12), DepthError);
}

TEST(Image, InitKeepsAMatchingRasterAndRenewsAnyOther) {
  Image image = filled(3, 2, 8, 5);
  image.setColormap(ramp(4));
  ImageHeader h = image.getHeader();
  h.setImageFormat(FormatTiff);
  PixelCalibration c;
  c.setPixelWidth(0.5f);
  h.setPixelCalibration(c);
  image.setHeader(h);
  const unsigned char* data = image.getData();

  // The same width, height and depth reuse the buffer with its bytes (byte 4 is 4 + 5 = 9), the
  // palette and the header.
  image.init(3, 2, 8);
  EXPECT_EQ(image.getData(), data);
  EXPECT_EQ(image.getData()[4], 9);
  EXPECT_TRUE(image.isIndexed());
  EXPECT_EQ(image.getHeader().getImageFormat(), FormatTiff);

  // 2 by 3 holds as many bytes as 3 by 2 but is another shape, so the raster is renewed and
  // zeroed, the palette dropped and the header reset to its defaults.
  image.init(2, 3, 8);
  EXPECT_FALSE(image.isIndexed());
  EXPECT_EQ(image.getHeader().getImageFormat(), FormatNone);
  EXPECT_EQ(image.getHeader().getPixelCalibration().getPixelWidth(), 1.0f);
  EXPECT_EQ(bytes(image), std::vector<unsigned char>(6, 0));
}

TEST(Image, ColormapOnlyForEightBits) {
  Image colour(2, 2, 24);
  colour.setColormap(ramp(4));
  EXPECT_FALSE(colour.isIndexed());
  EXPECT_EQ(colour.getColormap(), nullptr);
  Image grey(2, 2, 8);
  grey.setColormap(ramp(4));
  EXPECT_TRUE(grey.isIndexed());
}

TEST(Image, CopyKeepsPixelsAndPaletteButNotTheFileDescription) {
  Image source = filled(3, 2, 8, 1);
  source.setColormap(ramp(4));
  ImageHeader h = source.getHeader();
  h.setImageFormat(FormatLSM);
  h.setPlanes(4);
  PixelCalibration c;
  c.setPixelWidth(2);
  h.setPixelCalibration(c);
  source.setHeader(h);

  // The copy gets its own buffer with equal bytes and an equal palette, but a default header: no
  // format, no planes, default calibration.
  const Image copy(source);
  EXPECT_EQ(bytes(copy), bytes(source));
  EXPECT_NE(copy.getData(), source.getData());
  ASSERT_TRUE(copy.isIndexed());
  EXPECT_FALSE(*copy.getColormap() != *source.getColormap());
  EXPECT_EQ(copy.getHeader().getImageFormat(), FormatNone);
  EXPECT_EQ(copy.getHeader().getPlanes(), 0);
  EXPECT_TRUE(copy.getHeader().getPixelCalibration() == PixelCalibration());

  // Copying an empty image gives an empty one, and assigning it empties a target that held a
  // 16-bit raster.
  const Image none;
  const Image noneCopy(none);
  expectEmpty(noneCopy);
  Image target = filled(2, 2, 16);
  target = none;
  expectEmpty(target);
}

TEST(Image, AssignmentMakesTheColormapFollowTheSource) {
  Image indexed = filled(2, 2, 8);
  indexed.setColormap(ramp(4));
  const Image grey = filled(2, 2, 8, 7);
  // The palette follows the source: an unindexed source removes the target's palette, and a
  // 16-entry one replaces a 4-entry one, which self-assignment then keeps.
  indexed = grey;
  EXPECT_FALSE(indexed.isIndexed());
  EXPECT_EQ(bytes(indexed), bytes(grey));

  Image target = filled(2, 2, 8);
  target.setColormap(ramp(4));
  Image source = filled(2, 2, 8);
  source.setColormap(ramp(16));
  target = source;
  ASSERT_TRUE(target.isIndexed());
  EXPECT_EQ(target.getColormap()->getSize(), 16);
  target = target;
  EXPECT_EQ(target.getColormap()->getSize(), 16);
}

TEST(Image, SwapResetAndDestroyKeepTheRowTable) {
  Image a = filled(2, 3, 16);
  Image b(5, 1, 8);
  const unsigned char* dataA = a.getData();
  // Swap exchanges buffers and row tables together, so b's rows still point into a's old buffer at
  // a 2 * 2 = 4-byte stride.
  a.swap(b);
  EXPECT_EQ(b.getData(), dataA);
  EXPECT_EQ(b.getPixels()[2], dataA + 2 * 4);
  EXPECT_EQ(a.getWidth(), 5);
  EXPECT_EQ(a.getPixels()[0], a.getData());

  unsigned char* data = b.getData();
  unsigned char** rows = b.getPixels();
  // reset empties the image without freeing, so the test releases the buffer and row table itself;
  // destroy frees them and empties the image.
  b.reset();
  expectEmpty(b);
  delete[] data;
  delete[] rows;
  a.destroy();
  expectEmpty(a);
}

TEST(Image, PasteChecksDepthPaletteAndPlace) {
  Image indexed(4, 4, 8);
  indexed.setColormap(ramp(4));
  Image otherPalette(2, 2, 8);
  otherPalette.setColormap(ramp(8));
  const char* where = "void Image::paste(...)";
  struct Case {
    Image target, source;
    int x, y;
    int kind;  // 0 depth, 1 colormap, 2 size
  };
  // A position of 3 in either direction puts the 2 by 2 source past the 4 by 4 target's edge; -1
  // and INT_MAX must be refused as well.
  const Case cases[] = {
      {Image(4, 4, 8), Image(2, 2, 16), 0, 0, 0},  {indexed, Image(2, 2, 8), 0, 0, 1},
      {indexed, otherPalette, 0, 0, 1},            {Image(4, 4, 8), Image(2, 2, 8), 3, 0, 2},
      {Image(4, 4, 8), Image(2, 2, 8), 0, 3, 2},   {Image(4, 4, 8), Image(2, 2, 8), -1, 0, 2},
      {Image(4, 4, 8), Image(2, 2, 8), INT_MAX, 0, 2}, {Image(4, 4, 8), Image(2, 2, 8), 0, INT_MAX, 2},
  };
  for (const Case& c : cases) {
    Image target = c.target;
    const auto before = bytes(target);
    auto call = [&] { target.paste(c.source, c.x, c.y); };
    if (c.kind == 0) expectError<DepthError>(call, where, "Incompatible image depths");
    if (c.kind == 1) expectError<ColormapError>(call, where, "Incompatible image colormaps");
    if (c.kind == 2) expectError<SizeError>(call, where, "Incompatible size and position");
    // Every refused paste leaves the target's bytes unchanged.
    EXPECT_EQ(bytes(target), before);
  }
}

TEST(Image, PasteFillsTheCornerAndTakesIndexesIntoGrey) {
  Image target(4, 4, 16);
  target.paste(filled(2, 2, 16, 1), 2, 2);
  // A 16-bit line of 4 pixels is 8 bytes; the source lands at row 2 + r, byte 2 * 2 = 4 of the
  // line, and its byte r * 4 + b holds 1 + r * 4 + b.
  std::vector<unsigned char> expected(32, 0);
  for (int r = 0; r < 2; ++r)
    for (int b = 0; b < 4; ++b) expected[(2 + r) * 8 + 4 + b] = static_cast<unsigned char>(1 + r * 4 + b);
  EXPECT_EQ(bytes(target), expected);

  Image grey(2, 2, 8);
  Image indexed = filled(2, 2, 8, 3);
  indexed.setColormap(ramp(4));
  // Indexes are pasted as raw bytes into the grey image, which stays without a palette.
  grey.paste(indexed, 0, 0);
  EXPECT_EQ(bytes(grey), bytes(indexed));
  EXPECT_FALSE(grey.isIndexed());
}

TEST(Image, PrintOfAnEmptyImage) {
  // An empty image prints its header fields and a no-data line, and hiding the pixels changes
  // nothing here.
  const std::vector<std::string> expected = {"Rows:     0",    "Cols:     0",         "Depth:    0",
                                             "Colormap:  none", "Size:     0 octets",  "Format:   None",
                                             "Pixel width:  1", "Pixel height: 1",     "Length unit:  meter",
                                             "[No data allocated yet.]"};
  EXPECT_EQ(printed(Image()), expected);
  EXPECT_EQ(printed(Image(), "", true), expected);
}

TEST(Image, PrintedPixelsOfEveryDepth) {
  Image indexed(2, 1, 8);
  indexed.getData()[0] = 1;
  indexed.getData()[1] = 200;
  Colormap palette(4);
  for (int i = 0; i < 4; ++i) palette.getRed()[i] = palette.getGreen()[i] = palette.getBlue()[i] = 10 * i;
  palette.getBlue()[1] = 99;
  indexed.setColormap(palette);
  Image greyPalette = filled(2, 1, 8, 1);
  greyPalette.setColormap(ramp(2));
  Image sixteen(2, 1, 16);
  const unsigned short values16[] = {7, 65535};
  std::memcpy(sixteen.getData(), values16, 4);

  struct Case {
    Image image;
    std::vector<std::string> tail;
  };
  // Indexed pixels print their palette colours: index 1 is (10, 10, 99) and index 200, past the
  // four entries, prints as (0, 0, 0); the two-entry grey ramp maps bytes 1 and 2 to 255 and 0;
  // 16-bit values print after an empty line.
  const Case cases[] = {
      {filled(3, 1, 8, 5), {"   5   6   7"}},
      {indexed, {"( 10. 10. 99) (  0.  0.  0) "}},
      {greyPalette, {" 255   0"}},
      {sixteen, {"", "7 65535"}},
      {filled(1, 1, 24, 1), {"(  1.  2.  3) "}},
      {filled(1, 1, 32, 1), {"(  1.  2.  3.  4) "}},
  };
  for (const Case& c : cases) {
    const auto lines = printed(c.image, "title");
    // The title comes first and the pixel lines last, after at least ten lines in all.
    ASSERT_GE(lines.size(), c.tail.size() + 10);
    EXPECT_EQ(lines[0], "title");
    const std::vector<std::string> tail(lines.end() - c.tail.size(), lines.end());
    EXPECT_EQ(tail, c.tail);
  }
  EXPECT_EQ(printed(indexed)[3], "Colormap: 4 cells");
  EXPECT_EQ(printed(indexed, "", true).back(), "Data: (not shown).");
}
