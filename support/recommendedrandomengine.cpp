#include "support/recommendedrandomengine.h"

#include <ctime>

// init gives the state its only meaningful value; the zeros merely keep a
// draw before init from reading indeterminate memory.
RecommendedRandomEngine::RecommendedRandomEngine() : RandomEngine(), u(0), v(0), w(0) {}

long RecommendedRandomEngine::init(long seed) {
  if (seed <= 0) seed = static_cast<long>(std::time(nullptr));
  w = 1;
  v = 4101842887655102017ULL;
  u = static_cast<std::uint64_t>(seed) ^ v;
  uniformLL();
  v = u;
  uniformLL();
  w = v;
  uniformLL();
  return seed;
}

std::uint64_t RecommendedRandomEngine::uniformLL() {
  std::uint64_t nu, nv, nw;
#pragma omp critical(recommended_random_engine_uniform_ll)
  {
    u = u * 2862933555777941757ULL + 7046029254386353087ULL;
    v ^= v >> 17;
    v ^= v << 31;
    v ^= v >> 8;
    w = 4294957665ULL * (w & 0xffffffffULL) + (w >> 32);
    // The draw is formed from this very update, not from a later one.
    nu = u;
    nv = v;
    nw = w;
  }
  std::uint64_t x = nu ^ (nu << 21);
  x ^= x >> 35;
  x ^= x << 4;
  return (x + nv) ^ nw;
}

long RecommendedRandomEngine::uniformL() {
  const std::uint64_t r = uniformLL();
  constexpr std::uint64_t top = 0x8000000000000000ULL;
  if (r < top) return static_cast<long>(r);
  return static_cast<long>(r % (top - 1));
}

double RecommendedRandomEngine::uniformLF() { return static_cast<double>(uniformLL()) * 5.421010862427522e-20; }
