/*
 * Tests CurveStack<T>, a stack of curve levels that share one open or closed flag over a single
 * vertex server. Sized construction lays the levels out one after another on that server.
 * Insertion checks that each new level is a curve with the stack's flag and a valid position, and
 * copies and clones share the server. The remaining cases cover branching detection from the third
 * coordinate of each level's first vertex, the closest-point map and the flag in the file header.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "shapes/constvertexiterator.h"
#include "shapes/curvestack.h"
#include "shapes/edge.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "support/valueerror.h"
#include "tests/shapes/shapetesting.h"
#include "tests/tempdir.h"

using shapetesting::indexesOf;
using shapetesting::levelIndexes;
using shapetesting::numbered;

using shapetesting::values;
using shapetesting::vec;

namespace {

TEST(CurveStack, SizedConstruction) {
  CurveStack<float> stack(3, 4, 5, 0, 0, true);
  EXPECT_EQ(stack.getHeight(), 4);
  // Four levels of five vertices make 20 vertices, and the server's capacity and growth are both
  // set to that total.
  EXPECT_EQ(stack.getNumVertices(), 20);
  EXPECT_EQ(stack.getServer()->getCapacity(), 20);
  EXPECT_EQ(stack.getServer()->getGrowth(), 20);
  // Level k takes server indexes 5 k ... 5 k + 4, so level 2 gets 10 ... 14.
  EXPECT_EQ(indexesOf(stack[2]), (std::vector<int>{10, 11, 12, 13, 14}));
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(stack.level(k).isOpen());
  EXPECT_EQ(stack.getShapeType(), ShapeType::OpenCurveStack);
  EXPECT_EQ(stack.getShapeTypeName(), "OpenCurveStack");

  CurveStack<float> closed(2, 2, 1, 0, 0, false);
  EXPECT_EQ(closed.getShapeType(), ShapeType::ClosedCurveStack);
  EXPECT_TRUE(closed.getFirstCurve().isClosed());

  // A negative height or width is refused with ValueError.
  expectError<ValueError>([] { CurveStack<int>(2, -1, -1, 0, 0, true); },
                          "CurveStack<T>::CurveStack(const int,const int,const int,const int,const int,const bool)",
                          "Negative size or capacity");

  CurveStack<float> empty;
  EXPECT_FALSE(empty.isOpen());
  EXPECT_EQ(empty.getHeight(), 0);
  const CurveStack<float>& constEmpty = empty;
  // With no level, both ends of the stack are refused, through const and non-const access alike.
  expectError<UsageError>([&] { empty.getFirstCurve(); }, "Curve<T>& CurveStack<T>::getFirstCurve()",
                          "The stack has no level");
  expectError<UsageError>([&] { constEmpty.getLastCurve(); }, "const Curve<T>& CurveStack<T>::getLastCurve() const",
                          "The stack has no level");
}

TEST(CurveStack, CheckedInsertion) {
  const char* where = "void CurveStack<T>::insert(...)";
  Edge<double> edge(2);
  CurveStack<double> closed(2, 1, 3, 0, 0, false);
  // An Edge is open, so the closed stack refuses it, also when called through the VertexStack
  // base.
  expectError<TypeError>([&] { closed.append(edge); }, where, "Closure mismatch");
  VertexStack<double>& asStack = closed;
  expectError<TypeError>([&] { asStack.prepend(edge); }, where, "Closure mismatch");
  Vertices<double> list = numbered<double>(2, 2);
  // A plain vertex list is not a curve, so inserting it throws bad_cast.
  EXPECT_THROW(asStack.append(list), std::bad_cast);
  EXPECT_THROW(asStack.insert(0, list), std::bad_cast);
  Curve<double> closedCurve(list, false);
  // Index 2 is out of range on a stack of height 1, and the failed insert leaves the height at 1.
  expectError<UsageError>([&] { closed.insert(2, closedCurve); }, where, "Level index out of range");
  EXPECT_EQ(closed.getHeight(), 1);

  CurveStack<double> open(2, 1, 3, 0, 0, true);
  open.append(edge);
  ASSERT_EQ(open.getHeight(), 2);
  // The new level keeps the edge's server while the stack's server stays that of level 0, and the
  // level is stored as a Curve.
  EXPECT_EQ(open[1].getServer(), edge.getServer());
  EXPECT_EQ(open.getServer(), open[0].getServer());
  EXPECT_EQ(typeid(open[1]), typeid(Curve<double>));
  EXPECT_EQ(open[1].getNumVertices(), 2);

  // Joining stacks goes through the checks too, and the levels stay curves.
  CurveStack<double> joined(2, 0, 0, 0, 0, true);
  joined.append(open);
  // Appending and then prepending the two-level stack gives height 4.
  joined.prepend(open);
  EXPECT_EQ(joined.getHeight(), 4);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(joined[k].isOpen());
  expectError<TypeError>([&] { closed.append(open); }, where, "Closure mismatch");

  CurveStack<double> serverless;
  serverless.insert(0, closedCurve);
  // A stack with no server takes the server of the first curve inserted.
  EXPECT_EQ(serverless.getServer(), list.getServer());
}

TEST(CurveStack, FlagsAndCopies) {
  CurveStack<double> stack(3, 3, 2, 0, 0, false);
  // setOpen also sets the flag of each level.
  stack.setOpen(true);
  EXPECT_EQ(stack.getShapeType(), ShapeType::OpenCurveStack);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(stack[k].isOpen());

  const int refs = stack.getServer()->getRefs();
  CurveStack<double> copy(stack);
  EXPECT_TRUE(copy.isOpen());
  EXPECT_EQ(copy.getServer(), stack.getServer());
  // The copy adds as many references to the server as the original holds, so the count doubles,
  // and writes through the copy show in the original.
  EXPECT_EQ(stack.getServer()->getRefs(), 2 * refs);
  copy[1][0][2] = 7;
  EXPECT_EQ(stack[1][0][2], 7);
  std::unique_ptr<Shape<double>> clone(stack.clone());
  EXPECT_EQ(typeid(*clone), typeid(CurveStack<double>));
  EXPECT_EQ(levelIndexes(dynamic_cast<CurveStack<double>&>(*clone)), levelIndexes(stack));

  // Assignment takes the other's closure; a vertex stack source is refused.
  CurveStack<double> target(3, 1, 1, 0, 0, false);
  target = stack;
  EXPECT_TRUE(target.isOpen());
  EXPECT_TRUE(target.getLastCurve().isOpen());
  EXPECT_EQ(levelIndexes(target), levelIndexes(stack));
  VertexStack<double> plain(3, 1, 1, 0, 0);
  CurveStack<double> kept(3, 1, 1, 0, 0, false);
  Shape<double>& asShape = kept;
  // Assigning a plain VertexStack throws bad_cast and leaves the target closed, with its single
  // level of index 0.
  EXPECT_THROW(asShape = plain, std::bad_cast);
  EXPECT_FALSE(kept.isOpen());
  EXPECT_EQ(levelIndexes(kept), (std::vector<std::vector<int>>{{0}}));

  // Curves over a vertex stack's levels.
  CurveStack<double> over(plain, true);
  // Built over a vertex stack, the curves share its server and its levels' servers.
  EXPECT_EQ(over.getServer(), plain.getServer());
  EXPECT_EQ(over[0].getServer(), plain[0].getServer());
  EXPECT_TRUE(over[0].isOpen());
  EXPECT_EQ(typeid(over[0]), typeid(Curve<double>));
}

TEST(CurveStack, IsBranching) {
  const struct {
    std::vector<float> heights;
    bool branching;
  } cases[] = {{{0}, false}, {{0, 1, 1}, true}, {{0, 1, 0}, false}, {{2, 2}, true}, {{}, false}};
  // In the branching cases, two adjacent levels share a height. In {0, 1, 0} only levels that are
  // not adjacent repeat a height, and that stack does not branch.
  for (const auto& c : cases) {
    const int h = static_cast<int>(c.heights.size());
    CurveStack<float> stack(3, h, 2, 0, 0, false);
    for (int k = 0; k < h; ++k) stack[k][0] = vec<float>({9, 9, c.heights[static_cast<std::size_t>(k)]});
    EXPECT_EQ(stack.isBranching(), c.branching) << h;
  }
  const char* where = "bool CurveStack<T>::isBranching() const";
  const char* what = "Levels need a first vertex with three coordinates";
  CurveStack<float> holed(3, 2, 1, 0, 0, false);
  holed[1].setSize(0, false);
  // A level without vertices, or levels of dimension 2, are refused.
  expectError<UsageError>([&] { holed.isBranching(); }, where, what);
  CurveStack<float> flat(2, 2, 1, 0, 0, false);
  expectError<UsageError>([&] { flat.isBranching(); }, where, what);
  CurveStack<float> single(2, 1, 0, 0, 0, false);
  // A single level of dimension 2 gives false without raising the error.
  EXPECT_FALSE(single.isBranching());
}

TEST(CurveStack, ClosestPointMapOfItself) {
  CurveStack<int> stack(2, 2, 2, 0, 0, true);
  for (int k = 0; k < 4; ++k) stack[k / 2][k % 2] = vec<int>({k, 3 * k});
  const CurveStack<int> map = stack.closestPointMap(stack);
  EXPECT_FALSE(map.isOpen());
  ASSERT_EQ(map.getHeight(), 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(map[k].isClosed());
    // The map of a stack onto itself is closed, and each vertex holds its own level and position.
    for (int p = 0; p < 2; ++p) EXPECT_EQ(values(map[k][p]), (std::vector<int>{k, p}));
  }
}

TEST(CurveStack, Files) {
  TempDir dir;
  for (bool open : {false, true}) {
    CurveStack<float> stack(2, 2, 2, 0, 0, open);
    for (int k = 0; k < 4; ++k) stack[k / 2][k % 2] = vec<float>({float(k), 0.5f});
    const std::string path = dir.path(open ? "open" : "closed");
    stack.save(path, false);
    CurveStack<float> back(path + ".cs");
    EXPECT_EQ(back.isOpen(), open);
    EXPECT_EQ(back.getLastCurve().isOpen(), open);
    EXPECT_EQ(values(back[1][1]), (std::vector<float>{3, 0.5f}));
    // The first header line is 3 for an open stack and 2 for a closed one.
    EXPECT_EQ(TempDir::read(path + ".cs").substr(0, 4), open ? "# 3\n" : "# 2\n");
  }
}

}  // namespace
