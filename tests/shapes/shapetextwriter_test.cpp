/*
 * Checks that ShapeTextWriter's output is, character for character, what the stream's own
 * formatting gives for the same values. This holds under whatever precision, float field, flags,
 * width or integer base the caller set, and the tests also check that a stream already bad is
 * reported as a FileWriteError. Each test builds its expected text by streaming the same values
 * into a fresh string stream with the same format applied.
 */
#include "shapes/shapetextwriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include "support/filewriteerror.h"
#include "tests/testing.h"

namespace {

// Every writer is built with this location, which a FileWriteError must report.
const char* const kWhere = "void Vertices<T>::write(ostream&) const";

// What the stream itself writes for the line, float widened to double.
template <typename T>
std::string streamed(const Vector<T>& v, const std::function<void(std::ostream&)>& format) {
  // Standard streams print a float through its double value, so the cast leaves the text exactly
  // as the stream would write it.
  std::ostringstream out;
  format(out);
  for (int i = 0; i < v.getSize(); ++i) {
    if (i > 0) out << ' ';
    if constexpr (std::is_same_v<T, float>)
      out << static_cast<double>(v[i]);
    else
      out << v[i];
  }
  out << '\n';
  return out.str();
}

template <typename T>
std::string written(const Vector<T>& v, const std::function<void(std::ostream&)>& format) {
  std::ostringstream out;
  // The format is set before the writer is made, so the writer sees the stream exactly as the
  // caller left it.
  format(out);
  ShapeTextWriter writer(out, kWhere);
  writer.writeVertex(v);
  writer.finish();
  return out.str();
}

// The writer's characters are the stream's, in the plain format and in any
// other one the caller set.
TEST(ShapeTextWriter, LinesAreByteForByteWhatTheStreamWrites) {
  const std::function<void(std::ostream&)> formats[] = {
      [](std::ostream&) {},
      [](std::ostream& o) { o.precision(10); },
      [](std::ostream& o) { o.precision(0); },
      [](std::ostream& o) { o.precision(-2); },
      [](std::ostream& o) { o.precision(60); },
      [](std::ostream& o) { o << std::fixed; },
      [](std::ostream& o) { o << std::scientific << std::uppercase; },
      [](std::ostream& o) { o << std::showpos << std::showpoint; },
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The values cross the default format's switch points at precision 6: 123456 stays fixed while
  // 1234567 takes an exponent, and 1e-5 takes one while 0.0001 does not. Signed zeros, the
  // smallest subnormal, and both signs of NaN and infinity are included.
  const Vector<double> doubles = make<double>(
      {0.0, -0.0, 1e-5, 0.0001, 123456, 1234567, 0.1, -2.5e300, 5e-324, nan, -nan, inf, -inf, 1.0 / 3});
  // 16777217 is one past 2^24 and so cannot be held exactly in a float; 3.4e38 lies near the float
  // limit.
  const Vector<float> floats = make<float>({0.1f, -1e-7f, 16777217.0f, 3.4e38f, static_cast<float>(-nan)});
  const Vector<long double> longs = make<long double>({0.1L, -1e-4000L, 1e4000L, -std::nanl(""), 2.0L / 3});
  const Vector<int> ints = make<int>({0, -1, INT_MAX, INT_MIN, 42});
  for (std::size_t k = 0; k < std::size(formats); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(written(doubles, formats[k]), streamed(doubles, formats[k]));
    EXPECT_EQ(written(floats, formats[k]), streamed(floats, formats[k]));
    EXPECT_EQ(written(longs, formats[k]), streamed(longs, formats[k]));
    EXPECT_EQ(written(ints, formats[k]), streamed(ints, formats[k]));
  }
  // One literal line: in the default format, negative NaN and infinity keep their signs, and 1e-5
  // prints as 1e-05.
  EXPECT_EQ(written(make<double>({-nan, -inf, 1e-5}), formats[0]), "-nan -inf 1e-05\n");
  // A long line goes out in pieces.
  Vector<double> wide(5000);
  wide.fill(-1.0 / 7);
  // At precision 60 each of the 5000 values prints dozens of digits, so the line runs far past any
  // small buffer.
  EXPECT_EQ(written(wide, formats[4]), streamed(wide, formats[4]));
}

TEST(ShapeTextWriter, LabelledLinesAndIndexesWithAndWithoutAKeptWidth) {
  const double normal[] = {0.5, -1.0 / 3, 1e-7};
  const int corners[] = {0, 17, -4};
  // When the writer is given true as its third argument, a kept width of 9 pads each coordinate of
  // a labelled line, while the label and the index line stay unpadded; a width of 0 pads nothing.
  for (const int kept : {0, 9}) {
    SCOPED_TRACE(kept);
    std::ostringstream out;
    out.width(kept);
    ShapeTextWriter writer(out, kWhere, true);
    writer.writeLabelled("  facet normal", normal, 3);
    writer.writeIndexes(corners, 3);
    writer.writeLine("endsolid");
    writer.finish();
    std::ostringstream expected;
    expected << "  facet normal";
    for (double x : normal) expected << ' ' << std::setw(kept) << x;
    expected << "\n0 17 -4\nendsolid\n";
    EXPECT_EQ(out.str(), expected.str());
  }
}

TEST(ShapeTextWriter, ItemsInEveryBase) {
  for (const auto base : {std::dec, std::hex, std::oct}) {
    std::ostringstream out;
    out << base;
    ShapeTextWriter writer(out, kWhere);
    writer.writeItem(-42);
    writer.writeItem(255);
    writer.finish();
    std::ostringstream expected;
    // The expected text uses the same base, so whatever the stream prints for -42 in hex or octal
    // is what the writer must print too.
    expected << base << "# " << -42 << "\n# " << 255 << '\n';
    EXPECT_EQ(out.str(), expected.str());
  }
}

TEST(ShapeTextWriter, AFailingStreamIsReported) {
  std::ostringstream failed;
  // A stream that is already bad is refused as soon as a writer is made on it.
  failed.setstate(std::ios_base::badbit);
  expectError<FileWriteError>([&] { ShapeTextWriter writer(failed, kWhere); }, kWhere,
                              "Undocumented file write error", "");
}

}  // namespace
