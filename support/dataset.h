// A table of named columns, each a Vector of one element type (std::string,
// int, long, float, double or long double), with one row count shared by all
// columns and the field separator of its delimited text files.
//
// Every column holds exactly numRows() cells: when a store raises the row
// count, every column grows with it (new number cells 0, new string cells
// empty). A numeric column asked for as another numeric type is converted; a
// string column asked for as a number (or the reverse) raises TypeError.
// Columns are created by the first store under a name, or by data<T>.
// Not thread-safe, not even for reading: lookups may create columns.
#ifndef CORVANE_SUPPORT_DATASET_H
#define CORVANE_SUPPORT_DATASET_H

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "linalg/vremivector.h"

class DataSet;

std::istream& operator>>(std::istream& in, DataSet& set);
std::ostream& operator<<(std::ostream& out, const DataSet& set);

class DataSet {
public:
  DataSet();
  // An empty data set with that separator, then load(file).
  DataSet(const std::string& file, const char& separator);
  DataSet(const DataSet& other);
  DataSet& operator=(const DataSet& other);
  ~DataSet();

  void assign(const DataSet& other);
  void swap(DataSet& other);
  // Removes every column and name; the separator stays.
  void clear();

  // The row count, then the number of columns.
  Vector<int> size() const;
  int numRows() const { return rows; }
  const std::vector<std::string>& variableNames() const { return names; }
  // "%s", "%d", "%ld", "%f", "%lf", or "type error" for long double.
  std::string columnType(int i) const;
  std::string columnTypes() const;
  void setFieldSeparator(const char& c) { separator = c; }
  const char& getFieldSeparator() const { return separator; }
  // Removes one pair of enclosing double quotes.
  static void removeQuotes(std::string& s);

  // The column itself, created (with numRows() cells) when absent. Only in the
  // column's own element type.
  template <typename T>
  Vector<T>& data(const std::string& name) const;
  template <typename T>
  void setValue(const std::string& name, int row, const T& value);
  // Every row of the column becomes value.
  template <typename T>
  void setValues(const std::string& name, const T& value);
  // Cell k becomes values[k]; the rows beyond values keep their cells.
  template <typename T>
  void setValues(const std::string& name, const Vector<T>& values);
  // A reference into a converted copy when T is not the column's type; it
  // stays valid until the data set changes.
  template <typename T>
  const T& getValue(const std::string& name, int row) const;
  template <typename T>
  const Vector<T>& getValues(const std::string& name) const;
  // Keeps only the rows whose cell in the column equals value.
  template <typename T>
  void crop(const std::string& name, const T& value);
  // Adds other's rows below these (long double cells are not carried).
  void append(const DataSet& other);

  void load(const std::string& path);
  // Without overwrite an existing path is never touched.
  void save(const std::string& path, bool overwrite) const;

  // The reader's test of a whole field, for int and float; value receives the
  // conversion whatever the answer.
  template <typename T>
  static bool isType(const std::string& text, T& value);

  friend std::istream& operator>>(std::istream& in, DataSet& set);
  friend std::ostream& operator<<(std::ostream& out, const DataSet& set);

  struct Column;

private:
  Column* find(const std::string& name) const;
  [[noreturn]] void nameNotFound(const char* where) const;
  template <typename T>
  Column& columnFor(const std::string& name, const char* where) const;
  // The cells as T; row >= 0 when only that cell is read.
  template <typename T>
  const Vector<T>& view(Column& c, int row = -1) const;
  void growRows(int n) const;

  mutable int rows;
  mutable std::vector<std::string> names;
  mutable std::vector<std::unique_ptr<Column>> columns;
  char separator;
};

#endif
