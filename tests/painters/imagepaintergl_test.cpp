#include "painters/imagepaintergl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "images/deptherror.h"
#include "linalg/maths.h"
#include "support/programerror.h"
#include "tests/gltesting.h"
#include "tests/painters/fakecontextguard.h"
#include "tests/painters/paintertesting.h"
#include "tests/testing.h"

namespace {

using gltesting::feedback;
using gltesting::GLTest;
using gltesting::Pixels;
using gltesting::Rgba;
using gltesting::textureInfo;
using gltesting::Token;

class ImagePainterGLTest : public GLTest {};

// An 8-bit image whose pixel (row i, column j) is f(i, j).
template <typename F>
Image greyImage(int width, int height, F f) {
  Image image(width, height, 8);
  for (int i = 0; i < height; ++i)
    for (int j = 0; j < width; ++j) image.getPixels()[i][j] = static_cast<unsigned char>(f(i, j));
  return image;
}

Image flatImage(int width, int height) {
  return greyImage(width, height, [](int, int) { return 200; });
}

// The square that fills the pbuffer, corner 0 at the origin and corner 1
// up the y axis.
Vertices<float> fullSquare() {
  const double s = gltesting::kSize;
  return verticesOf<float>({{0, 0, 0}, {0, s, 0}, {s, s, 0}, {s, 0, 0}});
}

TEST_F(ImagePainterGLTest, TextureSidesArePowersOfTwoWithinTheMaximum) {
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  struct Case {
    int width, height;
    bool copied;
    int textureWidth, textureHeight;
  };
  const Case cases[] = {
      {256, 128, false, 256, 128},
      {100, 64, true, 128, 64},
      {300, 300, true, 512, 512},
      {1, 1, false, 1, 1},
      // One pixel beyond what GL takes: rescaled down to the maximum.
      {max + 1, 1, true, max, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const Image image = flatImage(c.width, c.height);
    ImagePainterGL<float> painter;
    painter.setImage(image);
    EXPECT_EQ(painter.getScaledImage() != nullptr, c.copied);
    const gltesting::TextureInfo info = textureInfo(painter.getTexture());
    EXPECT_EQ(info.width, c.textureWidth);
    EXPECT_EQ(info.height, c.textureHeight);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

TEST_F(ImagePainterGLTest, WithoutImageNothingIsDrawnAndTheBoxIsEmpty) {
  ImagePainterGL<float> painter;
  painter.setCorners(fullSquare());
  expectError<ProgramError>([&] { painter.getImage(); }, "const Image & ImagePainterGL<T>::getImage() const",
                            "No image is associated to this painter");
  EXPECT_FALSE(painter.hasImage());
  EXPECT_TRUE(feedback([&] { painter.glDraw(); }).empty());
  EXPECT_EQ(painter.boundingBox().getVertex1().getSize(), 0);
  EXPECT_EQ(painter.boundingBox().getVertex2().getSize(), 0);
}

TEST_F(ImagePainterGLTest, BoxFollowsThePixelCalibration) {
  const Image image = flatImage(200, 100);
  ImagePainterGL<float> painter;
  PixelCalibration calibration;
  calibration.setPixelWidth(0.5f);
  calibration.setPixelHeight(2.0f);
  painter.setPixelCalibration(calibration);
  painter.setImage(image);
  const BoundingBox<float> box = painter.boundingBox();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(box.getVertex1()[k], 0.0f);
  EXPECT_EQ(box.getVertex2()[0], 200.0f);
  EXPECT_EQ(box.getVertex2()[1], 100.0f);
  EXPECT_EQ(box.getVertex2()[2], 0.0f);
}

TEST_F(ImagePainterGLTest, NewImageDeletesTheOldTextureAndClearResets) {
  const Image first = flatImage(100, 64);
  const Image second = flatImage(64, 64);
  ImagePainterGL<float> painter;
  painter.setImage(first);
  painter.setPosition(3.0f);
  const GLuint old = painter.getTexture();
  ASSERT_TRUE(gltesting::isTexture(old));
  painter.setImage(second);
  EXPECT_FALSE(gltesting::isTexture(old) && old != painter.getTexture());
  EXPECT_TRUE(gltesting::isTexture(painter.getTexture()));
  EXPECT_EQ(&painter.getImage(), &second);
  EXPECT_EQ(painter.getScaledImage(), nullptr);
  EXPECT_EQ(painter.getPosition(), 0.0f);

  const GLuint last = painter.getTexture();
  painter.glClear();
  EXPECT_FALSE(gltesting::isTexture(last));
  EXPECT_FALSE(painter.hasImage());
  EXPECT_EQ(painter.getTexture(), 0u);
}

TEST_F(ImagePainterGLTest, DeepImageIsRefusedAndThePainterKeepsItsImage) {
  const Image kept = flatImage(4, 4);
  ImagePainterGL<float> painter;
  painter.setImage(kept);
  const GLuint texture = painter.getTexture();
  for (int depth : {16, 24, 32}) {
    const Image deep(4, 4, depth);
    expectError<DepthError>([&] { painter.setImage(deep); }, "void ImagePainterGL<T>::setImage(const Image&)",
                            "Only 8-bit images can be drawn");
    EXPECT_EQ(&painter.getImage(), &kept);
    EXPECT_EQ(painter.getTexture(), texture);
    EXPECT_TRUE(gltesting::isTexture(texture));
  }
}

TEST_F(ImagePainterGLTest, FewerThanFourCornersDrawNothing) {
  const Image image = flatImage(4, 4);
  ImagePainterGL<float> painter;
  painter.setImage(image);
  painter.setCorners(verticesOf<float>({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}}));
  EXPECT_TRUE(feedback([&] { painter.glDraw(); }).empty());
  painter.setCorners(fullSquare());
  EXPECT_EQ(gltesting::countTokens(feedback([&] { painter.glDraw(); }), Token::Polygon), 2);
}

// Row 0, column 0 at corner 0; the last row at corner 1; the last column at
// corner 3: each texel shows in its own 32-pixel square.
TEST_F(ImagePainterGLTest, TexelsLandWhereTheCornersSay) {
  const auto grey = [](int i, int j) { return 10 + 60 * i + 15 * j; };
  const Image image = greyImage(4, 4, grey);
  ImagePainterGL<float> painter;
  painter.setImage(image);
  painter.setCorners(fullSquare());
  glEnable(GL_CULL_FACE);
  painter.glDraw();
  const Pixels pixels;
  bool ok = true;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      const int g = grey(row, column);
      const Rgba seen = pixels.at(16 + 32 * column, 16 + 32 * row);
      ok = ok && seen == (Rgba{g, g, g, 255});
      EXPECT_EQ(seen, (Rgba{g, g, g, 255})) << "row " << row << ", column " << column;
    }
  if (!ok) ADD_FAILURE() << "saved as " << pixels.save("image_orientation");
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(ImagePainterGLTest, SettingAnImageKeepsTheShadeModelAndEnablesDepthTest) {
  for (GLenum model : {GL_SMOOTH, GL_FLAT}) {
    glShadeModel(model);
    glDisable(GL_DEPTH_TEST);
    const Image image = flatImage(100, 30);
    ImagePainterGL<float> painter;
    painter.setImage(image);
    GLint now = 0;
    glGetIntegerv(GL_SHADE_MODEL, &now);
    EXPECT_EQ(GLenum(now), model);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  }
}

// The guard's context is current only inside its scopes: a GL call made
// outside one would leave no texture, or leave one behind.
TEST_F(ImagePainterGLTest, GLCallsRunInsideTheGuard) {
  const Image image = flatImage(100, 64);
  GLuint texture = 0;
  FakeContextGuard guard;
  {
    ImagePainterGL<float> painter;
    painter.setContextGuard(&guard);
    painter.setImage(image);
    EXPECT_GT(guard.makes, 0);
    EXPECT_EQ(guard.makes, guard.dones);
    texture = painter.getTexture();
    guard.restore();
    EXPECT_EQ(textureInfo(texture).width, 128);
    guard.release();
    const int before = guard.makes;
    painter.glClear();
    EXPECT_GT(guard.makes, before);
    guard.restore();
    EXPECT_FALSE(gltesting::isTexture(texture));
    guard.release();
    painter.setImage(image);
    texture = painter.getTexture();
  }
  EXPECT_EQ(guard.makes, guard.dones);
  guard.restore();
  EXPECT_NE(texture, 0u);
  EXPECT_FALSE(gltesting::isTexture(texture));
}

TEST_F(ImagePainterGLTest, WithoutContextTheTextureWaitsForTheNextDraw) {
  const Image image = flatImage(100, 64);
  FakeContextGuard guard(false);
  ImagePainterGL<float> painter;
  painter.setContextGuard(&guard);
  painter.setImage(image);
  EXPECT_EQ(painter.getTexture(), 0u);
  EXPECT_EQ(painter.getScaledImage(), nullptr);
  EXPECT_TRUE(painter.hasImage());
  guard.restore();
  painter.setCorners(fullSquare());
  painter.glDraw();
  EXPECT_EQ(textureInfo(painter.getTexture()).width, 128);
  EXPECT_NE(painter.getScaledImage(), nullptr);
  EXPECT_TRUE(Pixels().lit(64, 64));
  // A guard that still reports no context skips the deletion.
  painter.glClear();
  EXPECT_FALSE(painter.hasImage());
}

// ----- pixel store -----

// The pixel-store parameters that say where GL and GLU read and write the
// rows of client memory, in the order PixelStore lists their values.
struct StoreParameter {
  GLenum name;
  const char* text;
  GLint byDefault;
};
const StoreParameter kStoreParameters[] = {
    {GL_PACK_ALIGNMENT, "GL_PACK_ALIGNMENT", 4},       {GL_PACK_ROW_LENGTH, "GL_PACK_ROW_LENGTH", 0},
    {GL_PACK_SKIP_ROWS, "GL_PACK_SKIP_ROWS", 0},       {GL_PACK_SKIP_PIXELS, "GL_PACK_SKIP_PIXELS", 0},
    {GL_PACK_SWAP_BYTES, "GL_PACK_SWAP_BYTES", 0},     {GL_PACK_LSB_FIRST, "GL_PACK_LSB_FIRST", 0},
    {GL_UNPACK_ALIGNMENT, "GL_UNPACK_ALIGNMENT", 4},   {GL_UNPACK_ROW_LENGTH, "GL_UNPACK_ROW_LENGTH", 0},
    {GL_UNPACK_SKIP_ROWS, "GL_UNPACK_SKIP_ROWS", 0},   {GL_UNPACK_SKIP_PIXELS, "GL_UNPACK_SKIP_PIXELS", 0},
    {GL_UNPACK_SWAP_BYTES, "GL_UNPACK_SWAP_BYTES", 0}, {GL_UNPACK_LSB_FIRST, "GL_UNPACK_LSB_FIRST", 0},
};

using PixelStore = std::vector<GLint>;

// GL's defaults with the given parameters changed.
PixelStore pixelStoreWith(std::initializer_list<std::pair<GLenum, GLint>> changes = {}) {
  PixelStore store;
  for (const StoreParameter& p : kStoreParameters) {
    GLint value = p.byDefault;
    for (const auto& change : changes)
      if (change.first == p.name) value = change.second;
    store.push_back(value);
  }
  return store;
}

PixelStore currentPixelStore() {
  PixelStore store;
  for (const StoreParameter& p : kStoreParameters) {
    GLint value = -1;
    glGetIntegerv(p.name, &value);
    store.push_back(value);
  }
  return store;
}

void setPixelStore(const PixelStore& store) {
  for (std::size_t k = 0; k < store.size(); ++k) glPixelStorei(kStoreParameters[k].name, store[k]);
}

// The names of the parameters whose values differ.
std::vector<std::string> storeDiff(const PixelStore& a, const PixelStore& b) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
    if (a[k] != b[k]) out.emplace_back(kStoreParameters[k].text);
  return out;
}

// The pixel store a caller left, for the life of the object. GL's defaults
// come back after: the read-back helpers need them, and the fixture does not
// reset the pixel store for the next test.
class CallerPixelStore {
public:
  explicit CallerPixelStore(const PixelStore& store) { setPixelStore(store); }
  ~CallerPixelStore() { setPixelStore(pixelStoreWith()); }
  CallerPixelStore(const CallerPixelStore&) = delete;
  CallerPixelStore& operator=(const CallerPixelStore&) = delete;
};

// The number of texels of the painter's texture that differ from the bytes
// of expected, each grey in red, green and blue, alpha 255.
int wrongTexels(const ImagePainterGL<float>& painter, const Image& expected) {
  const std::vector<std::uint8_t> texels = gltesting::textureImage(painter.getTexture());
  const int w = expected.getWidth(), h = expected.getHeight();
  if (texels.size() != std::size_t(w) * h * 4) {
    ADD_FAILURE() << "texture of " << texels.size() / 4 << " texels for an image of " << w << " x " << h;
    return w * h;
  }
  int wrong = 0;
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      const std::uint8_t g = expected.getPixels()[i][j];
      const std::uint8_t* t = &texels[(std::size_t(i) * w + j) * 4];
      if (t[0] != g || t[1] != g || t[2] != g || t[3] != 255) ++wrong;
    }
  return wrong;
}

// The sides of a scaled copy are powers of two, so a copy row of 1 or 2
// bytes is shorter than GL's default alignment of 4: such a copy must still
// be written row after row, without padding. Two pictures show where rows
// landed: one whose columns are each one grey (every copy row the same) and
// a ramp down the rows (copy columns rising from the first grey to the
// last). A row written elsewhere leaves rows of zeros, which neither
// picture holds.
TEST_F(ImagePainterGLTest, ScaledCopyFollowsTheSourceWhateverItsWidth) {
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{1, 5}, {2, 7}, {1, 300}, {2, 300}, {3, 5}, {300, 2}, {5, 1}};
  for (const Size& size : sizes) {
    const int w = size.width, h = size.height;
    const auto column = [](int, int j) { return 30 + (7 * j) % 200; };
    const auto ramp = [h](int i, int) { return h > 1 ? 10 + 235 * i / (h - 1) : 10; };
    for (const bool columns : {true, false}) {
      SCOPED_TRACE(testing::Message() << w << " x " << h << (columns ? ", one grey per column" : ", ramp"));
      const Image image = columns ? greyImage(w, h, column) : greyImage(w, h, ramp);
      ImagePainterGL<float> painter;
      {
        // The read-back helpers leave GL_PACK_ALIGNMENT at 1; the program
        // runs with GL's defaults.
        const CallerPixelStore defaults(pixelStoreWith());
        painter.setImage(image);
      }
      const Image* copy = painter.getScaledImage();
      ASSERT_NE(copy, nullptr);
      const int W = copy->getWidth(), H = copy->getHeight();
      ASSERT_TRUE(Maths::isPowerOfTwo(W) && Maths::isPowerOfTwo(H) && W >= w && H >= h && (W > w || H > h));
      const auto at = [copy](int i, int j) { return int(copy->getPixels()[i][j]); };
      int wrong = 0;
      for (int i = 0; i < H; ++i)
        for (int j = 0; j < W; ++j) {
          if (columns) {
            wrong += at(i, j) != at(0, j) || at(i, j) < 30 || at(i, j) > 229 ? 1 : 0;
          } else if (H == h) {
            wrong += at(i, j) != ramp(i, 0) ? 1 : 0;
          } else {
            // GLU stretches as if the picture repeated: the first and last
            // copy rows take some of the opposite edge, so the ramp rises
            // from the second row to the one before last, within one
            // source step of its ends there.
            const int step = 235 / (h - 1) + 1;
            wrong += at(i, j) < 10 || at(i, j) > 245 || at(i, j) != at(i, 0) ? 1 : 0;
            if (i >= 2 && i <= H - 2) wrong += at(i, j) < at(i - 1, j) ? 1 : 0;
            if (i == 1) wrong += std::abs(at(i, j) - ramp(0, 0)) > step ? 1 : 0;
            if (i == H - 2) wrong += std::abs(at(i, j) - ramp(h - 1, 0)) > step ? 1 : 0;
          }
        }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(wrongTexels(painter, *copy), 0);
    }
  }
}

// Whatever pixel store the caller left, the painter reads and writes packed
// rows, and the caller finds the pixel store as it was: other painters and
// Qt read and write their own pixels with it. The texture is the image
// itself, or the copy made under GL's defaults.
TEST_F(ImagePainterGLTest, CallersPixelStoreIsKeptAndChangesNoTexel) {
  struct Store {
    const char* name;
    PixelStore values;
  };
  const Store stores[] = {
      {"GL's defaults", pixelStoreWith()},
      {"alignment 8", pixelStoreWith({{GL_PACK_ALIGNMENT, 8}, {GL_UNPACK_ALIGNMENT, 8}})},
      {"alignment 2, rows and pixels skipped, bytes swapped",
       pixelStoreWith({{GL_PACK_ALIGNMENT, 2},
                       {GL_PACK_ROW_LENGTH, 9},
                       {GL_PACK_SKIP_ROWS, 3},
                       {GL_PACK_SKIP_PIXELS, 1},
                       {GL_PACK_SWAP_BYTES, GL_TRUE},
                       {GL_PACK_LSB_FIRST, GL_TRUE},
                       {GL_UNPACK_ALIGNMENT, 2},
                       {GL_UNPACK_ROW_LENGTH, 11},
                       {GL_UNPACK_SKIP_ROWS, 2},
                       {GL_UNPACK_SKIP_PIXELS, 3},
                       {GL_UNPACK_SWAP_BYTES, GL_TRUE},
                       {GL_UNPACK_LSB_FIRST, GL_TRUE}})},
  };
  struct Size {
    int width, height;
  };
  // Copied, then drawn as they are.
  const Size sizes[] = {{2, 7}, {1, 300}, {6, 3}, {2, 4}, {1, 8}, {4, 4}};
  for (const Size& size : sizes) {
    const Image image = greyImage(size.width, size.height, [](int i, int j) { return (17 + 29 * i + 61 * j) % 251; });
    ImagePainterGL<float> reference;
    {
      const CallerPixelStore defaults(pixelStoreWith());
      reference.setImage(image);
    }
    const Image& expected = reference.getScaledImage() != nullptr ? *reference.getScaledImage() : image;
    for (const Store& store : stores) {
      SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", " << store.name);
      ImagePainterGL<float> painter;
      PixelStore afterSetImage, afterInit;
      {
        const CallerPixelStore caller(store.values);
        painter.setImage(image);
        afterSetImage = currentPixelStore();
        painter.glInit();
        afterInit = currentPixelStore();
      }
      EXPECT_EQ(storeDiff(afterSetImage, store.values), std::vector<std::string>{});
      EXPECT_EQ(storeDiff(afterInit, store.values), std::vector<std::string>{});
      ASSERT_EQ(painter.getScaledImage() != nullptr, reference.getScaledImage() != nullptr);
      if (painter.getScaledImage() != nullptr) {
        const Image& copy = *painter.getScaledImage();
        ASSERT_EQ(copy.dataLength(), expected.dataLength());
        EXPECT_EQ(std::memcmp(copy.getData(), expected.getData(), std::size_t(copy.dataLength())), 0);
      }
      EXPECT_EQ(wrongTexels(painter, expected), 0);
    }
  }
}

}  // namespace
