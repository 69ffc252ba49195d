#include "painters/imagepaintergl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "images/deptherror.h"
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

}  // namespace
