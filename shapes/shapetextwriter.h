// ShapeTextWriter: writes the text of shape files onto a caller's stream for
// the vertices, stack and triangle-mesh writers. For its lifetime the stream
// has the classic "C" locale and throws on bad, fail and end-of-file states;
// its locale and exception mask are restored afterwards. Any stream failure,
// including a stream already failed on entry, becomes FileWriteError with the
// owner's where text and the class's default what text. Numbers are written in
// the stream's own format (6 significant digits on a fresh stream), float
// widened to double; the writer never changes precision or flags.
#ifndef CORVANE_SHAPES_SHAPETEXTWRITER_H
#define CORVANE_SHAPES_SHAPETEXTWRITER_H

#include <ios>
#include <locale>
#include <ostream>
#include <string>

#include "linalg/vremivector.h"

class ShapeTextWriter {
public:
  ShapeTextWriter(std::ostream& out, const std::string& where);
  ShapeTextWriter(const ShapeTextWriter&) = delete;
  ShapeTextWriter& operator=(const ShapeTextWriter&) = delete;
  ~ShapeTextWriter();

  // "# " value "\n", flushed.
  void writeItem(int value);
  // "\n", flushed: the blank lines that separate the levels of a stack.
  void writeEmptyLine();
  // The coordinates separated by one blank, then "\n", flushed.
  template <typename T>
  void writeVertex(const Vector<T>& vertex);

private:
  [[noreturn]] void failed();
  void restore();

  std::ostream& out;
  std::ios_base::iostate savedMask;
  std::locale savedLocale;
  std::string where;
  bool imbued;
  bool restored;
};

#endif
