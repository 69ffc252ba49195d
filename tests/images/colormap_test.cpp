/*
 * Checks the colour tables: the built-in ramps and tables, by sampled entries and per-channel
 * sums, the grey and single-channel predicates, equality, copying and printing, and reading maps
 * from tab-separated files. Local helpers read an entry as an RGB triple, total each channel over
 * all entries and build an expected map from triples, so most checks compare whole triples or
 * whole maps.
 */
#include "images/colormap.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "support/fileformaterror.h"
#include "support/filereaderror.h"
#include "support/nameerror.h"
#include "support/sizeerror.h"
#include "tests/tempdir.h"
#include "tests/testing.h"

namespace {

using Rgb = std::array<int, 3>;

// Reads entry i from the three channel arrays; callers keep i below getSize().
Rgb entry(const Colormap& map, int i) { return {map.getRed()[i], map.getGreen()[i], map.getBlue()[i]}; }

// Per-channel totals over every entry catch a wrong value anywhere in a 256-entry table that the
// few sampled entries would miss.
Rgb sums(const Colormap& map) {
  Rgb s{0, 0, 0};
  for (int i = 0; i < map.getSize(); ++i) {
    const Rgb e = entry(map, i);
    for (int c = 0; c < 3; ++c) s[c] += e[c];
  }
  return s;
}

// Each value is cast to unsigned char, so the triples must stay within 0 to 255 to mean what they
// say.
Colormap fromEntries(const std::vector<Rgb>& entries) {
  Colormap map(static_cast<int>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    map.getRed()[i] = static_cast<unsigned char>(entries[i][0]);
    map.getGreen()[i] = static_cast<unsigned char>(entries[i][1]);
    map.getBlue()[i] = static_cast<unsigned char>(entries[i][2]);
  }
  return map;
}

struct Sample {
  int index;
  Rgb colour;
};

void expectSamples(const Colormap& map, const std::vector<Sample>& samples) {
  for (const Sample& s : samples) EXPECT_EQ(entry(map, s.index), s.colour) << "entry " << s.index;
}

TEST(ColormapTest, ColdToHotFollowsItsMixedPrecisionRamps) {
  // With 4 entries each quarter of the ramp has a single entry: blue, green, yellow, red.
  const Colormap four = Colormap::cold2Hot(4);
  ASSERT_EQ(four.getSize(), 4);
  expectSamples(four, {{0, {0, 0, 255}}, {1, {0, 255, 0}}, {2, {255, 255, 0}}, {3, {255, 0, 0}}});

  const Colormap map = Colormap::cold2Hot(256);
  ASSERT_EQ(map.getSize(), 256);
  expectSamples(map, {{0, {0, 0, 255}},
                      {1, {0, 0, 255}},
                      {2, {0, 42, 255}},
                      {4, {0, 85, 255}},
                      {16, {0, 170, 255}},
                      {63, {0, 254, 255}},
                      {112, {0, 255, 170}},
                      {124, {0, 255, 85}},
                      {127, {0, 255, 0}},
                      {128, {42, 255, 0}},
                      {191, {254, 255, 0}},  // the double quarter: 254.99999..., not 255
                      {192, {255, 254, 0}},
                      {255, {255, 0, 0}}});
  EXPECT_EQ(sums(map), (Rgb{29076, 57440, 28873}));

  // Multiples of 4 that are not positive, such as 0 and -4, give an empty map; any other size,
  // negative ones included, throws SizeError.
  EXPECT_EQ(Colormap::cold2Hot(0).getSize(), 0);
  EXPECT_EQ(Colormap::cold2Hot(-4).getSize(), 0);
  for (int n : {6, 10, -3})
    expectError<SizeError>([n] { Colormap::cold2Hot(n); }, "Colormap Colormap::cold2Hot(const int)",
                           "Colormap dimension is not a multiple of 4");
}

TEST(ColormapTest, FireAndThermalTables) {
  const Colormap fire = Colormap::fire();
  ASSERT_EQ(fire.getSize(), 256);
  expectSamples(fire, {{1, {0, 0, 7}}, {20, {13, 0, 113}}, {128, {240, 79, 0}}, {250, {255, 255, 255}}});
  EXPECT_EQ(sums(fire), (Rgb{48403, 25928, 22610}));

  const Colormap thermal = Colormap::thermal();
  ASSERT_EQ(thermal.getSize(), 256);
  expectSamples(thermal, {{0, {0x46, 0x00, 0x73}},
                          {127, {0xFC, 0xFE, 0xF6}},
                          {128, {0xFB, 0xFF, 0xF3}},
                          {255, {0xFF, 0x02, 0x02}}});
  EXPECT_EQ(sums(thermal), (Rgb{33454, 42844, 35916}));
}

TEST(ColormapTest, GreyRampsAndPredicates) {
  Colormap grey(256);
  grey.makeGrayscale();
  EXPECT_TRUE(grey.isIdentity());
  EXPECT_TRUE(grey.isGrayscale());

  // A two-entry grey ramp runs from black to white; a single entry becomes black, overwriting the
  // red set just before.
  Colormap two(2);
  two.makeGrayscale();
  expectSamples(two, {{0, {0, 0, 0}}, {1, {255, 255, 255}}});
  Colormap one(1);
  one.getRed()[0] = 9;
  one.makeGrayscale();
  expectSamples(one, {{0, {0, 0, 0}}});

  const Colormap flag = Colormap::flag();
  ASSERT_EQ(flag.getSize(), 16);
  EXPECT_FALSE(flag.isIdentity() || flag.isGrayscale() || flag.isRedOnly() || flag.isGreenOnly() ||
               flag.isBlueOnly());
  // An empty map satisfies every predicate, since no entry contradicts any of them.
  const Colormap empty;
  EXPECT_TRUE(empty.isIdentity() && empty.isGrayscale() && empty.isRedOnly() && empty.isGreenOnly() &&
              empty.isBlueOnly());
  EXPECT_TRUE(fromEntries({{7, 0, 0}}).isRedOnly());
  EXPECT_FALSE(fromEntries({{7, 0, 0}}).isGreenOnly());

  // Each channel becomes 20, the integer mean of 10, 20 and 31 (61 / 3 = 20).
  Colormap mixed = fromEntries({{10, 20, 31}});
  mixed.convertToGrayscale();
  expectSamples(mixed, {{0, {20, 20, 20}}});
}

TEST(ColormapTest, EqualityCopiesAndPrint) {
  const Colormap longer = fromEntries({{1, 2, 3}, {4, 5, 6}});
  const Colormap prefix = fromEntries({{1, 2, 3}});
  EXPECT_TRUE(longer != prefix);
  EXPECT_FALSE(prefix == longer);
  EXPECT_TRUE(Colormap() == Colormap());
  EXPECT_TRUE(fromEntries({{1, 2, 3}}) == prefix);
  EXPECT_FALSE(fromEntries({{1, 2, 4}}) == prefix);

  // The copy owns its channel arrays: changing it leaves the source at {1, 2, 3}.
  Colormap copy(longer);
  copy.getRed()[0] = 99;
  EXPECT_EQ(entry(longer, 0), (Rgb{1, 2, 3}));
  Colormap assigned;
  assigned = longer;
  EXPECT_TRUE(assigned == longer);
  const Colormap& same = assigned;
  assigned = same;
  EXPECT_TRUE(assigned == longer);
  EXPECT_EQ(values(longer.getColor(1)), (std::vector<int>{4, 5, 6}));

  // print writes one "index = red green blue" line per entry; an empty title adds no title line,
  // so flag's output starts with entry 0.
  testing::internal::CaptureStdout();
  Colormap::flag().print("");
  const std::string lines = testing::internal::GetCapturedStdout();
  EXPECT_EQ(lines.substr(0, lines.find('\n')), "0 = 0 0 0");
  EXPECT_NE(lines.find("\n2 = 255 0 0\n"), std::string::npos);
  testing::internal::CaptureStdout();
  prefix.print("title");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "title\n0 = 1 2 3\n");
}

TEST(ColormapTest, ColourFiles) {
  TempDir dir;
  struct Case {
    std::string name;
    std::string text;
    std::vector<Rgb> entries;
  };
  // In "wrap", 300 and 256 are stored as 44 and 0, modulo 256; in "float", 1.5 becomes 1; in
  // "extra", columns are found by name in any order and others are ignored; a header alone gives
  // an empty map.
  const std::vector<Case> cases = {
      {"wrap", "Red\tGreen\tBlue\n300\t1\t2\n0\t256\t255\n", {{44, 1, 2}, {0, 0, 255}}},
      {"float", "Red\tGreen\tBlue\n255.0\t1.5\t0\n", {{255, 1, 0}}},
      {"extra", "Blue\tName\tGreen\tRed\n3\tx\t2\t1\n", {{1, 2, 3}}},
      {"header", "Red\tGreen\tBlue\n", {}},
  };
  for (const Case& c : cases) {
    const Colormap map(dir.file(c.name, c.text));
    EXPECT_TRUE(map == fromEntries(c.entries)) << c.name;
  }

  const std::string text = dir.file("text", "Red\tGreen\tBlue\n1\tgreen\t2\n");
  // A non-numeric cell fails naming its column, a missing colour column fails in the variable
  // lookup listing the columns it knows, and a missing file throws FileReadError.
  expectError<FileFormatError>([&] { Colormap{text}; }, "Colormap::Colormap(const string&)",
                               "Colour column is not numeric: Green", text);
  const std::string noBlue = dir.file("noblue", "Red\tGreen\n1\t2\n");
  expectError<NameError>([&] { Colormap{noBlue}; }, "const Vector<T>& DataSet::getValues(const string &) const",
                         "Variable name not found. Known variables are: Red Green ");
  try {
    Colormap{dir.path("missing")};
    ADD_FAILURE() << "missing file accepted";
  } catch (const FileReadError& e) {
    EXPECT_EQ(e.getWhat(), "The file does not exist");
  }
}

}  // namespace
