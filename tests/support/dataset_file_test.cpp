#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "support/dataset.h"
#include "support/fileformaterror.h"
#include "support/fileinfo.h"
#include "support/filereaderror.h"
#include "support/filewriteerror.h"
#include "support/nameerror.h"
#include "tests/tempdir.h"
#include "tests/testing.h"

namespace {

using Names = std::vector<std::string>;

const char* const kSaveWhere = "void DataSet::save(const string&, const bool) const";
const char* const kLoadWhere = "void DataSet::load(const string&)";
const char* const kStreamWhere = "std::istream& operator>>(std::istream&, DataSet&)";

DataSet parse(const std::string& text, char separator = '\t') {
  DataSet set;
  set.setFieldSeparator(separator);
  std::istringstream in(text);
  in >> set;
  return set;
}

std::string written(const DataSet& set) {
  std::ostringstream out;
  out << set;
  return out.str();
}

template <typename T>
std::vector<T> cells(const DataSet& set, const std::string& name) {
  const Vector<T>& v = set.getValues<T>(name);
  std::vector<T> out;
  for (int i = 0; i < v.getSize(); ++i) out.push_back(v[i]);
  return out;
}

const char* const workedExample = "\"label\"\tx\tweight\na\t1\t0.5\nb\t2.5\t1\nc\t3\t2.0\n";

void expectWorkedExample(const DataSet& set) {
  EXPECT_EQ(set.numRows(), 3);
  EXPECT_EQ(set.variableNames(), (Names{"label", "x", "weight"}));
  // x ends in a whole 3, but its 2.5 above makes it a float column.
  EXPECT_EQ(set.columnTypes(), "%s%f%f");
  EXPECT_EQ(cells<std::string>(set, "label"), (Names{"a", "b", "c"}));
  EXPECT_EQ(cells<float>(set, "x"), (std::vector<float>{1.0f, 2.5f, 3.0f}));
  EXPECT_EQ(cells<float>(set, "weight"), (std::vector<float>{0.5f, 1.0f, 2.0f}));
}

TEST(DataSetText, WorkedExampleRoundTrip) {
  const DataSet set = parse(workedExample);
  expectWorkedExample(set);
  const std::string text = written(set);
  EXPECT_EQ(text, "label\tx\tweight\na\t1.00000\t0.500000\nb\t2.50000\t1.00000\nc\t3.00000\t2.00000\n");
  expectWorkedExample(parse(text));
}

TEST(DataSetText, SplittingFields) {
  const struct {
    const char* line;
    Names fields;
  } cases[] = {
      {"a|b", {"a", "b"}}, {"a|b|", {"a", "b"}}, {"a|b||", {"a", "b", ""}}, {"a||b", {"a", "", "b"}}, {"|", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Headers split like data lines; "x" as every data field makes string columns.
    std::string data;
    for (std::size_t i = 0; i < c.fields.size(); ++i) data += i ? "|x" : "x";
    const DataSet set = parse(std::string(c.line) + "\n" + data + "\n", '|');
    EXPECT_EQ(set.variableNames(), c.fields);
  }
}

TEST(DataSetText, LastLineDecidesColumnTypes) {
  const struct {
    const char* field;
    const char* type;
    std::string text;   // for string columns
    double number;      // for int and float columns
  } cases[] = {
      {"12", "%d", "", 12},
      {" 12", "%d", "", 12},
      {"-7", "%d", "", -7},
      {"+7", "%d", "", 7},
      {"", "%d", "", 0},
      {"4294967297", "%d", "", INT_MAX},
      {"-99999999999", "%d", "", INT_MIN},
      {"12 ", "%s", "12 ", 0},
      {" ", "%s", " ", 0},
      {"1e3", "%f", "", 1000},
      {"5.", "%f", "", 5},
      {".5", "%f", "", 0.5},
      {"-2.5E-1", "%f", "", -0.25},
      {"0x1p3", "%f", "", 8},
      {"-0X1.8", "%f", "", -1.5},
      {"1e39", "%f", "", FLT_MAX},
      {"-1e39", "%f", "", -FLT_MAX},
      {"1e-50", "%f", "", 0},
      {"inf", "%f", "", INFINITY},
      {"-Infinity", "%f", "", -INFINITY},
      {"\"7\"", "%s", "7", 0},
      {"2,5", "%s", "2,5", 0},
      {"1e", "%s", "1e", 0},
      {"0x", "%s", "0x", 0},
      {"abc", "%s", "abc", 0},
      {"\"a", "%s", "\"a", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.field + "'");
    const DataSet set = parse(std::string("v\tw\n") + c.field + "\t1\n");
    ASSERT_EQ(set.numRows(), 1);
    EXPECT_EQ(set.columnTypes(), std::string(c.type) + "%d");
    const std::string type = c.type;
    if (type == "%s") {
      EXPECT_EQ(set.getValue<std::string>("v", 0), c.text);
    } else if (type == "%d") {
      EXPECT_EQ(set.getValue<int>("v", 0), static_cast<int>(c.number));
    } else {
      EXPECT_EQ(set.getValue<float>("v", 0), static_cast<float>(c.number));
    }
  }
  EXPECT_TRUE(std::isnan(parse("v\nNaN\n").getValue<float>("v", 0)));
}

// Above a whole last value, a cell that is a number but no int (a decimal,
// or a whole number beyond the int range) makes the column a float column,
// read by the float rules; any other cell leaves it an int column.
TEST(DataSetText, EarlierRowsFollowTheColumnType) {
  const struct {
    const char* field;
    int asInt;  // when the column stays an int column
    float asFloat;
    bool floatColumn;  // a column ending in a whole number turns float
  } cases[] = {
      // Not numbers, or an int with text after it: the column stays int.
      {"7x", 7, 7.0f, false},        {" -3", -3, -3.0f, false},  {"x7", 0, 0.0f, false},
      {"", 0, 0.0f, false},          {"   ", 0, 0.0f, false},    {"NA", 0, 0.0f, false},
      {"1e", 1, 0.0f, false},        {"1.5e+", 1, 0.0f, false},  {"1.5e2x", 1, 150.0f, false},
      {"2.5.3", 2, 2.5f, false},     {"\"4\"", 0, 0.0f, false},  {"3000000000x", INT_MAX, 3e9f, false},
      {"2147483647", INT_MAX, 2147483647.0f, false},             {"-2147483648", INT_MIN, -2147483648.0f, false},
      // Numbers that are no int: the column turns float.
      {"2.5", 0, 2.5f, true},        {"-0.0448", 0, -0.0448f, true},  {"9.48897e-05", 0, 9.48897e-05f, true},
      {"1e-04", 0, 1e-04f, true},    {".5", 0, 0.5f, true},           {"5.", 0, 5.0f, true},
      {"3000000000", 0, 3e9f, true}, {"99999999999", 0, 1e11f, true}, {"-99999999999", 0, -1e11f, true},
      {"1e39", 0, FLT_MAX, true},    {"-1e39", 0, -FLT_MAX, true},    {"1e-50", 0, 0.0f, true},
      {"1e-40", 0, 1e-40f, true},    {"0x10", 0, 0.0f, true},         {"inf", 0, 0.0f, true},
      {"nan", 0, 0.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.field + "'");
    const DataSet set = parse(std::string("i\tf\tw\n") + c.field + "\t" + c.field + "\t1\n0\t5.5\t2\n");
    // The float column reads alike either way; the whole column beside stays int.
    ASSERT_EQ(set.columnTypes(), c.floatColumn ? "%f%f%d" : "%d%f%d");
    EXPECT_EQ(set.getValue<float>("f", 0), c.asFloat);
    EXPECT_EQ(cells<int>(set, "w"), (std::vector<int>{1, 2}));
    if (c.floatColumn) {
      EXPECT_EQ(cells<float>(set, "i"), (std::vector<float>{c.asFloat, 0.0f}));
    } else {
      EXPECT_EQ(cells<int>(set, "i"), (std::vector<int>{c.asInt, 0}));
    }
  }
  // Once a float column, every earlier cell is read by the float rules,
  // whichever row turned it.
  const DataSet mixed = parse("v\n7x\nNA\n4\n2.5\n0\n");
  ASSERT_EQ(mixed.columnTypes(), "%f");
  EXPECT_EQ(cells<float>(mixed, "v"), (std::vector<float>{7.0f, 0.0f, 4.0f, 2.5f, 0.0f}));
  // Whole numbers only, as in a colour table, stay an int column.
  const DataSet colours = parse("Red\tGreen\tBlue\n0\t128\t255\n-1\t2147483647\t+3\n");
  EXPECT_EQ(colours.columnTypes(), "%d%d%d");
  EXPECT_EQ(cells<int>(colours, "Green"), (std::vector<int>{128, INT_MAX}));
  // A string column keeps earlier fields as text, one pair of quotes removed.
  const DataSet strings = parse("s\n\"1.5\"\nx\n");
  EXPECT_EQ(cells<std::string>(strings, "s"), (Names{"1.5", "x"}));
}

// A last line with one field more than the header, the extra not empty:
// the first field of every line is a row label (R's write.table writes them
// and leaves that field unnamed). A trailing separator is no label.
TEST(DataSetText, RowLabels) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"quoted labels", "\"h\"\t\"c\"\n\"1\"\t0.5\t1.5\n\"2\"\t-0.25\t0\n"},
      {"number labels", "h\tc\n1\t0.5\t1.5\n2\t-0.25\t0\n"},
      {"text labels", "h\tc\nfirst\t0.5\t1.5\nsecond\t-0.25\t0\n"},
      {"no labels", "h\tc\n0.5\t1.5\n-0.25\t0\n"},
      {"trailing separators", "h\tc\t\n0.5\t1.5\t\n-0.25\t0\t\n"},
      {"trailing separators, header without", "h\tc\n0.5\t1.5\t\n-0.25\t0\t\n"},
      {"an empty last field", "h\tc\n0.5\t1.5\t\t\n-0.25\t0\t\t\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DataSet set = parse(c.text);
    EXPECT_EQ(set.variableNames(), (Names{"h", "c"}));
    EXPECT_EQ(set.columnTypes(), "%f%f");
    EXPECT_EQ(cells<float>(set, "h"), (std::vector<float>{0.5f, -0.25f}));
    EXPECT_EQ(cells<float>(set, "c"), (std::vector<float>{1.5f, 0.0f}));
  }
  // Labels above a last line without one are no labels: the fields keep
  // their places.
  const DataSet unlabelled = parse("h\tc\n1\t0.5\t1.5\n-0.25\t7\n");
  EXPECT_EQ(unlabelled.columnTypes(), "%f%f");
  EXPECT_EQ(cells<float>(unlabelled, "h"), (std::vector<float>{1.0f, -0.25f}));
  EXPECT_EQ(cells<float>(unlabelled, "c"), (std::vector<float>{0.5f, 7.0f}));
}

// What the writer writes, whole-number and float columns alike, reads back
// with the same types and cells.
TEST(DataSetText, WrittenTablesReadBackUnchanged) {
  DataSet set;
  const Names names = {"a", "b", "c"};
  const int counts[] = {-4, 0, 2000000000};
  const float masses[] = {0.25f, 1e-7f, 3.0f}, zeros[] = {0.5f, -1.5f, 0.0f};
  for (int r = 0; r < 3; ++r) {
    set.setValue<std::string>("name", r, names[r]);
    set.setValue<int>("count", r, counts[r]);
    set.setValue<float>("mass", r, masses[r]);
    set.setValue<float>("zero", r, zeros[r]);
  }
  const DataSet back = parse(written(set));
  EXPECT_EQ(back.columnTypes(), "%s%d%f%f");
  EXPECT_EQ(cells<std::string>(back, "name"), (Names{"a", "b", "c"}));
  EXPECT_EQ(cells<int>(back, "count"), (std::vector<int>{-4, 0, 2000000000}));
  EXPECT_EQ(cells<float>(back, "mass"), (std::vector<float>{0.25f, 1e-7f, 3.0f}));
  EXPECT_EQ(cells<float>(back, "zero"), (std::vector<float>{0.5f, -1.5f, 0.0f}));
}

TEST(DataSetText, LineStructure) {
  const std::string lf = "a\tb\n1\tx\n2\ty\n";
  const struct {
    const char* name;
    std::string text;
    int rows;
    Names names;
  } cases[] = {
      {"empty", "", 0, {}},
      {"header alone", "a\tb\n", 0, {}},
      {"header without line feed", "a\tb", 0, {}},
      {"no final line feed", "a\tb\n1\tx\n2\ty", 2, {"a", "b"}},
      {"CRLF", "a\tb\r\n1\tx\r\n2\ty\r\n", 2, {"a", "b"}},
      {"CRLF without final line feed", "a\tb\r\n1\tx\r\n2\ty\r", 2, {"a", "b"}},
      {"trailing blank lines", lf + "\n\n\r\n", 2, {"a", "b"}},
      {"only blank data lines", "a\tb\n\n\n", 0, {}},
      {"empty header over data", "\r\n1\tx\n2\ty\n", 0, {}},
      {"extra fields ignored", "a\tb\n1\tx\t9\t9\n2\ty\tz\tz\n", 2, {"a", "b"}},
      {"quoted header names", "\"a\"\t\"b\"\n1\tx\n2\ty\n", 2, {"a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DataSet set = parse(c.text);
    EXPECT_EQ(set.numRows(), c.rows);
    EXPECT_EQ(set.variableNames(), c.names);
    if (c.rows == 2) {
      EXPECT_EQ(cells<int>(set, "a"), (std::vector<int>{1, 2}));
      EXPECT_EQ(cells<std::string>(set, "b"), (Names{"x", "y"}));
    }
  }
}

TEST(DataSetText, ShortLines) {
  // A last line shorter than the header makes fewer columns.
  const DataSet fewer = parse("a\tb\tc\n1\t2\t3\n4\t5\n");
  EXPECT_EQ(fewer.variableNames(), (Names{"a", "b"}));
  EXPECT_EQ(cells<int>(fewer, "b"), (std::vector<int>{2, 5}));
  // An earlier short or empty line leaves 0 and empty cells.
  const DataSet gaps = parse("n\tf\ts\n1\n\n3\t1.5\tz\n");
  EXPECT_EQ(gaps.numRows(), 3);
  EXPECT_EQ(cells<int>(gaps, "n"), (std::vector<int>{1, 0, 3}));
  EXPECT_EQ(cells<float>(gaps, "f"), (std::vector<float>{0, 0, 1.5f}));
  EXPECT_EQ(cells<std::string>(gaps, "s"), (Names{"", "", "z"}));
  // A header name with a quote at one end keeps it.
  EXPECT_EQ(parse("\"a\tb\"\n1\t2\n").variableNames(), (Names{"\"a", "b\""}));
}

// 3000 columns over 3000 empty lines: nine million cells from 30 kB of text.
std::string wideSparseTable() {
  std::string header, last;
  for (int i = 0; i < 3000; ++i) {
    header += (i ? "\tc" : "c") + std::to_string(i);
    last += i ? "\t1" : "1";
  }
  return header + "\n" + std::string(3000, '\n') + last + "\n";
}

TEST(DataSetText, MalformedInputLeavesTheTargetAsItWas) {
  const struct {
    const char* name;
    std::string text;
    const char* what;
  } cases[] = {
      {"duplicate names", "a\tb\ta\n1\t2\t3\n", "Duplicate variable name at line 1: a"},
      {"duplicate after quotes", "a\t\"a\"\n1\t2\n", "Duplicate variable name at line 1: a"},
      {"table far larger than its text", wideSparseTable(), "Too many missing fields at line 3002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataSet set = parse(workedExample);
    std::istringstream in(c.text);
    expectError<FileFormatError>([&] { in >> set; }, kStreamWhere, c.what);
    expectWorkedExample(set);
  }
}

// A stream whose buffer fails while reading.
struct FailingBuffer : std::streambuf {
  int_type underflow() override { throw std::runtime_error("device error"); }
};

TEST(DataSetText, StreamReadErrorRaises) {
  // Whichever states the stream's owner asked it to throw for.
  for (const std::ios_base::iostate mask : {std::ios_base::goodbit, std::ios_base::badbit}) {
    FailingBuffer buffer;
    std::istream in(&buffer);
    in.exceptions(mask);
    DataSet set = parse(workedExample);
    expectError<FileReadError>([&] { in >> set; }, kStreamWhere, "Cannot read file");
    expectWorkedExample(set);
  }
  // A stream that throws at its end has read everything: no read error.
  std::istringstream in(workedExample);
  in.exceptions(std::ios_base::eofbit | std::ios_base::failbit);
  DataSet set;
  in >> set;
  expectWorkedExample(set);
}

// A locale that writes a comma as decimal point and groups thousands.
struct Comma : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(DataSetText, ParsingIgnoresTheGlobalLocale) {
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
  const DataSet set = parse("f\tc\n1.5\t2,5\n2.25\t1234\n");
  std::locale::global(previous);
  EXPECT_EQ(set.columnTypes(), "%f%d");
  EXPECT_EQ(cells<float>(set, "f"), (std::vector<float>{1.5f, 2.25f}));
  EXPECT_EQ(cells<int>(set, "c"), (std::vector<int>{2, 1234}));
}

TEST(DataSetText, IsType) {
  int i = -1;
  EXPECT_TRUE(DataSet::isType<int>("", i));
  EXPECT_EQ(i, 0);
  EXPECT_FALSE(DataSet::isType<int>("7x", i));
  EXPECT_EQ(i, 7);
  float f = -1;
  EXPECT_TRUE(DataSet::isType<float>(" -1.5e1", f));
  EXPECT_EQ(f, -15.0f);
  EXPECT_FALSE(DataSet::isType<float>("2.5cm", f));
  EXPECT_EQ(f, 2.5f);
  EXPECT_FALSE(DataSet::isType<float>("", f));
}

TEST(DataSetText, WriterFormats) {
  DataSet set;
  set.setValue<float>("f", 4, 1e6f);
  set.setValue<float>("f", 0, 1.0f);
  set.setValue<float>("f", 1, 0.5f);
  set.setValue<float>("f", 2, 2.5f);
  set.setValue<double>("d", 0, 1e-7);
  set.setValue<int>("i", 0, -3);
  set.setValue<long>("l", 0, -(1L << 40));
  set.setValue<long double>("q", 0, 1.0L);
  set.setValue<std::string>("s", 0, "text with \"quotes\"");
  EXPECT_EQ(written(set),
            "f\td\ti\tl\tq\ts\n"
            "1.00000\t1.00000e-07\t-3\t-1099511627776\t\ttext with \"quotes\"\n"
            "0.500000\t0.00000\t0\t0\t\t\n"
            "2.50000\t0.00000\t0\t0\t\t\n"
            "0.00000\t0.00000\t0\t0\t\t\n"
            "1.00000e+06\t0.00000\t0\t0\t\t\n");
  // The stream's own precision applies, and show-point stays on.
  std::ostringstream out;
  out.precision(3);
  DataSet one;
  one.setValue<double>("x", 0, 2.0);
  out << one;
  EXPECT_EQ(out.str(), "x\n2.00\n");
  EXPECT_TRUE(out.flags() & std::ios_base::showpoint);

  DataSet header;
  header.setValues<int>("a", Vector<int>());
  header.data<int>("a");
  EXPECT_EQ(written(header), "a\n");
  EXPECT_EQ(written(DataSet()), "");
}

class DataSetFiles : public ::testing::Test {
protected:
  TempDir dir;
};

TEST_F(DataSetFiles, SaveAndLoad) {
  const DataSet source = parse(workedExample);
  const std::string path = dir.expect("table.df");
  source.save(path, false);
  EXPECT_EQ(TempDir::read(path), "label\tx\tweight\na\t1.00000\t0.500000\nb\t2.50000\t1.00000\nc\t3.00000\t2.00000\n");
  DataSet loaded;
  loaded.load(path);
  expectWorkedExample(loaded);
  expectWorkedExample(DataSet(path, '\t'));

  // A file read with another separator.
  const std::string semicolons = dir.file("semi.df", "a;b\n1;x\n");
  const DataSet semi(semicolons, ';');
  EXPECT_EQ(semi.variableNames(), (Names{"a", "b"}));
  EXPECT_EQ(semi.getFieldSeparator(), ';');

  DataSet empty = parse(workedExample);
  empty.load(dir.file("empty.df", ""));
  EXPECT_EQ(empty.numRows(), 0);
  EXPECT_TRUE(empty.variableNames().empty());
}

TEST_F(DataSetFiles, SaveWritesInTheClassicLocale) {
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
  DataSet set;
  set.setValue<float>("f", 0, 1234.5f);
  set.setValue<int>("i", 0, 1234567);
  const std::string path = dir.expect("locale.df");
  set.save(path, false);
  std::locale::global(previous);
  EXPECT_EQ(TempDir::read(path), "f\ti\n1234.50\t1234567\n");
}

TEST_F(DataSetFiles, SaveNeverReplacesWithoutOverwrite) {
  const DataSet set = parse(workedExample);
  const std::string existing = dir.file("existing.df", "precious");
  const std::string locked = dir.file("locked.df", "precious too");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  for (const std::string& path : {existing, locked}) {
    expectError<FileWriteError>([&] { set.save(path, false); }, kSaveWhere, "File exists", path);
  }
  ASSERT_EQ(chmod(locked.c_str(), 0600), 0);
  EXPECT_EQ(TempDir::read(existing), "precious");
  EXPECT_EQ(TempDir::read(locked), "precious too");

  set.save(existing, true);
  expectWorkedExample(DataSet(existing, '\t'));
}

TEST_F(DataSetFiles, SaveFailuresAreReported) {
  const DataSet set = parse(workedExample);
  const std::string sub = dir.directory("sub");
  const struct {
    std::string path;
    bool overwrite;
    const char* what;
  } cases[] = {
      {dir.path("missing/table.df"), false, "Cannot open file for writing"},
      {dir.path("missing/table.df"), true, "Cannot open file for writing"},
      {sub, true, "Cannot open file for writing"},
      {sub, false, "File exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    expectError<FileWriteError>([&] { set.save(c.path, c.overwrite); }, kSaveWhere, c.what, c.path);
  }
  if (access("/dev/full", W_OK) == 0) {
    expectError<FileWriteError>([&] { set.save("/dev/full", true); }, kSaveWhere, "Error while writing", "/dev/full");
  }
}

TEST_F(DataSetFiles, LoadFailuresLeaveTheSetAsItWas) {
  DataSet set = parse(workedExample);
  const std::string missing = dir.path("missing.df");
  expectError<FileReadError>([&] { set.load(missing); }, kLoadWhere, "The file does not exist", missing);
  expectWorkedExample(set);

  const std::string sub = dir.directory("sub");
  expectError<FileReadError>([&] { set.load(sub); }, kLoadWhere, "Cannot read file", sub);
  expectWorkedExample(set);

  const std::string duplicate = dir.file("duplicate.df", "a\ta\n1\t2\n");
  expectError<FileFormatError>([&] { set.load(duplicate); }, kStreamWhere, "Duplicate variable name at line 1: a",
                               duplicate);
  expectWorkedExample(set);

  EXPECT_THROW(DataSet(missing, '\t'), FileReadError);
}

TEST_F(DataSetFiles, LoadReadErrorLeavesTheSetAsItWas) {
  // Opens like a file, but reading at offset 0 fails with an I/O error.
  const std::string mem = "/proc/self/mem";
  if (!FileInfo::fileExists(mem)) GTEST_SKIP() << mem << " cannot be opened here";
  DataSet set = parse(workedExample);
  expectError<FileReadError>([&] { set.load(mem); }, kLoadWhere, "Cannot read file", mem);
  expectWorkedExample(set);
}

TEST_F(DataSetFiles, ParameterFileWithCarriageReturns) {
  // Written on another system: CRLF lines, a float column whose last value is whole.
  const std::string path = dir.file("mesh-parameters.df", "curvature\tlabel\r\n0.25\t1\r\n-1.5\t2\r\n3\t3\r\n");
  const DataSet set(path, '\t');
  EXPECT_EQ(set.variableNames(), (Names{"curvature", "label"}));
  // The application reads every parameter as float, int columns included.
  EXPECT_EQ(cells<float>(set, "curvature"), (std::vector<float>{0.25f, -1.5f, 3.0f}));
  EXPECT_EQ(cells<float>(set, "label"), (std::vector<float>{1, 2, 3}));
}

}  // namespace
