/*
 * Tests ConstVertexIterator and VertexIterator over a Vertices list. A walk calls current() until
 * it returns nullptr. The locator counts positions in the list, while currentServerIndex gives the
 * slot on the shared server. The tests also cover copies, assignment, writes through a shared
 * server, a list shrinking during a walk, and the empty edge iterator of a list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shapes/concreteedgeiterator.h"
#include "shapes/constvertexiterator.h"
#include "shapes/vertexiterator.h"
#include "shapes/vertices.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::numbered;

namespace {

// Advances the given iterator to its end, collecting each vertex's first coordinate.
std::vector<double> walk(ConstVertexIterator<double>& it) {
  std::vector<double> firsts;
  for (; it.current() != nullptr; it++) firsts.push_back((*it.current())[0]);
  return firsts;
}

TEST(VertexIterator, ListWalkLocatorsAndServerIndexes) {
  Vertices<double> list = numbered<double>(2, 5);
  list.removeOutside(1, 3);  // server slots 1, 2, 3
  ConstVertexIterator<double> it(list);
  std::vector<unsigned int> locators;
  std::vector<int> slots;
  for (; it.current() != nullptr; ++it) {
    ASSERT_EQ(it.locator().getSize(), 1);
    locators.push_back(it.locator()[0]);
    // List positions 0, 1, 2 map to server slots 1, 2, 3; past the end the slot is -1.
    slots.push_back(it.currentServerIndex());
    EXPECT_EQ(it.current(), &list[it.locator()]);
  }
  EXPECT_EQ(locators, (std::vector<unsigned int>{0, 1, 2}));
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(it.currentServerIndex(), -1);
  // Past the end the iterator stays at nullptr, but each step still raises the locator: from 3 to
  // 5.
  it++;
  it++;
  EXPECT_EQ(it.current(), nullptr);
  EXPECT_EQ(it.locator()[0], 5u);  // the position goes on counting
  it.rewind();
  EXPECT_EQ(walk(it), (std::vector<double>{1, 2, 3}));
}

TEST(VertexIterator, EmptyListHasNoVertexAndLocatorZero) {
  Vertices<float> empty;
  ConstVertexIterator<float> it(empty);
  EXPECT_EQ(it.current(), nullptr);
  // Even with no vertex, the locator holds one element, 0.
  EXPECT_EQ(it.locator().getSize(), 1);
  EXPECT_EQ(it.locator()[0], 0u);
}

TEST(VertexIterator, CopiesContinueOnTheirOwn) {
  Vertices<double> list = numbered<double>(1, 4);
  ConstVertexIterator<double> it(list);
  it++;
  // The copy starts at the second vertex and walks on by itself; the original stays on that
  // vertex.
  ConstVertexIterator<double> copy(it);
  EXPECT_EQ(walk(copy), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ((*it.current())[0], 1.0);
  ConstVertexIterator<double> assigned(list);
  assigned = copy;  // at the end
  EXPECT_EQ(assigned.current(), nullptr);
  assigned = assigned;
  assigned = it;
  EXPECT_EQ(walk(assigned), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ((*it.current())[0], 1.0);
}

TEST(VertexIterator, ChangesGoToTheSharedServer) {
  Vertices<int> list = numbered<int>(2, 3);
  Vertices<int> sharer(list);
  // The writes land on the server that sharer also uses, so slot 2 reads 2 + 100 = 102 through it.
  for (VertexIterator<int> it(list); it.current() != nullptr; it++) (*it.current())[1] = it.currentServerIndex() + 100;
  EXPECT_EQ(sharer[2][1], 102);
  VertexIterator<int> again(list);
  again++;
  EXPECT_EQ(again.locator()[0], 1u);
  again.rewind();
  EXPECT_EQ(again.locator()[0], 0u);
}

TEST(VertexIterator, TheWalkAsksTheSizeAtEachStep) {
  Vertices<double> list = numbered<double>(1, 3);
  ConstVertexIterator<double> it(list);
  // The list drops to two vertices after the iterator is made, and two steps reach the end, so the
  // size is not fixed when the iterator is built.
  list.remove(2);
  it++;
  it++;
  EXPECT_EQ(it.current(), nullptr);
}

TEST(VertexIterator, ListsHaveNoEdges) {
  Vertices<double> list = numbered<double>(2, 3);
  std::unique_ptr<ConcreteEdgeIterator<double>> edges(list.edgeIterator());
  EXPECT_EQ(edges->current(), nullptr);
}

}  // namespace
