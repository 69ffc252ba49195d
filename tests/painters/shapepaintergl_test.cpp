/*
 * Tests the drawing behaviour of GL shape painters through VerticesPainterGL<float>. It covers
 * construction state and bounding box, the GL state glPreDraw and glPostDraw set from the
 * installed attribute set, when glDraw draws nothing, and the solids glDrawSymbol draws for vertex
 * symbols. State changes are measured by diffing snapshots of GL state taken before and after a
 * call. Geometry is captured as feedback primitives, and exact arguments come from a GLRecorder
 * listing the GL calls made.
 */
#include "painters/shapepaintergl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "painters/verticespaintergl.h"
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
using gltesting::Token;

// 4/3·π·1000 ≈ 4188.79, the volume every solid of size 10 at scale 1 must enclose.
constexpr double kSphereVolume = 4.0 * 3.14159265358979323846 * 1000.0 / 3.0;  // r = 10

class ShapePainterGLTest : public GLTest {};

TEST(ShapePainterGL, ConstructionAndBoundingBox) {
  VerticesPainterGL<float> painter;
  EXPECT_FALSE(painter.hasShape());
  EXPECT_EQ(painter.getSymbolSizeScale(), 1.0f);
  EXPECT_FALSE(painter.isDisplayListEnabled());
  EXPECT_TRUE(painter.isOpaque());
  EXPECT_TRUE(painter.isVisible());
  // With no shape, both bounding-box corners are empty vectors.
  EXPECT_EQ(painter.boundingBox().getVertex1().getSize(), 0);
  EXPECT_EQ(painter.boundingBox().getVertex2().getSize(), 0);

  const Vertices<float> v = verticesOf<float>({{1, 5, -2}, {3, 2, 4}});
  painter.setShape(v);
  // getShape returns the very object passed to setShape, so the address matches.
  EXPECT_EQ(&painter.getShape(), &v);
  // Corner 1 takes each axis minimum over the two vertices, giving (1, 2, -2); corner 2 takes the
  // maximum, giving (3, 5, 4).
  EXPECT_EQ(values(painter.boundingBox().getVertex1()), (std::vector<float>{1, 2, -2}));
  EXPECT_EQ(values(painter.boundingBox().getVertex2()), (std::vector<float>{3, 5, 4}));

  ShapePainterAttributesGL a;
  a.clear();
  painter.setAttributes(a);
  // A cleared set leaves visibility undefined, which still counts as visible.
  EXPECT_TRUE(painter.isVisible());
  a.setVisibility(false);
  painter.setAttributes(a);
  EXPECT_FALSE(painter.isVisible());
  // getAttributes returns the installed set, with display mode still undefined.
  EXPECT_FALSE(painter.getAttributes().useDisplayMode());
}

// glPreDraw from the colour, transparency, shininess, symbol size, scale and
// line width; glPostDraw undoes only the colour-material switch.
TEST_F(ShapePainterGLTest, PreDrawSetsStateFromDefinedAttributes) {
  struct Case {
    const char* name;
    std::vector<int> color;             // empty: undefined
    std::optional<float> transparency;  // nullopt: undefined
    bool colorMaterialBefore;
    std::vector<std::string> changed;
    std::vector<float> currentColor;  // 0 to 255
  };
  const std::vector<std::string> all = {"GL_COLOR_MATERIAL", "GL_POINT_SIZE", "GL_LINE_WIDTH",
                                        "GL_CURRENT_COLOR",  "GL_SPECULAR",   "GL_SHININESS"};
  const std::vector<std::string> noColour = {"GL_POINT_SIZE", "GL_LINE_WIDTH", "GL_SPECULAR", "GL_SHININESS"};
  const std::vector<float> white = {255, 255, 255, 255};
  // Colour 300 wraps to 44 and -1 wraps to 255. Transparency 127.9 truncates to alpha 127, NaN
  // gives 0, 1e20 saturates before its low byte is taken (255), and 256 wraps to 0. The colour's
  // fourth element 77 is ignored because alpha comes from transparency alone. A colour with fewer
  // than three elements counts as undefined: the current colour stays white and GL_COLOR_MATERIAL
  // is untouched, either way.
  const Case cases[] = {
      {"bytes wrap, transparency truncated", {300, -1, 128}, 127.9f, false, all, {44, 255, 128, 127}},
      {"transparency undefined gives opaque",
       {1, 2, 3},
       std::nullopt,
       true,
       {"GL_POINT_SIZE", "GL_LINE_WIDTH", "GL_CURRENT_COLOR", "GL_SPECULAR", "GL_SHININESS"},
       {1, 2, 3, 255}},
      {"NaN transparency gives alpha 0", {10, 20, 30}, std::nanf(""), false, all, {10, 20, 30, 0}},
      {"huge transparency saturates, then the low byte", {0, 0, 0}, 1e20f, false, all, {0, 0, 0, 255}},
      {"transparency 256 wraps to 0", {0, 0, 0, 77}, 256.0f, false, all, {0, 0, 0, 0}},
      {"no colour, material off", {}, 100.0f, false, noColour, white},
      {"no colour, material on", {}, 100.0f, true, noColour, white},
      {"short colour counts as none", {200, 100}, 100.0f, false, noColour, white},
      {"short colour, material on", {200, 100}, 100.0f, true, noColour, white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the fixture's reset state, so no colour or material setting carries
    // over from the previous case.
    resetState();
    if (c.colorMaterialBefore) glEnable(GL_COLOR_MATERIAL);
    VerticesPainterGL<float> painter;
    ShapePainterAttributesGL a;
    a.clear();
    if (!c.color.empty()) a.setColor(Vector<int>(c.color));
    if (c.transparency) a.setTransparency(*c.transparency);
    // Shininess, line width and symbol size are defined in every case, so those states always
    // change; only colour and transparency vary.
    a.setShininess(32.0f);
    a.setLineWidth(3.0f);
    a.setSymbolSize(4.0f);
    painter.setAttributes(a);
    painter.setSymbolSizeScale(2.5f);
    const gltesting::GLState before = snapshot();
    painter.glPreDraw();
    const gltesting::GLState during = snapshot();
    EXPECT_EQ(diff(before, during), c.changed);
    // Point size is symbol size times scale: 4 × 2.5 = 10.
    EXPECT_EQ(during.pointSize, 10.0f);
    EXPECT_EQ(during.lineWidth, 3.0f);
    // Specular becomes opaque white in every case.
    EXPECT_EQ(std::vector<float>(during.specular, during.specular + 4), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(during.shininess, 32.0f);
    // GL reports colour from 0 to 1, so it is scaled to 0 to 255 before comparing.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(during.currentColor[k] * 255.0f, c.currentColor[k], 1e-3) << k;
    painter.glPostDraw();
    const bool defined = c.color.size() >= 3;
    // With a colour defined, glPostDraw leaves colour material disabled whatever it was before;
    // without one, the earlier setting survives.
    EXPECT_EQ(bool(glIsEnabled(GL_COLOR_MATERIAL)), defined ? false : c.colorMaterialBefore);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

// A cleared set defines nothing, so the pre/post pair must leave every snapshotted state
// unchanged.
TEST_F(ShapePainterGLTest, UndefinedAttributesTouchNoState) {
  VerticesPainterGL<float> painter;
  ShapePainterAttributesGL a;
  a.clear();
  painter.setAttributes(a);
  const gltesting::GLState before = snapshot();
  painter.glPreDraw();
  painter.glPostDraw();
  EXPECT_TRUE(diff(before, snapshot()).empty());
}

// noShape has attributes but no shape; hidden has a shape but visibility false. Neither may emit
// primitives or change state.
TEST_F(ShapePainterGLTest, NothingDrawnWithoutShapeOrWhenInvisible) {
  const Vertices<float> v = verticesOf<float>({{10, 10, 0}});
  VerticesPainterGL<float> noShape;
  VerticesPainterGL<float> hidden;
  ShapePainterAttributesGL a;
  a.setColor(make<int>({255, 0, 0}));
  a.setVisibility(false);
  hidden.setAttributes(a);
  hidden.setShape(v);
  noShape.setAttributes(a);
  for (const VerticesPainterGL<float>* p : {&noShape, &hidden}) {
    const gltesting::GLState before = snapshot();
    EXPECT_TRUE(feedback([p] { p->glDraw(); }).empty());
    EXPECT_TRUE(diff(before, snapshot()).empty());
  }
  // Making hidden visible again yields one primitive for its single vertex.
  a.setVisibility(true);
  hidden.setAttributes(a);
  EXPECT_EQ(feedback([&] { hidden.glDraw(); }).size(), 1u);
}

// A solid drawn on its own at the centre of the view, r = size x scale.
std::vector<Primitive> drawSolid(VertexSymbolGL symbol, float size, float scale, bool sizeDefined = true) {
  VerticesPainterGL<float> painter;
  ShapePainterAttributesGL a;
  a.setVertexSymbol(symbol);
  // A new set defines symbol size 10 by default, so an undefined size needs a cleared set with
  // only the symbol assigned in.
  if (sizeDefined)
    a.setSymbolSize(size);
  else {
    ShapePainterAttributesGL b;
    b.clear();
    b.setVertexSymbol(symbol);
    a = b;
  }
  painter.setAttributes(a);
  painter.setSymbolSizeScale(scale);
  // Push and pop keep the centring translation from reaching later draws.
  glPushMatrix();
  glTranslatef(64.0f, 64.0f, 0.0f);
  std::vector<Primitive> out = feedback([&] { painter.glDrawSymbol(); });
  glPopMatrix();
  // Back to the solid's own frame.
  for (Primitive& p : out)
    for (gltesting::FeedbackVertex& v : p.vertices) {
      v.x -= 64.0f;
      v.y -= 64.0f;
    }
  return out;
}

// Largest scene coordinate on the given axis over every vertex, or -INFINITY when nothing was
// drawn.
double maxCoordinate(const std::vector<Primitive>& ps, int axis) {
  double m = -INFINITY;
  for (const Primitive& p : ps)
    for (const gltesting::FeedbackVertex& v : p.vertices) m = std::max(m, scenePoint(v)[axis]);
  return m;
}

// Largest distance from the origin, or 0 when nothing was drawn.
double maxRadius(const std::vector<Primitive>& ps) {
  double m = 0.0;
  for (const Primitive& p : ps)
    for (const gltesting::FeedbackVertex& v : p.vertices) {
      const Point q = scenePoint(v);
      m = std::max(m, std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]));
    }
  return m;
}

// Size 10 and scale 1: each solid as voluminous as a sphere of radius 10,
// with the extents its construction gives.
TEST_F(ShapePainterGLTest, SolidSizesAndVolumes) {
  const std::vector<Primitive> cube = drawSolid(SymbolCube, 10.0f, 1.0f);
  // A half side of 8.06 gives an edge of 16.12, and 16.12³ ≈ 4189, the sphere's volume.
  EXPECT_NEAR(maxCoordinate(cube, 0), 8.0599604, 1e-3);
  EXPECT_NEAR(maxCoordinate(cube, 2), 8.0599604, 1e-2);
  EXPECT_NEAR(enclosedVolume(cube), kSphereVolume, 1.0);

  const std::vector<Primitive> diamond = drawSolid(SymbolDiamond, 10.0f, 1.0f);
  EXPECT_NEAR(maxCoordinate(diamond, 0), 11.6244736, 1e-3);
  EXPECT_NEAR(maxCoordinate(diamond, 2), 11.6244736, 1e-2);
  EXPECT_NEAR(enclosedVolume(diamond), kSphereVolume, 1.0);

  const std::vector<Primitive> tetrahedron = drawSolid(SymbolTetrahedron, 10.0f, 1.0f);
  // 2 × 16.44 = 32.88, and a regular tetrahedron with that edge encloses 32.88³/(6√2) ≈ 4189.
  EXPECT_NEAR(2.0 * maxCoordinate(tetrahedron, 0), 32.878975, 1e-3);
  EXPECT_NEAR(enclosedVolume(tetrahedron), kSphereVolume, 1.0);

  const std::vector<Primitive> sphere = drawSolid(SymbolSphere, 10.0f, 1.0f);
  EXPECT_NEAR(maxRadius(sphere), 10.0, 1e-2);
  EXPECT_NEAR(maxCoordinate(sphere, 2), 10.0, 1e-2);  // the poles lie on the radius
  // The vertices lie on radius 10, so the faceted surface encloses less than the true sphere; only
  // a lower bound is checked.
  EXPECT_GT(enclosedVolume(sphere), 0.5 * kSphereVolume);

  // r is size x scale, or the scale alone when the size is undefined.
  EXPECT_NEAR(maxCoordinate(drawSolid(SymbolCube, 4.0f, 2.5f), 0), 8.0599604, 1e-3);
  // With the size undefined, r is the scale 1, so the half side shrinks tenfold to 0.806.
  EXPECT_NEAR(maxCoordinate(drawSolid(SymbolCube, 99.0f, 1.0f, false), 0), 0.80599604, 1e-3);
  // Radius 3 comes from the scale alone.
  EXPECT_NEAR(maxRadius(drawSolid(SymbolSphere, 99.0f, 3.0f, false)), 3.0, 1e-2);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The exact single-precision arguments, which feedback rounds.
TEST_F(ShapePainterGLTest, SolidArgumentsAreExactFloats) {
  VerticesPainterGL<float> painter;
  // 16.4394875 is half the 32.878975 tetrahedron width checked through feedback above.
  const struct {
    VertexSymbolGL symbol;
    int axis;
    float largest;
  } cases[] = {{SymbolCube, 0, 8.0599604f}, {SymbolDiamond, 2, 11.6244736f}, {SymbolTetrahedron, 0, 16.4394875f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.symbol));
    ShapePainterAttributesGL a;
    a.setVertexSymbol(c.symbol);
    painter.setAttributes(a);
    GLRecorder recorder;
    painter.glDrawSymbol();
    float largest = -INFINITY;
    // Only glVertex3f calls count. The recorder keeps the floats the painter passed, so exact
    // equality is expected here, where feedback needed tolerances.
    for (const GLCall& call : recorder.only({"glVertex3f"})) largest = std::max(largest, float(call.args[c.axis]));
    EXPECT_EQ(largest, c.largest);
  }
}

TEST_F(ShapePainterGLTest, DotNoneAndUndefinedSymbolsDrawNothing) {
  // SymbolNone and SymbolDot produce no solid geometry in feedback.
  for (VertexSymbolGL s : {SymbolNone, SymbolDot}) EXPECT_TRUE(drawSolid(s, 10.0f, 1.0f).empty());
  VerticesPainterGL<float> painter;
  ShapePainterAttributesGL a;
  a.clear();
  painter.setAttributes(a);
  GLRecorder recorder;
  // With the symbol undefined, not a single GL call is made.
  painter.glDrawSymbol();
  EXPECT_TRUE(recorder.calls().empty());
}

// The sphere drawn directly and the one replayed from a display list must match vertex by vertex
// in window x and y.
TEST_F(ShapePainterGLTest, SphereIsTheSameWithDisplayLists) {
  VerticesPainterGL<float> painter;
  ShapePainterAttributesGL a;
  a.setVertexSymbol(SymbolSphere);
  painter.setAttributes(a);
  const std::vector<Primitive> plain = feedback([&] { painter.glDrawSphere(); });
  painter.enableDisplayLists(true);
  const std::vector<Primitive> listed = feedback([&] { painter.glDrawSphere(); });
  ASSERT_EQ(plain.size(), listed.size());
  ASSERT_FALSE(plain.empty());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    ASSERT_EQ(plain[i].vertices.size(), listed[i].vertices.size());
    for (std::size_t k = 0; k < plain[i].vertices.size(); ++k) {
      EXPECT_EQ(plain[i].vertices[k].x, listed[i].vertices[k].x);
      EXPECT_EQ(plain[i].vertices[k].y, listed[i].vertices[k].y);
    }
  }
}

// Seen obliquely with culling off, every face turns to the viewer exactly
// when its normal does: the winding agrees with the normals.
TEST_F(ShapePainterGLTest, FacesWindCounterClockwiseFromOutside) {
  // One glNormal3f is sent per face, so the number of normals gives the number of faces: 6, 8 and
  // 4.
  const struct {
    VertexSymbolGL symbol;
    int faces;
    int facing;  // -1: not checked
  } cases[] = {{SymbolCube, 6, 3}, {SymbolDiamond, 8, -1}, {SymbolTetrahedron, 4, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.symbol));
    VerticesPainterGL<float> painter;
    ShapePainterAttributesGL a;
    a.setVertexSymbol(c.symbol);
    painter.setAttributes(a);
    // Reset the modelview, then turn the solid 30° about x and y so that some faces point toward
    // the viewer and some away.
    glLoadIdentity();
    glTranslatef(64.0f, 64.0f, 0.0f);
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(30.0f, 0.0f, 1.0f, 0.0f);
    GLfloat m[16];
    // m is column-major, so m[2], m[6], m[10] form the row giving the eye-space z of a direction.
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    GLRecorder recorder;
    const std::vector<Primitive> polygons = feedback([&] { painter.glDrawSymbol(); });
    const std::vector<GLCall> normals = recorder.only({"glNormal3f"});
    ASSERT_EQ(int(normals.size()), c.faces);
    ASSERT_FALSE(polygons.empty());
    ASSERT_EQ(polygons.size() % normals.size(), 0u);
    // A face may arrive as several feedback polygons; they are taken to come grouped by face,
    // perFace at a time.
    const std::size_t perFace = polygons.size() / normals.size();
    int facing = 0;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
      const std::vector<double>& n = normals[i / perFace].args;
      const double viewZ = m[2] * n[0] + m[6] * n[1] + m[10] * n[2];  // z of the turned normal
      const double area = gltesting::signedArea(polygons[i]);
      // A positive signed area means counter-clockwise on screen, and that must coincide with the
      // normal pointing toward the viewer.
      EXPECT_EQ(area > 0, viewZ > 0) << "face " << i / perFace;
      // Only the first polygon of each face is counted, so this counts faces; the turned cube
      // shows three.
      if (i % perFace == 0 && viewZ > 0) ++facing;
    }
    if (c.facing >= 0) {
      EXPECT_EQ(facing, c.facing);
    }
  }
}

}  // namespace
