// Random variates for the whole system: uniform integers and reals, Gaussian,
// Bernoulli and Poisson variates and indexes drawn by integer weights, all
// taken from an exchangeable RandomEngine that the generator owns. A new
// generator uses the default engine seeded from the clock. Not thread-safe:
// the waiting Gaussian variate belongs to one thread at a time.
#ifndef CORVANE_SUPPORT_RANDOMGENERATOR_H
#define CORVANE_SUPPORT_RANDOMGENERATOR_H

#include "support/randomengine.h"

class RandomGenerator {
public:
  RandomGenerator();
  RandomGenerator(const RandomGenerator&) = delete;
  RandomGenerator& operator=(const RandomGenerator&) = delete;
  ~RandomGenerator();

  // Takes ownership of e and deletes the engine held before (unless it is e).
  // With a null engine every draw raises UsageError until an engine is set.
  void setRandomEngine(RandomEngine* e);
  long init(long seed);

  long uniformL();
  double uniformLF();
  // An integer in [0, n - 1] for n >= 1; n must lie within the int range.
  long uniformL(long n);
  // An integer in [a, b] for b >= a.
  long uniformL(long a, long b);
  double uniformLF(double x);
  double uniformLF(double a, double b);

  double gaussian();
  double gaussian(double sigma);
  double gaussian(double mean, double sigma);
  bool bernoulli(float p);
  long poisson(float lambda);

private:
  RandomEngine& engineFor(const char* where);
  double nextUniform(const char* where);
  double nextGaussian(const char* where);
  long poissonLarge(double lambda, const char* where);

  bool spareReady;
  double spare;
  RandomEngine* engine;
};

#endif
