/*
 * Checks how an image's pixel bytes relate to colour: the colour-content code and single-channel
 * predicates, conversion to 8-bit grey and to 24 or 32 bits, grey palettes, and reading or writing
 * one channel. Images are built from raw samples, optionally given a stepped palette, and compared
 * byte by byte; in 24- and 32-bit pixels the bytes run red, green, blue, then an extra byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "images/colormap.h"
#include "images/deptherror.h"
#include "images/image.h"
#include "images/pixelmatrix.h"
#include "support/sizeerror.h"
#include "tests/testing.h"

namespace {

// A 24- or 32-bit image from pixel bytes, or an 8- or 16-bit one from values.
Image make(int width, int height, int depth, const std::vector<int>& samples) {
  // 16-bit samples are copied two bytes each in the machine's byte order; other depths take one
  // byte per sample.
  Image image(width, height, depth);
  if (depth == 16) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const auto v = static_cast<unsigned short>(samples[i]);
      std::memcpy(image.getData() + 2 * i, &v, 2);
    }
  } else {
    for (std::size_t i = 0; i < samples.size(); ++i) image.getData()[i] = static_cast<unsigned char>(samples[i]);
  }
  return image;
}

std::vector<int> bytes(const Image& image) {
  return std::vector<int>(image.getData(), image.getData() + image.dataLength());
}

// Entry i is (r * i, g * i, b * i) cut to a byte, so palette(4, 10, 20, 30) has entry 2 = (20, 40,
// 60).
Colormap palette(int n, int r, int g, int b) {
  Colormap map(n);
  for (int i = 0; i < n; ++i) {
    map.getRed()[i] = static_cast<unsigned char>(r * i);
    map.getGreen()[i] = static_cast<unsigned char>(g * i);
    map.getBlue()[i] = static_cast<unsigned char>(b * i);
  }
  return map;
}

Image indexed(const Colormap& map, const std::vector<int>& values) {
  Image image = make(static_cast<int>(values.size()), 1, 8, values);
  image.setColormap(map);
  return image;
}

}  // namespace

TEST(ImageColors, ContentOfColoursAndImages) {
  const Image any;
  struct Colour {
    int r, g, b, code;
  };
  // The codes traced from these colours: 0 when all channels are equal, 1, 2 or 3 when only red,
  // green or blue is non-zero, and 4 for any other mix.
  for (const Colour& c : {Colour{7, 7, 7, 0}, Colour{9, 0, 0, 1}, Colour{0, 9, 0, 2}, Colour{0, 0, 9, 3},
                          Colour{9, 9, 0, 4}, Colour{0, 9, 9, 4}, Colour{9, 0, 9, 4}})
    EXPECT_EQ(any.colorContent(c.r, c.g, c.b), c.code);

  struct Case {
    Image image;
    int code;
    bool grey, red, green, blue;
  };
  // The 32-bit case is blue only although its extra bytes are 77 and 1, so the extra byte takes no
  // part; empty images pass every predicate, 8- and 16-bit ones without a palette count as grey,
  // and indexed ones are judged by their palette colours.
  const Case cases[] = {
      {make(2, 1, 24, {10, 0, 0, 200, 0, 0}), 1, false, true, false, false},
      {make(3, 1, 24, {10, 0, 0, 200, 0, 0, 0, 5, 0}), 4, false, false, false, false},
      {make(2, 1, 32, {0, 0, 3, 77, 0, 0, 9, 1}), 3, false, false, false, true},
      {make(2, 1, 24, {4, 4, 4, 9, 9, 9}), 0, true, false, false, false},
      {Image(0, 3, 24), 0, true, true, true, true},
      {Image(), 0, true, true, true, true},
      {make(2, 1, 8, {1, 2}), 0, true, false, false, false},
      {make(2, 1, 16, {1, 2}), 0, true, false, false, false},
      {indexed(palette(4, 0, 3, 0), {1, 2}), 2, false, false, true, false},
      {indexed(palette(4, 2, 2, 2), {1, 2}), 0, true, false, false, false},
      {indexed(palette(4, 2, 0, 1), {1, 2}), 4, false, false, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    EXPECT_EQ(c.image.colorContent(), c.code);
    EXPECT_EQ(c.image.isGrayscale(), c.grey);
    EXPECT_EQ(c.image.isRedOnly(), c.red);
    EXPECT_EQ(c.image.isGreenOnly(), c.green);
    EXPECT_EQ(c.image.isBlueOnly(), c.blue);
  }
}

TEST(ImageColors, EightBitGreyConversions) {
  struct Case {
    Image image;
    std::vector<int> expected;
  };
  // 16-bit values up to 255 are kept; in the second case the maximum exceeds 255 and 1000 becomes
  // 1000 * 255 / 2000 = 127.5, stored as 128. Colour pixels become the truncated mean of red,
  // green and blue, e.g. (255 + 255 + 254) / 3 = 254, the extra byte left out.
  const Case cases[] = {
      {make(3, 1, 16, {0, 100, 200}), {0, 100, 200}},
      {make(3, 1, 16, {0, 1000, 2000}), {0, 128, 255}},
      {make(2, 1, 24, {10, 20, 31, 255, 255, 254}), {20, 254}},
      {make(1, 1, 32, {3, 4, 5, 200}), {4}},
      {make(2, 1, 8, {9, 250}), {9, 250}},
  };
  for (const Case& c : cases) {
    Image image = c.image;
    ImageHeader h = image.getHeader();
    h.setImageFormat(FormatTiff);
    image.setHeader(h);
    image.make8bitsGrayscale();
    EXPECT_EQ(image.getDepth(), 8);
    EXPECT_EQ(bytes(image), c.expected);
    // Only an image already at 8 bits keeps its file format; converted ones drop to FormatNone.
    EXPECT_EQ(image.getHeader().getImageFormat(), c.image.getDepth() == 8 ? FormatTiff : FormatNone);
  }
  // An indexed image keeps its indexes and has its palette greyed: entry 3 is (30, 60, 99), whose
  // mean is 63.
  Image withPalette = indexed(palette(4, 10, 20, 33), {1});
  withPalette.make8bitsGrayscale();
  ASSERT_TRUE(withPalette.isIndexed());
  EXPECT_EQ(withPalette.getColormap()->getColor(3)[1], (30 + 60 + 99) / 3);
}

TEST(ImageColors, ColourConversions) {
  Image grey = make(1, 1, 8, {77});
  grey.make24bits();
  EXPECT_EQ(bytes(grey), (std::vector<int>{77, 77, 77}));
  grey.make32bits();
  EXPECT_EQ(bytes(grey), (std::vector<int>{77, 77, 77, 0}));
  EXPECT_EQ(grey.getHeader().getImageFormat(), FormatNone);

  // Indexes are looked up in the palette, which is then dropped; index 200 lies past the four
  // entries and gives black.
  Image withPalette = indexed(palette(4, 10, 20, 30), {2, 200});
  withPalette.make24bits();
  EXPECT_EQ(bytes(withPalette), (std::vector<int>{20, 40, 60, 0, 0, 0}));
  EXPECT_FALSE(withPalette.getHeader().hasColormap());

  // make32bits leaves an 8-bit image as it is; only the 24-bit image above gained a zero extra
  // byte.
  Image eight = make(2, 1, 8, {1, 2});
  eight.make32bits();
  EXPECT_EQ(bytes(eight), (std::vector<int>{1, 2}));

  for (int depth : {16, 32}) {
    Image other(1, 1, depth);
    expectError<DepthError>([&] { other.make24bits(); }, "void Image::make24bits()", "Cannot convert non-8 bits images");
    EXPECT_EQ(other.getDepth(), depth);
  }
}

TEST(ImageColors, GreyPalettes) {
  Image image = indexed(palette(4, 1, 2, 3), {1});
  // A size of 0 removes the palette, while 2 installs a black-to-white ramp; a 24-bit image gets
  // no palette at all.
  image.setGrayscale(0);
  EXPECT_FALSE(image.isIndexed());
  image.setGrayscale(2);
  ASSERT_TRUE(image.isIndexed());
  EXPECT_EQ(values(image.getColormap()->getColor(1)), (std::vector<int>{255, 255, 255}));
  Image colour(1, 1, 24);
  colour.setGrayscale(4);
  EXPECT_EQ(colour.getColormap(), nullptr);
}

TEST(ImageColors, ChannelsOut) {
  struct Case {
    Image image;
    ImageChannel channel;
    std::vector<int> expected;
  };
  // Indexed images answer through the palette, with 0 for an index past its end (9 of 8 entries)
  // and for the extra channel; 8-bit images give their values for any colour channel and zeros for
  // the extra one; 16-bit images give zeros.
  const Case cases[] = {
      {make(2, 1, 24, {1, 2, 3, 4, 5, 6}), ChannelGreen, {2, 5}},
      {make(1, 1, 32, {1, 2, 3, 4}), ChannelExtra, {4}},
      {indexed(palette(8, 2, 4, 6), {5, 9}), ChannelGreen, {20, 0}},
      {indexed(palette(8, 2, 4, 6), {5}), ChannelExtra, {0}},
      {make(2, 1, 8, {7, 8}), ChannelBlue, {7, 8}},
      {make(2, 1, 8, {7, 8}), ChannelExtra, {0, 0}},
      {make(2, 1, 16, {700, 800}), ChannelRed, {0, 0}},
  };
  for (const Case& c : cases) {
    const Image result = c.image.channel(c.channel);
    EXPECT_EQ(result.getDepth(), 8);
    EXPECT_FALSE(result.isIndexed());
    EXPECT_EQ(bytes(result), c.expected);
  }
  const Image colour(2, 1, 24);
  for (int c : {3, 4, -1})
    expectError<SizeError>([&] { colour.channel(static_cast<ImageChannel>(c)); }, "Image Image::channel(...) const",
                           "Channel not available for this depth");
}

TEST(ImageColors, ChannelsIn) {
  PixelMatrix<unsigned char> m(1, 2);
  m(0, 0) = 50;
  m(0, 1) = 60;
  struct Case {
    Image image;
    ImageChannel channel;
    std::vector<int> expected;
  };
  // The 16-bit samples have equal bytes, so the result shows that the first byte of each two-byte
  // pixel is overwritten, whatever the byte order.
  const Case cases[] = {
      {make(2, 1, 24, {1, 2, 3, 4, 5, 6}), ChannelBlue, {1, 2, 50, 4, 5, 60}},
      {make(2, 1, 32, {1, 2, 3, 4, 5, 6, 7, 8}), ChannelExtra, {1, 2, 3, 50, 5, 6, 7, 60}},
      {make(2, 1, 8, {1, 2}), ChannelBlue, {50, 60}},
      {make(2, 1, 16, {0x0101, 0x0202}), ChannelGreen, {50, 1, 60, 2}},
  };
  for (const Case& c : cases) {
    Image image = c.image;
    image.setChannel(c.channel, m);
    EXPECT_EQ(bytes(image), c.expected);
  }
  const char* where = "void Image::setChannel(...)";
  Image colour = make(2, 1, 24, {1, 2, 3, 4, 5, 6});
  // Neither a size mismatch nor a missing channel may change the image.
  const auto before = bytes(colour);
  expectError<SizeError>([&] { colour.setChannel(ChannelRed, PixelMatrix<unsigned char>(2, 1)); }, where,
                         "This image and pixelMatrix have different sizes");
  expectError<SizeError>([&] { colour.setChannel(ChannelExtra, m); }, where, "Channel not available for this depth");
  EXPECT_EQ(bytes(colour), before);
}
