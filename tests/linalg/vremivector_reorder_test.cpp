/*
 * Checks how Vector reorders its elements in place: reverse, circShift, shuffle and unshuffle by
 * an index vector, and shuffle driven by a RandomGenerator. Each test builds vectors from
 * std::vector literals and compares their contents as std::vector through values(), so a failure
 * prints both sequences. The typed cases run over every arithmetic type except bool, which gets
 * its own test. The error cases compare the SizeError's where and what texts verbatim. The random
 * tests give the generator an engine that feeds fixed uniform draws and counts them, so the
 * expected swaps can be traced by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "linalg/vremivector.h"
#include "support/randomgenerator.h"
#include "support/sizeerror.h"
#include "tests/support/randomstub.h"
#include "tests/testing.h"

namespace {

// These are the exact texts the SizeError must carry, compared as whole strings, so any change in
// wording or signature breaks these tests.
const char* const kShuffleWhere = "void Vector<T>::shuffle(const Vector<int>&)";
const char* const kUnshuffleWhere = "void Vector<T>::unshuffle(const Vector<int>&)";
const char* const kSizeWhat = "Permutation size differs from number of elements";
const char* const kRangeWhat = "Permutation index out of range";

// A generator whose engine hands out the given uniform draws and counts them.
struct StubbedGenerator {
  // The engine gets the address of count, so every draw taken through generator raises count.
  // Members are initialized before this body runs, so count is already 0 when its address is
  // handed over.
  explicit StubbedGenerator(std::vector<double> draws) { generator.setRandomEngine(new StubEngine(draws, &count)); }
  RandomGenerator generator;
  int count = 0;
};

template <typename T>
class Reorder : public ::testing::Test {};
using NumberTypes =
    ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int, float, double, long double>;
// Each TYPED_TEST below runs once per listed type; bool is left out and covered by Reorder.Bool.
TYPED_TEST_SUITE(Reorder, NumberTypes);

TYPED_TEST(Reorder, ReverseAndCircShift) {
  using T = TypeParam;
  struct Case {
    std::vector<T> x, reversed, shifted;
  };
  // circShift moves the last element to the front, so {1, 2, 3, 4} becomes {4, 1, 2, 3}.
  const std::vector<Case> cases = {
      {{}, {}, {}},
      {{1}, {1}, {1}},
      {{1, 2}, {2, 1}, {2, 1}},
      {{1, 2, 3}, {3, 2, 1}, {3, 1, 2}},
      {{1, 2, 3, 4}, {4, 3, 2, 1}, {4, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    Vector<T> r{std::vector<T>(c.x)};
    r.reverse();
    EXPECT_EQ(values(r), c.reversed);
    Vector<T> s{std::vector<T>(c.x)};
    s.circShift();
    EXPECT_EQ(values(s), c.shifted);
    // size shifts bring every element back.
    for (int k = 1; k < s.getSize(); ++k) s.circShift();
    EXPECT_EQ(values(s), c.x);
  }
}

TEST(Reorder, NegativeStoredSizeHasNoElements) {
  Vector<int> x;
  // INT_MIN is spelled -2147483647 - 1 because the literal 2147483648 does not fit in int, so its
  // negation would not be an int either. Here reverse and circShift must touch nothing and keep
  // the stored size.
  x.setSize(-2147483647 - 1);
  x.reverse();
  x.circShift();
  EXPECT_EQ(x.getSize(), -2147483647 - 1);
}

TYPED_TEST(Reorder, Permutations) {
  using T = TypeParam;
  const std::vector<T> abc = {7, 8, 9};
  struct Case {
    std::vector<int> perm;
    std::vector<T> shuffled, unshuffled;
  };
  // shuffle takes x[i] = old[perm[i]] and unshuffle writes x[perm[k]] = old[k]. For {2, 0, 1} on
  // {7, 8, 9} that gives {9, 7, 8} and {8, 9, 7}. Repeated indices are accepted, and unshuffle
  // leaves any position that no index names as it was.
  const std::vector<Case> cases = {
      {{2, 0, 1}, {9, 7, 8}, {8, 9, 7}},
      {{0, 1, 2}, {7, 8, 9}, {7, 8, 9}},
      {{0, 0, 0}, {7, 7, 7}, {9, 8, 9}},  // unshuffle: the last write (k = 2) stays
      {{0, 0, 2}, {7, 7, 9}, {8, 8, 9}},
  };
  for (const Case& c : cases) {
    const Vector<int> perm{std::vector<int>(c.perm)};
    Vector<T> s{std::vector<T>(abc)};
    s.shuffle(perm);
    EXPECT_EQ(values(s), c.shuffled);
    Vector<T> u{std::vector<T>(abc)};
    u.unshuffle(perm);
    EXPECT_EQ(values(u), c.unshuffled);
  }
}

TEST(Reorder, UnshuffleUndoesShuffle) {
  // shuffle and unshuffle by the same index vector undo each other in either order, which the two
  // round trips below check.
  const Vector<int> perm = make<int>({4, 2, 5, 0, 1, 3});
  Vector<double> x = make<double>({0.5, 1.5, 2.5, 3.5, 4.5, 5.5});
  x.shuffle(perm);
  EXPECT_EQ(values(x), (std::vector<double>{4.5, 2.5, 5.5, 0.5, 1.5, 3.5}));
  x.unshuffle(perm);
  EXPECT_EQ(values(x), (std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5}));
  x.unshuffle(perm);
  x.shuffle(perm);
  EXPECT_EQ(values(x), (std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5}));
}

TEST(Reorder, Bool) {
  Vector<bool> x = make<bool>({true, false, false});
  x.circShift();
  EXPECT_EQ(values(x), (std::vector<bool>{false, true, false}));
  x.reverse();
  x.reverse();
  // {1, 2, 0} gathers the true from position 1 to the front. The unshuffle by {2, 0, 1} then
  // scatters position 0's true to position 2.
  x.shuffle(make<int>({1, 2, 0}));
  EXPECT_EQ(values(x), (std::vector<bool>{true, false, false}));
  x.unshuffle(make<int>({2, 0, 1}));
  EXPECT_EQ(values(x), (std::vector<bool>{false, false, true}));
}

TEST(Reorder, BadPermutationsLeaveTheVectorUnchanged) {
  struct Case {
    std::vector<int> x;
    std::vector<int> perm;
    const char* what;
  };
  // The index vector must raise before any element moves when its size differs from the vector's
  // or when an index is below 0 or at or above the size, INT_MAX included. Both calls reuse the
  // same x, so the first must have left it unchanged.
  const std::vector<Case> cases = {
      {{1, 2, 3}, {0, 1}, kSizeWhat},
      {{1, 2, 3}, {}, kSizeWhat},
      {{}, {0}, kSizeWhat},
      {{1, 2, 3}, {0, 3, 1}, kRangeWhat},
      {{1, 2, 3}, {-1, 0, 1}, kRangeWhat},
      {{1, 2, 3}, {0, 1, 2147483647}, kRangeWhat},
  };
  for (const Case& c : cases) {
    const Vector<int> perm{std::vector<int>(c.perm)};
    Vector<int> x{std::vector<int>(c.x)};
    expectError<SizeError>([&] { x.shuffle(perm); }, kShuffleWhere, c.what);
    EXPECT_EQ(values(x), c.x);
    expectError<SizeError>([&] { x.unshuffle(perm); }, kUnshuffleWhere, c.what);
    EXPECT_EQ(values(x), c.x);
  }
  // An empty vector with an empty index vector is a size match and raises nothing.
  Vector<int> empty;
  empty.shuffle(Vector<int>());
  empty.unshuffle(Vector<int>());
  EXPECT_EQ(empty.getSize(), 0);
}

TEST(Reorder, ShallowVectorIsReorderedInItsView) {
  float storage[5] = {1, 2, 3, 4, 99};
  // view covers only the first four floats of storage; the 99 just past the view must never
  // change.
  Vector<float> view(4, storage);
  view.reverse();
  EXPECT_EQ((std::vector<float>(storage, storage + 5)), (std::vector<float>{4, 3, 2, 1, 99}));
  view.circShift();
  EXPECT_EQ((std::vector<float>(storage, storage + 5)), (std::vector<float>{1, 4, 3, 2, 99}));
  view.shuffle(make<int>({3, 2, 1, 0}));
  // {3, 2, 1, 0} reverses {1, 4, 3, 2} to {2, 3, 4, 1}. The unshuffle by {2, 0, 3, 1} sends those
  // values to positions 2, 0, 3 and 1, giving {3, 1, 2, 4}.
  view.unshuffle(make<int>({2, 0, 3, 1}));
  EXPECT_EQ((std::vector<float>(storage, storage + 5)), (std::vector<float>{3, 1, 2, 4, 99}));
  // The first two draws pick indices 0 and 3 (0.99 · 4 = 3.96, truncated), which swaps 3 and 4.
  // The expected result needs every later pair of draws to leave the order unchanged.
  StubbedGenerator stub({0.0, 0.99});
  view.shuffle(stub.generator);
  EXPECT_EQ((std::vector<float>(storage, storage + 5)), (std::vector<float>{4, 1, 2, 3, 99}));
  EXPECT_TRUE(view.isShallow());
  EXPECT_EQ(view.data(), storage);
  EXPECT_EQ(view.getSize(), 4);
}

TEST(Reorder, RandomShuffleDraws) {
  // Pairs (0, 2), (1, 3), then draws of 1.0, which must stay on the last index.
  StubbedGenerator stub({0.0, 0.5, 0.25, 0.75, 1.0});
  Vector<int> x = make<int>({10, 11, 12, 13});
  x.shuffle(stub.generator);
  // Each draw u maps to index u · size, truncated. So 0.0 and 0.5 give (0, 2), and 0.25 and 0.75
  // give (1, 3), turning {10, 11, 12, 13} into {12, 13, 10, 11}. The count of 8 expects two draws
  // per element.
  EXPECT_EQ(values(x), (std::vector<int>{12, 13, 10, 11}));
  EXPECT_EQ(stub.count, 8);

  StubbedGenerator none({0.5});
  Vector<int> empty;
  empty.shuffle(none.generator);
  // An empty vector must take no draw at all.
  EXPECT_EQ(none.count, 0);

  StubbedGenerator two({0.5});
  Vector<int> one = make<int>({5});
  one.shuffle(two.generator);
  EXPECT_EQ(values(one), (std::vector<int>{5}));
  // A single element still takes its pair of draws, and its only swap is with itself.
  EXPECT_EQ(two.count, 2);
}

TEST(Reorder, RandomShuffleKeepsEveryElement) {
  RandomGenerator generator;
  // The fixed seed makes the EXPECT_NE below repeatable. The values i % 37 repeat, so sorting both
  // copies compares them as multisets.
  generator.init(12345);
  std::vector<int> original(100);
  for (int i = 0; i < 100; ++i) original[static_cast<std::size_t>(i)] = i % 37;
  Vector<int> x{std::vector<int>(original)};
  x.shuffle(generator);
  std::vector<int> shuffled = values(x);
  EXPECT_NE(shuffled, original);
  std::sort(shuffled.begin(), shuffled.end());
  std::sort(original.begin(), original.end());
  EXPECT_EQ(shuffled, original);
}

}  // namespace
