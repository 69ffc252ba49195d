#include "shapes/shapetextreader.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <system_error>

#include "support/fileformaterror.h"
#include "support/raise.h"

namespace {

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Text that the grammar has already accepted, converted to the correctly
// rounded T. from_chars refuses underflow as well as overflow; the classic
// stream extraction tells the two apart (it refuses only the overflow and
// yields 0 or the subnormal for the other).
template <typename T>
bool convertDecimal(const char* first, const char* last, T& value) {
  const char* text = first;
  if (*first == '+') ++first;
  T parsed;
  const auto result = std::from_chars(first, last, parsed);
  if (result.ec == std::errc() && result.ptr == last) {
    value = parsed;
    return true;
  }
  if (result.ec != std::errc::result_out_of_range) return false;
  std::istringstream slow(std::string(text, last));
  slow.imbue(std::locale::classic());
  slow >> parsed;
  if (slow.fail() || std::isinf(parsed)) return false;
  value = parsed;
  return true;
}

// The end of the decimal number [+-]digits[.digits][(e|E)[+-]digits] that
// starts at p, at least one digit before the exponent: nullptr when the text
// is no such number, end when the number may go on past end.
const char* decimalEnd(const char* p, const char* end) {
  if (p < end && (*p == '+' || *p == '-')) ++p;
  int digits = 0;
  for (; p < end && isDigit(*p); ++p) ++digits;
  if (p < end && *p == '.')
    for (++p; p < end && isDigit(*p); ++p) ++digits;
  if (p == end) return end;
  if (digits == 0) return nullptr;
  if (*p != 'e' && *p != 'E') return p;
  if (++p < end && (*p == '+' || *p == '-')) ++p;
  if (p == end) return end;
  // As in formatted extraction, an exponent mark without digits spoils the number.
  if (!isDigit(*p)) return nullptr;
  while (p < end && isDigit(*p)) ++p;
  return p;
}

}  // namespace

// The get area of the stream's buffer, read in place: a number that lies
// whole in it is parsed there, with no copy; one that reaches its end takes
// the character-by-character way through sgetc and sbumpc.
struct ShapeTextReader::Window : std::streambuf {
  static const char* begin(std::streambuf* b) { return (b->*(&Window::gptr))(); }
  // Capped so that what is consumed always fits gbump's int.
  static const char* end(std::streambuf* b) {
    const char* first = begin(b);
    const char* last = (b->*(&Window::egptr))();
    return last - first > INT_MAX ? first + INT_MAX : last;
  }
  static void consume(std::streambuf* b, std::ptrdiff_t n) { (b->*(&Window::gbump))(static_cast<int>(n)); }
};

ShapeTextReader::ShapeTextReader(std::istream& stream, const std::string& w)
    : in(stream),
      buffer(stream.good() ? stream.rdbuf() : nullptr),
      savedLocale(stream.getloc()),
      where(w),
      currentLine(1),
      ended(buffer == nullptr),
      imbued(false) {
  if (!(savedLocale == std::locale::classic())) {
    in.imbue(std::locale::classic());
    imbued = true;
  }
}

ShapeTextReader::~ShapeTextReader() {
  if (!imbued) return;
  try {
    in.imbue(savedLocale);
  } catch (...) {
    // A broken buffer keeps the classic locale; the reading itself is done.
  }
}

int ShapeTextReader::peek() {
  if (ended) return std::char_traits<char>::eof();
  int c;
  try {
    c = buffer->sgetc();
  } catch (...) {
    // A failing device reads as the end of the input, as in istream::peek.
    c = std::char_traits<char>::eof();
  }
  if (c == std::char_traits<char>::eof()) ended = true;
  return c;
}

void ShapeTextReader::skip() {
  int c;
  try {
    c = buffer->sbumpc();
  } catch (...) {
    c = std::char_traits<char>::eof();
  }
  if (c == '\n') ++currentLine;
}

void ShapeTextReader::skipWhiteSpace() {
  while (!ended) {
    const char* first = Window::begin(buffer);
    const char* last = Window::end(buffer);
    const char* p = first;
    for (; p < last && isBlank(*p); ++p)
      if (*p == '\n') ++currentLine;
    Window::consume(buffer, p - first);
    if (p < last) return;
    // The get area is used up (or the buffer keeps none): one character
    // through the buffer's own calls, which refill it or find the end.
    if (!isBlank(peek())) return;
    skip();
  }
}

bool ShapeTextReader::atEnd() {
  skipWhiteSpace();
  return peek() == std::char_traits<char>::eof();
}

void ShapeTextReader::fail(const char* what, int atLine) const {
  raise<FileFormatError>(where, std::string(what) + " (line " + std::to_string(atLine) + ")");
}

bool ShapeTextReader::readInteger(int& value, bool* tooLarge) {
  if (tooLarge != nullptr) *tooLarge = false;
  if (!ended) {
    const char* first = Window::begin(buffer);
    const char* last = Window::end(buffer);
    const char* p = first;
    const bool negative = p < last && *p == '-';
    if (p < last && (*p == '+' || *p == '-')) ++p;
    const char* digits = p;
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min())
                                        : std::numeric_limits<int>::max();
    std::int64_t magnitude = 0;
    bool beyond = false;
    for (; p < last && isDigit(*p); ++p) {
      if (!beyond) magnitude = magnitude * 10 + (*p - '0');
      beyond = beyond || magnitude > limit;
    }
    if (p < last) {
      if (p == digits) return false;
      if (beyond) {
        if (tooLarge != nullptr) *tooLarge = true;
        return false;
      }
      Window::consume(buffer, p - first);
      value = static_cast<int>(negative ? -magnitude : magnitude);
      return true;
    }
  }
  int c = peek();
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    skip();
    c = peek();
  }
  if (!isDigit(c)) return false;
  // Magnitudes up to 2^31 fit; one more digit past that is refused at once.
  std::int64_t magnitude = 0;
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min())
                                      : std::numeric_limits<int>::max();
  while (isDigit(c)) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) {
      if (tooLarge != nullptr) *tooLarge = true;
      return false;
    }
    skip();
    c = peek();
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

ShapeTextReader::Item ShapeTextReader::readItem(const char* what, bool hashOnly) {
  skipWhiteSpace();
  const int mark = peek();
  if (mark == std::char_traits<char>::eof() || (hashOnly && mark != '#')) fail(what, currentLine);
  skip();
  skipWhiteSpace();
  Item item{0, currentLine};
  if (!readInteger(item.value)) fail(what, item.line);
  return item;
}

ShapeTextReader::Probe ShapeTextReader::probeItem(int& value) {
  skipWhiteSpace();
  if (peek() != '#') return Probe::Malformed;
  skip();
  skipWhiteSpace();
  bool tooLarge = false;
  if (readInteger(value, &tooLarge)) return Probe::Ok;
  return tooLarge ? Probe::OutOfRange : Probe::Malformed;
}

ShapeTextReader::Header ShapeTextReader::readHeader(const char* negativeCountWhat) {
  const char* invalid = "Invalid shape header";
  Header header{};
  header.code = readItem(invalid).value;
  const Item space = readItem(invalid);
  if (space.value < 0 || space.value > kMaxShapeSpace) fail("Invalid space dimension", space.line);
  header.space = space.value;
  const Item count = readItem(invalid);
  if (count.value < 0) fail(negativeCountWhat, count.line);
  header.count = count.value;
  header.countLine = count.line;
  return header;
}

template <typename T>
bool ShapeTextReader::readReal(T& value) {
  if (!ended) {
    const char* first = Window::begin(buffer);
    const char* last = Window::end(buffer);
    const char* stop = decimalEnd(first, last);
    if (stop == nullptr) {
      // Not a decimal: a non-finite word, or nothing readable.
      if (first < last && *first != 'n' && *first != 'i' && *first != '-') return false;
    } else if (stop != last) {
      Window::consume(buffer, stop - first);
      return convertDecimal(first, stop, value);
    }
  }
  std::string text;
  int c = peek();
  if (c == '+' || c == '-') {
    text += static_cast<char>(c);
    skip();
    c = peek();
  }
  // The non-finite tokens our writers produce, delimited by white space or the end.
  if (c == 'n' || c == 'i') {
    if (text == "+") return false;
    const char* word = c == 'n' ? "nan" : "inf";
    for (const char* p = word; *p != '\0'; ++p) {
      if (peek() != *p) return false;
      skip();
    }
    const int next = peek();
    if (next != std::char_traits<char>::eof() && !isBlank(next)) return false;
    const bool negative = text == "-";
    if (c == 'n')
      value = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
    else
      value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return true;
  }
  int digits = 0;
  while (isDigit(c)) {
    text += static_cast<char>(c);
    ++digits;
    skip();
    c = peek();
  }
  if (c == '.') {
    text += '.';
    skip();
    c = peek();
    while (isDigit(c)) {
      text += static_cast<char>(c);
      ++digits;
      skip();
      c = peek();
    }
  }
  if (digits == 0) return false;
  if (c == 'e' || c == 'E') {
    text += static_cast<char>(c);
    skip();
    c = peek();
    if (c == '+' || c == '-') {
      text += static_cast<char>(c);
      skip();
      c = peek();
    }
    // As in formatted extraction, an exponent mark without digits spoils the number.
    if (!isDigit(c)) return false;
    while (isDigit(c)) {
      text += static_cast<char>(c);
      skip();
      c = peek();
    }
  }
  return convertDecimal(text.data(), text.data() + text.size(), value);
}

template <typename T>
T ShapeTextReader::readValue(const char* what) {
  skipWhiteSpace();
  const int start = currentLine;
  T value{};
  bool ok;
  if constexpr (std::is_same_v<T, int>)
    ok = readInteger(value);
  else
    ok = readReal(value);
  if (!ok) fail(what, start);
  return value;
}

template int ShapeTextReader::readValue<int>(const char*);
template float ShapeTextReader::readValue<float>(const char*);
template double ShapeTextReader::readValue<double>(const char*);
template long double ShapeTextReader::readValue<long double>(const char*);
