// ShapeTextReader: the validating reader of the shape-file text grammar,
// shared by the vertices, stack, curve-stack, quad-mesh and triangle-mesh
// readers. It skips white space itself, counting line feeds, reads one token
// at a time without consuming a character past it, and refuses anything
// malformed with FileFormatError: the where text of the reader that owns it,
// the what text followed by " (line N)". Numbers are read in the classic "C"
// notation whatever the locales; the stream's own locale is set to the
// classic one for the reader's lifetime and restored afterwards.
#ifndef CORVANE_SHAPES_SHAPETEXTREADER_H
#define CORVANE_SHAPES_SHAPETEXTREADER_H

#include <istream>
#include <locale>
#include <string>

// Largest space dimension a shape file may announce.
constexpr int kMaxShapeSpace = 65536;

class ShapeTextReader {
public:
  // An item of a header or a level: a mark character and an integer.
  struct Item {
    int value;
    int line;  // of the integer's first character
  };
  struct Header {
    int code;
    int space;
    int count;
    int countLine;
  };

  ShapeTextReader(std::istream& in, const std::string& where);
  ShapeTextReader(const ShapeTextReader&) = delete;
  ShapeTextReader& operator=(const ShapeTextReader&) = delete;
  ~ShapeTextReader();

  // [WS] MARK [WS] INTEGER, MARK any non-blank character (only '#' when
  // hashOnly). Refused with `what` when missing, unreadable or beyond int.
  Item readItem(const char* what, bool hashOnly = false);
  // The shape factory's look at the first header item, [WS] '#' [WS]
  // INTEGER, which raises nothing: Malformed when the mark or the integer is
  // missing, OutOfRange when the integer does not fit in int.
  enum class Probe { Ok, Malformed, OutOfRange };
  Probe probeItem(int& value);
  // The three header items: "Invalid shape header" for an unreadable item,
  // "Invalid space dimension" for a space outside 0 ... kMaxShapeSpace and
  // `negativeCountWhat` for a negative count.
  Header readHeader(const char* negativeCountWhat);
  // [WS] then one number of T: decimal, or for the floating types also nan,
  // -nan, inf and -inf. Refused with `what` when missing, malformed or
  // beyond T's range.
  template <typename T>
  T readValue(const char* what);
  // Skips white space; true when the input ends there.
  bool atEnd();
  // Line of the next character: after skipping, that of the next token, or
  // at the end 1 + the number of line feeds read.
  int line() const { return currentLine; }

  [[noreturn]] void fail(const char* what, int atLine) const;

private:
  int peek();
  void skip();
  void skipWhiteSpace();
  // [+-]digits, fitting in int; false without raising when malformed, and
  // then *tooLarge tells whether the digits went beyond int.
  bool readInteger(int& value, bool* tooLarge = nullptr);
  template <typename T>
  bool readReal(T& value);

  struct Window;

  std::istream& in;
  std::streambuf* buffer;
  std::locale savedLocale;
  std::string where;
  int currentLine;
  bool ended;
  bool imbued;
};

#endif
