#include "shapes/shapetextwriter.h"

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

void ShapeTextWriter::writeItem(int value) {
  try {
    out << "# " << value << '\n' << std::flush;
  } catch (const std::ios_base::failure&) {
    failed();
  } catch (const std::bad_cast&) {
    failed();
  }
}

void ShapeTextWriter::writeEmptyLine() {
  try {
    out << '\n' << std::flush;
  } catch (const std::ios_base::failure&) {
    failed();
  } catch (const std::bad_cast&) {
    failed();
  }
}

template <typename T>
void ShapeTextWriter::writeNumbers(const char* label, const T* values, int count, bool padded) {
  try {
    if (label != nullptr) out << label;
    for (int i = 0; i < count; ++i) {
      if (label != nullptr || i > 0) out << ' ';
      if (padded) out.width(width);
      if constexpr (std::is_same_v<T, float>)
        out << static_cast<double>(values[i]);
      else
        out << values[i];
    }
    out << '\n' << std::flush;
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

void ShapeTextWriter::writeIndexes(const int* values, int count) { writeNumbers<int>(nullptr, values, count, false); }

template <typename T>
void ShapeTextWriter::writeLabelled(const char* label, const T* values, int count) {
  writeNumbers<T>(label, values, count, true);
}

void ShapeTextWriter::writeLine(const std::string& text) {
  try {
    out << text << '\n' << std::flush;
  } catch (const std::ios_base::failure&) {
    failed();
  } catch (const std::bad_cast&) {
    failed();
  }
}

template void ShapeTextWriter::writeVertex<int>(const Vector<int>&);
template void ShapeTextWriter::writeVertex<float>(const Vector<float>&);
template void ShapeTextWriter::writeVertex<double>(const Vector<double>&);
template void ShapeTextWriter::writeVertex<long double>(const Vector<long double>&);
template void ShapeTextWriter::writeLabelled<int>(const char*, const int*, int);
template void ShapeTextWriter::writeLabelled<float>(const char*, const float*, int);
template void ShapeTextWriter::writeLabelled<double>(const char*, const double*, int);
template void ShapeTextWriter::writeLabelled<long double>(const char*, const long double*, int);
