#include "support/randomgenerator.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "linalg/vremivector.h"
#include "support/arithmetic.h"
#include "support/programerror.h"
#include "support/raise.h"
#include "support/recommendedrandomengine.h"
#include "support/usageerror.h"

namespace {
// Rejection loops end with near certainty after a few rounds with any working
// engine; the bound turns a broken engine (one stuck on one value) into an
// error instead of a hang.
constexpr long maxRounds = 1000000;

[[noreturn]] void stuckEngine(const char* where) {
  raise<ProgramError>(where, "The random engine gives no usable draws");
}

// std::lgamma writes the C library's global sign variable; the reentrant form
// lets generators on different threads draw large-mean Poisson variates.
double logGamma(double x) {
  int sign = 0;
  return lgamma_r(x, &sign);
}

}  // namespace

RandomGenerator::RandomGenerator() : spareReady(false), spare(0.0), engine(new RecommendedRandomEngine) {
  engine->init(-1);
}

RandomGenerator::~RandomGenerator() { delete engine; }

void RandomGenerator::setRandomEngine(RandomEngine* e) {
  if (e == engine) return;
  delete engine;
  engine = e;
}

RandomEngine& RandomGenerator::engineFor(const char* where) {
  if (!engine) raise<UsageError>(where, "No random engine set");
  return *engine;
}

double RandomGenerator::nextUniform(const char* where) { return engineFor(where).uniformLF(); }

long RandomGenerator::init(long seed) { return engineFor("long RandomGenerator::init(long)").init(seed); }

long RandomGenerator::uniformL() { return engineFor("long RandomGenerator::uniformL()").uniformL(); }

double RandomGenerator::uniformLF() { return nextUniform("double RandomGenerator::uniformLF()"); }

long RandomGenerator::uniformL(long n) {
  const double x = nextUniform("long RandomGenerator::uniformL(long)");
  const long k = floatToInt(x * static_cast<double>(n));
  // A draw of exactly 1.0 would give n itself.
  if (n >= 1 && k >= n) return n - 1;
  return k;
}

long RandomGenerator::uniformL(long a, long b) {
  const double x = nextUniform("long RandomGenerator::uniformL(long, long)");
  // b - a + 1 without overflow: the unsigned difference is exact.
  const std::uint64_t ua = static_cast<std::uint64_t>(a), ub = static_cast<std::uint64_t>(b);
  double width;
  if (b >= a) {
    const std::uint64_t count = ub - ua + 1;  // 0 only for the full range of long
    width = count == 0 ? 18446744073709551616.0 : static_cast<double>(count);
  } else {
    width = -static_cast<double>(ua - ub - 1);
  }
  long k = floatToInt(x * width);
  if (b >= a && static_cast<std::uint64_t>(k) > ub - ua) k = static_cast<long>(ub - ua);
  return wrapAdd(a, k);
}

double RandomGenerator::uniformLF(double x) { return nextUniform("double RandomGenerator::uniformLF(double)") * x; }

double RandomGenerator::uniformLF(double a, double b) {
  return a + nextUniform("double RandomGenerator::uniformLF(double, double)") * (b - a);
}

double RandomGenerator::nextGaussian(const char* where) {
  if (spareReady) {
    spareReady = false;
    return spare;
  }
  RandomEngine& e = engineFor(where);
  for (long round = 0; round < maxRounds; ++round) {
    const double u1 = 2.0 * e.uniformLF() - 1.0;
    const double u2 = 2.0 * e.uniformLF() - 1.0;
    const double s = u1 * u1 + u2 * u2;
    if (s >= 1.0 || s == 0.0) continue;
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    spare = u1 * f;
    spareReady = true;
    return u2 * f;
  }
  stuckEngine(where);
}

double RandomGenerator::gaussian() { return nextGaussian("double RandomGenerator::gaussian()"); }

double RandomGenerator::gaussian(double sigma) { return nextGaussian("double RandomGenerator::gaussian(double)") * sigma; }

double RandomGenerator::gaussian(double mean, double sigma) {
  return mean + nextGaussian("double RandomGenerator::gaussian(double, double)") * sigma;
}

bool RandomGenerator::bernoulli(float p) {
  return nextUniform("bool RandomGenerator::bernoulli(float)") <= static_cast<double>(p);
}

long RandomGenerator::poisson(float lambda) {
  const char* where = "long RandomGenerator::poisson(float)";
  RandomEngine& e = engineFor(where);
  // The multiplication method in single precision serves small means only:
  // e^-lambda underflows there beyond a mean of about 104.
  if (lambda > 80.0f) return poissonLarge(static_cast<double>(lambda), where);
  const float limit = std::exp(-lambda);
  float p = static_cast<float>(e.uniformLF());
  long k = 0;
  while (p > limit) {
    if (k == maxRounds) stuckEngine(where);
    ++k;
    p = static_cast<float>(e.uniformLF() * static_cast<double>(p));
  }
  return k;
}

// Transformed rejection with squeeze (Hoermann 1993, "PTRS"), valid for means
// of 10 and more.
long RandomGenerator::poissonLarge(double lambda, const char* where) {
  RandomEngine& e = engineFor(where);
  const double root = std::sqrt(lambda);
  const double logLambda = std::log(lambda);
  const double b = 0.931 + 2.53 * root;
  const double a = -0.059 + 0.02483 * b;
  const double invAlpha = 1.1239 + 1.1328 / (b - 3.4);
  const double vr = 0.9277 - 3.6224 / (b - 2.0);
  for (long round = 0; round < maxRounds; ++round) {
    const double u = e.uniformLF() - 0.5;
    const double v = e.uniformLF();
    const double us = 0.5 - std::fabs(u);
    if (us <= 0.0) continue;
    const double k = std::floor((2.0 * a / us + b) * u + lambda + 0.43);
    if (us >= 0.07 && v <= vr) return floatToInteger<long>(k);
    if (k < 0.0 || (us < 0.013 && v > us)) continue;
    if (std::log(v) + std::log(invAlpha) - std::log(a / (us * us) + b) <= -lambda + k * logLambda - logGamma(k + 1.0))
      return floatToInteger<long>(k);
  }
  stuckEngine(where);
}

long RandomGenerator::draw(const Vector<int>& weights) {
  const int total = weights.sum();  // an empty vector raises its SizeError here
  const int n = weights.getSize();
  const double x = nextUniform("long RandomGenerator::draw(const Vector<int>&)");
  // A draw of exactly 1.0 would give n, or k equal to the total: clamp both.
  if (total <= 0) {
    const long k = floatToInt(x * n);
    return k >= n ? n - 1 : k;
  }
  long k = floatToInt(x * total);
  if (k >= total) k = total - 1;
  // Running sums in 64 bits; negative weights can keep every sum at or below
  // k, and then the last index is drawn.
  long long running = 0;
  for (int j = 0; j < n; ++j) {
    running += weights[j];
    if (k < running) return j;
  }
  return n - 1;
}
