/*
 * Tests the edge walk of Curve<T>, together with the curve's construction, assignment and file
 * form. CurveEdgeIterator hands out two-vertex Edge objects over the curve's own server, one per
 * side, and adds the closing side only for closed curves; its position counts the edges passed.
 * The iterator holds a reference on the server while it has an edge and rereads the curve's size
 * at each step, so shrinking the curve mid-walk ends or shortens the walk. The other cases check
 * the open flag through construction, clone, assignment from other shapes and the first header
 * line of the saved file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <typeinfo>
#include <utility>
#include <vector>

#include "shapes/curve.h"
#include "shapes/edge.h"
#include "tests/shapes/shapetesting.h"
#include "tests/tempdir.h"

using shapetesting::indexesOf;
using shapetesting::numbered;

using shapetesting::values;
using shapetesting::vec;

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// A curve over a server of 10 vertices (vertex k is (k, 10 k)) listing the
// given server indexes.
Curve<double> curveOf(std::vector<int> indexes, bool open) {
  // numbered supplies the server of 10 vertices, and setSize fixes how many indexes the curve
  // lists before each one is set.
  Curve<double> curve(numbered<double>(2, 10), open);
  curve.setSize(static_cast<int>(indexes.size()), false);
  for (std::size_t i = 0; i < indexes.size(); ++i) curve.setIndex(static_cast<int>(i), indexes[i]);
  return curve;
}

// The entries of every edge handed out, and the position once it ends.
std::pair<Pairs, int> walk(const Curve<double>& curve) {
  // edgeIterator returns a heap iterator that the caller owns, hence the unique_ptr.
  std::unique_ptr<ConcreteEdgeIterator<double>> it(curve.edgeIterator());
  Pairs seen;
  // The guard stops after 100 edges, so a walk that never ends fails the test instead of hanging
  // it.
  for (int guard = 0; it->current() != nullptr && guard < 100; ++guard) {
    seen.emplace_back(it->current()->getIndex(0), it->current()->getIndex(1));
    EXPECT_EQ(it->current()->getNumVertices(), 2);
    (*it)++;
  }
  // Only the curve iterator has getPosition, so the base iterator is cast back to read where the
  // walk stopped.
  return {seen, static_cast<Curve<double>::CurveEdgeIterator&>(*it).getPosition()};
}

TEST(Curve, EdgeWalks) {
  const struct {
    std::vector<int> indexes;
    bool open;
    Pairs edges;
    int endPosition;
  } cases[] = {
      {{0, 1, 2, 3}, true, {{0, 1}, {1, 2}, {2, 3}}, 3},
      {{0, 1, 2, 3}, false, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 4},
      {{0, 1}, false, {{0, 1}, {1, 0}}, 2},
      {{0, 1}, true, {{0, 1}}, 1},
      {{7, 3, 5}, false, {{7, 3}, {3, 5}, {5, 7}}, 3},
      {{}, false, {}, 0},
      {{}, true, {}, 0},
      {{4}, false, {}, 0},
      {{4}, true, {}, 0},
  };
  // An open list of n vertices gives n - 1 edges, and a closed one gives n, ending with the side
  // back to the first vertex. Two closed vertices give the side in both directions, fewer than two
  // give none, and the end position equals the number of edges.
  for (const auto& c : cases) {
    const auto result = walk(curveOf(c.indexes, c.open));
    EXPECT_EQ(result.first, c.edges) << c.indexes.size() << (c.open ? " open" : " closed");
    EXPECT_EQ(result.second, c.endPosition) << c.indexes.size() << (c.open ? " open" : " closed");
  }
}

TEST(Curve, StepsAndRewind) {
  Curve<double> curve = curveOf({0, 1, 2}, true);
  Curve<double>::CurveEdgeIterator it(curve);
  it++;
  it++;
  EXPECT_EQ(it.current(), nullptr);
  // Stepping past the end is allowed and keeps the iterator at no edge.
  for (int k = 0; k < 3; ++k) it++;
  EXPECT_EQ(it.current(), nullptr);
  it.rewind();
  ASSERT_NE(it.current(), nullptr);
  EXPECT_EQ(indexesOf(*it.current()), (std::vector<int>{0, 1}));
  it++;
  it.rewind();  // in the middle
  EXPECT_EQ(indexesOf(*it.current()), (std::vector<int>{0, 1}));
  EXPECT_EQ(it.getPosition(), 0);

  Curve<double> single = curveOf({3}, false);
  Curve<double>::CurveEdgeIterator none(single);
  // A single vertex has no edge, even when the curve is closed.
  for (int k = 0; k < 3; ++k) none++;
  EXPECT_EQ(none.current(), nullptr);
}

TEST(Curve, EdgesReadAndWriteTheCurveVertices) {
  Curve<double> curve = curveOf({7, 3, 5}, false);
  Curve<double>::CurveEdgeIterator it(curve);
  it++;
  Edge<double>& edge = *it.current();
  // The edge refers to the curve's server rather than a copy, so writing its second vertex, server
  // vertex 5, changes curve vertex 2.
  EXPECT_EQ(edge.getServer(), curve.getServer());
  EXPECT_EQ(values(edge[0]), (std::vector<double>{3, 30}));
  edge[1][0] = -1;
  EXPECT_EQ(values(curve[2]), (std::vector<double>{-1, 50}));
}

TEST(Curve, IteratorReleasesItsEdge) {
  Curve<float> curve(numbered<float>(3, 5), false);
  const int refs = curve.getServer()->getRefs();
  {
    Curve<float>::CurveEdgeIterator it(curve);
    it++;
    // While it holds an edge, the iterator adds one reference to the server, and leaving scope
    // drops it.
    EXPECT_EQ(curve.getServer()->getRefs(), refs + 1);
  }
  EXPECT_EQ(curve.getServer()->getRefs(), refs);
  Curve<float>::CurveEdgeIterator ended(curve);
  for (int k = 0; k < 5; ++k) ended++;
  EXPECT_EQ(ended.current(), nullptr);
  // Walking to the end also releases the edge's reference.
  EXPECT_EQ(curve.getServer()->getRefs(), refs);
}

TEST(Curve, EmptiedDuringTheWalkEndsIt) {
  for (bool open : {false, true}) {
    Curve<double> curve = curveOf({0, 1, 2, 3}, open);
    Curve<double>::CurveEdgeIterator it(curve);
    it++;
    // Shrinking the curve to one vertex leaves no side, so the next step ends the walk for either
    // flag; the same holds at size 0.
    curve.setSize(1, false);
    it++;
    EXPECT_EQ(it.current(), nullptr) << open;
    curve.setSize(0, false);
    it++;
    EXPECT_EQ(it.current(), nullptr) << open;
  }
  // Shrunk below the pending closing edge: the walk stays inside the list.
  Curve<double> curve = curveOf({0, 1, 2, 3}, false);
  Curve<double>::CurveEdgeIterator it(curve);
  it++;
  it++;
  // After two steps the position is 2. With two vertices left, the next edge handed out is the
  // closing one, (1, 0), and then the walk ends.
  curve.setSize(2, false);
  it++;
  ASSERT_NE(it.current(), nullptr);
  EXPECT_EQ(indexesOf(*it.current()), (std::vector<int>{1, 0}));
  it++;
  EXPECT_EQ(it.current(), nullptr);
}

TEST(Curve, IteratorComparisons) {
  const struct {
    bool open;
    bool adjacent;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    Curve<double> curve = curveOf({0, 1, 2, 3, 4}, c.open);
    Curve<double>::CurveEdgeIterator last(curve), first(curve);
    // After four steps on five vertices, a closed walk is on the closing edge (4, 0), which
    // touches the first edge, while an open walk is on (3, 4), which does not.
    for (int k = 0; k < 4; ++k) last++;
    EXPECT_EQ(last.isPrevious(first), c.adjacent);
    EXPECT_EQ(first.isNext(last), c.adjacent);
    EXPECT_EQ(last.isAdjacent(first), c.adjacent);
    EXPECT_EQ(first.isAdjacent(last), c.adjacent);
    Curve<double>::CurveEdgeIterator second(curve);
    second++;
    EXPECT_TRUE(first.isPrevious(second));
    EXPECT_TRUE(second.isNext(first));
    EXPECT_FALSE(second.isPrevious(first));
    EXPECT_TRUE(first != second);
    second.rewind();
    EXPECT_TRUE(first == second);
  }
  Curve<double> a = curveOf({0, 1, 2}, true);
  Curve<double> b = curveOf({0, 1, 2}, true);
  // Iterators over different curves with the same indexes are neither equal nor adjacent.
  Curve<double>::CurveEdgeIterator onA(a), onB(b);
  EXPECT_FALSE(onA == onB);
  EXPECT_TRUE(onA != onB);
  EXPECT_FALSE(onA.isAdjacent(onB));

  Vertices<double> list = numbered<double>(2, 3);
  // A vertex list's iterator is not a curve iterator, so comparing a curve iterator with it throws
  // bad_cast.
  std::unique_ptr<ConcreteEdgeIterator<double>> empty(list.edgeIterator());
  EXPECT_EQ(empty->current(), nullptr);
  EXPECT_THROW((void)(onA == *empty), std::bad_cast);
  EXPECT_THROW((void)(onA != *empty), std::bad_cast);
}

TEST(Curve, ConstructionAndKinds) {
  Curve<int> empty;
  // A default curve is closed and has no server.
  EXPECT_TRUE(empty.isClosed());
  EXPECT_EQ(empty.getServer(), nullptr);
  EXPECT_EQ(empty.getShapeType(), ShapeType::ClosedCurve);

  Curve<int> sized(3, 4, 0, 0, true);
  EXPECT_EQ(indexesOf(sized), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(sized.getShapeType(), ShapeType::OpenCurve);
  EXPECT_EQ(sized.getShapeTypeName(), "OpenCurve");
  sized.setOpen(false);
  EXPECT_EQ(sized.getShapeTypeName(), "ClosedCurve");
  EXPECT_EQ(sized.getNumVertices(), 4);

  Vertices<int> list = numbered<int>(2, 3);
  Curve<int> over(list, true);
  EXPECT_EQ(over.getServer(), list.getServer());
  EXPECT_EQ(indexesOf(over), indexesOf(list));
  EXPECT_TRUE(over.isOpen());

  Curve<double> closed = curveOf({2, 4, 6}, false);
  closed.setName("c");
  const int refs = closed.getServer()->getRefs();
  // The clone shares the server, adding one reference, and keeps the indexes and flag but not the
  // name.
  std::unique_ptr<Shape<double>> copy(closed.clone());
  auto& curve = dynamic_cast<Curve<double>&>(*copy);
  EXPECT_TRUE(curve.isClosed());
  EXPECT_EQ(curve.getServer(), closed.getServer());
  EXPECT_EQ(closed.getServer()->getRefs(), refs + 1);
  EXPECT_EQ(indexesOf(curve), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(curve.getName(), "");
}

TEST(Curve, Assignment) {
  Curve<double> curve = curveOf({1, 2, 3}, false);
  Edge<double> edge(3);
  // Assigning an edge makes the curve open and gives it the edge's server and indexes 0 and 1.
  curve = edge;
  EXPECT_TRUE(curve.isOpen());
  EXPECT_EQ(curve.getServer(), edge.getServer());
  EXPECT_EQ(indexesOf(curve), (std::vector<int>{0, 1}));

  Curve<double> target = curveOf({1, 2, 3}, false);
  const auto* server = target.getServer();
  Vertices<double> list = numbered<double>(2, 4);
  // A plain vertex list is refused with bad_cast, whether assigned directly or through a Shape
  // reference. The target's server, indexes and flag stay as they were.
  EXPECT_THROW(target = list, std::bad_cast);
  Shape<double>& asShape = target;
  EXPECT_THROW(asShape = list, std::bad_cast);
  EXPECT_EQ(target.getServer(), server);
  EXPECT_EQ(indexesOf(target), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(target.isClosed());

  Curve<double> open = curveOf({5, 6}, true);
  asShape = open;
  EXPECT_TRUE(target.isOpen());
  EXPECT_EQ(indexesOf(target), (std::vector<int>{5, 6}));
  const Curve<double>& same = target;
  // Self-assignment keeps the indexes.
  target = same;
  EXPECT_EQ(indexesOf(target), (std::vector<int>{5, 6}));
}

TEST(Curve, FilesKeepTheFlag) {
  TempDir dir;
  for (bool open : {false, true}) {
    Curve<float> curve(2, 2, 0, 0, open);
    curve[0][0] = 0.5f;
    curve[0][1] = 1;
    curve[1][0] = 2;
    curve[1][1] = 3.25f;
    const std::string path = dir.path(open ? "open" : "closed");
    curve.save(path, false);
    // The first header line holds 1 for an open curve and 0 for a closed one.
    EXPECT_EQ(TempDir::read(path + ".cv"), std::string(open ? "# 1" : "# 0") + "\n# 2\n# 2\n0.5 1\n2 3.25\n");
    Curve<float> back(path + ".cv");
    EXPECT_EQ(back.isOpen(), open);
    EXPECT_EQ(values(back[1]), (std::vector<float>{2, 3.25f}));
  }
  // Any code but 1 reads closed; a failed read keeps the flag.
  Curve<int> curve(2, 0, 0, 0, true);
  std::istringstream vertices("# 6\n# 1\n# 1\n4\n");
  // The test expects the read to return the first header value, 6, and any value but 1 to mean
  // closed.
  EXPECT_EQ(curve.read(vertices), 6);
  EXPECT_TRUE(curve.isClosed());
  curve.setOpen(true);
  std::istringstream broken("# 0\n# 1\n# 2\n4\n");
  // The failed read leaves both the flag and the vertex read earlier.
  EXPECT_ANY_THROW(curve.read(broken));
  EXPECT_TRUE(curve.isOpen());
  EXPECT_EQ(values(curve[0]), (std::vector<int>{4}));
}

}  // namespace
