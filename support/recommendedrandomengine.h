// The default random engine: the combined 64-bit generator "Ran" of Numerical
// Recipes (third edition), mixing a linear congruential step, a xorshift and a
// multiply-with-carry step. Call init before the first draw. Every engine of
// the process updates its state inside one named critical section, so engines
// may be drawn from by several threads.
#ifndef CORVANE_SUPPORT_RECOMMENDEDRANDOMENGINE_H
#define CORVANE_SUPPORT_RECOMMENDEDRANDOMENGINE_H

#include <cstdint>

#include "support/randomengine.h"

class RecommendedRandomEngine : public RandomEngine {
public:
  RecommendedRandomEngine();

  // A seed of 0 or less is replaced by the current time in seconds.
  long init(long seed) override;
  long uniformL() override;
  // Exactly 1.0 for the 1,024 largest raw values.
  double uniformLF() override;

  // The raw 64-bit draw.
  std::uint64_t uniformLL();

private:
  std::uint64_t u;  // linear congruential word
  std::uint64_t v;  // xorshift word
  std::uint64_t w;  // multiply-with-carry word
};

#endif
