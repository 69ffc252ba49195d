/*
 * Checks BackgroundGL's colour and gradient settings and ProjectionGL's switching between types.
 * It then draws the background into an offscreen framebuffer and reads back the pixels and the
 * OpenGL state the draw leaves.
 */
#include "viewer/backgroundgl.h"

#include <gtest/gtest.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <memory>

#include "support/sizeerror.h"
#include "tests/guitesting.h"
#include "tests/testing.h"
#include "viewer/projectiongl.h"

namespace {

TEST(BackgroundGL, SetColorPastesFromTheStart) {
  BackgroundGL background;
  EXPECT_EQ(values(background.getColor()), (std::vector<int>{85, 170, 255, 255}));
  EXPECT_TRUE(background.isGradientEnabled());

  // Three values replace red, green and blue and leave alpha at 255 here; four replace all four;
  // five raise SizeError and change nothing.
  background.setColor(make<int>({10, 20, 30}));
  EXPECT_EQ(values(background.getColor()), (std::vector<int>{10, 20, 30, 255}));
  background.setColor(make<int>({1, 2, 3, 4}));
  EXPECT_EQ(values(background.getColor()), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_THROW(background.setColor(make<int>({9, 9, 9, 9, 9})), SizeError);
  EXPECT_EQ(values(background.getColor()), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ProjectionGL, TypeSwitchesKeepTheStrength) {
  ProjectionGL projection;
  EXPECT_TRUE(projection.isPerspective());
  EXPECT_EQ(projection.getPerspectiveStrength(), 1.0f);
  // The strength set while in perspective must survive a switch to orthographic and back.
  projection.setPerspectiveStrength(3.5f);
  projection.setOrthographic();
  EXPECT_TRUE(projection.isOrthographic());
  EXPECT_FALSE(projection.isPerspective());
  projection.setPerspective();
  EXPECT_TRUE(projection.isPerspective());
  EXPECT_EQ(projection.getPerspectiveStrength(), 3.5f);
}

// Draws into an offscreen framebuffer of a Qt-made context: the painters'
// EGL fixture cannot share a process with the widgets' GLX contexts.
class BackgroundDraw : public GuiTest {
protected:
  static constexpr int size = 64;
  void SetUp() override {
    GuiTest::SetUp();
    surface.create();
    // Without a context the test is skipped, except in continuous integration, where it must fail.
    if (!context.create() || !context.makeCurrent(&surface)) {
      if (inContinuousIntegration()) FAIL() << "no OpenGL context";
      GTEST_SKIP() << "no OpenGL context";
    }
    framebuffer = std::make_unique<QOpenGLFramebufferObject>(size, size, QOpenGLFramebufferObject::Depth);
    framebuffer->bind();
    glViewport(0, 0, size, size);
    // Lighting is switched on so the test can see that drawing leaves it on; the clear to black
    // sets every pixel before the draw.
    glEnable(GL_LIGHTING);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    framebuffer.reset();
    context.doneCurrent();
    GuiTest::TearDown();
  }
  // Row 0 at the bottom.
  std::vector<int> pixel(int x, int y) {
    unsigned char p[4];
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // Only red, green and blue are returned; alpha is dropped.
    return {p[0], p[1], p[2]};
  }
  // Allows one unit per channel for rounding along the gradient.
  static bool near(const std::vector<int>& a, const std::vector<int>& b) {
    for (size_t i = 0; i < 3; ++i)
      if (std::abs(a[i] - b[i]) > 1) return false;
    return true;
  }

  QOffscreenSurface surface;
  QOpenGLContext context;
  std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
};

TEST_F(BackgroundDraw, GradientFromAThirdAtTheBottomToTheColourAtTheTop) {
  BackgroundGL background;
  background.glDraw();
  for (int x : {0, size / 2, size - 1}) {
    // Across the whole width, the bottom row is a third of the default colour (85, 170, 255
    // divided by 3 gives about 28, 56, 85) and the top row is the colour itself.
    EXPECT_TRUE(near(pixel(x, 0), {28, 56, 85})) << x;
    EXPECT_TRUE(near(pixel(x, size - 1), {85, 170, 255})) << x;
  }
  // What the canvas relies on afterwards.
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_PROJECTION);
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  GLint depth = 0;
  // A stack depth of 1 means the draw popped every projection matrix it pushed.
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);
}

TEST_F(BackgroundDraw, UniformGivesExactPixels) {
  BackgroundGL background;
  background.setColor(make<int>({10, 200, 30}));
  background.setGradientEnabled(false);
  background.glDraw();
  // Without the gradient every row has the exact colour; the points on the diagonal sample rows 0,
  // 32 and 63.
  for (int y : {0, size / 2, size - 1}) EXPECT_EQ(pixel(y, y), (std::vector<int>{10, 200, 30}));
}

}  // namespace
