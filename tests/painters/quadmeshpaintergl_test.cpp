/*
 * Checks that QuadMeshPainterGL computes vertex normals and draws a quad mesh as expected. Normals
 * are compared bit for bit with a vector-based reference, and checked against the symmetry of a
 * square prism. Drawing is checked through GLRecorder's list of OpenGL calls and through feedback
 * primitives. This covers triangle strips, wire levels and columns, vertex colours with
 * transparency, and caps. Other tests cover refused shapes that must leave the painter as it was,
 * and degenerate meshes with one level or no columns.
 */
#include "painters/quadmeshpaintergl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shapes/triangle.h"
#include "shapes/trimesh.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/gltesting.h"
#include "tests/painters/glrecorder.h"
#include "tests/painters/paintertesting.h"
#include "tests/shapes/quadmeshtesting.h"
#include "tests/testing.h"

namespace {

using gltesting::countTokens;
using gltesting::feedback;
using gltesting::GLTest;
using gltesting::Primitive;
using gltesting::Token;
using quadmeshtesting::meshOf;
using quadmeshtesting::Points;

// Tests that draw, record calls or read feedback use this fixture. Tests that only read normals or
// attributes use plain TEST.
class QuadMeshPainterGLTest : public GLTest {};

// A tube of h square levels of side 40 around (64, 64), level i at z = 10 i,
// each turned by i * 0.3 radians so that no two normals are alike.
template <typename T>
QuadMesh<T> tube(int h, int w, bool open) {
  // Each entry is one level of w points, and meshOf turns the list into the mesh.
  std::vector<Points> levels;
  for (int i = 0; i < h; ++i) {
    Points level;
    for (int j = 0; j < w; ++j) {
      // The twist of 0.3 i, and the y stretch of 1 + 0.1 i below, make every level a differently
      // turned ellipse. For example, with w = 6, vertex (1, 0) sits at angle 0.3 rather than 0.
      const double a = 2 * 3.141592653589793 * j / w + 0.3 * i;
      level.push_back({64 + 40 * std::cos(a), 64 + 40 * std::sin(a) * (1 + 0.1 * i), 10.0 * i});
    }
    levels.push_back(level);
  }
  return meshOf<T>(levels, open);
}

// GLCall arguments are compared as doubles, so floats are widened here to match what the recorder
// stores.
std::vector<double> args(float x, float y, float z) { return {x, y, z}; }

// The normals as first written: a scratch triangle on the mesh's vertices,
// a table of vectors, the eight terms summed as vectors and normalised.
template <typename T>
std::vector<std::vector<Vector<T>>> referenceNormals(const QuadMesh<T>& mesh) {
  // B has h + 1 rows and 2 w + 2 columns. Row r + 1 holds the two triangle normals of each quad
  // between levels r and r + 1. Rows 0 and h stay zero, so the sums for the first and last levels
  // pick up only real triangles.
  const int h = mesh.getHeight();
  const int w = mesh.getWidth();
  const Vector<T> zero = [] {
    Vector<T> z(3);
    z.setZeros();
    return z;
  }();
  std::vector<std::vector<Vector<T>>> B(h + 1, std::vector<Vector<T>>(2 * w + 2, zero));
  // One triangle is re-pointed with setIndex at the indices each level reports, so each normal
  // comes from the mesh's own vertex storage.
  Triangle<T> t(mesh[0], 0, 0, 0);
  auto n = [&](const Vertices<T>& A, int a, const Vertices<T>& Bv, int b, const Vertices<T>& C, int c) {
    t.setIndex(0, A.getIndex(a));
    t.setIndex(1, Bv.getIndex(b));
    t.setIndex(2, C.getIndex(c));
    Vector<T> v = t.normal(true);
    // The triangle's normal is negated before it is stored.
    for (int k = 0; k < 3; ++k) v[k] = -v[k];
    return v;
  };
  for (int r = 0; r + 1 < h; ++r) {
    const Vertices<T>& L = mesh[r];
    const Vertices<T>& U = mesh[r + 1];
    for (int q = 1; q < w; ++q) {
      // The quad ending at column q is split into (L q-1, L q, U q-1) at slot 2 q and (L q, U q, U
      // q-1) at slot 2 q + 1.
      B[r + 1][2 * q] = n(L, q - 1, L, q, U, q - 1);
      B[r + 1][2 * q + 1] = n(L, q, U, q, U, q - 1);
    }
    if (!mesh.isOpen()) {
      // When closed, the quad from column w-1 back to column 0 goes in slots 2 w and 2 w + 1. It
      // is copied to slots 0 and 1, so column 0 sees it on its left. When open, slots 0 and 1 stay
      // zero.
      B[r + 1][2 * w] = n(L, w - 1, L, 0, U, w - 1);
      B[r + 1][2 * w + 1] = n(L, 0, U, 0, U, w - 1);
      B[r + 1][0] = B[r + 1][2 * w];
      B[r + 1][1] = B[r + 1][2 * w + 1];
    }
  }
  std::vector<std::vector<Vector<T>>> N(h, std::vector<Vector<T>>(w));
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      // The eight terms are summed in exactly this order because floating-point addition is not
      // associative, and the test demands bit equality. For vertex (0, 0) of an open mesh, every
      // row 0 term and slots 0 and 1 are zero, so only the first quad's two triangles count.
      Vector<T> s = B[i][2 * j] + B[i + 1][2 * j + 3] + B[i][2 * j + 1] + B[i][2 * j + 2] + B[i][2 * j + 3] +
                    B[i + 1][2 * j] + B[i + 1][2 * j + 1] + B[i + 1][2 * j + 2];
      s.normalize();
      N[i][j] = s;
    }
  return N;
}

template <typename T>
void expectReferenceNormals(bool open) {
  SCOPED_TRACE(open ? "open" : "closed");
  const QuadMesh<T> mesh = tube<T>(5, 6, open);
  QuadMeshPainterGL<T> painter;
  painter.setShape(mesh);
  const auto expected = referenceNormals(mesh);
  const QuadMesh<T>& normals = painter.getNormals();
  // The normal mesh must have the shape mesh's five levels of six columns.
  ASSERT_EQ(normals.getHeight(), 5);
  ASSERT_EQ(normals.getWidth(), 6);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(normals[i][j][k], expected[i][j][k]) << i << ", " << j << ", " << k;
}

TEST(QuadMeshPainterGL, NormalsAreBitEqualToTheVectorFormulation) {
  // Both closed and open meshes are tried with each of the three floating-point types.
  for (bool open : {false, true}) {
    expectReferenceNormals<float>(open);
    expectReferenceNormals<double>(open);
    expectReferenceNormals<long double>(open);
  }
}

TEST(QuadMeshPainterGL, FlatSheetNormalsPointDownTheZAxis) {
  // Two levels of two vertices in the plane z = 0 make one flat quad, whose normals must be
  // exactly (0, 0, -1).
  const QuadMesh<float> mesh = meshOf<float>({{{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}}}, true);
  QuadMeshPainterGL<float> painter;
  painter.setShape(mesh);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const Vector<float>& n = painter.getNormals()[i][j];
      EXPECT_EQ(n[0], 0.0f);
      EXPECT_EQ(n[1], 0.0f);
      EXPECT_EQ(n[2], -1.0f);
    }
}

// A square prism: unit normals that turn with the columns; opening the
// mesh changes only the first and last columns.
TEST(QuadMeshPainterGL, PrismNormalsFollowItsSymmetry) {
  // Three levels from quadmeshtesting::square, with four columns each as the loops below assume.
  const std::vector<Points> levels = {quadmeshtesting::square(0), quadmeshtesting::square(1),
                                      quadmeshtesting::square(2)};
  const QuadMesh<double> closed = meshOf<double>(levels, false);
  const QuadMesh<double> open = meshOf<double>(levels, true);
  QuadMeshPainterGL<double> closedPainter, openPainter;
  closedPainter.setShape(closed);
  openPainter.setShape(open);
  const QuadMesh<double>& c = closedPainter.getNormals();
  const QuadMesh<double>& o = openPainter.getNormals();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(c[i][j].norm(), 1.0, 1e-12);
      // A quarter turn about z takes column j to column j + 1.
      const Vector<double>& next = c[i][(j + 1) % 4];
      // A quarter turn maps (x, y, z) to (-y, x, z). Here that takes column j's normal onto column
      // j + 1's, including the wrap from 3 to 0.
      EXPECT_NEAR(next[0], -c[i][j][1], 1e-12);
      EXPECT_NEAR(next[1], c[i][j][0], 1e-12);
      EXPECT_NEAR(next[2], c[i][j][2], 1e-12);
      const bool edge = j == 0 || j == 3;
      bool same = true;
      // same holds only when all three components are bitwise equal.
      for (int k = 0; k < 3; ++k) same = same && o[i][j][k] == c[i][j][k];
      // Opening the mesh drops the wrap-around quad, which only columns 0 and 3 touch.
      EXPECT_EQ(same, !edge) << i << ", " << j;
    }
  // Straight walls: every normal is horizontal, the same on every level,
  // and a corner's lies on its diagonal.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c[i][0][2], 0.0);
    EXPECT_NEAR(c[i][0][0], c[1][0][0], 1e-12);
    // A unit vector on a diagonal of the xy plane has components of magnitude sqrt(0.5), about
    // 0.7071.
    EXPECT_NEAR(std::fabs(c[i][0][0]), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(c[i][0][1], c[i][0][0], 1e-12);
  }
}

TEST_F(QuadMeshPainterGLTest, StripsHoldTwoVerticesPerColumnAndCloseATube) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "closed");
    const int h = 3, w = 5;
    const QuadMesh<float> mesh = tube<float>(h, w, open);
    QuadMeshPainterGL<float> painter;
    painter.setShape(mesh);
    GLRecorder recorder;
    const std::vector<Primitive> drawn = feedback([&] { painter.glDraw(); });
    // Each strip gives two triangles per quad: w quads when closed, w - 1 when open. With h = 3
    // and w = 5 that is 2 * 10 = 20 closed, or 2 * 8 = 16 open.
    EXPECT_EQ(countTokens(drawn, Token::Polygon), (h - 1) * (open ? 2 * w - 2 : 2 * w));
    // Per strip: (i-1, j), (i, j) for every column, then the first pair
    // again when closed; each vertex preceded by its normal.
    std::vector<GLCall> calls = recorder.only({"glBegin", "glEnd", "glNormal3f", "glVertex3f"});
    std::size_t at = 0;
    for (int i = 1; i < h; ++i) {
      ASSERT_EQ(calls[at].name, "glBegin");
      EXPECT_EQ(calls[at++].args[0], double(GL_TRIANGLE_STRIP));
      // A closed strip repeats column 0 at the end; c % w maps c = w back to 0.
      const int columns = open ? w : w + 1;
      for (int c = 0; c < columns; ++c)
        for (int k : {i - 1, i}) {
          const int j = c % w;
          const Vector<float>& n = painter.getNormals()[k][j];
          const Vector<float>& p = mesh[k][j];
          EXPECT_EQ(calls[at].name, "glNormal3f");
          EXPECT_EQ(calls[at++].args, args(n[0], n[1], n[2]));
          EXPECT_EQ(calls[at].name, "glVertex3f");
          EXPECT_EQ(calls[at++].args, args(p[0], p[1], p[2]));
        }
      EXPECT_EQ(calls[at++].name, "glEnd");
    }
    // Every recorded call must have been matched, so nothing extra was sent.
    EXPECT_EQ(at, calls.size());
  }
}

TEST_F(QuadMeshPainterGLTest, VertexColoursCarryTheTransparency) {
  QuadMesh<float> mesh = tube<float>(2, 3, true);
  auto* colors = new QuadMesh<int>(3, 2, 3, 0, 0, true);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) (*colors)[i][j][k] = 100 * i + 10 * j + k + (k == 2 ? 256 : 0);
  mesh.setVertexColors(colors);
  // -1 leaves the transparency unset and expects alpha 255. 100.7 is set and expects alpha 100,
  // the fraction dropped.
  for (const auto& [transparency, alpha] : std::vector<std::pair<float, double>>{{-1.0f, 255}, {100.7f, 100}}) {
    QuadMeshPainterGL<float> painter;
    painter.setShape(mesh);
    if (transparency >= 0) {
      ShapePainterAttributesGL a(painter.getAttributes());
      a.setTransparency(transparency);
      painter.setAttributes(a);
    }
    GLRecorder recorder;
    painter.glDraw();
    const std::vector<GLCall> sent = recorder.only({"glColor4ub"});
    ASSERT_EQ(sent.size(), 6u);
    // A strip visits the lower then upper level of each column in turn: (0, 0), (1, 0), (0, 1),
    // and so on.
    const int order[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}};
    for (int v = 0; v < 6; ++v) {
      const int i = order[v][0], j = order[v][1];
      EXPECT_EQ(sent[v].args, (std::vector<double>{double(100 * i + 10 * j), double(100 * i + 10 * j + 1),
                                                   double(100 * i + 10 * j + 2), alpha}));
    }
  }
}

TEST(QuadMeshPainterGL, OpaqueUnlessTransparencyIsBelowFull) {
  QuadMeshPainterGL<float> painter;
  EXPECT_EQ(painter.getAttributes().getDisplayMode(), DisplaySurface);
  EXPECT_TRUE(painter.isOpaque());
  for (const auto& [transparency, opaque] :
       std::vector<std::pair<float, bool>>{{255.0f, true}, {254.9f, false}, {0.0f, false}}) {
    ShapePainterAttributesGL a(painter.getAttributes());
    a.setTransparency(transparency);
    painter.setAttributes(a);
    EXPECT_EQ(painter.isOpaque(), opaque) << transparency;
  }
}

TEST_F(QuadMeshPainterGLTest, RefusedShapesLeaveThePainterAsItWas) {
  const QuadMesh<float> mesh = tube<float>(3, 4, false);
  QuadMeshPainterGL<float> painter;
  painter.setShape(mesh);
  const std::vector<Primitive> before = feedback([&] { painter.glDraw(); });
  const Vector<float> normal = painter.getNormals()[1][1];

  TriMesh<float> triangles(3, 3, 0, 0);
  triangles.addTriangle(0, 1, 2);
  CurveStack<float> stack(3, 2, 3, 0, 0, false);
  expectError<TypeError>([&] { painter.setShape(triangles); }, "void QuadMeshPainterGL<T>::setShape(...)",
                         "Non QuadMesh shape passed as function argument");
  expectError<TypeError>([&] { painter.setShape(stack); }, "void QuadMeshPainterGL<T>::setShape(...)",
                         "Non QuadMesh shape passed as function argument");
  QuadMesh<float> ragged = tube<float>(3, 4, false);
  // Removing vertex 3 from the top level leaves it three wide against four below, which setShape
  // refuses with a SizeError.
  ragged[2].remove(3);
  expectError<SizeError>([&] { painter.setShape(ragged); }, "void QuadMeshPainterGL<T>::setShape(...)",
                         "Quad mesh levels differ in width");
  // After all three refusals, the painter still holds the first mesh, its normals and its drawing.
  EXPECT_EQ(&painter.getShape(), &mesh);
  EXPECT_EQ(painter.getNormals()[1][1], normal);
  expectSameGeometry(feedback([&] { painter.glDraw(); }), before);
}

TEST_F(QuadMeshPainterGLTest, DegenerateMeshesDrawWithoutErrors) {
  // One level: no strip, zero normals; as a wire mesh its level and w
  // columns of one vertex.
  const QuadMesh<float> one = tube<float>(1, 4, false);
  QuadMeshPainterGL<float> painter;
  painter.setShape(one);
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(painter.getNormals()[0][j][k], 0.0f);
  {
    GLRecorder recorder;
    painter.glDraw();
    EXPECT_EQ(static_cast<int>(recorder.only({"glBegin"}).size()), 0);
  }
  ShapePainterAttributesGL wire(painter.getAttributes());
  wire.setDisplayMode(DisplayMesh);
  painter.setAttributes(wire);
  {
    GLRecorder recorder;
    painter.glDraw();
    const std::vector<GLCall> begins = recorder.only({"glBegin"});
    // One GL_LINE_LOOP for the single level, then four GL_LINE_STRIP columns of one vertex each.
    ASSERT_EQ(begins.size(), 5u);
    EXPECT_EQ(begins[0].args[0], double(GL_LINE_LOOP));
    for (int j = 1; j < 5; ++j) EXPECT_EQ(begins[j].args[0], double(GL_LINE_STRIP));
  }
  // No columns: an empty normal mesh and empty strips.
  QuadMesh<float> empty(3, 3, 0, 0, 0, false);
  QuadMeshPainterGL<float> emptyPainter;
  emptyPainter.setShape(empty);
  EXPECT_EQ(emptyPainter.getNormals().getHeight(), 3);
  EXPECT_EQ(emptyPainter.getNormals().getWidth(), 0);
  GLRecorder recorder;
  emptyPainter.glDraw();
  // Two strips (h - 1) each send only glBegin and glEnd, with no normals or vertices, which makes
  // four calls.
  EXPECT_EQ(recorder.only({"glBegin", "glEnd", "glNormal3f", "glVertex3f"}).size(), 4u);
  EXPECT_EQ(recorder.only({"glBegin", "glEnd"}).size(), 4u);
}

TEST_F(QuadMeshPainterGLTest, WireMeshShowsLevelsThenOpenColumns) {
  const int h = 3, w = 4;
  const QuadMesh<float> mesh = tube<float>(h, w, false);
  QuadMeshPainterGL<float> painter;
  painter.setShape(mesh);
  ShapePainterAttributesGL wire(painter.getAttributes());
  wire.setDisplayMode(DisplayMesh);
  painter.setAttributes(wire);
  GLRecorder recorder;
  const std::vector<Primitive> drawn = feedback([&] { painter.glDraw(); });
  // Each of the h closed levels gives w segments, and each of the w columns gives h - 1. With h =
  // 3 and w = 4 that is 12 + 8 = 20.
  EXPECT_EQ(gltesting::countSegments(drawn), h * w + w * (h - 1));
  const std::vector<GLCall> begins = recorder.only({"glBegin"});
  ASSERT_EQ(begins.size(), std::size_t(h + w));
  for (int k = 0; k < h + w; ++k) EXPECT_EQ(begins[k].args[0], double(k < h ? GL_LINE_LOOP : GL_LINE_STRIP));
  // Column 2 runs through vertex 2 of every level, bottom to top.
  const std::vector<GLCall> vertices = recorder.only({"glVertex3f"});
  for (int i = 0; i < h; ++i) {
    const Vector<float>& p = mesh[i][2];
    // The h level loops send h w vertices and columns 0 and 1 send h each, so column 2 starts at h
    // w + 2 h.
    EXPECT_EQ(vertices[h * w + 2 * h + i].args, args(p[0], p[1], p[2]));
  }
  // Without a display mode: the levels as curves, nothing else.
  ShapePainterAttributesGL none;
  // With the display mode cleared, only the level loops are drawn.
  none.clear();
  painter.setAttributes(none);
  EXPECT_EQ(gltesting::countSegments(feedback([&] { painter.glDraw(); })), h * w);
}

TEST_F(QuadMeshPainterGLTest, CapsFollowTheMeshWhenAskedFor) {
  QuadMesh<float> mesh = tube<float>(3, 6, false);
  mesh.buildCaps();
  ASSERT_TRUE(mesh.hasBeginCap());
  ASSERT_TRUE(mesh.hasEndCap());
  // Each cap level pair adds one strip, so a cap of height n contributes n - 1 strips.
  const int capStrips = mesh.getBeginCap()->getHeight() - 1;
  struct Case {
    const char* name;
    std::optional<bool> begin, end;
    bool dropBegin;
    int strips;
  };
  // The mesh alone draws h - 1 = 2 strips. A begin flag with no begin cap, and an undefined end
  // flag, add nothing.
  const Case cases[] = {
      {"flags undefined", std::nullopt, std::nullopt, false, 2},
      {"flags false", false, false, false, 2},
      {"begin flag without begin cap", true, std::nullopt, true, 2},
      {"both", true, true, false, 2 + 2 * capStrips},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuadMesh<float> m = mesh;
    if (c.dropBegin) m.destroyBeginCap();
    QuadMeshPainterGL<float> painter;
    painter.setShape(m);
    ShapePainterAttributesGL a(painter.getAttributes());
    if (c.begin) a.setBeginCapFlag(*c.begin);
    if (c.end) a.setEndCapFlag(*c.end);
    painter.setAttributes(a);
    GLRecorder recorder;
    painter.glDraw();
    EXPECT_EQ(recorder.only({"glBegin"}).size(), std::size_t(c.strips));
    if (c.strips > 2) {
      // After the mesh's strips, the begin cap's, whose first vertex lies on
      // the cap's own first level, then the end cap's.
      const std::vector<GLCall> vertices = recorder.only({"glVertex3f"});
      // The mesh's two closed strips hold 2 vertices for each of 6 + 1 columns, so the begin cap's
      // first vertex comes right after them.
      const std::size_t meshVertices = 2 * 2 * (6 + 1);
      const std::size_t capVertices = std::size_t(capStrips) * 2 * (6 + 1);
      const Vector<float>& b = (*m.getBeginCap())[0][0];
      const Vector<float>& e = (*m.getEndCap())[0][0];
      EXPECT_EQ(vertices[meshVertices].args, args(b[0], b[1], b[2]));
      EXPECT_EQ(vertices[meshVertices + capVertices].args, args(e[0], e[1], e[2]));
    }
  }
}

}  // namespace
