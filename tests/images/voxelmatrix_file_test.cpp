/*
 * Pins the binary .vm layout that VoxelMatrix::save writes and that load and loadHeader read, by
 * building and inspecting files byte by byte. Format 1 is a 48-byte header of twelve little-endian
 * 32-bit words, followed by the voxels: three zeros, version, type id, the three sizes, the unit
 * scale and three float voxel sizes. Format 0 is only the three sizes and the voxels. The helpers
 * encode and decode words without relying on host byte order, and crafted files must be refused
 * with the target matrix unchanged.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "images/voxelmatrix.h"
#include "support/fileformaterror.h"
#include "support/filereaderror.h"
#include "support/filewriteerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "tests/images/voxeltesting.h"
#include "tests/tempdir.h"
#include "tests/testing.h"

namespace {

// Little-endian by construction: byte b holds bits 8b to 8b+7, so -6 becomes FA FF FF FF, as
// checked at offset 32 below.
std::string word(std::int32_t v) {
  std::string s(4, '\0');
  for (int b = 0; b < 4; ++b) s[b] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFF);
  return s;
}

// Copies the float's bit pattern into an int so that word can emit it; 1.0f gives 00 00 80 3F, the
// bytes expected for the default voxel sizes.
std::string floatWord(float f) {
  std::int32_t v;
  std::memcpy(&v, &f, 4);
  return word(v);
}

// Twelve words, 48 bytes. The three leading zeros set it apart from a format-0 file, whose first
// three words are the sizes, and the voxel sizes are fixed at 1.
std::string format1Header(int typeId, int s1, int s2, int s3, int exponent = 0, int version = 1) {
  return word(0) + word(0) + word(0) + word(version) + word(typeId) + word(s1) + word(s2) + word(s3) +
         word(exponent) + floatWord(1) + floatWord(1) + floatWord(1);
}

// Inverse of word: each byte passes through unsigned char so values of 0x80 and above are not
// sign-extended into the higher bytes, and memcpy turns the unsigned result back into a possibly
// negative int.
std::int32_t wordAt(const std::string& bytes, std::size_t offset) {
  std::uint32_t w = 0;
  for (int b = 0; b < 4; ++b) w |= std::uint32_t(static_cast<unsigned char>(bytes[offset + b])) << (8 * b);
  std::int32_t v;
  std::memcpy(&v, &w, 4);
  return v;
}

TEST(VoxelMatrixFile, Format1Layout) {
  TempDir dir;
  const VoxelMatrix<float> m = numbered<float>(2, 3, 4);
  m.save(dir.expect("plain.vm"), false);
  const std::string bytes = TempDir::read(dir.path("plain.vm"));
  // 144 is the 48-byte header plus 24 floats of 4 bytes each.
  ASSERT_EQ(bytes.size(), 144u);
  // The words are three zeros, version 1, type id 5 for float, sizes 2, 3 and 4, and exponent 0
  // for the default unit.
  const std::int32_t words[] = {0, 0, 0, 1, 5, 2, 3, 4, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(wordAt(bytes, 4 * i), words[i]) << i;
  EXPECT_EQ(bytes.substr(36, 12), std::string("\x00\x00\x80\x3F\x00\x00\x80\x3F\x00\x00\x80\x3F", 12));
  float last;
  // Offset 140 is 48 + 23 * 4, the last voxel. The expected values in these tests fit 100 * third
  // index + 10 * first + second, so (1, 2, 3) holds 312.
  std::memcpy(&last, bytes.data() + 140, 4);
  EXPECT_EQ(last, 312.0f);  // voxel (1, 2, 3)

  std::ostringstream format0;
  m.saveUnderFormat0(format0);
  const std::string zero = format0.str();
  // 108 is the 12-byte format-0 header plus the same 96 data bytes, which must match the format-1
  // body byte for byte.
  ASSERT_EQ(zero.size(), 108u);
  EXPECT_EQ(wordAt(zero, 0), 2);
  EXPECT_EQ(wordAt(zero, 8), 4);
  EXPECT_EQ(zero.substr(12), bytes.substr(48));
}

TEST(VoxelMatrixFile, CalibrationAndNames) {
  TempDir dir;
  VoxelMatrix<float> m = numbered<float>(2, 3, 4);
  m.setVoxelCalibration(calibration(-6, 0.5f, 0.5f, 2));
  m.save(dir.path("vol"), false);
  dir.expect("vol.vm");
  const std::string bytes = TempDir::read(dir.path("vol.vm"));
  ASSERT_EQ(bytes.size(), 144u);
  // Word 8 holds the unit scale, here -6 in two's complement.
  EXPECT_EQ(bytes.substr(32, 4), "\xFA\xFF\xFF\xFF");
  EXPECT_EQ(bytes.substr(36, 12), floatWord(0.5f) + floatWord(0.5f) + floatWord(2));

  // Reading back must restore the values, the scale and all three voxel sizes.
  const VoxelMatrix<float> back(dir.path("vol.vm"));
  EXPECT_TRUE(back == m);
  EXPECT_EQ(back.getVoxelCalibration().getLengthUnit().getScale(), -6);
  EXPECT_EQ(values(back.getVoxelCalibration().getVoxelSize()), (std::vector<float>{0.5f, 0.5f, 2}));

  // The suffix check is case sensitive, so "vol.VM" gets ".vm" appended.
  m.save(dir.expect("vol.VM") , false);
  EXPECT_EQ(TempDir::read(dir.expect("vol.VM.vm")).size(), 144u);
  dir.directory("scans.old");
  // A dot in a directory name is not taken as a suffix, so "vol" still gains ".vm".
  m.save(dir.path("scans.old/vol"), false);
  EXPECT_EQ(TempDir::read(dir.expect("scans.old/vol.vm")).size(), 144u);
  // Read under the name given: "scan.tif.vm" is a voxel-matrix file.
  m.save(dir.expect("scan.tif.vm"), false);
  EXPECT_TRUE(VoxelMatrix<float>(dir.path("scan.tif.vm")) == m);
}

TEST(VoxelMatrixFile, EmptyMatrices) {
  TempDir dir;
  VoxelMatrix<int> empty;
  empty.setVoxelCalibration(calibration(-3, 1, 2, 3));
  empty.save(dir.expect("empty.vm"), false);
  // An empty matrix writes only the 48-byte header, with its calibration included.
  EXPECT_EQ(TempDir::read(dir.path("empty.vm")).size(), 48u);
  // Starting from a 1x1x1 matrix shows that load shrinks it to 0, 0, 0 and takes the stored depth
  // of 3.
  VoxelMatrix<int> back = numbered<int>(1, 1, 1);
  back.load(dir.path("empty.vm"));
  EXPECT_EQ(values(back.getSize()), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(back.getVoxelCalibration().getVoxelDepth(), 3.0f);

  std::ostringstream zero;
  VoxelMatrix<int>().saveUnderFormat0(zero);
  // Format 0 of an empty matrix is three zero size words and no data.
  EXPECT_EQ(zero.str(), std::string(12, '\0'));

  // Zero rows with 4 columns and 5 slices holds no voxels, yet the header keeps each size; word 7,
  // at offset 28, is the third size.
  VoxelMatrix<short>(0, 4, 5).save(dir.expect("rowless.vm"), false);
  const std::string rowless = TempDir::read(dir.path("rowless.vm"));
  EXPECT_EQ(rowless.size(), 48u);
  EXPECT_EQ(wordAt(rowless, 28), 5);
}

// Runs RoundTripAndLayout once for each element type in VoxelTypes.
template <typename T>
class VoxelMatrixFileTyped : public testing::Test {};
using VoxelTypes = testing::Types<char, unsigned char, short, unsigned short, int, unsigned int, float, double,
                                  long double>;
TYPED_TEST_SUITE(VoxelMatrixFileTyped, VoxelTypes);

TYPED_TEST(VoxelMatrixFileTyped, RoundTripAndLayout) {
  using T = TypeParam;
  TempDir dir;
  VoxelMatrix<T> m = numbered<T>(2, 3, 2);
  // The type's extremes go into the first and last voxels, so the round trip must carry both ends
  // of the range.
  m(1, 2, 1) = std::numeric_limits<T>::max();
  m(0, 0, 0) = std::numeric_limits<T>::lowest();
  m.setVoxelCalibration(calibration(-6, 0.25f, 0.5f, 4));
  const std::string path = dir.expect("m.vm");
  m.save(path, false);
  const std::string bytes = TempDir::read(path);
  // Each voxel takes sizeof(T) bytes, except long double, which is stored in 16; a double matrix
  // is 48 + 12 * 8 = 144 bytes.
  ASSERT_EQ(bytes.size(), 48u + 12 * (std::is_same_v<T, long double> ? 16 : sizeof(T)));
  // Word 4, at offset 16, is the type id.
  EXPECT_EQ(wordAt(bytes, 16), m.dataTypeId());
  if constexpr (std::is_same_v<T, long double>) {
    // Padding written as zeros, after the 10 value bytes of each voxel.
    for (int v = 0; v < 12; ++v) EXPECT_EQ(bytes.substr(48 + 16 * v + 10, 6), std::string(6, '\0'));
  }
  VoxelMatrix<T> back = filled<T>(1, 1, 1, T(1));
  back.load(path);
  EXPECT_TRUE(back == m);
  EXPECT_EQ(values(back.getVoxelCalibration().getVoxelSize()), (std::vector<float>{0.25f, 0.5f, 4}));
}

// The four narrow integer types share id 0, so the id cannot tell them apart; none of the types
// listed yields 1 or 4.
TEST(VoxelMatrixFile, TypeIds) {
  EXPECT_EQ(VoxelMatrix<char>().dataTypeId(), 0);
  EXPECT_EQ(VoxelMatrix<unsigned char>().dataTypeId(), 0);
  EXPECT_EQ(VoxelMatrix<short>().dataTypeId(), 0);
  EXPECT_EQ(VoxelMatrix<unsigned short>().dataTypeId(), 0);
  EXPECT_EQ(VoxelMatrix<int>().dataTypeId(), 2);
  EXPECT_EQ(VoxelMatrix<unsigned int>().dataTypeId(), 3);
  EXPECT_EQ(VoxelMatrix<float>().dataTypeId(), 5);
  EXPECT_EQ(VoxelMatrix<double>().dataTypeId(), 6);
  EXPECT_EQ(VoxelMatrix<long double>().dataTypeId(), 7);
}

TEST(VoxelMatrixFile, TypeMismatchLeavesTheMatrix) {
  TempDir dir;
  numbered<float>(2, 3, 4).save(dir.expect("f.vm"), false);
  // The target holds data and its own calibration, so the test can show that a refused load leaves
  // both.
  VoxelMatrix<double> d = numbered<double>(1, 2, 3);
  d.setVoxelCalibration(calibration(-3, 2, 2, 2));
  const VoxelMatrix<double> before = d;
  expectError<TypeError>([&] { d.load(dir.path("f.vm")); }, "void VoxelMatrix<T>::load(ifstream&)",
                         "Type mismatch between template instantiation and file contents");
  EXPECT_TRUE(d == before);
  EXPECT_EQ(d.getVoxelCalibration().getLengthUnit().getScale(), -3);
  // loadHeader refuses the same file and does not switch the matrix to header-only.
  expectError<TypeError>([&] { d.loadHeader(dir.path("f.vm")); }, "void VoxelMatrix<T>::loadHeader(const string&)",
                         "Type mismatch between template instantiation and file contents");
  EXPECT_EQ(values(d.getSize()), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(d.isHeaderOnly());

  // The narrow types share type id 0: a short file loads into unsigned char.
  numbered<short>(1, 2, 1).save(dir.expect("s.vm"), false);
  VoxelMatrix<unsigned char> u(dir.path("s.vm"));
  EXPECT_EQ(values(u.getSize()), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(u(0, 1, 0), 0);  // the high byte of the first short, 0
}

TEST(VoxelMatrixFile, Format0AndVersions) {
  TempDir dir;
  std::string body;
  // Floats 0 to 23 are in file order; the last, 23, must land in voxel (1, 2, 3).
  for (int v = 0; v < 24; ++v) body += floatWord(static_cast<float>(v));
  const std::string path = dir.file("zero.vm", word(2) + word(3) + word(4) + body);
  VoxelMatrix<float> m;
  // Format 0 carries no calibration, so the scale -6 and height 3 set here must survive the load.
  m.setVoxelCalibration(calibration(-6, 3, 3, 3));
  m.load(path);
  EXPECT_EQ(values(m.getSize()), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(m(1, 2, 3), 23.0f);
  EXPECT_EQ(m.getVoxelCalibration().getLengthUnit().getScale(), -6);
  EXPECT_EQ(m.getVoxelCalibration().getVoxelHeight(), 3.0f);

  // A format-1 header with version word 7, type id 2 for int and one voxel still loads.
  const VoxelMatrix<int> version7(dir.file("v7.vm", format1Header(2, 1, 1, 1, 0, 7) + word(42)));
  EXPECT_EQ(version7(0, 0, 0), 42);
  // Longer than announced: the rest is ignored.
  const VoxelMatrix<int> longer(dir.file("long.vm", format1Header(2, 1, 1, 1) + word(5) + "extra"));
  EXPECT_EQ(longer(0, 0, 0), 5);
  // Negative sizes are kept, with no data.
  const VoxelMatrix<float> negative(dir.file("neg.vm", word(2) + word(-3) + word(-4)));
  EXPECT_EQ(values(negative.getSize()), (std::vector<int>{2, -3, -4}));
}

TEST(VoxelMatrixFile, MissingFilesAndTiffNames) {
  TempDir dir;
  // A missing .vm name and a missing .tif name both fail in load(const string&), which the
  // constructor reaches.
  for (const std::string name : {"absent.vm", "absent.tif"}) {
    const std::string path = dir.path(name);
    try {
      VoxelMatrix<float> m(path);
      ADD_FAILURE() << "loaded " << name;
    } catch (const FileReadError& e) {
      EXPECT_EQ(e.getWhat(), "Cannot open file for reading");
      EXPECT_EQ(e.getWhere(), "void VoxelMatrix<T>::load(const string&)");
      EXPECT_EQ(e.getFilename(), path);
      EXPECT_NE(e.callStack().find("VoxelMatrix<T>::VoxelMatrix(const string&)"), std::string::npos);
    }
  }
  VoxelMatrix<float> m;
  expectError<FileReadError>([&] { m.loadHeader(dir.path("absent.vm")); },
                                 "void VoxelMatrix<T>::loadHeader(const string&)", "Cannot open file for reading",
                                 dir.path("absent.vm"));
  // An existing TIFF name is not read as a voxel-matrix file.
  const std::string tif = dir.file("stack.TIF", format1Header(5, 1, 1, 1) + floatWord(1));
  try {
    m.load(tif);
    ADD_FAILURE() << "read a TIFF name as a voxel-matrix file";
  } catch (const FileFormatError& e) {
    EXPECT_EQ(e.getFilename(), tif);
  }
}

TEST(VoxelMatrixFile, LoadHeaderGivesSizesWithoutData) {
  TempDir dir;
  VoxelMatrix<float> source = numbered<float>(2, 3, 4);
  source.setVoxelCalibration(calibration(-6, 1, 2, 3));
  source.save(dir.expect("h.vm"), false);
  VoxelMatrix<float> m;
  // Sizes and calibration come from the header and no voxels are read; contains works from the
  // sizes alone.
  m.loadHeader(dir.path("h.vm"));
  EXPECT_EQ(values(m.getSize()), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(m.getVoxelCalibration().getLengthUnit().getScale(), -6);
  EXPECT_TRUE(m.isHeaderOnly());
  EXPECT_TRUE(m.contains(1, 2, 3));

  // Every operation that touches voxels raises the same UsageError, including copying and using
  // the header-only matrix as an argument.
  const char* what = "Voxel matrix holds a file header only";
  expectError<UsageError>([&] { m.fill(1); }, "void VoxelMatrix<T>::fill(const T&)", what);
  expectError<UsageError>([&] { m.range(); }, "Vector<T> VoxelMatrix<T>::range() const", what);
  expectError<UsageError>([&] { VoxelMatrix<float> copy(m); }, "VoxelMatrix<T>::VoxelMatrix(const VoxelMatrix<T>&)",
                          what);
  expectError<UsageError>([&] { m.save(dir.path("never"), false); }, "void VoxelMatrix<T>::save(...) const", what);
  expectError<UsageError>([&] { m.cat(); }, "Vector<T> VoxelMatrix<T>::cat() const", what);
  expectError<UsageError>([&] { source += m; }, "void VoxelMatrix<T>::operator+=(const VoxelMatrix&)", what);
  expectError<UsageError>([&] { (void)(source == m); }, "bool VoxelMatrix<T>::operator==(const VoxelMatrix<T>&)",
                          what);

  // Same sizes rebuild the storage on a header-only matrix.
  m.setSize(2, 3, 4);
  EXPECT_FALSE(m.isHeaderOnly());
  m.fill(1);
  EXPECT_EQ(m(1, 2, 3), 1.0f);

  // A matrix whose storage already has the file's sizes stays usable.
  VoxelMatrix<float> sized = filled(2, 3, 4, 7.0f);
  sized.loadHeader(dir.path("h.vm"));
  EXPECT_FALSE(sized.isHeaderOnly());
  EXPECT_EQ(sized(1, 1, 1), 7.0f);

  // Assignment and load make a header-only matrix whole again.
  VoxelMatrix<float> other;
  other.loadHeader(dir.path("h.vm"));
  other = source;
  EXPECT_TRUE(other == source);
  other.loadHeader(dir.path("h.vm"));
  other.load(dir.path("h.vm"));
  EXPECT_TRUE(other == source);
}

TEST(VoxelMatrixFile, WriteFailures) {
  TempDir dir;
  const VoxelMatrix<float> m = numbered<float>(2, 2, 2);
  const std::string existing = dir.file("old.vm", "keep");
  // With overwrite false, an existing file is refused and its contents stay.
  expectError<FileWriteError>([&] { m.save(existing, false); }, "void VoxelMatrix<T>::save(...) const",
                                  "File already exists", existing);
  EXPECT_EQ(TempDir::read(existing), "keep");
  // With overwrite true, the file is replaced by 48 header bytes plus 8 floats.
  m.save(existing, true);
  EXPECT_EQ(TempDir::read(existing).size(), 48u + 32);
  // Named without its suffix, the error carries the name that was refused.
  expectError<FileWriteError>([&] { m.save(dir.path("old"), false); }, "void VoxelMatrix<T>::save(...) const",
                                  "File already exists", existing);

  // A missing directory fails when the file is opened, even when overwriting is allowed.
  const std::string missing = dir.path("no/such/dir/x.vm");
  expectError<FileWriteError>([&] { m.save(missing, true); }, "void VoxelMatrix<T>::save(...) const",
                                  "Cannot open file for writing", missing);

  const std::string full = dir.expect("full.vm");
  // Opening /dev/full succeeds but writes to it fail for lack of space, so this reaches the
  // write-error path.
  ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
  expectError<FileWriteError>([&] { m.save(full, true); }, "void VoxelMatrix<T>::save(...) const",
                                  "Cannot write file", full);
}

// Tiny crafted files: each must be refused (or read) without touching a
// matrix that already holds data.
TEST(VoxelMatrixFile, CraftedFiles) {
  // what is the expected FileFormatError message; null means the file loads.
  struct Case {
    const char* name;
    std::string bytes;
    const char* what;  // null: loads
  };
  const char* truncated = "Truncated voxel-matrix header";
  const char* shorter = "File is shorter than its header announces";
  // One byte short of the 96 that 24 floats need.
  const std::string float95(95, '\x01');
  // Under 12 bytes no format-0 header fits, and 12 leading zeros announce format 1, which needs
  // 48. "huge" announces INT_MAX cubed voxels with no data. "manyrows" has a voxel count of zero
  // yet is still expected to be out of range, and "type4" carries a type id that is not float's.
  const Case cases[] = {
      {"empty", "", truncated},
      {"five", std::string(5, '\x01'), truncated},
      {"eleven", std::string(11, '\x01'), truncated},
      {"zeros12", std::string(12, '\0'), truncated},
      {"zeros30", std::string(12, '\0') + std::string(18, '\x01'), truncated},
      {"format0short", word(2) + word(3) + word(4) + float95, shorter},
      {"huge", format1Header(5, INT_MAX, INT_MAX, INT_MAX), shorter},
      {"manyslices", word(-1) + word(5) + word(INT_MAX), "Voxel-matrix sizes out of range"},
      {"manyrows", format1Header(5, INT_MAX, 0, 1), "Voxel-matrix sizes out of range"},
      {"type4", format1Header(4, 1, 1, 1) + word(0), nullptr},
      {"negative", word(2) + word(-3) + word(-4), nullptr},
      {"longer", format1Header(5, 1, 1, 1) + floatWord(2) + "tail", nullptr},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name, c.bytes);
    VoxelMatrix<float> m = numbered<float>(1, 2, 3);
    m.setVoxelCalibration(calibration(-3, 5, 5, 5));
    const VoxelMatrix<float> before = m;
    // Type id 4 is not float's 5, so both load paths raise TypeError.
    if (std::string(c.name) == "type4") {
      EXPECT_THROW(m.load(path), TypeError);
      EXPECT_THROW(m.loadHeader(path), TypeError);
    } else if (c.what != nullptr) {
      // A format-1 marker in the first 12 bytes moves the refusal into load(ifstream&); other
      // refusals come from load(const string&), and loadHeader reports its own name.
      expectError<FileFormatError>([&] { m.load(path); },
                                       c.bytes.size() >= 12 && c.bytes.compare(0, 12, std::string(12, '\0')) == 0
                                           ? "void VoxelMatrix<T>::load(ifstream&)"
                                           : "void VoxelMatrix<T>::load(const string&)",
                                       c.what, path);
      expectError<FileFormatError>([&] { m.loadHeader(path); }, "void VoxelMatrix<T>::loadHeader(const string&)",
                                       c.what, path);
    } else {
      // These files load and change the matrix, so the unchanged checks below do not apply.
      m.load(path);
      continue;
    }
    // A refused file must leave the data, the calibration and the header-only flag as they were.
    EXPECT_TRUE(m == before);
    EXPECT_FALSE(m.isHeaderOnly());
    EXPECT_EQ(m.getVoxelCalibration().getLengthUnit().getScale(), -3);
  }
}

}  // namespace
