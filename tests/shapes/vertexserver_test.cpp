/*
 * Tests the rules of VertexServer. They cover how size, capacity and growth relate, and that
 * records start zeroed and keep their addresses and values as the server grows. They also check
 * deep copies that start with no references, append of the records in use, refusals that change
 * nothing, records resized on their own, and the printed layout.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shapes/vertexserver.h"
#include "support/valueerror.h"
#include "tests/testing.h"

namespace {

template <typename T>
class VertexServerTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(VertexServerTyped, ShapeTypes);

struct GrowthCase {
  int space, size, capacity, growth;
  int expectCapacity, expectGrowth;
  int newSize, capacityAfter;
};

TEST(VertexServer, ConstructionAndLinearGrowth) {
  // A growth below 1 becomes the initial size, and the capacity is at least the size. The capacity
  // rises in whole growth steps from the old one: with capacity 10 and growth 4, size 17 needs 10
  // + 2·4 = 18. With growth 10, size 11 gives 20.
  const GrowthCase cases[] = {
      {3, 10, 10, 4, 10, 4, 17, 18},  // whole steps of 4
      {3, 10, 10, -1, 10, 10, 11, 20},
      {3, 0, 0, 0, 0, 0, 5, 5},       // growth 0 stays: steps of one
      {3, 10, 0, 0, 10, 10, 11, 20},
      {2, 4, 16, 3, 16, 3, 17, 19},
      {3, 10, 5, 0, 10, 10, 10, 10},  // a capacity below the size is raised
      {3, 10, 12, 0, 12, 10, 5, 12},  // never shrinks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.space << "," << c.size << "," << c.capacity << "," << c.growth);
    VertexServer<double> s(c.space, c.size, c.capacity, c.growth);
    EXPECT_EQ(s.getSpace(), c.space);
    EXPECT_EQ(s.getSize(), c.size);
    EXPECT_EQ(s.getCapacity(), c.expectCapacity);
    EXPECT_EQ(s.getGrowth(), c.expectGrowth);
    EXPECT_EQ(s.getRefs(), 0);
    s.setSize(c.newSize);
    EXPECT_EQ(s.getSize(), c.newSize);
    EXPECT_EQ(s.getCapacity(), c.capacityAfter);
  }
  VertexServer<double> zero(3, 2, 0, 0);
  // With growth 0 the capacity rises exactly to the new size: 2 to 7.
  zero.setGrowth(0);
  zero.setSize(7);
  EXPECT_EQ(zero.getCapacity(), 7);
}

TYPED_TEST(VertexServerTyped, NewRecordsAreZeroAndOldOnesKeepTheirCoordinates) {
  using T = TypeParam;
  VertexServer<T> s(2, 10, 0, 0);
  // Every slot up to the capacity, not only the size, is a zeroed record of the space dimension.
  for (int i = 0; i < s.getCapacity(); ++i) {
    ASSERT_EQ(s[i].getSize(), 2);
    EXPECT_EQ(s[i][0], T(0));
    EXPECT_EQ(s[i][1], T(0));
    s[i][0] = T(i);
    s[i][1] = T(2 * i);
  }
  Vector<T>* addressOfFive = s.vertex(5);
  // Lowering the size keeps the capacity, so slots 5 to 7 still hold their coordinates when the
  // size comes back to 8.
  s.setSize(5);
  EXPECT_EQ(s.getCapacity(), 10);
  s.setSize(8);
  for (int i = 5; i < 8; ++i) EXPECT_EQ(s[i][1], T(2 * i));
  s.setSize(25);  // growth 10: capacity 30, records do not move
  EXPECT_EQ(s.getCapacity(), 30);
  EXPECT_EQ(s.vertex(5), addressOfFive);
  // The slots added by growth start zeroed.
  EXPECT_EQ(s[29][0], T(0));
  EXPECT_EQ(s[29].getSize(), 2);
}

TEST(VertexServer, ShrinkingTheCapacityLowersTheSize) {
  VertexServer<float> s(3, 8, 0, 0);
  // Lowering the capacity below the size also cuts the size: 8 to 3, then 0. Raising it again
  // leaves the size alone. clear keeps the space and the growth, which is 8 because growth 0 took
  // the initial size.
  s.setCapacity(3);
  EXPECT_EQ(s.getSize(), 3);
  EXPECT_EQ(s.getCapacity(), 3);
  s.setCapacity(0);
  EXPECT_EQ(s.getSize(), 0);
  EXPECT_EQ(s.getCapacity(), 0);
  s.setCapacity(2);
  EXPECT_EQ(s.getSize(), 0);
  EXPECT_EQ(s.getCapacity(), 2);
  s.setSize(2);
  s.clear();
  EXPECT_EQ(s.getCapacity(), 0);
  EXPECT_EQ(s.getSize(), 0);
  EXPECT_EQ(s.getSpace(), 3);
  EXPECT_EQ(s.getGrowth(), 8);
}

TEST(VertexServer, NegativeArgumentsAreRefusedBeforeAnyChange) {
  // Each call must throw ValueError with this message at the named function. The size and capacity
  // of s are checked as unchanged afterwards.
  auto expectRefusal = [](const std::function<void()>& call, const std::string& where) {
    expectError<ValueError>(call, where, "Negative size or capacity");
  };
  const std::string ctor = "VertexServer<T>::VertexServer(const int,const int,const int,const int)";
  expectRefusal([] { VertexServer<int> s(-1, 0, 0, 0); }, ctor);
  expectRefusal([] { VertexServer<int> s(2, -1, 0, 0); }, ctor);
  expectRefusal([] { VertexServer<int> s(2, 1, -5, 0); }, ctor);
  VertexServer<int> s(2, 4, 0, 0);
  expectRefusal([&] { s.setSize(-1); }, "void VertexServer<T>::setSize(const int)");
  expectRefusal([&] { s.setCapacity(-1); }, "void VertexServer<T>::setCapacity(const int)");
  EXPECT_EQ(s.getSize(), 4);
  EXPECT_EQ(s.getCapacity(), 4);
  VertexServer<int> negativeGrowth(2, 4, 0, -3);  // growth below 1 is allowed
  // The -3 became the initial size, 4.
  EXPECT_EQ(negativeGrowth.getGrowth(), 4);
}

TYPED_TEST(VertexServerTyped, CopiesAreDeepAndUnreferenced) {
  using T = TypeParam;
  VertexServer<T> s(2, 3, 6, 2);
  for (int i = 0; i < 6; ++i) s[i][0] = T(i + 1);
  s.ref();
  s.ref();
  // The copy has no references though s has two. It has the same capacity, size and growth, and
  // its records are independent of those in s.
  VertexServer<T> copy(s);
  EXPECT_EQ(copy.getRefs(), 0);
  EXPECT_EQ(copy.getCapacity(), 6);
  EXPECT_EQ(copy.getSize(), 3);
  EXPECT_EQ(copy.getGrowth(), 2);
  EXPECT_EQ(copy[5][0], T(6));  // slots above the size are copied too
  copy[0][0] = T(42);
  EXPECT_EQ(s[0][0], T(1));

  // Assignment into a referenced server copies the content and keeps its count.
  VertexServer<T> other(4, 1, 0, 0);
  // s keeps its count of 2 but takes the space and capacity of other; self-assignment changes
  // nothing.
  s = other;
  EXPECT_EQ(s.getRefs(), 2);
  EXPECT_EQ(s.getSpace(), 4);
  EXPECT_EQ(s.getCapacity(), 1);
  s = s;
  EXPECT_EQ(s.getCapacity(), 1);
}

TYPED_TEST(VertexServerTyped, AppendCopiesTheVerticesInUse) {
  using T = TypeParam;
  VertexServer<T> a(2, 2, 0, 0);
  VertexServer<T> b(2, 3, 10, 0);
  for (int i = 0; i < 10; ++i) b[i][0] = T(10 + i);
  // Only the 3 records in use are added, not b's capacity of 10. a goes from 2 to 5 records, a[2]
  // and a[4] take b[0] = 10 and b[2] = 12, and b stays unchanged.
  a.append(b);
  EXPECT_EQ(a.getSize(), 5);
  EXPECT_EQ(a[2][0], T(10));
  EXPECT_EQ(a[4][0], T(12));
  EXPECT_EQ(b.getSize(), 3);
  EXPECT_EQ(b.getCapacity(), 10);
}

TEST(VertexServer, AppendRefusals) {
  VertexServer<double> a(2, 2, 0, 0);
  VertexServer<double> b(3, 2, 0, 0);
  const struct {
    const VertexServer<double>* other;
    const char* what;
  } cases[] = {{&a, "Cannot append server to itself"}, {&b, "Incompatible server space dimension"}};
  // For both the self-append and the space mismatch, the refused call leaves each size at 2.
  for (const auto& c : cases) {
    expectError<ValueError>([&] { a.append(*c.other); }, "void VertexServer<T>::append(const VertexServer&)", c.what);
    EXPECT_EQ(a.getSize(), 2);
    EXPECT_EQ(b.getSize(), 2);
  }
}

TYPED_TEST(VertexServerTyped, RecordsStayPutAndKeepTheirCoordinatesWhileTheServerGrowsByOne) {
  using T = TypeParam;
  VertexServer<T> s(3, 0, 0, 1);
  std::vector<Vector<T>*> addresses;
  // With growth 1 each step raises the capacity by exactly one. All 300 records keep their first
  // address and their coordinates.
  for (int i = 0; i < 300; ++i) {
    s.setSize(i + 1);
    ASSERT_EQ(s.getCapacity(), i + 1);
    EXPECT_EQ(s[i].getSize(), 3);
    EXPECT_EQ(s[i][2], T(0));
    s[i][0] = T(i);
    s[i][2] = T(-i);
    addresses.push_back(s.vertex(i));
  }
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(s.vertex(i), addresses[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(s[i][0], T(i));
    EXPECT_EQ(s[i][1], T(0));
    EXPECT_EQ(s[i][2], T(-i));
  }
}

TYPED_TEST(VertexServerTyped, ARecordGivenAnotherLengthOwnsItsStorage) {
  using T = TypeParam;
  VertexServer<T> s(2, 4, 0, 0);
  for (int i = 0; i < 4; ++i) s[i].fill(T(i + 1));
  s[1].setSize(5);  // fresh storage of five elements, as Vector<T> says
  s[1].fill(T(9));
  s[2] = make<T>({7, 7, 7});
  EXPECT_EQ(values(s[0]), (std::vector<T>{1, 1}));  // the neighbours are untouched
  EXPECT_EQ(values(s[2]), (std::vector<T>{7, 7, 7}));
  EXPECT_EQ(values(s[3]), (std::vector<T>{4, 4}));
  // After the resize, record 1 is not shallow; records of other lengths survive a copy as they
  // are.
  EXPECT_FALSE(s[1].isShallow());
  s[2] = make<T>({5, 6, 8});  // same length again: stays where it went
  EXPECT_EQ(values(s[2]), (std::vector<T>{5, 6, 8}));

  const VertexServer<T> copy(s);
  EXPECT_EQ(values(copy[1]), (std::vector<T>(5, T(9))));
  EXPECT_EQ(values(copy[2]), (std::vector<T>{5, 6, 8}));
  EXPECT_EQ(values(copy[3]), (std::vector<T>{4, 4}));

  // A removed slot made again is a fresh record of the space dimension.
  s.setCapacity(1);
  s.setCapacity(4);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(values(s[i]), (std::vector<T>{0, 0})) << i;
  EXPECT_EQ(values(s[0]), (std::vector<T>{1, 1}));
}

TEST(VertexServer, PrintWritesTheFixedLines) {
  VertexServer<double> s(3, 2, 5, 1);
  s.ref();
  std::ostringstream out;
  s.print("label", out);
  std::istringstream lines(out.str());
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line)) all.push_back(line);
  // Nine lines are expected: the label, six fields, then one line for each of the 2 records in
  // use, not for all 5 of the capacity.
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(all[0], "label");
  // The address varies, so only its prefix is checked.
  EXPECT_EQ(all[1].rfind("  address  = ", 0), 0u);
  EXPECT_EQ(all[2], "  refs     = 1");
  EXPECT_EQ(all[3], "  space    = 3");
  EXPECT_EQ(all[4], "  capacity = 5");
  EXPECT_EQ(all[5], "  size     = 2");
  EXPECT_EQ(all[6], "  growth   = 1");
  EXPECT_EQ(all[7].rfind("    0: ", 0), 0u);
  EXPECT_EQ(all[8].rfind("    1: ", 0), 0u);
}

}  // namespace
