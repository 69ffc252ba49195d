/*
 * Stores a three-dimensional array as a vector of PixelMatrix slices indexed (row, column, slice),
 * with sizes size1, size2 and size3 and a VoxelCalibration, and runs element-wise arithmetic,
 * statistics, sub-blocks and projections over those slices. Files come in two kinds: the ".vm"
 * format and 8-bit grey multi-page TIFF stacks written through TiffHandle. A ".vm" file is a
 * little-endian header, either the short format 0 or the tagged format 1, followed by the raw
 * rows. TIFF stacks of 8- or 16-bit pages can also be read. Each full load checks the header's
 * counts against the file's length before allocating, builds a separate matrix and swaps it in, so
 * a failed load leaves the matrix as it was. loadHeader can leave sizes that describe slices which
 * were never read; the headerOnly flag then makes requireData refuse copying, arithmetic,
 * statistics and saving until setSize or a full load clears it.
 */
#include "images/voxelmatrix.h"

#include <charconv>
#include <cmath>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <streambuf>
#include <type_traits>

#include "images/image.h"
#include "images/imagereader.h"
#include "images/imagesourcetiffstackplane.h"
#include "images/tiffhandle.h"
#include "support/arithmetic.h"
#include "support/exception.h"
#include "support/fileformaterror.h"
#include "support/fileinfo.h"
#include "support/filereaderror.h"
#include "support/filewriter.h"
#include "support/filewriteerror.h"
#include "support/matherror.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/stringtools.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "support/valueerror.h"

// The body of a ".vm" file is the rows as they lie in memory.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "voxel-matrix files are little-endian");
// Together with the byte-order check, this lets rows be written and read as raw memory; for long
// double only the first 10 of each 16 bytes carry the value, which writeBody relies on.
static_assert(sizeof(long double) == 16 && std::numeric_limits<long double>::digits == 64,
              "long double voxels are the x87 extended value in 16 bytes");

namespace {

// ---------------------------------------------------------------- traversal

// f(row pointer, row length) for every row, slice after slice, with each
// slice's own row count and each row's own length.
template <typename T, typename F>
void forEachRow(std::vector<PixelMatrix<T>>& slices, F f) {
  // Each slice's own row count and row length are used rather than size1 and size2, since a slice
  // reached through operator[] may have been resized on its own; the fill lambdas clamp a negative
  // length to 0.
  for (PixelMatrix<T>& slice : slices)
    for (int i = 0; i < slice.getSize1(); ++i) f(slice[i].data(), slice[i].getSize());
}

template <typename T, typename F>
void forEachRow(const std::vector<PixelMatrix<T>>& slices, F f) {
  for (const PixelMatrix<T>& slice : slices)
    for (int i = 0; i < slice.getSize1(); ++i) f(slice[i].data(), slice[i].getSize());
}

// The scalar operators read their value afresh at every slice.
template <typename T, typename Op>
void perSliceScalar(std::vector<PixelMatrix<T>>& slices, const T& value, Op op) {
  for (PixelMatrix<T>& slice : slices) {
    // Example: with value bound to a voxel of slice 0 holding 2, m += value adds 2 throughout
    // slice 0, that voxel becomes 4, and every later slice adds 4; within one slice the copy keeps
    // the value fixed even while its own row is updated.
    const T v = value;
    for (int i = 0; i < slice.getSize1(); ++i) {
      T* row = slice[i].data();
      const int n = slice[i].getSize();
      for (int j = 0; j < n; ++j) row[j] = op(row[j], v);
    }
  }
}

// ---------------------------------------------------------------- ".vm" files

constexpr std::int64_t kFormat1HeaderBytes = 48;
// Format 1 is twelve 32-bit words before the voxels, format 0 three.
constexpr std::int64_t kFormat0HeaderBytes = 12;
// Slice and row counts a file may announce whatever its length: slices and
// rows cost storage even without voxels.
constexpr std::int64_t kCountFloor = std::int64_t(1) << 20;

// Least significant byte first, so the file layout does not depend on how the host orders bytes;
// getWord reads them back the same way.
void putWord(char* at, std::uint32_t w) {
  for (int b = 0; b < 4; ++b) at[b] = static_cast<char>((w >> (8 * b)) & 0xFFu);
}

std::uint32_t getWord(const unsigned char* at) {
  return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16) |
         (std::uint32_t(at[3]) << 24);
}

// Reinterprets the bits instead of converting the value: a word with all bits set gives -1, so a
// negative size written by saveUnderFormat0 reads back unchanged.
std::int32_t asInt(std::uint32_t w) {
  std::int32_t v;
  std::memcpy(&v, &w, sizeof v);
  return v;
}

// floatBits and asFloat move a float's bit pattern to and from a word, so voxel sizes, NaN
// included, round-trip exactly.
std::uint32_t floatBits(float f) {
  std::uint32_t w;
  std::memcpy(&w, &f, sizeof w);
  return w;
}

float asFloat(std::uint32_t w) {
  float f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}

// A format-0 header fills only sizes; type 0, exponent 0 and voxel size 1 stay as defaults, though
// load keeps the matrix's own calibration for format 0 instead of reading these.
struct FileHeader {
  bool format1 = false;
  std::int32_t typeId = 0;
  std::int32_t sizes[3] = {0, 0, 0};
  std::int32_t unitExponent = 0;
  float voxelSize[3] = {1, 1, 1};
};

// The error carries no file name; load and loadHeader add it in their handlers.
[[noreturn]] void refuseTruncatedHeader(const char* where) {
  raise<FileFormatError>(where, "Truncated voxel-matrix header");
}

// n little-endian words; false when the stream ends first.
bool readWords(std::istream& in, std::uint32_t* words, int n) {
  // Room for nine words, the most any caller asks for, the tail of a format-1 header; on a short
  // read the words are left untouched.
  unsigned char bytes[36];
  in.read(reinterpret_cast<char*>(bytes), 4 * n);
  if (in.gcount() != 4 * n) return false;
  for (int i = 0; i < n; ++i) words[i] = getWord(bytes + 4 * i);
  return true;
}

// The format-1 fields after the three zero words.
FileHeader readFormat1Fields(std::istream& in, const char* where) {
  std::uint32_t w[9];
  if (!readWords(in, w, 9)) refuseTruncatedHeader(where);
  FileHeader h;
  h.format1 = true;  // the version word w[0] is accepted whatever it says
  h.typeId = asInt(w[1]);
  for (int i = 0; i < 3; ++i) h.sizes[i] = asInt(w[2 + i]);
  h.unitExponent = asInt(w[5]);
  for (int i = 0; i < 3; ++i) h.voxelSize[i] = asFloat(w[6 + i]);
  return h;
}

// Three words not all zero are the sizes of format 0; three zero words start
// format 1.
bool isFormat1(const std::uint32_t* first) {
  // So a format-0 file whose three sizes are all 0 is read as format 1 and then needs another 36
  // header bytes.
  return first[0] == 0 && first[1] == 0 && first[2] == 0;
}

// Format 0 carries no type, so any T reads it, taking sizeof(T) bytes per voxel.
FileHeader format0Header(const std::uint32_t* first) {
  FileHeader h;
  for (int i = 0; i < 3; ++i) h.sizes[i] = asInt(first[i]);
  return h;
}

void readFirstWords(std::istream& in, std::uint32_t* first, const char* where) {
  if (!readWords(in, first, 3)) refuseTruncatedHeader(where);
}

// Either format from the start of a file.
FileHeader readHeader(std::istream& in, const char* where) {
  std::uint32_t first[3];
  readFirstWords(in, first, where);
  return isFormat1(first) ? readFormat1Fields(in, where) : format0Header(first);
}

struct StreamExtent {
  std::int64_t left;    // bytes after the current position
  std::int64_t length;  // bytes in the whole file
};

// Seeks to the end and back: a file of 848 bytes read past a 48-byte header gives left 800 and
// length 848. A stream that cannot report or restore its position raises here instead of skipping
// the checks.
StreamExtent extentOf(std::istream& in, const char* where) {
  const std::istream::pos_type here = in.tellg();
  if (here != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
    const std::istream::pos_type end = in.tellg();
    if (end != std::istream::pos_type(-1) && in.seekg(here)) {
      const std::int64_t length = static_cast<std::int64_t>(end);
      return {length - static_cast<std::int64_t>(here), length};
    }
  }
  raise<FileFormatError>(where, "Cannot find the length of the voxel-matrix file");
}

// Every count of the header against what the file holds, before anything is
// allocated. Negative sizes stand for no elements here.
void checkCounts(const FileHeader& h, std::size_t elementBytes, const StreamExtent& extent, const char* where) {
  using Wide = unsigned __int128;
  // In 128 bits the product cannot overflow: three sizes below 2^31 and at most 16 bytes per
  // element stay below 2^97.
  Wide count[3];
  for (int i = 0; i < 3; ++i) count[i] = h.sizes[i] > 0 ? Wide(h.sizes[i]) : Wide(0);
  const Wide announced = count[0] * count[1] * count[2] * Wide(elementBytes);
  // Voxel bytes first: a header of 10 x 10 x 10 floats announces 4000 bytes and is refused when
  // fewer follow the header.
  if (announced > Wide(std::max<std::int64_t>(extent.left, 0)))
    raise<FileFormatError>(where, "File is shorter than its header announces");
  // A zero size makes the voxel product 0, yet each slice and row still costs storage, so slices,
  // and slices times rows, are bounded by the file length or 2^20, whichever is larger. Example:
  // sizes 0 x 0 x 5000000 in a 1000-byte file exceed 1048576 slices and are refused.
  const Wide limit = Wide(std::max(extent.length, kCountFloor));
  if (count[2] > limit || count[2] * count[0] > limit)
    raise<FileFormatError>(where, "Voxel-matrix sizes out of range");
}

// ---------------------------------------------------------------- writing

// An output stream buffer over the shared file writer, so that the layout
// writers stream into a file created exclusively. Small pieces are gathered,
// rows larger than the buffer go straight to the file. A failed write fails
// the stream and keeps the writer's error for the caller to raise.
class FileWriterBuffer : public std::streambuf {
public:
  // Writes are gathered in a 64 KiB buffer; resetPut points the put area at it.
  explicit FileWriterBuffer(FileWriter& writer) : writer(writer), buffer(1 << 16) { resetPut(); }

  // The error of the first failed write, if any.
  const std::optional<FileWriteError>& failure() const { return error; }

protected:
  // Called when the put area is full: the pending bytes go out first, then c takes the first slot
  // of the emptied area; eof returned on failure makes the stream set badbit.
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    // Pieces shorter than the buffer go through the base class, which copies into the put area and
    // calls overflow as it fills. A piece of 65536 bytes or more, such as a row of 20000 doubles
    // (160000 bytes), sends what is pending and is then written in one call; returning 0 marks the
    // stream failed.
    if (n < static_cast<std::streamsize>(buffer.size())) return std::streambuf::xsputn(s, n);
    if (!drain() || !put(s, static_cast<std::size_t>(n))) return 0;
    return n;
  }

  // Reached from flush; -1 makes the stream report failure.
  int sync() override { return drain() ? 0 : -1; }

private:
  // After the first failure every later put fails without writing, so error keeps the first writer
  // error and nothing lands in the file past a gap.
  bool put(const char* s, std::size_t n) {
    if (error) return false;
    try {
      writer.write(s, n);
      return true;
    } catch (const FileWriteError& e) {
      error = e;
      return false;
    }
  }

  // The put area is reset even on failure, so later output does not pile up behind a failed write.
  bool drain() {
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    const bool ok = pending == 0 || put(pbase(), pending);
    resetPut();
    return ok;
  }

  void resetPut() { setp(buffer.data(), buffer.data() + buffer.size()); }

  FileWriter& writer;
  std::vector<char> buffer;
  std::optional<FileWriteError> error;
};

// ---------------------------------------------------------------- conversion

bool isTiffName(const std::string& filename) {
  // Case-insensitive: "stack.TIF" and "a.tiff" both count, unlike the exact "vm" test in save.
  std::string suffix = FileInfo::suffixName(filename);
  for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return suffix == "tif" || suffix == "tiff";
}

}  // namespace

// ---------------------------------------------------------------- storage

template <typename T>
VoxelMatrix<T>::VoxelMatrix() : size1(0), size2(0), size3(0), slices(), voxelCalibration(), headerOnly(false) {}

// A non-positive s3 leaves no slices; s1 and s2 are stored as given, negative ones included.
template <typename T>
VoxelMatrix<T>::VoxelMatrix(int s1, int s2, int s3) : VoxelMatrix() {
  setSize(s1, s2, s3);
}

template <typename T>
VoxelMatrix<T>::VoxelMatrix(const VoxelMatrix<T>& m) : VoxelMatrix() {
  // A header-only source is refused; each slice is then copied whole through PixelMatrix
  // assignment, its own calibration included.
  m.requireData("VoxelMatrix<T>::VoxelMatrix(const VoxelMatrix<T>&)");
  setSize(m.size1, m.size2, m.size3);
  for (std::size_t k = 0; k < slices.size(); ++k) slices[k] = m.slices[k];
  voxelCalibration = m.voxelCalibration;
}

template <typename T>
VoxelMatrix<T>::VoxelMatrix(const std::string& filename) : VoxelMatrix() {
  // Any Exception from load gets this constructor added to its call trace before it propagates.
  try {
    load(filename);
  } catch (Exception& e) {
    e.addCall("VoxelMatrix<T>::VoxelMatrix(const string&)");
    throw;
  }
}

template <typename T>
VoxelMatrix<T>::~VoxelMatrix() = default;

template <typename T>
void VoxelMatrix<T>::requireData(const char* where) const {
  // Set only by loadHeader when the sizes change and cleared by setSize; while it is set, the
  // sizes describe slices that were never read.
  if (headerOnly) raise<UsageError>(where, "Voxel matrix holds a file header only");
}

template <typename T>
void VoxelMatrix<T>::setSize(int s1, int s2, int s3) {
  // Same sizes keep the data untouched, which lets operator= reuse buffers; a header-only matrix
  // always rebuilds, since its slices need not match its sizes.
  if (!headerOnly && s1 == size1 && s2 == size2 && s3 == size3) return;
  // Free first and stay the empty matrix while building: the sizes never
  // describe slices that do not exist, even when allocation fails.
  std::vector<PixelMatrix<T>>().swap(slices);
  size1 = size2 = size3 = 0;
  headerOnly = false;
  if (s3 > 0) {
    std::vector<PixelMatrix<T>> fresh(static_cast<std::size_t>(s3));
    for (PixelMatrix<T>& slice : fresh) slice.setSize(s1, s2, false);
    slices.swap(fresh);
  }
  size1 = s1;
  size2 = s2;
  size3 = s3;
}

template <typename T>
void VoxelMatrix<T>::setSize(const Vector<int>& size) {
  // Only the first three elements are read; a longer vector is accepted.
  if (size.getSize() < 3)
    raise<SizeError>("void VoxelMatrix<T>::setSize(const Vector<int>&)",
                     "Size vector does not contain three values as expected");
  setSize(size[0], size[1], size[2]);
}

template <typename T>
VoxelMatrix<T>& VoxelMatrix<T>::operator=(const VoxelMatrix<T>& m) {
  // Self-assignment returns at once, before the source is checked.
  if (this == &m) return *this;
  m.requireData("VoxelMatrix<T>& VoxelMatrix<T>::operator=(const VoxelMatrix<T>&)");
  // Equal sizes reuse the buffers.
  setSize(m.size1, m.size2, m.size3);
  for (std::size_t k = 0; k < slices.size(); ++k) slices[k] = m.slices[k];
  voxelCalibration = m.voxelCalibration;
  return *this;
}

template <typename T>
void VoxelMatrix<T>::swap(VoxelMatrix<T>& m) {
  // Constant time: the slice vectors exchange storage, and headerOnly travels with the sizes it
  // qualifies; each load commits a fully read matrix through this in one step.
  if (this == &m) return;
  std::swap(size1, m.size1);
  std::swap(size2, m.size2);
  std::swap(size3, m.size3);
  slices.swap(m.slices);
  std::swap(voxelCalibration, m.voxelCalibration);
  std::swap(headerOnly, m.headerOnly);
}

template <typename T>
void VoxelMatrix<T>::setVoxelCalibration(const VoxelCalibration& c) {
  if (&c == &voxelCalibration) return;
  voxelCalibration = c;
}

// ---------------------------------------------------------------- sizes and access

template <typename T>
Vector<int> VoxelMatrix<T>::getSize() const {
  Vector<int> s(3);
  s[0] = size1;
  s[1] = size2;
  s[2] = size3;
  return s;
}

template <typename T>
unsigned int VoxelMatrix<T>::getSize(int dimension) const {
  // Dimension 1 is rows, 2 columns, 3 slices; a negative size comes back as a large unsigned
  // value, for example -1 as 4294967295.
  switch (dimension) {
    case 1:
      return static_cast<unsigned int>(size1);
    case 2:
      return static_cast<unsigned int>(size2);
    case 3:
      return static_cast<unsigned int>(size3);
    default:
      raise<ValueError>("unsigned int VoxelMatrix<T>::getSize(...) const",
                        "Invalid argument value (neither 1, 2 or 3)");
  }
}

template <typename T>
bool VoxelMatrix<T>::sameSizeAs(const VoxelMatrix<T>& m) const {
  return size1 == m.size1 && size2 == m.size2 && size3 == m.size3;
}

namespace {

[[noreturn]] void refuseShortIndex(const char* where) {
  raise<SizeError>(where, "Index vector does not contain three values as expected");
}

}  // namespace

template <typename T>
T& VoxelMatrix<T>::operator()(const Vector<int>& index) {
  if (index.getSize() < 3) refuseShortIndex("T& VoxelMatrix<T>::operator()(const Vector<int>&)");
  // Index order is (row, column, slice): element 2 picks the slice, 0 the row and 1 the column.
  return slices[index[2]][index[0]][index[1]];
}

template <typename T>
const T& VoxelMatrix<T>::operator()(const Vector<int>& index) const {
  if (index.getSize() < 3) refuseShortIndex("const T& VoxelMatrix<T>::operator()(const Vector<int>&) const");
  return slices[index[2]][index[0]][index[1]];
}

template <typename T>
bool VoxelMatrix<T>::contains(const Vector<int>& index) const {
  if (index.getSize() < 3) refuseShortIndex("bool VoxelMatrix<T>::contains(const Vector<int>&) const");
  return contains(index[0], index[1], index[2]);
}

// ---------------------------------------------------------------- whole-matrix operations

template <typename T>
void VoxelMatrix<T>::setZeros() {
  requireData("void VoxelMatrix<T>::setZeros()");
  forEachRow(slices, [](T* row, int n) { std::fill(row, row + std::max(n, 0), T(0)); });
}

template <typename T>
void VoxelMatrix<T>::setOnes() {
  requireData("void VoxelMatrix<T>::setOnes()");
  forEachRow(slices, [](T* row, int n) { std::fill(row, row + std::max(n, 0), T(1)); });
}

template <typename T>
void VoxelMatrix<T>::fill(const T& value) {
  requireData("void VoxelMatrix<T>::fill(const T&)");
  const T v = value;  // value may be a voxel of this matrix
  forEachRow(slices, [v](T* row, int n) { std::fill(row, row + std::max(n, 0), v); });
}

template <typename T>
void VoxelMatrix<T>::apply(T (*f)(T)) {
  requireData("void VoxelMatrix<T>::apply(T (*)(T))");
  forEachRow(slices, [f](T* row, int n) {
    for (int j = 0; j < n; ++j) row[j] = f(row[j]);
  });
}

template <typename T>
void VoxelMatrix<T>::reverse() {
  requireData("void VoxelMatrix<T>::reverse()");
  // The base parts only: rows move, slice calibrations stay.
  const std::size_t n = slices.size();
  // Swaps slice c with n-1-c for the first half only: with 5 slices, 0 with 4 and 1 with 3, while
  // slice 2 stays; with 0 slices the test fails at once.
  for (std::size_t c = 0; c + 1 < n - c; ++c) slices[c].Matrix<T>::swap(slices[n - 1 - c]);
}

template <typename T>
void VoxelMatrix<T>::operator+=(const T& value) {
  requireData("void VoxelMatrix<T>::operator+=(const T&)");
  perSliceScalar(slices, value, [](T a, T b) { return wrapAdd(a, b); });
}

template <typename T>
void VoxelMatrix<T>::operator-=(const T& value) {
  requireData("void VoxelMatrix<T>::operator-=(const T&)");
  perSliceScalar(slices, value, [](T a, T b) { return wrapSub(a, b); });
}

template <typename T>
void VoxelMatrix<T>::operator*=(const T& value) {
  requireData("void VoxelMatrix<T>::operator*=(const T&)");
  perSliceScalar(slices, value, [](T a, T b) { return wrapMul(a, b); });
}

template <typename T>
void VoxelMatrix<T>::operator/=(const T& value) {
  static const char* const where = "void VoxelMatrix<T>::operator/=(const T&)";
  requireData(where);
  // Checked once before anything changes: a voxel of this matrix divided by
  // itself becomes 1, so a later slice never reads a zero that was not there.
  if constexpr (std::is_integral_v<T>)
    if (value == T(0)) raise<MathError>(where, "Division by zero");
  perSliceScalar(slices, value, [](T a, T b) { return checkedDiv(a, b, where); });
}

template <typename T>
bool VoxelMatrix<T>::operator==(const VoxelMatrix<T>& m) const {
  const char* where = "bool VoxelMatrix<T>::operator==(const VoxelMatrix<T>&)";
  requireData(where);
  m.requireData(where);
  // Identity is tested only after both header checks, so a header-only matrix compared with itself
  // still raises.
  if (this == &m) return true;
  // Sizes first, then each slice's voxels as plain matrices; neither the voxel calibration nor the
  // slice calibrations are compared.
  if (getSize(1) != m.getSize(1) || getSize(2) != m.getSize(2) || getSize(3) != m.getSize(3)) return false;
  for (std::size_t k = 0; k < slices.size(); ++k)
    if (static_cast<const Matrix<T>&>(slices[k]) != static_cast<const Matrix<T>&>(m.slices[k])) return false;
  return true;
}

template <typename T>
void VoxelMatrix<T>::print(const std::string& title) const {
  requireData("void VoxelMatrix<T>::print(const string&) const");
  std::ostream& out = std::cout;
  if (!title.empty()) out << title << std::endl;
  for (std::size_t k = 0; k < slices.size(); ++k) {
    // Planes are numbered from 0; a slice without rows prints one empty line.
    out << "-- Plane " << k << std::endl;
    const PixelMatrix<T>& slice = slices[k];
    if (slice.getSize1() <= 0) out << std::endl;
    for (int i = 0; i < slice.getSize1(); ++i) {
      const T* row = slice[i].data();
      for (int j = 0; j < slice[i].getSize(); ++j) {
        if (j > 0) out << ' ';
        if constexpr (std::is_same_v<T, float>)
          out << static_cast<double>(row[j]);
        else
          out << row[j];
      }
      out << std::endl;
    }
  }
}

// ---------------------------------------------------------------- ".vm" files

template <typename T>
int VoxelMatrix<T>::dataTypeId() const {
  // These ids are written into format-1 headers and checked on load. char, unsigned char, short
  // and unsigned short all get 0, so a format-1 file of type 0 is accepted by any of these four.
  if constexpr (std::is_same_v<T, int>) return 2;
  if constexpr (std::is_same_v<T, unsigned int>) return 3;
  if constexpr (std::is_same_v<T, float>) return 5;
  if constexpr (std::is_same_v<T, double>) return 6;
  if constexpr (std::is_same_v<T, long double>) return 7;
  return 0;
}

template <typename T>
void VoxelMatrix<T>::writeBody(std::ostream& out) const {
  // One write per row, straight from the row's storage; long double voxels
  // go through one reused row buffer so that their padding is written as
  // zeros, never as whatever memory held.
  std::vector<char> padded;
  for (const PixelMatrix<T>& slice : slices) {
    for (int i = 0; i < slice.getSize1() && out; ++i) {
      const int n = slice[i].getSize();
      if (n <= 0) continue;
      const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T);
      const T* row = slice[i].data();
      if constexpr (std::is_same_v<T, long double>) {
        padded.assign(bytes, 0);
        // Example: a row of 3 long doubles is 48 bytes; bytes 0-9, 16-25 and 32-41 take the values
        // and the rest stay zero.
        for (int j = 0; j < n; ++j) std::memcpy(padded.data() + 16 * static_cast<std::size_t>(j), row + j, 10);
        out.write(padded.data(), static_cast<std::streamsize>(bytes));
      } else {
        out.write(reinterpret_cast<const char*>(row), static_cast<std::streamsize>(bytes));
      }
    }
    // Stops at the first failed write; the caller reads the stream's state.
    if (!out) return;
  }
}

template <typename T>
void VoxelMatrix<T>::saveUnderFormat0(std::ostream& out) const {
  requireData("void VoxelMatrix<T>::saveUnderFormat0(ostream&) const");
  // Rows, columns and slices only: no type and no calibration.
  char header[kFormat0HeaderBytes];
  putWord(header, static_cast<std::uint32_t>(size1));
  putWord(header + 4, static_cast<std::uint32_t>(size2));
  putWord(header + 8, static_cast<std::uint32_t>(size3));
  out.write(header, sizeof header);
  writeBody(out);
}

template <typename T>
void VoxelMatrix<T>::saveUnderFormat1(std::ostream& out) const {
  requireData("void VoxelMatrix<T>::saveUnderFormat1(ostream&) const");
  const Vector<float>& voxel = voxelCalibration.getVoxelSize();
  // Three zero words mark format 1, then version 1, the type id, the three sizes, the unit's
  // exponent and the three voxel sizes as float bits.
  const std::uint32_t words[12] = {0,
                                   0,
                                   0,
                                   1,
                                   static_cast<std::uint32_t>(dataTypeId()),
                                   static_cast<std::uint32_t>(size1),
                                   static_cast<std::uint32_t>(size2),
                                   static_cast<std::uint32_t>(size3),
                                   static_cast<std::uint32_t>(voxelCalibration.getLengthUnit().getScale()),
                                   floatBits(voxel[0]),
                                   floatBits(voxel[1]),
                                   floatBits(voxel[2])};
  char header[kFormat1HeaderBytes];
  for (int i = 0; i < 12; ++i) putWord(header + 4 * i, words[i]);
  out.write(header, sizeof header);
  writeBody(out);
}

template <typename T>
void VoxelMatrix<T>::save(const std::string& filename, bool overwrite) const {
  const char* where = "void VoxelMatrix<T>::save(...) const";
  requireData(where);
  // The suffix test is exact: "a.vm" is kept, "a.VM" becomes "a.VM.vm" and "a" becomes "a.vm".
  const std::string name = FileInfo::suffixName(filename) == "vm" ? filename : filename + ".vm";
  FileWriter writer(name, overwrite, FileWriteTexts{where, "File already exists", "Cannot open file for writing",
                                                    "Cannot write file"});
  FileWriterBuffer buffer(writer);
  std::ostream out(&buffer);
  saveUnderFormat1(out);
  out.flush();
  // The writer's own error is raised first, as it names the failing step; the stream's state then
  // covers failures that left no recorded error, and close runs only after all writing succeeded.
  if (buffer.failure()) throw *buffer.failure();
  if (!out) raiseFile<FileWriteError>(where, "Cannot write file", name);
  writer.close();
}

namespace {

// The rows of m straight from the stream; false on a short read.
template <typename T>
bool readBody(std::istream& in, VoxelMatrix<T>& m) {
  // Rows are filled in the order writeBody writes them, sizeof(T) bytes per voxel straight into
  // storage, so long double voxels take all 16 bytes, padding included.
  for (int k = 0; k < m.getSize3(); ++k) {
    PixelMatrix<T>& slice = m[k];
    for (int i = 0; i < slice.getSize1(); ++i) {
      const int n = slice[i].getSize();
      if (n <= 0) continue;
      if (!in.read(reinterpret_cast<char*>(slice[i].data()), static_cast<std::streamsize>(n) * sizeof(T)))
        return false;
    }
  }
  return true;
}

// The header's exponent becomes the unit's scale; T is not used.
template <typename T>
VoxelCalibration calibrationOf(const FileHeader& h) {
  VoxelCalibration c;
  LengthUnit unit;
  unit.setScale(h.unitExponent);
  c.setLengthUnit(unit);
  c.setVoxelHeight(h.voxelSize[0]);
  c.setVoxelWidth(h.voxelSize[1]);
  c.setVoxelDepth(h.voxelSize[2]);
  return c;
}

[[noreturn]] void refuseType(const char* where) {
  raise<TypeError>(where, "Type mismatch between template instantiation and file contents");
}

}  // namespace

// Chooses by suffix: ".tif" or ".tiff" is read as a stack; any other name as ".vm", format 0 or
// format 1 according to its first three words.
template <typename T>
void VoxelMatrix<T>::load(const std::string& filename) {
  const char* where = "void VoxelMatrix<T>::load(const string&)";
  std::ifstream in(filename, std::ios::binary);
  // The file is opened before its suffix is tested, so a missing TIFF file also reports "Cannot
  // open file for reading" from here.
  if (!in) raiseFile<FileReadError>(where, "Cannot open file for reading", filename);
  if (isTiffName(filename)) {
    in.close();
    loadTiffStackFile(filename);
    return;
  }
  try {
    std::uint32_t first[3];
    readFirstWords(in, first, where);
    // Format 1 continues from the stream, which sits just past the three zero words.
    if (isFormat1(first)) {
      load(in);
      return;
    }
    const FileHeader h = format0Header(first);
    const StreamExtent extent = extentOf(in, where);
    checkCounts(h, sizeof(T), extent, where);
    VoxelMatrix<T> loaded;
    // Format 0 holds no calibration, so the matrix keeps its own.
    loaded.voxelCalibration = voxelCalibration;
    loaded.setSize(h.sizes[0], h.sizes[1], h.sizes[2]);
    if (!readBody(in, loaded)) raise<FileFormatError>(where, "File is shorter than its header announces");
    // Only a fully read matrix replaces this one; any raise before the swap leaves this matrix
    // unchanged.
    swap(loaded);
  } catch (FileError& e) {
    // Errors raised without a file name, such as a truncated header, get it here; errors from the
    // format-1 path pass through the same handler.
    if (e.getFilename().empty()) e.setFilename(filename);
    throw;
  }
}

template <typename T>
void VoxelMatrix<T>::load(std::ifstream& stream) {
  const char* where = "void VoxelMatrix<T>::load(ifstream&)";
  // The stream must sit just past three zero words, as the other load leaves it. The type is
  // checked before the sizes, so a file of another type is refused without measuring it.
  const FileHeader h = readFormat1Fields(stream, where);
  if (h.typeId != dataTypeId()) refuseType(where);
  checkCounts(h, sizeof(T), extentOf(stream, where), where);
  VoxelMatrix<T> loaded;
  loaded.setSize(h.sizes[0], h.sizes[1], h.sizes[2]);
  loaded.voxelCalibration = calibrationOf<T>(h);
  if (!readBody(stream, loaded)) raise<FileFormatError>(where, "File is shorter than its header announces");
  swap(loaded);
}

// Reads and checks the header only; no voxels are read or allocated.
template <typename T>
void VoxelMatrix<T>::loadHeader(const std::string& filename) {
  const char* where = "void VoxelMatrix<T>::loadHeader(const string&)";
  std::ifstream in(filename, std::ios::binary);
  if (!in) raiseFile<FileReadError>(where, "Cannot open file for reading", filename);
  try {
    const FileHeader h = readHeader(in, where);
    if (h.format1 && h.typeId != dataTypeId()) refuseType(where);
    checkCounts(h, sizeof(T), extentOf(in, where), where);
    // Everything checked: only now does the matrix change.
    const bool sameSizes = size1 == h.sizes[0] && size2 == h.sizes[1] && size3 == h.sizes[2];
    // Sizes equal to the current ones keep the voxels valid, so only the sizes and the calibration
    // change. Other sizes make the matrix header-only, and it stays so until setSize or a full
    // load. Example: a 4 x 4 x 2 matrix reading a 4 x 4 x 3 header keeps its two slices but
    // refuses to touch them.
    headerOnly = headerOnly || !sameSizes;
    size1 = h.sizes[0];
    size2 = h.sizes[1];
    size3 = h.sizes[2];
    // Format 0 leaves the calibration as it was.
    if (h.format1) voxelCalibration = calibrationOf<T>(h);
  } catch (FileError& e) {
    if (e.getFilename().empty()) e.setFilename(filename);
    throw;
  }
}

// ---------------------------------------------------------------- TIFF stacks

namespace {

// The stack's description, the same on every page. The spacing is printed as
// "%f" would in the C locale, whatever the process's locale.
std::string stackDescription(int pages, const VoxelCalibration& calibration) {
  // Example: 12 pages with depth 0.5 and unit scale -6 give images=12, slices=12, unit=micron and
  // spacing=0.500000.
  const LengthUnit& unit = calibration.getLengthUnit();
  char spacing[400];
  // 400 characters hold any float in fixed notation with six decimals; the largest has 39 integer
  // digits.
  const std::to_chars_result r = std::to_chars(spacing, spacing + sizeof spacing,
                                               double(calibration.getVoxelDepth()), std::chars_format::fixed, 6);
  const std::string count = StringTools::toString(pages);
  return "ImageJ=1.47v\nimages=" + count + "\nslices=" + count +
         "\nunit=" + (unit.getScale() == -6 ? std::string("micron") : unit.symbol()) + "\nspacing=" +
         std::string(spacing, r.ptr) + "\nloop=false";
}

// Pixels per unit along an axis; libtiff refuses negative and NaN
// resolutions and clamps infinite ones, so a size that is not a positive
// number writes 1.
double resolution(float size) { return std::isfinite(size) && size > 0 ? 1.0 / double(size) : 1.0; }

// Sets the tags for one page: width in columns, height in rows, 8-bit grey, top-left origin. The
// && chain stops at the first field libtiff rejects, and the caller then fails the whole write. A
// voxel width of 0.25 gives an X resolution of 4 per unit.
bool writeStackTags(TIFF* tif, int width, int height, int page, int pages, const std::string& description,
                    const VoxelCalibration& calibration, bool compress) {
  bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) &&
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) && TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) &&
            TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) &&
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE) &&
            // Page numbers are 16-bit in the file; libtiff takes them as ints.
            TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(page), static_cast<std::uint16_t>(pages)) &&
            TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, description.c_str()) &&
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, resolution(calibration.getVoxelWidth())) &&
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, resolution(calibration.getVoxelHeight())) &&
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
  if (ok && compress)
    ok = TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
         TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  return ok;
}

}  // namespace

template <typename T>
void VoxelMatrix<T>::saveAsTiff(const std::string& path, bool compress, bool overwrite) const {
  const char* where = "void VoxelMatrix<T>::saveAsTiff(...) const";
  // A TIFF page needs at least one row and one column, and a stack at least one page; a
  // header-only matrix has no voxels to write.
  if (headerOnly || size1 <= 0 || size2 <= 0 || size3 <= 0)
    raise<UsageError>(where, "Cannot write an empty voxel matrix as TIFF");
  const std::string description = stackDescription(size3, voxelCalibration);
  // writeFile opens the file, raises FileWriteError with "Cannot write file" when this lambda
  // returns false, and closes the file; each page becomes one directory.
  TiffHandle::writeFile(path, overwrite, where, [&](TIFF* tif) {
    Image image;
    for (int k = 0; k < size3; ++k) {
      // k is the 0-based page number, stored with the total in each page's page-number tag. The
      // slice is then converted at depth 8, keeping each voxel's low 8 bits after floating values
      // are truncated.
      if (!writeStackTags(tif, size2, size1, k, size3, description, voxelCalibration, compress)) return false;
      // A fresh conversion per page: the predictor encodes the rows in place.
      slices[static_cast<std::size_t>(k)].convertToImage(image, 8);
      unsigned char** rows = image.getPixels();
      // Rows go top to bottom, row i as scanline i, so the file's first row is the matrix's row 0.
      for (int i = 0; i < size1; ++i)
        if (TIFFWriteScanline(tif, rows[i], static_cast<std::uint32_t>(i), 0) == -1) return false;
      if (!TIFFWriteDirectory(tif)) return false;
    }
    return true;
  });
}

template <typename T>
void VoxelMatrix<T>::loadTiffStackFile(const std::string& path) {
  const char* where = "void VoxelMatrix<T>::loadTiffStackFile(const string&)";
  ImageSourceTiffStackPlane source;
  source.setTiffStackFilename(path);
  // The plane source supplies the stack's depth, sizes, page count and calibration; the pixels are
  // read further down through one handle.
  const int depth = source.getDepth();
  // Pages of other depths would convert to nothing.
  if (depth != 8 && depth != 16) {
    char what[80];
    std::snprintf(what, sizeof what, "Cannot read TIFF stack with %d bits per pixel", depth);
    // Example: a 24-bit stack raises "Cannot read TIFF stack with 24 bits per pixel".
    raiseFile<FileFormatError>(where, what, path);
  }
  const int rows = source.getSize1();
  const int cols = source.getSize2();
  const int pages = source.getNumImages();
  const std::uint64_t perPage = std::uint64_t(rows) * std::uint64_t(cols) * sizeof(T);
  // rows x cols x sizeof(T) fits 64 bits, being two 31-bit values and at most 16 bytes; the
  // division then keeps pages times that within the 64-bit range.
  if (rows <= 0 || cols <= 0 || pages <= 0 || perPage > std::numeric_limits<std::uint64_t>::max() / std::uint64_t(pages))
    raiseFile<FileFormatError>(where, "Invalid TIFF stack size", path);

  // One handle walks the directory chain: reopening the file or seeking
  // each page from the first would cost time quadratic in the page count.
  TiffHandle tif(path);
  if (!tif) raiseFile<FileReadError>(where, "Cannot open file for reading", path);
  // Appends libtiff's first captured message to the text, as in "Cannot read TIFF directory: "
  // followed by that message.
  auto refuse = [&](std::string what) {
    const std::string message = tif.takeMessage();
    if (!message.empty()) what += ": " + message;
    raiseFile<FileFormatError>(where, what, path);
  };
  // The first page's layout is the reference that every page must equal, and readStackPage reads
  // against it.
  const ImageReader::PageLayout first = ImageReader::pageLayout(tif.get());
  // A header may announce more than its file holds: all pages must fit in
  // the file before the matrix is sized for them.
  const std::uint64_t available = ImageReader::fileBytes(tif.get());
  std::uint64_t stored = 0;
  for (int p = 0; p < pages; ++p) {
    // Each TIFFReadDirectory moves one page along the chain; fewer directories than getNumImages
    // reported raise here.
    if (p > 0 && !TIFFReadDirectory(tif.get())) refuse("Cannot read TIFF directory");
    if (!(ImageReader::pageLayout(tif.get()) == first)) refuse("TIFF stack pages differ in size or depth");
    // Each term is bounded by the image-size cap of the first page's header:
    // the sum cannot wrap.
    stored += ImageReader::leastStoredBytes(tif.get());
    if (stored > available) refuse("TIFF pixel data cannot fit in the file");
  }
  // Back to the first page for reading; with one page the handle never left it.
  if (pages > 1 && !TIFFSetDirectory(tif.get(), 0)) refuse("Cannot read TIFF directory");

  // Built in a separate matrix and swapped in at the end, so a failure on any page leaves this
  // matrix as it was.
  VoxelMatrix<T> loaded;
  loaded.setSize(rows, cols, pages);
  // Height and width come from the source's pixel calibration and in its unit; the z spacing comes
  // from the stack source.
  const PixelCalibration& pixel = source.getPixelCalibration();
  VoxelCalibration calibration;
  calibration.setLengthUnit(pixel.getLengthUnit());
  Vector<float> size(3);
  size[0] = pixel.getPixelHeight();
  size[1] = pixel.getPixelWidth();
  size[2] = source.getVoxelSizeZ();
  calibration.setVoxelSize(size);
  loaded.voxelCalibration = calibration;

  // Every page shares the first page's sample format (readStackPage checks
  // it); signed samples sit in the image's unsigned pixels as they are stored.
  const bool signedSamples = first.sampleFormat == SAMPLEFORMAT_INT;
  ImageReader reader;
  Image image;
  for (int p = 0; p < pages; ++p) {
    if (p > 0 && !TIFFReadDirectory(tif.get())) refuse("Cannot read TIFF directory");
    image.init(cols, rows, depth);
    reader.readStackPage(image, tif.get(), first, where);
    // Signed pages read byte 0xFF as -1 and word 0x8000 as -32768; unsigned ones read them as 255
    // and 32768.
    if (signedSamples)
      loaded.slices[static_cast<std::size_t>(p)].convertFromSignedImage(image);
    else
      loaded.slices[static_cast<std::size_t>(p)].convertFromImage(image);
  }
  swap(loaded);
}

// ---------------------------------------------------------------- statistics

template <typename T>
Vector<T> VoxelMatrix<T>::range() const {
  const char* where = "Vector<T> VoxelMatrix<T>::range() const";
  requireData(where);
  if (size1 <= 0 || size2 <= 0 || size3 <= 0) raise<SizeError>(where, "This matrix is empty.");
  // Element 0 of a range is the minimum and element 1 the maximum; slice 0 seeds both.
  Vector<T> r = slices[0].range();
  for (std::size_t k = 1; k < slices.size(); ++k) {
    const Vector<T> b = slices[k].range();
    // Independent tests: a NaN extreme never replaces an entry.
    if (b[1] > r[1]) r[1] = b[1];
    if (b[0] < r[0]) r[0] = b[0];
  }
  return r;
}

namespace {

const char* const kVoxelHistogramWhere = "Vectorui VoxelMatrix<T>::histogram(...)";

Vector<unsigned int> zeroCounts(unsigned int nbins, bool hasVoxels) {
  // A vector's size is an int, so more than INT_MAX bins are refused; zero bins are allowed only
  // for a matrix without voxels, which then gets an empty count vector.
  if (nbins > static_cast<unsigned int>(INT_MAX) || (nbins == 0 && hasVoxels))
    raise<SizeError>(kVoxelHistogramWhere, "Invalid number of bins");
  Vector<unsigned int> counts(static_cast<int>(nbins));
  counts.setZeros();
  return counts;
}

}  // namespace

template <typename T>
Vector<unsigned int> VoxelMatrix<T>::histogram(T origin, T width, unsigned int nbins) const {
  requireData(kVoxelHistogramWhere);
  Vector<unsigned int> counts = zeroCounts(nbins, size1 > 0 && size2 > 0 && size3 > 0);
  if (nbins == 0) return counts;
  // Straight into the bins with the vector histogram's search: adding slice
  // histograms would cost slices x bins for the same counts.
  unsigned int* count = counts.data();
  const int n = static_cast<int>(nbins);
  forEachRow(slices, [&](const T* row, int length) {
    // histogramBin picks the bin as Vector<T>::histogram does, so a voxel lands in the same bin
    // either way.
    for (int j = 0; j < length; ++j) ++count[Vector<T>::histogramBin(row[j], origin, width, n)];
  });
  return counts;
}

template <typename T>
Vector<unsigned int> VoxelMatrix<T>::histogram(T origin, T width, unsigned int nbins,
                                               const VoxelMatrix<T>& mask) const {
  requireData(kVoxelHistogramWhere);
  mask.requireData(kVoxelHistogramWhere);
  // Mask and matrix must have the same stored sizes; within a slice the loops still stop at the
  // shorter of the two rows. A mask voxel that compares unequal to 0, NaN included, selects its
  // voxel.
  if (!sameSizeAs(mask)) raise<SizeError>(kVoxelHistogramWhere, "Incompatible mask size");
  Vector<unsigned int> counts = zeroCounts(nbins, size1 > 0 && size2 > 0 && size3 > 0);
  if (nbins == 0) return counts;
  unsigned int* count = counts.data();
  const int n = static_cast<int>(nbins);
  for (std::size_t k = 0; k < slices.size(); ++k) {
    const PixelMatrix<T>& slice = slices[k];
    const PixelMatrix<T>& selector = mask.slices[k];
    for (int i = 0; i < std::min(slice.getSize1(), selector.getSize1()); ++i) {
      const T* row = slice[i].data();
      const T* marks = selector[i].data();
      const int length = std::min(slice[i].getSize(), selector[i].getSize());
      for (int j = 0; j < length; ++j)
        if (marks[j] != T(0)) ++count[Vector<T>::histogramBin(row[j], origin, width, n)];
    }
  }
  return counts;
}

// ---------------------------------------------------------------- blocks and projections

namespace {

// The length of first..last in 64 bits: at most 0 when last < first, then
// cut to INT_MIN at worst.
int extentLength(int first, int last) {
  // Example: 2..5 gives 4 and 5..2 gives -2.
  const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
  return n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

bool axisOutside(int first, int last, int size) {
  // An empty range, first > last, is never outside whatever its ends: copy(0, -1, ...) is accepted
  // and gives no rows.
  return first <= last && (first < 0 || last >= size);
}

}  // namespace

template <typename T>
VoxelMatrix<T> VoxelMatrix<T>::copy(int i1, int i2, int j1, int j2, int k1, int k2) const {
  const char* where = "VoxelMatrix<T> VoxelMatrix<T>::copy(...) const";
  requireData(where);
  if (axisOutside(i1, i2, size1) || axisOutside(j1, j2, size2) || axisOutside(k1, k2, size3))
    raise<SizeError>(where, "Sub-block outside the matrix");
  // Negative extents become negative sizes, which setSize accepts and which hold no voxels.
  VoxelMatrix<T> block(extentLength(i1, i2), extentLength(j1, j2), extentLength(k1, k2));
  block.voxelCalibration = voxelCalibration;
  const int columns = block.size2;
  // Without columns there is nothing to copy; the rows and slices stay as sized.
  if (columns <= 0) return block;
  for (int k = 0; k < block.size3; ++k)
    for (int i = 0; i < block.size1; ++i) {
      // Block voxel (i, j, k) comes from (i1+i, j1+j, k1+k); for example copy(1, 2, 0, 3, 4, 4)
      // takes rows 1-2 and columns 0-3 of slice 4.
      const T* from = slices[k1 + k][i1 + i].data() + j1;
      std::copy(from, from + columns, block.slices[k][i].data());
    }
  return block;
}

namespace {

// Folds the slices into one plane, slice loop outermost so that every row is
// read in storage order; each element still folds in slice order.
template <typename T, typename Fold>
PixelMatrix<T> project(const std::vector<PixelMatrix<T>>& slices, int rows, int columns, Fold fold) {
  // Seeded with slice 0, so a single slice gives a copy of it; each later slice folds in as
  // fold(accumulated, next) per element.
  PixelMatrix<T> result(rows, columns);
  for (int i = 0; i < rows; ++i) std::copy(slices[0][i].data(), slices[0][i].data() + columns, result[i].data());
  for (std::size_t k = 1; k < slices.size(); ++k)
    for (int i = 0; i < rows; ++i) {
      const T* from = slices[k][i].data();
      T* to = result[i].data();
      for (int j = 0; j < columns; ++j) to[j] = fold(to[j], from[j]);
    }
  return result;
}

}  // namespace

template <typename T>
PixelMatrix<T> VoxelMatrix<T>::sum() const {
  const char* where = "PixelMatrix<T> VoxelMatrix<T>::sum() const";
  requireData(where);
  if (size1 <= 0 || size2 <= 0 || size3 <= 0) raise<SizeError>(where, "This matrix is empty");
  // Sums wrap as wrapAdd does; unlike min and max, sum sets no pixel calibration on its result.
  return project(slices, size1, size2, [](T a, T b) { return wrapAdd(a, b); });
}

template <typename T>
PixelMatrix<T> VoxelMatrix<T>::min() const {
  const char* where = "PixelMatrix<T> VoxelMatrix<T>::min() const";
  requireData(where);
  if (size1 <= 0 || size2 <= 0 || size3 <= 0) raise<SizeError>(where, "This matrix is empty");
  // A NaN in slice 0 stays, since b < NaN is false, while a NaN in a later slice never replaces a
  // number; max behaves the same way.
  PixelMatrix<T> r = project(slices, size1, size2, [](T a, T b) { return b < a ? b : a; });
  // The slice calibration: voxel height and width in the voxel's unit.
  r.setPixelCalibration(voxelCalibration.pixelCalibration());
  return r;
}

template <typename T>
PixelMatrix<T> VoxelMatrix<T>::max() const {
  const char* where = "PixelMatrix<T> VoxelMatrix<T>::max() const";
  requireData(where);
  if (size1 <= 0 || size2 <= 0 || size3 <= 0) raise<SizeError>(where, "This matrix is empty");
  PixelMatrix<T> r = project(slices, size1, size2, [](T a, T b) { return b > a ? b : a; });
  r.setPixelCalibration(voxelCalibration.pixelCalibration());
  return r;
}

template <typename T>
template <typename U>
VoxelMatrix<U> VoxelMatrix<T>::toType() const {
  requireData("VoxelMatrix<U> VoxelMatrix<T>::toType() const");
  // Each voxel goes through convertNumber<U>; the sizes and the voxel calibration carry over, the
  // slice calibrations do not.
  VoxelMatrix<U> result(size1, size2, size3);
  result.setVoxelCalibration(voxelCalibration);
  for (std::size_t k = 0; k < slices.size(); ++k)
    for (int i = 0; i < slices[k].getSize1(); ++i) {
      const T* from = slices[k][i].data();
      U* to = result[static_cast<int>(k)][i].data();
      for (int j = 0; j < slices[k][i].getSize(); ++j) to[j] = convertNumber<U>(from[j]);
    }
  return result;
}

// ---------------------------------------------------------------- paste and arithmetic

template <typename T>
void VoxelMatrix<T>::paste(int i, int j, int k, const VoxelMatrix<T>& m) {
  const char* where = "void Matrix<T>::paste(...)";
  requireData("void VoxelMatrix<T>::paste(int, int, int, const VoxelMatrix<T>&)");
  m.requireData("void VoxelMatrix<T>::paste(int, int, int, const VoxelMatrix<T>&)");
  // An empty source changes nothing and skips the position test. Otherwise the whole box must fit:
  // a 2-slice block at k = 3 of a 4-slice matrix is refused, since 3 + 2 > 4, before slice 3 is
  // touched.
  if (m.slices.empty()) return;
  // The whole box, in 64 bits, before any slice is written.
  if (i < 0 || j < 0 || k < 0 || std::int64_t(k) + m.size3 > size3 || std::int64_t(i) + m.size1 > size1 ||
      std::int64_t(j) + m.size2 > size2)
    raise<SizeError>(where, "Cannot paste matrix at specified position");
  // Matrix<T>::paste writes rows and columns only, so the slice calibrations stay.
  for (std::size_t s = 0; s < m.slices.size(); ++s) slices[k + s].Matrix<T>::paste(i, j, m.slices[s]);
}

namespace {

[[noreturn]] void refuseOtherSizes(const char* where) {
  raise<SizeError>(where, "This matrix and matrix argument differ in size");
}

}  // namespace

// True when every slice has size1 rows of size2 voxels each, with negative sizes read as 0; the
// element-wise product and cat index rows by size1 and size2 and need this.
template <typename T>
bool VoxelMatrix<T>::slicesKeepTheirSizes() const {
  // Negative sizes hold no voxels.
  const int rows = std::max(size1, 0);
  const int columns = std::max(size2, 0);
  for (const PixelMatrix<T>& slice : slices) {
    if (std::max(slice.getSize1(), 0) != rows) return false;
    for (int i = 0; i < rows; ++i)
      if (std::max(slice[i].getSize(), 0) != columns) return false;
  }
  return true;
}

template <typename T>
void VoxelMatrix<T>::operator+=(const VoxelMatrix<T>& m) {
  const char* where = "void VoxelMatrix<T>::operator+=(const VoxelMatrix&)";
  requireData(where);
  m.requireData(where);
  // Only the stored sizes are compared here, not the slices' own.
  if (size1 != m.size1 || size2 != m.size2 || size3 != m.size3) refuseOtherSizes(where);
  for (std::size_t k = 0; k < slices.size(); ++k) slices[k].Matrix<T>::operator+=(m.slices[k]);
}

template <typename T>
void VoxelMatrix<T>::operator-=(const VoxelMatrix<T>& m) {
  const char* where = "void VoxelMatrix<T>::operator-=(const VoxelMatrix&)";
  requireData(where);
  m.requireData(where);
  if (size1 != m.size1 || size2 != m.size2 || size3 != m.size3) refuseOtherSizes(where);
  for (std::size_t k = 0; k < slices.size(); ++k) slices[k].Matrix<T>::operator-=(m.slices[k]);
}

template <typename T>
void VoxelMatrix<T>::operator*=(const VoxelMatrix<T>& m) {
  const char* where = "void VoxelMatrix<T>::operator*=(const VoxelMatrix&)";
  requireData(where);
  m.requireData(where);
  // Sizes as vectors first, then each slice's actual rows and columns, since the loop below
  // indexes by size1 and size2.
  if (getSize() != m.getSize()) refuseOtherSizes(where);
  if (!slicesKeepTheirSizes() || !m.slicesKeepTheirSizes()) refuseOtherSizes(where);
  for (std::size_t k = 0; k < slices.size(); ++k)
    for (int i = 0; i < size1; ++i) {
      T* row = slices[k][i].data();
      const T* other = m.slices[k][i].data();
      for (int j = 0; j < size2; ++j) row[j] = wrapMul(row[j], other[j]);
    }
}

template <typename T>
Vector<T> VoxelMatrix<T>::cat() const {
  const char* where = "Vector<T> VoxelMatrix<T>::cat() const";
  requireData(where);
  // Negative sizes hold no voxels: two of them never make a positive count.
  const std::int64_t n1 = std::max(size1, 0);
  const std::int64_t n2 = std::max(size2, 0);
  const std::int64_t n3 = std::max(size3, 0);
  // Tested by division so the check itself cannot overflow: 2000 x 2000 x 600 = 2.4e9 exceeds
  // INT_MAX and is refused, while 2000 x 2000 x 500 = 2e9 passes.
  if (n1 != 0 && n2 != 0 && n3 != 0 && n1 * n2 > INT_MAX / n3)
    raise<SizeError>(where, "Too many voxels for one vector");
  // A resized slice would be read past its rows, or would spill into the
  // next slice's place: refused before anything is copied, as pasting a
  // vector that does not fit is.
  if (!slicesKeepTheirSizes())
    raise<SizeError>("Vector Vector<T>::paste(...)", "Vector to large to be pasted at specified position");
  Vector<T> flat(static_cast<int>(n1 * n2 * n3));
  if (n1 * n2 * n3 == 0) return flat;
  T* out = flat.data();
  for (std::size_t k = 0; k < slices.size(); ++k)
    for (int i = 0; i < size1; ++i) {
      const T* row = slices[k][i].data();
      // Slice-major, then rows, then columns: voxel (i, j, k) goes to (k*n1 + i)*n2 + j, so (1, 2,
      // 1) of 2 x 3 slices lands at (2 + 1)*3 + 2 = 11.
      std::copy(row, row + n2, out + (static_cast<std::size_t>(k) * n1 + i) * n2);
    }
  return flat;
}

// ---------------------------------------------------------------- instantiations

template class VoxelMatrix<char>;
template class VoxelMatrix<unsigned char>;
template class VoxelMatrix<short>;
template class VoxelMatrix<unsigned short>;
template class VoxelMatrix<int>;
template class VoxelMatrix<unsigned int>;
template class VoxelMatrix<float>;
template class VoxelMatrix<double>;
template class VoxelMatrix<long double>;

// toType is compiled only for these pairs; any other U has no definition to link against.
template VoxelMatrix<int> VoxelMatrix<unsigned char>::toType<int>() const;
template VoxelMatrix<float> VoxelMatrix<unsigned char>::toType<float>() const;
template VoxelMatrix<double> VoxelMatrix<unsigned char>::toType<double>() const;
template VoxelMatrix<long double> VoxelMatrix<unsigned char>::toType<long double>() const;
template VoxelMatrix<unsigned char> VoxelMatrix<int>::toType<unsigned char>() const;
template VoxelMatrix<float> VoxelMatrix<int>::toType<float>() const;
template VoxelMatrix<double> VoxelMatrix<int>::toType<double>() const;
template VoxelMatrix<long double> VoxelMatrix<int>::toType<long double>() const;
template VoxelMatrix<unsigned char> VoxelMatrix<float>::toType<unsigned char>() const;
template VoxelMatrix<int> VoxelMatrix<float>::toType<int>() const;
template VoxelMatrix<double> VoxelMatrix<float>::toType<double>() const;
template VoxelMatrix<long double> VoxelMatrix<float>::toType<long double>() const;
template VoxelMatrix<unsigned char> VoxelMatrix<double>::toType<unsigned char>() const;
template VoxelMatrix<int> VoxelMatrix<double>::toType<int>() const;
template VoxelMatrix<float> VoxelMatrix<double>::toType<float>() const;
template VoxelMatrix<long double> VoxelMatrix<double>::toType<long double>() const;
template VoxelMatrix<unsigned char> VoxelMatrix<long double>::toType<unsigned char>() const;
template VoxelMatrix<int> VoxelMatrix<long double>::toType<int>() const;
template VoxelMatrix<float> VoxelMatrix<long double>::toType<float>() const;
template VoxelMatrix<double> VoxelMatrix<long double>::toType<double>() const;
