/*
 * Writes images with ImageWriter, then checks the TIFF tags directly through libtiff and reads the
 * file back through ImageReader. Depth decides photometric interpretation, samples per pixel and
 * bits per sample. A colormap becomes a 256-entry palette. Pixel calibration is stored in the
 * resolution tags and the image description. Writing refuses an existing file unless overwrite is
 * set, and every open or write failure, including a full device and a file-size limit, surfaces as
 * FileWriteError.
 */
#include "images/imagewriter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "images/colormap.h"
#include "images/image.h"
#include "images/imagereader.h"
#include "images/tiffhandle.h"
#include "support/filewriteerror.h"
#include "tests/tempdir.h"
#include "tests/testing.h"

namespace {

const char* const kWhere = "void ImageWriter::write(...)";

Image filled(int width, int height, int depth) {
  Image image(width, height, depth);
  // Byte i becomes (i * 7 + 3) mod 256, giving 3, 10, 17 and so on. The values keep changing, so
  // shifted or swapped rows do not read back equal.
  for (std::int64_t i = 0; i < image.dataLength(); ++i) image.getData()[i] = static_cast<unsigned char>(i * 7 + 3);
  return image;
}

std::vector<unsigned char> bytes(const Image& image) {
  return std::vector<unsigned char>(image.getData(), image.getData() + image.dataLength());
}

Image readBack(const std::string& path) {
  Image image;
  ImageReader().read(image, path);
  return image;
}

struct Tags {
  std::uint16_t photometric = 0, samples = 0, bits = 0, unit = 0;
  float xResolution = -1, yResolution = -1;
  std::string description = "<none>";
  std::vector<std::uint16_t> red;
};

Tags tagsOf(const std::string& path) {
  Tags t;
  TiffHandle tif(path);
  EXPECT_TRUE(tif);
  // TIFFGetField leaves its target untouched when a tag is absent, so the sentinel survives.
  TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &t.photometric);
  TIFFGetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &t.samples);
  TIFFGetField(tif.get(), TIFFTAG_BITSPERSAMPLE, &t.bits);
  TIFFGetField(tif.get(), TIFFTAG_RESOLUTIONUNIT, &t.unit);
  TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &t.xResolution);
  TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &t.yResolution);
  const char* description = nullptr;
  if (TIFFGetField(tif.get(), TIFFTAG_IMAGEDESCRIPTION, &description)) t.description = description;
  std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
  // Only the red table is kept, and it is taken as 256 entries, which matches an 8-bit palette.
  if (TIFFGetField(tif.get(), TIFFTAG_COLORMAP, &r, &g, &b)) t.red.assign(r, r + 256);
  return t;
}

}  // namespace

TEST(ImageWriter, EveryDepthReadsBackWithItsTags) {
  struct Case {
    int depth;
    std::uint16_t photometric, samples, bits;
  };
  // Each case lists depth, photometric, samples and bits. Photometric 1 is min-is-black grey and 2
  // is RGB. Depth 24 is 3 x 8 and depth 32 is 4 x 8.
  const Case cases[] = {{8, 1, 1, 8}, {16, 1, 1, 16}, {24, 2, 3, 8}, {32, 2, 4, 8}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    const std::string path = dir.expect("d" + std::to_string(c.depth) + ".tif");
    const Image image = filled(5, 3, c.depth);
    ImageWriter().write(image, path, false);
    const Tags t = tagsOf(path);
    EXPECT_EQ(t.photometric, c.photometric);
    EXPECT_EQ(t.samples, c.samples);
    EXPECT_EQ(t.bits, c.bits);
    const Image back = readBack(path);
    EXPECT_EQ(back.getDepth(), c.depth);
    EXPECT_EQ(bytes(back), bytes(image));
  }
}

TEST(ImageWriter, PalettesBecome256EntryColorMaps) {
  TempDir dir;
  for (int entries : {256, 16}) {
    SCOPED_TRACE(entries);
    Image image = filled(4, 2, 8);
    Colormap map(entries);
    for (int i = 0; i < entries; ++i) {
      map.getRed()[i] = static_cast<unsigned char>(255 - i);
      map.getGreen()[i] = static_cast<unsigned char>(i);
      map.getBlue()[i] = 9;
    }
    image.setColormap(map);
    const std::string path = dir.expect("p" + std::to_string(entries) + ".tif");
    ImageWriter().write(image, path, false);
    const Tags t = tagsOf(path);
    EXPECT_EQ(t.photometric, PHOTOMETRIC_PALETTE);
    EXPECT_EQ(t.samples, 1);
    ASSERT_EQ(t.red.size(), 256u);
    // Each 8-bit entry is stored times 256. Entry 0 has red 255, giving 0xFF00; the last entry has
    // red 256 - entries, times 256.
    EXPECT_EQ(t.red[0], 0xFF00);
    EXPECT_EQ(t.red[entries - 1], (256 - entries) * 256);
    if (entries < 256) {
      // Entries past a 16-entry map are padded with zero, and they read back as zero below.
      EXPECT_EQ(t.red[entries], 0);
    }
    const Image back = readBack(path);
    ASSERT_TRUE(back.isIndexed());
    const Colormap& read = *back.getColormap();
    ASSERT_EQ(read.getSize(), 256);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(read.getRed()[i], i < entries ? 255 - i : 0);
      EXPECT_EQ(read.getBlue()[i], i < entries ? 9 : 0);
    }
  }
}

TEST(ImageWriter, CalibrationTagsAndReadBack) {
  struct Case {
    int scale;
    float width;
    std::uint16_t unit;
    float xResolution;
    std::string description;
  };
  // Each case lists scale, width, expected unit tag, X resolution and description. The X
  // resolution is 1 / width, so 0.5 gives 2 and 0.01 gives 100. The centimetre case is stored as a
  // resolution unit with no description.
  const Case cases[] = {
      {-6, 0.5f, RESUNIT_NONE, 2, "unit=\xC2\xB5m"},
      {-2, 0.01f, RESUNIT_CENTIMETER, 100, "<none>"},
      {0, 1, RESUNIT_NONE, 1, "unit=m"},
      // No resolution of its own; libtiff stores X and Y together, so X reads 0,
      // which the reader takes as absent.
      {-3, 0, RESUNIT_NONE, 0, "unit=mm"},
      {-3, NAN, RESUNIT_NONE, 0, "unit=mm"},
  };
  TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Image image = filled(2, 2, 8);
    ImageHeader header = image.getHeader();
    PixelCalibration calibration;
    LengthUnit unit;
    unit.setScale(c.scale);
    calibration.setLengthUnit(unit);
    // A width of 1 is left unset, so the calibration keeps its default.
    if (c.width != 1) calibration.setPixelWidth(c.width);
    header.setPixelCalibration(calibration);
    image.setHeader(header);
    const std::string path = dir.expect("c" + std::to_string(n++) + ".tif");
    ImageWriter().write(image, path, false);
    const Tags t = tagsOf(path);
    EXPECT_EQ(t.unit, c.unit);
    EXPECT_FLOAT_EQ(t.xResolution, c.xResolution);
    // Y resolution is 1 in every case, whatever the width.
    EXPECT_FLOAT_EQ(t.yResolution, 1);
    EXPECT_EQ(t.description, c.description);
    const PixelCalibration back = readBack(path).getHeader().getPixelCalibration();
    EXPECT_EQ(back.getLengthUnit().getScale(), c.scale);
    // When X resolution is 0 the reader ignores it and the width reads back as 1.
    EXPECT_FLOAT_EQ(back.getPixelWidth(), c.xResolution > 0 ? c.width : 1.0f);
  }
}

TEST(ImageWriter, RefusalsAndFailuresAreReported) {
  TempDir dir;
  const std::string existing = dir.file("old.tif", "keep me");
  const Image image = filled(3, 3, 8);
  // Without overwrite, an existing file is refused and its content stays "keep me".
  expectError<FileWriteError>([&] { ImageWriter().write(image, existing, false); }, kWhere, "File already exists",
                              existing);
  EXPECT_EQ(TempDir::read(existing), "keep me");
  ImageWriter().write(image, existing, true);
  EXPECT_EQ(bytes(readBack(existing)), bytes(image));

  const std::string absent = dir.path("absent/a.tif");
  // A missing parent directory makes the open fail.
  expectError<FileWriteError>([&] { ImageWriter().write(image, absent, true); }, kWhere,
                              "Cannot open file for writing", absent);
  const std::string empty = dir.expect("empty.tif");
  // An empty image is refused before any file is created.
  EXPECT_THROW(ImageWriter().write(Image(), empty, false), FileWriteError);
  EXPECT_FALSE(std::filesystem::exists(empty));

  // The rest of the test needs /dev/full and is skipped where it does not exist.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // libtiff writes the file header when it opens: either step may fail first.
  try {
    ImageWriter().write(filled(64, 64, 24), "/dev/full", true);
    ADD_FAILURE() << "a full disk reported as success";
  } catch (const FileWriteError& e) {
    EXPECT_EQ(e.getWhere(), kWhere);
    EXPECT_TRUE(e.getWhat() == "Cannot write file" || e.getWhat() == "Cannot open file for writing") << e.getWhat();
    EXPECT_EQ(e.getFilename(), "/dev/full");
  }
}

// A file-size limit makes the writes after libtiff's header fail.
TEST(ImageWriter, AFailedLaterWriteIsReported) {
  TempDir dir;
  const std::string path = dir.expect("big.tif");
  // The old limit is saved so it can be restored after the write.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ is ignored so that going past the limit makes the write fail with an error instead of
  // ending the process.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // 4096 bytes is far below the 12288 pixel bytes of a 64 x 64 image at depth 24.
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  bool raised = false;
  try {
    ImageWriter().write(filled(64, 64, 24), path, false);
  } catch (const FileWriteError& e) {
    raised = e.getWhat() == "Cannot write file" && e.getFilename() == path;
  }
  // The limit and the signal handler are restored before the check, so later tests run without
  // them.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(raised);
}

TEST(ImageWriter, ImageFilesJoinDirectoryAndName) {
  TempDir dir;
  dir.expect("a.tif");
  const Image image = filled(3, 2, 24);
  // The directory is given without a trailing slash here but with one when reading, so the name
  // must join either form.
  image.writeFile("a.tif", dir.path(), false);
  const Image back("a.tif", dir.path() + "/");
  EXPECT_EQ(bytes(back), bytes(image));
  Image again;
  again.readFile("a.tif", dir.path() + "/");
  EXPECT_EQ(bytes(again), bytes(image));
}
