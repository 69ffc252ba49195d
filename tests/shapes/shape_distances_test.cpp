/*
 * Exercises distance queries for int, float, double and long double: nearest vertex, paired square
 * and RMS distances, nearest-neighbour distances and locators within a shape and towards another,
 * norm statistics, and deformation fields as curve stacks and as text files. The ShapeSet tests
 * apply the paired queries shape by shape. Pairs run by position, and the tests cover short sets,
 * null entries and mesh-only matrices. Queries that need a square root or a mean throw TypeError
 * for int, and the tests check that this error comes before the self-argument check. plain turns
 * locator Vectors into nested std vectors, and line makes one-dimensional lists, so expected
 * values read as literals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "linalg/vremimatrix.h"
#include "shapes/curvestack.h"
#include "shapes/quadmesh.h"
#include "shapes/shapeset.h"
#include "support/filewriteerror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "support/valueerror.h"
#include "tests/shapes/quadmeshtesting.h"
#include "tests/shapes/shapetesting.h"
#include "tests/tempdir.h"

using shapetesting::numbered;
using shapetesting::pointsOf;
using shapetesting::values;
using shapetesting::vec;

namespace {

using Locators = std::vector<std::vector<unsigned int>>;

// Copies each locator into a std::vector so whole lists compare with EXPECT_EQ.
Locators plain(const std::vector<Vector<unsigned int>>& list) {
  Locators out;
  for (const auto& l : list) out.push_back(values(l));
  return out;
}

// One-dimensional vertices at the given places.
template <typename T>
Vertices<T> line(std::vector<T> places) {
  // Created with all places.size() vertices present; each single coordinate is then set in place.
  Vertices<T> list(1, static_cast<int>(places.size()), 0, 0);
  for (std::size_t i = 0; i < places.size(); ++i) list[static_cast<int>(i)][0] = places[i];
  return list;
}

template <typename T>
class ShapeDistancesTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(ShapeDistancesTyped, ShapeTypes);

TYPED_TEST(ShapeDistancesTyped, NearestVertexIsTheFirstOfEqualsAndItself) {
  using T = TypeParam;
  // A shape with no vertex has no nearest vertex and answers with a null pointer.
  EXPECT_EQ(Vertices<T>(2, 0, 0, 0).nearestVertex(vec<T>({0, 0})), nullptr);
  const Vertices<T> list = pointsOf<T>({{5, 5}, {-1, 0}, {1, 0}, {0, 1}});
  // (-1,0), (1,0) and (0,1) all lie at square distance 1 from the origin; the first of them wins,
  // and the result points into the shape itself.
  EXPECT_EQ(list.nearestVertex(vec<T>({0, 0})), &list[1]);
  EXPECT_EQ(list.nearestVertex(vec<T>({4, 4})), &list[0]);
  expectError<SizeError>([&] { list.nearestVertex(vec<T>({0, 0, 0})); }, "T Vector<T>::sdistance(const Vector&) const",
                         "The two vectors have different sizes");
}

TYPED_TEST(ShapeDistancesTyped, PairwiseDistances) {
  using T = TypeParam;
  Vertices<T> a = pointsOf<T>({{1, 1, 1}, {2, 0, -1}});
  Vertices<T> moved(a);
  // Detached from a's storage, so translating moved leaves a alone.
  moved.detach();
  moved.translate(vec<T>({3, 4, 0}));
  // Every vertex moved by (3,4,0): 9 + 16 = 25.
  EXPECT_EQ(values(a.squareDistances(moved)), (std::vector<T>{25, 25}));
  EXPECT_EQ(values(a.squareDistances(Vertices<T>(a))), (std::vector<T>{0, 0}));  // a copy on the same server
  if constexpr (std::is_integral_v<T>) {
    expectError<TypeError>([&] { a.rmsDistance(moved); }, "int Vector<int>::mean()",
                           "Method not available for type 'int'");
  } else {
    // The root of the mean of 25 and 25 is 5.
    EXPECT_EQ(a.rmsDistance(moved), T(5));
    expectError<SizeError>([&] { Vertices<T>(3, 0, 0, 0).rmsDistance(Vertices<T>(3, 0, 0, 0)); },
                           "T Vector<T>::mean() const", "This vector is empty.");
  }
  // rmsDistance reports the self-argument refusal at squareDistances, so it goes through that
  // method. Only the same object is refused; the sharing copy above gave zeros.
  const char* where = "Vector<T> Shape<T>::squareDistances(const Shape<T>&) const";
  for (auto call :
       {+[](const Vertices<T>& s) { s.squareDistances(s); }, +[](const Vertices<T>& s) { s.rmsDistance(s); }})
    expectError<ValueError>([&] { call(a); }, where, "Argument shape is equal to this");
  // Two vertices against three.
  expectError<SizeError>([&] { a.squareDistances(numbered<T>(3, 3)); }, where, "The two shapes have distinct sizes");
}

TYPED_TEST(ShapeDistancesTyped, NearestNeighbourDistancesWithinOneShape) {
  using T = TypeParam;
  // Each vertex gets the square distance to its closest other vertex; only its own index is
  // skipped, not equal places.
  const struct {
    std::vector<T> places;
    std::vector<T> expected;
  } cases[] = {
      {{0, 1, 3}, {1, 1, 4}},
      {{}, {}},
      {{7}, {0}},
      {{2, 2}, {0, 0}},  // only the position is excluded
      {{3, 0, 3}, {0, 9, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(values(line(c.places).squareNearestNeighborDistances()), c.expected);
}

TYPED_TEST(ShapeDistancesTyped, NearestNeighbourDistancesTowardsAnother) {
  using T = TypeParam;
  const Vertices<T> a = line<T>({0, 5, 10});
  const Vertices<T> b = line<T>({4, 12});
  // 0 to 4 gives 16, 5 to 4 gives 1, 10 to 12 gives 4.
  EXPECT_EQ(values(a.squareNearestNeighborDistances(b)), (std::vector<T>{16, 1, 4}));
  const char* where = "Vector<T> Shape<T>::squareNearestNeighborDistances(const Shape<T>&) const";
  // The square version refuses itself as argument.
  expectError<ValueError>([&] { a.squareNearestNeighborDistances(a); }, where, "Argument s is equal to this");
  // An empty argument leaves nothing to take the minimum of, so Vector's min throws; an empty this
  // instead gives an empty result.
  expectError<SizeError>([&] { a.squareNearestNeighborDistances(line<T>({})); }, "T Vector<T>::min() const",
                         "This vector is empty.");
  EXPECT_EQ(line<T>({}).squareNearestNeighborDistances(a).getSize(), 0);
  if constexpr (std::is_integral_v<T>) {
    // For int the type refusal precedes the self check.
    expectError<TypeError>([&] { a.nearestNeighborDistances(a); },
                           "Vector<int> Shape<int>::nearestNeighborDistances(const Shape&) const",
                           "Method not available for type 'int'");
  } else {
    EXPECT_EQ(values(a.nearestNeighborDistances(b)), (std::vector<T>{4, 1, 2}));
    // The root version reports the square version's location, so it computes squares first.
    expectError<ValueError>([&] { a.nearestNeighborDistances(a); }, where, "Argument s is equal to this");
  }
}

TYPED_TEST(ShapeDistancesTyped, NormStatistics) {
  using T = TypeParam;
  T mean = T(9), largest = T(9);
  Vertices<T> none(2, 0, 0, 0);
  // With no vertices both outputs become 0, overwriting the 9s.
  none.stats(mean, largest);
  EXPECT_EQ(mean, T(0));
  EXPECT_EQ(largest, T(0));
  Vertices<T> list = pointsOf<T>({{3, 4}, {0, 0}, {-6, 8}});
  if constexpr (std::is_integral_v<T>) {
    mean = largest = T(9);
    // The outputs are set to 0 before the norm throws.
    expectError<TypeError>([&] { list.stats(mean, largest); }, "int Vector<int>::norm() const",
                           "Method not available for type 'int'");
    EXPECT_EQ(mean, T(0));
    EXPECT_EQ(largest, T(0));
  } else {
    list.stats(mean, largest);
    // Norms 5, 0 and 10 give mean 5 and largest 10.
    EXPECT_EQ(mean, T(5));
    EXPECT_EQ(largest, T(10));
  }
}

TYPED_TEST(ShapeDistancesTyped, NearestNeighbourLocators) {
  using T = TypeParam;
  // Locators are vertex indices; 1 is closer to 0 than to 3.
  EXPECT_EQ(plain(line<T>({0, 1, 3}).nearestNeighbors()), (Locators{{1}, {0}, {1}}));
  // A single vertex, and vertices that all share one place, have no neighbour
  // at a distance above 0.
  EXPECT_EQ(plain(line<T>({4}).nearestNeighbors()), (Locators{{}}));
  EXPECT_EQ(plain(line<T>({2, 2}).nearestNeighbors()), (Locators{{}, {}}));
  // Zero distances are skipped: each 2 takes the 5 at index 2, and 5 takes the first of the equal
  // 2s, index 0.
  EXPECT_EQ(plain(line<T>({2, 2, 5}).nearestNeighbors()), (Locators{{2}, {2}, {0}}));

  const Vertices<T> list = line<T>({0, 1, 3});
  // Against another shape, zero distances count, so each vertex finds its own copy.
  EXPECT_EQ(plain(list.nearestNeighbors(list)), (Locators{{0}, {1}, {2}}));
  EXPECT_EQ(plain(list.nearestNeighbors(line<T>({}))), (Locators{{}, {}, {}}));
  // 0 is nearer 2 (4) than -1 (1)? No: -1 gives 1, yet 2 wins at index 2 only because -1 sits at
  // index 2; 1 and 3 take the first 2, index 0.
  EXPECT_EQ(plain(list.nearestNeighbors(line<T>({2, 2, -1}))), (Locators{{2}, {0}, {0}}));

  VertexStack<T> stack(1, 2, 0, 0, 0);
  stack[0].append(vec<T>({10}));
  stack[1].append(vec<T>({-1}));
  stack[1].append(vec<T>({2}));
  // In a stack a locator is level then index: 0 is nearest -1 at (1,0); 1 and 3 are nearest 2 at
  // (1,1).
  EXPECT_EQ(plain(list.nearestNeighbors(stack)), (Locators{{1, 0}, {1, 1}, {1, 1}}));
  // Within the stack, 10 and -1 both find 2 at (1,1), and 2 finds -1 at (1,0).
  EXPECT_EQ(plain(stack.nearestNeighbors()), (Locators{{1, 1}, {1, 1}, {1, 0}}));
}

TYPED_TEST(ShapeDistancesTyped, DeformationField) {
  using T = TypeParam;
  Vertices<T> a = numbered<T>(3, 4);
  Vertices<T> b = numbered<T>(3, 4);
  b.detach();
  b.translate(vec<T>({1, 2, 3}));
  // One open two-vertex curve per vertex pair, from a's vertex to b's.
  const CurveStack<T> field = a.deformations(b);
  EXPECT_EQ(field.getShapeType(), ShapeType::OpenCurveStack);
  EXPECT_EQ(field.getSpace(), 3);
  ASSERT_EQ(field.getHeight(), 4);
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(field[k].getNumVertices(), 2);
    EXPECT_TRUE(field[k].isOpen());
    EXPECT_EQ(values(field[k][0]), values(a[k]));
    EXPECT_EQ(values(field[k][1]), values(b[k]));
  }
  EXPECT_NE(&field[0][0], &a[0]);  // copies on a server of the field's own
  Vertices<T> flat = numbered<T>(2, 4);
  Vertices<T> shorter = numbered<T>(3, 3);
  // Refused when the space (2 against 3) or the vertex count (3 against 4) differs.
  for (Vertices<T>* other : {&flat, &shorter})
    expectError<SizeError>([&] { a.deformations(*other); }, "CurveStack<T> Shape<T>::deformations(Shape<T>&)",
                           "Space or size mismatch between shapes");
}

TEST(ShapeDistances, DeformationFileText) {
  TempDir dir;
  Vertices<double> x = pointsOf<double>({{1, 2}, {-3, 0.25}});
  Vertices<double> y = pointsOf<double>({{1.5, 2}, {-3, 1}});
  const std::string path = dir.path("field.txt");
  // Each line holds the x vertex followed by y minus x, every value ending in a tab: (1,2) moved
  // by (0.5,0).
  x.saveDeformations(y, path, false);
  EXPECT_EQ(TempDir::read(path), "1\t2\t0.5\t0\t\n-3\t0.25\t0\t0.75\t\n");

  Vertices<float> big = pointsOf<float>({{1e6f}});
  Vertices<float> bigger = pointsOf<float>({{3e6f}});
  big.saveDeformations(bigger, dir.path("float.txt"), false);
  // Floats print in short form, so 1e6 becomes 1e+06 and the difference 2e+06.
  EXPECT_EQ(TempDir::read(dir.path("float.txt")), "1e+06\t2e+06\t\n");
  Vertices<int> whole = pointsOf<int>({{1000000}});
  Vertices<int> wholer = pointsOf<int>({{-1}});
  whole.saveDeformations(wholer, dir.path("int.txt"), false);
  // Integers print in full: -1 - 1000000 = -1000001.
  EXPECT_EQ(TempDir::read(dir.path("int.txt")), "1000000\t-1000001\t\n");
  Vertices<long double> none(3, 0, 0, 0);
  Vertices<long double> nothing(3, 0, 0, 0);
  none.saveDeformations(nothing, dir.path("empty.txt"), false);
  // No vertices give an empty file.
  EXPECT_EQ(TempDir::read(dir.path("empty.txt")), "");
}

TEST(ShapeDistances, DeformationFileRefusals) {
  TempDir dir;
  Vertices<double> x = pointsOf<double>({{1, 2}});
  Vertices<double> y = pointsOf<double>({{2, 2}});
  const char* where = "void Shape<T>::saveDeformations(const Shape&,const string&) const";
  const std::string existing = dir.file("old.txt", "keep me");
  // With false, an existing file is refused and keeps its contents.
  expectError<FileWriteError>([&] { x.saveDeformations(y, existing, false); }, where,
                              "File " + existing + " already exists", existing);
  EXPECT_EQ(TempDir::read(existing), "keep me");

  // The size check comes first, whatever becomes of the file.
  Vertices<double> wide = pointsOf<double>({{1, 2, 3}});
  // Even with true, the size check comes first and the file is untouched.
  expectError<SizeError>([&] { x.saveDeformations(wide, existing, true); }, where,
                         "Space or size mismatch between shapes");
  EXPECT_EQ(TempDir::read(existing), "keep me");

  // With true, the existing file is replaced: (1,2) moved by (1,0).
  x.saveDeformations(y, existing, true);
  EXPECT_EQ(TempDir::read(existing), "1\t2\t1\t0\t\n");

  const std::string missing = dir.path("no/such/dir.txt");
  // Paths that cannot be opened, a missing directory or a directory, give the generic write error.
  expectError<FileWriteError>([&] { x.saveDeformations(y, missing, true); }, where, "Undocumented file write error",
                              missing);
  const std::string directory = dir.directory("d");
  expectError<FileWriteError>([&] { x.saveDeformations(y, directory, true); }, where,
                              "Undocumented file write error", directory);
}

TEST(ShapeSetDistances, PairsByPosition) {
  Vertices<double> a = pointsOf<double>({{0, 0}, {1, 1}});
  Vertices<double> b = pointsOf<double>({{3, 4}, {4, 5}});
  Vertices<double> c = pointsOf<double>({{0, 0}});
  Vertices<double> d = pointsOf<double>({{0, 2}});
  ShapeSet<double> left, right;
  left.addShape(&a, false);
  left.addShape(&c, false);
  right.addShape(&b, false);
  right.addShape(&d, false);
  right.addShape(nullptr, false);  // beyond this set's positions: not looked at
  // a against b moves each vertex by (3,4), giving an RMS of 5; c against d is 2 apart.
  EXPECT_EQ(values(left.rmsDistances(right)), (std::vector<double>{5, 2}));
  const auto squares = left.squareDistances(right);
  ASSERT_EQ(squares.size(), 2u);
  EXPECT_EQ(values(squares[0]), (std::vector<double>{25, 25}));
  EXPECT_EQ(values(squares[1]), (std::vector<double>{4}));
  const auto neighbours = left.nearestNeighbors(right);
  ASSERT_EQ(neighbours.size(), 2u);
  // Both vertices of a are nearest b's (3,4) at index 0.
  EXPECT_EQ(plain(neighbours[0]), (Locators{{0}, {0}}));
  EXPECT_EQ(plain(neighbours[1]), (Locators{{0}}));

  expectError<ValueError>([&] { left.squareDistances(left); },
                          "Vector<T> Shape<T>::squareDistances(const Shape<T>&) const",
                          "Argument shape is equal to this");
  // Unlike squareDistances, nearestNeighbors accepts its own set and each vertex finds itself.
  const auto own = left.nearestNeighbors(left);
  EXPECT_EQ(plain(own[0]), (Locators{{0}, {1}}));
}

TEST(ShapeSetDistances, ShortSetsAndNulls) {
  Vertices<double> a = pointsOf<double>({{0, 0}});
  ShapeSet<double> two, one, holed;
  two.addShape(&a, false);
  two.addShape(&a, false);
  one.addShape(&a, false);
  holed.addShape(&a, false);
  holed.addShape(nullptr, false);
  const std::string what = "The other set has fewer shapes";
  // All four queries refuse a partner set with fewer shapes.
  expectError<SizeError>([&] { two.rmsDistances(one); }, "Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet<T>&) const",
                         what);
  expectError<SizeError>([&] { two.squareDistances(one); },
                         "std::vector<Vector<T>> ShapeSet<T>::squareDistances(const ShapeSet<T>&) const", what);
  expectError<SizeError>(
      [&] { two.nearestNeighbors(one); },
      "std::vector<std::vector<Vector<unsigned int>>> ShapeSet<T>::nearestNeighbors(const ShapeSet<T>&) const", what);
  expectError<SizeError>([&] { two.sdistance(one); },
                         "std::vector<Matrix<T>> ShapeSet<T>::sdistance(const ShapeSet<T>&) const", what);

  // A null on either side of a pair.
  expectError<UsageError>([&] { two.rmsDistances(holed); },
                          "Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet<T>&) const", "Null shape in set");
  // A null on either side refuses the paired distances.
  expectError<UsageError>([&] { holed.squareDistances(two); },
                          "std::vector<Vector<T>> ShapeSet<T>::squareDistances(const ShapeSet<T>&) const",
                          "Null shape in set");
  // nearestNeighbors and sdistance skip a null pair, giving an empty entry and a 0 x 0 matrix.
  const auto neighbours = holed.nearestNeighbors(two);
  ASSERT_EQ(neighbours.size(), 2u);
  EXPECT_EQ(plain(neighbours[0]), (Locators{{0}}));
  EXPECT_TRUE(neighbours[1].empty());
  const auto matrices = holed.sdistance(two);
  ASSERT_EQ(matrices.size(), 2u);
  for (const auto& m : matrices) EXPECT_EQ(m.getSize1() + m.getSize2(), 0);
}

TEST(ShapeSetDistances, MeshVertexDistances) {
  using quadmeshtesting::meshOf;
  using quadmeshtesting::square;
  QuadMesh<double> mesh = meshOf<double>({square(0), square(1)});
  QuadMesh<double> moved = meshOf<double>({square(0, 2), square(3)});
  QuadMesh<double> low = meshOf<double>({square(0)});
  QuadMesh<double> narrow = meshOf<double>({{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}}});
  Vertices<double> list = numbered<double>(3, 4);
  ShapeSet<double> left, right;
  left.addShape(&mesh, false);
  left.addShape(&mesh, false);
  left.addShape(&list, false);
  right.addShape(&moved, false);
  right.addShape(&list, false);
  right.addShape(&list, false);
  // Only pairs where both shapes are meshes get a matrix, sized levels by vertices per level; the
  // list pairs give 0 x 0.
  const auto matrices = left.sdistance(right);
  ASSERT_EQ(matrices.size(), 3u);
  ASSERT_EQ(matrices[0].getSize1(), 2);
  ASSERT_EQ(matrices[0].getSize2(), 4);
  for (int l = 0; l < 4; ++l) {
    EXPECT_EQ(matrices[0](0, l), 2.0);  // (±1, ±1) to (±2, ±2)
    EXPECT_EQ(matrices[0](1, l), 4.0);  // z from 1 to 3
  }
  for (std::size_t j : {1u, 2u}) EXPECT_EQ(matrices[j].getSize1() + matrices[j].getSize2(), 0);

  // One level instead of two, or two vertices per level instead of four, are refused as mismatched
  // meshes.
  for (QuadMesh<double>* other : {&low, &narrow}) {
    ShapeSet<double> small;
    small.addShape(other, false);
    ShapeSet<double> one;
    one.addShape(&mesh, false);
    expectError<SizeError>([&] { one.sdistance(small); },
                           "std::vector<Matrix<T>> ShapeSet<T>::sdistance(const ShapeSet<T>&) const",
                           "Incompatible mesh dimensions");
  }
}

}  // namespace
