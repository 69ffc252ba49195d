/*
 * Checks BoundingBoxPainterGL against a live GL context: its defaults and setters, when glDraw
 * must draw nothing and leave GL as it was, the size error raised before any GL call, the twelve
 * edges and their order, and the colour, width, lighting and pixels a draw leaves. Geometry comes
 * back through GL feedback as scene-space segments. Exact calls are checked through a GLRecorder,
 * and GL state through snapshot and diff.
 */
#include "painters/boundingboxpaintergl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "support/sizeerror.h"
#include "tests/gltesting.h"
#include "tests/painters/glrecorder.h"
#include "tests/painters/paintertesting.h"
#include "tests/testing.h"

namespace {

using gltesting::diff;
using gltesting::feedback;
using gltesting::GLTest;
using gltesting::Primitive;
using gltesting::snapshot;

class BoundingBoxPainterGLTest : public GLTest {};

template <typename T>
BoundingBox<T> boxOf(std::initializer_list<T> a, std::initializer_list<T> b) {
  return BoundingBox<T>(make<T>(a), make<T>(b));
}

TEST(BoundingBoxPainterGL, ConstructionStateAndSetters) {
  BoundingBoxPainterGL<float> painter;
  EXPECT_EQ(values(painter.getBoundingBox().getVertex1()), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(values(painter.getBoundingBox().getVertex2()), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(values(painter.getColor()), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(painter.getLineWidth(), 1.0f);
  EXPECT_TRUE(painter.isActive());
  EXPECT_TRUE(painter.isOpaque());

  painter.setBoundingBox(boxOf<float>({1, 2, 3}, {4, 5, 6}));
  // Setting the box from its own getter must keep both corners unchanged.
  painter.setBoundingBox(painter.getBoundingBox());
  EXPECT_EQ(values(painter.boundingBox().getVertex1()), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(values(painter.boundingBox().getVertex2()), (std::vector<float>{4, 5, 6}));
  painter.setColor(make<int>({1, 2}));
  EXPECT_EQ(values(painter.getColor()), (std::vector<int>{1, 2}));
}

// Nothing drawn and no state touched: inactive, zero diagonal, empty box,
// and corners of fewer than three coordinates.
TEST_F(BoundingBoxPainterGLTest, NothingToDraw) {
  BoundingBoxPainterGL<float> inactive;
  inactive.setBoundingBox(boxOf<float>({0, 0, 0}, {10, 10, 10}));
  inactive.setActive(false);
  BoundingBoxPainterGL<float> fresh;
  BoundingBoxPainterGL<float> empty;
  empty.setBoundingBox(BoundingBox<float>());
  BoundingBoxPainterGL<float> planar;
  planar.setBoundingBox(boxOf<float>({0, 0}, {10, 10}));
  for (const BoundingBoxPainterGL<float>* p : {&inactive, &fresh, &empty, &planar}) {
    // Lighting is turned off before the snapshot and before the recorder exists. A painter that
    // draws leaves lighting enabled, so any drawing path would show in the diff, and this call
    // itself is not recorded.
    glDisable(GL_LIGHTING);
    const gltesting::GLState before = snapshot();
    GLRecorder recorder;
    EXPECT_TRUE(feedback([p] { p->glDraw(); }).empty());
    // only filters the log by name, so an empty result means none of these calls was made.
    EXPECT_TRUE(recorder.only({"glBegin", "glEnable", "glDisable", "glLineWidth", "glColor4ub"}).empty());
    EXPECT_TRUE(diff(before, snapshot()).empty());
  }
}

TEST_F(BoundingBoxPainterGLTest, CornersOfDifferentSizesRaiseBeforeAnyCall) {
  BoundingBoxPainterGL<float> painter;
  // The corners have three and two coordinates; the empty call log afterwards shows the check
  // comes before any GL call.
  painter.setBoundingBox(boxOf<float>({0, 0, 0}, {10, 10}));
  const gltesting::GLState before = snapshot();
  GLRecorder recorder;
  try {
    painter.glDraw();
    ADD_FAILURE() << "no error";
  } catch (const SizeError& e) {
    EXPECT_EQ(e.getWhat(), "The two vectors have different sizes");
  }
  EXPECT_TRUE(recorder.calls().empty());
  EXPECT_TRUE(diff(before, snapshot()).empty());
}

using Segment = std::array<Point, 2>;

// Turns each feedback primitive into a pair of scene points. Every token must be a line, with
// LineReset marking the first segment after a reset. Primitives without exactly two vertices are
// checked but dropped.
std::vector<Segment> segments(const std::vector<Primitive>& ps) {
  std::vector<Segment> out;
  for (const Primitive& p : ps) {
    EXPECT_TRUE(p.token == gltesting::Token::Line || p.token == gltesting::Token::LineReset);
    if (p.vertices.size() == 2) out.push_back({scenePoint(p.vertices[0]), scenePoint(p.vertices[1])});
  }
  return out;
}

// The order the painter must follow: the loop round the z1 face from (x1, y1), the same loop round
// the z2 face, then the four edges joining them, corner by corner.
std::vector<Segment> expectedEdges(double x1, double y1, double z1, double x2, double y2, double z2) {
  return {{{{x1, y1, z1}, {x2, y1, z1}}}, {{{x2, y1, z1}, {x2, y2, z1}}}, {{{x2, y2, z1}, {x1, y2, z1}}},
          {{{x1, y2, z1}, {x1, y1, z1}}}, {{{x1, y1, z2}, {x2, y1, z2}}}, {{{x2, y1, z2}, {x2, y2, z2}}},
          {{{x2, y2, z2}, {x1, y2, z2}}}, {{{x1, y2, z2}, {x1, y1, z2}}}, {{{x1, y1, z1}, {x1, y1, z2}}},
          {{{x2, y1, z1}, {x2, y1, z2}}}, {{{x2, y2, z1}, {x2, y2, z2}}}, {{{x1, y2, z1}, {x1, y2, z2}}}};
}

void expectSegments(const std::vector<Segment>& got, const std::vector<Segment>& expected) {
  // Stops before indexing if the counts differ; z is given a looser tolerance than x and y.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    for (int e = 0; e < 2; ++e)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[i][e][k], expected[i][e][k], k == 2 ? 2e-3 : 1e-4) << i;
}

TEST_F(BoundingBoxPainterGLTest, TwelveEdgesInOrder) {
  // Reversed corners expect edges built from the same values in the same order, so the painter
  // keeps vertex1 as given rather than sorting. The flat box, z1 = z2 = 5, still gives twelve
  // segments, its four joining edges of zero length.
  const struct {
    const char* name;
    std::array<float, 6> box;
  } cases[] = {
      {"box", {0, 0, 0, 1, 2, 3}},
      {"reversed corners", {40, 50, 6, 10, 20, -6}},
      {"flat box", {10, 20, 5, 30, 40, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::array<float, 6>& b = c.box;
    BoundingBoxPainterGL<float> painter;
    painter.setBoundingBox(boxOf<float>({b[0], b[1], b[2]}, {b[3], b[4], b[5]}));
    expectSegments(segments(feedback([&] { painter.glDraw(); })), expectedEdges(b[0], b[1], b[2], b[3], b[4], b[5]));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

TEST_F(BoundingBoxPainterGLTest, UnlitColourWidthAndLightingAfterwards) {
  // The expected bytes: 300 becomes 44 (300 - 256), -1 becomes 255 and 256 becomes 0. A fourth
  // component is ignored and alpha is 1 in feedback. Fewer than three components give white.
  const struct {
    std::vector<int> color;
    std::array<float, 3> sent;
  } colours[] = {{{300, 0, 0}, {44, 0, 0}}, {{-1, 256, 7, 9}, {255, 0, 7}}, {{12, 34}, {255, 255, 255}}};
  for (bool lightingBefore : {true, false}) {
    for (const auto& c : colours) {
      SCOPED_TRACE(testing::Message() << "lighting " << lightingBefore << " colour " << c.color[0]);
      resetState();
      if (!lightingBefore) glDisable(GL_LIGHTING);
      // A half grey current colour before drawing, so a changed GL_CURRENT_COLOR in the diff
      // reflects the painter's own colour.
      glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
      BoundingBoxPainterGL<float> painter;
      painter.setBoundingBox(boxOf<float>({10, 10, 0}, {50, 60, 5}));
      painter.setColor(Vector<int>(c.color));
      painter.setLineWidth(2.0f);
      const gltesting::GLState before = snapshot();
      const std::vector<Primitive> drawn = feedback([&] { painter.glDraw(); });
      const gltesting::GLState after = snapshot();
      ASSERT_EQ(drawn.size(), 12u);
      for (const Primitive& p : drawn)
        for (const gltesting::FeedbackVertex& v : p.vertices) {
          EXPECT_NEAR(v.r * 255.0f, c.sent[0], 1e-3);
          EXPECT_NEAR(v.g * 255.0f, c.sent[1], 1e-3);
          EXPECT_NEAR(v.b * 255.0f, c.sent[2], 1e-3);
          EXPECT_NEAR(v.a, 1.0f, 1e-6);
        }
      std::vector<std::string> changed = {"GL_LINE_WIDTH", "GL_CURRENT_COLOR"};
      // GL_LIGHTING shows as changed only when it was off before, since the painter leaves it
      // enabled either way.
      if (!lightingBefore) changed.insert(changed.begin(), "GL_LIGHTING");
      EXPECT_EQ(diff(before, after), changed);
      EXPECT_TRUE(after.lighting);
      EXPECT_EQ(after.lineWidth, 2.0f);
      EXPECT_NEAR(after.currentColor[0] * 255.0f, c.sent[0], 1e-3);
    }
  }
}

// A NaN coordinate is passed on rather than rejected: the calls still count three batches and
// sixteen vertices, which fits two four-corner loops and four two-vertex edges.
TEST_F(BoundingBoxPainterGLTest, NaNCornerIsStillDrawn) {
  BoundingBoxPainterGL<float> painter;
  painter.setBoundingBox(boxOf<float>({0, 0, 0}, {NAN, 1, 1}));
  GLRecorder recorder;
  painter.glDraw();
  EXPECT_EQ(recorder.only({"glBegin"}).size(), 3u);
  EXPECT_EQ(recorder.only({"glVertex3f"}).size(), 16u);
}

TEST_F(BoundingBoxPainterGLTest, EdgesLightTheExpectedRowsAndColumns) {
  BoundingBoxPainterGL<float> painter;
  // Half-pixel corners put each edge through pixel centres. For example, y = 30.5 lies in row 30,
  // so a one-pixel line lights row 30 and leaves row 31 dark; x = 20.5 and 100.5 likewise give
  // columns 20 and 100.
  painter.setBoundingBox(boxOf<float>({20.5f, 30.5f, -4}, {100.5f, 90.5f, 4}));
  painter.setColor(make<int>({0, 255, 0}));
  painter.glDraw();
  const gltesting::Pixels pixels;
  const gltesting::Rgba green{0, 255, 0, 255};
  for (int x : {25, 60, 95}) {
    EXPECT_EQ(pixels.at(x, 30), green) << x << " " << pixels.save("box");
    EXPECT_EQ(pixels.at(x, 90), green) << x;
    EXPECT_FALSE(pixels.lit(x, 31));
    EXPECT_FALSE(pixels.lit(x, 89));
  }
  for (int y : {35, 60, 85}) {
    EXPECT_EQ(pixels.at(20, y), green) << y;
    EXPECT_EQ(pixels.at(100, y), green) << y;
    EXPECT_FALSE(pixels.lit(21, y));
    EXPECT_FALSE(pixels.lit(60, y));
  }
}

template <typename T>
std::vector<Primitive> drawBoxAs() {
  BoundingBoxPainterGL<T> painter;
  painter.setBoundingBox(boxOf<T>({T(10.25), T(20.5), T(-3)}, {T(70.75), T(90), T(8)}));
  return feedback([&] { painter.glDraw(); });
}

TEST_F(BoundingBoxPainterGLTest, WiderTypesDrawLikeFloat) {
  const std::vector<Segment> f = segments(drawBoxAs<float>());
  ASSERT_EQ(f.size(), 12u);
  expectSegments(segments(drawBoxAs<double>()), f);
  expectSegments(segments(drawBoxAs<long double>()), f);
}

}  // namespace
