/*
 * Checks Vector's order statistics and shape predicates: min, max, range and their positions,
 * find, median, percentile, the monotonic and symmetry tests, and the errors on empty input. The
 * expectations trace how each method treats NaN, -0.0 and integer promotion. Most of these methods
 * compare elements with < or ==, and any such comparison with NaN is false. median leaves the
 * input order intact and, for even counts, averages the two middle values in the element type's
 * arithmetic, so integer averages truncate or wrap as shown. Errors are checked by exception type
 * and by their where and what texts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "linalg/vremivector.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "tests/testing.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(VectorOrder, ExtremesAndTheirFirstPositions) {
  // Ties resolve to the first position: the 1s at positions 1 and 3 give minPos 1.
  const Vector<int> x = make<int>({3, 1, 4, 1, 5, 9, 2, 6});
  EXPECT_EQ(x.min(), 1);
  EXPECT_EQ(x.max(), 9);
  EXPECT_EQ(values(x.range()), (std::vector<int>{1, 9}));
  EXPECT_EQ(x.minPos(), 1);
  EXPECT_EQ(x.maxPos(), 5);
  EXPECT_EQ(make<int>({2, 7, 7}).maxPos(), 1);
  EXPECT_EQ(make<char>({-1, 1}).min(), char(-1));
  EXPECT_EQ(make<char>({-1, 1}).max(), char(1));
  EXPECT_EQ(make<unsigned char>({255, 1}).min(), 1);
  EXPECT_EQ(make<unsigned int>({7u, 4294967295u}).max(), 4294967295u);
  EXPECT_FALSE(make<bool>({true, false}).min());
  // true is the larger bool, so maxPos finds it at 0.
  EXPECT_EQ(make<bool>({true, false}).maxPos(), 0);
  EXPECT_EQ(make<short>({5}).minPos(), 0);

  // A decreasing run must still find the minimum: range tests the minimum
  // only when the element is no new maximum.
  EXPECT_EQ(values(make<double>({5, 9, 1, 7}).range()), (std::vector<double>{1, 9}));
  EXPECT_EQ(values(make<int>({5, 4, 3}).range()), (std::vector<int>{3, 5}));
  // range returns a two-element Vector {min, max} with its own storage.
  Vector<int> r = make<int>({1}).range();
  EXPECT_FALSE(r.isShallow());
}

TEST(VectorOrder, NaNWinsOnlyAtTheFirstPosition) {
  // A NaN at index 0 is kept, because comparing anything against it is false. A later NaN never
  // replaces the current extreme, as the second vector shows.
  const Vector<float> first = make<float>({kNaN, 1, 2});
  EXPECT_TRUE(std::isnan(first.min()));
  EXPECT_TRUE(std::isnan(first.max()));
  EXPECT_EQ(first.minPos(), 0);
  EXPECT_EQ(first.maxPos(), 0);
  const Vector<float> later = make<float>({1, kNaN, 0});
  EXPECT_EQ(later.min(), 0.0f);
  EXPECT_EQ(later.minPos(), 2);
  EXPECT_EQ(later.max(), 1.0f);
  EXPECT_EQ(later.maxPos(), 0);
  EXPECT_EQ(values(later.range()), (std::vector<float>{0, 1}));
}

TEST(VectorOrder, FindIsExact) {
  // find uses ==. It returns -1 when nothing matches and the first index on repeats. It never
  // matches NaN, and -0.0 matches 0.0.
  EXPECT_EQ(Vector<int>().find(0), -1);
  EXPECT_EQ(make<int>({1, 2, 2}).find(2), 1);
  EXPECT_EQ(make<int>({1, 2, 2}).find(3), -1);
  EXPECT_EQ(make<float>({1, kNaN}).find(kNaN), -1);
  EXPECT_EQ(make<float>({-0.0f}).find(0.0f), 0);
}

TEST(VectorOrder, MedianPerType) {
  EXPECT_EQ(make<int>({5}).median(), 5);
  EXPECT_EQ(make<float>({1, 2}).median(), 1.5f);
  // For even counts the two middle values are added and halved. (1 + 2) / 2 gives 1, and (-3 + -4)
  // / 2 gives -3, truncating toward zero.
  EXPECT_EQ(make<int>({1, 2}).median(), 1);
  EXPECT_EQ(make<int>({-3, -4}).median(), -3);
  EXPECT_EQ(make<int>({3, 1, 2}).median(), 2);
  EXPECT_EQ(make<float>({4, 1, 3, 2}).median(), 2.5f);
  EXPECT_EQ(make<double>({7, -1, 3, 3, 10, 0}).median(), 3.0);
  EXPECT_EQ(make<int>({6, 5, 4, 3, 2, 1}).median(), 3);
  // bool averages go through integers: false + true halves to 0, and true + true halves to 1. Odd
  // counts take the middle element, which is true for sorted {false, true, true}.
  EXPECT_FALSE(make<bool>({false, true}).median());
  EXPECT_TRUE(make<bool>({true, true}).median());
  EXPECT_TRUE(make<bool>({true, false, true}).median());
  EXPECT_FALSE(make<bool>({true, false, true, false}).median());
  // Narrow sums are formed in int and never wrap; int and unsigned int wrap.
  EXPECT_EQ(make<char>({127, 127}).median(), char(127));
  // Sorted, this is -128, -127, 5, 100. The middle pair sums to -122, which halves to -61.
  EXPECT_EQ(make<char>({-128, -127, 100, 5}).median(), char(-61));
  EXPECT_EQ(make<unsigned char>({255, 253}).median(), 254);
  // Sorted, the middle pair is 1 and 65535. It sums to 65536, which needs int, and halves to
  // 32768.
  EXPECT_EQ(make<unsigned short>({65535, 65535, 1, 0}).median(), 32768);
  // INT_MAX + INT_MAX wraps to -2, which halves to -1. The unsigned pair 3 and 4294967295 wraps to
  // 2, giving 1.
  EXPECT_EQ(make<int>({INT_MAX, INT_MAX}).median(), -1);
  EXPECT_EQ(make<unsigned int>({4294967295u, 3u}).median(), 1u);
  // NaN sorts last.
  EXPECT_EQ(make<float>({kNaN, 3, 1}).median(), 3.0f);
  // Sorted 1, 2, 4, NaN, NaN puts 4 in the middle.
  EXPECT_EQ(make<double>({kNaN, 4, 1, 2, kNaN}).median(), 4.0);

  const Vector<int> x = make<int>({9, 3, 7, 1});
  // The sorted middle pair 3 and 7 gives 5, and x keeps its order afterwards.
  EXPECT_EQ(x.median(), 5);
  EXPECT_EQ(values(x), (std::vector<int>{9, 3, 7, 1}));
}

// The selection must give what sorting the whole copy gives, for both parities.
TEST(VectorOrder, MedianAgreesWithSortedCopy) {
  // The fixed seed keeps every run identical. The int expectation uses the same truncating
  // division as median.
  std::mt19937 engine(7);
  std::uniform_int_distribution<int> value(-20, 20);
  for (int n = 3; n < 60; ++n) {
    Vector<int> v(n);
    for (int i = 0; i < n; ++i) v[i] = value(engine);
    Vector<int> s(v);
    s.sort();
    const int expected = n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    EXPECT_EQ(v.median(), expected) << n;
  }

  // With NaNs and zeros of both signs the selection must follow sort()'s
  // order as well: NaNs last, -0 equal to 0.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::uniform_int_distribution<int> pick(0, 7);
  for (int n = 3; n < 60; ++n) {
    Vector<double> v(n);
    for (int i = 0; i < n; ++i) {
      const int r = pick(engine);
      // r picks NaN, -0.0, 0.0 or one of -1.5, -0.5, 0.5, 1.5 and 2.5, so NaNs and both zeros are
      // common.
      v[i] = r == 0 ? nan : r == 1 ? -0.0 : r == 2 ? 0.0 : r - 4.5;
    }
    Vector<double> s(v);
    s.sort();
    const double expected = n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) * 0.5;
    const double m = v.median();
    // With many NaNs the middle value can be NaN, and NaN == NaN is false, so the isnan branch
    // accepts that case.
    EXPECT_TRUE(m == expected || (std::isnan(m) && std::isnan(expected))) << n << ": " << m << " " << expected;
  }
}

TEST(VectorOrder, Percentile) {
  const Vector<int> four = make<int>({1, 2, 3, 4});
  // The expectations fit the index p · (n - 1) / 100 rounded to the nearest, with halves going up.
  // 50 on four elements gives 1.5, so index 2. 25 on three gives 0.5, so index 1. 24.9 gives
  // 0.498, so index 0.
  EXPECT_EQ(four.percentile(50), 3);
  const Vector<int> three = make<int>({10, 20, 30});
  EXPECT_EQ(three.percentile(0), 10);
  EXPECT_EQ(three.percentile(100), 30);
  EXPECT_EQ(three.percentile(25), 20);
  EXPECT_EQ(three.percentile(24.9f), 10);
  EXPECT_EQ(make<float>({2.5f}).percentile(100), 2.5f);

  const char* where = "T Vector::percentile(const float) const";
  // An unsorted vector is a UsageError. An empty one fails inside isIncreasing, whose SizeError
  // escapes with its own where text.
  expectError<UsageError>([] { (void)make<int>({3, 1, 2}).percentile(50); }, where,
                          "This vector is not sorted in increasing order");
  expectError<SizeError>([] { (void)Vector<int>().percentile(50); }, "bool Vector<T>::isIncreasing() const",
                         "This vector is empty.");
  // The order test comes before the range test.
  expectError<UsageError>([] { (void)make<int>({2, 1}).percentile(-1); }, where,
                          "This vector is not sorted in increasing order");
  // NaN and infinity are refused along with values outside [0, 100], even just below 0.
  for (float p : {101.0f, -1.0f, kNaN, -0.001f, std::numeric_limits<float>::infinity()})
    expectError<UsageError>([p] { (void)make<int>({1, 2}).percentile(p); }, where,
                            "The percentile must lie between 0 and 100");
}

TEST(VectorOrder, ShapeTests) {
  // isConstant holds for zero or one element. It compares with ==, so two NaNs differ and 0.0
  // equals -0.0.
  EXPECT_TRUE(Vector<int>().isConstant());
  EXPECT_TRUE(make<int>({7}).isConstant());
  EXPECT_TRUE(make<int>({7, 7, 7}).isConstant());
  EXPECT_FALSE(make<int>({7, 7, 8}).isConstant());
  EXPECT_FALSE(make<float>({kNaN, kNaN}).isConstant());
  EXPECT_TRUE(make<float>({0.0f, -0.0f}).isConstant());

  // isIncreasing allows equal neighbours. {3, NaN, 1} passes because neither pair involving NaN
  // compares as out of order, and {1, NaN, 3} passes isDecreasing for the same reason.
  EXPECT_TRUE(make<int>({1, 1, 2}).isIncreasing());
  EXPECT_FALSE(make<int>({2, 1}).isIncreasing());
  EXPECT_FALSE(make<int>({1, 3, 2}).isIncreasing());
  EXPECT_TRUE(make<int>({5}).isIncreasing());
  EXPECT_TRUE(make<float>({3, kNaN, 1}).isIncreasing());
  EXPECT_TRUE(make<char>({-5, 5}).isIncreasing());
  EXPECT_TRUE(make<unsigned char>({5, 200}).isIncreasing());
  EXPECT_TRUE(make<int>({2, 2, 1}).isDecreasing());
  EXPECT_FALSE(make<int>({2, 1, 3}).isDecreasing());
  EXPECT_FALSE(make<int>({5}).isDecreasing());
  EXPECT_TRUE(make<float>({1, kNaN, 3}).isDecreasing());

  // isSymmetrical compares x[i] with x[n - 1 - i]. Empty and single vectors pass; two NaNs do not.
  EXPECT_TRUE(Vector<int>().isSymmetrical());
  EXPECT_TRUE(make<int>({4}).isSymmetrical());
  EXPECT_TRUE(make<int>({1, 2, 1}).isSymmetrical());
  EXPECT_TRUE(make<int>({1, 2, 2, 1}).isSymmetrical());
  EXPECT_FALSE(make<int>({1, 2, 3, 1}).isSymmetrical());
  EXPECT_FALSE(make<float>({kNaN, kNaN}).isSymmetrical());
}

TEST(VectorOrder, AntiSymmetryPerType) {
  // Each x[i] must equal -x[n - 1 - i]. Fewer than two elements gives false. The middle of an odd
  // count is not tested, as 5 in {1, 5, -1} and 9 in {0, 9, 0} show.
  EXPECT_FALSE(Vector<int>().isAntiSymmetrical());
  EXPECT_FALSE(make<int>({0}).isAntiSymmetrical());
  EXPECT_TRUE(make<int>({1, 5, -1}).isAntiSymmetrical());
  EXPECT_TRUE(make<int>({1, -1}).isAntiSymmetrical());
  EXPECT_FALSE(make<int>({1, 2, -1, -1}).isAntiSymmetrical());
  EXPECT_TRUE(make<int>({INT_MIN, INT_MIN}).isAntiSymmetrical());
  EXPECT_TRUE(make<float>({0.0f, -0.0f}).isAntiSymmetrical());
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(make<double>({inf, 3, -inf}).isAntiSymmetrical());
  // These follow C++ negation after promotion. -255 is an int, so 1 and 255 as unsigned char fail.
  // -(-128) is 128, so the char pair fails. Unsigned int negation wraps, so 1 and 4294967295 pass.
  EXPECT_FALSE(make<unsigned char>({1, 255}).isAntiSymmetrical());
  EXPECT_TRUE(make<unsigned char>({0, 9, 0}).isAntiSymmetrical());
  EXPECT_FALSE(make<char>({-128, -128}).isAntiSymmetrical());
  EXPECT_TRUE(make<char>({-127, 127}).isAntiSymmetrical());
  EXPECT_FALSE(make<unsigned short>({1, 65535}).isAntiSymmetrical());
  EXPECT_TRUE(make<unsigned int>({1u, 4294967295u}).isAntiSymmetrical());
  // -false is 0 and matches false, but -true is -1 and never equals true.
  EXPECT_TRUE(make<bool>({false, false}).isAntiSymmetrical());
  EXPECT_FALSE(make<bool>({true, true}).isAntiSymmetrical());
}

TEST(VectorOrder, EmptyVectorsRaise) {
  const Vector<double> empty;
  // Each method names itself as where, so these also show which method detected the empty input.
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { (void)empty.min(); }, "T Vector<T>::min() const"},
      {[&] { (void)empty.max(); }, "T Vector<T>::max() const"},
      {[&] { (void)empty.range(); }, "Vector<T> Vector<T>::range() const"},
      {[&] { (void)empty.minPos(); }, "int Vector<T>::minPos() const"},
      {[&] { (void)empty.maxPos(); }, "int Vector<T>::maxPos() const"},
      {[&] { (void)empty.median(); }, "T Vector<T>::median() const"},
      {[&] { (void)empty.isIncreasing(); }, "bool Vector<T>::isIncreasing() const"},
      {[&] { (void)empty.isDecreasing(); }, "bool Vector<T>::isDecreasing() const"},
  };
  for (const auto& [call, where] : cases) expectError<SizeError>(call, where, "This vector is empty.");
  // A negative stored size counts as empty too.
  expectError<SizeError>([] { (void)Vector<int>(-4).min(); }, "T Vector<T>::min() const", "This vector is empty.");
}

}  // namespace
