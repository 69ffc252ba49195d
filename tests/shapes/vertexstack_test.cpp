/*
 * Exercises VertexStack in memory: construction, inserting and removing levels, joining stacks,
 * detaching from a shared server, sorting levels, concatenation, closest point maps, vertex
 * iteration, assignment, cloning and printing. stackOf builds stacks whose level contents can be
 * read from server indexes alone, and levelIndexes compares whole layouts at once. Levels may sit
 * on servers other than the stack's own, so several tests check which server each level points at
 * after an operation, and the reference counts those servers carry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <typeinfo>
#include <vector>

#include "shapes/constvertexiterator.h"
#include "shapes/vertexiterator.h"
#include "shapes/vertexstack.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "support/valueerror.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::indexesOf;
using shapetesting::levelIndexes;
using shapetesting::numbered;
using shapetesting::values;
using shapetesting::vec;

namespace {

using Locators = std::vector<std::vector<unsigned int>>;

// Levels of the given sizes on one server of 1-D vertices numbered from 0:
// the vertex at server index g is (g).
VertexStack<double> stackOf(std::vector<int> sizes) {
  VertexStack<double> stack;
  int total = 0;
  for (int s : sizes) total += s;
  Vertices<double> all = numbered<double>(1, total);
  int next = 0;
  // Each level is a copy of all, sharing its server, cut to s vertices and pointed at the next s
  // server indexes; sizes {2, 0, 1} give levels {0, 1}, {} and {2}.
  for (int s : sizes) {
    Vertices<double> level(all);
    level.setSize(s, false);
    for (int p = 0; p < s; ++p) level.setIndex(p, next++);
    stack.append(level);
  }
  return stack;
}

TEST(VertexStack, SizedConstruction) {
  // Arguments are space, height, level size, capacity and growth. With capacity and growth 0 the
  // server holds exactly 4 × 5 = 20 vertices and grows by 20, and level k holds indexes 5k to 5k +
  // 4.
  VertexStack<float> stack(3, 4, 5, 0, 0);
  EXPECT_EQ(stack.getHeight(), 4);
  EXPECT_EQ(stack.getNumVertices(), 20);
  EXPECT_EQ(stack.getServer()->getSize(), 20);
  EXPECT_EQ(stack.getServer()->getCapacity(), 20);
  EXPECT_EQ(stack.getServer()->getGrowth(), 20);
  EXPECT_EQ(indexesOf(stack[2]), (std::vector<int>{10, 11, 12, 13, 14}));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(stack[k].getServer(), stack.getServer());
  EXPECT_EQ(stack.getShapeType(), ShapeType::VertexStack);
  EXPECT_TRUE(stack.isComposite());
  EXPECT_EQ(typeid(stack[0]), typeid(Vertices<float>));

  // Nonzero capacity and growth are taken as given, independent of the 3 × 4 = 12 vertices.
  VertexStack<float> grown(2, 3, 4, 100, 7);
  EXPECT_EQ(grown.getServer()->getCapacity(), 100);
  EXPECT_EQ(grown.getServer()->getGrowth(), 7);
  EXPECT_EQ(grown.getServer()->getSize(), 12);

  // A height of zero still records the space dimension.
  VertexStack<float> flat(3, 0, 5, 0, 0);
  EXPECT_EQ(flat.getHeight(), 0);
  EXPECT_EQ(flat.getSpace(), 3);
  EXPECT_EQ(flat.getServer()->getSize(), 0);

  const char* where = "VertexStack<T>::VertexStack(const int,const int,const int,const int,const int)";
  // A negative height, level size, or both is a ValueError.
  for (auto counts : {std::pair<int, int>{-1, 5}, {5, -1}, {-2, -3}})
    expectError<ValueError>([&] { VertexStack<float>(3, counts.first, counts.second, 0, 0); }, where,
                            "Negative size or capacity");
  // With 1 << 16 levels of 1 << 16 vertices the allocation failure reaches the caller as
  // std::bad_alloc, not as a ValueError.
  EXPECT_THROW(VertexStack<float>(1, 1 << 16, 1 << 16, 0, 0), std::bad_alloc);
}

TEST(VertexStack, LevelOperations) {
  // A default stack has no server and space 0; inserting into it adopts the inserted level's
  // server and space.
  VertexStack<double> empty;
  EXPECT_EQ(empty.getSpace(), 0);
  EXPECT_EQ(empty.getHeight(), 0);
  EXPECT_EQ(empty.getNumVertices(), 0);
  Vertices<double> v = numbered<double>(2, 3);
  empty.insert(0, v);
  EXPECT_EQ(empty.getServer(), v.getServer());
  EXPECT_EQ(empty.getSpace(), 2);

  // Levels A, B, C of one vertex each, told apart by their index.
  VertexStack<double> abc = stackOf({1, 1, 1});
  const auto* server = abc.getServer();
  Vertices<double> other = numbered<double>(1, 8);
  other.removeOutside(7, 7);
  // A level from another list keeps its own server: the stack's server is unchanged and level 1
  // points at other's.
  abc.insert(1, other);
  EXPECT_EQ(levelIndexes(abc), (std::vector<std::vector<int>>{{0}, {7}, {1}, {2}}));
  EXPECT_EQ(abc[1].getServer(), other.getServer());
  EXPECT_EQ(abc.getServer(), server);
  EXPECT_EQ(typeid(abc[1]), typeid(Vertices<double>));

  abc.remove(1);
  EXPECT_EQ(levelIndexes(abc), (std::vector<std::vector<int>>{{0}, {1}, {2}}));
  abc.reverse();
  EXPECT_EQ(levelIndexes(abc), (std::vector<std::vector<int>>{{2}, {1}, {0}}));

  const struct {
    const char* name;
    bool prepending;
    std::vector<std::vector<int>> after;
  } joins[] = {{"prepend", true, {{0}, {1}, {9}}}, {"append", false, {{9}, {0}, {1}}}};
  // Prepending puts the other stack's levels first and appending puts them last, beside the
  // stack's single level {9}.
  for (const auto& c : joins) {
    // stack holds one level, index 9 of a ten-vertex server.
    VertexStack<double> ab = stackOf({1, 1});
    VertexStack<double> stack = stackOf({10});
    stack[0].removeOutside(9, 9);
    if (c.prepending)
      stack.prepend(ab);
    else
      stack.append(ab);
    EXPECT_EQ(levelIndexes(stack), c.after) << c.name;
  }
  for (bool prepending : {false, true}) {
    // Joining a stack with itself repeats its levels in order, whichever side they are added on.
    VertexStack<double> self = stackOf({1, 2});
    if (prepending)
      self.prepend(self);
    else
      self.append(self);
    EXPECT_EQ(levelIndexes(self), (std::vector<std::vector<int>>{{0}, {1, 2}, {0}, {1, 2}})) << prepending;
  }

  // Out of range: refused before any change.
  VertexStack<double> two = stackOf({1, 1});
  // Valid insert positions run from 0 to the height, here 0 to 2, and remove accepts 0 to height −
  // 1; a refusal must leave the levels unchanged.
  expectError<UsageError>([&] { two.insert(3, v); }, "void VertexStack<T>::insert(...)", "Level index out of range");
  expectError<UsageError>([&] { two.remove(2); }, "void VertexStack<T>::remove(unsigned int)",
                          "Level index out of range");
  EXPECT_EQ(levelIndexes(two), (std::vector<std::vector<int>>{{0}, {1}}));
}

TEST(VertexStack, Detach) {
  // remove keeps the vertices in the server, and the stack stays its only user.
  VertexStack<float> sized(2, 3, 4, 0, 0);
  // remove drops level 0 but its four vertices stay on the server. With no other user, detach
  // keeps the same server without compacting it, so its size stays 12.
  const auto* server = sized.getServer();
  sized.remove(0);
  EXPECT_EQ(levelIndexes(sized), (std::vector<std::vector<int>>{{4, 5, 6, 7}, {8, 9, 10, 11}}));
  sized.detach();
  EXPECT_EQ(sized.getServer(), server);
  EXPECT_EQ(server->getSize(), 12);

  // Shared with a copy: the detached one gets a private server.
  VertexStack<float> original(1, 2, 2, 0, 0);
  for (int k = 0; k < 4; ++k) original[k / 2][k % 2][0] = static_cast<float>(k);
  // The copy shares the server, and refs go from 3 to 6: one per level plus one per stack.
  VertexStack<float> copy(original);
  EXPECT_EQ(copy.getServer(), original.getServer());
  EXPECT_EQ(original.getServer()->getRefs(), 6);
  // Detaching moves the copy and its levels to a new server holding their own values, which splits
  // the references 3 and 3.
  copy.detach();
  EXPECT_NE(copy.getServer(), original.getServer());
  EXPECT_EQ(original.getServer()->getRefs(), 3);
  EXPECT_EQ(copy.getServer()->getRefs(), 3);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(copy[k].getServer(), copy.getServer());
  copy[1][0][0] = 42;
  EXPECT_EQ(original[1][0][0], 2.0f);

  // A level from another list: everything lands on one new server, in order.
  VertexStack<double> mixed = stackOf({2, 1});
  // Worked example: reversing gives levels {1, 0} and {2}, and inserting outside's {3, 4} at 1
  // gives {1, 0}, {3, 4}, {2}. Detach copies values level by level onto a five-vertex server, so
  // the indexes become consecutive and the walk reads the old values 1, 0, 3, 4, 2.
  mixed[0].reverse();
  Vertices<double> outside = numbered<double>(1, 5);
  outside.removeOutside(3, 4);
  mixed.insert(1, outside);
  mixed.detach();
  EXPECT_EQ(levelIndexes(mixed), (std::vector<std::vector<int>>{{0, 1}, {2, 3}, {4}}));
  EXPECT_EQ(mixed.getServer()->getSize(), 5);
  std::vector<double> walked;
  for (ConstVertexIterator<double> it(mixed); it.current() != nullptr; it++) walked.push_back((*it.current())[0]);
  EXPECT_EQ(walked, (std::vector<double>{1, 0, 3, 4, 2}));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(mixed[k].getServer(), mixed.getServer());
  // After detaching, the stack no longer refers to outside's server; only outside itself does.
  EXPECT_EQ(outside.getServer()->getRefs(), 1);

  // Detaching a stack without a server leaves it without one.
  VertexStack<double> none;
  none.detach();
  EXPECT_EQ(none.getServer(), nullptr);
}

TEST(VertexStack, Sort) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::vector<double> keys;
    std::vector<int> order;  // of the original levels
  } cases[] = {
      {{2, 2, 1}, {2, 1, 0}},
      {{1, 2, 3}, {0, 1, 2}},
      {{nan, 1, 0}, {2, 1, 0}},
      {{1, nan, 0, nan}, {2, 0, 1, 3}},
  };
  // Each level holds one vertex (−1, key) whose server index equals its level, so after sorting by
  // coordinate 1 the indexes tell the new order. The cases expect ascending keys, NaN keys last in
  // their original order, and the tie {2, 2} coming out as level 1 before level 0.
  for (const auto& c : cases) {
    const int h = static_cast<int>(c.keys.size());
    VertexStack<double> stack(2, h, 1, 0, 0);
    for (int k = 0; k < h; ++k) {
      stack[k][0][0] = -1;
      stack[k][0][1] = c.keys[static_cast<std::size_t>(k)];
    }
    stack.sort(1);
    std::vector<int> order;
    for (int k = 0; k < h; ++k) order.push_back(stack[k].getIndex(0));
    EXPECT_EQ(order, c.order);
  }
  // An empty level has no key, so sort refuses the stack. Level 2's key of −5 would move it first,
  // so any reordering before the refusal would show.
  VertexStack<double> holed = stackOf({1, 0, 1});
  holed[2][0][0] = -5;
  expectError<UsageError>([&] { holed.sort(0); }, "void VertexStack<T>::sort(int)", "Empty level in stack");
  EXPECT_EQ(levelIndexes(holed), (std::vector<std::vector<int>>{{0}, {}, {1}}));
}

TEST(VertexStack, CatCopiesEverything) {
  // The levels start empty and get 2 and 3 vertices by append. cat joins them in level order onto
  // a new five-vertex server, copying the values so that a change to all leaves the stack alone.
  VertexStack<int> stack(2, 2, 0, 0, 0);
  stack[0].append(vec<int>({1, 2}));
  stack[0].append(vec<int>({3, 4}));
  for (int k = 0; k < 3; ++k) stack[1].append(vec<int>({5 + k, 0}));
  Vertices<int> all = stack.cat();
  EXPECT_EQ(all.getNumVertices(), 5);
  EXPECT_NE(all.getServer(), stack.getServer());
  EXPECT_EQ(all.getServer()->getSize(), 5);
  EXPECT_EQ(values(all[1]), (std::vector<int>{3, 4}));
  EXPECT_EQ(values(all[4]), (std::vector<int>{7, 0}));
  all[0][0] = 99;
  EXPECT_EQ(stack[0][0][0], 1);
}

TEST(VertexStack, ClosestPointMap) {
  // Levels (2, 3) with a repeated vertex: level 1 position 2 equals level 0
  // position 0 and maps there.
  VertexStack<float> stack(2, 2, 0, 0, 0);
  for (auto p : {vec<float>({0, 0}), vec<float>({1, 0})}) stack[0].append(p);
  for (auto p : {vec<float>({0, 1}), vec<float>({1, 1}), vec<float>({0, 0})}) stack[1].append(p);
  // The map has the stack's shape on a server of its own. Each of its vertices holds the locator
  // (level, position) of the closest vertex in the other stack, here the stack itself.
  const VertexStack<int> map = stack.closestPointMap(stack);
  ASSERT_EQ(map.getHeight(), 2);
  EXPECT_EQ(indexesOf(map[1]), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(map.getServer()->getSize(), 5);
  EXPECT_EQ(map.getSpace(), 2);
  Locators got;
  for (ConstVertexIterator<int> it(map); it.current() != nullptr; it++) {
    const Vector<int>& v = *it.current();
    got.push_back({static_cast<unsigned int>(v[0]), static_cast<unsigned int>(v[1])});
  }
  EXPECT_EQ(got, (Locators{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 0}}));

  // Against a stack with an empty first level only the later levels compete
  // after the refusal: refused.
  const char* where = "VertexStack<int> VertexStack<T>::closestPointMap(const VertexStack&) const";
  // hollow's first level is empty, and a stack without levels is refused the same way.
  VertexStack<float> hollow(2, 2, 0, 0, 0);
  hollow[1].append(vec<float>({0, 0}));
  expectError<UsageError>([&] { stack.closestPointMap(hollow); }, where, "Empty level in stack");
  expectError<UsageError>([&] { stack.closestPointMap(VertexStack<float>()); }, where, "Empty level in stack");
  // A stack of another space fails inside the vector subtraction, and that error is passed on
  // unchanged.
  VertexStack<float> flat(3, 1, 1, 0, 0);
  expectError<SizeError>([&] { stack.closestPointMap(flat); }, "Vector<T> Vector<T>::operator-(const Vector&) const",
                         "The two vectors have different sizes");

  // Empty levels of the other stack are passed over.
  VertexStack<float> sparse(2, 3, 0, 0, 0);
  sparse[0].append(vec<float>({5, 5}));
  sparse[2].append(vec<float>({0, 1}));
  // Worked example: (0, 0) of level 0 is nearer to (0, 1) at level 2 than to (5, 5) at level 0, so
  // it maps to {2, 0}, and the empty level 1 causes no error.
  const VertexStack<int> toSparse = stack.closestPointMap(sparse);
  EXPECT_EQ(values(toSparse[0][0]), (std::vector<int>{2, 0}));
}

TEST(VertexStack, Walk) {
  // Levels of sizes 2, 0 and 1. Iteration yields locators (level, position), skips the empty level
  // and reports each server index. Past the end the server index is −1, further steps stay at the
  // end, and rewind returns to {0, 0}.
  VertexStack<double> stack = stackOf({2, 0, 1});
  VertexIterator<double> it(stack);
  Locators locators;
  std::vector<int> serverIndexes;
  for (; it.current() != nullptr; it++) {
    locators.push_back(values(it.locator()));
    serverIndexes.push_back(it.currentServerIndex());
  }
  EXPECT_EQ(locators, (Locators{{0, 0}, {0, 1}, {2, 0}}));
  EXPECT_EQ(serverIndexes, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(it.currentServerIndex(), -1);
  it++;
  EXPECT_EQ(it.current(), nullptr);
  it.rewind();
  EXPECT_EQ(values(it.locator()), (std::vector<unsigned int>{0, 0}));

  VertexStack<float> square(1, 2, 2, 0, 0);
  ConstVertexIterator<float> walk(square);
  Locators all;
  for (; walk.current() != nullptr; ++walk) {
    all.push_back(values(walk.locator()));
    // current() points at the very vertex the locator addresses in the stack.
    EXPECT_EQ(walk.current(), &square[walk.locator()]);
  }
  EXPECT_EQ(all, (Locators{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));

  // A copy taken midway goes on alone; empty or level-less stacks start ended.
  ConstVertexIterator<float> first(square);
  first++;
  ConstVertexIterator<float> second(first);
  second++;
  EXPECT_EQ(values(first.locator()), (std::vector<unsigned int>{0, 1}));
  EXPECT_EQ(values(second.locator()), (std::vector<unsigned int>{1, 0}));
  // Both a stack without levels and one of three empty levels give nullptr and −1 from the start.
  for (const VertexStack<float>& hollow : {VertexStack<float>(), VertexStack<float>(2, 3, 0, 0, 0)}) {
    ConstVertexIterator<float> none(hollow);
    EXPECT_EQ(none.current(), nullptr);
    EXPECT_EQ(none.currentServerIndex(), -1);
  }
}

TEST(VertexStack, AssignCopyAndPrint) {
  VertexStack<double> source = stackOf({2, 1});
  VertexStack<double> target(1, 1, 1, 0, 0);
  // Assignment shares the source's server and level layout, and self-assignment must leave both
  // intact.
  target = source;
  EXPECT_EQ(target.getServer(), source.getServer());
  EXPECT_EQ(levelIndexes(target), levelIndexes(source));
  for (int k = 0; k < 2; ++k) EXPECT_EQ(target[k].getServer(), source[k].getServer());
  const VertexStack<double>& same = target;
  target = same;
  EXPECT_EQ(levelIndexes(target), levelIndexes(source));

  Vertices<double> list = numbered<double>(1, 2);
  Shape<double>& asShape = target;
  // Assigning a plain vertex list through a Shape reference throws std::bad_cast and leaves the
  // stack as it was.
  EXPECT_THROW(asShape = list, std::bad_cast);
  EXPECT_EQ(levelIndexes(target), levelIndexes(source));

  source.setName("s");
  // The clone copies the levels but not the name, which starts empty.
  std::unique_ptr<Shape<double>> clone(source.clone());
  auto& copy = dynamic_cast<VertexStack<double>&>(*clone);
  EXPECT_EQ(copy.getName(), "");
  EXPECT_EQ(levelIndexes(copy), levelIndexes(source));

  std::ostringstream printed;
  // With an empty prefix, print writes the name, the height and each level's size and indexes; the
  // last level holds server index 2.
  source.print("", printed);
  const std::string text = printed.str();
  EXPECT_NE(text.find("Shape: s\n"), std::string::npos);
  EXPECT_NE(text.find("\n Height: 2\n"), std::string::npos);
  EXPECT_NE(text.find(" Size = 1\n Indexes = \n   2\n"), std::string::npos);
}

}  // namespace
