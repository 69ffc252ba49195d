// ShapeTextWriter: writes the text of shape files onto a caller's stream for
// the vertices, stack and triangle-mesh writers. For its lifetime the stream
// has the classic "C" locale and throws on bad, fail and end-of-file states;
// its locale and exception mask are restored afterwards. Any stream failure,
// including a stream already failed on entry, becomes FileWriteError with the
// owner's where text and the class's default what text. Numbers are written in
// the stream's own format (6 significant digits on a fresh stream), float
// widened to double; the writer never changes precision or flags. In the
// plain format of a fresh stream each line is made with std::to_chars, which
// gives the same characters as the stream, and handed over in one write.
// Lines are not flushed one by one: finish() flushes and reports a failure.
#ifndef CORVANE_SHAPES_SHAPETEXTWRITER_H
#define CORVANE_SHAPES_SHAPETEXTWRITER_H

#include <ios>
#include <locale>
#include <ostream>
#include <string>

#include "linalg/vremivector.h"

class ShapeTextWriter {
public:
  // With keepWidth the field width set on the stream on entry is taken over
  // and applied to every coordinate rather than used up by the first item.
  ShapeTextWriter(std::ostream& out, const std::string& where, bool keepWidth = false);
  ShapeTextWriter(const ShapeTextWriter&) = delete;
  ShapeTextWriter& operator=(const ShapeTextWriter&) = delete;
  ~ShapeTextWriter();

  // "# " value "\n".
  void writeItem(int value);
  // "\n": the blank lines that separate the levels of a stack.
  void writeEmptyLine();
  // The coordinates separated by one blank, then "\n".
  template <typename T>
  void writeVertex(const Vector<T>& vertex);
  // Whole numbers separated by one blank, never padded, then "\n".
  void writeIndexes(const int* values, int count);
  // A line of text of another format, then "\n".
  void writeLine(const std::string& text);
  // label, then each value preceded by one blank, then "\n".
  template <typename T>
  void writeLabelled(const char* label, const T* values, int count);
  // Flushes the stream: call it after the last line, so that a device that
  // fails late is still reported.
  void finish();

private:
  // True when the stream's format is the one std::to_chars reproduces.
  bool plainFloats() const;
  bool plainIntegers() const;
  // label null: numbers separated by blanks; otherwise each follows one.
  template <typename T>
  void writeNumbers(const char* label, const T* values, int count, bool padded);
  [[noreturn]] void failed();
  void restore();

  // The longest number of the plain format: sign, the significant digits,
  // point, exponent of a long double.
  static constexpr int kMaxPlainPrecision = 40;
  static constexpr int kMaxNumberLength = kMaxPlainPrecision + 16;
  static constexpr int kLineBuffer = 1024;

  std::ostream& out;
  std::ios_base::iostate savedMask;
  std::locale savedLocale;
  std::string where;
  std::streamsize width;
  bool imbued;
  bool restored;
};

#endif
