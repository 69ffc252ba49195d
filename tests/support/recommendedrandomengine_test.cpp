/*
 * Checks the recommended random engine against fixed draws for known seeds, and checks that
 * reseeding repeats a sequence. It also checks the clock used for non-positive seeds, the ranges
 * of the draws, and whole state updates when threads share one engine. Each draw kind is read from
 * its own engine seeded alike, since every draw advances the state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

#include "support/recommendedrandomengine.h"

namespace {

// The first three draws expected from one seed, as uniformLL, uniformL and uniformLF give them; a
// zero in unit skips the closeness check for that draw.
struct Regression {
  long seed;
  std::uint64_t raw[3];
  // In every row, a raw draw above LONG_MAX differs from its non-negative draw by exactly
  // LONG_MAX, and a raw draw that fits in a long (the second draw of seed 1) is the same.
  long nonNegative[3];
  double unit[3];
};

TEST(RecommendedRandomEngine, RegressionVectors) {
  const Regression cases[] = {
      {1,
       {17925598777506749664ULL, 7585103483612287758ULL, 11728924528140059023ULL},
       {8702226740651973857L, 7585103483612287758L, 2505552491285283216L},
       {0, 0, 0}},
      {12345,
       {16199849379344951119ULL, 17329134056577114601ULL, 15547011825899341289ULL},
       {6976477342490175312L, 8105762019722338794L, 6323639789044565482L},
       {0.8781955945511873, 0.9394142395716725, 0.8428051998648948}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    RecommendedRandomEngine raw, nonNegative, unit;
    // A positive seed is used as given and returned.
    EXPECT_EQ(raw.init(c.seed), c.seed);
    nonNegative.init(c.seed);
    unit.init(c.seed);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(raw.uniformLL(), c.raw[i]);
      EXPECT_EQ(nonNegative.uniformL(), c.nonNegative[i]);
      const double x = unit.uniformLF();
      // uniformLF must equal the raw draw times this fixed factor exactly, so it follows from
      // uniformLL; for seed 12345 the first raw draw gives about 0.878.
      EXPECT_EQ(x, static_cast<double>(c.raw[i]) * 5.421010862427522e-20);
      if (c.unit[i] != 0) {
        EXPECT_NEAR(x, c.unit[i], 1e-15);
      }
    }
  }
}

TEST(RecommendedRandomEngine, SameSeedSameSequenceAndReseeding) {
  RecommendedRandomEngine a, b;
  a.init(987654321);
  b.init(987654321);
  std::vector<std::uint64_t> first;
  for (int i = 0; i < 100; ++i) {
    first.push_back(a.uniformLL());
    EXPECT_EQ(first.back(), b.uniformLL());
  }
  // Seeding again restarts the same sequence from its beginning.
  a.init(987654321);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.uniformLL(), first[static_cast<std::size_t>(i)]);
}

TEST(RecommendedRandomEngine, NonPositiveSeedsUseTheClock) {
  for (long seed : {0L, -1L, -99L}) {
    RecommendedRandomEngine e;
    const long before = static_cast<long>(std::time(nullptr));
    // The seed actually used must lie between the clock readings taken around init, and it must
    // reproduce the same first draw.
    const long used = e.init(seed);
    const long after = static_cast<long>(std::time(nullptr));
    EXPECT_GE(used, before);
    EXPECT_LE(used, after);
    RecommendedRandomEngine same;
    same.init(used);
    EXPECT_EQ(e.uniformLL(), same.uniformLL());
  }
}

TEST(RecommendedRandomEngine, DrawsStayInRange) {
  RecommendedRandomEngine e;
  e.init(42);
  for (int i = 0; i < 100000; ++i) {
    EXPECT_GE(e.uniformL(), 0);
    const double x = e.uniformLF();
    ASSERT_GE(x, 0.0);
    ASSERT_LE(x, 1.0);
  }
}

TEST(RecommendedRandomEngine, ThreadsShareEnginesSafely) {
  // Every draw of one engine from several threads is one whole state update:
  // the multiset of draws equals that of a serial run.
  RecommendedRandomEngine shared, serial;
  shared.init(7);
  serial.init(7);
  const int n = 20000;
  std::vector<std::uint64_t> parallel(n), expected(n);
#pragma omp parallel for num_threads(4)
  for (int i = 0; i < n; ++i) parallel[static_cast<std::size_t>(i)] = shared.uniformLL();
  for (int i = 0; i < n; ++i) expected[static_cast<std::size_t>(i)] = serial.uniformLL();
  // Threads interleave in no fixed order, so only the sorted draws can be compared.
  std::sort(parallel.begin(), parallel.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(parallel, expected);
}

}  // namespace
