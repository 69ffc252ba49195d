#include "shapes/shapetextwriter.h"

#include <type_traits>
#include <typeinfo>

#include "support/filewriteerror.h"
#include "support/raise.h"

ShapeTextWriter::ShapeTextWriter(std::ostream& stream, const std::string& w)
    : out(stream),
      savedMask(stream.exceptions()),
      savedLocale(stream.getloc()),
      where(w),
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
void ShapeTextWriter::writeVertex(const Vector<T>& vertex) {
  try {
    const int n = vertex.getSize();
    for (int i = 0; i < n; ++i) {
      if (i > 0) out << ' ';
      if constexpr (std::is_same_v<T, float>)
        out << static_cast<double>(vertex[i]);
      else
        out << vertex[i];
    }
    out << '\n' << std::flush;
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
