/*
 * Checks KDTree<T>, a nearest-neighbour index over a shape whose vertices all lie on one server.
 * Calls must run in order: setShape, then build, then nearestVertex or nearestVertices, which
 * answer with the server's own vertex records. The built tree is exposed as two parallel arrays in
 * heap order, with the children of node n at 2n + 1 and 2n + 2. One array holds server vertex
 * indexes, with −1 for an empty node, and the other holds split axes. Tests cover the layout,
 * ties, coincident points, agreement with exhaustive search for every floating type, and errors
 * for bad shapes, out-of-order calls and wrong-sized points.
 */
#include "shapes/kdtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "shapes/curvestack.h"
#include "shapes/vertexstack.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::indexesOf;
using shapetesting::pointsOf;
using shapetesting::vec;

namespace {

template <typename T>
class KDTreeTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(KDTreeTyped, ShapeTypes);

template <typename T>
class KDTreeFloating : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(KDTreeFloating, FloatingTypes);

// Reads an int node array as std::vector so it can be compared directly.
std::vector<int> valuesOf(const Vector<int>& v) { return values(v); }

TYPED_TEST(KDTreeTyped, FiveCollinearVerticesGiveTheBalancedLayout) {
  using T = TypeParam;
  Vertices<T> list = pointsOf<T>({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  KDTree<T> tree;
  tree.setShape(list);
  EXPECT_EQ(tree.getShape(), &list);
  tree.build();
  // Median split along x puts vertex 2 at the root, with 1 and 4 below it, and 0 and 3 as lower
  // children of those. Axis 0 marks a node that splits; a node without children carries the space,
  // 2 here.
  EXPECT_EQ(valuesOf(tree.getNodeVertices()), (std::vector<int>{2, 1, 4, 0, -1, 3, -1}));
  EXPECT_EQ(valuesOf(tree.getNodeAxes()), (std::vector<int>{0, 0, 0, 2, 2, 2, 2}));
  // The server's own record, not a copy.
  EXPECT_EQ(&tree.nearestVertex(vec<T>({3, 5})), &list[3]);
}

TYPED_TEST(KDTreeFloating, KNearestListsNearestFirstAndNeverMoreThanThereAre) {
  using T = TypeParam;
  Vertices<T> list = pointsOf<T>({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  KDTree<T> tree;
  tree.setShape(list);
  tree.build();
  // For p = (3.2, 5) the x gaps are 0.2, 0.8, 1.2, 2.2 and 3.2 for indexes 3, 4, 2, 1 and 0. Lists
  // therefore come nearest first; k = 7 stops at the five that exist, and k ≤ 0 gives an empty
  // list.
  const Vector<T> p = vec<T>({T(3.2), 5});
  EXPECT_EQ(&tree.nearestVertex(p), &list[3]);
  const struct {
    int k;
    std::vector<int> expected;
  } cases[] = {
      {2, {3, 4}}, {5, {3, 4, 2, 1, 0}}, {7, {3, 4, 2, 1, 0}}, {1, {3}}, {0, {}}, {-4, {}},
  };
  for (const auto& c : cases) {
    // out starts with a foreign point on its own server; each call is expected to replace it with
    // vertices on the tree's server.
    Vertices<T> out = pointsOf<T>({{9, 9}});
    tree.nearestVertices(out, p, c.k);
    EXPECT_EQ(indexesOf(out), c.expected) << "k " << c.k;
    EXPECT_EQ(out.getServer(), list.getServer()) << "k " << c.k;
  }
}

TYPED_TEST(KDTreeFloating, FarSideIsSearchedWhenTheRootHasNoUpperChild) {
  using T = TypeParam;
  Vertices<T> list = pointsOf<T>({{0, 0}, {10, 1}});
  KDTree<T> tree;
  tree.setShape(list);
  tree.build();
  EXPECT_EQ(valuesOf(tree.getNodeVertices()), (std::vector<int>{1, 0, -1}));
  EXPECT_EQ(valuesOf(tree.getNodeAxes()), (std::vector<int>{0, 2, 2}));
  // The root (10,1) has only (0,0) below it. For (10,−100) the root lies at squared distance 101²
  // = 10201, but (0,0) lies at 10² + 100² = 10100, so the search must still visit the lower child.
  EXPECT_EQ(&tree.nearestVertex(vec<T>({10, -100})), &list[0]);
}

TYPED_TEST(KDTreeFloating, TiesGoToTheRootAloneAndToTheFirstFoundInLists) {
  using T = TypeParam;
  Vertices<T> list = pointsOf<T>({{0, 0}, {2, 0}});
  KDTree<T> tree;
  tree.setShape(list);
  tree.build();
  // (1,0) is at distance 1 from both vertices. The single query keeps index 1, the root, while the
  // list begins with index 0.
  EXPECT_EQ(&tree.nearestVertex(vec<T>({1, 0})), &list[1]);
  Vertices<T> out;
  tree.nearestVertices(out, vec<T>({1, 0}), 2);
  EXPECT_EQ(indexesOf(out), (std::vector<int>{0, 1}));
}

TEST(KDTree, OneVertexIsARootWithAxisZero) {
  // The only vertex carries server index 7, so the node array is seen to hold server indexes
  // rather than positions.
  Vertices<double> list(3, 10, 0, 0);
  list.setSize(0, false);
  list.setSize(1, false);
  list.setIndex(0, 7);
  list[0][0] = 1;
  list[0][1] = 2;
  list[0][2] = 3;
  KDTree<double> tree;
  tree.setShape(list);
  tree.build();
  EXPECT_EQ(valuesOf(tree.getNodeVertices()), (std::vector<int>{7, -1, -1}));
  // A lone root still gets axis 0, and its empty children carry the space, 3.
  EXPECT_EQ(valuesOf(tree.getNodeAxes()), (std::vector<int>{0, 3, 3}));
  EXPECT_EQ(&tree.nearestVertex(vec<double>({-50, 8, 0})), &list[0]);
  Vertices<double> out;
  tree.nearestVertices(out, vec<double>({0, 0, 0}), 1);
  EXPECT_EQ(indexesOf(out), std::vector<int>{7});
}

TEST(KDTree, NodeCountIsTheNextFullTree) {
  const struct {
    int n;
    int nodes;
  } cases[] = {{1, 3}, {2, 3}, {3, 7}, {6, 7}, {7, 15}, {14, 15}, {15, 31}};
  for (const auto& c : cases) {
    Vertices<float> list = shapetesting::numbered<float>(2, c.n);
    KDTree<float> tree;
    tree.setShape(list);
    tree.build();
    EXPECT_EQ(tree.getNodeVertices().getSize(), c.nodes) << "n " << c.n;
    EXPECT_EQ(tree.getNodeAxes().getSize(), c.nodes) << "n " << c.n;
    std::vector<int> held;
    for (int v : valuesOf(tree.getNodeVertices()))
      if (v >= 0) held.push_back(v);
    std::sort(held.begin(), held.end());
    // Sorted equality shows each index sits in exactly one node, with none lost or doubled.
    EXPECT_EQ(held, indexesOf(list)) << "n " << c.n;
  }
}

TEST(KDTree, CoincidentVerticesAreAllKeptAndSplitOnAxisZero) {
  Vertices<double> list = pointsOf<double>({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}});
  KDTree<double> tree;
  tree.setShape(list);
  tree.build();
  std::vector<int> held;
  for (int node = 0; node < tree.getNodeVertices().getSize(); ++node) {
    const int v = tree.getNodeVertices()[node];
    if (v < 0) continue;
    held.push_back(v);
    // With all six points equal, every node with a lower child is expected to split on axis 0 and
    // every other node to carry 3.
    const bool splits = 2 * node + 1 < tree.getNodeVertices().getSize() && tree.getNodeVertices()[2 * node + 1] >= 0;
    EXPECT_EQ(tree.getNodeAxes()[node], splits ? 0 : 3) << "node " << node;
  }
  std::sort(held.begin(), held.end());
  EXPECT_EQ(held, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  Vertices<double> out;
  tree.nearestVertices(out, vec<double>({0, 0, 0}), 6);
  std::vector<int> listed = indexesOf(out);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, held);
}

// Against an exhaustive search, on a list whose server indexes are not its
// positions, with clustered points and duplicates.
TYPED_TEST(KDTreeFloating, QueriesAgreeWithExhaustiveSearch) {
  using T = TypeParam;
  // The seed is fixed, so the data repeats from run to run.
  std::mt19937 random(18);
  std::uniform_real_distribution<double> coordinate(-10, 10);
  const int n = 300;
  Vertices<T> list(3, 2 * n, 0, 0);
  list.setSize(0, false);
  list.setSize(n, false);
  for (int i = 0; i < n; ++i) {
    // Server indexes run 599, 597 and so on down to 1, never matching positions. Coordinates are
    // rounded to integers, and the third is scaled by 0.1 first, so it takes only −1, 0 or 1. This
    // clusters the points and repeats some of them.
    list.setIndex(i, 2 * n - 1 - 2 * i);
    for (int a = 0; a < 3; ++a) list[i][a] = static_cast<T>(std::round(coordinate(random) * (a == 2 ? 0.1 : 1)));
  }
  KDTree<T> tree;
  tree.setShape(list);
  tree.build();
  for (int q = 0; q < 200; ++q) {
    const Vector<T> p = vec<T>({static_cast<T>(coordinate(random)), static_cast<T>(coordinate(random)),
                                static_cast<T>(coordinate(random))});
    std::vector<T> distances;
    for (int i = 0; i < n; ++i) distances.push_back(list[i].sdistance(p));
    std::sort(distances.begin(), distances.end());
    // Distances rather than identities are compared, so ties between duplicates cannot fail the
    // check.
    EXPECT_EQ(tree.nearestVertex(p).sdistance(p), distances[0]);
    // k cycles through 1 to 12, far below n = 300, so exactly k vertices are expected.
    const int k = 1 + q % 12;
    Vertices<T> out;
    tree.nearestVertices(out, p, k);
    ASSERT_EQ(out.getNumVertices(), k);
    for (int m = 0; m < k; ++m) EXPECT_EQ(out[m].sdistance(p), distances[static_cast<std::size_t>(m)]) << m;
  }
}

TEST(KDTree, ShapeChecksKeepTheFormerShape) {
  // Each refused shape must leave the tree still bound to list.
  const std::string where = "void KDTree<T>::setShape(Shape<T>&)";
  Vertices<float> list = pointsOf<float>({{1, 2}});
  KDTree<float> tree;
  tree.setShape(list);

  Vertices<float> empty(2, 0, 0, 0);
  expectError<UsageError>([&] { tree.setShape(empty); }, where, "The shape is empty");

  VertexStack<float> mixed(2, 1, 3, 0, 0);
  mixed.append(pointsOf<float>({{4, 4}}));
  // Appending a list from another server makes mixed span two servers.
  expectError<UsageError>([&] { tree.setShape(mixed); }, where, "The shape is indexed on several servers");

  // Level 0 elsewhere than the stack's own server, all levels on it.
  VertexStack<float> away(2, 0, 0, 0, 0);
  const Vertices<float> other = pointsOf<float>({{1, 1}, {2, 2}});
  away.append(other);
  away.append(other);
  ASSERT_NE(away.getServer(), other.getServer());
  expectError<UsageError>([&] { tree.setShape(away); }, where, "The shape is indexed on several servers");
  EXPECT_EQ(tree.getShape(), &list);

  CurveStack<float> stack(3, 2, 4, 0, 0, false);
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 4; ++j) stack[k][j] = vec<float>({float(j), float(j * j), float(k)});
  tree.setShape(stack);
  tree.build();
  // The points are (j, j², k), and (2.9, 9, 0.9) is nearest to (3, 9, 1) on curve 1. The expected
  // indexes {0, 4} from the origin show curve 1 numbered 4 to 7 on the stack's server.
  EXPECT_EQ(&tree.nearestVertex(vec<float>({2.9f, 9, 0.9f})), &stack[1][3]);
  Vertices<float> out;
  tree.nearestVertices(out, vec<float>({0, 0, 0}), 2);
  EXPECT_EQ(indexesOf(out), (std::vector<int>{0, 4}));
}

TEST(KDTree, CallsOutOfOrderAreRefused) {
  KDTree<double> tree;
  expectError<UsageError>([&] { tree.build(); }, "void KDTree<T>::build()", "No shape was set");
  Vertices<double> list = pointsOf<double>({{1, 2}, {3, 4}});
  tree.setShape(list);
  Vertices<double> out = pointsOf<double>({{0, 0}});
  expectError<UsageError>([&] { tree.nearestVertex(vec<double>({0, 0})); },
                          "const Vector<T>& KDTree<T>::nearestVertex(const Vector<T>&) const", "The tree is not built");
  expectError<UsageError>([&] { tree.nearestVertices(out, vec<double>({0, 0}), 1); },
                          "void KDTree<T>::nearestVertices(Vertices<T>&,const Vector<T>&,int)",
                          "The tree is not built");
  // Emptying the list after setShape is caught again by build.
  list.remove(0, 1);
  expectError<UsageError>([&] { tree.build(); }, "void KDTree<T>::build()", "The shape is empty");
}

TEST(KDTree, WrongSizedPointLeavesTheResultAlone) {
  Vertices<double> list = pointsOf<double>({{1, 2}, {3, 4}, {5, 6}});
  KDTree<double> tree;
  tree.setShape(list);
  tree.build();
  Vertices<double> out = pointsOf<double>({{0, 0}, {1, 1}});
  const VertexServer<double>* before = out.getServer();
  const std::string where = "T Vector<T>::sdistance(const Vector&) const";
  const std::string what = "The two vectors have different sizes";
  expectError<SizeError>([&] { tree.nearestVertex(vec<double>({1, 2, 3})); }, where, what);
  // Even k = 0 raises the size error, and in every case out keeps its former server and vertices.
  for (int k : {0, 2, 3})
    expectError<SizeError>([&] { tree.nearestVertices(out, vec<double>({1}), k); }, where, what);
  EXPECT_EQ(out.getServer(), before);
  EXPECT_EQ(indexesOf(out), (std::vector<int>{0, 1}));
}

}  // namespace
