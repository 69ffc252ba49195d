/*
 * Checks the reader used for shape text: numbers read as a given type, '#'-marked items, end
 * detection over white space, the line counter, and the FileFormatError that names the failing
 * line. A trickling stream buffer serves the same text a few characters at a time. readAll prints
 * everything a reader makes of a text into one string, so reading a whole text and reading it in
 * pieces can be compared directly. The failure helper runs some reader calls on a text and returns
 * the message of the refusal they raise.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "shapes/shapetextreader.h"
#include "support/fileformaterror.h"

namespace {

// Every reader here is built with this location, and failure checks that a refusal reports it back
// unchanged.
const char* const kWhere = "int TriMesh<T>::read(istream&)";

// Returns an empty string when the calls finish without a FileFormatError, so a test that expects
// a message fails on the comparison; any other exception leaves the helper.
std::string failure(const std::string& text, void (*step)(ShapeTextReader&)) {
  std::istringstream in(text);
  ShapeTextReader reader(in, kWhere);
  try {
    step(reader);
  } catch (const FileFormatError& e) {
    EXPECT_EQ(e.getWhere(), kWhere);
    return e.getWhat();
  }
  return "";
}

// Serves its text step characters at a time (none held at all for step 0),
// so that numbers straddle the ends of the get area.
class TrickleBuffer : public std::streambuf {
public:
  TrickleBuffer(const std::string& source, std::size_t n) : text(source), step(n) {}

protected:
  // For a nonzero step, each refill points the get area at the next step characters of the
  // buffer's own copy of the text. With "1.5x" and step 3, for example, 1.5 fills one get area and
  // x comes from the next. For step 0 no get area is ever set: the current character is only
  // peeked here and then taken by uflow.
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (position >= text.size()) return traits_type::eof();
    if (step == 0) return traits_type::to_int_type(text[position]);
    char* first = &text[position];
    const std::size_t n = std::min(step, text.size() - position);
    setg(first, first, first + n);
    position += n;
    return traits_type::to_int_type(*first);
  }
  // With no get area the base version has nothing to advance past, so for step 0 each consuming
  // read hands out text[position] and moves on.
  int_type uflow() override {
    if (step != 0) return std::streambuf::uflow();
    if (position >= text.size()) return traits_type::eof();
    return traits_type::to_int_type(text[position++]);
  }

private:
  std::string text;
  std::size_t step;
  std::size_t position = 0;
};

// Every number of the text read as T up to the end or the first refusal.
template <typename T>
std::string readAll(std::istream& in) {
  ShapeTextReader reader(in, kWhere);
  std::ostringstream seen;
  // Seventeen significant digits tell any two different doubles apart, so a value read differently
  // also prints differently.
  seen.precision(17);
  try {
    while (!reader.atEnd()) seen << reader.readValue<T>("Invalid or missing coordinate") << ' ';
    seen << "end at line " << reader.line();
  } catch (const FileFormatError& e) {
    seen << e.getWhat();
  }
  return seen.str();
}

// Step 0 reads with no get area at all, and steps 1 to 7 end get areas inside numbers, signs and
// exponents; each result is compared with the reading of a whole string stream.
template <typename T>
void expectSameReadingEveryWay(const char* text) {
  std::istringstream whole(text);
  const std::string expected = readAll<T>(whole);
  for (std::size_t step = 0; step < 8; ++step) {
    TrickleBuffer trickle(text, step);
    std::istream in(&trickle);
    EXPECT_EQ(readAll<T>(in), expected) << text << " by " << step;
  }
}

// Numbers read in place and numbers read one character at a time agree in
// value, refusal and line, wherever the buffer's get area happens to end.
TEST(ShapeTextReader, ReadingInPlaceAgreesWithReadingByCharacter) {
  // Well-formed numbers sit among malformed and out-of-range ones; only the agreement between the
  // readings is checked, not what each text yields.
  const char* const reals[] = {
      "1.5 -2e3\n+7 .5 5. 0.000123 1e-50 1e-400 -0 \n\n 17",
      "nan -nan inf -inf\n3.25",
      "1.5x",
      "1e400",
      "1e+ 2",
      "+nan",
      "- 1",
      ".",
      "12345678901234567890.5e-3\n\n\n",
  };
  for (const char* text : reals) expectSameReadingEveryWay<double>(text);
  const char* const integers[] = {
      "2147483647 -2147483648\n000000000000017 +5",
      "2147483648",
      "-2147483649",
      "99999999999999999999",
      "12x",
      "+ 3",
      "7\n\n-",
  };
  for (const char* text : integers) expectSameReadingEveryWay<int>(text);
  std::istringstream sample("1.5 -2e3\n+7 .5 5. 0.000123 1e-50 1e-400 -0 \n\n 17");
  EXPECT_EQ(readAll<double>(sample), "1.5 -2000 7 0.5 5 0.00012300000000000001 1e-50 0 -0 17 end at line 4");
}

TEST(ShapeTextReader, ItemsWithAndWithoutAnyMark) {
  std::istringstream in(" x 5\n#\n-3 #+7");
  ShapeTextReader reader(in, kWhere);
  // Without the second argument, readItem passes over the x to reach 5, and the item keeps the
  // line its number was on.
  const ShapeTextReader::Item first = reader.readItem("Invalid triangle count");
  EXPECT_EQ(first.value, 5);
  EXPECT_EQ(first.line, 1);
  const ShapeTextReader::Item second = reader.readItem("Invalid triangle count", true);
  EXPECT_EQ(second.value, -3);
  EXPECT_EQ(second.line, 3);
  EXPECT_EQ(reader.readItem("Invalid normals flag", true).value, 7);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.line(), 3);

  // With true, an x before the number is refused, on the line where it stands.
  EXPECT_EQ(failure("\n\n  x 5", [](ShapeTextReader& r) { r.readItem("Invalid normals flag", true); }),
            "Invalid normals flag (line 3)");
  EXPECT_EQ(failure("# 5 #\n\nabc", [](ShapeTextReader& r) {
              r.readItem("Invalid triangle count", true);
              r.readItem("Invalid triangle count", true);
            }),
            "Invalid triangle count (line 3)");
}

TEST(ShapeTextReader, AtEndSkipsOnlyWhiteSpace) {
  // atEnd passes over every kind of white space but counts only line feeds, so line() is 2 before
  // the second value is read.
  std::istringstream in("1 \r\n\t\v\f 2\n\n");
  ShapeTextReader reader(in, kWhere);
  EXPECT_EQ(reader.readValue<int>("Invalid or missing triangle"), 1);
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ(reader.line(), 2);
  EXPECT_EQ(reader.readValue<int>("Invalid or missing triangle"), 2);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.line(), 4);  // 1 + the line feeds of the input
  EXPECT_EQ(failure("1 2", [](ShapeTextReader& r) {
              r.readValue<int>("Invalid or missing triangle");
              r.readValue<int>("Invalid or missing triangle");
              r.readValue<int>("Invalid or missing triangle");
            }),
            "Invalid or missing triangle (line 1)");
}

TEST(ShapeTextReader, AFailedStreamReadsAsEnded) {
  std::istringstream in("# 6");
  // A stream already in failbit counts as ended even though text remains in it.
  in.setstate(std::ios_base::failbit);
  ShapeTextReader reader(in, kWhere);
  EXPECT_TRUE(reader.atEnd());
}

}  // namespace
