/*
 * Tests the TIFF side of VoxelMatrix: saveAsTiff writes each slice as one 8-bit page, and load and
 * loadTiffStackFile read the pages back through the image readers and stack plane sources.
 * readPages inspects written files directly with libtiff. Crafted, truncated or patched files from
 * the fixture helpers probe how the header reader, image reader, plane sources and stack loader
 * refuse bad input. Refusals are checked for origin, message and file name, and each failing read
 * must leave the target matrix and the sentinel image from patterned unchanged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <clocale>
#include <fstream>
#include <functional>
#include <optional>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "images/imageheader.h"
#include "images/image.h"
#include "images/imagemosaic.h"
#include "images/imagereader.h"
#include "images/imagesourcefile.h"
#include "images/imagesourcefilemosaic.h"
#include "images/imagesourcelsmstackplane.h"
#include "images/imagesourcetiffstackplane.h"
#include "images/voxelmatrix.h"
#include "support/fileformaterror.h"
#include "support/filereaderror.h"
#include "support/filewriteerror.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "tests/images/sourcetesting.h"
#include "tests/images/tifffixtures.h"
#include "tests/images/voxeltesting.h"
#include "tests/testing.h"

namespace {

// Every tag of one page that the stack writer sets, read back with libtiff.
struct Page {
  // subfileType starts at 99, not 0, so a page that lacks the tag cannot pass the check for 1. The
  // other fields stay 0 when their tag is absent, because TIFFGetField then leaves its outputs
  // untouched.
  std::uint32_t subfileType = 99, width = 0, height = 0;
  std::uint16_t bits = 0, samples = 0, photometric = 0, orientation = 0, planar = 0, unit = 0;
  std::uint16_t compression = 0, predictor = 0, page = 0, pages = 0;
  float xResolution = 0, yResolution = 0;
  std::string description;
  // One byte vector per scanline, each TIFFScanlineSize bytes long.
  std::vector<std::vector<unsigned char>> rows;
};

std::vector<Page> readPages(const std::string& path) {
  std::vector<Page> result;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  // A file libtiff cannot open yields no pages, which callers see as a size mismatch or an at()
  // failure.
  if (!tif) return result;
  do {
    Page p;
    const char* text = nullptr;
    TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &p.subfileType);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &p.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &p.height);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &p.bits);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &p.samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &p.photometric);
    TIFFGetField(tif, TIFFTAG_ORIENTATION, &p.orientation);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &p.planar);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &p.unit);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &p.compression);
    TIFFGetField(tif, TIFFTAG_PREDICTOR, &p.predictor);
    // PAGENUMBER is one tag with two values: this page's index and the page count.
    TIFFGetField(tif, TIFFTAG_PAGENUMBER, &p.page, &p.pages);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &p.xResolution);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &p.yResolution);
    if (TIFFGetField(tif, TIFFTAG_IMAGEDESCRIPTION, &text) && text) p.description = text;
    // The buffer is sized for the current directory and copied into rows after each read, so
    // reusing it for every row is harmless.
    std::vector<unsigned char> line(static_cast<std::size_t>(TIFFScanlineSize(tif)));
    for (std::uint32_t r = 0; r < p.height; ++r) {
      TIFFReadScanline(tif, line.data(), r, 0);
      p.rows.push_back(line);
    }
    result.push_back(p);
  } while (TIFFReadDirectory(tif));
  TIFFClose(tif);
  return result;
}

// Each read must raise a FileFormatError that names path and whose text
// begins with what, raised at where when given.
void expectEachRefused(const std::vector<std::function<void()>>& reads, const std::string& path, const std::string& what,
                       const char* where = nullptr) {
  // Exceptions other than FileFormatError propagate and fail the test. rfind(what, 0) == 0 checks
  // that what is a prefix of the message.
  for (const std::function<void()>& read : reads) {
    try {
      read();
      ADD_FAILURE() << "no error";
    } catch (const FileFormatError& e) {
      if (where) {
        EXPECT_EQ(e.getWhere(), where);
      }
      EXPECT_EQ(e.getWhat().rfind(what, 0), 0u) << e.getWhat();
      EXPECT_EQ(e.getFilename(), path);
    }
  }
}

// The origin expected for refusals found while reading a TIFF header, whichever reader triggers
// them.
const char* const kTiffHeaderWhere = "void ImageReader::readTiffHeader(ImageHeader&, TIFF*)";

// A 4-row, 3-column, 2-slice matrix holding 100*k + 10*i + j. Row spacing is 0.5, column spacing
// 0.25 and depth as given, in units of ten to the exponent metres.
VoxelMatrix<float> sample4x3x2(int exponent, float depth = 2.0f) {
  VoxelMatrix<float> m = numbered<float>(4, 3, 2);
  m.setVoxelCalibration(calibration(exponent, 0.5f, 0.25f, depth));
  return m;
}

TEST(TiffStack, PagesCarryTheStackTags) {
  TempDir dir;
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress);
    const std::string path = dir.path(compress ? "lzw.tif" : "plain.tif");
    sample4x3x2(-6).saveAsTiff(path, compress, false);
    const std::vector<Page> pages = readPages(path);
    ASSERT_EQ(pages.size(), 2u);
    for (std::uint16_t k = 0; k < 2; ++k) {
      const Page& p = pages[k];
      // Every page carries subfile type 1, and float voxels are stored as 8-bit, single-sample
      // grey.
      EXPECT_EQ(p.subfileType, 1u);
      EXPECT_EQ(p.width, 3u);
      EXPECT_EQ(p.height, 4u);
      EXPECT_EQ(p.bits, 8);
      EXPECT_EQ(p.samples, 1);
      EXPECT_EQ(p.photometric, PHOTOMETRIC_MINISBLACK);
      EXPECT_EQ(p.orientation, ORIENTATION_TOPLEFT);
      EXPECT_EQ(p.planar, PLANARCONFIG_CONTIG);
      EXPECT_EQ(p.unit, RESUNIT_NONE);
      // Resolution is the inverse of the spacing: column spacing 0.25 gives XResolution 4 and row
      // spacing 0.5 gives YResolution 2. No physical resolution unit is set.
      EXPECT_EQ(p.xResolution, 4.0f);
      EXPECT_EQ(p.yResolution, 2.0f);
      EXPECT_EQ(p.page, k);
      EXPECT_EQ(p.pages, 2);
      EXPECT_EQ(p.compression, compress ? COMPRESSION_LZW : COMPRESSION_NONE);
      // The horizontal predictor is written only with LZW; uncompressed pages carry no predictor
      // tag, so readPages leaves the field at 0.
      EXPECT_EQ(p.predictor, compress ? PREDICTOR_HORIZONTAL : 0);
      EXPECT_EQ(p.description, "ImageJ=1.47v\nimages=2\nslices=2\nunit=micron\nspacing=2.000000\nloop=false");
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(p.rows[i][j], 100 * k + 10 * i + j);
    }
  }
}

TEST(TiffStack, DescriptionUnitsAndSpacing) {
  TempDir dir;
  struct Case {
    int exponent;
    float depth;
    const char* unit;
    const char* spacing;
  };
  // Exponents -3, 0, -9 and -6 map to mm, m, nm and micron. Spacing keeps six decimals, so a depth
  // of 1e-7 prints as 0.000000.
  const Case cases[] = {{-3, 2.0f, "unit=mm", "spacing=2.000000"},
                        {0, 2.0f, "unit=m", "spacing=2.000000"},
                        {-9, 1.5f, "unit=nm", "spacing=1.500000"},
                        {-6, 0.0000001f, "unit=micron", "spacing=0.000000"}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir.path("d" + std::to_string(n++) + ".tif");
    sample4x3x2(c.exponent, c.depth).saveAsTiff(path, false, false);
    const std::string text = readPages(path).at(0).description;
    EXPECT_NE(text.find(std::string("\n") + c.unit + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("\n") + c.spacing + "\n"), std::string::npos) << text;
  }
}

TEST(TiffStack, DescriptionIgnoresADecimalCommaLocale) {
  TempDir dir;
  // Switches to the first installed decimal-comma locale and restores the previous one right after
  // the save. If none is installed, setlocale has changed nothing and the test is skipped.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  bool comma = false;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
    if (std::setlocale(LC_ALL, name)) {
      comma = true;
      break;
    }
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma";
  sample4x3x2(-6, 1.25f).saveAsTiff(dir.path("comma.tif"), false, false);
  std::setlocale(LC_ALL, previous.c_str());
  // The spacing must still be written with a decimal point.
  EXPECT_NE(readPages(dir.path("comma.tif")).at(0).description.find("spacing=1.250000"), std::string::npos);
}

TEST(TiffStack, SamplesAreTruncatedLowBytes) {
  TempDir dir;
  // Float voxels are truncated toward zero and stored as their low byte. For example, 300.7
  // becomes 300, whose low byte is 300 - 256 = 44; -1.5 becomes -1, stored as 255; 255.9 becomes
  // 255; NaN is expected to store 0.
  VoxelMatrix<float> f(1, 4, 1);
  f(0, 0, 0) = 300.7f;
  f(0, 1, 0) = -1.5f;
  f(0, 2, 0) = 255.9f;
  f(0, 3, 0) = std::numeric_limits<float>::quiet_NaN();
  f.saveAsTiff(dir.path("f.tif"), false, false);
  EXPECT_EQ(readPages(dir.path("f.tif")).at(0).rows.at(0), (std::vector<unsigned char>{44, 255, 255, 0}));
  VoxelMatrix<short> s(1, 2, 1);
  s(0, 0, 0) = 300;
  s(0, 1, 0) = -1;
  s.saveAsTiff(dir.path("s.tif"), false, false);
  // short voxels follow the same rule: 300 gives 44 and -1 gives 255.
  EXPECT_EQ(readPages(dir.path("s.tif")).at(0).rows.at(0), (std::vector<unsigned char>{44, 255}));
}

template <typename T>
class TiffStackTypes : public ::testing::Test {};
using StackTypes = ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int, float, double,
                                    long double>;
TYPED_TEST_SUITE(TiffStackTypes, StackTypes);

TYPED_TEST(TiffStackTypes, RoundTripKeepsSizesCalibrationAndSamples) {
  TempDir dir;
  VoxelMatrix<TypeParam> m = numbered<TypeParam>(4, 3, 2);
  m.setVoxelCalibration(calibration(-6, 0.5f, 0.25f, 2.0f));
  for (bool compress : {false, true}) {
    const std::string path = dir.path(compress ? "c.tif" : "u.tif");
    m.saveAsTiff(path, compress, false);
    VoxelMatrix<TypeParam> back;
    // Both the uncompressed and the LZW file must restore the size, all three voxel sizes and the
    // unit exponent.
    back.loadTiffStackFile(path);
    ASSERT_EQ(values(back.getSize()), (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(values(back.getVoxelCalibration().getVoxelSize()), (std::vector<float>{0.5f, 0.25f, 2.0f}));
    EXPECT_EQ(back.getVoxelCalibration().getLengthUnit().getScale(), -6);
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
          EXPECT_EQ(back(i, j, k), static_cast<TypeParam>(static_cast<unsigned char>(100 * k + 10 * i + j)));
  }
}

TEST(TiffStack, LoadChoosesTheStackReaderBySuffix) {
  TempDir dir;
  // The upper-case .TIF suffix still selects the stack reader, and constructing from a path gives
  // the same data as load.
  sample4x3x2(-6).saveAsTiff(dir.path("stack.TIF"), false, false);
  VoxelMatrix<float> m;
  m.load(dir.path("stack.TIF"));
  EXPECT_EQ(values(m.getSize()), (std::vector<int>{4, 3, 2}));
  const VoxelMatrix<float> built(dir.path("stack.TIF"));
  EXPECT_TRUE(built == m);
  // A missing file raises FileReadError from load, with the path as its file name.
  expectError<FileReadError>([&] { m.load(dir.path("absent.tif")); }, "void VoxelMatrix<T>::load(const string&)",
                             "Cannot open file for reading", dir.path("absent.tif"));
}

TEST(TiffStack, OnePageTakesDepthOne) {
  TempDir dir;
  VoxelMatrix<float> m = numbered<float>(2, 5, 1);
  // A single page keeps its voxel width and height, but not its depth of 7: a one-page stack reads
  // back with depth 1.
  m.setVoxelCalibration(calibration(-3, 0.5f, 0.25f, 7.0f));
  m.saveAsTiff(dir.path("one.tif"), false, false);
  VoxelMatrix<float> back;
  back.loadTiffStackFile(dir.path("one.tif"));
  EXPECT_EQ(values(back.getSize()), (std::vector<int>{2, 5, 1}));
  EXPECT_EQ(values(back.getVoxelCalibration().getVoxelSize()), (std::vector<float>{0.5f, 0.25f, 1.0f}));
}

TEST(TiffStack, UnusableVoxelSizesWriteResolutionOne) {
  TempDir dir;
  VoxelMatrix<float> m = numbered<float>(2, 2, 2);
  // Infinite, zero, negative and NaN spacings give no usable inverse, so resolution 1 is written
  // instead. The second save passes true as its third argument, which lets it replace the existing
  // file.
  m.setVoxelCalibration(calibration(0, std::numeric_limits<float>::infinity(), 0.0f, 1.0f));
  m.saveAsTiff(dir.path("r.tif"), false, false);
  const Page p = readPages(dir.path("r.tif")).at(0);
  EXPECT_EQ(p.xResolution, 1.0f);
  EXPECT_EQ(p.yResolution, 1.0f);
  m.setVoxelCalibration(calibration(0, -2.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f));
  m.saveAsTiff(dir.path("r.tif"), false, true);
  EXPECT_EQ(readPages(dir.path("r.tif")).at(0).xResolution, 1.0f);
}

TEST(TiffStack, WritingRefusals) {
  TempDir dir;
  const char* where = "void VoxelMatrix<T>::saveAsTiff(...) const";
  // A zero or negative size in any dimension counts as empty, and the refusal comes before any
  // file is created.
  for (const auto& sizes : {std::vector<int>{0, 3, 2}, std::vector<int>{4, 3, 0}, std::vector<int>{4, -1, 2}}) {
    const VoxelMatrix<float> empty(sizes[0], sizes[1], sizes[2]);
    expectError<UsageError>([&] { empty.saveAsTiff(dir.path("e.tif"), false, true); }, where,
                            "Cannot write an empty voxel matrix as TIFF");
    EXPECT_NE(access(dir.path("e.tif").c_str(), F_OK), 0);
  }
  // Without the overwrite flag an existing file is refused and keeps its bytes; with the flag, it
  // is replaced by a two-page stack.
  const std::string existing = dir.file("x.tif", "keep");
  expectError<FileWriteError>([&] { sample4x3x2(0).saveAsTiff(existing, false, false); }, where,
                              "File already exists", existing);
  EXPECT_EQ(TempDir::read(existing), "keep");
  sample4x3x2(0).saveAsTiff(existing, false, true);
  EXPECT_EQ(readPages(existing).size(), 2u);

  expectError<FileWriteError>([&] { sample4x3x2(0).saveAsTiff(dir.path("no/such.tif"), false, false); }, where,
                              "Cannot open file for writing", dir.path("no/such.tif"));
  // Where /dev/full is writable, a symlink to it makes the writes fail for lack of space, which
  // must surface as FileWriteError.
  if (access("/dev/full", W_OK) == 0) {
    ASSERT_EQ(symlink("/dev/full", dir.path("full.tif").c_str()), 0);
    EXPECT_THROW(numbered<float>(64, 64, 4).saveAsTiff(dir.path("full.tif"), false, true), FileWriteError);
  }
}

TEST(TiffStack, ReadingRefusalsLeaveTheMatrixAsItWas) {
  TempDir dir;
  patterned(4, 3, 24, 1).writeFile("rgb.tif", dir.path(), false);
  VoxelMatrix<float> m = filled<float>(2, 2, 2, 7.0f);
  // A 24-bit image saved as TIFF cannot be a stack, and the message names its bit count.
  expectError<FileFormatError>([&] { m.loadTiffStackFile(dir.path("rgb.tif")); },
                               ErrorTexts{"void VoxelMatrix<T>::loadTiffStackFile(const string&)",
                                          "Cannot read TIFF stack with 24 bits per pixel", dir.path("rgb.tif")});
  try {
    m.loadTiffStackFile(dir.path("absent.tif"));
    ADD_FAILURE() << "no error for an absent file";
  } catch (const FileReadError& e) {
    // The call stack shows that the missing file is reported by the plane source when the loader
    // passes it the path.
    EXPECT_NE(e.callStack().find("void ImageSourceTiffStackPlane::setTiffStackFilename(const string&)"),
              std::string::npos);
  }
  EXPECT_TRUE(m == filled<float>(2, 2, 2, 7.0f));
}

// Stacks whose page 1 differs from page 0 (8 x 4, 8 bits, one sample): the
// plane read of page 1 and the stack loader both refuse them, and the loader
// leaves the matrix as it was.
TEST(TiffStack, CraftedStacks) {
  TempDir dir;
  struct Case {
    const char* name;
    std::function<void(TiffPage&)> second;
    const char* error;  // nullptr: read like page 0
  };
  const char* differ = "TIFF stack pages differ in size or depth";
  // Each case changes only page 1. A change of width, height, bit depth, sample count, planar
  // layout or sample format is refused. The palette page with subfile type 2 and the one-row LZW
  // strips read like page 0.
  const Case cases[] = {
      {"one pixel wider", [](TiffPage& p) { p.width = 9; }, differ},
      {"one row more", [](TiffPage& p) { p.height = 5; }, differ},
      {"16 bits", [](TiffPage& p) { p.bitsPerSample = 16; }, differ},
      {"rgb", [](TiffPage& p) {
         p.samplesPerPixel = 3;
         p.photometric = PHOTOMETRIC_RGB;
       }, differ},
      {"separate planes", [](TiffPage& p) { p.planar = PLANARCONFIG_SEPARATE; }, differ},
      {"signed samples", [](TiffPage& p) { p.sampleFormat = SAMPLEFORMAT_INT; }, differ},
      {"tiled", [](TiffPage& p) { p.tiled = true; }, "Cannot read tiled TIFF"},
      {"palette and subfile type 2", [](TiffPage& p) {
         p = palettePage();
         p.newSubfileType = FILETYPE_PAGE;
       }, nullptr},
      {"lzw strips of one row", [](TiffPage& p) {
         p.compression = COMPRESSION_LZW;
         p.rowsPerStrip = 1;
       }, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path("crafted" + std::to_string(n++) + ".tif");
    TiffPage second;
    c.second(second);
    // A third default page follows, so the loader must read on past page 1.
    writeTiff(path, {TiffPage(), second, TiffPage()});
    ImageSourceTiffStackPlane source;
    source.setTiffStackFilename(path);
    source.setPlane(1);
    Image image = patterned(3, 2, 8, 99);
    VoxelMatrix<float> m = filled<float>(2, 2, 2, 7.0f);
    if (!c.error) {
      ImageReader().read(image, source);
      // These 32 bytes are the whole 8 x 4 raster of page 1.
      EXPECT_EQ(std::vector<unsigned char>(image.getData(), image.getData() + 32), fixtureRaster(1, 4, 8));
      m.loadTiffStackFile(path);
      // Size is (rows, columns, pages): 4 rows of 8 columns on 3 pages.
      ASSERT_EQ(values(m.getSize()), (std::vector<int>{4, 8, 3}));
      EXPECT_EQ(m(3, 7, 1), fixtureByte(1, 0, 3, 7));
      EXPECT_EQ(m(2, 5, 2), fixtureByte(2, 0, 2, 5));
      continue;
    }
    expectEachRefused({[&] { ImageReader().read(image, source); }, [&] { m.loadTiffStackFile(path); }}, path,
                      c.error);
    EXPECT_TRUE(holdsPattern(image, 0, 0, 3, 2, 99));
    EXPECT_TRUE(m == filled<float>(2, 2, 2, 7.0f));
    // A refused load also keeps the depth of 1 that the filled matrix started with.
    EXPECT_EQ(m.getVoxelCalibration().getVoxelDepth(), 1.0f);
  }
}

// Files whose last directory is whole but the file ends where that
// directory's link to the next one would start: the header, the pixel
// reader, the plane source and the stack loader all count that directory.
TEST(TiffStack, LastDirectoryWithoutItsLinkIsAPage) {
  TempDir dir;
  for (int pages : {1, 2}) {
    SCOPED_TRACE(pages);
    const std::string path = dir.path("cut" + std::to_string(pages) + ".tif");
    writeTiff(path, std::vector<TiffPage>(static_cast<std::size_t>(pages)));
    const std::uint32_t link = lastDirectoryLink(path);
    // writeTiff puts the last directory's 4-byte link at the very end of the file, which this
    // assertion confirms.
    ASSERT_EQ(TempDir::read(path).size(), link + 4u) << "the link must be the file's last bytes";
    // Cutting at the link's offset removes exactly the link and leaves every directory entry
    // intact.
    truncateFile(path, link);

    ImageHeader header;
    ImageReader().read(header, path);
    // The header reader and the plain image reader both count every page and return page 0.
    EXPECT_EQ(header.getPlanes(), pages);
    Image image;
    ImageReader().read(image, path);
    EXPECT_EQ(std::vector<unsigned char>(image.getData(), image.getData() + 32), fixtureRaster(0, 4, 8));

    ImageSourceTiffStackPlane source;
    source.setTiffStackFilename(path);
    // The plane source counts the same pages and can still read the last one.
    EXPECT_EQ(source.getNumImages(), pages);
    source.setPlane(pages - 1);
    ImageReader().read(image, source);
    EXPECT_EQ(std::vector<unsigned char>(image.getData(), image.getData() + 32), fixtureRaster(pages - 1, 4, 8));

    VoxelMatrix<float> m;
    m.load(path);
    ASSERT_EQ(values(m.getSize()), (std::vector<int>{4, 8, pages}));
    EXPECT_EQ(m(3, 7, pages - 1), fixtureByte(pages - 1, 0, 3, 7));
  }
}

// Headers announcing more pixels than their file can hold are refused
// before anything of that size is made: by the header reader, the image
// reader and the stack loader alike, with the file named.
TEST(TiffStack, PagesLargerThanTheirFileAreRefusedAtOnce) {
  TempDir dir;
  struct Case {
    const char* name;
    std::uint16_t compression;
    std::uint32_t rows;
  };
  // A 1 x 1 page grown to 1 x rows by its header alone; LZW decodes at most
  // a few thousand bytes per stored byte.
  const Case cases[] = {{"plain", COMPRESSION_NONE, 33554432u},
                        {"plain, one row too many", COMPRESSION_NONE, 0},
                        {"lzw", COMPRESSION_LZW, 33554432u}};
  const std::string what = "TIFF pixel data cannot fit in the file";
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path("lying" + std::to_string(n++) + ".tif");
    TiffPage page;
    page.width = 1;
    page.height = 1;
    page.compression = c.compression;
    // A single strip holds the whole page whatever its height, so only IMAGELENGTH needs patching.
    page.rowsPerStrip = 0xFFFFFFFFu;
    writeTiff(path, {page});
    // One row more than the whole file could hold, when no count is given.
    const std::uint32_t rows = c.rows ? c.rows : static_cast<std::uint32_t>(TempDir::read(path).size()) + 1;
    // With width 1 and one byte per pixel, the case without a count needs one byte more than the
    // file holds. For example, a 200-byte file gets 201 rows.
    patchTag(path, TIFFTAG_IMAGELENGTH, rows);

    VoxelMatrix<unsigned char> m = filled<unsigned char>(2, 2, 2, 7);
    Image image = patterned(3, 2, 8, 99);
    ImageHeader header;
    expectEachRefused({[&] { m.loadTiffStackFile(path); }, [&] { ImageReader().read(image, path); },
                       [&] { ImageReader().read(header, path); }},
                      path, what, kTiffHeaderWhere);
    // The refusal comes before anything is filled: the matrix and the image are as they were.
    EXPECT_TRUE(m == filled<unsigned char>(2, 2, 2, 7));
    EXPECT_TRUE(holdsPattern(image, 0, 0, 3, 2, 99));
  }
}

// Pages that each fit in their file but not all together: the stack loader
// refuses before it sizes the matrix.
TEST(TiffStack, StackLargerThanItsFileIsRefusedAtOnce) {
  TempDir dir;
  const std::string path = dir.path("pages.tif");
  TiffPage page;
  page.width = 1;
  page.height = 1;
  page.rowsPerStrip = 0xFFFFFFFFu;
  writeTiff(path, {page, page});
  // Each page claims two thirds of the file's bytes as one-byte rows. Either page fits alone, but
  // the two need four thirds; for example, a 300-byte file gives 200 rows per page and 400 bytes
  // in all.
  const auto rows = static_cast<std::uint32_t>(TempDir::read(path).size() * 2 / 3);
  patchTag(path, TIFFTAG_IMAGELENGTH, rows, 0);
  patchTag(path, TIFFTAG_IMAGELENGTH, rows, 1);
  ImageSourceTiffStackPlane source;
  source.setTiffStackFilename(path);
  // The plane source accepts the file and reports the patched height, so the refusal must come
  // from the loader's own total over all pages.
  ASSERT_EQ(source.getNumImages(), 2);
  ASSERT_EQ(source.getSize1(), static_cast<int>(rows));
  VoxelMatrix<unsigned char> m = filled<unsigned char>(2, 2, 2, 7);
  try {
    m.loadTiffStackFile(path);
    ADD_FAILURE() << "no error";
  } catch (const FileFormatError& e) {
    // The origin is the loader itself rather than the header reader, and the message must match
    // exactly.
    EXPECT_EQ(e.getWhere(), "void VoxelMatrix<T>::loadTiffStackFile(const string&)");
    EXPECT_EQ(e.getWhat(), "TIFF pixel data cannot fit in the file");
    EXPECT_EQ(e.getFilename(), path);
  }
  EXPECT_TRUE(m == filled<unsigned char>(2, 2, 2, 7));
}

// Compressible pages far larger than their file still load.
TEST(TiffStack, HighlyCompressedPagesLoad) {
  TempDir dir;
  VoxelMatrix<float> zeros(512, 512, 3);
  zeros.setZeros();
  zeros.saveAsTiff(dir.path("zeros.tif"), true, false);
  // The raw data is 512 * 512 * 3 bytes and the file is under a fiftieth of that, so the size
  // checks must still let compressed pages through.
  ASSERT_LT(TempDir::read(dir.path("zeros.tif")).size(), 512u * 512u * 3u / 50u);
  VoxelMatrix<float> back;
  back.loadTiffStackFile(dir.path("zeros.tif"));
  EXPECT_TRUE(back == zeros);
}

TEST(TiffStack, LSMPlanesSkipThumbnailsAndPickTheirFrame) {
  TempDir dir;
  TiffPage plane;
  plane.width = 512;
  plane.height = 256;
  plane.samplesPerPixel = 2;
  plane.planar = PLANARCONFIG_SEPARATE;
  writeLsm(dir.path("s.lsm"), LsmRecord(), 3, plane);
  // Captures whatever opening the LSM file prints to standard output and discards it.
  testing::internal::CaptureStdout();
  ImageSourceLSMStackPlane source;
  source.setLSMStackFilename(dir.path("s.lsm"));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(source.getNumImages(), 3);
  source.setPlane(2);
  // Frame 1 picks the second of the page's two separately stored samples, as the fixtureByte call
  // below expects.
  source.setFrame(1);
  Image image;
  ImageReader().read(image, source);
  ASSERT_EQ(image.getWidth(), 512);
  ASSERT_EQ(image.getHeight(), 256);
  // Plane 2 is directory 4: two thumbnails come before it.
  EXPECT_EQ(image.getPixels()[200][300], fixtureByte(4, 1, 200, 300));
  image = patterned(3, 2, 8, 99);
  // Planes 3 and -1 are out of range for 3 planes, and frames 2 and -1 for 2 samples. Each raises
  // SizeError and leaves the sentinel image alone.
  for (const auto& [p, f] : {std::pair{3, 0}, std::pair{-1, 0}, std::pair{0, 2}, std::pair{0, -1}}) {
    source.setPlane(p);
    source.setFrame(f);
    EXPECT_THROW(ImageReader().read(image, source), SizeError);
  }
  EXPECT_TRUE(holdsPattern(image, 0, 0, 3, 2, 99));
}

TEST(TiffStack, SixteenBitPagesGiveTheirSamples) {
  TempDir dir;
  // A 5-wide, 4-high 16-bit image gives a 4 x 5 x 1 volume. Row 3, column 4 starts 8 bytes into
  // its row, and the volume must hold that 16-bit sample.
  Image image = patterned(5, 4, 16, 3);
  image.writeFile("w.tif", dir.path(), false);
  VoxelMatrix<int> m;
  m.loadTiffStackFile(dir.path("w.tif"));
  ASSERT_EQ(values(m.getSize()), (std::vector<int>{4, 5, 1}));
  std::uint16_t sample = 0;
  std::memcpy(&sample, image.getPixels()[3] + 8, 2);
  EXPECT_EQ(m(3, 4, 0), sample);
}

// The scanlines of a page of `bits`-bit samples, each value stored as its
// low bits, as a writer of signed or unsigned samples stores it.
std::vector<unsigned char> sampleRaster(const std::vector<std::vector<long>>& rows, int bits) {
  std::vector<unsigned char> bytes;
  for (const std::vector<long>& row : rows)
    for (long v : row) {
      // Masks v to its low bits; for example, -1 at 8 bits gives 255, and -3827 at 16 bits gives
      // 65536 - 3827 = 61709. For 16 bits the value is copied in host byte order.
      const auto raw = static_cast<std::uint16_t>(static_cast<unsigned long>(v) & ((1ul << bits) - 1));
      unsigned char b[2];
      std::memcpy(b, &raw, 2);
      if (bits == 8)
        bytes.push_back(static_cast<unsigned char>(raw));
      else
        bytes.insert(bytes.end(), b, b + 2);
    }
  return bytes;
}

// A two-page stack of two rows: values and their reverse, swapped on page 1.
void writeSampleStack(const std::string& path, int bits, std::optional<std::uint16_t> format,
                      const std::vector<long>& values) {
  // Page 0 holds the values and then their reverse, page 1 the reverse and then the values, so a
  // swapped page or row would show.
  const std::vector<long> reversed(values.rbegin(), values.rend());
  std::vector<TiffPage> pages(2);
  for (int p = 0; p < 2; ++p) {
    pages[p].width = static_cast<std::uint32_t>(values.size());
    pages[p].height = 2;
    pages[p].bitsPerSample = static_cast<std::uint16_t>(bits);
    pages[p].sampleFormat = format;
    pages[p].raster = p == 0 ? sampleRaster({values, reversed}, bits) : sampleRaster({reversed, values}, bits);
  }
  writeTiff(path, pages);
}

// Volumes hold the values their samples' format gives: signed samples below
// zero, unsigned ones above the signed range, with the tag or without it.
TEST(TiffStack, SamplesReadAsTheirFormatSays) {
  TempDir dir;
  struct Case {
    const char* name;
    int bits;
    std::optional<std::uint16_t> format;
    std::vector<long> values;
  };
  // The unsigned cases include values above the signed maximum (128 and 255, 32768 and 65535),
  // which must not turn negative. With no tag, or an undefined format, samples read as unsigned.
  const std::vector<long> bytes = {0, 1, 127, 128, 200, 255};
  const std::vector<long> words = {0, 1, 2751, 32767, 32768, 65535};
  const Case cases[] = {
      {"8 bits, no tag", 8, std::nullopt, bytes},
      {"8 bits, unsigned", 8, SAMPLEFORMAT_UINT, bytes},
      {"16 bits, no tag", 16, std::nullopt, words},
      {"16 bits, unsigned", 16, SAMPLEFORMAT_UINT, words},
      {"16 bits, undefined", 16, SAMPLEFORMAT_VOID, words},
      {"8 bits, signed", 8, SAMPLEFORMAT_INT, {-128, -127, -1, 0, 1, 100, 127}},
      {"16 bits, signed", 16, SAMPLEFORMAT_INT, {-32768, -3827, -129, -1, 0, 1, 255, 2751, 32767}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path("samples" + std::to_string(n++) + ".tif");
    writeSampleStack(path, c.bits, c.format, c.values);
    const int width = static_cast<int>(c.values.size());
    VoxelMatrix<float> m;
    m.load(path);
    VoxelMatrix<int> ints;
    ints.loadTiffStackFile(path);
    ASSERT_EQ(values(m.getSize()), (std::vector<int>{2, width, 2}));
    ASSERT_EQ(values(ints.getSize()), (std::vector<int>{2, width, 2}));
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < width; ++j) {
          // Row 0 of page 0 and row 1 of page 1 hold the values in order.
          const long expected = c.values[static_cast<std::size_t>(i == k ? j : width - 1 - j)];
          EXPECT_EQ(m(i, j, k), static_cast<float>(expected)) << i << ", " << j << ", " << k;
          EXPECT_EQ(ints(i, j, k), expected) << i << ", " << j << ", " << k;
        }
    // Each list is ascending, so range() must return its first and last entries.
    EXPECT_EQ(values(m.range()), (std::vector<float>{static_cast<float>(c.values.front()),
                                                     static_cast<float>(c.values.back())}));
  }
}

// An image's pixels are unsigned: every way of making one from a file of
// signed samples refuses it, names the file and leaves the image as it was.
// Half floats are refused by every reader, volumes included.
TEST(TiffStack, SignedSamplesMakeNoImageAndHalfFloatsNothing) {
  TempDir dir;
  // Unsigned stacks with the same sample size serve as the readable neighbour tile in the mosaics.
  writeSampleStack(dir.path("unsigned8.tif"), 8, std::nullopt, {1, 2, 3});
  writeSampleStack(dir.path("unsigned16.tif"), 16, std::nullopt, {1, 2, 3});
  struct File {
    const char* name;
    int bits;
    std::uint16_t format;
    const char* what;
  };
  const File files[] = {{"signed8.tif", 8, SAMPLEFORMAT_INT, "Cannot read TIFF with signed samples"},
                        {"signed16.tif", 16, SAMPLEFORMAT_INT, "Cannot read TIFF with signed samples"},
                        {"half.tif", 16, SAMPLEFORMAT_IEEEFP, "Cannot read TIFF with sample format 3"}};
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = dir.path(f.name);
    writeSampleStack(path, f.bits, f.format, {-1, 0, 1});
    // Half floats are 16-bit samples tagged as IEEE floating point. Only these are also refused by
    // the volume loader and the header reader.
    const bool halfFloats = f.format == SAMPLEFORMAT_IEEEFP;
    const std::string tile = f.bits == 8 ? "unsigned8.tif" : "unsigned16.tif";
    Image image = patterned(3, 2, 8, 99);
    VoxelMatrix<float> m = filled<float>(2, 2, 2, 7.0f);
    // Every way of making an Image from the file; the mosaics place it beside a readable tile.
    std::vector<std::pair<const char*, std::function<void()>>> reads = {
        {"file", [&] { ImageReader().read(image, path); }},
        {"image file", [&] { image.readFile(f.name, dir.path() + "/"); }},
        {"file source",
         [&] {
           ImageSourceFile source;
           source.setFilename(path);
           ImageReader().read(image, source);
         }},
        {"stack plane",
         [&] {
           ImageSourceTiffStackPlane source;
           source.setTiffStackFilename(path);
           source.setPlane(1);
           ImageReader().read(image, source);
         }},
        {"file mosaic",
         [&] {
           ImageSourceFileMosaic mosaic(1, 2);
           mosaic.setFilename(0, 0, dir.path(tile));
           mosaic.setFilename(0, 1, path);
           ImageReader().read(image, static_cast<const ImageSource&>(mosaic));
         }},
        {"image mosaic",
         [&] {
           ImageMosaic mosaic(1, 2);
           mosaic.setItemFilename(0, 0, tile, dir.path());
           mosaic.setItemFilename(0, 1, f.name, dir.path());
           ImageReader().read(image, mosaic);
         }},
    };
    if (halfFloats) {
      reads.push_back({"volume", [&] { m.load(path); }});
      reads.push_back({"header", [&] {
                         ImageHeader header;
                         ImageReader().read(header, path);
                       }});
    }
    // Exceptions of any other type are reported with their details instead of ending the test.
    for (const auto& [how, read] : reads) {
      SCOPED_TRACE(how);
      try {
        read();
        ADD_FAILURE() << "no error";
      } catch (const FileFormatError& e) {
        EXPECT_EQ(e.getWhat(), f.what);
        EXPECT_EQ(e.getFilename(), path);
      } catch (const Exception& e) {
        ADD_FAILURE() << e.callStack() << ": " << e.getWhat();
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      EXPECT_TRUE(holdsPattern(image, 0, 0, 3, 2, 99));
    }
    EXPECT_TRUE(m == filled<float>(2, 2, 2, 7.0f));
    if (!halfFloats) {
      // The header alone is fine: a volume reads the values.
      ImageSourceTiffStackPlane source;
      source.setTiffStackFilename(path);
      EXPECT_EQ(source.getNumImages(), 2);
      m.load(path);
      // Sample (0, 0, 0) of the signed stack is -1, the first value written.
      EXPECT_EQ(m(0, 0, 0), -1.0f);
    }
  }
}

// Stacks whose chain of directories breaks off, as an interrupted copy or a
// damaged link leaves them: the header, the image reader, the plane source
// and the stack loader all refuse them with the file named, and nothing
// they were to fill changes.
TEST(TiffStack, AChainThatBreaksOffIsRefused) {
  TempDir dir;
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
  };
  // Overwrites the last directory's link with target as 4 bytes, least significant first, the same
  // order in which the first-directory offset is read below.
  const auto setLastLink = [](const std::string& path, std::uint32_t target) {
    std::string link(4, '\0');
    for (int i = 0; i < 4; ++i) link[static_cast<std::size_t>(i)] = static_cast<char>(target >> (8 * i));
    overwriteBytes(path, lastDirectoryLink(path), link);
  };
  const auto size = [](const std::string& path) { return static_cast<long>(TempDir::read(path).size()); };
  const Case cases[] = {
      {"cut at 60 %", [&](const std::string& path) { truncateFile(path, size(path) * 6 / 10); }},
      // The last directory's count is there, its entries are not.
      {"cut inside the last directory",
       [&](const std::string& path) {
         const long link = lastDirectoryLink(path);
         // Each directory entry is 12 bytes, so this cut drops the link and the last three
         // entries, leaving a count that promises entries the file lacks.
         truncateFile(path, link - 12 * 3);
       }},
      {"last link beyond the file", [&](const std::string& path) { setLastLink(path, size(path) + 64); }},
      {"last link back to the first directory",
       [&](const std::string& path) {
         const std::string bytes = TempDir::read(path);
         std::uint32_t first = 0;
         // Bytes 4 to 7 of a TIFF header hold the first directory's offset. Pointing the last link
         // back to it makes the chain loop.
         for (int i = 3; i >= 0; --i) first = (first << 8) | static_cast<unsigned char>(bytes[4 + i]);
         setLastLink(path, first);
       }},
  };
  // Ten pages give several directories to damage, and each case damages a freshly written copy.
  const VoxelMatrix<float> stack = numbered<float>(16, 12, 10);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path("broken" + std::to_string(n++) + ".tif");
    stack.saveAsTiff(path, false, false);
    c.damage(path);
    Image image = patterned(3, 2, 8, 99);
    VoxelMatrix<float> m = filled<float>(2, 2, 2, 7.0f);
    expectEachRefused({[&] {
                         ImageHeader header;
                         ImageReader().read(header, path);
                       },
                       [&] { ImageReader().read(image, path); },
                       [&] {
                         ImageSourceTiffStackPlane source;
                         source.setTiffStackFilename(path);
                       },
                       [&] { m.load(path); }},
                      path, "TIFF directory chain is cut short", kTiffHeaderWhere);
    EXPECT_TRUE(holdsPattern(image, 0, 0, 3, 2, 99));
    EXPECT_TRUE(m == filled<float>(2, 2, 2, 7.0f));
  }
}

TEST(TiffStack, ARealStackCutShortIsRefused) {
  const std::string real = std::string(CORVANE_SHARED_TEST_DATA) + "/fluorescence_16bit_5pages.tif";
  // The shared data file is optional; without it the test is skipped.
  if (access(real.c_str(), R_OK) != 0) GTEST_SKIP() << "no shared test data";
  TempDir dir;
  const std::string path = dir.path("cut.tif");
  const std::string bytes = TempDir::read(real);
  {
    std::ofstream out(path, std::ios::binary);
    // Copying 60 % of the real file makes a cut like the first synthetic case.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() * 6 / 10));
  }
  VoxelMatrix<float> m = filled<float>(2, 2, 2, 7.0f);
  // Only the message prefix and the file name are checked here, not the origin.
  expectEachRefused({[&] { m.load(path); }}, path, "TIFF directory chain is cut short");
  EXPECT_TRUE(m == filled<float>(2, 2, 2, 7.0f));
}

TEST(TiffStack, ThousandsOfPages) {
  TempDir dir;
  // 3000 one-voxel pages, each value below 256, so the 8-bit pages keep it exactly.
  VoxelMatrix<float> m(1, 1, 3000);
  for (int k = 0; k < 3000; ++k) m(0, 0, k) = static_cast<float>(k % 256);
  m.saveAsTiff(dir.path("long.tif"), false, false);
  VoxelMatrix<float> back;
  back.loadTiffStackFile(dir.path("long.tif"));
  EXPECT_TRUE(back == m);
}

TEST(TiffStack, RealSixteenBitStack) {
  const std::string path = std::string(CORVANE_SHARED_TEST_DATA) + "/fluorescence_16bit_5pages.tif";
  if (access(path.c_str(), R_OK) != 0) GTEST_SKIP() << "no shared test data";
  const VoxelMatrix<float> m(path);
  ASSERT_EQ(values(m.getSize()), (std::vector<int>{512, 512, 5}));
  // This file is expected to read back with voxel size 1, 1, 1 and the range checked below.
  EXPECT_EQ(values(m.getVoxelCalibration().getVoxelSize()), (std::vector<float>{1.0f, 1.0f, 1.0f}));
  const Vector<float> range = m.range();
  EXPECT_EQ(range[0], 477.0f);
  EXPECT_EQ(range[1], 576.0f);
  // libtiff's own 16-bit scanline for row 300 of directory 4 is the reference for row 300 of slice
  // 4 in the volume.
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  ASSERT_TRUE(TIFFSetDirectory(tif, 4));
  std::vector<std::uint16_t> line(512);
  TIFFReadScanline(tif, line.data(), 300, 0);
  TIFFClose(tif);
  for (int j = 0; j < 512; ++j) ASSERT_EQ(m(300, j, 4), line[j]) << j;
}

}  // namespace
