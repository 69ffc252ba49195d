/*
 * Checks that VertexStackPainterGL draws a VertexStack level by level. It covers the preset
 * display mode, the refusal of other shape kinds through the ShapePainterGL base, how often
 * per-level GL state calls run, and that a stack with no levels draws nothing. Results are read
 * both from the primitives that GL feedback returns and from the named calls that a GLRecorder
 * logs.
 */
#include "painters/vertexstackpaintergl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/typeerror.h"
#include "tests/gltesting.h"
#include "tests/painters/glrecorder.h"
#include "tests/painters/paintertesting.h"
#include "tests/testing.h"

namespace {

using gltesting::countTokens;
using gltesting::feedback;
using gltesting::GLTest;
using gltesting::Primitive;
using gltesting::Token;

class VertexStackPainterGLTest : public GLTest {};

TEST(VertexStackPainterGL, PresetDisplayMode) {
  VertexStackPainterGL<float> painter;
  EXPECT_EQ(painter.getAttributes().getDisplayMode(), DisplaySymbol);
}

// Setting a Vertices shape through the base reference must throw TypeError and leave the stack in
// place, which the six points still drawn from it confirm.
TEST_F(VertexStackPainterGLTest, WrongShapeKindIsRefusedAndThePreviousShapeStays) {
  VertexStack<float> stack(3, 2, 3, 0, 0);
  spreadStack(stack);
  const Vertices<float> vertices = verticesOf<float>({{1, 1, 0}});
  VertexStackPainterGL<float> painter;
  ShapePainterGL<float>& base = painter;
  base.setShape(stack);
  expectError<TypeError>([&] { base.setShape(vertices); }, "void VertexStackPainterGL<T>::setShape(...)",
                         "Non VertexStack shape passed as function argument");
  EXPECT_EQ(&painter.getShape(), &stack);
  EXPECT_EQ(countTokens(feedback([&] { painter.glDraw(); }), Token::Point), 6);
}

// Each level gets a full draw of its own: its pre-draw and post-draw run
// once per level after the stack's own; the scale is passed on.
TEST_F(VertexStackPainterGLTest, EveryLevelDrawnInFullWithTheScale) {
  VertexStack<float> stack(3, 3, 2, 0, 0);
  spreadStack(stack);
  VertexStackPainterGL<float> painter;
  ShapePainterAttributesGL a;
  a.setColor(make<int>({10, 20, 30}));
  painter.setAttributes(a);
  painter.setSymbolSizeScale(2.0f);
  painter.setShape(stack);
  GLRecorder recorder;
  const std::vector<Primitive> drawn = feedback([&] { painter.glDraw(); });
  // Six points over the three glBegin batches checked below, two per level; the sixth primitive is
  // the final level's last point.
  ASSERT_EQ(countTokens(drawn, Token::Point), 6);
  EXPECT_NEAR(drawn[5].vertices[0].x, 30.0f, 1e-3);
  EXPECT_NEAR(drawn[5].vertices[0].y, 50.0f, 1e-3);
  EXPECT_EQ(recorder.only({"glColor4ub"}).size(), 4u);
  EXPECT_EQ(recorder.only({"glBegin"}).size(), 3u);
  // Every point size call carries the value scaled by 2, and the last one set stays in GL after
  // the draw.
  for (const GLCall& c : recorder.only({"glPointSize"})) EXPECT_EQ(c.args[0], 20.0);
  GLfloat size = 0;
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_EQ(size, 20.0f);
  // Colour material is left disabled once drawing ends.
  EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
}

// Cube symbols draw one translated solid per vertex, four here. A stack with no levels then issues
// no primitive, batch or matrix push, only the stack-wide point size.
TEST_F(VertexStackPainterGLTest, SolidSymbolsPerLevelAndNothingForNoLevels) {
  VertexStack<float> stack(3, 2, 2, 0, 0);
  spreadStack(stack);
  VertexStackPainterGL<float> painter;
  ShapePainterAttributesGL a;
  a.setVertexSymbol(SymbolCube);
  a.setSymbolSize(2.0f);
  painter.setAttributes(a);
  painter.setShape(stack);
  {
    GLRecorder recorder;
    painter.glDraw();
    EXPECT_EQ(recorder.only({"glTranslatef"}).size(), 4u);
  }
  const VertexStack<float> none;
  painter.setShape(none);
  GLRecorder recorder;
  EXPECT_TRUE(feedback([&] { painter.glDraw(); }).empty());
  EXPECT_TRUE(recorder.only({"glBegin", "glPushMatrix"}).empty());
  EXPECT_EQ(recorder.only({"glPointSize"}).size(), 1u);  // the stack's own pre-draw
  // The empty case must also leave no GL error behind.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
