// A random engine for tests: hands out chosen uniformLF values in turn (the
// last one repeats) and counts the draws taken from it.
#ifndef CORVANE_TESTS_SUPPORT_RANDOMSTUB_H
#define CORVANE_TESTS_SUPPORT_RANDOMSTUB_H

#include <cstddef>
#include <vector>

#include "support/randomengine.h"

class StubEngine : public RandomEngine {
public:
  StubEngine(std::vector<double> values, int* draws, int* deaths = nullptr)
      : values(std::move(values)), draws(draws), deaths(deaths) {}
  ~StubEngine() override {
    if (deaths) ++*deaths;
  }
  long init(long seed) override {
    ++inits;
    return seed;
  }
  long uniformL() override { return static_cast<long>(next() * 1000.0); }
  double uniformLF() override { return next(); }

  int inits = 0;

private:
  double next() {
    ++*draws;
    const double x = values[index];
    if (index + 1 < values.size()) ++index;
    return x;
  }
  std::vector<double> values;
  std::size_t index = 0;
  int* draws;
  int* deaths;
};

#endif
