/*
 * Checks Vector::histogram, which counts elements into nbins bins from start with a given width,
 * and the static histogramBin, which finds the bin of one value. Bin 0 takes everything below
 * start + width. The last bin takes everything from its lower bound upward, NaN included. Bins are
 * chosen by bisection on the lower bounds. An optional mask of the same size selects the elements
 * whose mask entry is nonzero. Errors are SizeErrors whose where and what texts are compared
 * verbatim through the local expectError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "linalg/vremivector.h"
#include "support/sizeerror.h"

namespace {

template <typename T>
Vector<T> make(std::initializer_list<T> values) {
  return Vector<T>(std::vector<T>(values));
}

std::vector<unsigned int> values(const Vector<unsigned int>& v) {
  std::vector<unsigned int> out;
  for (int i = 0; i < v.getSize(); ++i) out.push_back(v[i]);
  return out;
}

// Runs call and requires it to throw E. Any other exception type escapes to gtest, and a normal
// return is recorded as a failure naming the expected text.
template <typename E>
void expectError(const std::function<void()>& call, const std::string& where, const std::string& what) {
  try {
    call();
    ADD_FAILURE() << "no error for " << what;
  } catch (const E& e) {
    EXPECT_EQ(e.getWhere(), where);
    EXPECT_EQ(e.getWhat(), what);
  }
}

const char* const kWhere = "Vectorui Vector<T>::histogram(...)";
using Counts = std::vector<unsigned int>;

TEST(VectorHistogram, OuterBinsAreOpenAndLowerBoundsInclusive) {
  // The inner bounds here are 2 and 4. So 0, 1 and -1 fall in bin 0, 2 and 3 in bin 1, and 4, 5
  // and 10 in the open last bin.
  EXPECT_EQ(values(make<int>({0, 1, 2, 3, 4, 5, -1, 10}).histogram(0, 2, 3)), (Counts{3, 2, 3}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN is below no bound, so it lands with 100 in the last bin.
  EXPECT_EQ(values(make<float>({0, 1.9999f, 2, -5, 100, nan}).histogram(0, 2, 3)), (Counts{3, 1, 2}));
  EXPECT_EQ(values(make<double>({0.5, 1.5, 2.5, 2.0, 1.0}).histogram(0, 1, 3)), (Counts{1, 2, 2}));
  EXPECT_EQ(values(make<char>({-128, -1, 0, 127}).histogram(-100, 50, 5)), (Counts{1, 1, 1, 0, 1}));
  EXPECT_EQ(values(make<unsigned char>({0, 127, 128, 255}).histogram(0, 128, 2)), (Counts{2, 2}));
  EXPECT_EQ(values(make<long double>({-1, 0, 0.5L, 7}).histogram(0, 0.25L, 4)), (Counts{2, 0, 1, 1}));
  // false + true gives the single inner bound true, so each true opens bin 1.
  EXPECT_EQ(values(make<bool>({true, false, true}).histogram(false, true, 2)), (Counts{1, 2}));
  EXPECT_EQ(values(make<unsigned int>({0u, 4294967295u, 2147483648u}).histogram(0u, 2147483648u, 2)), (Counts{1, 2}));
}

TEST(VectorHistogram, DegenerateWidthsAndBinCounts) {
  // With zero width every inner bound is 0. So 5 and 0 reach the last bin, and only -5 stays in
  // bin 0.
  EXPECT_EQ(values(make<int>({5, -5, 0}).histogram(0, 0, 4)), (Counts{1, 0, 0, 2}));
  EXPECT_EQ(values(make<double>({3, -2, 8}).histogram(0, 1, 1)), (Counts{3}));
  // A negative width decides by the bisection as written (bounds 0, -1, -2):
  // only -5 falls below the middle bound.
  EXPECT_EQ(values(make<int>({-1, 0, 1, -5}).histogram(0, -1, 3)), (Counts{1, 0, 3}));

  // With no elements the bins are still allocated and zeroed, and the bin count check is never
  // reached. Zero bins on an empty vector therefore yield an empty result with null storage, while
  // the same count raises once there is an element to count.
  const Vector<unsigned int> five = Vector<int>().histogram(0, 1, 5);
  EXPECT_EQ(values(five), (Counts{0, 0, 0, 0, 0}));
  EXPECT_FALSE(five.isShallow());
  const Vector<unsigned int> none = Vector<int>().histogram(0, 1, 0);
  EXPECT_EQ(none.getSize(), 0);
  EXPECT_EQ(none.data(), nullptr);
  for (int nbins : {0, -3})
    expectError<SizeError>([nbins] { (void)make<int>({1}).histogram(0, 1, nbins); }, kWhere, "Invalid number of bins");
}

TEST(VectorHistogram, IntegerBoundsAreExact) {
  // 65535·1 would wrap in 16 bits; the bound stays 65535 and the element
  // opens bin 1.
  const Vector<unsigned int> h = make<unsigned short>({65535}).histogram(0, 65535, 70000);
  ASSERT_EQ(h.getSize(), 70000);
  EXPECT_EQ(h[1], 1u);
  EXPECT_EQ(make<char>({100}).histogram(0, 100, 3)[1], 1u);
  // The bounds are INT_MIN + k · INT_MAX, that is -1, 2147483646 and 4294967293 when formed wider
  // than int. INT_MAX therefore counts in bin 2.
  EXPECT_EQ(make<int>({2147483647}).histogram(-2147483647 - 1, 2147483647, 4)[2], 1u);
  // The bound of bin 1 is twice 4294967295, above the unsigned range. Formed exactly, it exceeds
  // the element, which stays in bin 0.
  EXPECT_EQ(make<unsigned int>({4294967295u}).histogram(4294967295u, 4294967295u, 2147483647)[0], 1u);
}

TEST(VectorHistogram, MaskSelects) {
  const Vector<double> x = make<double>({0.5, 1.5, 2.5});
  EXPECT_EQ(values(x.histogram(0, 1, 3, make<double>({1, 0, 1}))), (Counts{1, 0, 1}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A mask entry selects when it is nonzero. So NaN and -2 select, while -0.0 compares equal to
  // zero and does not.
  EXPECT_EQ(values(x.histogram(0, 1, 3, make<double>({nan, -0.0, -2}))), (Counts{1, 0, 1}));
  EXPECT_EQ(values(make<bool>({true, false}).histogram(false, true, 2, make<bool>({false, true}))), (Counts{1, 0}));
  expectError<SizeError>([&] { (void)x.histogram(0, 1, 3, make<double>({1, 1})); }, kWhere, "Incompatible mask size");
  // The mask test comes before the bin count test.
  expectError<SizeError>([&] { (void)x.histogram(0, 1, 0, make<double>({1})); }, kWhere, "Incompatible mask size");
  expectError<SizeError>([&] { (void)x.histogram(0, 1, 0, make<double>({0, 1, 0})); }, kWhere,
                         "Invalid number of bins");
  // An all-zero mask counts nothing, so zero bins raise no error here.
  const Vector<unsigned int> nothing = x.histogram(0, 1, 0, make<double>({0, 0, -0.0}));
  EXPECT_EQ(nothing.getSize(), 0);
  EXPECT_EQ(values(x.histogram(0, 1, 2, make<double>({0, 0, 0}))), (Counts{0, 0}));
}

// The matrix and image histograms count element by element with this search.
TEST(VectorHistogram, BinSearchAgreesWithTheHistogram) {
  const Vector<float> x = make<float>({-3, 0, 0.3f, 0.7f, 1, 9, std::numeric_limits<float>::quiet_NaN()});
  const Vector<unsigned int> h = x.histogram(0, 0.25f, 5);
  Counts counted(5, 0);
  for (int i = 0; i < x.getSize(); ++i) ++counted[Vector<float>::histogramBin(x[i], 0, 0.25f, 5)];
  EXPECT_EQ(values(h), counted);
  // The bounds are -7, -4 and -1. -7 is not below -7, so it opens bin 1.
  EXPECT_EQ(Vector<short>::histogramBin(-7, -10, 3, 4), 1);
  // Called directly, histogramBin still reports its zero-bin refusal under histogram's where text.
  expectError<SizeError>([] { (void)Vector<int>::histogramBin(1, 0, 1, 0); }, kWhere, "Invalid number of bins");
}

}  // namespace
