/*
 * Checks Vector's sums and moments: sum, prod, their running forms csum and cprod, the lag
 * difference diff, mean, sse, var, std, sem, mad and the Numbers summary. Totals start from the
 * first element and accumulate in the element type. Integer totals therefore wrap, float totals
 * round in float, and bool totals act as logical or and and. The where texts of the errors show
 * which method each one goes through: std reports var's, mad reports median's, and numbers reports
 * min's or mean's. Integer types are refused moments with a TypeError, and char is refused only
 * after its size tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "linalg/numbers.h"
#include "linalg/vremivector.h"
#include "support/programerror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/testing.h"

namespace {

const char* const kEmpty = "This vector is empty.";
const char* const kDiffWhere = "Vector<T> Vector<T>::diff(const int) const";

TEST(VectorSums, SumAndProductStartFromTheFirstElement) {
  EXPECT_EQ(make<int>({7}).sum(), 7);
  EXPECT_EQ(make<int>({7}).prod(), 7);
  EXPECT_EQ(make<int>({1, 2, 3, 4}).sum(), 10);
  EXPECT_EQ(make<int>({1, 2, 3, 4}).prod(), 24);
  EXPECT_EQ(make<int>({0, 5}).prod(), 0);
  EXPECT_EQ(make<double>({0.5, 0.25, -2}).sum(), -1.25);
  // A float total accumulates in float: 1 + 2^-24 is lost, twice.
  EXPECT_EQ(make<float>({1.0f, 5.9604645e-08f, 5.9604645e-08f}).sum(), 1.0f);
  EXPECT_EQ(make<double>({1.0, 5.9604645e-08, 5.9604645e-08}).sum(), 1.0 + 2 * 5.9604645e-08);
}

TEST(VectorSums, IntegerTotalsWrapAndBoolTotalsAreLogical) {
  // 100 + 100 = 200 wraps to -56 in char. 200 + 100 = 300 leaves 44 in unsigned char, and 16 · 16
  // = 256 leaves 0.
  EXPECT_EQ(make<char>({100, 100}).sum(), char(-56));
  EXPECT_EQ(make<unsigned char>({200, 100}).sum(), 44);
  EXPECT_EQ(make<unsigned char>({16, 16}).prod(), 0);
  EXPECT_EQ(make<short>({32767, 1}).sum(), SHRT_MIN);
  // 65535 · 65535 = 2^32 - 2^17 + 1, which is 1 modulo 2^16.
  EXPECT_EQ(make<unsigned short>({65535, 65535}).prod(), 1);
  EXPECT_EQ(make<int>({INT_MAX, 1}).sum(), INT_MIN);
  // 65536 · 65536 = 2^32 wraps to 0, and 4294967295 + 2 wraps to 1 as unsigned.
  EXPECT_EQ(make<int>({65536, 65536}).prod(), 0);
  EXPECT_EQ(make<unsigned int>({4294967295u, 2u}).sum(), 1u);
  // A bool total stays true once any element is true. A bool product is false once any element is
  // false.
  EXPECT_TRUE(make<bool>({true, true}).sum());
  EXPECT_TRUE(make<bool>({false, true, false}).sum());
  EXPECT_FALSE(make<bool>({false, false}).sum());
  EXPECT_TRUE(make<bool>({true, true}).prod());
  EXPECT_FALSE(make<bool>({true, false, true}).prod());
}

TEST(VectorSums, EmptyVectorsRaise) {
  Vector<int> empty;
  // A negative stored size counts as empty for the totals as well.
  Vector<float> negative(-2);
  expectError<SizeError>([&] { (void)empty.sum(); }, "T Vector<T>::sum() const", kEmpty);
  expectError<SizeError>([&] { (void)empty.prod(); }, "T Vector<T>::prod() const", kEmpty);
  expectError<SizeError>([&] { (void)negative.sum(); }, "T Vector<T>::sum() const", kEmpty);
}

TEST(VectorSums, RunningTotalsAndDifferences) {
  const Vector<int> x = make<int>({1, 2, 3});
  // csum and cprod keep the running total at each position: 1, 1 + 2, 1 + 2 + 3 and 1, 1 · 2, 1 ·
  // 2 · 3.
  EXPECT_EQ(values(x.csum()), (std::vector<int>{1, 3, 6}));
  EXPECT_EQ(values(x.cprod()), (std::vector<int>{1, 2, 6}));
  for (const Vector<int>& r : {Vector<int>().csum(), Vector<int>().cprod()}) {
    EXPECT_EQ(r.getSize(), 0);
    EXPECT_EQ(r.data(), nullptr);
  }
  // Empty input gives an empty result with no storage. A negative stored size is kept as it is
  // instead of raising.
  EXPECT_EQ(Vector<int>(-3).csum().getSize(), -3);
  EXPECT_EQ(values(make<char>({100, 100}).csum()), (std::vector<char>{100, -56}));
  EXPECT_EQ(values(make<bool>({false, true, false}).csum()), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(values(make<bool>({true, true, false, true}).cprod()), (std::vector<bool>{true, true, false, false}));

  int storage[4] = {1, 4, 9, 16};
  // squares wraps storage without its own copy, yet diff must return a vector with its own
  // storage.
  const Vector<int> squares(4, storage);
  const Vector<int> d1 = squares.diff(1);
  EXPECT_FALSE(d1.isShallow());
  // diff(k) puts x[i + k] - x[i] at i for i < n - k and zeros in the last k places. Here that is 4
  // - 1, 9 - 4, 16 - 9, then 0.
  EXPECT_EQ(values(d1), (std::vector<int>{3, 5, 7, 0}));
  EXPECT_EQ(values(squares.diff(2)), (std::vector<int>{8, 12, 0, 0}));
  EXPECT_EQ(values(squares.diff(3)), (std::vector<int>{15, 0, 0, 0}));
  EXPECT_EQ(values(make<int>({5}).diff(0)), (std::vector<int>{0}));
  // 3 - 5 is -2, stored as 254 in unsigned char. INT_MAX - INT_MIN wraps to -1. In bool, false -
  // true is nonzero and becomes true.
  EXPECT_EQ(values(make<unsigned char>({5, 3}).diff(1)), (std::vector<unsigned char>{254, 0}));
  EXPECT_EQ(values(make<int>({INT_MIN, INT_MAX}).diff(1)), (std::vector<int>{-1, 0}));
  EXPECT_EQ(values(make<bool>({true, true, false}).diff(1)), (std::vector<bool>{false, true, false}));

  // The lag must be below the size, so 4 fails on four elements and 0 fails on an empty vector.
  // Any negative lag gets its own text.
  const std::pair<int, const char*> failures[] = {
      {4, "This vector does not contain enough elements"},
      {100, "This vector does not contain enough elements"},
      {-1, "Negative lag"},
      {INT_MIN, "Negative lag"},
  };
  // The init-capture copies k, because a C++17 lambda cannot capture a structured binding by name.
  for (const auto& [k, what] : failures) expectError<SizeError>([&, k = k] { (void)squares.diff(k); }, kDiffWhere, what);
  expectError<SizeError>([] { (void)Vector<float>().diff(0); }, kDiffWhere,
                         "This vector does not contain enough elements");
}

TEST(VectorSums, MomentsOfFloatingVectors) {
  const Vector<float> x = make<float>({1, 2, 3, 4});
  // Deviations from 2.5 square to 2.25, 0.25, 0.25 and 2.25, so sse is 5 and var divides it by n
  // to give 1.25. sem(true) is √5 / (√3 · √4) ≈ 0.645497, and sem(false) is √5 / 4 ≈ 0.559017.
  EXPECT_EQ(x.mean(), 2.5f);
  EXPECT_EQ(x.sse(), 5.0f);
  EXPECT_EQ(x.var(), 1.25f);
  EXPECT_EQ(x.std(), std::sqrt(1.25f));
  EXPECT_NEAR(x.sem(true), 0.645497, 1e-6);
  EXPECT_NEAR(x.sem(false), 0.559017, 1e-6);
  // The sample divisor is the product of the two roots, formed in double.
  EXPECT_EQ(x.sem(true), static_cast<float>(static_cast<double>(std::sqrt(5.0f)) / (std::sqrt(3.0) * std::sqrt(4.0))));
  const Vector<long double> y = make<long double>({1, 2, 3, 4});
  EXPECT_EQ(y.sem(true), std::sqrt(5.0L) / static_cast<long double>(std::sqrt(3.0) * std::sqrt(4.0)));
  EXPECT_EQ(y.sem(false), std::sqrt(5.0L) / 4);
  // The mean is 5 and the squared deviations sum to 32. var is then 32 / 8 = 4, so the divisor is
  // n and not n - 1.
  EXPECT_EQ(make<double>({2, 4, 4, 4, 5, 5, 7, 9}).std(), 2.0);
  EXPECT_TRUE(std::isnan(make<double>({1, NAN, 3}).var()));

  // The float mean is the float sum divided in float: a million tenths do
  // not come to exactly one tenth.
  Vector<float> tenths(1000000);
  tenths.fill(0.1f);
  // The loop adds 0.1f in element order starting from the first element, the same float
  // accumulation as mean, so the comparison can be exact.
  float total = 0.1f;
  for (int i = 1; i < 1000000; ++i) total += 0.1f;
  EXPECT_EQ(tenths.mean(), total / 1000000.0f);
  EXPECT_NE(tenths.mean(), 0.1f);
}

TEST(VectorSums, OneElement) {
  const Vector<double> x = make<double>({-3.5});
  EXPECT_EQ(x.sum(), -3.5);
  EXPECT_EQ(x.prod(), -3.5);
  EXPECT_EQ(x.mean(), -3.5);
  EXPECT_EQ(x.sse(), 0.0);
  EXPECT_EQ(x.var(), 0.0);
  EXPECT_EQ(x.std(), 0.0);
  EXPECT_EQ(x.mad(), 0.0);
  // With one element sse is 0, so the forms that divide by n give 0. sem(true) would divide by √(n
  // - 1) = 0 and raises instead.
  EXPECT_EQ(x.sem(false), 0.0);
  expectError<SizeError>([&] { (void)x.sem(true); }, "T Vector<T>::sem(const bool) const",
                         "This vector contains a single value.");
}

TEST(VectorSums, MedianAbsoluteDeviation) {
  // The median 3 gives deviations 2, 1, 0, 1, 97, whose median is 1. For {1, 2, 3, 4} the median
  // 2.5 gives 1.5, 0.5, 0.5, 1.5, whose median is again 1.
  EXPECT_EQ(make<double>({1, 2, 3, 4, 100}).mad(), 1.0);
  EXPECT_EQ(make<float>({1, 2, 3, 4}).mad(), 1.0f);
  EXPECT_EQ(make<int>({1, 2, 3, 4, 100}).mad(), 1);
  // The median 0 gives deviations 10, 0, 10. For {INT_MIN, 0, 0} two of the three deviations are
  // 0, so the median is 0.
  EXPECT_EQ(make<int>({-10, 0, 10}).mad(), 10);
  EXPECT_EQ(make<int>({INT_MIN, 0, 0}).mad(), 0);
  // Everything wraps in int: the median is -1073741823, the deviations
  // 1073741825 and 1073741824, whose middle sum passes INT_MAX.
  EXPECT_EQ(make<int>({INT_MIN, INT_MIN, 1, 1}).mad(), -1073741823);
  // A char deviation of 200 enters as -56 and sorts first: the deviations
  // 200, 0, 27 have the median 0, not 27.
  EXPECT_EQ(make<char>({-100, 100, 127}).mad(), char(0));
  // The median (100 + 127) / 2 = 113 gives deviations 213, 13, 14, 14. 213 enters as -43 and sorts
  // first, leaving 13 and 14 in the middle, whose average truncates to 13.
  EXPECT_EQ(make<char>({-100, 100, 127, 127}).mad(), char(13));
  // The median 3 gives deviations 8, 0, 7, whose median is 7.
  EXPECT_EQ(make<char>({-5, 3, 10}).mad(), char(7));
  // The median of {true, true, false} is true. The deviations false, false, true then have the
  // median false.
  EXPECT_FALSE(make<bool>({true, true, false}).mad());
  EXPECT_FALSE(make<bool>({true, false, false, true, true, false}).mad());
}

TEST(VectorSums, BoolMomentsAreLogical) {
  const Vector<bool> two = make<bool>({true, true});
  EXPECT_TRUE(two.sum());
  EXPECT_TRUE(two.prod());
  // mean's false and var's false fit an integer division 1 / 2. sem's true fits nonzero quotients,
  // such as √1 / 2 = 0.5, formed in floating point before the conversion to bool.
  EXPECT_FALSE(two.mean());
  EXPECT_TRUE(two.sse());
  EXPECT_FALSE(two.var());
  EXPECT_FALSE(two.std());
  EXPECT_TRUE(two.sem(true));
  EXPECT_TRUE(two.sem(false));
  const Vector<bool> one = make<bool>({true});
  EXPECT_TRUE(one.mean());
  // With one true the mean is true and the deviation true - true is 0, so sse and sem(false) are
  // false.
  EXPECT_FALSE(one.sse());
  EXPECT_FALSE(one.sem(false));
  const Vector<bool> none = make<bool>({false, false, false});
  EXPECT_FALSE(none.sse());
  EXPECT_FALSE(none.sem(true));
}

TEST(VectorSums, EmptyVectorsRaiseWithTheirOwnTexts) {
  const Vector<float> empty;
  // std fails inside var, mad fails inside median, and numbers fails inside min, which numbers
  // reaches first.
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { (void)empty.mean(); }, "T Vector<T>::mean() const"},
      {[&] { (void)empty.sse(); }, "T Vector<T>::sse() const"},
      {[&] { (void)empty.var(); }, "T Vector<T>::var() const"},
      {[&] { (void)empty.std(); }, "T Vector<T>::var() const"},
      {[&] { (void)empty.mad(); }, "T Vector<T>::median() const"},
      {[&] { (void)empty.sem(false); }, "T Vector<T>::sem(const bool) const"},
      {[&] { (void)empty.sem(true); }, "T Vector<T>::sem(const bool) const"},
      {[&] { (void)empty.numbers(); }, "T Vector<T>::min() const"},
      {[&] { (void)Vector<int>().numbers(); }, "T Vector<T>::min() const"},
      {[&] { (void)Vector<int>().mad(); }, "T Vector<T>::median() const"},
      {[&] { (void)Vector<char>().var(); }, "T Vector<T>::var() const"},
      {[&] { (void)Vector<char>().std(); }, "T Vector<T>::var() const"},
      {[&] { (void)Vector<char>().sse(); }, "T Vector<T>::sse() const"},
      {[&] { (void)Vector<char>().sem(true); }, "T Vector<T>::sem(const bool) const"},
      {[&] { (void)Vector<bool>().mean(); }, "T Vector<T>::mean() const"},
  };
  for (const auto& [call, where] : cases) expectError<SizeError>(call, where, kEmpty);
  expectError<SizeError>([] { (void)make<char>({1}).sem(true); }, "T Vector<T>::sem(const bool) const",
                         "This vector contains a single value.");
}

TEST(VectorSums, IntegerTypesRefuseMoments) {
  const char* const kInt = "Method not available for type 'int'";
  const Vector<int> ints = make<int>({1, 2});
  // int is refused even when empty, so its type test comes before the size test. numbers on
  // non-empty ints fails in mean, after min has passed.
  expectError<TypeError>([&] { (void)ints.mean(); }, "int Vector<int>::mean()", kInt);
  expectError<TypeError>([&] { (void)Vector<int>().mean(); }, "int Vector<int>::mean()", kInt);
  expectError<TypeError>([&] { (void)ints.sse(); }, "int Vector<int>::sse() const", kInt);
  expectError<TypeError>([&] { (void)Vector<int>().var(); }, "int Vector<int>::var() const", kInt);
  expectError<TypeError>([&] { (void)ints.std(); }, "int Vector<int>::std() const", kInt);
  expectError<TypeError>([&] { (void)ints.sem(true); }, "int Vector<int>::sem(const bool) const", kInt);
  expectError<TypeError>([&] { (void)ints.numbers(); }, "int Vector<int>::mean()", kInt);
  // mad is refused for unsigned int and short, while int and char accept it.
  expectError<TypeError>([] { (void)make<unsigned int>({1}).mad(); }, "unsigned int Vector<unsigned int>::mad() const",
                         "Method not available for type 'unsigned int'");
  expectError<TypeError>([] { (void)make<unsigned short>({1}).var(); },
                         "unsigned short Vector<unsigned short>::var() const",
                         "Method not available for type 'unsigned short'");
  expectError<TypeError>([] { (void)Vector<short>().mad(); }, "short Vector<short>::mad() const",
                         "Method not available for type 'short'");
  expectError<TypeError>([] { (void)make<unsigned char>({3}).numbers(); },
                         "unsigned char Vector<unsigned char>::mean()", "Method not available for type 'unsigned char'");
  // char reaches the refusal of mean() once past its own size tests.
  const Vector<char> chars = make<char>({1, 2});
  for (const std::function<void()>& call : std::vector<std::function<void()>>{
           [&] { (void)chars.mean(); }, [&] { (void)chars.sse(); }, [&] { (void)chars.var(); },
           [&] { (void)chars.std(); }, [&] { (void)chars.sem(false); }, [&] { (void)chars.numbers(); }})
    expectError<TypeError>(call, "char Vector<char>::mean()", "Method not available for type 'char'");
  // The median of {1, 2} is (1 + 2) / 2 = 1. The deviations 0 and 1 then average to 0.
  EXPECT_EQ(chars.mad(), char(0));
}

TEST(VectorSums, NumbersRecord) {
  const Numbers<float> n = make<float>({3, 1, 2}).numbers();
  EXPECT_EQ(n.getCount(), 3u);
  EXPECT_EQ(n.getMinimum(), 1.0f);
  EXPECT_EQ(n.getMaximum(), 3.0f);
  EXPECT_EQ(n.getMedian(), 2.0f);
  EXPECT_EQ(n.getSum(), 6.0f);
  EXPECT_EQ(n.getMean(), 2.0f);
  // No standard deviation is stored, so reading it raises and the printout leaves the StdDev field
  // blank.
  expectError<ProgramError>([&] { (void)n.getStddev(); }, "T Numbers<T>::getStddev() const", "Stddev: undefined entry");
  std::ostringstream out;
  out << n;
  EXPECT_EQ(out.str(), "Count:   3\nMinimum: 1\nMedian:  2\nMaximum: 3\nSum:     6\nMean:    2\nStdDev:  \n");
  const Numbers<bool> b = make<bool>({true, false}).numbers();
  EXPECT_EQ(b.getCount(), 2u);
  EXPECT_TRUE(b.getSum());
  // The bool summary keeps logical totals: the sum is true, and the mean 1 / 2 is false.
  EXPECT_FALSE(b.getMean());
}

}  // namespace
