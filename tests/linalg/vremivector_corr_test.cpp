#include <gtest/gtest.h>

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

template <typename T>
std::vector<T> values(const Vector<T>& v) {
  std::vector<T> out;
  for (int i = 0; i < v.getSize(); ++i) out.push_back(v[i]);
  return out;
}

template <typename E>
void expectError(const std::function<void()>& call, const std::string& where, const std::string& what) {
  try {
    call();
    ADD_FAILURE() << "no error raised, expected " << what;
  } catch (const E& e) {
    EXPECT_EQ(e.getWhere(), where);
    EXPECT_EQ(e.getWhat(), what);
  }
}

const char* const kPlainWhere = "Vector<T> Vector<T>::corr(const Vector&) const";
const char* const kMaskedWhere = "Vector<T> Vector<T>::corr(const Vector&, const Vector&) const";
const char* const kKernelWhat = "The kernel must have an odd number of elements";
const char* const kMaskWhat = "The mask is not the same length as this vector";

template <typename T>
class Correlation : public ::testing::Test {};
using SignedTypes = ::testing::Types<char, short, int, float, double, long double>;
TYPED_TEST_SUITE(Correlation, SignedTypes);

TYPED_TEST(Correlation, PlainAndMasked) {
  using T = TypeParam;
  struct Case {
    std::vector<T> x, w, mask;
    std::vector<T> corr, conv, maskedCorr, maskedConv;
  };
  const std::vector<Case> cases = {
      // r[k] = x[k - 1] - x[k + 1]; the mask mirrors the missing end samples.
      {{1, 2, 3, 4, 5}, {1, 0, -1}, {1, 1, 1, 1, 1},
       {-2, -2, -2, -2, 4}, {2, 2, 2, 2, -4}, {0, -2, -2, -2, 0}, {0, 2, 2, 2, 0}},
      {{1, 2, 3}, {1, 1, 1}, {1, 1, 1}, {3, 6, 5}, {3, 6, 5}, {5, 6, 7}, {5, 6, 7}},
      // Masked-out samples are copied, and are no neighbours of the others.
      {{1, 2, 3}, {1, 1, 1}, {1, 0, 1}, {3, 6, 5}, {3, 6, 5}, {1, 2, 3}, {1, 2, 3}},
      {{1, 10, 3}, {1, 1, 1}, {1, 1, 0}, {11, 14, 13}, {11, 14, 13}, {21, 12, 3}, {21, 12, 3}},
      // Asymmetric kernel: conv differs from corr also under the mask.
      {{1, 10, 3, 7}, {1, 2, 4}, {1, 1, 1, 0}, {42, 33, 44, 17}, {12, 27, 53, 26}, {52, 33, 56, 7}, {52, 27, 56, 7}},
      // One-element kernel: a scaling (masked: of the set samples only).
      {{1, 2, 3}, {3}, {0, 1, 1}, {3, 6, 9}, {3, 6, 9}, {1, 6, 9}, {1, 6, 9}},
      // Vectors shorter than the kernel.
      {{2}, {1, 2, 3, 4, 5}, {1}, {6}, {6}, {6}, {6}},
      {{1, 2}, {1, 2, 3, 4, 5, 6, 7}, {1, 1}, {14, 11}, {10, 13}, {20, 16}, {20, 16}},
      {{}, {1, 2, 3}, {}, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    const Vector<T> x{std::vector<T>(c.x)};
    const Vector<T> w{std::vector<T>(c.w)};
    const Vector<T> mask{std::vector<T>(c.mask)};
    EXPECT_EQ(values(x.corr(w)), c.corr);
    EXPECT_EQ(values(x.conv(w)), c.conv);
    EXPECT_EQ(values(x.corr(w, mask)), c.maskedCorr);
    EXPECT_EQ(values(x.conv(w, mask)), c.maskedConv);
    // Operands are left alone.
    EXPECT_EQ(values(x), c.x);
    EXPECT_EQ(values(w), c.w);
  }
}

TEST(Correlation, IntegerSumsWrap) {
  const Vector<unsigned char> x = make<unsigned char>({200, 200, 200});
  const Vector<unsigned char> w = make<unsigned char>({1, 1, 1});
  EXPECT_EQ(values(x.corr(w)), (std::vector<unsigned char>{144, 88, 144}));
  EXPECT_EQ(values(x.corr(w, w)), (std::vector<unsigned char>{88, 88, 88}));
  const Vector<int> big = make<int>({2147483647, 2147483647});
  EXPECT_EQ(values(big.corr(make<int>({1, 1, 1}))), (std::vector<int>{-2, -2}));
}

TEST(Correlation, Bool) {
  const Vector<bool> x = make<bool>({true, false, false, false});
  const Vector<bool> w = make<bool>({true, false, false});
  // A product is an and, a sum an or: r[k] = x[k - 1].
  EXPECT_EQ(values(x.corr(w)), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(values(x.conv(w)), (std::vector<bool>{false, false, false, false}));
  // Masked-out samples are copied, including a true one.
  EXPECT_EQ(values(x.corr(w, make<bool>({false, true, true, true}))), (std::vector<bool>{true, false, false, false}));
}

// The order of the additions is part of the result in floating point.
TEST(Correlation, FloatingOrderOfOperations) {
  // Plain: x[1] + (x[2] + x[0]); masked: (x[1] + x[0]) + x[2].
  const Vector<double> x = make<double>({1, 1, 1e16});
  const Vector<double> ones = make<double>({1, 1, 1});
  EXPECT_EQ(values(x.corr(ones)), (std::vector<double>{2, 1e16, 1e16}));
  EXPECT_EQ(values(x.corr(ones, ones)), (std::vector<double>{3, 1.0000000000000002e16, 1.0000000000000002e16}));

  // A neighbour standing in for a masked-out partner adds two products; one
  // standing in for a partner beyond the end multiplies the weight sum once.
  const Vector<double> y = make<double>({0.1, 0.1, 5});
  const Vector<double> w = make<double>({0.1, 1, 0.1});
  const Vector<double> r = y.corr(w, make<double>({1, 1, 0}));
  EXPECT_EQ(r[0], 0.12000000000000001);  // 0.1 + 0.1 * (0.1 + 0.1)
  EXPECT_EQ(r[1], 0.12000000000000002);  // 0.1 + 0.1 * 0.1 + 0.1 * 0.1
  EXPECT_EQ(r[2], 5.0);

  // A NaN mask element is set.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(values(make<double>({1, 2, 3}).corr(make<double>({2}), make<double>({nan, 0, -0.0}))),
            (std::vector<double>{2, 2, 3}));
}

TEST(Correlation, Errors) {
  const Vector<double> x = make<double>({1, 2, 3});
  const Vector<double> mask = make<double>({1, 1, 1});
  for (const std::vector<double>& kernel : {std::vector<double>{}, std::vector<double>{1, 1},
                                            std::vector<double>{1, 2, 3, 4}}) {
    const Vector<double> w{std::vector<double>(kernel)};
    expectError<SizeError>([&] { x.corr(w); }, kPlainWhere, kKernelWhat);
    expectError<SizeError>([&] { x.conv(w); }, kPlainWhere, kKernelWhat);
    expectError<SizeError>([&] { x.corr(w, mask); }, kMaskedWhere, kKernelWhat);
    expectError<SizeError>([&] { x.conv(w, mask); }, kMaskedWhere, kKernelWhat);
  }
  // The mask size is tested first, with any kernel.
  for (const std::vector<double>& kernel : {std::vector<double>{2}, std::vector<double>{1, 1}}) {
    const Vector<double> w{std::vector<double>(kernel)};
    for (const Vector<double>& bad : {make<double>({1, 1}), Vector<double>()}) {
      expectError<SizeError>([&] { x.corr(w, bad); }, kMaskedWhere, kMaskWhat);
      expectError<SizeError>([&] { x.conv(w, bad); }, kMaskedWhere, kMaskWhat);
    }
  }
  expectError<SizeError>([&] { Vector<double>().corr(make<double>({1}), mask); }, kMaskedWhere, kMaskWhat);
}

}  // namespace
