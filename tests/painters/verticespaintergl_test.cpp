/*
 * Checks VerticesPainterGL on Vertices sets: its preset attributes, refusal of other shape kinds,
 * and the choice between a point batch and one solid per vertex. It also covers the GL state left
 * after solids, empty and planar sets, pixel colours, and sameness across float, double and long
 * double. Each test draws inside a GLTest fixture. It reads the result from GL feedback, a
 * GLRecorder log of named calls, a state snapshot or the frame's pixels.
 */
#include "painters/verticespaintergl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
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
using gltesting::snapshot;
using gltesting::Token;

class VerticesPainterGLTest : public GLTest {};

// A shape that is not a vertex set.
class Other : public Shape<float> {
 public:
  Shape<float>* clone() const override { return new Other; }
  int getNumVertices() const override { return 0; }
  // Reports VertexStack as its type, so a vertices painter must refuse it even though it is a
  // Shape<float>.
  ShapeType getShapeType() const override { return ShapeType::VertexStack; }
  bool isComposite() const override { return true; }
  // Every index returns the same empty member vector.
  Vector<float>& operator[](const Vector<unsigned int>&) override { return none; }
  const Vector<float>& operator[](const Vector<unsigned int>&) const override { return none; }
  int read(std::istream&) override { return 0; }
  void write(std::ostream&) const override {}

 private:
  Vector<float> none;
};

// Clears every attribute before setting the mode, so the symbol stays undefined when none is given
// and the symbol size is undefined in all cases.
ShapePainterAttributesGL attributes(std::optional<VertexSymbolGL> symbol, DisplayModeGL mode) {
  ShapePainterAttributesGL a;
  a.clear();
  a.setDisplayMode(mode);
  if (symbol) a.setVertexSymbol(*symbol);
  return a;
}

TEST(VerticesPainterGL, PresetDisplayModeKeepsOtherDefaults) {
  VerticesPainterGL<float> painter;
  ShapePainterAttributesGL expected;
  expected.setDisplayMode(DisplaySymbol);
  EXPECT_EQ(painter.getAttributes().getDisplayMode(), DisplaySymbol);
  // The preset changes only the display mode: shininess still comes through the intersection,
  // colour stays unused and the symbol size is 10.
  EXPECT_TRUE(painter.getAttributes().intersection(expected).useShininess());
  EXPECT_FALSE(painter.getAttributes().useColor());
  EXPECT_EQ(painter.getAttributes().getSymbolSize(), 10.0f);
}

TEST_F(VerticesPainterGLTest, WrongShapeKindIsRefusedAndThePreviousShapeStays) {
  const Vertices<float> v = verticesOf<float>({{5, 6, 0}});
  const Other other;
  VerticesPainterGL<float> painter;
  ShapePainterGL<float>& base = painter;
  base.setShape(v);
  // Refusal throws TypeError and keeps v, whose single point still draws at x = 5.
  expectError<TypeError>([&] { base.setShape(other); }, "void VerticesPainterGL<T>::setShape(...)",
                         "Non Vertices shape passed as function argument");
  EXPECT_EQ(&painter.getShape(), &v);
  const std::vector<Primitive> drawn = feedback([&] { painter.glDraw(); });
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NEAR(drawn[0].vertices[0].x, 5.0f, 1e-3);
}

// The symbol decides, whatever the display mode: points for an undefined
// symbol, none and dot; one solid per vertex otherwise.
TEST_F(VerticesPainterGLTest, SymbolChoosesPointsOrSolids) {
  // Depths 0, 5 and -5 let each point's z be checked after projection.
  const Vertices<float> v = verticesOf<float>({{20, 20, 0}, {64, 64, 5}, {100, 30, -5}});
  const struct {
    std::optional<VertexSymbolGL> symbol;
    bool solids;
  } symbols[] = {{std::nullopt, false}, {SymbolNone, false},       {SymbolDot, false},   {SymbolSphere, true},
                 {SymbolCube, true},    {SymbolTetrahedron, true}, {SymbolDiamond, true}};
  // Every display mode is tried with every symbol, so the symbol alone must decide what is drawn.
  for (DisplayModeGL mode : {DisplayNone, DisplaySymbol, DisplayCurve, DisplaySurface}) {
    for (const auto& s : symbols) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " symbol " << (s.symbol ? int(*s.symbol) : -1));
      VerticesPainterGL<float> painter;
      painter.setAttributes(attributes(s.symbol, mode));
      painter.setShape(v);
      const std::vector<Primitive> drawn = feedback([&] { painter.glDraw(); });
      if (!s.solids) {
        // Points give one primitive per vertex; the third keeps x 100 and scene depth -5.
        ASSERT_EQ(countTokens(drawn, Token::Point), 3);
        EXPECT_EQ(drawn.size(), 3u);
        EXPECT_NEAR(drawn[2].vertices[0].x, 100.0f, 1e-3);
        EXPECT_NEAR(sceneZ(drawn[2].vertices[0]), -5.0, 1e-2);
        continue;
      }
      // Symbol size undefined: r = 1. Every polygon lies around one vertex,
      // each vertex has the same number, and culling kept only front faces.
      EXPECT_EQ(countTokens(drawn, Token::Point), 0);
      // Counts the polygons whose first corner lies within 3 of each vertex. The vertices are far
      // apart and r = 1, so a polygon matches one vertex only. The check that three times one
      // count equals the polygon total proves no polygon is stray.
      std::vector<int> perVertex(3, 0);
      for (const Primitive& p : drawn) {
        ASSERT_EQ(p.token, Token::Polygon);
        // A positive signed area for every polygon shows that only front faces reached the frame.
        EXPECT_GT(gltesting::signedArea(p), 0.0);
        const Point q = scenePoint(p.vertices[0]);
        for (int i = 0; i < 3; ++i)
          if (std::hypot(q[0] - v[i][0], q[1] - v[i][1], q[2] - v[i][2]) < 3.0) ++perVertex[i];
      }
      EXPECT_GT(perVertex[0], 0);
      EXPECT_EQ(perVertex[0], perVertex[1]);
      EXPECT_EQ(perVertex[1], perVertex[2]);
      EXPECT_EQ(perVertex[0] * 3, int(drawn.size()));
    }
  }
}

// Whatever the culling state before, solids must end with culling off, the cull face mode back at
// GL_BACK and the modelview depth restored. They must also issue one translate, push and pop per
// vertex, two here.
TEST_F(VerticesPainterGLTest, SymbolsLeaveCullingOffAndTheMatrixStackAsItWas) {
  const Vertices<float> v = verticesOf<float>({{20, 20, 0}, {64, 64, 0}});
  VerticesPainterGL<float> painter;
  painter.setAttributes(attributes(SymbolSphere, DisplaySymbol));
  painter.setShape(v);
  for (bool cullingBefore : {false, true}) {
    SCOPED_TRACE(cullingBefore);
    resetState();
    if (cullingBefore) glEnable(GL_CULL_FACE);
    // GL_FRONT is set so that the reset to GL_BACK is visible.
    glCullFace(GL_FRONT);
    const gltesting::GLState before = snapshot();
    GLRecorder recorder;
    painter.glDraw();
    const gltesting::GLState after = snapshot();
    EXPECT_FALSE(after.cullFace);
    EXPECT_EQ(after.cullFaceMode, GL_BACK);
    EXPECT_EQ(after.modelviewStackDepth, before.modelviewStackDepth);
    EXPECT_EQ(recorder.only({"glTranslatef"}).size(), 2u);
    EXPECT_EQ(recorder.only({"glPushMatrix"}).size(), 2u);
    EXPECT_EQ(recorder.only({"glPopMatrix"}).size(), 2u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

// An empty set still opens and closes a GL_POINTS batch with no vertex between, and it yields no
// primitive.
TEST_F(VerticesPainterGLTest, EmptySetIssuesAnEmptyPointBatch) {
  const Vertices<float> empty = verticesOf<float>({});
  VerticesPainterGL<float> painter;
  painter.setShape(empty);
  GLRecorder recorder;
  EXPECT_TRUE(feedback([&] { painter.glDraw(); }).empty());
  const std::vector<GLCall> batch = recorder.only({"glBegin", "glVertex3f", "glEnd"});
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(batch[0].name, "glBegin");
  EXPECT_EQ(batch[0].args, (std::vector<double>{GL_POINTS}));
  EXPECT_EQ(batch[1].name, "glEnd");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(VerticesPainterGLTest, PlanarVerticesAreDrawnAtZeroDepth) {
  // Built with the extra argument 2 as a planar set, whose glVertex3f calls must carry z 0.
  const Vertices<float> flat = verticesOf<float>({{7, 9, 0}, {30, 40, 0}}, 2);
  VerticesPainterGL<float> painter;
  painter.setShape(flat);
  GLRecorder recorder;
  painter.glDraw();
  const std::vector<GLCall> vertices = recorder.only({"glVertex3f"});
  ASSERT_EQ(vertices.size(), 2u);
  EXPECT_EQ(vertices[0].args, (std::vector<double>{7, 9, 0}));
  EXPECT_EQ(vertices[1].args, (std::vector<double>{30, 40, 0}));
}

// With lighting off and size 1, the points at 10.5, 20.5 and 90.5, 100.5 light pixels (10, 20) and
// (90, 100) in the set colour at full alpha. The neighbour (11, 20) and the far pixel (50, 60)
// stay dark.
TEST_F(VerticesPainterGLTest, PointsLightTheirPixelsInTheirColour) {
  const Vertices<float> v = verticesOf<float>({{10.5, 20.5, 0}, {90.5, 100.5, 0}});
  VerticesPainterGL<float> painter;
  ShapePainterAttributesGL a;
  a.setColor(make<int>({255, 128, 0}));
  a.setSymbolSize(1.0f);
  painter.setAttributes(a);
  painter.setShape(v);
  glDisable(GL_LIGHTING);
  painter.glDraw();
  const gltesting::Pixels pixels;
  EXPECT_EQ(pixels.at(10, 20), (gltesting::Rgba{255, 128, 0, 255})) << pixels.save("points");
  EXPECT_EQ(pixels.at(90, 100), (gltesting::Rgba{255, 128, 0, 255}));
  EXPECT_FALSE(pixels.lit(11, 20));
  EXPECT_FALSE(pixels.lit(50, 60));
}

// The double and long double members draw what the float member draws.
template <typename T>
std::vector<Primitive> drawAs(VertexSymbolGL symbol) {
  // Two vertices with non-integer and negative coordinates, drawn with a fixed symbol, colour and
  // scale 0.5; the function returns what feedback caught.
  const Vertices<T> v = verticesOf<T>({{20.25, 30.5, 1}, {64, 70, -3}});
  VerticesPainterGL<T> painter;
  ShapePainterAttributesGL a;
  a.setVertexSymbol(symbol);
  a.setColor(make<int>({1, 2, 3}));
  painter.setAttributes(a);
  painter.setShape(v);
  painter.setSymbolSizeScale(0.5f);
  return feedback([&] { painter.glDraw(); });
}

TEST_F(VerticesPainterGLTest, WiderTypesDrawLikeFloat) {
  // Covers a point symbol and two solids; the float draw must not be empty, or comparing it would
  // prove nothing.
  for (VertexSymbolGL s : {SymbolDot, SymbolCube, SymbolSphere}) {
    SCOPED_TRACE(int(s));
    const std::vector<Primitive> f = drawAs<float>(s);
    ASSERT_FALSE(f.empty());
    expectSameGeometry(f, drawAs<double>(s));
    expectSameGeometry(f, drawAs<long double>(s));
  }
}

}  // namespace
