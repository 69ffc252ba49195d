/*
 * Checks VoxelMatrixSlicePainterGL, which shows one slice of a voxel volume through an image
 * painter. It covers where slice corners and the bounding box lie for a direction, origin and
 * voxel size, and how voxel values become 8-bit grey pixels and texels. It also covers when the
 * texture is kept, remade or deleted, refusal of header-only volumes, behaviour with no volume,
 * and that GL work goes through a context guard. Corners, image, calibration and texture are all
 * read back through getImagePainter.
 */
#include "painters/voxelmatrixslicepaintergl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "tests/tempdir.h"
#include "tests/gltesting.h"
#include "tests/painters/fakecontextguard.h"
#include "tests/testing.h"

namespace {

using gltesting::GLTest;
using Corner = std::array<float, 3>;

class VoxelMatrixSlicePainterGLTest : public GLTest {};

// rows x columns x slices voxels of size (1, 2, 3); voxel (i, j, k) holds
// i + j + 100 k, so that slice 4 passes 255.
VoxelMatrix<float> volume(int rows = 10, int columns = 20, int slices = 5) {
  // The largest value is 9 + 19 + 400 = 428, at (9, 19, 4).
  VoxelMatrix<float> m(rows, columns, slices);
  for (int k = 0; k < slices; ++k)
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) m(i, j, k) = static_cast<float>(i + j + 100 * k);
  // Voxel sizes 1, 2 and 3 along rows, columns and slices scale every corner checked below.
  VoxelCalibration c;
  Vector<float> size(3);
  size[0] = 1.0f;
  size[1] = 2.0f;
  size[2] = 3.0f;
  c.setVoxelSize(size);
  m.setVoxelCalibration(c);
  return m;
}

// Copies the image painter's corners into arrays so that whole slices compare with one EXPECT_EQ.
std::vector<Corner> corners(const VoxelMatrixSlicePainterGL<float, float>& painter) {
  std::vector<Corner> out;
  const Vertices<float>& c = painter.getImagePainter().getCorners();
  for (int k = 0; k < c.getNumVertices(); ++k) out.push_back({c[k][0], c[k][1], c[k][2]});
  return out;
}

Corner corner(const Vector<float>& v) { return {v[0], v[1], v[2]}; }

TEST_F(VoxelMatrixSlicePainterGLTest, SlicesLieWhereTheDirectionSays) {
  struct Case {
    int direction;
    std::vector<Corner> slice0, slice4;
    Corner boxHigh;
  };
  // Rows span 10 × 1 = 10 and columns 20 × 2 = 40, and slice k sits at 3k along the slicing axis.
  // Slice 4 thus lies at 12, and the box ends at 5 × 3 = 15 on that axis. Direction 2 slices along
  // z; direction 0 slices along x, with the other two axes turned.
  const Case cases[] = {
      {2,
       {{0, 0, 0}, {10, 0, 0}, {10, 40, 0}, {0, 40, 0}},
       {{0, 0, 12}, {10, 0, 12}, {10, 40, 12}, {0, 40, 12}},
       {10, 40, 15}},
      {0,
       {{0, 0, 0}, {0, 10, 0}, {0, 10, 40}, {0, 0, 40}},
       {{12, 0, 0}, {12, 10, 0}, {12, 10, 40}, {12, 0, 40}},
       {15, 10, 40}},
  };
  const VoxelMatrix<float> m = volume();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    VoxelMatrixSlicePainterGL<float, float> painter;
    painter.setDirection(c.direction);
    painter.setVoxelMatrix(m);
    EXPECT_EQ(painter.getCurrentSlice(), 0);
    EXPECT_EQ(corners(painter), c.slice0);
    painter.setCurrentSlice(4);
    EXPECT_EQ(painter.getCurrentSlice(), 4);
    EXPECT_EQ(corners(painter), c.slice4);
    // A slice outside 0 to 4 is ignored: the current slice and its corners stay.
    for (int outside : {5, -1}) {
      painter.setCurrentSlice(outside);
      EXPECT_EQ(painter.getCurrentSlice(), 4);
      EXPECT_EQ(corners(painter), c.slice4);
    }
    const BoundingBox<float> box = painter.boundingBox();
    EXPECT_EQ(corner(box.getVertex1()), (Corner{0, 0, 0}));
    EXPECT_EQ(corner(box.getVertex2()), c.boxHigh);
  }
}

TEST_F(VoxelMatrixSlicePainterGLTest, OriginShiftsSlicesAndBox) {
  const VoxelMatrix<float> m = volume();
  VoxelMatrixSlicePainterGL<float, float> painter;
  Vector<float> origin(3);
  origin[0] = 1.0f;
  origin[1] = 2.0f;
  origin[2] = 5.0f;
  painter.setOrigin(origin);
  painter.setVoxelMatrix(m);
  // Only the third component moves the slice.
  EXPECT_EQ(corners(painter)[2], (Corner{10, 40, 5}));
  // The box runs from the origin to origin plus extent, (1, 2, 5) + (10, 40, 15) = (11, 42, 20).
  EXPECT_EQ(corner(painter.boundingBox().getVertex1()), (Corner{1, 2, 5}));
  EXPECT_EQ(corner(painter.boundingBox().getVertex2()), (Corner{11, 42, 20}));
  // A two-component origin makes that vector sum throw SizeError.
  painter.setOrigin(Vector<float>(2));
  expectError<SizeError>([&] { painter.boundingBox(); }, "Vector Vector<T>::operator+(const Vector&) const",
                         "The two vectors have different sizes");
}

TEST_F(VoxelMatrixSlicePainterGLTest, SliceImageHasThePlaneSizesAndCalibration) {
  const VoxelMatrix<float> m = volume();
  VoxelMatrixSlicePainterGL<float, float> painter;
  painter.setVoxelMatrix(m);
  painter.setCurrentSlice(4);
  const Image& image = painter.getImagePainter().getImage();
  // Width follows the 20 columns, height the 10 rows, and depth is 8 bits.
  ASSERT_EQ(image.getWidth(), 20);
  ASSERT_EQ(image.getHeight(), 10);
  ASSERT_EQ(image.getDepth(), 8);
  // The fixture's values pass 255: its largest, 428, is white, not 428
  // modulo 256.
  EXPECT_EQ(image.getPixels()[9][19], 255);
  // The slice's pixel calibration: width from the columns, height from the
  // rows.
  const PixelCalibration& p = painter.getImagePainter().getPixelCalibration();
  EXPECT_EQ(p.getPixelWidth(), 2.0f);
  EXPECT_EQ(p.getPixelHeight(), 1.0f);
}

// The grey level voxel value v must show as when its volume's finite values
// run from lower to upper: NaN and -inf black, +inf white, and a volume of
// one value black.
double expectedGrey(float v, double lower, double upper) {
  // With lower 0 and upper 4095, v = 2047.5 gives 127.5. For a one-value volume lower equals
  // upper, so the v <= lower test returns 0 before any division by zero.
  if (std::isnan(v) || v <= lower) return 0;
  if (v >= upper) return 255;
  return (v - lower) / (upper - lower) * 255.0;
}

// Volumes of 8 x 16 x 4 voxels (sides that need no scaled texture, so the
// texture holds the image as it is); each case says what its finite values
// span. Slices are shown out of order and each is compared with the one
// mapping of its whole volume, so a mapping taken per slice, or one that lets
// a lost voxel into the range, shows.
TEST_F(VoxelMatrixSlicePainterGLTest, SlicesAreTheVolumesLinearMapUnlessItHoldsBytes) {
  constexpr int rows = 8, columns = 16, slices = 4;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Voxels (1, 2, 1), (2, 3, 2) and (3, 4, 3) become NaN, +inf and -inf.
  const auto lost = [=](float v, int i, int j, int k) {
    // Each of slices 1, 2 and 3 holds one of these voxels; slice 0 holds none.
    if (i == 1 && j == 2 && k == 1) return nan;
    if (i == 2 && j == 3 && k == 2) return inf;
    if (i == 3 && j == 4 && k == 3) return -inf;
    return v;
  };
  // Slice k starts at 1000 k; the last voxel is 4095.
  const auto wide = [](int i, int j, int k) {
    // Slice k runs from 1000 k to 1000 k + 8 × 127 = 1000 k + 1016. Forcing the last voxel to 4095
    // makes the volume span 0 to 4095, though slice 3 would otherwise end at 4016.
    return i == rows - 1 && j == columns - 1 && k == slices - 1 ? 4095.0f
                                                                 : static_cast<float>(1000 * k + 8 * (16 * i + j));
  };
  // Values run from 0 to 127 + 37 × 3 = 238, so the modulo never wraps and every value is a whole
  // byte.
  const auto bytes = [](int i, int j, int k) { return static_cast<float>((16 * i + j + 37 * k) % 256); };
  struct Case {
    const char* name;
    std::function<float(int, int, int)> value;
    // Shown by the low-byte conversion, bit for bit.
    bool byteSized;
    double lower, upper;
  };
  // Byte cases keep 0 to 255 as their range, not the 0 to 238 they hold, so their values must show
  // unstretched. Halves end at 119 and are stretched. Negatives end at -1000 + 1270 + 900 = 1170.
  // The last case spans 6e38, beyond float's largest value, so its range must not be taken in
  // float.
  const Case cases[] = {
      {"12-bit values", wide, false, 0, 4095},
      {"bytes", bytes, true, 0, 255},
      {"bytes and lost voxels", [&](int i, int j, int k) { return lost(bytes(i, j, k), i, j, k); }, true, 0, 255},
      {"bytes in halves", [](int i, int j, int k) { return 0.5f * static_cast<float>(16 * i + j + 37 * k); }, false,
       0, 0.5 * (16 * 7 + 15 + 37 * 3)},
      {"negative values", [](int i, int j, int k) { return static_cast<float>(-1000 + 10 * (16 * i + j) + 300 * k); },
       false, -1000, 1170},
      {"fractions of 1",
       [](int i, int j, int k) {
         // Runs from 0 at (0, 0, k) to 127 / 127 × 4 / 4 = 1 at the last voxel.
         return static_cast<float>(16 * i + j) / 127.0f * static_cast<float>(k + 1) / 4.0f;
       },
       false, 0, 1},
      {"lost voxels", [&](int i, int j, int k) { return lost(wide(i, j, k), i, j, k); }, false, 0, 4095},
      {"one value", [](int, int, int) { return 1000.0f; }, false, 1000, 1000},
      {"a span beyond float's range",
       [](int i, int j, int k) { return static_cast<float>((16 * i + j + 37 * k) / 238.0 * 6e38 - 3e38); }, false,
       -3e38, 3e38},
  };
  // Every slice carries this calibration, which the slice image's header must copy.
  PixelCalibration calibration;
  calibration.setPixelWidth(2.0f);
  calibration.setPixelHeight(3.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoxelMatrix<float> m(rows, columns, slices);
    for (int k = 0; k < slices; ++k) {
      m[k].setPixelCalibration(calibration);
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) m(i, j, k) = c.value(i, j, k);
    }
    VoxelMatrixSlicePainterGL<float, float> painter;
    painter.setVoxelMatrix(m);
    for (int k : {2, 0, 3, 1}) {
      SCOPED_TRACE(k);
      painter.setCurrentSlice(k);
      const Image& image = painter.getImagePainter().getImage();
      ASSERT_EQ(image.getWidth(), columns);
      ASSERT_EQ(image.getHeight(), rows);
      ASSERT_EQ(image.getDepth(), 8);
      EXPECT_TRUE(image.getHeader().getPixelCalibration() == calibration);
      if (c.byteSized) {
        Image lowBytes;
        m[k].convertToImage(lowBytes, 8);
        EXPECT_TRUE(std::equal(image.getData(), image.getData() + rows * columns, lowBytes.getData()));
        EXPECT_TRUE(image.getHeader() == lowBytes.getHeader());
      }
      int wrong = 0;
      std::string first;
      // The texture is RGBA, 8 × 16 × 4 = 512 bytes, and each texel's red byte must equal the
      // image pixel.
      const std::vector<std::uint8_t> texture = gltesting::textureImage(painter.getImagePainter().getTexture());
      ASSERT_EQ(texture.size(), std::size_t(rows * columns * 4));
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
          const int shown = image.getPixels()[i][j];
          const double expected = expectedGrey(m(i, j, k), c.lower, c.upper);
          // One grey level of slack covers rounding in the linear map.
          if (std::abs(shown - expected) > 1.0 || texture[std::size_t(columns * i + j) * 4] != shown) {
            // Only the first mismatch is described; the rest are counted.
            if (wrong++ == 0)
              first = "(" + std::to_string(i) + ", " + std::to_string(j) + ") holds " + std::to_string(m(i, j, k)) +
                      ", shows " + std::to_string(shown) + ", expected " + std::to_string(expected);
          }
        }
      EXPECT_EQ(wrong, 0) << "first: " << first;
    }
  }
}

// Reselecting slice 0 keeps both the texture name and the image object.
TEST_F(VoxelMatrixSlicePainterGLTest, TextureChangesOnlyWithTheSlice) {
  const VoxelMatrix<float> m = volume();
  const VoxelMatrix<float> other = volume(4, 6, 2);
  VoxelMatrixSlicePainterGL<float, float> painter;
  painter.setVoxelMatrix(m);
  const GLuint first = painter.getImagePainter().getTexture();
  const Image* firstImage = &painter.getImagePainter().getImage();
  painter.setCurrentSlice(0);
  EXPECT_EQ(painter.getImagePainter().getTexture(), first);
  EXPECT_EQ(&painter.getImagePainter().getImage(), firstImage);
  EXPECT_TRUE(gltesting::isTexture(first));

  painter.setCurrentSlice(3);
  // A new volume resets the slice to 0. Its pixel (3, 5) holds 3 + 5 = 8, and its third corner is
  // (4 × 1, 6 × 2, 0) = (4, 12, 0).
  painter.setVoxelMatrix(other);
  EXPECT_EQ(painter.getCurrentSlice(), 0);
  EXPECT_EQ(painter.getImagePainter().getImage().getWidth(), 6);
  EXPECT_EQ(painter.getImagePainter().getImage().getPixels()[3][5], 8);
  EXPECT_EQ(corners(painter)[2], (Corner{4, 12, 0}));

  // A volume without slices shows nothing, not the last volume's slice.
  const VoxelMatrix<float> flat = volume(4, 6, 0);
  // The name of the shown texture is kept to check that it gets deleted.
  const GLuint shown = painter.getImagePainter().getTexture();
  painter.setVoxelMatrix(flat);
  EXPECT_EQ(painter.getCurrentSlice(), -1);
  EXPECT_FALSE(painter.getImagePainter().hasImage());
  EXPECT_FALSE(gltesting::isTexture(shown));
}

// A matrix that holds a file's header only has no slices to show: it is
// refused, and the painter keeps the volume and slice it showed.
TEST_F(VoxelMatrixSlicePainterGLTest, HeaderOnlyMatrixIsRefused) {
  // Saves a 4 × 6 × 3 volume and loads only its header back.
  TempDir dir;
  volume(4, 6, 3).save(dir.path("v.vm"), false);
  VoxelMatrix<float> header;
  header.loadHeader(dir.path("v.vm"));
  ASSERT_TRUE(header.isHeaderOnly());
  const VoxelMatrix<float> m = volume();
  VoxelMatrixSlicePainterGL<float, float> painter;
  painter.setVoxelMatrix(m);
  painter.setCurrentSlice(2);
  const GLuint shown = painter.getImagePainter().getTexture();
  expectError<UsageError>([&] { painter.setVoxelMatrix(header); },
                          "void VoxelMatrixSlicePainterGL<T, V>::setVoxelMatrix(const VoxelMatrix<V>&)",
                          "Voxel matrix holds no data");
  EXPECT_EQ(&painter.getVoxelMatrix(), &m);
  EXPECT_EQ(painter.getCurrentSlice(), 2);
  EXPECT_EQ(painter.getImagePainter().getTexture(), shown);
  // The kept slice 2 still lies at z = 2 × 3 = 6.
  EXPECT_EQ(corners(painter)[2], (Corner{10, 40, 6}));

  // A painter that showed nothing stays without a volume and at slice -1.
  VoxelMatrixSlicePainterGL<float, float> fresh;
  EXPECT_THROW(fresh.setVoxelMatrix(header), UsageError);
  EXPECT_FALSE(fresh.hasVoxelMatrix());
  EXPECT_EQ(fresh.getCurrentSlice(), -1);
}

// With no volume, glInit and slice selection do nothing, the bounding box has empty corner
// vectors, and drawing produces no primitive.
TEST_F(VoxelMatrixSlicePainterGLTest, WithoutVolumeNothingHappens) {
  VoxelMatrixSlicePainterGL<float, float> painter;
  painter.glInit();
  painter.setCurrentSlice(0);
  EXPECT_EQ(painter.getCurrentSlice(), -1);
  EXPECT_FALSE(painter.hasVoxelMatrix());
  EXPECT_FALSE(painter.getImagePainter().hasImage());
  EXPECT_EQ(painter.boundingBox().getVertex1().getSize(), 0);
  EXPECT_TRUE(gltesting::feedback([&] { painter.glDraw(); }).empty());
}

// The painter hands its guard to the image painter. Every make the guard counted must be matched
// by a done once the painter is gone, and that destruction also deletes the texture.
TEST_F(VoxelMatrixSlicePainterGLTest, GLCallsRunInsideTheGuard) {
  const VoxelMatrix<float> m = volume();
  GLuint texture = 0;
  FakeContextGuard guard;
  {
    VoxelMatrixSlicePainterGL<float, float> painter;
    painter.setContextGuard(&guard);
    EXPECT_EQ(painter.getImagePainter().getContextGuard(), &guard);
    painter.setVoxelMatrix(m);
    painter.setCurrentSlice(2);
    texture = painter.getImagePainter().getTexture();
    // The query runs between the guard's restore and release; the 20-column slice is held in a
    // texture 32 wide.
    guard.restore();
    EXPECT_EQ(gltesting::textureInfo(texture).width, 32);
    guard.release();
  }
  EXPECT_EQ(guard.makes, guard.dones);
  guard.restore();
  EXPECT_FALSE(gltesting::isTexture(texture));
}

}  // namespace
