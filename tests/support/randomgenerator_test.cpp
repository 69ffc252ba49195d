/*
 * Tests RandomGenerator, which turns the uniform draws of an engine it owns into bounded integers,
 * scaled reals, weighted indices, and Gaussian, Bernoulli and Poisson values. Seeded tests compare
 * it with a RecommendedRandomEngine given the same seed, or check long-run moments. Stubbed tests
 * feed chosen uniformLF values through a StubEngine that counts draws, to trace edge cases such as
 * a draw of exactly 1.0. The generator keeps a spare Gaussian value across init and engine
 * changes, and each draw made without an engine raises UsageError naming the method.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <vector>

#include "linalg/vremivector.h"
#include "support/programerror.h"
#include "support/randomgenerator.h"
#include "support/recommendedrandomengine.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "tests/support/randomstub.h"
#include "tests/testing.h"

namespace {

// A generator whose engine hands out the given uniformLF values.
class RandomGeneratorStubbed : public ::testing::Test {
protected:
  // Gives the generator a fresh stub, which destroys the old engine. draws keeps counting across
  // calls to use.
  void use(std::vector<double> values) { generator.setRandomEngine(new StubEngine(std::move(values), &draws)); }
  RandomGenerator generator;
  int draws = 0;
};

TEST(RandomGenerator, FollowsItsSeededEngine) {
  RandomGenerator g;
  // init returns the seed it used.
  EXPECT_EQ(g.init(12345), 12345);
  RecommendedRandomEngine e;
  e.init(12345);
  // Each call consumes one engine draw, so the generator follows the reference engine step by
  // step. For example, uniformL(-5, 5) is -5 plus the truncated draw times 11, the width of the
  // inclusive range.
  EXPECT_EQ(g.uniformL(), e.uniformL());
  EXPECT_EQ(g.uniformLF(), e.uniformLF());
  EXPECT_EQ(g.uniformLF(3.0), e.uniformLF() * 3.0);
  EXPECT_EQ(g.uniformLF(2.0, 5.0), 2.0 + e.uniformLF() * 3.0);
  EXPECT_EQ(g.uniformL(1000), static_cast<long>(e.uniformLF() * 1000.0));
  EXPECT_EQ(g.uniformL(-5, 5), -5 + static_cast<long>(e.uniformLF() * 11.0));
}

TEST(RandomGenerator, NewGeneratorsAreSeededFromTheClock) {
  const long before = static_cast<long>(std::time(nullptr));
  RandomGenerator a;
  // A seed of -1 takes the current time and returns it, so another generator can be seeded the
  // same way.
  const long now = a.init(-1);
  EXPECT_GE(now, before);
  RandomGenerator b;
  b.init(now);
  EXPECT_EQ(a.uniformL(), b.uniformL());
}

TEST(RandomGenerator, UniformIntegersStayInRange) {
  RandomGenerator g;
  g.init(99);
  // uniformL(n) gives 0 to n-1 and uniformL(a, b) gives a to b inclusive; a range holding one
  // value always returns it.
  for (int i = 0; i < 20000; ++i) {
    EXPECT_EQ(g.uniformL(1), 0);
    EXPECT_EQ(g.uniformL(-7, -7), -7);
    const long k = g.uniformL(10);
    ASSERT_TRUE(k >= 0 && k < 10) << k;
    const long m = g.uniformL(3, 5);
    ASSERT_TRUE(m >= 3 && m <= 5) << m;
    const long big = g.uniformL(LONG_MIN, LONG_MAX);  // the width needs no overflow
    (void)big;
  }
}

TEST_F(RandomGeneratorStubbed, DrawOfExactlyOneIsClampedIntoRange) {
  // A draw of exactly 1.0 would give trunc(1.0 * 10) = 10, one past the range, so the integer
  // forms clamp to the top value: 9, 0, 5 and LONG_MAX. The real forms keep 1.0 and reach the
  // upper bound.
  use({1.0});
  EXPECT_EQ(generator.uniformL(10), 9);
  EXPECT_EQ(generator.uniformL(1), 0);
  EXPECT_EQ(generator.uniformL(3, 5), 5);
  EXPECT_EQ(generator.uniformL(LONG_MAX - 1, LONG_MAX), LONG_MAX);
  EXPECT_EQ(generator.uniformLF(), 1.0);
  EXPECT_EQ(generator.uniformLF(2.0, 4.0), 4.0);
  // A draw of 0 gives the lower bound.
  use({0.0});
  EXPECT_EQ(generator.uniformL(10), 0);
  EXPECT_EQ(generator.uniformL(3, 5), 3);
}

// Below the clamped ranges the plain formula holds: a + trunc(x * (b - a + 1)).
TEST_F(RandomGeneratorStubbed, EmptyRangesKeepThePlainFormula) {
  const struct {
    double x;
    long a, b, expected;
  } cases[] = {
      {0.5, 5, 3, 5},                                  // width -1: trunc(-0.5) = 0
      {1.0, 5, 2, 3},                                  // width -2, nothing clamped
      {0.5, LONG_MAX, LONG_MIN, LONG_MAX + INT_MIN},   // width -2^64 + 2 saturates at INT_MIN
  };
  // Rows with b below a have a width of zero or less. The result follows the formula with no
  // clamping and no error: x = 1.0, a = 5, b = 2 gives 5 + trunc(-2.0) = 3.
  for (const auto& c : cases) {
    use({c.x});
    EXPECT_EQ(generator.uniformL(c.a, c.b), c.expected) << c.a << " " << c.b;
  }
  // uniformL(n) with n of zero or less follows the same formula with a = 0: 0.5 * -5 truncates to
  // -2, and 1.0 * -3 gives -3.
  use({0.5});
  EXPECT_EQ(generator.uniformL(-5), -2);
  use({1.0});
  EXPECT_EQ(generator.uniformL(0), 0);
  EXPECT_EQ(generator.uniformL(-3), -3);
}

// Builds a Vector<int> from a std::vector, so the table rows can list weights inline.
Vector<int> weightsOf(std::vector<int> w) { return Vector<int>(w); }

TEST_F(RandomGeneratorStubbed, WeightedDrawStaysInRange) {
  const struct {
    std::vector<int> weights;
    double x;
    long index;
  } cases[] = {
      {{1, 2}, 1.0, 1},           {{0, 0}, 1.0, 1},           {{0, 0, 0}, 0.5, 1},
      {{0, 3, 0, 1}, 0.0, 1},     {{0, 3, 0, 1}, 0.74, 1},    {{0, 3, 0, 1}, 0.75, 3},
      {{0, 3, 0, 1}, 1.0, 3},     {{INT_MIN, INT_MIN, 5}, 0.99, 2},  // wrapped total 5, sums never exceed k
      {{-4, 3, 3}, 0.0, 2},
  };
  // The expected indices match this rule. Take k = trunc(x * total), capped below the total, and
  // return the first index whose running sum exceeds k. With {0, 3, 0, 1}, x = 0.74 gives k = 2,
  // so index 1; x = 0.75 gives k = 3, so index 3. All-zero weights pick an index uniformly.
  for (const auto& c : cases) {
    use({c.x});
    EXPECT_EQ(generator.draw(weightsOf(c.weights)), c.index) << c.x;
  }
  const int before = draws;
  // An empty weight vector raises from Vector::sum before any draw is taken, so the draw count
  // stays the same.
  expectError<SizeError>([&] { generator.draw(Vector<int>(0)); }, "T Vector<T>::sum() const", "This vector is empty.");
  EXPECT_EQ(draws, before);
}

TEST(RandomGenerator, WeightedDrawFollowsTheWeights) {
  RandomGenerator g;
  g.init(7);
  const Vector<int> w = weightsOf({0, 3, 0, 1});
  int counts[4] = {0, 0, 0, 0};
  // Indices with zero weight never come up, and the ratio of the other two approaches 3 to 1.
  for (int i = 0; i < 40000; ++i) ++counts[g.draw(w)];
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[2], 0);
  EXPECT_NEAR(static_cast<double>(counts[1]) / counts[3], 3.0, 0.2);
  const Vector<int> zeros = weightsOf({0, 0, 0});
  int seen[3] = {0, 0, 0};
  // All-zero weights still produce every index at some point.
  for (int i = 0; i < 300; ++i) ++seen[g.draw(zeros)];
  for (int s : seen) EXPECT_GT(s, 0);
}

TEST_F(RandomGeneratorStubbed, GaussianPairAndSpare) {
  // u1 = 2*0.75-1 = 0.5, u2 = 2*0.25-1 = -0.5, s = 0.5.
  use({0.75, 0.25});
  // f is the polar-method factor sqrt(-2 ln s / s) for s = 0.5.
  const double f = std::sqrt(-2.0 * std::log(0.5) / 0.5);
  // The first call returns u2 * f and keeps u1 * f as a spare, so the second call takes no draws.
  EXPECT_EQ(generator.gaussian(), -0.5 * f);
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(generator.gaussian(), 0.5 * f);
  EXPECT_EQ(draws, 2);
  // Rejected pairs (s >= 1, then s = 0) are drawn again.
  use({1.0, 1.0, 0.5, 0.5, 0.75, 0.25});
  draws = 0;
  // Six draws: the pair (1.0, 1.0) gives s = 2, and the pair (0.5, 0.5) gives s = 0. Then (0.75,
  // 0.25) is accepted, and its value is scaled by the deviation 2 and shifted by the mean 10.
  EXPECT_EQ(generator.gaussian(10.0, 2.0), 10.0 + -0.5 * f * 2.0);
  EXPECT_EQ(draws, 6);
  // init keeps the spare; so does a new engine; the scaled forms use it.
  generator.init(5);
  EXPECT_EQ(generator.gaussian(3.0), 0.5 * f * 3.0);
  EXPECT_EQ(draws, 6);
}

TEST_F(RandomGeneratorStubbed, SpareSurvivesEngineChanges) {
  use({0.75, 0.25});
  generator.gaussian();
  // Removing the engine keeps the spare, so one more gaussian succeeds; the next one needs a draw
  // and raises UsageError.
  generator.setRandomEngine(nullptr);
  const double f = std::sqrt(-2.0 * std::log(0.5) / 0.5);
  EXPECT_EQ(generator.gaussian(), 0.5 * f);
  EXPECT_THROW(generator.gaussian(), UsageError);
}

TEST_F(RandomGeneratorStubbed, BernoulliAndPoissonDrawCounts) {
  // bernoulli(p) is true when the draw is at most p, so 1.0 passes p = 1 and 0.0 passes p = 0.
  use({1.0});
  EXPECT_TRUE(generator.bernoulli(1.0f));
  EXPECT_FALSE(generator.bernoulli(0.0f));
  use({0.0});
  EXPECT_TRUE(generator.bernoulli(0.0f));
  use({0.3});
  draws = 0;
  // A mean of zero or below still takes one draw and returns 0.
  EXPECT_EQ(generator.poisson(0.0f), 0);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(generator.poisson(-2.0f), 0);
  EXPECT_EQ(draws, 2);
  // L = e^-1 = 0.3679: p = 0.5 > L, then p = 0.5 * 0.5 = 0.25 <= L.
  use({0.5});
  draws = 0;
  EXPECT_EQ(generator.poisson(1.0f), 1);
  EXPECT_EQ(draws, 2);
}

TEST_F(RandomGeneratorStubbed, BrokenEngineRaisesInsteadOfHanging) {
  use({0.5});  // u1 = u2 = 0: every pair rejected
  expectError<ProgramError>([&] { generator.gaussian(); }, "double RandomGenerator::gaussian()",
                            "The random engine gives no usable draws");
  use({1.0});  // the product never falls
  // With draws of 1.0, p stays at 1.0, above e^-3, so the multiplication method gives up with
  // ProgramError.
  EXPECT_THROW(generator.poisson(3.0f), ProgramError);
}

TEST_F(RandomGeneratorStubbed, WithoutEngineEveryDrawRaises) {
  int deaths = 0;
  // setRandomEngine deletes the engine it replaces; the stubs count their destructions in deaths.
  generator.setRandomEngine(new StubEngine({0.5}, &draws, &deaths));
  RandomEngine* held = new StubEngine({0.5}, &draws, &deaths);
  generator.setRandomEngine(held);
  EXPECT_EQ(deaths, 1);
  generator.setRandomEngine(held);  // the same engine: nothing happens
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(generator.uniformLF(), 0.5);
  // Setting null deletes the held engine too.
  generator.setRandomEngine(nullptr);
  EXPECT_EQ(deaths, 2);

  // Every public draw, init included, raises UsageError whose where names that method. poisson is
  // called with both a small and a large mean.
  const struct {
    const char* where;
    void (*call)(RandomGenerator&);
  } cases[] = {
      {"long RandomGenerator::init(long)", [](RandomGenerator& g) { g.init(1); }},
      {"long RandomGenerator::uniformL()", [](RandomGenerator& g) { g.uniformL(); }},
      {"double RandomGenerator::uniformLF()", [](RandomGenerator& g) { g.uniformLF(); }},
      {"long RandomGenerator::uniformL(long)", [](RandomGenerator& g) { g.uniformL(4); }},
      {"long RandomGenerator::uniformL(long, long)", [](RandomGenerator& g) { g.uniformL(1, 4); }},
      {"double RandomGenerator::uniformLF(double)", [](RandomGenerator& g) { g.uniformLF(2.0); }},
      {"double RandomGenerator::uniformLF(double, double)", [](RandomGenerator& g) { g.uniformLF(1.0, 2.0); }},
      {"double RandomGenerator::gaussian()", [](RandomGenerator& g) { g.gaussian(); }},
      {"double RandomGenerator::gaussian(double)", [](RandomGenerator& g) { g.gaussian(2.0); }},
      {"double RandomGenerator::gaussian(double, double)", [](RandomGenerator& g) { g.gaussian(1.0, 2.0); }},
      {"bool RandomGenerator::bernoulli(float)", [](RandomGenerator& g) { g.bernoulli(0.5f); }},
      {"long RandomGenerator::poisson(float)", [](RandomGenerator& g) { g.poisson(2.0f); }},
      {"long RandomGenerator::poisson(float)", [](RandomGenerator& g) { g.poisson(200.0f); }},
      {"long RandomGenerator::draw(const Vector<int>&)", [](RandomGenerator& g) { g.draw(Vector<int>(std::vector<int>{1, 2})); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    expectError<UsageError>([&] { c.call(generator); }, c.where, "No random engine set");
  }
  // Setting a new engine restores normal draws.
  generator.setRandomEngine(new StubEngine({0.25}, &draws, &deaths));
  EXPECT_EQ(generator.uniformLF(), 0.25);
}

struct Moments {
  double mean, variance;
};

// Returns the sample mean and the population variance, E[x^2] - mean^2, of n draws.
template <typename Draw>
Moments moments(int n, Draw draw) {
  double sum = 0, squares = 0;
  for (int i = 0; i < n; ++i) {
    const double x = draw();
    sum += x;
    squares += x * x;
  }
  const double mean = sum / n;
  return {mean, squares / n - mean * mean};
}

TEST(RandomGenerator, DistributionsHaveTheirMoments) {
  RandomGenerator g;
  g.init(2024);
  // gaussian(3, 2) takes mean 3 and deviation 2, so the variance should be near 4.
  const Moments normal = moments(100000, [&] { return g.gaussian(3.0, 2.0); });
  EXPECT_NEAR(normal.mean, 3.0, 0.05);
  EXPECT_NEAR(normal.variance, 4.0, 0.1);
  const Moments coin = moments(100000, [&] { return g.bernoulli(0.3f) ? 1.0 : 0.0; });
  EXPECT_NEAR(coin.mean, 0.3, 0.01);
  const struct {
    float lambda;
    double meanTolerance;
  } cases[] = {{5.0f, 0.1}, {80.0f, 0.5}, {81.0f, 0.5}, {1000.0f, 3.0}, {1e6f, 100.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lambda);
    const Moments p = moments(10000, [&] { return static_cast<double>(g.poisson(c.lambda)); });
    EXPECT_NEAR(p.mean, c.lambda, c.meanTolerance);
    EXPECT_NEAR(p.variance, c.lambda, 0.1 * c.lambda);
  }
}

TEST(RandomGenerator, PoissonOfSmallMeansKeepsTheMultiplicationMethod) {
  // The same draws, in single precision, as the documented method.
  RandomGenerator g;
  RecommendedRandomEngine e;
  g.init(31);
  e.init(31);
  for (int i = 0; i < 2000; ++i) {
    // lambda runs from 0 to 80. The loop repeats the multiplication method in float with the
    // reference engine, and the generator must match it draw for draw.
    const float lambda = static_cast<float>(i % 81);
    const float limit = std::exp(-lambda);
    float p = static_cast<float>(e.uniformLF());
    long k = 0;
    while (p > limit) {
      ++k;
      p = static_cast<float>(e.uniformLF() * static_cast<double>(p));
    }
    ASSERT_EQ(g.poisson(lambda), k) << lambda;
  }
}

TEST(RandomGenerator, PoissonOfUnusualMeansEnds) {
  RandomGenerator g;
  g.init(3);
  // A NaN mean returns 0, and an infinite mean returns either 0 or LONG_MAX; neither call hangs.
  EXPECT_EQ(g.poisson(std::nanf("")), 0);
  const long huge = g.poisson(INFINITY);
  EXPECT_TRUE(huge == 0 || huge == LONG_MAX) << huge;
  // A huge finite mean returns a count that is not negative.
  EXPECT_GE(g.poisson(1e30f), 0);
}

}  // namespace
