/*
 * Drives ImageReader over every kind of image source: tile mosaics assembled three ways, single
 * files, voxel-matrix planes in memory and on disk, TIFF and LSM stacks, and an unknown source
 * type. Tiles are written with a per-tile pattern so that each region's placement can be checked.
 * A sentinel image shows that a refused or failed read leaves the target untouched. Tests on
 * shared real data are skipped when that data is absent, and a recording subclass checks how
 * started and finished notifications nest.
 */
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

#include "images/imagemosaic.h"
#include "images/imagereader.h"
#include "images/imagesourcefile.h"
#include "images/imagesourcefilemosaic.h"
#include "images/imagesourcelsmstackplane.h"
#include "images/imagesourcetiffstackplane.h"
#include "images/imagesourcevoxelmatrixfileplane.h"
#include "images/imagesourcevoxelmatrixplane.h"
#include "images/deptherror.h"
#include "images/voxelmatrix.h"
#include "support/filereaderror.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "tests/images/sourcetesting.h"
#include "tests/images/voxeltesting.h"
#include "tests/testing.h"

namespace {

// A recognisable image that a failed read must leave in place.
Image sentinel() { return patterned(3, 2, 8, 99); }

// Size is asserted first so the pattern check only runs on an image of the sentinel's shape.
void expectSentinel(const Image& image) {
  ASSERT_EQ(image.getWidth(), 3);
  ASSERT_EQ(image.getHeight(), 2);
  EXPECT_TRUE(holdsPattern(image, 0, 0, 3, 2, 99));
}

// The three ways a grid of tiles becomes one image.
struct Assembly {
  const char* name;
  // Each variant builds its own mosaic from the grid of names; an empty name leaves its cell
  // unset.
  std::function<void(Image&, const TempDir&, const std::vector<std::vector<std::string>>&)> read;
};

using Names = std::vector<std::vector<std::string>>;

// A mosaic of the names' shape with every non-empty name placed.
template <typename M, typename Place>
M placed(const Names& names, Place place) {
  // The column count comes from the first row, so names needs at least one row.
  M m(static_cast<int>(names.size()), static_cast<int>(names[0].size()));
  for (std::size_t r = 0; r < names.size(); ++r)
    for (std::size_t c = 0; c < names[r].size(); ++c)
      if (!names[r][c].empty()) place(m, int(r), int(c), names[r][c]);
  return m;
}

ImageMosaic tileMosaic(const TempDir& dir, const Names& names) {
  return placed<ImageMosaic>(names, [&](ImageMosaic& m, int r, int c, const std::string& name) {
    m.setItemFilename(r, c, name, dir.path());
  });
}

std::vector<Assembly> assemblies() {
  return {
      {"reader, file mosaic",
       [](Image& image, const TempDir& dir, const Names& names) {
         const auto m = placed<ImageSourceFileMosaic>(
             names, [&](ImageSourceFileMosaic& s, int r, int c, const std::string& name) {
               // The file mosaic takes full paths, built here from the temporary directory.
               s.setFilename(r, c, dir.path(name));
             });
         // Passed as the base ImageSource, so the reader must pick the path by the source's type.
         ImageReader().read(image, static_cast<const ImageSource&>(m));
       }},
      {"reader, image mosaic",
       [](Image& image, const TempDir& dir, const Names& names) { ImageReader().read(image, tileMosaic(dir, names)); }},
      {"mosaic load", [](Image& image, const TempDir& dir, const Names& names) { tileMosaic(dir, names).load(image); }},
  };
}

TEST(ReadingMosaics, TilesLandAtTheRunningSumsAndEmptyCellsStayZero) {
  TempDir dir;
  writeImage(dir, "a.tif", 30, 10, 16, 1);
  writeImage(dir, "b.tif", 40, 10, 16, 2);
  writeImage(dir, "d.tif", 40, 20, 16, 3);
  for (const Assembly& a : assemblies()) {
    SCOPED_TRACE(a.name);
    Image image = sentinel();
    // Row 0 holds a (30x10) and b (40x10); row 1 holds nothing and d (40x20). Width 30 + 40 = 70
    // and height 10 + 20 = 30; b starts at x 30, d at (30, 10), and the empty 30x20 cell at (0,
    // 10) stays zero.
    a.read(image, dir, {{"a.tif", "b.tif"}, {"", "d.tif"}});
    ASSERT_EQ(image.getWidth(), 70);
    ASSERT_EQ(image.getHeight(), 30);
    EXPECT_EQ(image.getDepth(), 16);
    EXPECT_TRUE(holdsPattern(image, 0, 0, 30, 10, 1));
    EXPECT_TRUE(holdsPattern(image, 30, 0, 40, 10, 2));
    EXPECT_TRUE(holdsPattern(image, 30, 10, 40, 20, 3));
    EXPECT_TRUE(isZero(image, 0, 10, 30, 20));
  }
}

TEST(ReadingMosaics, TheColormapOfTheTilesIsKept) {
  TempDir dir;
  const Colormap map = palette(5);
  writeImage(dir, "a.tif", 4, 3, 8, 1, &map);
  writeImage(dir, "b.tif", 5, 3, 8, 2, &map);
  for (const Assembly& a : assemblies()) {
    SCOPED_TRACE(a.name);
    Image image;
    a.read(image, dir, {{"a.tif", "b.tif"}});
    ASSERT_NE(image.getColormap(), nullptr);
    EXPECT_FALSE(*image.getColormap() != map);
    // b is 5 wide and starts after a's 4 columns.
    EXPECT_TRUE(holdsPattern(image, 4, 0, 5, 3, 2));
  }
}

TEST(ReadingMosaics, ATileThatFailsLeavesTheImageUnchanged) {
  // The second tile vanishes between placement and reading.
  TempDir dir;
  writeImage(dir, "a.tif", 4, 3, 8, 1);
  writeImage(dir, "b.tif", 4, 3, 8, 2);
  ImageMosaic m(2, 1);
  m.setItemFilename(0, 0, "a.tif", dir.path());
  m.setItemFilename(1, 0, "b.tif", dir.path());
  ImageSourceFileMosaic s(2, 1);
  s.setFilename(0, 0, dir.path("a.tif"));
  s.setFilename(1, 0, dir.path("b.tif"));
  // Deleting b after placement leaves both mosaics holding its header while reading its pixels
  // fails.
  ASSERT_EQ(unlink(dir.path("b.tif").c_str()), 0);
  Image image = sentinel();
  try {
    m.load(image);
    ADD_FAILURE() << "no error";
  } catch (const FileReadError&) {
    // Through load, the tile's read error reaches the caller as a plain Exception with the item's
    // load in its call stack.
    ADD_FAILURE() << "the tile's class reaches the caller";
  } catch (const Exception& e) {
    EXPECT_EQ(e.getWhat(), "Cannot open file for reading");
    EXPECT_NE(e.callStack().find("void ImageMosaicItem::load(Image&)"), std::string::npos);
  }
  expectSentinel(image);
  // The reader path lets FileReadError through instead; in each case the sentinel survives.
  EXPECT_THROW(ImageReader().read(image, m), FileReadError);
  expectSentinel(image);
  EXPECT_THROW(ImageReader().read(image, s), FileReadError);
  expectSentinel(image);
}

TEST(ReadingMosaics, OneCellMosaics) {
  TempDir dir;
  const std::string sub = dir.directory("tiles");
  writeImage(dir, "tiles/a.tif", 4, 3, 8, 1);
  ImageMosaic m(1, 1);
  // Without the trailing "/": header and pixels come from tiles/a.tif.
  m.setItemFilename(0, 0, "a.tif", sub);
  Image image;
  ImageReader().read(image, m);
  EXPECT_TRUE(holdsPattern(image, 0, 0, 4, 3, 1));
  Image loaded;
  m.load(loaded);
  EXPECT_TRUE(holdsPattern(loaded, 0, 0, 4, 3, 1));

  ASSERT_EQ(unlink(dir.path("tiles/a.tif").c_str()), 0);
  image = sentinel();
  // A one-cell mosaic is read through the single-file path: the error comes from readHeader, with
  // the mosaic read at the bottom of the stack.
  expectError<Exception>([&] { ImageReader().read(image, m); },
                         ErrorTexts{"void ImageReader::readHeader(ImageHeader&,const string&)",
                                    "Cannot open file for reading", std::nullopt,
                                    "[0] void ImageReader::readHeader(ImageHeader&,const string&)\n"
                                    "[1] void ImageReader::read(...)\n"
                                    "[2] void ImageReader::read(Image&, const ImageMosaic&)"});
  try {
    ImageReader().read(image, m);
  } catch (const FileReadError&) {
    ADD_FAILURE() << "a one-cell mosaic's error is a plain Exception";
  } catch (const Exception&) {
  }
  try {
    m.load(image);
  } catch (const FileReadError&) {
    ADD_FAILURE() << "a one-cell mosaic's error is a plain Exception";
  } catch (const Exception& e) {
    const std::string trail = e.callStack();
    // Only the tail is fixed: the load path ends with the item load and then the mosaic load as
    // the outermost entry [3].
    const std::string tail = "void ImageMosaicItem::load(Image&)\n[3] void ImageMosaic::load(Image&)";
    ASSERT_GE(trail.size(), tail.size());
    EXPECT_EQ(trail.substr(trail.size() - tail.size()), tail);
  }
  expectSentinel(image);

  // With no file set, load fails on depth 0 when the image is initialised, while the reader
  // reports that it cannot open the file.
  const ImageMosaic unset(1, 1);
  expectError<DepthError>([&] { unset.load(image); }, "void Image::init(...)", "Invalid depth value");
  try {
    ImageReader().read(image, unset);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.getWhat(), "Cannot open file for reading");
  }
  expectSentinel(image);
}

TEST(ReadingSources, FileSourcesAndUnknownKinds) {
  TempDir dir;
  ImageSourceFile file;
  file.setFilename(writeImage(dir, "a.tif", 5, 4, 16, 3));
  Image image;
  ImageReader().read(image, static_cast<const ImageSource&>(file));
  EXPECT_EQ(image.getDepth(), 16);
  EXPECT_TRUE(holdsPattern(image, 0, 0, 5, 4, 3));

  // A source whose type number matches no known kind: the reader neither throws nor touches the
  // image.
  struct Unknown : ImageSource {
    Unknown* clone() const override { return new Unknown; }
    int getType() const override { return 9; }
    bool isDefined() const override { return true; }
    int getSize1() const override { return 1; }
    int getSize2() const override { return 1; }
    int getDepth() const override { return 8; }
    const Colormap* getColormap() const override { return nullptr; }
  };
  image = sentinel();
  ImageReader().read(image, static_cast<const ImageSource&>(Unknown()));
  expectSentinel(image);
}

TEST(ReadingSources, VoxelMatrixPlanes) {
  VoxelMatrix<float> m = numbered<float>(3, 4, 5);
  m(1, 2, 3) = 70000.0f;  // beyond 16 bits: the low sixteen are kept
  ImageSourceVoxelMatrixPlane plane;
  plane.setVoxelMatrix(m);
  plane.setPlane(3);
  Image image;
  testing::internal::CaptureStdout();
  // This source prints the matrix header to stdout; the capture checks that it opens with the
  // label and ends with the data line.
  ImageReader().read(image, static_cast<const ImageSource&>(plane));
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.rfind("image read from voxel matrix:\n", 0), 0u) << printed;
  EXPECT_NE(printed.find("Data: (not shown).\n"), std::string::npos);
  EXPECT_EQ(printed.substr(printed.size() - 19), "Data: (not shown).\n");
  ASSERT_EQ(image.getWidth(), 4);
  ASSERT_EQ(image.getHeight(), 3);
  ASSERT_EQ(image.getDepth(), 16);
  std::uint16_t sample = 0;
  // Row 2, column 1: samples are two bytes each, so the byte offset is 2 * column.
  std::memcpy(&sample, image.getPixels()[2] + 2 * 1, 2);
  EXPECT_EQ(sample, 321);
  std::memcpy(&sample, image.getPixels()[1] + 2 * 2, 2);
  // 70000 keeps its low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(sample, 70000 % 65536);

  TempDir dir;
  numbered<float>(3, 4, 5).save(dir.path("m.vm"), false);
  ImageSourceVoxelMatrixFilePlane file;
  file.setVoxelMatrixFilename(dir.path("m.vm"));
  file.setPlane(2);
  testing::internal::CaptureStdout();
  ImageReader().read(image, static_cast<const ImageSource&>(file));
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("image read from voxel matrix file:\n", 0), 0u);
  // Read from the saved file, the plane comes out at depth 8.
  EXPECT_EQ(image.getDepth(), 8);
  EXPECT_EQ(image.getPixels()[2][3], 223);

  // Refusals leave the image as it was.
  VoxelMatrix<float> header;
  header.loadHeader(dir.path("m.vm"));
  ImageSourceVoxelMatrixPlane headerOnly;
  headerOnly.setVoxelMatrix(header);
  headerOnly.setPlane(0);
  const ImageSourceVoxelMatrixPlane none;
  const char* where = "void ImageReader::read(Image&, const ImageSourceVoxelMatrixPlane&)";
  image = sentinel();
  // An unattached source and one holding only a header are both refused as usage errors.
  expectError<UsageError>([&] { ImageReader().read(image, none); }, where, "Undefined image source");
  EXPECT_THROW(ImageReader().read(image, headerOnly), UsageError);
  // The matrix shrank after it was attached: its own size is checked.
  for (int p : {5, -1, 4}) {
    // 5 and -1 lie outside five planes; 4 becomes outside only after the resize to four.
    if (p == 4) m.setSize(3, 4, 4);
    plane.setPlane(p);
    expectError<SizeError>([&] { ImageReader().read(image, plane); }, where, "Plane index out of range");
  }
  file.setPlane(5);
  // Out-of-range planes are also refused for a matrix read from a file.
  EXPECT_THROW(ImageReader().read(image, file), SizeError);
  expectSentinel(image);
}

// A float stack whose page k holds 10 k + 3 i + j.
std::string writeStack(const TempDir& dir, const std::string& name, int rows, int cols, int pages) {
  VoxelMatrix<float> m(rows, cols, pages);
  for (int k = 0; k < pages; ++k)
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j) m(i, j, k) = static_cast<float>(10 * k + 3 * i + j);
  m.saveAsTiff(dir.path(name), false, false);
  return dir.path(name);
}

TEST(ReadingSources, TiffStackPlanes) {
  TempDir dir;
  ImageSourceTiffStackPlane source;
  source.setTiffStackFilename(writeStack(dir, "s.tif", 3, 4, 5));
  source.setPlane(3);
  Image image;
  ImageReader().read(image, static_cast<const ImageSource&>(source));
  ASSERT_EQ(image.getWidth(), 4);
  ASSERT_EQ(image.getHeight(), 3);
  // Page 3, row 2, column 1 holds 10 * 3 + 3 * 2 + 1 = 37.
  EXPECT_EQ(image.getPixels()[2][1], 30 + 6 + 1);

  ImageSourceTiffStackPlane three;
  three.setTiffStackFilename(writeStack(dir, "three.tif", 3, 4, 3));
  const char* where = "void ImageReader::read(Image&, const ImageSourceTiffStackPlane&)";
  image = sentinel();
  // A three-page stack accepts planes 0 to 2; 3 and 5 exceed it and -1 falls below.
  for (int p : {5, 3, -1}) {
    three.setPlane(p);
    expectError<SizeError>([&] { ImageReader().read(image, three); }, where, "Plane index out of range");
  }
  three.setPlane(0);
  ASSERT_EQ(unlink(dir.path("three.tif").c_str()), 0);
  // Once the file is gone, the open failure carries the stack's path.
  expectError<FileReadError>([&] { ImageReader().read(image, three); }, where, "Cannot open file for reading",
                             dir.path("three.tif"));
  expectSentinel(image);
}

bool sharedFile(const std::string& name, std::string& path) {
  // Joins the name to the shared data directory macro and reports whether the file is readable;
  // path is set either way.
  path = std::string(CORVANE_SHARED_TEST_DATA) + "/" + name;
  return access(path.c_str(), R_OK) == 0;
}

TEST(ReadingSources, RealStackPagesAreAllCounted) {
  std::string path;
  if (!sharedFile("fluorescence_16bit_5pages.tif", path)) GTEST_SKIP() << "no shared test data";
  ImageSourceTiffStackPlane source;
  source.setTiffStackFilename(path);
  EXPECT_EQ(source.getNumImages(), 5);
  source.setPlane(3);
  Image image;
  ImageReader().read(image, source);
  ASSERT_EQ(image.getWidth(), 512);
  ASSERT_EQ(image.getHeight(), 512);
  ASSERT_EQ(image.getDepth(), 16);
  // The fourth page, as libtiff reads it.
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  ASSERT_TRUE(TIFFSetDirectory(tif, 3));
  std::vector<unsigned char> line(static_cast<std::size_t>(TIFFScanlineSize(tif)));
  bool same = true;
  // Stops at the first row that differs.
  for (std::uint32_t r = 0; r < 512 && same; ++r) {
    TIFFReadScanline(tif, line.data(), r, 0);
    same = std::memcmp(line.data(), image.getPixels()[r], 1024) == 0;
  }
  TIFFClose(tif);
  EXPECT_TRUE(same);
  // Five pages means plane 5 is one past the end.
  source.setPlane(5);
  EXPECT_THROW(ImageReader().read(image, source), SizeError);
}

TEST(ReadingSources, RealLSMPlanesSkipThumbnails) {
  std::string path;
  if (!sharedFile("confocal_16bit_1plane.lsm", path)) GTEST_SKIP() << "no shared test data";
  // Output from setting the LSM file is captured and discarded.
  testing::internal::CaptureStdout();
  ImageSourceLSMStackPlane source;
  source.setLSMStackFilename(path);
  testing::internal::GetCapturedStdout();
  source.setPlane(0);
  Image image;
  ImageReader().read(image, source);
  EXPECT_EQ(image.getWidth(), 512);
  EXPECT_EQ(image.getHeight(), 512);
  EXPECT_EQ(image.getDepth(), 16);
  const char* where = "void ImageReader::read(Image&, const ImageSourceLSMStackPlane&)";
  image = sentinel();
  // Only one plane is counted, so plane 1 is out of range; frame 1 likewise exceeds the single
  // frame.
  source.setPlane(1);
  expectError<SizeError>([&] { ImageReader().read(image, source); }, where, "Plane index out of range");
  source.setPlane(0);
  source.setFrame(1);
  expectError<SizeError>([&] { ImageReader().read(image, source); }, where, "Frame index out of range");
  expectSentinel(image);
}

}  // namespace

namespace {

// Records the started and finished notifications, in order.
class RecordingReader : public ImageReader {
public:
  // The expected strings below hold only letters, so each message passed here is empty.
  void notifyStarted(const std::string& m) override { events += "S" + m; }
  void notifyFinished(const std::string& m) override { events += "F" + m; }
  std::string events;
};

TEST(ReadingSources, NotificationsWrapThePixelReadersOwn) {
  TempDir dir;
  ImageSourceFileMosaic mosaic(1, 2);
  mosaic.setFilename(0, 0, writeImage(dir, "a.tif", 4, 3, 8, 1));
  mosaic.setFilename(0, 1, writeImage(dir, "b.tif", 4, 3, 8, 2));
  ImageSourceTiffStackPlane stack;
  stack.setTiffStackFilename(dir.path("a.tif"));
  stack.setPlane(0);
  VoxelMatrix<float> m(2, 2, 2);
  m.setZeros();
  ImageSourceVoxelMatrixPlane plane;
  plane.setVoxelMatrix(m);
  plane.setPlane(1);
  struct Case {
    const ImageSource* source;
    const char* events;
  };
  // Expected nesting: the file mosaic puts one started/finished pair per tile inside its own pair,
  // the stack plane wraps one inner pair, and the voxel plane has a single pair.
  for (const Case& c : {Case{&mosaic, "SSFSFF"}, Case{&stack, "SSFF"}, Case{&plane, "SF"}}) {
    RecordingReader reader;
    Image image;
    // Capturing stdout keeps the voxel-matrix source's printout out of the test log.
    testing::internal::CaptureStdout();
    reader.read(image, *c.source);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reader.events, c.events);
  }
}

}  // namespace
