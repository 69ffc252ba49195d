/*
 * Writes the shape-file text grammar to a caller's stream and turns every stream failure into a
 * FileWriteError carrying the where text. The constructor makes the stream throw on bad, fail and
 * end-of-file, and switches it to the classic locale. restore() puts back the caller's mask and
 * locale once, called either by failed() before it raises or by the destructor. Items, vertices,
 * indexes and labelled rows all go through writeNumbers. It formats with to_chars into a local
 * buffer when the stream's settings are plain, and otherwise uses ordinary insertion.
 */
#include "shapes/shapetextwriter.h"

#include <charconv>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "support/filewriteerror.h"
#include "support/raise.h"

ShapeTextWriter::ShapeTextWriter(std::ostream& stream, const std::string& w, bool keepWidth)
    : out(stream),
      savedMask(stream.exceptions()),
      savedLocale(stream.getloc()),
      where(w),
      width(keepWidth ? stream.width(0) : 0),
      imbued(false),
      restored(false) {
  try {
    // Throws at once on a stream that has already failed.
    out.exceptions(std::ios_base::badbit | std::ios_base::failbit | std::ios_base::eofbit);
  } catch (const std::ios_base::failure&) {
    failed();
  }
  // Only when needed: a file buffer that cannot flush is spoilt by imbue.
  if (!(savedLocale == std::locale::classic())) {
    try {
      out.imbue(std::locale::classic());
      imbued = true;
    } catch (const std::exception&) {
      failed();
    }
  }
}

ShapeTextWriter::~ShapeTextWriter() { restore(); }

void ShapeTextWriter::restore() {
  if (restored) return;
  // The flag keeps the restore to one pass: failed() restores before raising, and the destructor
  // calls restore again afterwards.
  restored = true;
  try {
    if (imbued) out.imbue(savedLocale);
  } catch (...) {
    // The stream is broken already; the caller hears of it through our error.
  }
  try {
    out.exceptions(savedMask);
  } catch (...) {
    // The caller's own mask on a failed stream: our FileWriteError already says so.
  }
}

void ShapeTextWriter::failed() {
  restore();
  // The default what text stays: "Undocumented file write error".
  raiseAt<FileWriteError>(where);
}

bool ShapeTextWriter::plainFloats() const {
  const std::ios_base::fmtflags special =
      std::ios_base::floatfield | std::ios_base::showpoint | std::ios_base::showpos | std::ios_base::uppercase;
  // Only under these settings does the buffer path, using to_chars in general format with the
  // stream's precision, stand in for insertion. Any of these flags, a width, or a precision
  // outside 0 ... kMaxPlainPrecision sends the numbers through the stream.
  return (out.flags() & special) == 0 && out.width() == 0 && out.precision() >= 0 &&
         out.precision() <= kMaxPlainPrecision;
}

bool ShapeTextWriter::plainIntegers() const {
  const std::ios_base::fmtflags base = out.flags() & std::ios_base::basefield;
  return (base == 0 || base == std::ios_base::dec) && !(out.flags() & std::ios_base::showpos) && out.width() == 0;
}

void ShapeTextWriter::writeItem(int value) {
  try {
    if (plainIntegers()) {
      // Sixteen characters hold "# ", the longest int, -2147483648 at eleven characters, and the
      // line feed: fourteen in all.
      char line[16] = {'#', ' '};
      char* p = std::to_chars(line + 2, line + sizeof line, value).ptr;
      *p++ = '\n';
      out.write(line, p - line);
    } else {
      out << "# " << value << '\n';
    }
  } catch (const std::ios_base::failure&) {
    failed();
  } catch (const std::bad_cast&) {
    // Insertion can also throw bad_cast from a locale facet, and that too becomes a
    // FileWriteError.
    failed();
  }
}

void ShapeTextWriter::writeEmptyLine() {
  try {
    out.put('\n');
  } catch (const std::ios_base::failure&) {
    failed();
  } catch (const std::bad_cast&) {
    failed();
  }
}

template <typename T>
void ShapeTextWriter::writeNumbers(const char* label, const T* values, int count, bool padded) {
  // float is written as the double it widens to, as the stream would.
  using Shown = std::conditional_t<std::is_same_v<T, float>, double, T>;
  try {
    // A padded row with a kept width must go through the stream. Insertion resets the width after
    // each number, so it is set again before every one.
    const bool plain = (std::is_integral_v<T> ? plainIntegers() : plainFloats()) && (!padded || width == 0);
    if (!plain) {
      if (label != nullptr) out << label;
      for (int i = 0; i < count; ++i) {
        if (label != nullptr || i > 0) out << ' ';
        if (padded) out.width(width);
        out << static_cast<Shown>(values[i]);
      }
      out << '\n';
      return;
    }
    if (label != nullptr) out.write(label, static_cast<std::streamsize>(std::strlen(label)));
    // Room for a few numbers of any precision the plain format allows;
    // longer lines go out in pieces.
    char line[kLineBuffer];
    char* p = line;
    for (int i = 0; i < count; ++i) {
      // Writing out the buffer while fewer than kMaxNumberLength + 2 characters remain keeps room
      // for a separator and one number. After the last number, at least one byte is left for the
      // line feed.
      if (line + sizeof line - p < kMaxNumberLength + 2) {
        out.write(line, p - line);
        p = line;
      }
      if (label != nullptr || i > 0) *p++ = ' ';
      if constexpr (std::is_integral_v<T>)
        p = std::to_chars(p, line + sizeof line, values[i]).ptr;
      else
        p = std::to_chars(p, line + sizeof line, static_cast<Shown>(values[i]), std::chars_format::general,
                          static_cast<int>(out.precision()))
                .ptr;
    }
    *p++ = '\n';
    out.write(line, p - line);
  } catch (const std::ios_base::failure&) {
    failed();
  } catch (const std::bad_cast&) {
    failed();
  }
}

template <typename T>
void ShapeTextWriter::writeVertex(const Vector<T>& vertex) {
  writeNumbers<T>(nullptr, vertex.data(), vertex.getSize(), true);
}

// Indexes are never padded, so a kept width leaves them as they are.
void ShapeTextWriter::writeIndexes(const int* values, int count) { writeNumbers<int>(nullptr, values, count, false); }

template <typename T>
void ShapeTextWriter::writeLabelled(const char* label, const T* values, int count) {
  writeNumbers<T>(label, values, count, true);
}

void ShapeTextWriter::writeLine(const std::string& text) {
  try {
    out << text << '\n';
  } catch (const std::ios_base::failure&) {
    failed();
  } catch (const std::bad_cast&) {
    failed();
  }
}

void ShapeTextWriter::finish() {
  try {
    // The writer's destructor does not flush, so a failure of still-buffered output is reported as
    // FileWriteError only through this call.
    out.flush();
  } catch (const std::ios_base::failure&) {
    failed();
  }
}

// writeNumbers is instantiated through these functions and is not listed itself.
template void ShapeTextWriter::writeVertex<int>(const Vector<int>&);
template void ShapeTextWriter::writeVertex<float>(const Vector<float>&);
template void ShapeTextWriter::writeVertex<double>(const Vector<double>&);
template void ShapeTextWriter::writeVertex<long double>(const Vector<long double>&);
template void ShapeTextWriter::writeLabelled<int>(const char*, const int*, int);
template void ShapeTextWriter::writeLabelled<float>(const char*, const float*, int);
template void ShapeTextWriter::writeLabelled<double>(const char*, const double*, int);
template void ShapeTextWriter::writeLabelled<long double>(const char*, const long double*, int);
