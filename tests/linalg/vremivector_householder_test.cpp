#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "linalg/vremivector.h"
#include "support/matherror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"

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

const char* const kEmptyWhere = "void Vector<T>::householderVector(...)";

template <typename T>
class HouseholderFloating : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(HouseholderFloating, FloatingTypes);

// Each beta is one correctly rounded quotient in T, so the results compare equal.
TYPED_TEST(HouseholderFloating, KnownVectors) {
  using T = TypeParam;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  struct Case {
    std::vector<T> x;
    std::vector<T> v;
    T beta;
  };
  const std::vector<Case> cases = {
      {{3, 4}, {1, -2}, T(8) / T(20)},     // u = -sigma / (x0 + mu)
      {{-3, 4}, {1, T(-0.5)}, T(128) / T(80)},  // u = x0 - mu
      {{0, 1}, {1, -1}, T(1)},             // x0 = 0 takes x0 - mu
      {{2, 0, 0}, {1, 0, 0}, T(0)},        // identity
      {{-2, 0, 0}, {1, 0, 0}, T(2)},       // sign flip of the first element
      {{5}, {1}, T(0)},                    // size 1
      {{-5}, {1}, T(2)},
      {{0}, {1}, T(0)},
      {{1, nan, 7}, {1, 0, 0}, T(0)},      // a NaN sigma is degenerate
      {{-1, 2, nan}, {1, 0, 0}, T(2)},
  };
  for (const Case& c : cases) {
    Vector<T> x{std::vector<T>(c.x)};
    T beta = T(-9);
    x.householderVector(beta);
    EXPECT_EQ(values(x), c.v) << "x0 = " << c.x[0];
    EXPECT_EQ(beta, c.beta) << "x0 = " << c.x[0];
  }
}

TEST(Householder, FloatTailThatUnderflowsIsCleared) {
  Vector<float> x = make<float>({1.0f, 1e-30f, -1e-30f});
  float beta = -1;
  x.householderVector(beta);
  EXPECT_EQ(values(x), (std::vector<float>{1, 0, 0}));
  EXPECT_EQ(beta, 0.0f);
}

// For this input an all-float or an all-double beta is one ulp away from the
// mixed-precision one that the single-precision decompositions rely on.
TEST(Householder, FloatBetaMixesPrecisions) {
  Vector<float> x = make<float>({0x1.0a090ap+1f, 0x1.41d80ep+1f, -0x1.160fcp+3f});
  float beta = 0;
  x.householderVector(beta);
  EXPECT_EQ(beta, 0x1.8d596ep-1f);
  EXPECT_EQ(values(x), (std::vector<float>{1.0f, -0x1.657218p-2f, 0x1.34d1f4p+0f}));
}

// P = I - beta v v^T maps x onto (|x|, 0, ..., 0) and is orthogonal.
TEST(Householder, ReflectionPropertyForRandomVectors) {
  std::mt19937 engine(20240611);
  std::uniform_real_distribution<double> uniform(-5.0, 5.0);
  for (int n = 2; n <= 10; ++n) {
    for (int round = 0; round < 20; ++round) {
      std::vector<double> x(static_cast<std::size_t>(n));
      for (double& e : x) e = uniform(engine);
      if (round == 0) x[0] = 0.0;
      if (round == 1) x[0] = -std::fabs(x[0]);
      if (round == 2) x[0] = std::fabs(x[0]);
      Vector<double> v{std::vector<double>(x)};
      double beta = 0;
      v.householderVector(beta);
      ASSERT_EQ(v[0], 1.0);
      ASSERT_GE(beta, 0.0);
      ASSERT_LE(beta, 2.0);

      double norm = 0;
      for (double e : x) norm += e * e;
      norm = std::sqrt(norm);
      double vx = 0;
      for (int i = 0; i < n; ++i) vx += v[i] * x[static_cast<std::size_t>(i)];
      for (int i = 0; i < n; ++i) {
        const double px = x[static_cast<std::size_t>(i)] - beta * v[i] * vx;
        EXPECT_NEAR(px, i == 0 ? norm : 0.0, 1e-12 * norm) << "n = " << n << ", i = " << i;
      }
      // (P P)[i][j] = delta_ij, since P is symmetric.
      double vv = 0;
      for (int i = 0; i < n; ++i) vv += v[i] * v[i];
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          const double p2 = (i == j ? 1.0 : 0.0) - 2 * beta * v[i] * v[j] + beta * beta * v[i] * v[j] * vv;
          EXPECT_NEAR(p2, i == j ? 1.0 : 0.0, 1e-12);
        }
    }
  }
}

TEST(Householder, CopyingForm) {
  const Vector<double> x = make<double>({3, 4});
  double beta = 0;

  Vector<double> other = make<double>({7, 7, 7, 7, 7});
  x.householderVector(other, beta);
  EXPECT_EQ(values(other), (std::vector<double>{1, -2}));
  EXPECT_EQ(beta, 0.4);
  EXPECT_EQ(values(x), (std::vector<double>{3, 4}));

  // The receiver itself as the destination runs in place.
  Vector<double> same = make<double>({-3, 4});
  same.householderVector(same, beta);
  EXPECT_EQ(values(same), (std::vector<double>{1, -0.5}));
  EXPECT_EQ(beta, 1.6);

  // A view of the right size is written through to its storage.
  double storage[2] = {0, 0};
  Vector<double> view(2, storage);
  x.householderVector(view, beta);
  EXPECT_EQ(storage[0], 1.0);
  EXPECT_EQ(storage[1], -2.0);

  // A view of another size refuses before anything is copied.
  double three[3] = {9, 9, 9};
  Vector<double> small(3, three);
  beta = 5;
  expectError<UsageError>([&] { x.householderVector(small, beta); }, "void Vector<T>::setSize(const int,T*)",
                          "This is a shallow vector, cannot be resized without data");
  EXPECT_EQ(three[0], 9.0);
  EXPECT_EQ(three[2], 9.0);
  EXPECT_EQ(beta, 5.0);
}

TEST(Householder, EmptyVectorIsRefused) {
  Vector<double> empty;
  double beta = 3;
  expectError<SizeError>([&] { empty.householderVector(beta); }, kEmptyWhere, "This vector is empty.");
  EXPECT_EQ(beta, 3.0);
  Vector<double> v = make<double>({1, 2});
  expectError<SizeError>([&] { empty.householderVector(v, beta); }, kEmptyWhere, "This vector is empty.");
  EXPECT_EQ(v.getSize(), 0);  // resized as specified before the refusal

  Vector<bool> noBools;
  bool b = true;
  expectError<SizeError>([&] { noBools.householderVector(b); }, kEmptyWhere, "This vector is empty.");
  Vector<char> noChars;
  char c = 3;
  expectError<SizeError>([&] { noChars.householderVector(c); }, kEmptyWhere, "This vector is empty.");
  EXPECT_EQ(c, 3);
}

TEST(Householder, Bool) {
  struct Case {
    std::vector<bool> x;
    std::vector<bool> v;
    bool beta;
  };
  const std::vector<Case> cases = {
      {{false, true}, {true, true}, true},
      {{false, true, false, true}, {true, true, false, true}, true},
      {{true, false, false}, {true, false, false}, false},
      {{false, false}, {true, false}, false},
      {{true}, {true}, false},
      {{false}, {true}, false},
  };
  for (const Case& c : cases) {
    Vector<bool> x{std::vector<bool>(c.x)};
    bool beta = !c.beta;
    x.householderVector(beta);
    EXPECT_EQ(values(x), c.v);
    EXPECT_EQ(beta, c.beta);
  }
  // x0 and the tail both true: the pivot is zero.
  Vector<bool> x = make<bool>({true, false, true});
  bool beta = true;
  expectError<MathError>([&] { x.householderVector(beta); }, "void Vector<bool>::householderVector(...)",
                         "Division by zero");
  EXPECT_EQ(values(x), (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(beta);
}

TEST(Householder, Char) {
  struct Case {
    std::vector<char> x;
    std::vector<char> v;
    char beta;
  };
  const std::vector<Case> cases = {
      {{3, 4}, {1, -2}, 0},      // beta 0.4 truncated
      {{-3, 4}, {1, 0}, 1},      // u = -8: 4 / -8 truncates to 0, beta 1.6 to 1
      {{0, 1}, {1, -1}, 1},
      {{-2, 0}, {1, 0}, 2},
      {{5}, {1}, 0},
      {{-5}, {1}, 2},
      {{1, 16}, {1, 0}, 0},      // sigma 256 wraps to 0: degenerate
      {{-1, 12}, {1, 0}, 2},     // sigma 144 wraps to -112: degenerate
      {{-100, 56}, {1, 1}, 1},   // sigma 3136 wraps to 64, u = -200 wraps to 56
  };
  for (const Case& c : cases) {
    Vector<char> x{std::vector<char>(c.x)};
    char beta = 99;
    x.householderVector(beta);
    EXPECT_EQ(values(x), c.v) << "x0 = " << int(c.x[0]);
    EXPECT_EQ(beta, c.beta) << "x0 = " << int(c.x[0]);
  }
  // Zero pivots: -1 / 20 truncates to 0; mu = 128 becomes -128 and x0 - mu is 0.
  for (const std::vector<char>& input : {std::vector<char>{10, 1}, std::vector<char>{-128, 1}}) {
    Vector<char> x{std::vector<char>(input)};
    char beta = 99;
    expectError<MathError>([&] { x.householderVector(beta); }, "void Vector<char>::householderVector(...)",
                           "Division by zero");
    EXPECT_EQ(values(x), input);
    EXPECT_EQ(beta, 99);
  }
}

template <typename T>
class HouseholderRefused : public ::testing::Test {};
using RefusedTypes = ::testing::Types<unsigned char, short, unsigned short, int, unsigned int>;
TYPED_TEST_SUITE(HouseholderRefused, RefusedTypes);

TYPED_TEST(HouseholderRefused, BothFormsRaiseTypeError) {
  using T = TypeParam;
  const std::string name = ElementTypeName<T>::value;
  const std::string where = "void Vector<" + name + ">::houseHolderVector(...)";
  const std::string what = "Method not available for type '" + name + "'";
  T beta = T(7);

  Vector<T> x = make<T>({3, 4});
  expectError<TypeError>([&] { x.householderVector(beta); }, where, what);
  EXPECT_EQ(values(x), (std::vector<T>{3, 4}));

  // The copying form has resized and filled v before the refusal.
  Vector<T> v = make<T>({9});
  expectError<TypeError>([&] { x.householderVector(v, beta); }, where, what);
  EXPECT_EQ(values(v), (std::vector<T>{3, 4}));
  EXPECT_EQ(beta, T(7));

  // The type refusal comes before the empty-vector test.
  Vector<T> empty;
  expectError<TypeError>([&] { empty.householderVector(beta); }, where, what);
}

}  // namespace
