/*
 * Exercises DataSet as a table of named, typed columns that setValue and setValues create and that
 * are kept at one common row count. A store past the end grows every column with zeros or empty
 * strings, and no store shrinks the row count. Numeric columns can be read in another numeric type
 * through a converted copy that follows later writes. Further tests cover TypeError, NameError and
 * SizeError, quote removal, crop, append, copying, swap and clear. The helpers cells, raised and
 * expectRectangular flatten a column, catch a thrown error and check column lengths.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/dataset.h"
#include "support/nameerror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"

namespace {

using Names = std::vector<std::string>;

// Reads the column through getValues<T>, so a numeric column of another type comes back converted,
// and any error getValues raises propagates.
template <typename T>
std::vector<T> cells(const DataSet& set, const std::string& name) {
  const Vector<T>& v = set.getValues<T>(name);
  std::vector<T> out;
  for (int i = 0; i < v.getSize(); ++i) out.push_back(v[i]);
  return out;
}

// Returns the caught error by value. If f raises nothing, it records a non-fatal failure and
// returns a default-constructed E, so E must be default-constructible.
template <typename E, typename F>
E raised(F f) {
  try {
    f();
  } catch (const E& e) {
    return e;
  }
  ADD_FAILURE() << "no error raised";
  return E();
}

// Every column holds exactly numRows() cells.
void expectRectangular(const DataSet& set) {
  // String columns are read as strings. The long double column, whose type string is "type error",
  // is read through data<long double>. Every other column is read converted to double.
  for (std::size_t j = 0; j < set.variableNames().size(); ++j) {
    const std::string& name = set.variableNames()[j];
    const std::string type = set.columnType(static_cast<int>(j));
    int count = -1;
    if (type == "%s") count = set.getValues<std::string>(name).getSize();
    else if (type == "type error") count = set.data<long double>(name).getSize();
    else count = set.getValues<double>(name).getSize();
    EXPECT_EQ(count, set.numRows()) << name;
  }
}

// size() reports rows, then columns, here 0 and 0. The field separator defaults to a tab.
TEST(DataSet, NewDataSet) {
  const DataSet set;
  EXPECT_EQ(set.numRows(), 0);
  const Vector<int> s = set.size();
  ASSERT_EQ(s.getSize(), 2);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[1], 0);
  EXPECT_TRUE(set.variableNames().empty());
  EXPECT_EQ(set.getFieldSeparator(), '\t');
  EXPECT_EQ(set.columnTypes(), "");
}

TEST(DataSet, StoresGrowEveryColumnAndNeverShrinkTheRowCount) {
  DataSet set;
  // Storing row 4 in a new column creates 5 cells, with the rows above filled with 0.
  set.setValue<int>("a", 4, 7);
  EXPECT_EQ(cells<int>(set, "a"), (std::vector<int>{0, 0, 0, 0, 7}));
  EXPECT_EQ(set.numRows(), 5);
  EXPECT_EQ(set.size()[0], 5);
  EXPECT_EQ(set.size()[1], 1);
  EXPECT_EQ(set.columnType(0), "%d");

  // A new column in a 5-row set is padded to 5 rows, not cut to 2.
  set.setValue<float>("b", 1, 2.5f);
  EXPECT_EQ(set.numRows(), 5);
  EXPECT_EQ(cells<float>(set, "b"), (std::vector<float>{0, 2.5f, 0, 0, 0}));

  // Row 6 grows every column to 7 rows, including the int column a.
  set.setValue<std::string>("s", 6, "x");
  EXPECT_EQ(set.numRows(), 7);
  EXPECT_EQ(cells<std::string>(set, "s"), (std::vector<std::string>{"", "", "", "", "", "", "x"}));
  EXPECT_EQ(cells<int>(set, "a"), (std::vector<int>{0, 0, 0, 0, 7, 0, 0}));

  // The two values fill rows 0 and 1, and the column is padded to the existing 7 rows.
  set.setValues<double>("d", Vector<double>(std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(set.numRows(), 7);
  EXPECT_EQ(cells<double>(set, "d"), (std::vector<double>{1.5, 2.5, 0, 0, 0, 0, 0}));

  set.setValue<long double>("q", 2, 3.0L);
  set.setValue<long>("l", 8, 1L << 40);
  EXPECT_EQ(set.numRows(), 9);
  // One type string per column in creation order: a %d, b %f, s %s, d %lf, q "type error", l %ld.
  EXPECT_EQ(set.columnTypes(), "%d%f%s%lf" "type error" "%ld");
  expectRectangular(set);
}

TEST(DataSet, SetValuesOfOneValue) {
  DataSet set;
  // With zero rows, a fill creates no column at all.
  set.setValues<int>("n", 9);
  EXPECT_TRUE(set.variableNames().empty());
  set.setValue<int>("a", 2, 1);
  // After a stores row 2 there are 3 rows, so the fill writes 3 cells.
  set.setValues<int>("n", 9);
  EXPECT_EQ(cells<int>(set, "n"), (std::vector<int>{9, 9, 9}));
  EXPECT_EQ(set.numRows(), 3);
  set.setValues<std::string>("t", "z");
  EXPECT_EQ(cells<std::string>(set, "t"), (Names{"z", "z", "z"}));
}

TEST(DataSet, SetValuesOfAVectorKeepsLaterCells) {
  DataSet set;
  set.setValues<int>("a", Vector<int>(std::vector<int>{1, 2, 3, 4}));
  // A shorter vector overwrites only the leading cells: {1,2,3,4} then {7,8} gives {7,8,3,4}.
  set.setValues<int>("a", Vector<int>(std::vector<int>{7, 8}));
  EXPECT_EQ(cells<int>(set, "a"), (std::vector<int>{7, 8, 3, 4}));
  // An empty vector creates no column.
  set.setValues<int>("b", Vector<int>());
  EXPECT_EQ(set.variableNames(), (Names{"a"}));
  // A column stored from a view of itself.
  set.setValues<int>("a", set.getValues<int>("a"));
  EXPECT_EQ(cells<int>(set, "a"), (std::vector<int>{7, 8, 3, 4}));
}

TEST(DataSet, StoringACellOfTheGrowingColumnIsSafe) {
  DataSet set;
  set.setValue<int>("a", 0, 42);
  // The value is passed by reference into the column that setValue grows to 11 cells; the stored
  // copy must still read 42.
  set.setValue("a", 10, set.getValue<int>("a", 0));
  EXPECT_EQ(set.getValue<int>("a", 10), 42);
  // The string is long enough to sit outside any small-string buffer, so a reference left dangling
  // by growth would show up.
  set.setValue<std::string>("s", 0, "long enough to live on the heap, not in the string");
  set.setValue("s", 20, set.getValue<std::string>("s", 0));
  EXPECT_EQ(set.getValue<std::string>("s", 20), "long enough to live on the heap, not in the string");
}

TEST(DataSet, NumericColumnsConvert) {
  DataSet set;
  set.setValues<int>("i", Vector<int>(std::vector<int>{1, 2}));
  set.setValues<float>("f", Vector<float>(std::vector<float>{2.7f, std::nanf("")}));
  set.setValues<long>("l", Vector<long>(2));
  set.setValue<long>("l", 0, 1L << 40);
  set.setValue<long>("l", 1, -(1L << 40));
  set.setValues<double>("d", Vector<double>(std::vector<double>{1e300, -7.9}));

  EXPECT_EQ(cells<float>(set, "i"), (std::vector<float>{1.0f, 2.0f}));
  // Float 2.7 truncates to 2 and NaN becomes 0.
  EXPECT_EQ(cells<int>(set, "f"), (std::vector<int>{2, 0}));
  // Plus and minus 2^40 saturate to INT_MAX and INT_MIN.
  EXPECT_EQ(cells<int>(set, "l"), (std::vector<int>{INT_MAX, INT_MIN}));
  // 1e300 saturates and -7.9 truncates to -7.
  EXPECT_EQ(cells<int>(set, "d"), (std::vector<int>{INT_MAX, -7}));
  EXPECT_EQ(cells<long>(set, "d"), (std::vector<long>{LONG_MAX, -7}));
  EXPECT_EQ(set.getValue<double>("i", 1), 2.0);

  // A column asked for in its own type is the column itself.
  EXPECT_EQ(&set.getValues<int>("i"), &set.data<int>("i"));

  // Stores convert into the column's type.
  set.setValue<double>("i", 0, 5.9);
  // 5.9 stored into an int column truncates to 5, and the column stays %d.
  EXPECT_EQ(set.getValue<int>("i", 0), 5);
  EXPECT_EQ(set.columnType(0), "%d");

  // A converted copy follows later changes and stays the same object.
  const Vector<float>& asFloat = set.getValues<float>("i");
  set.setValue<int>("i", 1, 40);
  // The float view obtained earlier is the same object and already shows the new 40.
  EXPECT_EQ(&set.getValues<float>("i"), &asFloat);
  EXPECT_EQ(asFloat[1], 40.0f);
  EXPECT_EQ(set.getValue<float>("i", 1), 40.0f);

  // Writes through data<T> are seen by later reads in another type.
  Vector<int>& raw = set.data<int>("i");
  EXPECT_EQ(set.getValues<float>("i")[0], 5.0f);
  EXPECT_EQ(set.getValue<double>("i", 1), 40.0);
  // These writes bypass setValue, yet the converted reads below still see 9 and -2.
  raw[0] = 9;
  raw[1] = -2;
  EXPECT_EQ(set.getValue<double>("i", 1), -2.0);
  EXPECT_EQ(cells<float>(set, "i"), (std::vector<float>{9.0f, -2.0f}));
}

TEST(DataSet, TypeErrors) {
  DataSet set;
  set.setValue<std::string>("s", 0, "x");
  set.setValue<int>("i", 0, 1);
  const struct {
    const char* where;
    std::function<void()> call;
  } cases[] = {
      {"const Vector<T>& DataSet::getValues(const string &) const", [&] { set.getValues<float>("s"); }},
      {"const Vector<T>& DataSet::getValues(const string &) const", [&] { set.getValues<std::string>("i"); }},
      {"const T& DataSet::getValue(const string &, const int) const", [&] { set.getValue<int>("s", 0); }},
      {"void DataSet::setValue(const string &, const int, const T&)", [&] { set.setValue<int>("s", 0, 1); }},
      {"void DataSet::setValue(const string &, const int, const T&)",
       [&] { set.setValue<std::string>("i", 3, "y"); }},
      {"void DataSet::setValues(const string &, const T&)", [&] { set.setValues<double>("s", 1.0); }},
      {"void DataSet::setValues(const string &, const Vector<T>&)",
       [&] { set.setValues<int>("s", Vector<int>(std::vector<int>{1})); }},
      {"Vector<T>& DataSet::data(const string &) const", [&] { set.data<float>("i"); }},
      {"Vector<T>& DataSet::data(const string &) const", [&] { set.data<int>("s"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // Each mismatched read or write raises TypeError, naming the function in its where text.
    const TypeError e = raised<TypeError>(c.call);
    EXPECT_EQ(e.getWhere(), c.where);
    EXPECT_TRUE(e.getWhat().rfind("Incompatible column type for variable ", 0) == 0) << e.getWhat();
  }
  // The failed calls leave the set unchanged, including the store at row 3 that would have grown
  // it.
  EXPECT_EQ(set.numRows(), 1);
  EXPECT_EQ(set.getValue<std::string>("s", 0), "x");
  EXPECT_EQ(set.getValue<int>("i", 0), 1);
}

TEST(DataSet, NameAndRowErrors) {
  DataSet set;
  // Known names are listed with a space after each, so an empty set gives an empty list.
  const NameError empty = raised<NameError>([&] { set.getValues<int>("x"); });
  EXPECT_EQ(empty.getWhat(), "Variable name not found. Known variables are: ");
  EXPECT_EQ(empty.getWhere(), "const Vector<T>& DataSet::getValues(const string &) const");

  set.setValue<int>("a", 1, 1);
  set.setValue<std::string>("b", 1, "x");
  for (auto call : {std::function<void()>([&] { set.getValues<int>("c"); }),
                    std::function<void()>([&] { set.getValue<float>("c", 0); }),
                    std::function<void()>([&] { set.crop<int>("c", 1); })}) {
    // getValue and crop report the lookup failure from getValues, as their where text shows.
    const NameError e = raised<NameError>(call);
    EXPECT_EQ(e.getWhat(), "Variable name not found. Known variables are: a b ");
    EXPECT_EQ(e.getWhere(), "const Vector<T>& DataSet::getValues(const string &) const");
  }
  EXPECT_EQ(set.variableNames(), (Names{"a", "b"}));  // no lookup created a column

  const struct {
    const char* where;
    std::function<void()> call;
  } rowCases[] = {
      {"void DataSet::setValue(const string &, const int, const T&)", [&] { set.setValue<int>("a", -1, 5); }},
      {"void DataSet::setValue(const string &, const int, const T&)", [&] { set.setValue<int>("new", -1, 5); }},
      {"const T& DataSet::getValue(const string &, const int) const", [&] { set.getValue<int>("a", -1); }},
      {"const T& DataSet::getValue(const string &, const int) const", [&] { set.getValue<int>("a", 2); }},
      {"const T& DataSet::getValue(const string &, const int) const", [&] { set.getValue<float>("a", 2); }},
  };
  // A negative row fails even for a column name that does not exist yet, and reading at row 2
  // fails in a 2-row set.
  for (const auto& c : rowCases) {
    const SizeError e = raised<SizeError>(c.call);
    EXPECT_EQ(e.getWhere(), c.where);
    EXPECT_EQ(e.getWhat(), "Row index out of range");
  }
  const SizeError column = raised<SizeError>([&] { set.columnType(2); });
  EXPECT_EQ(column.getWhere(), "std::string DataSet::columnType(const int) const");
  EXPECT_EQ(column.getWhat(), "Column index out of range");
  EXPECT_THROW(set.columnType(-1), SizeError);

  // Row INT_MAX fails inside Vector::paste. The column h is still created, yet the set keeps 2
  // rows and stays rectangular.
  const SizeError huge = raised<SizeError>([&] { set.setValue<int>("h", INT_MAX, 1); });
  EXPECT_EQ(huge.getWhere(), "Vector Vector<T>::paste(...)");
  EXPECT_EQ(huge.getWhat(), "Vector to large to be pasted at specified position");
  EXPECT_EQ(set.numRows(), 2);
  EXPECT_EQ(set.variableNames(), (Names{"a", "b", "h"}));
  expectRectangular(set);
}

TEST(DataSet, RemoveQuotes) {
  const struct {
    const char *in, *out;
  } cases[] = {{"\"", "\""},     {"\"\"", ""},       {"\"a", "\"a"}, {"a\"", "a\""},
               {"\"a\"b\"", "a\"b"}, {"\"\"a\"\"", "\"a\""}, {"abc", "abc"}, {"", ""}};
  // One quote is stripped from each end only when the text both starts and ends with one and has
  // two or more characters. So a lone quote is kept and a pair of quotes becomes empty.
  for (const auto& c : cases) {
    std::string s = c.in;
    DataSet::removeQuotes(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

class CropAndAppend : public ::testing::Test {
protected:
  // Three rows with a repeated key 2 at rows 0 and 2, a NaN float in the middle row, and a ';'
  // separator that the tests check is kept.
  void SetUp() override {
    set.setFieldSeparator(';');
    set.setValues<int>("key", Vector<int>(std::vector<int>{2, 5, 2}));
    set.setValues<std::string>("s", Vector<std::string>(3));
    set.setValue<std::string>("s", 0, "a");
    set.setValue<std::string>("s", 1, "b");
    set.setValue<std::string>("s", 2, "c");
    set.setValues<long double>("q", Vector<long double>(std::vector<long double>{1.0L, 2.0L, 3.0L}));
    set.setValues<float>("f", Vector<float>(std::vector<float>{0.5f, std::nanf(""), 1.5f}));
  }
  DataSet set;
};

TEST_F(CropAndAppend, CropKeepsMatchingRowsOfEveryColumn) {
  // Keeps rows 0 and 2, where key is 2, in every column, including the long double one; names and
  // separator are unchanged.
  set.crop<int>("key", 2);
  EXPECT_EQ(set.numRows(), 2);
  EXPECT_EQ(cells<int>(set, "key"), (std::vector<int>{2, 2}));
  EXPECT_EQ(cells<std::string>(set, "s"), (Names{"a", "c"}));
  EXPECT_EQ(cells<long double>(set, "q"), (std::vector<long double>{1.0L, 3.0L}));
  EXPECT_EQ(set.variableNames(), (Names{"key", "s", "q", "f"}));
  EXPECT_EQ(set.getFieldSeparator(), ';');
  set.crop<std::string>("s", "c");
  EXPECT_EQ(cells<int>(set, "key"), (std::vector<int>{2}));
}

TEST_F(CropAndAppend, CropWithoutMatchEmptiesTheSet) {
  // Without a match the set loses its columns, not just its rows. NaN compares unequal even to
  // NaN, so cropping on NaN matches nothing.
  for (auto crop : {std::function<void(DataSet&)>([](DataSet& d) { d.crop<int>("key", 7); }),
                    std::function<void(DataSet&)>([](DataSet& d) { d.crop<float>("f", std::nanf("")); })}) {
    DataSet copy(set);
    crop(copy);
    EXPECT_EQ(copy.numRows(), 0);
    EXPECT_TRUE(copy.variableNames().empty());
    EXPECT_EQ(copy.columnTypes(), "");
    EXPECT_EQ(copy.getFieldSeparator(), ';');
  }
}

TEST_F(CropAndAppend, AppendAddsRowsBelow) {
  DataSet more;
  more.setValues<int>("key", Vector<int>(std::vector<int>{8, 9}));
  more.setValue<std::string>("s", 1, "e");
  more.setValue<double>("extra", 0, 4.5);
  more.setValue<long double>("q", 1, 99.0L);
  // Columns are matched by name. Rows of more extend key and s, "extra" is added with zeros above,
  // and f, which more lacks, is padded below.
  set.append(more);
  EXPECT_EQ(set.numRows(), 5);
  EXPECT_EQ(cells<int>(set, "key"), (std::vector<int>{2, 5, 2, 8, 9}));
  EXPECT_EQ(cells<std::string>(set, "s"), (Names{"a", "b", "c", "", "e"}));
  EXPECT_EQ(cells<double>(set, "extra"), (std::vector<double>{0, 0, 0, 4.5, 0}));
  // long double cells are not carried; the column grows with zeros.
  EXPECT_EQ(cells<long double>(set, "q"), (std::vector<long double>{1, 2, 3, 0, 0}));
  EXPECT_EQ(set.variableNames(), (Names{"key", "s", "q", "f", "extra"}));
  expectRectangular(set);
}

TEST_F(CropAndAppend, AppendSpecialCases) {
  DataSet onlyLongDouble;
  onlyLongDouble.setValue<long double>("q", 3, 1.0L);
  // A set holding only a long double column adds no rows.
  set.append(onlyLongDouble);
  EXPECT_EQ(set.numRows(), 3);

  // Appending the set to itself doubles 3 rows to 6 with the same values repeated.
  set.append(set);
  EXPECT_EQ(set.numRows(), 6);
  EXPECT_EQ(cells<int>(set, "key"), (std::vector<int>{2, 5, 2, 2, 5, 2}));
  EXPECT_EQ(cells<std::string>(set, "s"), (Names{"a", "b", "c", "a", "b", "c"}));

  DataSet clash;
  clash.setValue<float>("key", 0, 1.0f);
  clash.setValue<int>("new", 0, 1);
  // The float key clashes with the int key. Neither rows nor the new column are added, so 6 rows
  // and 4 names remain.
  const TypeError e = raised<TypeError>([&] { set.append(clash); });
  EXPECT_EQ(e.getWhere(), "void DataSet::append(const DataSet&)");
  EXPECT_EQ(e.getWhat(), "Incompatible column type for variable key");
  EXPECT_EQ(set.numRows(), 6);
  EXPECT_EQ(set.variableNames().size(), 4u);
}

TEST_F(CropAndAppend, CopiesAreIndependent) {
  // The source is deleted before the copy is read, showing that the copy owns separate storage.
  auto* source = new DataSet(set);
  DataSet copy(*source);
  copy.setValue<int>("key", 0, 100);
  EXPECT_EQ(source->getValue<int>("key", 0), 2);
  delete source;
  EXPECT_EQ(cells<int>(copy, "key"), (std::vector<int>{100, 5, 2}));
  EXPECT_EQ(copy.getValue<long double>("q", 2), 3.0L);
  EXPECT_EQ(copy.getFieldSeparator(), ';');

  DataSet& self = copy;
  // Self-assignment and assign of itself leave the contents intact.
  copy = self;
  copy.assign(self);
  EXPECT_EQ(cells<std::string>(copy, "s"), (Names{"a", "b", "c"}));

  DataSet other;
  other = copy;
  other.setValue<std::string>("s", 0, "changed");
  EXPECT_EQ(copy.getValue<std::string>("s", 0), "a");
}

TEST_F(CropAndAppend, SwapAndClear) {
  DataSet other;
  other.setValue<int>("z", 0, 1);
  // swap exchanges the separators as well as the columns.
  set.swap(other);
  EXPECT_EQ(set.getFieldSeparator(), '\t');
  EXPECT_EQ(other.getFieldSeparator(), ';');
  EXPECT_EQ(set.variableNames(), (Names{"z"}));
  EXPECT_EQ(other.numRows(), 3);
  // clear empties rows and columns but keeps the ';' separator.
  other.clear();
  EXPECT_EQ(other.size()[0], 0);
  EXPECT_EQ(other.size()[1], 0);
  EXPECT_EQ(other.getFieldSeparator(), ';');
}

}  // namespace
