// The exchangeable source of raw random draws behind a RandomGenerator.
#ifndef CORVANE_SUPPORT_RANDOMENGINE_H
#define CORVANE_SUPPORT_RANDOMENGINE_H

class RandomEngine {
public:
  virtual ~RandomEngine();
  // Seeds the engine and returns the seed actually used.
  virtual long init(long seed) = 0;
  // A draw in [0, 2^63 - 1].
  virtual long uniformL() = 0;
  // A draw in [0, 1].
  virtual double uniformLF() = 0;
};

#endif
