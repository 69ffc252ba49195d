/*
 * Tests LengthUnit: the class-wide table of 18 scales with their names and symbols, the texts a
 * unit gives for its scale, and equality by scale. The first test relies on running in a process
 * of its own, so the table is reached before any unit is constructed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/lengthunit.h"

namespace {

// The scales in table order. Names and symbols use the same index, so index 9, scale 0, is the
// meter.
const std::vector<int> allScales = {-24, -21, -18, -15, -12, -9, -6, -3, -2, 0, 3, 6, 9, 12, 15, 18, 21, 24};

// CTest runs every test in a process of its own, so no unit exists yet here:
// the table must not wait for the first construction.
TEST(LengthUnit, AvailableBeforeAnyUnitIsBuilt) {
  EXPECT_EQ(LengthUnit::availableScales(), allScales);
  const std::vector<std::string> names = LengthUnit::availableNames();
  const std::vector<std::string> symbols = LengthUnit::availableSymbols();
  ASSERT_EQ(names.size(), 18u);
  ASSERT_EQ(symbols.size(), 18u);
  EXPECT_EQ(names.front(), "yoctometer");
  EXPECT_EQ(names[9], "meter");
  EXPECT_EQ(names.back(), "yottameter");
  // Index 6 is scale -6, whose symbol is a two-byte prefix followed by "m".
  EXPECT_EQ(symbols[6], "\xC2\xB5m");
  EXPECT_EQ(symbols[8], "cm");
  EXPECT_EQ(symbols.back(), "Ym");
}

TEST(LengthUnit, TextsOfScales) {
  const struct {
    int scale;
    const char *prefix, *prefixSymbol, *name, *symbol;
  } cases[] = {
      {0, "", "", "meter", "m"},
      {-6, "micro", "\xC2\xB5", "micrometer", "\xC2\xB5m"},
      {-2, "centi", "c", "centimeter", "cm"},
      {3, "kilo", "k", "kilometer", "km"},
      {-1, "???", "???", "???meter", "???m"},
      {100, "???", "???", "???meter", "???m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    LengthUnit unit;
    unit.setScale(c.scale);
    EXPECT_EQ(unit.getScale(), c.scale);
    EXPECT_EQ(unit.prefixName(), c.prefix);
    EXPECT_EQ(unit.prefixSymbol(), c.prefixSymbol);
    EXPECT_EQ(unit.name(), c.name);
    EXPECT_EQ(unit.symbol(), c.symbol);
  }
  LengthUnit micro;
  micro.setScale(-6);
  EXPECT_EQ(micro.symbol(), std::string("\xC2\xB5m"));
  // size() counts bytes, so the two-byte prefix plus "m" gives 3.
  EXPECT_EQ(micro.symbol().size(), 3u);
}

TEST(LengthUnit, NewUnitAndEquality) {
  LengthUnit a, b;
  EXPECT_EQ(a.getScale(), 0);
  EXPECT_EQ(a.name(), "meter");
  EXPECT_TRUE(a == b);
  b.setScale(-3);
  EXPECT_TRUE(a != b);
  // Equality compares the current scale only; the earlier 7 leaves no trace.
  a.setScale(7);
  a.setScale(-3);
  EXPECT_TRUE(a == b);
  LengthUnit c = b;
  EXPECT_EQ(c, b);
  // Building many units must leave the shared table unchanged.
  for (int i = 0; i < 100; ++i) LengthUnit more;
  EXPECT_EQ(LengthUnit::availableScales(), allScales);
  EXPECT_EQ(LengthUnit::baseName(), "meter");
  EXPECT_EQ(LengthUnit::baseSymbol(), "m");
}

}  // namespace
