#include <gtest/gtest.h>

#include <climits>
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

template <typename E>
void expectError(const std::function<void()>& call, const std::string& where, const std::string& what) {
  try {
    call();
    ADD_FAILURE() << "no error for " << where;
  } catch (const E& e) {
    EXPECT_EQ(e.getWhere(), where);
    EXPECT_EQ(e.getWhat(), what);
  }
}

const char* const kEmpty = "This vector is empty.";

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
  EXPECT_EQ(make<char>({100, 100}).sum(), char(-56));
  EXPECT_EQ(make<unsigned char>({200, 100}).sum(), 44);
  EXPECT_EQ(make<unsigned char>({16, 16}).prod(), 0);
  EXPECT_EQ(make<short>({32767, 1}).sum(), SHRT_MIN);
  EXPECT_EQ(make<unsigned short>({65535, 65535}).prod(), 1);
  EXPECT_EQ(make<int>({INT_MAX, 1}).sum(), INT_MIN);
  EXPECT_EQ(make<int>({65536, 65536}).prod(), 0);
  EXPECT_EQ(make<unsigned int>({4294967295u, 2u}).sum(), 1u);
  EXPECT_TRUE(make<bool>({true, true}).sum());
  EXPECT_TRUE(make<bool>({false, true, false}).sum());
  EXPECT_FALSE(make<bool>({false, false}).sum());
  EXPECT_TRUE(make<bool>({true, true}).prod());
  EXPECT_FALSE(make<bool>({true, false, true}).prod());
}

TEST(VectorSums, EmptyVectorsRaise) {
  Vector<int> empty;
  Vector<float> negative(-2);
  expectError<SizeError>([&] { (void)empty.sum(); }, "T Vector<T>::sum() const", kEmpty);
  expectError<SizeError>([&] { (void)empty.prod(); }, "T Vector<T>::prod() const", kEmpty);
  expectError<SizeError>([&] { (void)negative.sum(); }, "T Vector<T>::sum() const", kEmpty);
}

}  // namespace
