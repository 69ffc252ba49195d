/*
 * Tests TriMeshPainterGL<float>, mostly on a small square pyramid. It accepts only TriMesh shapes
 * and by default compiles the surface or edge mesh into a display list on the first paint. That
 * list is replayed until any attribute set or shape is installed again; with lists off, every
 * paint walks the mesh. Each corner sends its colour, normal and position in triangle slot order,
 * skipping removed slots and data the mesh lacks. The tests also cover opacity, transparency as
 * vertex alpha, in-place smoothing when smoothing counts change, and list deletion through the
 * context guard.
 */
#include "painters/trimeshpaintergl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "shapes/trimeshsmoothing.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/gltesting.h"
#include "tests/painters/fakecontextguard.h"
#include "tests/painters/glrecorder.h"
#include "tests/painters/paintertesting.h"
#include "tests/testing.h"

namespace {

using gltesting::countTokens;
using gltesting::feedback;
using gltesting::GLTest;
using gltesting::Primitive;
using gltesting::Token;

class TriMeshPainterGLTest : public GLTest {};

// A square pyramid standing in the view, wound counter-clockwise from
// outside: vertices 0-3 the base, 4 the apex; six triangles. The mesh comes
// with its five vertices.
void buildPyramid(TriMesh<float>& m) {
  const Point points[5] = {{20, 20, 0}, {100, 20, 0}, {100, 100, 0}, {20, 100, 0}, {60, 60, 50}};
  for (int v = 0; v < 5; ++v)
    for (int k = 0; k < 3; ++k) m[v][k] = static_cast<float>(points[v][k]);
  // The base triangles run clockwise seen from above, so their normals point down, out of the
  // solid.
  m.addTriangle(0, 2, 1);
  m.addTriangle(0, 3, 2);
  m.addTriangle(0, 1, 4);
  m.addTriangle(1, 2, 4);
  m.addTriangle(2, 3, 4);
  m.addTriangle(3, 0, 4);
  // Normals are computed only here, so a vertex appended later has none.
  m.computeNormals();
}

// Colour (r, g, b) of each vertex as a colour mesh.
TriMesh<int>* colorMesh(const std::vector<std::array<int, 3>>& colors) {
  // One three-element row per vertex; each caller hands the new mesh straight to setVertexColors.
  auto* c = new TriMesh<int>(3, static_cast<int>(colors.size()), 0, 0);
  for (std::size_t v = 0; v < colors.size(); ++v)
    for (int k = 0; k < 3; ++k) (*c)[static_cast<int>(v)][k] = colors[v][k];
  return c;
}

ShapePainterAttributesGL withMode(const TriMeshPainterGL<float>& painter, DisplayModeGL mode) {
  // Copies the installed set so that only the display mode differs.
  ShapePainterAttributesGL a(painter.getAttributes());
  a.setDisplayMode(mode);
  return a;
}

// Appends a vertex without touching the normals, leaving the mesh with more vertices than normals.
void appendVertex(TriMesh<float>& m, float x, float y, float z) {
  Vector<float> v(3);
  v[0] = x;
  v[1] = y;
  v[2] = z;
  m.append(v);
}

int count(const GLRecorder& recorder, const std::string& name) {
  return static_cast<int>(recorder.only({name}).size());
}

TEST_F(TriMeshPainterGLTest, RefusesOtherShapesAndKeepsDrawingItsMesh) {
  TriMesh<float> mesh(3, 5, 0, 0);
  buildPyramid(mesh);
  TriMeshPainterGL<float> painter;
  // A new painter draws surfaces and uses display lists.
  EXPECT_EQ(painter.getAttributes().getDisplayMode(), DisplaySurface);
  EXPECT_TRUE(painter.isDisplayListEnabled());
  painter.setShape(mesh);
  const std::vector<Primitive> before = feedback([&] { painter.glDraw(); });
  EXPECT_EQ(countTokens(before, Token::Polygon), 6);
  const Curve<float> curve = curveOf<float>({{0, 0, 0}, {1, 1, 1}}, true);
  // A non-TriMesh shape raises TypeError; the earlier mesh stays installed and draws the same
  // geometry.
  expectError<TypeError>([&] { painter.setShape(curve); }, "void TriMeshPainterGL<T>::setShape(...)",
                         "Non TriMesh shape passed as function argument");
  EXPECT_EQ(&painter.getShape(), &mesh);
  expectSameGeometry(feedback([&] { painter.glDraw(); }), before);
}

// The first paint compiles and draws; later paints replay the list until an
// attribute set or a shape is installed, even an unchanged one.
TEST_F(TriMeshPainterGLTest, ListsAreCompiledOnceAndRebuiltAfterEachChange) {
  TriMesh<float> mesh(3, 5, 0, 0);
  buildPyramid(mesh);
  TriMeshPainterGL<float> painter;
  painter.setShape(mesh);
  // Both list kinds follow the same rules: surface mode fills getSurfaceList, mesh mode fills
  // getEdgeMeshList.
  for (DisplayModeGL mode : {DisplaySurface, DisplayMesh}) {
    SCOPED_TRACE(mode);
    painter.setAttributes(withMode(painter, mode));
    EXPECT_TRUE(painter.needsRebuild());
    GLuint list = 0;
    {
      GLRecorder recorder;
      painter.glDraw();
      list = mode == DisplaySurface ? painter.getSurfaceList() : painter.getEdgeMeshList();
      EXPECT_TRUE(gltesting::isList(list));
      // Recorded, then replayed at once.
      const std::vector<GLCall> calls = recorder.only({"glNewList", "glCallList"});
      ASSERT_EQ(calls.size(), 2u);
      // The list is compiled with GL_COMPILE, which draws nothing by itself, so the glCallList
      // after it is what shows the first paint.
      EXPECT_EQ(calls[0].args, (std::vector<double>{double(list), double(GL_COMPILE)}));
      EXPECT_EQ(calls[1].args, (std::vector<double>{double(list)}));
      EXPECT_FALSE(painter.needsRebuild());
    }
    {
      GLRecorder recorder;
      const std::vector<Primitive> drawn = feedback([&] { painter.glDraw(); });
      EXPECT_EQ(recorder.only({"glCallList"}).size(), 1u);
      EXPECT_EQ(recorder.only({"glCallList"})[0].args[0], double(list));
      EXPECT_EQ(count(recorder, "glNewList"), 0);
      EXPECT_EQ(count(recorder, "glBegin"), 0);
      // Surface mode gives 6 polygons. Mesh mode gives 18 segments, three per triangle, so edges
      // shared by two triangles are drawn twice.
      EXPECT_EQ(mode == DisplaySurface ? countTokens(drawn, Token::Polygon) : gltesting::countSegments(drawn),
                mode == DisplaySurface ? 6 : 18);
    }
    // Installing the very same set (change 0) or the same mesh (change 1) still deletes the old
    // list, one name, and compiles exactly one new list on the next paint.
    for (int change = 0; change < 2; ++change) {
      if (change == 0)
        painter.setAttributes(painter.getAttributes());
      else
        painter.setShape(mesh);
      GLRecorder recorder;
      painter.glDraw();
      const std::vector<GLCall> deleted = recorder.only({"glDeleteLists"});
      ASSERT_EQ(deleted.size(), 1u);
      EXPECT_EQ(deleted[0].args, (std::vector<double>{double(list), 1.0}));
      EXPECT_EQ(count(recorder, "glNewList"), 1);
      // The new list name carries into the next iteration so that its deletion can be checked.
      list = mode == DisplaySurface ? painter.getSurfaceList() : painter.getEdgeMeshList();
    }
  }
}

TEST_F(TriMeshPainterGLTest, WithoutDisplayListsEveryPaintWalksTheMesh) {
  TriMesh<float> mesh(3, 5, 0, 0);
  buildPyramid(mesh);
  TriMeshPainterGL<float> painter;
  painter.enableDisplayLists(false);
  painter.setShape(mesh);
  for (DisplayModeGL mode : {DisplaySurface, DisplayMesh}) {
    painter.setAttributes(withMode(painter, mode));
    for (int paint = 0; paint < 2; ++paint) {
      GLRecorder recorder;
      painter.glDraw();
      EXPECT_EQ(count(recorder, "glNewList") + count(recorder, "glCallList"), 0);
      // 6 triangles × 3 corners = 18 for surfaces; mesh mode sends two vertices per edge, 6 × 6 =
      // 36.
      EXPECT_EQ(count(recorder, "glVertex3f"), mode == DisplaySurface ? 18 : 36);
    }
  }
  // No list names are ever allocated while lists are off.
  EXPECT_EQ(painter.getSurfaceList(), 0u);
  EXPECT_EQ(painter.getEdgeMeshList(), 0u);
}

TEST_F(TriMeshPainterGLTest, EdgesAreSixVerticesPerTriangleWithoutVertexNormalsOrColours) {
  TriMesh<float> mesh(3, 5, 0, 0);
  buildPyramid(mesh);
  // Vertex colours are present so that their absence from the wires shows.
  mesh.setVertexColors(colorMesh({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}}));
  TriMeshPainterGL<float> painter;
  painter.setShape(mesh);
  painter.setAttributes(withMode(painter, DisplayMesh));
  GLRecorder recorder;
  painter.glDraw();
  // One normal for the whole batch, none per vertex: GL's initial one, so
  // that the wires do not take the last normal of whatever was drawn before.
  const std::vector<GLCall> normals = recorder.only({"glNormal3f", "glBegin"});
  ASSERT_EQ(normals.size(), 2u);
  EXPECT_EQ(normals[0].name, "glNormal3f");
  EXPECT_EQ(normals[0].args, (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(count(recorder, "glColor4ub"), 0);
  const std::vector<GLCall> vertices = recorder.only({"glVertex3f"});
  // 6 triangles × 6 vertices.
  ASSERT_EQ(vertices.size(), 36u);
  // Triangle 2 is (0, 1, 4): edges 0-1, 1-4, 0-4.
  const int order[6] = {0, 1, 1, 4, 0, 4};
  for (int k = 0; k < 6; ++k) {
    const Vector<float>& p = mesh[order[k]];
    // Each triangle sends six vertices, so triangle 2's start at 2 × 6 = 12.
    EXPECT_EQ(vertices[12 + k].args, (std::vector<double>{p[0], p[1], p[2]})) << k;
  }
}

TEST_F(TriMeshPainterGLTest, OtherModesDrawTheVerticesWithoutLists) {
  TriMesh<float> mesh(3, 5, 0, 0);
  buildPyramid(mesh);
  TriMeshPainterGL<float> painter;
  painter.setShape(mesh);
  ShapePainterAttributesGL cubes = withMode(painter, DisplaySymbol);
  cubes.setVertexSymbol(SymbolCube);
  painter.setAttributes(cubes);
  {
    GLRecorder recorder;
    painter.glDraw();
    // A cube symbol costs one translation and one GL_QUADS batch per vertex, five of each.
    EXPECT_EQ(count(recorder, "glTranslatef"), 5);
    EXPECT_EQ(recorder.only({"glBegin"}).size(), 5u);
    EXPECT_EQ(recorder.only({"glBegin"})[0].args[0], double(GL_QUADS));
  }
  ShapePainterAttributesGL none;
  none.clear();
  painter.setAttributes(none);
  // With no display mode defined, the five vertices come out as points.
  EXPECT_EQ(countTokens(feedback([&] { painter.glDraw(); }), Token::Point), 5);
  // Neither symbol nor point drawing builds a list.
  EXPECT_EQ(painter.getSurfaceList(), 0u);
  EXPECT_EQ(painter.getEdgeMeshList(), 0u);
}

TEST(TriMeshPainterGL, OpaqueUnlessTransparencyIsBelowFull) {
  TriMeshPainterGL<float> painter;
  EXPECT_TRUE(painter.isOpaque());
  // 255 is opaque; 254.9, 0 and NaN are not.
  for (const auto& [transparency, opaque] : std::vector<std::pair<float, bool>>{
           {255.0f, true}, {254.9f, false}, {0.0f, false}, {std::nanf(""), false}}) {
    ShapePainterAttributesGL a(painter.getAttributes());
    a.setTransparency(transparency);
    painter.setAttributes(a);
    EXPECT_EQ(painter.isOpaque(), opaque) << transparency;
  }
}

TEST_F(TriMeshPainterGLTest, VertexColoursCarryTheTransparencyAsAlpha) {
  TriMesh<float> mesh(3, 3, 0, 0);
  const Point corners[3] = {{8, 8, 0}, {120, 8, 0}, {8, 120, 0}};
  for (int v = 0; v < 3; ++v)
    for (int k = 0; k < 3; ++k) mesh[v][k] = static_cast<float>(corners[v][k]);
  mesh.addTriangle(0, 1, 2);
  mesh.computeNormals();
  // Colour elements keep their low eight bits: 300 shows as 44.
  mesh.setVertexColors(colorMesh({{255, 0, 0}, {0, 300, 0}, {0, 0, 255}}));
  const gltesting::Rgba expected[3] = {{255, 0, 0, 128}, {0, 44, 0, 128}, {0, 0, 255, 128}};
  TriMeshPainterGL<float> painter;
  painter.setShape(mesh);
  ShapePainterAttributesGL a(painter.getAttributes());
  // 128.9 is truncated to alpha 128 on every vertex.
  a.setTransparency(128.9f);
  painter.setAttributes(a);
  // With lighting off, the fed-back colours are the vertex colours themselves.
  glDisable(GL_LIGHTING);
  const std::vector<Primitive> drawn = feedback([&] { painter.glDraw(); });
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].vertices.size(), 3u);
  for (int v = 0; v < 3; ++v) {
    const gltesting::FeedbackVertex& f = drawn[0].vertices[v];
    EXPECT_NEAR(f.r * 255, expected[v].r, 0.5);
    EXPECT_NEAR(f.g * 255, expected[v].g, 0.5);
    EXPECT_NEAR(f.b * 255, expected[v].b, 0.5);
    EXPECT_NEAR(f.a * 255, expected[v].a, 0.5);
  }
  // Drawn again into the framebuffer; pixels a few units inside each corner allow 12 for colour
  // interpolation, while alpha is the same 128 everywhere and must match exactly.
  painter.glDraw();
  const gltesting::Pixels pixels;
  const int at[3][2] = {{10, 10}, {115, 10}, {10, 115}};
  for (int v = 0; v < 3; ++v) {
    const gltesting::Rgba c = pixels.at(at[v][0], at[v][1]);
    EXPECT_NEAR(c.r, expected[v].r, 12) << v;
    EXPECT_NEAR(c.g, expected[v].g, 12) << v;
    EXPECT_NEAR(c.b, expected[v].b, 12) << v;
    EXPECT_EQ(c.a, 128) << v;
  }
}

// Removed slots, a vertex added after the normals were computed and a
// colour mesh shorter than the mesh: nothing is read that the mesh does not
// have.
TEST_F(TriMeshPainterGLTest, DrawsOnlyWhatTheMeshHas) {
  struct Case {
    const char* name;
    int removed;       // a triangle slot to remove, or -1
    bool grow;         // add vertex 5 and a triangle on it after normals and colours
    bool colors;
    int triangles, normals, colorCalls;
  };
  // Removing slot 0 leaves 5 triangles, 15 corners and 15 normals; removing slot 3 with five
  // colours also sends 15 colours. Growing adds vertex 5 and triangle (0, 1, 5), giving 7
  // triangles and 21 vertices. Vertex 5 has no normal, so only 20 normals are sent, and a five-row
  // colour mesh no longer covers six vertices, so no colours at all.
  const Case cases[] = {
      {"removed slot", 0, false, false, 5, 15, 0},
      {"removed slots with colours", 3, false, true, 5, 15, 15},
      {"fewer normals, short colours", -1, true, true, 7, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriMesh<float> mesh(3, 5, 0, 0);
    buildPyramid(mesh);
    if (c.colors) mesh.setVertexColors(colorMesh({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}}));
    if (c.removed >= 0) {
      mesh.removeTriangle(c.removed);
      // A removed slot keeps its place, marked by first index -1.
      ASSERT_EQ(mesh.getTriangleIndexes(c.removed)[0], -1);
    }
    if (c.grow) {
      appendVertex(mesh, 60.0f, 10.0f, 0.0f);
      mesh.addTriangle(0, 1, 5);
      ASSERT_LT(mesh.getNumNormals(), mesh.getNumVertices());
    }
    TriMeshPainterGL<float> painter;
    painter.setShape(mesh);
    // Runs with and without lists; setShape after the switch makes the next paint rebuild.
    for (bool lists : {true, false}) {
      painter.enableDisplayLists(lists);
      painter.setShape(mesh);
      GLRecorder recorder;
      const std::vector<Primitive> drawn = feedback([&] { painter.glDraw(); });
      EXPECT_EQ(countTokens(drawn, Token::Polygon), c.triangles);
      EXPECT_EQ(count(recorder, "glVertex3f"), 3 * c.triangles);
      EXPECT_EQ(count(recorder, "glNormal3f"), c.normals);
      EXPECT_EQ(count(recorder, "glColor4ub"), c.colorCalls);
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
  }
}

// Every corner sends its own vertex's colour, normal and position, in slot
// order, through a list and without; a vertex past the normals sends none.
TEST_F(TriMeshPainterGLTest, EachCornerSendsItsOwnVertex) {
  for (bool grow : {false, true}) {
    TriMesh<float> mesh(3, 5, 0, 0);
    buildPyramid(mesh);
    // Raising each vertex by a different height gives every vertex its own position and normal, so
    // any wrong index would show.
    for (int v = 0; v < 5; ++v) mesh[v][2] += 0.5f * float(v + 1);
    mesh.computeNormals();
    const std::vector<std::array<int, 3>> colors = {{1, 2, 3}, {40, 50, 60}, {7, 8, 9}, {100, 110, 120}, {13, 14, 15}};
    mesh.setVertexColors(colorMesh(colors));
    mesh.removeTriangle(1);
    if (grow) {
      appendVertex(mesh, 60.0f, 10.0f, 3.0f);
      mesh.addTriangle(4, 1, 5);
      // Six colour rows cover vertex 5, so colours are still sent after growing.
      mesh.setVertexColors(colorMesh({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}, {16, 17, 18}}));
    }
    // Each corner expects a colour with alpha 255 from the default transparency, a normal only if
    // the vertex has one, then the position.
    std::vector<GLCall> expected;
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
      if (mesh.getTriangleIndexes(t)[0] < 0) continue;
      for (int k = 0; k < 3; ++k) {
        const int v = mesh.getTriangleIndexes(t)[k];
        const TriMesh<int>& c = *mesh.getVertexColors();
        expected.push_back({"glColor4ub", {double(c[v][0]), double(c[v][1]), double(c[v][2]), 255}});
        if (v < mesh.getNumNormals()) {
          const Vector<float>& n = mesh.getNormal(v);
          expected.push_back({"glNormal3f", {n[0], n[1], n[2]}});
        }
        expected.push_back({"glVertex3f", {mesh[v][0], mesh[v][1], mesh[v][2]}});
      }
    }
    // 5 triangles × 3 corners × 3 calls = 45. Growing adds a sixth triangle: 18 corners × 3 = 54,
    // less vertex 5's missing normal, gives 53.
    ASSERT_EQ(expected.size(), grow ? 53u : 45u);
    TriMeshPainterGL<float> painter;
    for (bool lists : {true, false}) {
      SCOPED_TRACE(testing::Message() << "grow " << grow << ", lists " << lists);
      painter.enableDisplayLists(lists);
      painter.setShape(mesh);
      GLRecorder recorder;
      painter.glDraw();
      const std::vector<GLCall> sent = recorder.only({"glColor4ub", "glNormal3f", "glVertex3f"});
      ASSERT_EQ(sent.size(), expected.size());
      for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].name, expected[i].name) << i;
        EXPECT_EQ(sent[i].args, expected[i].args) << i;
      }
    }
  }
}

// Each attribute change against the same smoothing run on a twin mesh:
// vertex passes accumulate and always recompute the normals; a change of the
// normals count alone leaves the positions.
TEST_F(TriMeshPainterGLTest, SmoothingFollowsTheChangedCounts) {
  TriMesh<float> mesh(3, 5, 0, 0);
  buildPyramid(mesh);
  TriMesh<float> twin(3, 5, 0, 0);
  buildPyramid(twin);
  TriMeshPainterGL<float> painter;
  painter.setShape(mesh);
  struct Step {
    // nullopt leaves that count undefined in the installed set.
    std::optional<int> vertices, normals;
    int passes;         // vertex passes the twin takes, or -1 for none
    int normalsPasses;  // the twin's normal passes, or -2 for no recomputation
  };
  // The twin replays what the painter must do on each install. It runs the new vertex count as
  // further passes on the already smoothed mesh and recomputes normals with the new normals count,
  // or with -1 when that count is undefined.
  const Step steps[] = {
      {2, std::nullopt, 2, -1},  // undefined to 2: two passes, normals with -1
      {2, 3, -1, 3},             // the normals count alone
      {0, 3, 0, 3},              // 2 to 0: positions stay smoothed
      {0, 3, -1, -2},            // nothing changed: nothing recomputed
      {1, std::nullopt, 1, -1},  // one more pass on top of the two
  };
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    SCOPED_TRACE(k);
    const Step& s = steps[k];
    ShapePainterAttributesGL a(painter.getAttributes());
    ShapePainterAttributesGL next;
    // Starting cleared means a count left out here is undefined, not carried over from the
    // previous set.
    next.clear();
    next.setDisplayMode(a.getDisplayMode());
    if (s.vertices) next.setVerticesSmoothing(*s.vertices);
    if (s.normals) next.setNormalsSmoothing(*s.normals);
    // A normal the painter must recompute if it smooths anything.
    mesh.setNormal(0, Vector<float>(std::vector<float>{7, 7, 7}));
    twin.setNormal(0, Vector<float>(std::vector<float>{7, 7, 7}));
    // Installing the set smooths the installed mesh in place at once, and the rebuild flag is
    // raised even when nothing changed, as in step 3.
    painter.setAttributes(next);
    EXPECT_TRUE(painter.needsRebuild());
    if (s.passes >= 0) {
      TriMeshSmoothing<float> smoothing;
      smoothing.setNumIterations(s.passes);
      smoothing.smooth(twin);
    }
    if (s.normalsPasses != -2) twin.smoothNormals(s.normalsPasses);
    for (int v = 0; v < 5; ++v)
      for (int c = 0; c < 3; ++c) {
        // Exact equality requires the painter to run the same operations in the same order as the
        // twin.
        EXPECT_EQ(mesh[v][c], twin[v][c]) << v;
        EXPECT_EQ(mesh.getNormal(v)[c], twin.getNormal(v)[c]) << v;
      }
  }
  // The positions did move.
  EXPECT_NE(mesh[4][2], 50.0f);
}

TEST(TriMeshPainterGL, SmoothingErrorsPassThroughWithTheSetInstalled) {
  TriMesh<float> empty(3, 0, 0, 0);
  TriMeshPainterGL<float> painter;
  painter.setShape(empty);
  ShapePainterAttributesGL a(painter.getAttributes());
  a.setVerticesSmoothing(1);
  // A mesh with no vertices makes smoothing throw SizeError, which reaches the caller after the
  // new set is already installed and a rebuild is pending.
  EXPECT_THROW(painter.setAttributes(a), SizeError);
  EXPECT_EQ(painter.getAttributes().getVerticesSmoothing(), 1);
  EXPECT_TRUE(painter.needsRebuild());
}

TEST_F(TriMeshPainterGLTest, DestructionDeletesBothListsInsideTheGuard) {
  TriMesh<float> mesh(3, 5, 0, 0);
  buildPyramid(mesh);
  GLuint surface = 0, edges = 0;
  // restore() is called before the painter paints and again before the lists are queried;
  // release() runs just before the painter is destroyed.
  FakeContextGuard guard;
  guard.restore();
  {
    TriMeshPainterGL<float> painter;
    painter.setContextGuard(&guard);
    painter.setShape(mesh);
    painter.glDraw();
    // Painting once in each mode leaves both a surface list and an edge list.
    painter.setAttributes(withMode(painter, DisplayMesh));
    painter.glDraw();
    surface = painter.getSurfaceList();
    edges = painter.getEdgeMeshList();
    ASSERT_TRUE(gltesting::isList(surface));
    ASSERT_TRUE(gltesting::isList(edges));
    guard.release();
  }
  // The destructor went through the guard once each way, making and then finishing, around
  // deleting both lists.
  EXPECT_EQ(guard.makes, 1);
  EXPECT_EQ(guard.dones, 1);
  guard.restore();
  // After destruction, neither list name exists any more.
  EXPECT_FALSE(gltesting::isList(surface));
  EXPECT_FALSE(gltesting::isList(edges));
}

}  // namespace
