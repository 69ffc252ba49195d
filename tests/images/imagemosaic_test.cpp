// The two mosaic kinds place their tiles by the same rules: one typed suite
// runs every placement case against both.
#include "images/imagemosaic.h"

#include <gtest/gtest.h>

#include "images/colormaperror.h"
#include "images/deptherror.h"
#include "images/imagereader.h"
#include "images/imagesourcefilemosaic.h"
#include "support/filereaderror.h"
#include "support/sizeerror.h"
#include "support/valueerror.h"
#include "tests/images/sourcetesting.h"
#include "tests/testing.h"

namespace {

// Adapter giving ImageSourceFileMosaic the place/size/name interface the typed suite calls; this
// mosaic takes one full path per tile, so directory and name are joined here.
struct SourceMosaic {
  explicit SourceMosaic(int rows, int cols) : m(rows, cols) {}
  void place(int r, int c, const std::string& dir, const std::string& name) { m.setFilename(r, c, dir + "/" + name); }
  int height() const { return m.getSize1(); }
  int width() const { return m.getSize2(); }
  bool defined() const { return m.isDefined(); }
  std::string name(int r, int c) const { return m.getFilename(r, c); }
  // Expected error locations, compared against what the mosaic reports when it refuses a tile or a
  // size.
  static constexpr const char* where = "void ImageSourceFileMosaic::setFilename(...)";
  static constexpr const char* constructor = "ImageSourceFileMosaic::ImageSourceFileMosaic(int, int)";
  ImageSourceFileMosaic m;
};

// Same interface over ImageMosaic, which takes the name and the directory separately; definedness
// is the negation of isEmpty.
struct TileMosaic {
  explicit TileMosaic(int rows, int cols) : m(rows, cols) {}
  void place(int r, int c, const std::string& dir, const std::string& name) { m.setItemFilename(r, c, name, dir); }
  int height() const { return m.getHeight(); }
  int width() const { return m.getWidth(); }
  bool defined() const { return !m.isEmpty(); }
  std::string name(int r, int c) const { return m.getItemFilename(r, c); }
  static constexpr const char* where = "void ImageMosaic::setItemFileName(...)";
  static constexpr const char* constructor = "ImageMosaic::ImageMosaic(int, int)";
  ImageMosaic m;
};

template <typename M>
class MosaicPlacement : public ::testing::Test {
protected:
  // Tiles named by width x height (and depth, palette).
  std::string tile(int width, int height, int depth = 8, const Colormap* map = nullptr) {
    // The name encodes size, depth and the palette's first red entry, so a repeated request reuses
    // one file. Example: tile(80, 100) gives 80x100d8.tif.
    const std::string name = std::to_string(width) + "x" + std::to_string(height) + "d" + std::to_string(depth) +
                             (map ? "p" + std::to_string(map->getRed()[0]) : std::string()) + ".tif";
    // Writes only when the file is absent, so repeated calls within a test share one file.
    if (access(dir.path(name).c_str(), F_OK) != 0) writeImage(dir, name, width, height, depth, width, map);
    return name;
  }
  TempDir dir;
};

using MosaicKinds = ::testing::Types<SourceMosaic, TileMosaic>;
TYPED_TEST_SUITE(MosaicPlacement, MosaicKinds);

TYPED_TEST(MosaicPlacement, RowsAndColumnsFixTheirSizes) {
  TypeParam m(2, 2);
  m.place(0, 0, this->dir.path(), this->tile(80, 100));
  m.place(1, 1, this->dir.path(), this->tile(80, 100));
  // Two rows of 100 give height 200 and two columns of 80 give width 160, although cells (0,1) and
  // (1,0) are still empty.
  EXPECT_EQ(m.height(), 200);
  EXPECT_EQ(m.width(), 160);
  // Column 1 already has width 80 from (1,1), so a 90-wide tile there is refused and its cell
  // stays unnamed.
  expectError<SizeError>([&] { m.place(0, 1, this->dir.path(), this->tile(90, 100)); }, TypeParam::where,
                         "Incompatible image dimensions");
  EXPECT_EQ(m.name(0, 1), "");

  // A refused tile fixes nothing: row 1 of a fresh grid stays free.
  TypeParam n(2, 2);
  n.place(0, 0, this->dir.path(), this->tile(80, 100));
  // Column 0 is 80 wide, so the 90x50 tile is refused on width; its height 50 must not be kept for
  // row 1, which then takes 60 for a total of 100 + 60 = 160.
  EXPECT_THROW(n.place(1, 0, this->dir.path(), this->tile(90, 50)), SizeError);
  EXPECT_EQ(n.height(), 100);
  n.place(1, 0, this->dir.path(), this->tile(80, 60));
  EXPECT_EQ(n.height(), 160);
}

TYPED_TEST(MosaicPlacement, SizesAcrossAWiderGrid) {
  TypeParam m(2, 3);
  m.place(0, 1, this->dir.path(), this->tile(100, 50));
  m.place(1, 1, this->dir.path(), this->tile(100, 60));
  m.place(0, 2, this->dir.path(), this->tile(80, 50));
  // Column 2 is 80 wide from (0,2), so the 90-wide tile is refused; width is 0 + 100 + 80 = 180
  // and height 50 + 60 = 110.
  EXPECT_THROW(m.place(1, 2, this->dir.path(), this->tile(90, 60)), SizeError);
  EXPECT_EQ(m.width(), 180);
  EXPECT_EQ(m.height(), 110);
  // A width conflict in a row without a height leaves the row's height 0.
  TypeParam n(2, 3);
  n.place(0, 1, this->dir.path(), this->tile(100, 50));
  // Column 1 is 100 wide; the refused 90x70 tile's height must not be recorded for row 1, so the
  // total stays 50.
  EXPECT_THROW(n.place(1, 1, this->dir.path(), this->tile(90, 70)), SizeError);
  EXPECT_EQ(n.height(), 50);
}

TYPED_TEST(MosaicPlacement, PositionsAreCheckedBeforeAnyFileIsRead) {
  TypeParam m(2, 3);
  m.place(0, 1, this->dir.path(), this->tile(100, 50));
  // The duplicate check fires before the missing file would be opened, so the error is ValueError,
  // not a read error.
  expectError<ValueError>([&] { m.place(0, 1, this->dir.path(), "missing.tif"); }, TypeParam::where,
                          "Mosaic position already set");
  for (const auto& [r, c] : {std::pair{2, 0}, std::pair{0, 3}, std::pair{-1, 0}, std::pair{0, -1}})
    expectError<SizeError>([&, r = r, c = c] { m.place(r, c, this->dir.path(), "missing.tif"); }, TypeParam::where,
                           "Mosaic position outside the grid");
  // Lookups outside the grid return an empty name rather than throwing.
  for (const auto& [r, c] : {std::pair{5, 0}, std::pair{-1, 0}, std::pair{0, 9}}) EXPECT_EQ(m.name(r, c), "");
  // Negative row or column counts are refused by the constructor itself.
  for (const auto& [rows, cols] : {std::pair{-1, 2}, std::pair{2, -1}})
    expectError<SizeError>([rows = rows, cols = cols] { TypeParam(rows, cols); }, TypeParam::constructor,
                           "Invalid mosaic size");
}

TYPED_TEST(MosaicPlacement, DepthAndColormapMustMatchTheFirstTile) {
  const Colormap grey = palette();
  const Colormap other = palette(9);
  TypeParam m(2, 2);
  m.place(0, 0, this->dir.path(), this->tile(10, 10, 8, &grey));
  expectError<DepthError>([&] { m.place(0, 1, this->dir.path(), this->tile(10, 10, 16)); }, TypeParam::where,
                          "Incompatible image depths");
  // Once the first tile set a palette, both a different palette and no palette are refused.
  for (const Colormap* map : {&other, static_cast<const Colormap*>(nullptr)})
    expectError<ColormapError>([&] { m.place(0, 1, this->dir.path(), this->tile(10, 10, 8, map)); },
                               TypeParam::where, "Incompatible colormaps");
  m.place(0, 1, this->dir.path(), this->tile(10, 10, 8, &grey));
  EXPECT_EQ(m.width(), 20);
  // The reverse also holds: a palette-less first tile refuses a later tile that has a palette.
  TypeParam plain(1, 2);
  plain.place(0, 0, this->dir.path(), this->tile(10, 10));
  EXPECT_THROW(plain.place(0, 1, this->dir.path(), this->tile(10, 10, 8, &grey)), ColormapError);
}

TYPED_TEST(MosaicPlacement, HeaderErrorsPassThroughWithTheCallLine) {
  TypeParam m(1, 2);
  try {
    // The file error keeps its class and the full path, and the failed placement leaves the mosaic
    // undefined.
    m.place(0, 0, this->dir.path(), "missing.tif");
    ADD_FAILURE() << "no error";
  } catch (const FileReadError& e) {
    EXPECT_EQ(e.getWhat(), "Cannot open file for reading");
    EXPECT_EQ(e.getFilename(), this->dir.path("missing.tif"));
  }
  EXPECT_FALSE(m.defined());
}

TYPED_TEST(MosaicPlacement, CopiesOwnTheirTiles) {
  TypeParam m(1, 2);
  m.place(0, 1, this->dir.path(), this->tile(30, 20));
  TypeParam copy(m);
  TypeParam assigned(3, 3);
  // Assigning over a 3x3 mosaic must take the 1x2 shape, and self-assignment must not lose the
  // tiles.
  assigned = m;
  assigned = assigned;
  // Clearing the source after copying shows that the copies hold their own tile data.
  m.m.clear();
  EXPECT_FALSE(m.defined());
  EXPECT_EQ(m.width(), 0);
  for (const TypeParam* c : {&copy, &assigned}) {
    EXPECT_TRUE(c->defined());
    EXPECT_EQ(c->width(), 30);
    EXPECT_EQ(c->height(), 20);
    EXPECT_EQ(c->m.getCols(), 2);
    EXPECT_EQ(c->name(0, 1).empty(), false);
  }
}

TEST(FileMosaic, WithoutRowsItHasNoSize) {
  const ImageSourceFileMosaic m(0, 0);
  EXPECT_FALSE(m.isDefined());
  EXPECT_EQ(m.getDepth(), 0);
  EXPECT_EQ(m.getColormap(), nullptr);
  // With no rows, getSize1 sums an empty vector and lets that SizeError through.
  expectError<SizeError>([&] { m.getSize1(); }, "T Vector<T>::sum() const", "This vector is empty.");
}

TEST(ImageMosaic, NewMosaicAndBoundingBox) {
  ImageMosaic m(2, 3);
  EXPECT_EQ(m.getRows(), 2);
  EXPECT_EQ(m.getCols(), 3);
  EXPECT_EQ(m.getWidth(), 0);
  EXPECT_EQ(m.getHeight(), 0);
  EXPECT_EQ(m.getDepth(), 0);
  EXPECT_EQ(m.getColormap(), nullptr);
  EXPECT_TRUE(m.isEmpty());
  EXPECT_EQ(m.getImageDirName(), "");
  // Vertex2 is the last pixel, size minus one on each axis: -1 here, and 299, 199 for the 300x200
  // tile below.
  EXPECT_EQ(values(m.boundingBox().getVertex2()), (std::vector<int>{-1, -1}));

  TempDir dir;
  const std::string sub = dir.directory("tiles");
  writeImage(dir, "tiles/a.tif", 300, 200, 8);
  ImageMosaic one(1, 2);
  // Column 0 stays empty and adds no width, so the box spans only this tile's 300x200.
  one.setItemFilename(0, 1, "a.tif", sub);
  EXPECT_EQ(values(one.boundingBox().getVertex1()), (std::vector<int>{0, 0}));
  EXPECT_EQ(values(one.boundingBox().getVertex2()), (std::vector<int>{299, 199}));
  EXPECT_EQ(one.getImageDirName(), sub);
  EXPECT_EQ(one.getItemPathname(0, 1), sub);
  // Column 2 lies outside a two-column grid and gives an empty path.
  EXPECT_EQ(one.getItemPathname(0, 2), "");
}

TEST(ImageMosaicItem, CopiesTheHeaderOnlyWithAFileName) {
  TempDir dir;
  writeImage(dir, "a.tif", 7, 5, 16);
  ImageMosaicItem item;
  // With the trailing slash given, completeFileName yields the same path that TempDir builds.
  item.setFilename("a.tif", dir.path() + "/");
  EXPECT_EQ(item.completeFileName(), dir.path("a.tif"));
  const ImageMosaicItem copy(item);
  EXPECT_EQ(copy.getWidth(), 7);
  EXPECT_EQ(copy.getHeight(), 5);
  EXPECT_EQ(copy.getDepth(), 16);
  ImageMosaicItem empty;
  ImageMosaicItem target(item);
  // Assigning an item with no file name resets both size and name rather than keeping the old
  // header.
  target = empty;
  EXPECT_EQ(target.getWidth(), 0);
  EXPECT_EQ(target.getFilename(), "");
}

}  // namespace
