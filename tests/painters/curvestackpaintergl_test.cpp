/*
 * Checks CurveStackPainterGL, which draws a CurveStack level by level. It covers the preset mode,
 * the refusal of other shape kinds in both directions, and the order of lines and vertices in each
 * level under each mode and closure. It also checks visibility applied to every level, and the
 * point sizes the levels set after the stack's scaled one.
 */
#include "painters/curvestackpaintergl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "painters/verticespaintergl.h"
#include "support/typeerror.h"
#include "tests/gltesting.h"
#include "tests/painters/glrecorder.h"
#include "tests/painters/paintertesting.h"
#include "tests/testing.h"

namespace {

using gltesting::countSegments;
using gltesting::countTokens;
using gltesting::feedback;
using gltesting::GLTest;
using gltesting::Primitive;
using gltesting::Token;

class CurveStackPainterGLTest : public GLTest {};

TEST(CurveStackPainterGL, PresetDisplayMode) {
  CurveStackPainterGL<float> painter;
  EXPECT_EQ(painter.getAttributes().getDisplayMode(), DisplayCurve);
}

TEST_F(CurveStackPainterGLTest, WrongShapeKindsAreRefused) {
  // Two open levels of three vertices, as the next test's counts show, give four segments.
  CurveStack<float> curves(3, 2, 3, 0, 0, true);
  spreadStack(curves);
  VertexStack<float> plain(3, 2, 3, 0, 0);
  CurveStackPainterGL<float> painter;
  ShapePainterGL<float>& base = painter;
  base.setShape(curves);
  expectError<TypeError>([&] { base.setShape(plain); }, "void CurveStackPainterGL<T>::setShape(...)",
                         "Non CurveStack shape passed as function argument");
  EXPECT_EQ(&painter.getShape(), &curves);
  EXPECT_EQ(countSegments(feedback([&] { painter.glDraw(); })), 4);

  // A curve stack is no vertex set.
  const Vertices<float> vertices = verticesOf<float>({{5, 6, 0}});
  VerticesPainterGL<float> verticesPainter;
  ShapePainterGL<float>& other = verticesPainter;
  other.setShape(vertices);
  expectError<TypeError>([&] { other.setShape(curves); }, "void VerticesPainterGL<T>::setShape(...)",
                         "Non Vertices shape passed as function argument");
  EXPECT_EQ(feedback([&] { verticesPainter.glDraw(); }).size(), 1u);
}

// Levels of three vertices: a strip of two segments each when open, a loop
// of three when closed; in symbol-and-curve mode each level's line comes
// before its vertices.
TEST_F(CurveStackPainterGLTest, LevelsFollowTheDisplayModeAndClosure) {
  const struct {
    DisplayModeGL mode;
    bool line, points;
  } cases[] = {{DisplaySymbol, false, true},
               {DisplaySymbolCurve, true, true},
               {DisplayCurve, true, false},
               {DisplaySurface, true, false}};
  for (bool open : {true, false}) {
    CurveStack<float> stack(3, 2, 3, 0, 0, open);
    spreadStack(stack);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "open " << open << " mode " << c.mode);
      CurveStackPainterGL<float> painter;
      ShapePainterAttributesGL a;
      a.setDisplayMode(c.mode);
      painter.setAttributes(a);
      painter.setShape(stack);
      const std::vector<Primitive> drawn = feedback([&] { painter.glDraw(); });
      const int segments = c.line ? (open ? 2 : 3) : 0;
      const int points = c.points ? 3 : 0;
      // Every primitive of a level comes before the next level's; open symbol-and-curve mode gives
      // 2 x (2 + 3) = 10.
      ASSERT_EQ(int(drawn.size()), 2 * (segments + points));
      EXPECT_EQ(countSegments(drawn), 2 * segments);
      for (int level = 0; level < 2; ++level)
        for (int i = 0; i < segments + points; ++i) {
          // Level k's primitives start at index k times the per-level count.
          const Primitive& p = drawn[level * (segments + points) + i];
          EXPECT_EQ(p.token == Token::Point, i >= segments);
          // Each level's primitives must sit at y = 10 + 20k for level k, as laid out by
          // spreadStack.
          EXPECT_NEAR(p.vertices[0].y, 10.0f + 20.0f * level, 1e-3);
        }
    }
  }
}

TEST_F(CurveStackPainterGLTest, VisibilityDecidesForEveryLevel) {
  CurveStack<float> stack(3, 3, 2, 0, 0, true);
  spreadStack(stack);
  // Three segments are expected when visible. An unset visibility draws like true, and false draws
  // no level at all.
  for (std::optional<bool> visible : {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)}) {
    SCOPED_TRACE(visible ? int(*visible) : -1);
    CurveStackPainterGL<float> painter;
    ShapePainterAttributesGL a;
    a.clear();
    a.setDisplayMode(DisplayCurve);
    if (visible) a.setVisibility(*visible);
    painter.setAttributes(a);
    painter.setShape(stack);
    EXPECT_EQ(countSegments(feedback([&] { painter.glDraw(); })), visible.value_or(true) ? 3 : 0);
  }
}

// The level painters keep the plain symbol size: after the stack's own
// pre-draw at 20, every level sets 10.
TEST_F(CurveStackPainterGLTest, SymbolSizeScaleIsNotPassedOn) {
  CurveStack<float> stack(3, 2, 2, 0, 0, true);
  spreadStack(stack);
  CurveStackPainterGL<float> painter;
  ShapePainterAttributesGL a;
  a.setDisplayMode(DisplaySymbolCurve);
  painter.setAttributes(a);
  // Scale 2 makes the stack's own point size 20. Each level then sets the plain 10, which GL keeps
  // afterwards.
  painter.setSymbolSizeScale(2.0f);
  painter.setShape(stack);
  GLRecorder recorder;
  const std::vector<Primitive> drawn = feedback([&] { painter.glDraw(); });
  EXPECT_EQ(countTokens(drawn, Token::Point), 4);
  std::vector<double> sizes;
  for (const GLCall& c : recorder.only({"glPointSize"})) sizes.push_back(c.args[0]);
  EXPECT_EQ(sizes, (std::vector<double>{20, 10, 10}));
  GLfloat size = 0;
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_EQ(size, 10.0f);

  // An empty stack issues no glBegin and draws nothing.
  const CurveStack<float> empty;
  painter.setShape(empty);
  GLRecorder none;
  EXPECT_TRUE(feedback([&] { painter.glDraw(); }).empty());
  EXPECT_TRUE(none.only({"glBegin"}).empty());
}

}  // namespace
