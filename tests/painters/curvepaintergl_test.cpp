/*
 * Checks CurvePainterGL through GL feedback and the call recorder: its preset mode and symbol,
 * refusal of a non-curve shape through the base-class setter, what each display mode draws of an
 * open or closed curve and in which order, and that wider types give float's geometry.
 */
#include "painters/curvepaintergl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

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

class CurvePainterGLTest : public GLTest {};

TEST(CurvePainterGL, PresetDisplayMode) {
  CurvePainterGL<float> painter;
  EXPECT_EQ(painter.getAttributes().getDisplayMode(), DisplayCurve);
  EXPECT_EQ(painter.getAttributes().getVertexSymbol(), SymbolDot);
}

TEST_F(CurvePainterGLTest, WrongShapeKindIsRefusedAndThePreviousShapeStays) {
  const Curve<float> curve = curveOf<float>({{10, 10, 0}, {50, 10, 0}}, true);
  const Vertices<float> vertices = verticesOf<float>({{1, 1, 0}});
  CurvePainterGL<float> painter;
  // setShape is called through the ShapePainterGL base, where any shape kind can be passed and the
  // painter has to check it.
  ShapePainterGL<float>& base = painter;
  base.setShape(curve);
  expectError<TypeError>([&] { base.setShape(vertices); }, "void CurvePainterGL<T>::setShape(...)",
                         "Non Curve shape passed as function argument");
  // The painter holds the very curve passed, not a copy, so the curve must outlive it; the refused
  // shape leaves it in place.
  EXPECT_EQ(&painter.getShape(), &curve);
  // A two-vertex open curve gives one segment.
  EXPECT_EQ(countSegments(feedback([&] { painter.glDraw(); })), 1);
}

// What each display mode draws of an open and a closed curve of three
// vertices: the line first, then the vertices.
TEST_F(CurvePainterGLTest, DisplayModesDrawLineAndOrVertices) {
  // Mesh, surface, none and an unset mode after clear all draw like DisplayCurve: line only.
  const struct {
    std::optional<DisplayModeGL> mode;
    bool line, points;
  } cases[] = {{DisplaySymbol, false, true}, {DisplaySymbolCurve, true, true}, {DisplayCurve, true, false},
               {DisplayMesh, true, false},   {DisplaySurface, true, false},    {DisplayNone, true, false},
               {std::nullopt, true, false}};
  for (bool open : {true, false}) {
    const Curve<float> curve = curveOf<float>({{10, 10, 0}, {50, 10, 0}, {50, 60, 0}}, open);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "open " << open << " mode " << (c.mode ? int(*c.mode) : -1));
      CurvePainterGL<float> painter;
      ShapePainterAttributesGL a;
      a.clear();
      if (c.mode) a.setDisplayMode(*c.mode);
      painter.setAttributes(a);
      painter.setShape(curve);
      const std::vector<Primitive> drawn = feedback([&] { painter.glDraw(); });
      // Three vertices give two segments when open and three when closed; points follow the
      // segments, one per vertex.
      const int segments = c.line ? (open ? 2 : 3) : 0;
      const int points = c.points ? 3 : 0;
      ASSERT_EQ(int(drawn.size()), segments + points);
      EXPECT_EQ(countSegments(drawn), segments);
      for (int i = segments; i < segments + points; ++i) EXPECT_EQ(drawn[i].token, Token::Point);
      if (c.line && !open) {
        // The closing segment comes back to the first vertex.
        EXPECT_NEAR(drawn[2].vertices[1].x, 10.0f, 1e-3);
        EXPECT_NEAR(drawn[2].vertices[1].y, 10.0f, 1e-3);
      }
    }
  }
}

TEST_F(CurvePainterGLTest, SymbolCurveDrawsTheLineThenTheSolids) {
  const Curve<float> curve = curveOf<float>({{20, 20, 0}, {90, 90, 0}}, true);
  CurvePainterGL<float> painter;
  ShapePainterAttributesGL a;
  a.setDisplayMode(DisplaySymbolCurve);
  a.setVertexSymbol(SymbolCube);
  painter.setAttributes(a);
  painter.setShape(curve);
  GLRecorder recorder;
  const std::vector<Primitive> drawn = feedback([&] { painter.glDraw(); });
  ASSERT_GE(drawn.size(), 3u);
  EXPECT_EQ(countSegments(drawn), 1);
  // The line comes first, and every other primitive is a cube face.
  EXPECT_NE(drawn[0].token, Token::Polygon);
  EXPECT_EQ(countTokens(drawn, Token::Polygon), int(drawn.size()) - 1);
  // Three batches for two vertices: the line strip, then one GL_QUADS batch per cube, the first of
  // which is checked here.
  const std::vector<GLCall> batches = recorder.only({"glBegin"});
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].args[0], GL_LINE_STRIP);
  EXPECT_EQ(batches[1].args[0], GL_QUADS);
  // Drawing the cubes must leave face culling off.
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

// A closed three-vertex curve in symbol-and-curve mode: three segments and three points, six
// primitives.
template <typename T>
std::vector<Primitive> drawCurveAs() {
  const Curve<T> curve = curveOf<T>({{10.25, 10.5, 1}, {50, 70.75, -2}, {90, 20, 3}}, false);
  CurvePainterGL<T> painter;
  ShapePainterAttributesGL a;
  a.setDisplayMode(DisplaySymbolCurve);
  painter.setAttributes(a);
  painter.setShape(curve);
  return feedback([&] { painter.glDraw(); });
}

TEST_F(CurvePainterGLTest, WiderTypesDrawLikeFloat) {
  const std::vector<Primitive> f = drawCurveAs<float>();
  ASSERT_EQ(f.size(), 6u);
  expectSameGeometry(f, drawCurveAs<double>());
  expectSameGeometry(f, drawCurveAs<long double>());
}

}  // namespace
