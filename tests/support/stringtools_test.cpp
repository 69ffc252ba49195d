/*
 * Checks StringTools' integer formatting, with and without padding and under a global locale that
 * groups thousands, and checks its tokenizing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <locale>
#include <string>
#include <vector>

#include "support/stringtools.h"

namespace {

TEST(StringTools, ToString) {
  const struct {
    int value;
    const char* expected;
  } cases[] = {{0, "0"}, {-12, "-12"}, {7, "7"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(StringTools::toString(c.value), c.expected);
}

// The width is a minimum length, filled on the left before any sign, so -5 at width 4 gives 00-5;
// widths of zero or less, and numbers already as wide, get no fill.
TEST(StringTools, ToStringPadded) {
  const struct {
    int value, width;
    char fill;
    const char* expected;
  } cases[] = {
      {7, 3, '0', "007"},    {1234, 2, '0', "1234"}, {-5, 4, '0', "00-5"}, {5, 3, ' ', "  5"},
      {5, 0, '0', "5"},      {5, -4, '0', "5"},      {42, 2, '*', "42"},   {INT_MIN, 12, '0', "0-2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(StringTools::toString(c.value, c.width, c.fill), c.expected);
  }
}

// A locale that groups thousands, as some user locales do.
struct Grouping : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(StringTools, ToStringIgnoresGlobalLocale) {
  // The previous global locale is put back before any check, so later tests keep it whatever the
  // results.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Grouping));
  const std::string plain = StringTools::toString(1234567);
  const std::string padded = StringTools::toString(1234567, 9, '0');
  std::locale::global(previous);
  EXPECT_EQ(plain, "1234567");
  EXPECT_EQ(padded, "001234567");
}

// Any character of delimiters ends a token, empty tokens are dropped, and empty delimiters leave
// the whole text as one token.
TEST(StringTools, Tokenize) {
  using Tokens = std::vector<std::string>;
  const struct {
    std::string text, delimiters;
    Tokens expected;
  } cases[] = {
      {"a,,b,", ",", {"a", "b"}},  {" a b ", ", ", {"a", "b"}}, {"", ",", {}},
      {"abc", "", {"abc"}},        {"", "", {}},                {",,", ",", {}},
      {"x;y,z", ",;", {"x", "y", "z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.text + "' by '" + c.delimiters + "'");
    EXPECT_EQ(StringTools::tokenize(c.text, c.delimiters), c.expected);
  }
}

}  // namespace
