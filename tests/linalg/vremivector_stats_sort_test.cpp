/*
 * Checks Vector::sort and its qsort-style comparator __compare. It covers ascending order in each
 * element type, in-place sorting of a shallow view, and the handling of NaN and signed zeros. The
 * local helpers copy an initializer list into a Vector and read a Vector back as std::vector, so
 * sorted() returns the sorted contents for direct comparison. The comparator returns -1, 0 or 1
 * and ranks any NaN operand above. In sort() this shows up as every NaN collected after all the
 * numbers, which a large random vector checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "linalg/vremivector.h"

namespace {

template <typename T>
Vector<T> make(std::initializer_list<T> values) {
  return Vector<T>(std::vector<T>(values));
}

template <typename T>
std::vector<T> values(const Vector<T>& v) {
  std::vector<T> out;
  for (int i = 0; i < v.getSize(); ++i) out.push_back(v[i]);
  return out;
}

// Sorts a Vector built from input and hands back its contents. Empty and single-element inputs
// take the same path.
template <typename T>
std::vector<T> sorted(std::initializer_list<T> input) {
  Vector<T> v = make<T>(input);
  v.sort();
  return values(v);
}

TEST(VectorSort, AscendingInTheElementTypesOrder) {
  EXPECT_EQ(sorted<int>({3, -1, 2}), (std::vector<int>{-1, 2, 3}));
  EXPECT_EQ(sorted<char>({5, -5, 127, -128}), (std::vector<char>{-128, -5, 5, 127}));
  EXPECT_EQ(sorted<unsigned char>({200, 5}), (std::vector<unsigned char>{5, 200}));
  // false orders before true.
  EXPECT_EQ(sorted<bool>({true, false, true}), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(sorted<unsigned int>({4294967295u, 0u, 7u}), (std::vector<unsigned int>{0u, 7u, 4294967295u}));
  EXPECT_EQ(sorted<short>({-32768, 32767, 0}), (std::vector<short>{-32768, 0, 32767}));
  EXPECT_EQ(sorted<long double>({2.5L, -1e300L, 1e-300L}), (std::vector<long double>{-1e300L, 1e-300L, 2.5L}));
  EXPECT_EQ(sorted<int>({}), std::vector<int>{});
  EXPECT_EQ(sorted<int>({4}), std::vector<int>{4});
}

TEST(VectorSort, ShallowVectorIsSortedWhereItLooks) {
  float storage[5] = {9.0f, 3.0f, 1.0f, 2.0f, 0.0f};
  // view covers storage[1] to storage[3]. Sorting must rearrange only those three values and keep
  // the view's pointer.
  Vector<float> view(3, storage + 1);
  view.sort();
  EXPECT_TRUE(view.isShallow());
  EXPECT_EQ(view.data(), storage + 1);
  EXPECT_EQ((std::vector<float>(storage, storage + 5)), (std::vector<float>{9.0f, 1.0f, 2.0f, 3.0f, 0.0f}));
}

TEST(VectorSort, CompareFollowsQsortConventionWithNaNAlwaysAbove) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float a, b;
    int expected;
  };
  // Any NaN operand gives 1, so a NaN compares above every number and above another NaN. -0.0 and
  // 0.0 give 0.
  const Case cases[] = {{1, 2, -1}, {2, 1, 1}, {2, 2, 0}, {-0.0f, 0.0f, 0}, {nan, 1, 1}, {1, nan, 1}, {nan, nan, 1}};
  for (const Case& c : cases) EXPECT_EQ(Vector<float>::__compare(&c.a, &c.b), c.expected) << c.a << " " << c.b;

  const char lo = -1, hi = 1;
  EXPECT_EQ(Vector<char>::__compare(&lo, &hi), -1);
  const unsigned char big = 200, small = 5;
  EXPECT_EQ(Vector<unsigned char>::__compare(&big, &small), 1);
  const bool f = false, t = true;
  EXPECT_EQ(Vector<bool>::__compare(&f, &t), -1);
  EXPECT_EQ(Vector<bool>::__compare(&t, &t), 0);
  const unsigned int u0 = 0, umax = 4294967295u;
  EXPECT_EQ(Vector<unsigned int>::__compare(&umax, &u0), 1);

  // On data without NaN the comparator sorts as sort() does.
  std::vector<int> raw = {5, -3, 8, 0, -3, 2};
  // __compare takes qsort's untyped pointers, so it plugs into std::qsort directly.
  std::qsort(raw.data(), raw.size(), sizeof(int), Vector<int>::__compare);
  EXPECT_EQ(raw, sorted<int>({5, -3, 8, 0, -3, 2}));
}

// Many NaNs, zeros of both signs and repeated values: nothing may be lost,
// duplicated or read outside the storage (the sanitizer build checks that).
TEST(VectorSort, NaNsGoLastAndNothingIsLost) {
  std::mt19937 engine(12345);
  std::uniform_int_distribution<int> pick(0, 9);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int n = 5000;
  Vector<double> v(n);
  for (int i = 0; i < n; ++i) {
    const int r = pick(engine);
    // About three draws in ten are NaN and one in ten is -0.0. The rest are 0.0 (r = 5 or 7) or
    // -3, -1.5, 1.5 and 3.
    v[i] = r < 3 ? nan : r == 3 ? 0.0 : r == 4 ? -0.0 : (r - 7) * 1.5;
  }
  auto census = [](const Vector<double>& x) {
    std::map<int, int> counts;  // NaN, -0, +0 and each number by its own key
    for (int i = 0; i < x.getSize(); ++i) {
      const double e = x[i];
      // Keys 1000, 2000 and 3000 set apart NaN, -0 and +0. Other values map to e · 2, which here
      // is -6, -3, 3 or 6 and never collides with them.
      const int key = std::isnan(e) ? 1000 : e == 0.0 ? (std::signbit(e) ? 2000 : 3000) : static_cast<int>(e * 2);
      ++counts[key];
    }
    return counts;
  };
  const auto before = census(v);
  v.sort();
  EXPECT_EQ(census(v), before);
  // firstNaN starts at n, so a sorted result without any NaN fails the next check instead of
  // passing silently.
  int firstNaN = n;
  for (int i = 0; i < n; ++i)
    if (std::isnan(v[i])) {
      firstNaN = i;
      break;
    }
  EXPECT_LT(firstNaN, n);
  for (int i = firstNaN; i < n; ++i) EXPECT_TRUE(std::isnan(v[i])) << i;
  for (int i = 1; i < firstNaN; ++i) EXPECT_LE(v[i - 1], v[i]) << i;
}

}  // namespace
