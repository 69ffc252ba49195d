/*
 * Unit tests for the vertex list, a sequence of integer indexes into a shared, reference-counted
 * vertex server. The tests cover sizing and editing of the index list, adding vertices, which
 * appends new server slots, and appending lists on the same or a different server. They also cover
 * sharing on copy and assignment, printing, and concurrent appends. listOf builds a double list
 * whose indexes are set by hand over a server of fixed size. Nearly every check compares index
 * order and server size, so index edits are kept apart from coordinate storage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <thread>
#include <typeinfo>
#include <vector>

#include "shapes/vertices.h"
#include "support/usageerror.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::indexesOf;
using shapetesting::numbered;
using shapetesting::ProbeShape;
using shapetesting::values;
using shapetesting::vec;

namespace {

template <typename T>
class VerticesTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
// Every typed test here runs once for each of int, float and double.
TYPED_TEST_SUITE(VerticesTyped, ShapeTypes);

// A list over a server of `serverSize` vertices holding the given indexes.
Vertices<double> listOf(std::vector<int> indexes, int serverSize = 20) {
  // Per ConstructionAndKind, this starts with indexes 0..serverSize−1. The resize below drops
  // them.
  Vertices<double> list(2, serverSize, 0, 0);
  // Growing without expansion fills new entries with 0; the loop overwrites each one.
  list.setSize(static_cast<int>(indexes.size()), false);
  for (std::size_t i = 0; i < indexes.size(); ++i) list.setIndex(static_cast<int>(i), indexes[i]);
  return list;
}

// A default list has no server. Vertices(3,4,0,0) lists indexes 0..3 over a 4-vertex server in 3-D
// space, and getSize counts those entries.
TEST(Vertices, ConstructionAndKind) {
  Vertices<float> empty;
  EXPECT_EQ(empty.getServer(), nullptr);
  EXPECT_EQ(empty.getNumVertices(), 0);
  Vertices<float> list(3, 4, 0, 0);
  EXPECT_EQ(indexesOf(list), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list.getServer()->getSize(), 4);
  EXPECT_EQ(list.getShapeType(), ShapeType::Vertices);
  EXPECT_EQ(list.getShapeTypeName(), "Vertices");
  EXPECT_FALSE(list.isComposite());
  EXPECT_EQ(list.getSize(), 4);
  EXPECT_EQ(list.getSpace(), 3);
}

// With expansion, new entries count on from the last index: {5,2} becomes {5,2,3,4}, and an empty
// list becomes {0,1,2,3}. Without expansion they are 0. Shrinking keeps the leading entries. The
// server always stays at 20.
TEST(Vertices, SetSize) {
  const struct {
    std::vector<int> before;
    int n;
    bool expand;
    std::vector<int> after;
  } cases[] = {
      {{5, 2}, 4, true, {5, 2, 3, 4}}, {{}, 4, true, {0, 1, 2, 3}}, {{5, 2}, 1, true, {5}},
      {{7}, 3, false, {7, 0, 0}},      {{7, 8}, 0, false, {}},
  };
  for (const auto& c : cases) {
    Vertices<double> list = listOf(c.before);
    list.setSize(c.n, c.expand);
    EXPECT_EQ(indexesOf(list), c.after);
    EXPECT_EQ(list.getServer()->getSize(), 20);
  }
}

// Both bounds of remove and removeOutside are inclusive positions. removeOutside with a > b
// removes nothing.
TEST(Vertices, RemovingAndReordering) {
  using List = Vertices<double>;
  const struct {
    const char* name;
    void (*edit)(List&);
    std::vector<int> after;
  } cases[] = {
      {"remove(2,4)", [](List& l) { l.remove(2, 4); }, {0, 1, 5, 6}},
      {"remove(3,3)", [](List& l) { l.remove(3, 3); }, {0, 1, 2, 4, 5, 6}},
      {"remove(0)", [](List& l) { l.remove(0); }, {1, 2, 3, 4, 5, 6}},
      {"remove(0,6)", [](List& l) { l.remove(0, 6); }, {}},
      {"removeOutside(2,4)", [](List& l) { l.removeOutside(2, 4); }, {2, 3, 4}},
      {"removeOutside(0,6)", [](List& l) { l.removeOutside(0, 6); }, {0, 1, 2, 3, 4, 5, 6}},
      {"removeOutside(4,2)", [](List& l) { l.removeOutside(4, 2); }, {0, 1, 2, 3, 4, 5, 6}},
      {"removeOutside(6,6)", [](List& l) { l.removeOutside(6, 6); }, {6}},
      {"reverse", [](List& l) { l.reverse(); }, {6, 5, 4, 3, 2, 1, 0}},
  };
  for (const auto& c : cases) {
    List list = listOf({0, 1, 2, 3, 4, 5, 6});
    c.edit(list);
    EXPECT_EQ(indexesOf(list), c.after) << c.name;
    EXPECT_EQ(list.getServer()->getSize(), 20) << c.name;
  }
  // With an odd count the middle entry stays in place.
  List odd = listOf({4, 8, 1});
  odd.reverse();
  EXPECT_EQ(indexesOf(odd), (std::vector<int>{1, 8, 4}));
}

// Each added vector takes the next server slot, numbered from the old server size. The trace is
// append 10, prepend 11 at the front, insert 12 at position 2, insert at the end 13, and insert 14
// at position 0. The server grows from 10 to 15.
TYPED_TEST(VerticesTyped, AppendPrependInsertAddOneSlotEach) {
  using T = TypeParam;
  Vertices<T> list(2, 10, 0, 0);
  list.setSize(2, false);
  list.setIndex(0, 3);
  list.setIndex(1, 7);
  list.append(vec<T>({1, 2}));
  EXPECT_EQ(list.getServer()->getSize(), 11);
  EXPECT_EQ(indexesOf(list), (std::vector<int>{3, 7, 10}));
  EXPECT_EQ(values(list[2]), (std::vector<T>{1, 2}));
  list.prepend(vec<T>({3, 4}));
  list.insert(2, vec<T>({5, 6}));
  list.insert(list.getNumVertices(), vec<T>({7, 8}));
  list.insert(0, vec<T>({9, 9}));
  EXPECT_EQ(indexesOf(list), (std::vector<int>{14, 11, 3, 12, 7, 10, 13}));
  EXPECT_EQ(values(list[0]), (std::vector<T>{9, 9}));
  EXPECT_EQ(values(list[3]), (std::vector<T>{5, 6}));
  EXPECT_EQ(values(list[6]), (std::vector<T>{7, 8}));
  EXPECT_EQ(list.getServer()->getSize(), 15);
}

TYPED_TEST(VerticesTyped, AppendingOwnVertexCopiesIt) {
  using T = TypeParam;
  Vertices<T> list = numbered<T>(3, 1);  // capacity 1, growth 1: every append grows
  list[0][0] = T(4);
  list[0][1] = T(5);
  list[0][2] = T(6);
  // list[0] refers into the very server each append enlarges; all six vertices must still read
  // 4,5,6 afterwards.
  for (int k = 0; k < 5; ++k) list.append(list[0]);
  ASSERT_EQ(list.getNumVertices(), 6);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(values(list[k]), (std::vector<T>{4, 5, 6})) << k;
}

TYPED_TEST(VerticesTyped, AppendList) {
  using T = TypeParam;
  // Same server: only indexes.
  Vertices<T> a = numbered<T>(2, 5);
  // b shares a's server, so appending b adds only its indexes {1,2} to a's {0,1}, and the server
  // stays at 5.
  Vertices<T> b(a);
  b.removeOutside(1, 2);
  a.setSize(2, false);
  a.append(b);
  EXPECT_EQ(indexesOf(a), (std::vector<int>{0, 1, 1, 2}));
  EXPECT_EQ(a.getServer()->getSize(), 5);

  // Another server: copies of the listed vertices in list order.
  Vertices<T> c = numbered<T>(2, 4);
  c.reverse();
  c.remove(0);  // lists vertices 2, 1, 0
  // c is on another server, so its vertices 2,1,0 are copied into a's new slots 5,6,7. Vertex k of
  // numbered reads (k,10k), which makes a[4] read (2,20). c's own server stays at 4.
  a.append(c);
  EXPECT_EQ(indexesOf(a), (std::vector<int>{0, 1, 1, 2, 5, 6, 7}));
  EXPECT_EQ(a.getServer()->getSize(), 8);
  EXPECT_EQ(values(a[4]), (std::vector<T>{2, 20}));
  EXPECT_EQ(values(a[6]), (std::vector<T>{0, 0}));
  EXPECT_EQ(c.getServer()->getSize(), 4);

  // Itself: doubles once, no vertex copied.
  Vertices<T> d = numbered<T>(2, 3);
  // Appending a list to itself doubles the entries once and adds no server vertex.
  d.append(d);
  EXPECT_EQ(indexesOf(d), (std::vector<int>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(d.getServer()->getSize(), 3);

  Vertices<T> empty;
  // An empty list without a server adds nothing.
  d.append(empty);
  EXPECT_EQ(d.getNumVertices(), 6);
}

TYPED_TEST(VerticesTyped, FirstVertexGivesAListWithoutServerItsOwn) {
  using T = TypeParam;
  using List = Vertices<T>;
  const struct {
    const char* name;
    void (*add)(List&, const Vector<T>&);
  } cases[] = {
      {"append", [](List& l, const Vector<T>& v) { l.append(v); }},
      {"prepend", [](List& l, const Vector<T>& v) { l.prepend(v); }},
      {"insert", [](List& l, const Vector<T>& v) { l.insert(l.getNumVertices(), v); }},
  };
  for (const auto& c : cases) {
    List list;
    c.add(list, vec<T>({1, 2, 3}));
    ASSERT_NE(list.getServer(), nullptr) << c.name;
    EXPECT_EQ(list.getSpace(), 3) << c.name;
    // The new server is owned by this list alone, and its space comes from the first vector's
    // size.
    EXPECT_EQ(list.getServer()->getRefs(), 1) << c.name;
    EXPECT_EQ(indexesOf(list), (std::vector<int>{0})) << c.name;
    EXPECT_EQ(values(list[0]), (std::vector<T>{1, 2, 3})) << c.name;
    c.add(list, vec<T>({4, 5, 6}));
    EXPECT_EQ(list.getServer()->getSize(), 2) << c.name;
    EXPECT_EQ(values((*list.getServer())[1]), (std::vector<T>{4, 5, 6})) << c.name;

    // Entries without a server name no vertex a new server could hold.
    List numbers;
    numbers.setSize(2, true);
    // setSize with expansion gave indexes {0,1} but no server. Adding throws UsageError and leaves
    // the list serverless, with its entries unchanged.
    EXPECT_THROW(c.add(numbers, vec<T>({1, 2, 3})), UsageError) << c.name;
    EXPECT_EQ(numbers.getServer(), nullptr) << c.name;
    EXPECT_EQ(indexesOf(numbers), (std::vector<int>{0, 1})) << c.name;
  }
  List numbers;
  numbers.setSize(1, true);
  expectError<UsageError>([&] { numbers.append(vec<T>({1, 2})); }, "void Vertices<T>::append(const Vector<T>&)",
                          "The list has no vertex server");

  // A whole list is copied onto a server of its own.
  const List source = numbered<T>(2, 3);
  List copy;
  // A serverless empty list receives copies of the source vertices on a new server, and the
  // source's reference count stays at 1.
  copy.append(source);
  ASSERT_NE(copy.getServer(), nullptr);
  EXPECT_NE(copy.getServer(), source.getServer());
  EXPECT_EQ(copy.getSpace(), 2);
  EXPECT_EQ(indexesOf(copy), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(values(copy[2]), (std::vector<T>{2, 20}));
  EXPECT_EQ(source.getServer()->getRefs(), 1);
}

TEST(Vertices, CopiesShareCoordinatesButNotIndexLists) {
  Vertices<float> a = numbered<float>(2, 3);
  Vertices<float> b(a);
  // A copy shares the server, so coordinate writes through one list show in the other, but
  // removing entries does not.
  EXPECT_EQ(a.getServer()->getRefs(), 2);
  b[1][0] = 42.0f;
  EXPECT_EQ(a[1][0], 42.0f);
  b.remove(0);
  EXPECT_EQ(a.getNumVertices(), 3);

  Vertices<float> c;
  c.setName("c");
  // Assignment copies the indexes and adds a server reference but keeps the target's name.
  // Self-assignment leaves the count at 3, and clone adds a fourth reference.
  c = a;
  EXPECT_EQ(c.getName(), "c");
  EXPECT_EQ(indexesOf(c), indexesOf(a));
  EXPECT_EQ(a.getServer()->getRefs(), 3);
  c = c;
  EXPECT_EQ(a.getServer()->getRefs(), 3);

  std::unique_ptr<Shape<float>> clone(a.clone());
  EXPECT_EQ(clone->getNumVertices(), 3);
  EXPECT_EQ(a.getServer()->getRefs(), 4);
}

TEST(Vertices, AssignFromAnotherKindThrowsBadCastAndChangesNothing) {
  Vertices<double> list = numbered<double>(2, 3);
  VertexServer<double>* before = list.getServer();
  ProbeShape<double> other(2, 5);
  Shape<double>& target = list;
  // Assigning a different shape kind through a Shape reference throws std::bad_cast, leaving the
  // list's server, its entries and the other shape's reference count as they were.
  EXPECT_THROW(target = other, std::bad_cast);
  EXPECT_EQ(list.getServer(), before);
  EXPECT_EQ(list.getNumVertices(), 3);
  EXPECT_EQ(other.getServer()->getRefs(), 1);
}

TEST(Vertices, PrintEndsWithSizeAndIndexes) {
  Vertices<double> list = listOf({3, 1});
  std::ostringstream out;
  list.print("", out);
  const std::string text = out.str();
  // After the shape header and server dump, print writes the entry count, then one index per line
  // indented by three spaces.
  const std::string tail = " Size = 2\n Indexes = \n   3\n   1\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(text.rfind("Shape: \n Server:\n", 0), 0u);

  Vertices<double> empty;
  out.str("");
  empty.print("", out);
  // An empty list prints its missing server as "(nil)" and an empty index block.
  EXPECT_EQ(out.str(), "Shape: \n Server: (nil)\n Size = 0\n Indexes = \n");
}

TEST(Vertices, ConcurrentAppendsHandOutEverySlotOnce) {
  // The server starts with no vertices, so every vertex comes from the appends below.
  Vertices<double> list(2, 0, 0, 16);
  const int threads = 8, perThread = 2000;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&list, t] {
      for (int i = 0; i < perThread; ++i) list.append(vec<double>({double(t), double(i)}));
    });
  for (auto& w : workers) w.join();
  ASSERT_EQ(list.getNumVertices(), threads * perThread);
  EXPECT_EQ(list.getServer()->getSize(), threads * perThread);
  std::set<int> slots;
  std::set<std::pair<double, double>> seen;
  for (int i = 0; i < list.getNumVertices(); ++i) {
    slots.insert(list.getIndex(i));
    seen.insert({list[i][0], list[i][1]});
  }
  // 16000 distinct slots and 16000 distinct (thread, step) pairs show that no slot was handed out
  // twice and no appended vertex was lost.
  EXPECT_EQ(slots.size(), static_cast<std::size_t>(threads * perThread));
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * perThread));
}

}  // namespace
