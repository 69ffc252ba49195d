#include "shapes/trimeshquery.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <random>
#include <vector>

#include "support/programerror.h"
#include "support/sizeerror.h"
#include "tests/shapes/shapetesting.h"
#include "tests/shapes/trimeshtesting.h"

using namespace trimeshtesting;
using shapetesting::values;

namespace {

template <typename T>
class TriMeshQueryFloating : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(TriMeshQueryFloating, FloatingTypes);

template <typename T>
using Rows = std::vector<std::vector<T>>;

// What the picking loop must find, through the triangles' own vector forms:
// every face with area in some projection that the segment meets.
template <typename T>
Rows<T> bruteForceHits(const TriMesh<T>& mesh, const Edge<T>& segment) {
  Vertices<T> hits(3, 0, 0, 0);
  for (int i = 0; i < mesh.getNumTriangles(); ++i) {
    const Triangle<T>* t = mesh.triangle(i);
    if (t == nullptr) continue;
    if (t->projectedAreaSign(0, 1) == 0 && t->projectedAreaSign(1, 2) == 0 && t->projectedAreaSign(2, 0) == 0) continue;
    Vector<T> hit;
    if (t->intersects(segment, hit) != 0) hits.append(hit);
  }
  return sortedPoints(hits);
}

// Faces and segments between points of a small integer grid: edges, vertices
// and planes are met exactly, and some faces have no area.
template <typename T>
TriMesh<T> gridMesh(std::mt19937& random, int faces) {
  std::uniform_int_distribution<int> coordinate(0, 3);
  const int n = 3 * faces;
  TriMesh<T> mesh(3, n, 0, 0);
  for (int v = 0; v < n; ++v)
    for (int k = 0; k < 3; ++k) mesh[v][k] = static_cast<T>(coordinate(random));
  for (int f = 0; f < faces; ++f) mesh.addTriangle(3 * f, 3 * f + 1, 3 * f + 2);
  return mesh;
}

class Threads {
public:
  explicit Threads(int n) : saved(omp_get_max_threads()) { omp_set_num_threads(n); }
  ~Threads() { omp_set_num_threads(saved); }

private:
  int saved;
};

TYPED_TEST(TriMeshQueryFloating, UnboundQueryFindsNothingAndHasNoMesh) {
  using T = TypeParam;
  TriMeshQuery<T> query;
  const Vertices<T> hits = query.computeIntersections(segment<T>({0, 0, -1}, {0, 0, 1}));
  EXPECT_EQ(hits.getNumVertices(), 0);
  EXPECT_EQ(hits.getSpace(), 3);
  expectError<ProgramError>([&] { query.getTriMesh(); }, "const TriMesh<T>& TriMeshQuery<T>::getTriMesh() const",
                            "No triangular mesh was set");
}

TYPED_TEST(TriMeshQueryFloating, MeshWithoutTrianglesOrSegmentWithoutEndsFindsNothing) {
  using T = TypeParam;
  const TriMesh<T> bare(3, 4, 0, 0);
  TriMeshQuery<T> query;
  query.setTriMesh(bare);
  EXPECT_EQ(&query.getTriMesh(), &bare);
  EXPECT_EQ(query.computeIntersections(segment<T>({0, 0, -1}, {0, 0, 1})).getNumVertices(), 0);
  const auto cubeMesh = cube<T>();
  query.setTriMesh(*cubeMesh);
  const Vertices<T> none = query.computeIntersections(Edge<T>());
  EXPECT_EQ(none.getNumVertices(), 0);
  EXPECT_EQ(none.getSpace(), 3);
}

TYPED_TEST(TriMeshQueryFloating, SegmentsThroughTheUnitCube) {
  using T = TypeParam;
  const auto mesh = cube<T>();
  TriMeshQuery<T> query;
  query.setTriMesh(*mesh);
  struct Case {
    Point from, to;
    Rows<T> hits;
  };
  const std::vector<Case> cases = {
      {{0.25, 0.5, -1}, {0.25, 0.5, 2}, {{0.25, 0.5, 0}, {0.25, 0.5, 1}}},
      // Across both faces on their diagonals: one hit from each triangle.
      {{0.5, 0.5, -1}, {0.5, 0.5, 2}, {{0.5, 0.5, 0}, {0.5, 0.5, 0}, {0.5, 0.5, 1}, {0.5, 0.5, 1}}},
      {{3, 3, -1}, {3, 3, 2}, {}},
      // Stops inside: only the face it reaches.
      {{0.25, 0.5, -1}, {0.25, 0.5, 0.5}, {{0.25, 0.5, 0}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sortedPoints(query.computeIntersections(segment<T>(c.from, c.to))), c.hits) << c.from[0] << " " << c.to[2];
}

TYPED_TEST(TriMeshQueryFloating, FacesWithoutAreaAndEdgeExtensionsNeverHit) {
  using T = TypeParam;
  // Face 0 lies on a line; face 1 is the unit right triangle at z = 0.
  const TriMesh<T> mesh = meshOf<T>({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {3, 4, 5}});
  TriMeshQuery<T> query;
  query.setTriMesh(mesh);
  // Through the middle vertex of the line face, and along it.
  EXPECT_EQ(query.computeIntersections(segment<T>({1, 1, 0.5}, {1, 1, 1.5})).getNumVertices(), 0);
  EXPECT_EQ(query.computeIntersections(segment<T>({-1, -1, -1}, {3, 3, 3})).getNumVertices(), 1);
  // On the line of edge V0V1 of face 1, beyond its end.
  EXPECT_EQ(query.computeIntersections(segment<T>({2, 0, -1}, {2, 0, 1})).getNumVertices(), 0);
  EXPECT_EQ(sortedPoints(query.computeIntersections(segment<T>({0.5, 0, -1}, {0.5, 0, 1}))), (Rows<T>{{0.5, 0, 0}}));
}

TYPED_TEST(TriMeshQueryFloating, HitsAreThoseOfTheTrianglesBitForBitWithAnyTeam) {
  using T = TypeParam;
  std::mt19937 random(17);
  const TriMesh<T> mesh = gridMesh<T>(random, 300);
  TriMeshQuery<T> query;
  query.setTriMesh(mesh);
  std::uniform_int_distribution<int> coordinate(-1, 4);
  int total = 0;
  for (int s = 0; s < 60; ++s) {
    const Point a = {double(coordinate(random)), double(coordinate(random)), double(coordinate(random))};
    const Point b = {double(coordinate(random)) + 0.5, double(coordinate(random)), double(coordinate(random)) - 0.25};
    const Edge<T> e = segment<T>(a, b);
    const Rows<T> expected = bruteForceHits(mesh, e);
    total += static_cast<int>(expected.size());
    for (int threads : {1, 4}) {
      Threads team(threads);
      EXPECT_EQ(sortedPoints(query.computeIntersections(e)), expected) << "segment " << s << ", " << threads << " threads";
    }
  }
  EXPECT_GT(total, 50);
}

// Slivers whose projected areas lie around the tolerance, near the origin and
// far from it: the picking's quick area test from the normal must never
// call a face with area that the triangle's own sign test calls flat, nor
// the other way round.
TYPED_TEST(TriMeshQueryFloating, SliversAroundTheAreaToleranceAnswerAsTheTriangles) {
  using T = TypeParam;
  std::mt19937 random(23);
  std::uniform_real_distribution<double> unit(-1, 1);
  const double eps = static_cast<double>(Vector<T>::epsilon());
  std::vector<Point> points;
  std::vector<Face> faces;
  for (double scale : {0.0, 1.0, 1000.0})
    for (double length : {1.0, 0.01})
      for (double share : {0.25, 0.5, 1.0, 2.0, 4.0, 16.0})
        for (int k = 0; k < 4; ++k) {
          const Point v0 = {scale * unit(random), scale * unit(random), scale * unit(random)};
          // Along a random edge, then off it sideways by what makes the
          // doubled area about share * eps in the dominant projection.
          const Point d = {length * unit(random), length * unit(random), length};
          const Point w = {unit(random), 1, unit(random)};
          const double lambda = 0.5 + 0.25 * unit(random);
          const double h = share * eps / length;
          Point v2(3);
          for (int j = 0; j < 3; ++j) v2[j] = v0[j] + lambda * d[j] + h * w[j];
          const int first = static_cast<int>(points.size());
          points.push_back(v0);
          points.push_back({v0[0] + d[0], v0[1] + d[1], v0[2] + d[2]});
          points.push_back(v2);
          faces.push_back({first, first + 1, first + 2});
        }
  const TriMesh<T> mesh = meshOf<T>(points, faces);
  TriMeshQuery<T> query;
  query.setTriMesh(mesh);
  // Hundreds of casts on a small mesh: one worker spares the team's wake-ups.
  Threads team(1);
  int flat = 0, hits = 0;
  for (int i = 0; i < mesh.getNumTriangles(); ++i) {
    const Triangle<T>* t = mesh.triangle(i);
    flat += t->projectedAreaSign(0, 1) == 0 && t->projectedAreaSign(1, 2) == 0 && t->projectedAreaSign(2, 0) == 0;
    Point centre(3);
    for (int j = 0; j < 3; ++j)
      centre[j] = (static_cast<double>(t->vertex(0)[j]) + static_cast<double>(t->vertex(1)[j]) +
                   static_cast<double>(t->vertex(2)[j])) / 3;
    for (int axis = 0; axis < 3; ++axis) {
      Point from = centre, to = centre;
      from[axis] -= 1;
      to[axis] += 1;
      const Edge<T> e = segment<T>(from, to);
      const Rows<T> expected = bruteForceHits(mesh, e);
      hits += static_cast<int>(expected.size());
      EXPECT_EQ(sortedPoints(query.computeIntersections(e)), expected) << "face " << i << ", axis " << axis;
    }
  }
  // Both sides of the tolerance are met.
  EXPECT_GT(flat, 5);
  EXPECT_LT(flat, mesh.getNumTriangles() - 5);
  EXPECT_GT(hits, 20);
}

TYPED_TEST(TriMeshQueryFloating, RemovedSlotsAreSkipped) {
  using T = TypeParam;
  const auto mesh = cube<T>();
  mesh->removeTriangle(0);
  TriMeshQuery<T> query;
  query.setTriMesh(*mesh);
  EXPECT_EQ(query.getNumTriangles(), 12);
  EXPECT_EQ(sortedPoints(query.computeIntersections(segment<T>({0.25, 0.5, -1}, {0.25, 0.5, 2}))),
            (Rows<T>{{0.25, 0.5, 1}}));
  EXPECT_EQ(values(query.getTriangleNormals()[0]), (std::vector<T>{0, 0, 0}));
}

TEST(TriMeshQuery, BadSegmentsAndVerticesRaiseOutsideTheTeam) {
  const auto mesh = cube<double>();
  TriMeshQuery<double> query;
  query.setTriMesh(*mesh);
  const char* where = "Vertices<T> TriMeshQuery<T>::computeIntersections(const Edge<T>&) const";
  expectError<SizeError>([&] { query.computeIntersections(segment<double>({0, 0}, {1, 1})); }, where,
                         "Segment is not three-dimensional");
  // A vertex cut short after binding: every worker that meets it raises, one
  // error comes out, and the process goes on.
  (*mesh)[6] = shapetesting::vec<double>({1, 1});
  expectError<SizeError>([&] { query.computeIntersections(segment<double>({0.5, 0.5, -1}, {0.5, 0.5, 2})); }, where,
                         "Mesh is not three-dimensional");
}

TEST(TriMeshQuery, BindingAMeshThatIsNotThreeDimensionalKeepsThePreviousOne) {
  const auto mesh = cube<double>();
  TriMeshQuery<double> query;
  query.setTriMesh(*mesh);
  const TriMesh<double> flat = meshOf<double>({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}});
  expectError<SizeError>([&] { query.setTriMesh(flat); }, "void TriMeshQuery<T>::setTriMesh(const TriMesh<T>&)",
                         "Mesh is not three-dimensional");
  EXPECT_EQ(&query.getTriMesh(), mesh.get());
  EXPECT_EQ(query.getNumTriangles(), 12);
  EXPECT_EQ(query.computeIntersections(segment<double>({0.25, 0.5, -1}, {0.25, 0.5, 2})).getNumVertices(), 2);
  // A mesh without vertices binds whatever its dimension.
  const TriMesh<double> empty;
  query.setTriMesh(empty);
  EXPECT_EQ(query.getNumTriangles(), 0);
}

TEST(TriMeshQuery, TrianglesNamingVerticesPastTheListAreRefusedNotRead) {
  // The query reads a slot's vertex numbers through the mesh's list; a list
  // cut short under its triangles (the mesh refuses that shrink itself, the
  // vertex-list operations do not) must not send it past the end.
  const auto whole = cube<double>();
  TriMeshQuery<double> query;
  query.setTriMesh(*whole);
  TriMesh<double> cut(*whole);
  static_cast<Vertices<double>&>(cut).setSize(4, false);
  const char* what = "A triangle names a vertex the mesh does not have";
  expectError<SizeError>([&] { query.setTriMesh(cut); }, "void TriMeshQuery<T>::setTriMesh(const TriMesh<T>&)", what);
  EXPECT_EQ(&query.getTriMesh(), whole.get());
  static_cast<Vertices<double>&>(*whole).setSize(4, false);
  expectError<SizeError>([&] { query.computeIntersections(segment<double>({0.5, 0.5, -1}, {0.5, 0.5, 2})); },
                         "Vertices<T> TriMeshQuery<T>::computeIntersections(const Edge<T>&) const", what);
}

TYPED_TEST(TriMeshQueryFloating, TablesAreTheTrianglesOwnValuesAndRebindingKeepsThem) {
  using T = TypeParam;
  std::mt19937 random(5);
  TriMesh<T> mesh = gridMesh<T>(random, 20);
  mesh.removeTriangle(3);
  TriMeshQuery<T> query;
  query.setTriMesh(mesh);
  for (int i = 0; i < mesh.getNumTriangles(); ++i) {
    const Triangle<T>* t = mesh.triangle(i);
    if (t == nullptr) {
      EXPECT_EQ(query.getEdgeDeterminant()[i], T(0));
      continue;
    }
    const Vector<T> e0 = t->vertex(1) - t->vertex(0);
    const Vector<T> e1 = t->vertex(2) - t->vertex(0);
    EXPECT_EQ(values(query.getTriangleNormals()[i]), values(t->normal(false))) << i;
    EXPECT_EQ(values(query.getEdge0(i)), values(e0));
    EXPECT_EQ(values(query.getEdge1(i)), values(e1));
    EXPECT_EQ(query.getEdge00()[i], e0.scalarProduct(e0));
    EXPECT_EQ(query.getEdge01()[i], e0.scalarProduct(e1));
    EXPECT_EQ(query.getEdge11()[i], e1.scalarProduct(e1));
    EXPECT_EQ(query.getEdgeDeterminant()[i], e0.scalarProduct(e0) * e1.scalarProduct(e1) - e0.scalarProduct(e1) * e0.scalarProduct(e1));
    const BoundingBox<T> box = t->boundingBox();
    EXPECT_EQ(values(query.getTriangleBox(i).getVertex1()), values(box.getVertex1()));
    EXPECT_EQ(values(query.getTriangleBox(i).getVertex2()), values(box.getVertex2()));
    EXPECT_EQ(query.getMinX()[i], t->vertex(t->findMin(0))[0]);
    EXPECT_EQ(query.getMinZ()[i], t->vertex(t->findMin(2))[2]);
  }
  EXPECT_EQ(values(query.getMeshBox().getVertex2()), values(mesh.boundingBox().getVertex2()));
  const Matrix<T> normals = query.getTriangleNormals();
  const Vector<T> determinants = query.getEdgeDeterminant();
  const Vector<T> lastEdge = query.getEdge1(mesh.getNumTriangles() - 1);
  query.setTriMesh(mesh);
  EXPECT_TRUE(query.getTriangleNormals() == normals);
  EXPECT_EQ(values(query.getEdgeDeterminant()), values(determinants));
  EXPECT_EQ(values(query.getEdge1(mesh.getNumTriangles() - 1)), values(lastEdge));
  EXPECT_FALSE(query.isBoundingSpheresInitialized());
  EXPECT_TRUE(query.getBoundingSpheres().empty());
}

}  // namespace
