/*
 * Checks the vertex list text format, along with the Shape save and load calls built on it. A
 * vertex list file is a code line, a space dimension line and a vertex count line, each behind a
 * one-character mark, followed by the coordinates. Writing uses the classic locale and the
 * stream's precision and leaves the caller's stream settings alone. Reading parses its own tokens
 * and stops right after the last value. Malformed input runs for each coordinate type through
 * checkMalformed, which requires an unchanged list after any refusal. File tests work in a TempDir
 * and expect errors carrying the where text, the message and the path.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <cmath>
#include <filesystem>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "shapes/vertices.h"
#include "support/fileformaterror.h"
#include "support/filereaderror.h"
#include "support/filewriteerror.h"
#include "tests/shapes/shapetesting.h"
#include "tests/tempdir.h"

using shapetesting::indexesOf;
using shapetesting::numbered;
using shapetesting::ProbeShape;
using shapetesting::values;
using shapetesting::vec;

namespace {

// Where texts the expected errors carry: save's when the file cannot be opened or already exists,
// write's when the data itself is refused.
const char* const kReadWhere = "int Vertices<T>::read(istream&)";
const char* const kWriteWhere = "void Vertices<T>::write(ostream&) const";
const char* const kSaveWhere = "void Shape::save(const string&,const bool) const";

// A decimal comma and thousands grouping: what a user's locale may do to numbers.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // Groups of three digits: under this facet 1234.5 would print as 1.234,5, which the format must
  // never contain.
  std::string do_grouping() const override { return "\3"; }
};

// Captures write() output so the whole file text can be compared.
template <typename T>
std::string written(const Vertices<T>& list) {
  std::ostringstream out;
  list.write(out);
  return out.str();
}

// Reads text into a default list; read errors reach the caller.
template <typename T>
Vertices<T> readText(const std::string& text) {
  std::istringstream in(text);
  Vertices<T> list;
  list.read(in);
  return list;
}

TEST(VerticesFiles, WritesTheExactText) {
  // Arguments are space, count, capacity and growth. Two 2-D vertices are written one per line
  // after the header.
  Vertices<double> list(2, 2, 0, 0);
  list[0][0] = 0.5;
  list[0][1] = 1;
  list[1][0] = 2;
  list[1][1] = 3.25;
  EXPECT_EQ(written(list), "# 6\n# 2\n# 2\n0.5 1\n2 3.25\n");

  Vertices<double> formats(7, 1, 0, 0);
  const double xs[] = {0.5, 100, 1.0 / 3, 1e6, 1e-5, 2e6, 0.1234567};
  for (int i = 0; i < 7; ++i) formats[0][i] = xs[i];
  // Six significant digits in the default notation: 1/3 gives 0.333333, 1e6 and 2e6 switch to an
  // exponent, and 100 does not.
  EXPECT_EQ(written(formats), "# 6\n# 7\n# 1\n0.5 100 0.333333 1e+06 1e-05 2e+06 0.123457\n");

  Vertices<long double> third(1, 1, 0, 0);
  third[0][0] = 1.0L / 3;
  EXPECT_EQ(written(third), "# 6\n# 1\n# 1\n0.333333\n");

  // The third coordinate is never set and is written as 0.
  Vertices<int> ints(3, 1, 0, 0);
  ints[0][0] = -7;
  ints[0][1] = 2147483647;
  EXPECT_EQ(written(ints), "# 6\n# 3\n# 1\n-7 2147483647 0\n");

  // Without vertices only the header appears, and a default list has space 0.
  EXPECT_EQ(written(Vertices<float>(4, 0, 0, 0)), "# 6\n# 4\n# 0\n");
  EXPECT_EQ(written(Vertices<float>()), "# 6\n# 0\n# 0\n");
}

TEST(VerticesFiles, WritesWithTheClassicLocaleAndLeavesTheCallersStreamAlone) {
  Vertices<double> list(2, 1, 0, 0);
  list[0][0] = 1234.5;
  list[0][1] = 7;
  std::ostringstream out;
  // Under this locale 1234.5 would print as 1.234,5. write must use '.' without grouping but keep
  // the caller's precision of 3, giving 1.23e+03, and leave the locale, precision and exception
  // mask as the caller set them.
  const std::locale comma(std::locale::classic(), new CommaPunct);
  out.imbue(comma);
  out.precision(3);
  out.exceptions(std::ios_base::badbit);
  list.write(out);
  EXPECT_EQ(out.str(), "# 6\n# 2\n# 1\n1.23e+03 7\n");  // the caller's precision is used, not changed
  EXPECT_EQ(out.precision(), 3);
  EXPECT_EQ(out.exceptions(), std::ios_base::badbit);
  EXPECT_TRUE(std::has_facet<CommaPunct>(out.getloc()));
}

TEST(VerticesFiles, NonFiniteValuesRoundTrip) {
  Vertices<float> list(4, 1, 0, 0);
  list[0][0] = std::numeric_limits<float>::quiet_NaN();
  list[0][1] = -std::numeric_limits<float>::quiet_NaN();
  list[0][2] = std::numeric_limits<float>::infinity();
  list[0][3] = -std::numeric_limits<float>::infinity();
  const std::string text = written(list);
  // A NaN's sign is written as -nan and restored on reading, so the text survives the round trip.
  EXPECT_EQ(text, "# 6\n# 4\n# 1\nnan -nan inf -inf\n");
  Vertices<float> back = readText<float>(text);
  EXPECT_TRUE(std::isnan(back[0][0]) && !std::signbit(back[0][0]));
  EXPECT_TRUE(std::isnan(back[0][1]) && std::signbit(back[0][1]));
  EXPECT_EQ(back[0][2], std::numeric_limits<float>::infinity());
  EXPECT_EQ(back[0][3], -std::numeric_limits<float>::infinity());
  EXPECT_EQ(written(back), text);
}

TEST(VerticesFiles, ReadBuildsAFreshServerAndIndexes) {
  // list and sharer share one server. read gives list a new server sized to the count of 3, and
  // the old server keeps only sharer's reference.
  Vertices<double> list = numbered<double>(3, 2);
  Vertices<double> sharer(list);
  VertexServer<double>* old = list.getServer();
  std::istringstream in("# 0\n# 2\n# 3\n1 2\n3 4\n5 6\n");
  // The code line's value is returned as read, 0 here, without being checked.
  EXPECT_EQ(list.read(in), 0);
  EXPECT_NE(list.getServer(), old);
  EXPECT_EQ(old->getRefs(), 1);
  EXPECT_EQ(indexesOf(list), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list.getServer()->getCapacity(), 3);
  EXPECT_EQ(list.getServer()->getGrowth(), 3);
  EXPECT_EQ(values(list[2]), (std::vector<double>{5, 6}));
}

TEST(VerticesFiles, HeaderMarksAndLineEndsDoNotMatter) {
  // Any non-blank character serves as a mark and may touch its number. CR LF ends are accepted and
  // line breaks may fall anywhere. Numbers may carry a plus sign, a trailing point, or a leading
  // point with an exponent. All six texts must write back as the first.
  const std::string texts[] = {
      "# 6\n# 2\n# 2\n0.5 1\n2 3.25\n",
      "#6\n#2\n#2\n0.5 1\n2 3.25\n",
      "# 6\nx 2\n* 2\n0.5 1\n2 3.25\n",
      "# 6\r\n# 2\r\n# 2\r\n0.5 1\r\n2 3.25\r\n",
      "  #\t6 # 2 #\n2 0.5\n1 2 3.25",
      "# +6\n# 2\n# 2\n+0.5 1.\n2e0 .325e1\n",
  };
  for (const auto& text : texts) {
    Vertices<double> list = readText<double>(text);
    EXPECT_EQ(written(list), texts[0]) << text;
  }
}

TEST(VerticesFiles, CountZeroGivesAnEmptyServerOfTheFilesSpace) {
  // A count of 0 still yields a server, with the file's space of 3 and no capacity.
  Vertices<int> list = readText<int>("# 6\n# 3\n# 0\n");
  EXPECT_EQ(list.getNumVertices(), 0);
  ASSERT_NE(list.getServer(), nullptr);
  EXPECT_EQ(list.getSpace(), 3);
  EXPECT_EQ(list.getServer()->getCapacity(), 0);
  EXPECT_EQ(list.getServer()->getGrowth(), 0);
  Vertices<int> nothing = readText<int>("# 6\n# 0\n# 0\n");
  EXPECT_EQ(nothing.getSpace(), 0);
}

TEST(VerticesFiles, ReaderStopsRightAfterTheLastValue) {
  // Reading stops after the last announced value, so "# 5\nrest" stays in the stream even though
  // "2# 5" has no space.
  std::istringstream in("# 6\n# 1\n# 2\n1\n2# 5\nrest");
  Vertices<double> list;
  list.read(in);
  std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(rest, "# 5\nrest");
  // A second '.' or a sign starts a new token: "1.5.3-2" reads as 1.5, .3 and −2, and "1-2" as 1
  // and −2.
  std::istringstream boundaries("# 6\n# 3\n# 1\n1.5.3-2");
  Vertices<double> three;
  three.read(boundaries);
  EXPECT_EQ(values(three[0]), (std::vector<double>{1.5, 0.3, -2}));
  std::istringstream ints("# 6\n# 2\n# 1\n1-2");
  Vertices<int> pair;
  pair.read(ints);
  EXPECT_EQ(values(pair[0]), (std::vector<int>{1, -2}));
}

TEST(VerticesFiles, ValuesAreCorrectlyRoundedInTheirOwnType) {
  // Decimal text is rounded in the target type: 1e-45 becomes float's smallest denormal, 1e-50
  // underflows to 0 without error, and −1e-400 becomes a negative zero in double.
  Vertices<float> f = readText<float>("# 6\n# 3\n# 1\n0.1 1e-45 1e-50\n");
  EXPECT_EQ(f[0][0], 0.1f);
  EXPECT_EQ(f[0][1], std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(f[0][2], 0.0f);
  Vertices<double> d = readText<double>("# 6\n# 3\n# 1\n0.1 4.9406564584124654e-324 -1e-400\n");
  EXPECT_EQ(d[0][0], 0.1);
  EXPECT_EQ(d[0][1], std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(d[0][2], 0.0);
  EXPECT_TRUE(std::signbit(d[0][2]));
  // 1e4000 fits only in long double and is read there unchanged.
  Vertices<long double> l = readText<long double>("# 6\n# 3\n# 1\n0.1 3.7e-4951 1e4000\n");
  EXPECT_EQ(l[0][0], 0.1L);
  EXPECT_EQ(l[0][1], std::numeric_limits<long double>::denorm_min());
  EXPECT_EQ(l[0][2], 1e4000L);
  // Both int limits are read exactly, with a leading '+' accepted.
  Vertices<int> i = readText<int>("# 6\n# 2\n# 1\n-2147483648 +2147483647\n");
  EXPECT_EQ(i[0][0], std::numeric_limits<int>::min());
  EXPECT_EQ(i[0][1], std::numeric_limits<int>::max());
}

struct Malformed {
  const char* text;
  const char* what;  // empty: accepted
};

// Starts from a three-vertex list so a refused read shows whether the server or the indexes
// changed. The empty last argument to expectError is the expected file name, which a stream has
// none of.
template <typename T>
void checkMalformed(const Malformed& c) {
  SCOPED_TRACE(c.text);
  Vertices<T> list = numbered<T>(2, 3);
  VertexServer<T>* before = list.getServer();
  std::istringstream in(c.text);
  if (*c.what == '\0') {
    EXPECT_NO_THROW(list.read(in));
    return;
  }
  expectError<FileFormatError>([&] { list.read(in); }, kReadWhere, c.what, "");
  EXPECT_EQ(list.getServer(), before);
  EXPECT_EQ(indexesOf(list), (std::vector<int>{0, 1, 2}));
}

const Malformed kMalformedAny[] = {
    {"", "Invalid shape header (line 1)"},
    {"   \n\n", "Invalid shape header (line 3)"},
    {"# 6\n# 2\n", "Invalid shape header (line 3)"},
    {"# 6\n# 2\n#", "Invalid shape header (line 3)"},
    {"# 6\n# x\n# 1\n", "Invalid shape header (line 2)"},
    {"# 6\n# 3\n# 99999999999\n", "Invalid shape header (line 3)"},
    {"# 6\n# 3\n# 2147483648\n", "Invalid shape header (line 3)"},
    {"# 6\n# 3\n# -\n", "Invalid shape header (line 3)"},
    {"# 6\n# -2\n# 1\n", "Invalid space dimension (line 2)"},
    {"# 6\n# 65537\n# 0\n", "Invalid space dimension (line 2)"},
    {"# 6\n# 0\n# 1\n", "Invalid space dimension (line 3)"},
    {"# 6\n# 2\n# -1\n", "Invalid vertex count (line 3)"},
    {"# 6\n# 2\n# 2000000000\n1 2\n", "Invalid or missing coordinate (line 5)"},
    {"# 6\n# 2\n# 2\n5 1\n2\n", "Invalid or missing coordinate (line 6)"},
    {"# 6\n# 2\n# 1\n1 x\n", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 2\n# 1\n1\n\n-\n", "Invalid or missing coordinate (line 6)"},
    {"# 6\n# 2\n# 2\n5 1\n2 3\ngarbage", ""},
    {"# 9\n# 1\n# 1\n7", ""},
    {"# 6\n# 65536\n# 0\n", ""},
};

// Floating types accept only lowercase nan and inf with an optional '-'. A value too large for the
// type is refused instead of becoming infinity, and an exponent mark needs digits, though
// uppercase E is fine.
const Malformed kMalformedReal[] = {
    {"# 6\n# 1\n# 1\n1e99999", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\n-1e99999", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\n1e", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\n1e+ 2", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\n.", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\n.e3", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\n+nan", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\nNaN", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\nInf", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\ninfinity", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\nnan2", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\n0x10", ""},  // 0, then x10 is left unread
    {"# 6\n# 2\n# 1\n-nan\tinf", ""},
    {"# 6\n# 2\n# 1\n1e+5 -.5E-3", ""},
};

// Int coordinates refuse a decimal point, nan, inf and values past the int range.
const Malformed kMalformedInt[] = {
    {"# 6\n# 2\n# 1\n3.7 1", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\nnan", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\n-inf", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\n2147483648", "Invalid or missing coordinate (line 4)"},
    {"# 6\n# 1\n# 1\n1e3", ""},  // 1, then e3 is left unread
};

template <typename T>
class VerticesFilesTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
// Runs the shared cases for all four coordinate types.
TYPED_TEST_SUITE(VerticesFilesTyped, ShapeTypes);

TYPED_TEST(VerticesFilesTyped, MalformedInputIsRefusedWithItsLine) {
  for (const auto& c : kMalformedAny) checkMalformed<TypeParam>(c);
  if constexpr (std::is_same_v<TypeParam, int>) {
    for (const auto& c : kMalformedInt) checkMalformed<TypeParam>(c);
  } else {
    for (const auto& c : kMalformedReal) checkMalformed<TypeParam>(c);
    // Beyond float and double, within long double.
    Malformed big{"# 6\n# 1\n# 1\n\n1e999", "Invalid or missing coordinate (line 5)"};
    if constexpr (std::is_same_v<TypeParam, long double>) big.what = "";
    checkMalformed<TypeParam>(big);
  }
}

TEST(VerticesFiles, AHugeAnnouncedCountFailsAtTheEndOfInput) {
  Malformed huge{"# 6\n# 65536\n# 2147483647\n1 2\n", "Invalid or missing coordinate (line 5)"};
  checkMalformed<long double>(huge);
}

// In a child whose address space may grow by 256 MiB only: nothing may be
// sized from the announced count before the values are there.
TEST(VerticesFiles, AHugeAnnouncedCountNeedsNoMemoryForIt) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#else
  // The first field of /proc/self/statm is the process's total size in pages; the child may grow
  // 256 MiB past it.
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  if (pages <= 0) GTEST_SKIP() << "no /proc/self/statm";
  const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
  // The limit is set only in the child. Exit codes: 0 is the expected error, 1 means setrlimit
  // failed, 2 means the huge count was accepted, 3 is another message and 4 is any other
  // exception.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 1;
    const rlimit cap{limit, limit};
    if (setrlimit(RLIMIT_AS, &cap) == 0) {
      try {
        // 2e9 vertices of two long doubles would take 2e9 × 2 × sizeof(long double) bytes, at
        // least 32 GB, far past the limit.
        std::istringstream in("# 6\n# 2\n# 2000000000\n1 2\n");
        Vertices<long double> list;
        list.read(in);
        code = 2;
      } catch (const FileFormatError& e) {
        code = e.getWhat() == "Invalid or missing coordinate (line 5)" ? 0 : 3;
      } catch (...) {
        code = 4;  // std::bad_alloc: something was sized from the count
      }
    }
    // _exit ends the child without running exit handlers or flushing stdio buffers it shares with
    // the parent.
    _exit(code);
  }
  int status = 0;
  // The parent judges the child only by how it exited and by its exit code.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST(VerticesFiles, ReadRestoresTheCallersLocale) {
  // Under the comma locale "2.5" would not read as 2.5. read must parse in the classic locale and
  // then give the stream back its own locale.
  std::istringstream in("# 6\n# 1\n# 1\n2.5");
  const std::locale comma(std::locale::classic(), new CommaPunct);
  in.imbue(comma);
  Vertices<double> list;
  list.read(in);
  EXPECT_EQ(list[0][0], 2.5);
  EXPECT_TRUE(std::has_facet<CommaPunct>(in.getloc()));
}

TEST(VerticesFiles, WriterFailures) {
  // A failed stream is refused at once, with no file name.
  Vertices<double> list = numbered<double>(2, 2);
  // A stream already failed is refused at once, and its exception mask stays goodbit afterwards.
  std::ostringstream failed;
  failed.setstate(std::ios_base::failbit);
  expectError<FileWriteError>([&] { list.write(failed); }, kWriteWhere, "Undocumented file write error", "");
  EXPECT_EQ(failed.exceptions(), std::ios_base::goodbit);

  // Vertices of the wrong size are refused before any byte.
  Vertices<double> odd = numbered<double>(2, 2);
  odd[1].setSize(3);
  Vertices<double> serverless;
  serverless.setSize(1, false);
  // Both lists must be refused with nothing written to the stream.
  for (const Vertices<double>* bad : {&odd, &serverless}) {
    std::ostringstream out;
    expectError<FileWriteError>([&] { bad->write(out); }, kWriteWhere,
                                "Vertex dimension differs from the space dimension", "");
    EXPECT_EQ(out.str(), "");
  }
}

TEST(VerticesFiles, WriterReportsADeviceThatFillsUp) {
  // /dev/full opens but fails every write for lack of space, so the error appears only as a failed
  // stream. write turns that into FileWriteError without changing the stream's exception mask.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Vertices<double> list = numbered<double>(2, 2);
  std::ofstream full("/dev/full");
  EXPECT_THROW(list.write(full), FileWriteError);
  EXPECT_EQ(full.exceptions(), std::ios_base::goodbit);
}

TEST(ShapeFiles, SaveCompletesTheExtension) {
  TempDir dir;
  Vertices<float> list = numbered<float>(2, 2);
  const struct {
    const char* given;
    const char* written;
  } cases[] = {{"v.VX", "v.VX.vx"}, {"a.txt", "a.txt.vx"}, {"a.vx", "a.vx"}, {"plain", "plain.vx"}};
  // The extension is compared exactly: ".vx" is added unless the name already ends in ".vx", so
  // upper case or another extension still gets it.
  for (const auto& c : cases) {
    list.save(dir.path(c.given), false);
    EXPECT_EQ(TempDir::read(dir.path(c.written)), "# 6\n# 2\n# 2\n0 0\n1 10\n") << c.given;
  }
  ProbeShape<float> probe;
  const struct {
    int code;
    const char* written;
  } kinds[] = {{0, "k.cv"}, {1, "k.cv"}, {2, "k.cs"}, {3, "k.cs"}, {4, "k.qm"}, {5, "k.qm"},
               {7, "k.vs"}, {8, "k.tm"}, {9, "k"},    {-1, "k"}};
  // Each shape type code maps to one extension, and codes 9 and −1 leave the name as given.
  // ProbeShape writes "probe\n" as its whole file, so only the name is checked.
  for (const auto& k : kinds) {
    probe.type = static_cast<ShapeType>(k.code);
    probe.save(dir.path("k"), true);
    EXPECT_EQ(TempDir::read(dir.path(k.written)), "probe\n") << k.code;
  }
}

TEST(ShapeFiles, SaveNeverReplacesUnlessAskedTo) {
  TempDir dir;
  Vertices<int> list = numbered<int>(1, 1);
  // An existing file, one without permissions and a directory of the target's name all count as
  // existing when overwrite is false.
  const std::string file = dir.file("e.vx", "keep");
  const std::string locked = dir.file("locked.vx", "keep");
  chmod(locked.c_str(), 0);
  std::filesystem::create_directory(dir.path("d.vx"));
  for (const std::string& name : {file, locked, dir.path("d.vx")}) {
    expectError<FileWriteError>([&] { list.save(name, false); }, kSaveWhere, "File already exists", name);
  }
  EXPECT_EQ(TempDir::read(file), "keep");
  // With overwrite true the old file is replaced.
  list.save(file, true);
  EXPECT_EQ(TempDir::read(file), "# 6\n# 1\n# 1\n0\n");

  // A writer's refusal leaves even an overwritable file intact.
  Vertices<int> odd = numbered<int>(2, 1);
  // A 2-D list with a 1-D vertex is refused by write. The error names the completed e.vx, and the
  // file keeps its earlier content.
  odd[0].setSize(1);
  expectError<FileWriteError>([&] { odd.save(dir.path("e"), true); }, kWriteWhere,
                              "Vertex dimension differs from the space dimension", file);
  EXPECT_EQ(TempDir::read(file), "# 6\n# 1\n# 1\n0\n");

  // A missing directory gives the generic write error, naming the completed path.
  expectError<FileWriteError>([&] { list.save(dir.path("no/such/dir/x"), true); }, kSaveWhere,
                              "Undocumented file write error", dir.path("no/such/dir/x.vx"));
}

TEST(ShapeFiles, LoadAndSaveRoundTripUnderAForeignGlobalLocale) {
  TempDir dir;
  // std::locale::global returns the old global locale, which is restored once save and load have
  // both run under the comma locale. The file must still hold 1234.5 with '.' and no grouping.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  Vertices<double> list(2, 1, 0, 0);
  list[0][0] = 1234.5;
  list[0][1] = -0.25;
  list.save(dir.path("p"), false);
  Vertices<double> back(dir.path("p.vx"));
  std::locale::global(previous);
  EXPECT_EQ(TempDir::read(dir.path("p.vx")), "# 6\n# 2\n# 1\n1234.5 -0.25\n");
  EXPECT_EQ(values(back[0]), (std::vector<double>{1234.5, -0.25}));
}

TEST(ShapeFiles, LoadReportsThePathAndLeavesTheShapeUnchanged) {
  TempDir dir;
  std::filesystem::create_directory(dir.path("adir"));
  // A missing file or a directory cannot be opened and gives FileReadError from load. A file that
  // opens but holds bad text gives FileFormatError from read. Both carry the path, and nothing of
  // the list changes, not even its name.
  const struct {
    std::string path;
    bool format;
    const char* what;
  } cases[] = {
      {dir.path("missing.vx"), false, "Cannot open file for reading"},
      {dir.path("adir"), false, "Cannot open file for reading"},
      {dir.file("empty.vx", ""), true, "Invalid shape header (line 1)"},
      {dir.file("short.vx", "# 6\n# 2\n# 2\n0.5 1\n2\n"), true, "Invalid or missing coordinate (line 6)"},
      {dir.file("huge.vx", "# 6\n# 2\n# 2000000000\n1 2\n"), true, "Invalid or missing coordinate (line 5)"},
  };
  for (const auto& c : cases) {
    Vertices<float> list = numbered<float>(2, 3);
    list.setName("kept");
    VertexServer<float>* before = list.getServer();
    SCOPED_TRACE(c.path);
    const auto load = [&] { list.load(c.path); };
    if (c.format)
      expectError<FileFormatError>(load, kReadWhere, c.what, c.path);
    else
      expectError<FileReadError>(load, "Shape<T>::load(const string&)", c.what, c.path);
    EXPECT_EQ(list.getServer(), before);
    EXPECT_EQ(list.getNumVertices(), 3);
    EXPECT_EQ(list.getName(), "kept");
  }
  // The path constructor reports a missing file the same way as load.
  EXPECT_THROW(Vertices<int> fromPath(dir.path("missing.vx")), FileReadError);
}

TEST(ShapeFiles, LoadIgnoresTrailingContent) {
  TempDir dir;
  const std::string path = dir.file("t.vx", "# 6\n# 2\n# 1\n1 2\nwhatever follows\n");
  // Text after the last value is ignored, and loading leaves the name empty.
  Vertices<int> list(path);
  EXPECT_EQ(values(list[0]), (std::vector<int>{1, 2}));
  EXPECT_EQ(list.getName(), "");
}

}  // namespace
