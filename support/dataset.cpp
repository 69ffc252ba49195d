#include "support/dataset.h"

#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <locale>
#include <new>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <unordered_set>

#include "support/arithmetic.h"
#include "support/fileformaterror.h"
#include "support/fileinfo.h"
#include "support/filereaderror.h"
#include "support/filewriter.h"
#include "support/nameerror.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"

namespace {

enum class Kind { String, Int, Long, Float, Double, LongDouble };
constexpr int kindCount = 6;

template <typename T>
struct KindOf;
template <>
struct KindOf<std::string> {
  static constexpr Kind value = Kind::String;
};
template <>
struct KindOf<int> {
  static constexpr Kind value = Kind::Int;
};
template <>
struct KindOf<long> {
  static constexpr Kind value = Kind::Long;
};
template <>
struct KindOf<float> {
  static constexpr Kind value = Kind::Float;
};
template <>
struct KindOf<double> {
  static constexpr Kind value = Kind::Double;
};
template <>
struct KindOf<long double> {
  static constexpr Kind value = Kind::LongDouble;
};

template <typename T>
constexpr bool isText = std::is_same_v<T, std::string>;

// Strings and numbers never mix; the numeric types convert into each other.
template <typename T>
bool compatible(Kind k) {
  return isText<T> == (k == Kind::String);
}

const char* const pasteWhere = "Vector Vector<T>::paste(...)";
const char* const pasteWhat = "Vector to large to be pasted at specified position";
const char* const getValuesWhere = "const Vector<T>& DataSet::getValues(const string &) const";
const char* const readWhere = "std::istream& operator>>(std::istream&, DataSet&)";

[[noreturn]] void incompatible(const char* where, const std::string& name) {
  raise<TypeError>(where, "Incompatible column type for variable " + name);
}

}  // namespace

// One column: a Vector of the element type of its kind, and the converted
// copies handed out for other numeric types.
struct DataSet::Column {
  explicit Column(Kind k) : kind(k) {}
  Column(const Column&) = delete;
  Column& operator=(const Column&) = delete;
  virtual ~Column() = default;

  virtual int count() const = 0;
  // To n cells at least; the new ones are 0 or empty.
  virtual void grow(int n) = 0;
  virtual std::unique_ptr<Column> clone() const = 0;
  virtual std::unique_ptr<Column> select(const std::vector<int>& rows) const = 0;
  // Cells 0 … n - 1 of a column of the same kind into cells at … at + n - 1.
  virtual void copyRows(const Column& source, int n, int at) = 0;
  virtual void write(std::ostream& out, int row) const = 0;

  const Kind kind;
  // Bumped by every change made through the data set.
  unsigned long changes = 0;
  // Set once data<T> has handed the cells out writable: writes through that
  // reference are not counted, so reads in another type convert afresh.
  bool exposed = false;
  std::unique_ptr<Column> converted[kindCount];
  unsigned long convertedAt[kindCount] = {};
};

namespace {

template <typename T>
struct Cells : DataSet::Column {
  // Strings start empty; numbers are set to 0.
  explicit Cells(int n) : Column(KindOf<T>::value), cells(n) {
    if constexpr (!isText<T>) clearFrom(0);
  }
  Cells(const Cells& other) : Column(KindOf<T>::value), cells(other.cells) {}

  void clearFrom(int from) {
    if constexpr (!isText<T>) {
      for (int i = from; i < cells.getSize(); ++i) cells[i] = T(0);
    } else {
      for (int i = from; i < cells.getSize(); ++i) cells[i].clear();
    }
  }

  int count() const override { return cells.getSize() > 0 ? cells.getSize() : 0; }

  void grow(int n) override {
    const int old = count();
    if (old >= n) return;
    // A longer owning vector takes the old cells, then the two swap storage.
    Vector<T> longer(n);
    longer.paste(0, cells);
    cells.swap(longer);
    clearFrom(old);
    ++changes;
  }

  std::unique_ptr<Column> clone() const override { return std::make_unique<Cells>(*this); }

  std::unique_ptr<Column> select(const std::vector<int>& rows) const override {
    auto result = std::make_unique<Cells>(static_cast<int>(rows.size()));
    for (std::size_t d = 0; d < rows.size(); ++d)
      if (rows[d] < count()) result->cells[static_cast<int>(d)] = cells[rows[d]];
    return result;
  }

  void copyRows(const Column& source, int n, int at) override {
    const Vector<T>& from = static_cast<const Cells&>(source).cells;
    const int limit = std::min({n, static_cast<const Cells&>(source).count(), count() - at});
    for (int i = 0; i < limit; ++i) cells[at + i] = from[i];
    ++changes;
  }

  void write(std::ostream& out, int row) const override {
    if (row >= count()) return;
    if constexpr (std::is_floating_point_v<T>) {
      if constexpr (!std::is_same_v<T, long double>) {
        out.setf(std::ios_base::showpoint);
        out << static_cast<double>(cells[row]);
      }
    } else {
      out << cells[row];
    }
  }

  Vector<T> cells;
};

template <typename T>
Vector<T>& cellsOf(DataSet::Column& c) {
  return static_cast<Cells<T>&>(c).cells;
}

template <typename T>
const Vector<T>& cellsOf(const DataSet::Column& c) {
  return static_cast<const Cells<T>&>(c).cells;
}

// Calls f with the cells of a numeric column in their own type.
template <typename F>
void visitNumbers(const DataSet::Column& c, F&& f) {
  switch (c.kind) {
    case Kind::Int: f(cellsOf<int>(c)); break;
    case Kind::Long: f(cellsOf<long>(c)); break;
    case Kind::Float: f(cellsOf<float>(c)); break;
    case Kind::Double: f(cellsOf<double>(c)); break;
    case Kind::LongDouble: f(cellsOf<long double>(c)); break;
    case Kind::String: break;
  }
}

template <typename T>
void store(DataSet::Column& c, int row, const T& value) {
  if constexpr (isText<T>) {
    cellsOf<std::string>(c)[row] = value;
  } else {
    switch (c.kind) {
      case Kind::Int: cellsOf<int>(c)[row] = convertNumber<int>(value); break;
      case Kind::Long: cellsOf<long>(c)[row] = convertNumber<long>(value); break;
      case Kind::Float: cellsOf<float>(c)[row] = convertNumber<float>(value); break;
      case Kind::Double: cellsOf<double>(c)[row] = convertNumber<double>(value); break;
      case Kind::LongDouble: cellsOf<long double>(c)[row] = convertNumber<long double>(value); break;
      case Kind::String: break;
    }
  }
  ++c.changes;
}

std::unique_ptr<DataSet::Column> makeColumn(Kind k, int n) {
  switch (k) {
    case Kind::String: return std::make_unique<Cells<std::string>>(n);
    case Kind::Int: return std::make_unique<Cells<int>>(n);
    case Kind::Long: return std::make_unique<Cells<long>>(n);
    case Kind::Float: return std::make_unique<Cells<float>>(n);
    case Kind::Double: return std::make_unique<Cells<double>>(n);
    case Kind::LongDouble: return std::make_unique<Cells<long double>>(n);
  }
  return nullptr;
}

// A new column of n cells under name; if anything fails, names and columns
// stay as they were (they must keep the same length).
DataSet::Column& addColumn(std::vector<std::string>& names, std::vector<std::unique_ptr<DataSet::Column>>& columns,
                           const std::string& name, Kind k, int n) {
  auto column = makeColumn(k, n);
  names.push_back(name);
  try {
    columns.push_back(std::move(column));
  } catch (...) {
    names.pop_back();
    throw;
  }
  return *columns.back();
}

}  // namespace

DataSet::DataSet() : rows(0), names(), columns(), separator('\t') {}

DataSet::DataSet(const std::string& file, const char& sep) : DataSet() {
  separator = sep;
  load(file);
}

DataSet::DataSet(const DataSet& other) : DataSet() { assign(other); }

DataSet& DataSet::operator=(const DataSet& other) {
  if (this != &other) assign(other);
  return *this;
}

DataSet::~DataSet() { clear(); }

void DataSet::assign(const DataSet& other) {
  if (this == &other) return;
  // Copy first, so a failed copy leaves this data set as it was.
  std::vector<std::unique_ptr<Column>> copies;
  copies.reserve(other.columns.size());
  for (const auto& c : other.columns) copies.push_back(c->clone());
  std::vector<std::string> copiedNames = other.names;
  columns.swap(copies);
  names.swap(copiedNames);
  rows = other.rows;
  separator = other.separator;
}

void DataSet::swap(DataSet& other) {
  std::swap(rows, other.rows);
  names.swap(other.names);
  columns.swap(other.columns);
  std::swap(separator, other.separator);
}

void DataSet::clear() {
  columns.clear();
  names.clear();
  rows = 0;
}

Vector<int> DataSet::size() const {
  Vector<int> s(2);
  s[0] = rows;
  s[1] = static_cast<int>(columns.size());
  return s;
}

std::string DataSet::columnType(int i) const {
  if (i < 0 || i >= static_cast<int>(columns.size()))
    raise<SizeError>("std::string DataSet::columnType(const int) const", "Column index out of range");
  switch (columns[static_cast<std::size_t>(i)]->kind) {
    case Kind::String: return "%s";
    case Kind::Int: return "%d";
    case Kind::Long: return "%ld";
    case Kind::Float: return "%f";
    case Kind::Double: return "%lf";
    case Kind::LongDouble: break;
  }
  return "type error";
}

std::string DataSet::columnTypes() const {
  std::string types;
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) types += columnType(i);
  return types;
}

void DataSet::removeQuotes(std::string& s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
}

DataSet::Column* DataSet::find(const std::string& name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return columns[i].get();
  return nullptr;
}

void DataSet::nameNotFound(const char* where) const {
  std::string what = "Variable name not found. Known variables are: ";
  for (const std::string& n : names) what += n + " ";
  raise<NameError>(where, what);
}

template <typename T>
DataSet::Column& DataSet::columnFor(const std::string& name, const char* where) const {
  if (Column* c = find(name)) {
    if (!compatible<T>(c->kind)) incompatible(where, name);
    return *c;
  }
  return addColumn(names, columns, name, KindOf<T>::value, rows);
}

void DataSet::growRows(int n) const {
  for (auto& c : columns) c->grow(n);
  rows = n;
}

template <typename T>
const Vector<T>& DataSet::view(Column& c, int row) const {
  if (c.kind == KindOf<T>::value) return cellsOf<T>(c);
  if constexpr (isText<T>) {
    return cellsOf<T>(c);  // not reached: callers test compatibility first
  } else {
    const int k = static_cast<int>(KindOf<T>::value);
    std::unique_ptr<Column>& slot = c.converted[k];
    if (!slot) {
      slot = std::make_unique<Cells<T>>(0);
      c.convertedAt[k] = c.changes - 1;
    }
    Vector<T>& out = cellsOf<T>(*slot);
    if (c.convertedAt[k] != c.changes || (c.exposed && row < 0)) {
      // The same Vector object is refilled, so earlier references to it stay valid.
      visitNumbers(c, [&out](const auto& source) {
        out.setSize(source.getSize() > 0 ? source.getSize() : 0);
        for (int i = 0; i < source.getSize(); ++i) out[i] = convertNumber<T>(source[i]);
      });
      c.convertedAt[k] = c.changes;
    } else if (c.exposed) {
      // One cell asked for: only that one is converted again.
      visitNumbers(c, [&out, row](const auto& source) {
        if (row < source.getSize() && row < out.getSize()) out[row] = convertNumber<T>(source[row]);
      });
    }
    return out;
  }
}

template <typename T>
Vector<T>& DataSet::data(const std::string& name) const {
  const char* where = "Vector<T>& DataSet::data(const string &) const";
  Column* c = find(name);
  if (c && c->kind != KindOf<T>::value) incompatible(where, name);
  if (!c) c = &columnFor<T>(name, where);
  c->exposed = true;  // the caller may write through the reference
  return cellsOf<T>(*c);
}

template <typename T>
void DataSet::setValue(const std::string& name, int row, const T& value) {
  const char* where = "void DataSet::setValue(const string &, const int, const T&)";
  if (row < 0) raise<SizeError>(where, "Row index out of range");
  const T copy = value;  // value may be a cell that growth moves
  Column& c = columnFor<T>(name, where);
  if (row >= rows) {
    if (row == INT_MAX) raise<SizeError>(pasteWhere, pasteWhat);
    growRows(row + 1);
  }
  store(c, row, copy);
}

template <typename T>
void DataSet::setValues(const std::string& name, const T& value) {
  if (rows <= 0) return;
  const T copy = value;
  Column& c = columnFor<T>(name, "void DataSet::setValues(const string &, const T&)");
  for (int r = rows - 1; r >= 0; --r) store(c, r, copy);
}

template <typename T>
void DataSet::setValues(const std::string& name, const Vector<T>& values) {
  const int n = values.getSize();
  if (n <= 0) return;
  Column& c = columnFor<T>(name, "void DataSet::setValues(const string &, const Vector<T>&)");
  if (n > rows) {
    const Vector<T> copy(values);  // values may be one of the columns that grow
    growRows(n);
    for (int k = n - 1; k >= 0; --k) store(c, k, copy[k]);
  } else {
    for (int k = n - 1; k >= 0; --k) store(c, k, values[k]);
  }
}

template <typename T>
const T& DataSet::getValue(const std::string& name, int row) const {
  const char* where = "const T& DataSet::getValue(const string &, const int) const";
  Column* c = find(name);
  if (!c) nameNotFound(getValuesWhere);
  if (row < 0 || row >= rows) raise<SizeError>(where, "Row index out of range");
  if (!compatible<T>(c->kind)) incompatible(where, name);
  const Vector<T>& v = view<T>(*c, row);
  if (row >= v.getSize()) raise<SizeError>(where, "Row index out of range");
  return v[row];
}

template <typename T>
const Vector<T>& DataSet::getValues(const std::string& name) const {
  Column* c = find(name);
  if (!c) nameNotFound(getValuesWhere);
  if (!compatible<T>(c->kind)) incompatible(getValuesWhere, name);
  return view<T>(*c);
}

template <typename T>
void DataSet::crop(const std::string& name, const T& value) {
  const T key = value;
  const Vector<T>& v = getValues<T>(name);
  std::vector<int> kept;
  const int n = std::min(rows, v.getSize());
  for (int r = 0; r < n; ++r)
    if (v[r] == key) kept.push_back(r);
  if (kept.empty()) {
    columns.clear();
    names.clear();
    rows = 0;
    return;
  }
  std::vector<std::unique_ptr<Column>> selected;
  selected.reserve(columns.size());
  for (const auto& c : columns) selected.push_back(c->select(kept));
  columns.swap(selected);
  rows = static_cast<int>(kept.size());
}

void DataSet::append(const DataSet& other) {
  const char* where = "void DataSet::append(const DataSet&)";
  for (std::size_t j = 0; j < other.columns.size(); ++j) {
    const Column* mine = find(other.names[j]);
    if (mine && mine->kind != other.columns[j]->kind) incompatible(where, other.names[j]);
  }
  // Read once, so that appending a data set to itself adds its rows once.
  const int n = other.rows;
  std::vector<std::size_t> carried;
  for (std::size_t j = 0; j < other.columns.size(); ++j)
    if (other.columns[j]->kind != Kind::LongDouble) carried.push_back(j);
  if (n <= 0 || carried.empty()) return;
  const int a = rows;
  if (static_cast<long long>(a) + n > INT_MAX) raise<SizeError>(pasteWhere, pasteWhat);

  // Every target column first, then one growth of all columns to the final count.
  std::vector<Column*> targets;
  for (std::size_t j : carried) {
    Column* c = find(other.names[j]);
    if (!c) c = &addColumn(names, columns, other.names[j], other.columns[j]->kind, rows);
    targets.push_back(c);
  }
  growRows(a + n);
  for (std::size_t t = 0; t < carried.size(); ++t) targets[t]->copyRows(*other.columns[carried[t]], n, a);
}

// ---------------------------------------------------------------------------
// Text files.

namespace {

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

const char* skipSpace(const char* p, const char* end) {
  while (p < end && isSpace(*p)) ++p;
  return p;
}

// Decimal digits from p, the value clamped to the int range.
int clampedDigits(const char*& p, const char* end, bool negative) {
  const long long limit = negative ? 2147483648LL : 2147483647LL;
  long long value = 0;
  while (p < end && isDigit(*p)) {
    if (value < limit) value = std::min(limit, value * 10 + (*p - '0'));
    ++p;
  }
  return static_cast<int>(negative ? -value : value);
}

// The int a field begins with: white space, a sign, digits; 0 without digits.
// Sets whole when nothing follows the digits.
int leadingInt(const char* p, const char* end, bool& whole) {
  p = skipSpace(p, end);
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end || !isDigit(*p)) {
    whole = false;
    return 0;
  }
  const int value = clampedDigits(p, end, negative);
  whole = p == end;
  return value;
}

// Whether the digits of a field that leadingInt read as an int limit lie
// beyond the int range: only such fields are looked at again.
bool beyondInt(const char* p, const char* end) {
  p = skipSpace(p, end);
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  while (p < end && *p == '0') ++p;
  const std::string_view digits(p, static_cast<std::size_t>(end - p));
  const std::string_view limit = negative ? "2147483648" : "2147483647";
  return digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit);
}

// The longest run from p that can form a decimal number: a sign, digits with
// one point, an exponent letter with its sign and digits.
struct DecimalRun {
  const char* end;
  bool complete;
};

DecimalRun scanDecimal(const char* p, const char* end) {
  if (p < end && (*p == '+' || *p == '-')) ++p;
  int digits = 0;
  while (p < end && isDigit(*p)) ++p, ++digits;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && isDigit(*p)) ++p, ++digits;
  }
  bool complete = digits > 0;
  if (complete && p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    int exponentDigits = 0;
    while (p < end && isDigit(*p)) ++p, ++exponentDigits;
    complete = exponentDigits > 0;
  }
  return {p, complete};
}

// Whether a complete decimal run without sign lies above 1 in magnitude:
// decides between overflow and underflow when the conversion is out of range.
bool decimalIsLarge(const char* p, const char* end) {
  long position = 0;  // decimal exponent of the first nonzero digit, before the exponent part
  bool seenPoint = false, found = false;
  long integerDigits = 0, leadingZeros = 0;
  for (; p < end && (isDigit(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      seenPoint = true;
    } else if (!found) {
      if (*p != '0') {
        found = true;
        if (!seenPoint) integerDigits = 1;
      } else if (seenPoint) {
        ++leadingZeros;
      }
    } else if (!seenPoint) {
      ++integerDigits;
    }
  }
  position = integerDigits > 0 ? integerDigits - 1 : -(leadingZeros + 1);
  long exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    for (; p < end && isDigit(*p); ++p) exponent = std::min(exponent * 10 + (*p - '0'), 1000000000L);
    if (negative) exponent = -exponent;
  }
  return position + exponent >= 0;
}

// The value of a complete decimal run, out-of-range magnitudes going to the
// largest finite float or to the nearest value near zero.
float decimalValue(const char* p, const char* end) {
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  float value = 0;
  const std::from_chars_result r = std::from_chars(p, end, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    if (decimalIsLarge(p, end)) {
      value = FLT_MAX;
    } else {
      double tiny = 0;
      value = std::from_chars(p, end, tiny, std::chars_format::general).ec == std::errc() ? static_cast<float>(tiny) : 0.0f;
    }
  } else if (r.ec != std::errc()) {
    value = 0;
  }
  return negative ? -value : value;
}

// The float a field of an earlier row begins with; 0 when no complete number.
// Kept inline in the reader's loop, where most cells go through it.
[[gnu::always_inline]] inline float leadingFloat(const char* p, const char* end) {
  p = skipSpace(p, end);
  // Most fields are one plain number: convert it at once.
  const char* q = p;
  bool negative = false;
  if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
  if (q < end && (isDigit(*q) || *q == '.')) {
    float value = 0;
    const std::from_chars_result r = std::from_chars(q, end, value, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == end) return negative ? -value : value;
  }
  const DecimalRun run = scanDecimal(p, end);
  return run.complete ? decimalValue(p, run.end) : 0.0f;
}

bool equalsIgnoringCase(const char* p, const char* end, const char* word) {
  const std::size_t n = std::strlen(word);
  if (static_cast<std::size_t>(end - p) != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = p[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// A whole hexadecimal number after "0x": digits with one point (one digit at
// least), then an optional p exponent.
bool hexValue(const char* p, const char* end, float& value) {
  const char* digitsBegin = p;
  int digits = 0;
  while (p < end && isHexDigit(*p)) ++p, ++digits;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && isHexDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) return false;
  bool negativeExponent = false;
  if (p < end && (*p == 'p' || *p == 'P')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
    int exponentDigits = 0;
    while (p < end && isDigit(*p)) ++p, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (p != end) return false;
  const std::from_chars_result r = std::from_chars(digitsBegin, end, value, std::chars_format::hex);
  if (r.ec == std::errc::result_out_of_range) {
    double wide = 0;
    if (std::from_chars(digitsBegin, end, wide, std::chars_format::hex).ec == std::errc())
      value = std::fabs(wide) > FLT_MAX ? FLT_MAX : static_cast<float>(wide);
    else
      value = negativeExponent ? 0.0f : FLT_MAX;
  } else if (r.ec != std::errc()) {
    value = 0;
  }
  return true;
}

bool wholeFloat(const char* p, const char* end, float& value) {
  p = skipSpace(p, end);
  const char* q = p;
  bool negative = false;
  if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
  if (end - q > 2 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
    float hex = 0;
    if (hexValue(q + 2, end, hex)) {
      value = negative ? -hex : hex;
      return true;
    }
  }
  if (equalsIgnoringCase(q, end, "inf") || equalsIgnoringCase(q, end, "infinity")) {
    value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return true;
  }
  if (equalsIgnoringCase(q, end, "nan")) {
    value = negative ? -std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  const DecimalRun run = scanDecimal(p, end);
  value = run.complete ? decimalValue(p, run.end) : 0.0f;
  return run.complete && run.end == end;
}

// The fields of one line: the texts around the separators, except that a
// separator ending the line starts no empty field. An empty line has none.
class Fields {
public:
  Fields(std::string_view line, char separator) : line(line), position(0), done(line.empty()), separator(separator) {}

  bool next(std::string_view& field) {
    if (done) return false;
    // Fields are short: a plain scan beats a library call per field.
    std::size_t at = position;
    while (at < line.size() && line[at] != separator) ++at;
    field = line.substr(position, at - position);
    if (at == line.size()) {
      done = true;
    } else {
      position = at + 1;
      done = position == line.size();
    }
    return true;
  }

private:
  std::string_view line;
  std::size_t position;
  bool done;
  char separator;
};

void assignUnquoted(std::string& cell, std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
  cell.assign(field.data(), field.size());
}

// Lines end at a line feed; one carriage return before it is dropped, and
// the end of the text right after a line feed adds no line.
class Lines {
public:
  explicit Lines(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}

  bool next(std::string_view& line) {
    if (p >= end) return false;
    const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    const char* stop = found ? static_cast<const char*>(found) : end;
    line = std::string_view(p, static_cast<std::size_t>(stop - p));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    p = found ? stop + 1 : end;
    return true;
  }

  std::string_view remaining() const { return std::string_view(p, static_cast<std::size_t>(end - p)); }

private:
  const char* p;
  const char* end;
};

// Eight bytes at a time: a byte of x is zero exactly where the text has a line feed.
std::size_t countLineFeeds(const char* p, const char* end) {
  constexpr std::uint64_t feeds = 0x0a0a0a0a0a0a0a0aULL, low = 0x7f7f7f7f7f7f7f7fULL;
  std::size_t count = 0;
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t x = word ^ feeds;
    const std::uint64_t zero = ~(((x & low) + low) | x | low);
    // zero holds 0x80 in each such byte: add the bytes' top bits with one
    // multiplication (a popcount is a library call on the baseline target).
    count += static_cast<std::size_t>(((zero >> 7) * 0x0101010101010101ULL) >> 56);
  }
  for (; p < end; ++p) count += *p == '\n';
  return count;
}

[[noreturn]] void formatError(const std::string& what, std::size_t lineNumber) {
  raise<FileFormatError>(readWhere, what + " at line " + std::to_string(lineNumber));
}

}  // namespace

template <typename T>
bool DataSet::isType(const std::string& text, T& value) {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "the reader tests int and float only");
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  if constexpr (std::is_same_v<T, int>) {
    if (text.empty()) {
      value = 0;
      return true;
    }
    bool whole = false;
    value = leadingInt(begin, end, whole);
    return whole;
  } else {
    return wholeFloat(begin, end, value);
  }
}

// Replaces each column marked in turn with a float column read afresh from
// the data lines, which start at rows: the last line's field by the float
// test, every other one by the float the field begins with.
static void rereadAsFloat(Lines rows, std::size_t n, char separator, bool labelled,
                          const std::vector<std::string_view>& lastFields, const std::vector<char>& turn,
                          std::vector<std::unique_ptr<DataSet::Column>>& columns) {
  const int rowsN = static_cast<int>(n);
  std::vector<float*> storage(columns.size(), nullptr);
  std::size_t width = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!turn[i]) continue;
    std::unique_ptr<DataSet::Column> column = makeColumn(Kind::Float, rowsN);
    float* cells = cellsOf<float>(*column).data();
    wholeFloat(lastFields[i].data(), lastFields[i].data() + lastFields[i].size(), cells[rowsN - 1]);
    storage[i] = cells;
    columns[i] = std::move(column);
    width = i + 1;
  }
  std::string_view line;
  for (std::size_t row = 0; row + 1 < n; ++row) {
    rows.next(line);
    Fields fields(line, separator);
    std::string_view f;
    if (labelled) fields.next(f);
    for (std::size_t i = 0; i < width && fields.next(f); ++i)
      if (storage[i]) storage[i][row] = leadingFloat(f.data(), f.data() + f.size());
  }
}

// Reads the whole text into the parts of a new table; the caller swaps it in
// on success.
static void parseTable(std::string_view text, char separator, std::vector<std::string>& names,
                       std::vector<std::unique_ptr<DataSet::Column>>& columns, int& rowCount) {
  Lines lines(text);
  std::string_view line;
  if (!lines.next(line)) return;

  std::vector<std::string> header;
  {
    std::unordered_set<std::string> seen;
    Fields fields(line, separator);
    for (std::string_view f; fields.next(f);) {
      std::string name(f);
      DataSet::removeQuotes(name);
      if (!seen.insert(name).second)
        raise<FileFormatError>(readWhere, "Duplicate variable name at line 1: " + name);
      header.push_back(std::move(name));
    }
  }

  // Blank lines at the end are no rows, and the last line with characters
  // decides the columns: find it from the end, then count the lines before it.
  const std::string_view rest = lines.remaining();
  std::size_t n = 0;
  std::string_view lastLine;
  {
    std::size_t end = rest.size();
    if (end > 0 && rest[end - 1] == '\n') --end;
    for (;;) {
      const std::size_t at = end == 0 ? std::string_view::npos : rest.rfind('\n', end - 1);
      const std::size_t start = at == std::string_view::npos ? 0 : at + 1;
      std::string_view candidate = rest.substr(start, end - start);
      if (!candidate.empty() && candidate.back() == '\r') candidate.remove_suffix(1);
      if (!candidate.empty()) {
        lastLine = candidate;
        n = countLineFeeds(rest.data(), rest.data() + start) + 1;
        break;
      }
      if (start == 0) break;
      end = start - 1;
    }
  }
  if (n == 0) return;
  if (n > static_cast<std::size_t>(INT_MAX)) formatError("Too many lines", static_cast<std::size_t>(INT_MAX) + 2);
  const int rowsN = static_cast<int>(n);

  // R writes a label first on every line and leaves it unnamed in the
  // header: one field more than the header, the last one not empty (a
  // separator closing the line is no field of its own). The header then
  // names the fields after the label.
  std::vector<std::string_view> lastFields;
  bool labelled = false;
  {
    Fields fields(lastLine, separator);
    for (std::string_view f; lastFields.size() < header.size() + 2 && fields.next(f);) lastFields.push_back(f);
    labelled = lastFields.size() == header.size() + 1 && !lastFields.back().empty();
    if (labelled) lastFields.erase(lastFields.begin());
    if (lastFields.size() > header.size()) lastFields.resize(header.size());
  }
  // Without a header name no column is created, and rows exist only in columns.
  if (lastFields.empty()) return;
  // Short lines leave cells the text does not describe: refuse a table far
  // larger than its text rather than allocate it.
  const unsigned long long cells = static_cast<unsigned long long>(n) * lastFields.size();
  if (cells > 4ULL * text.size() + 4096ULL) formatError("Too many missing fields", n + 1);

  std::vector<Kind> kinds;
  std::vector<void*> storage;
  for (std::size_t i = 0; i < lastFields.size(); ++i) {
    const std::string field(lastFields[i]);
    int asInt = 0;
    float asFloat = 0;
    std::unique_ptr<DataSet::Column> column;
    if (DataSet::isType<int>(field, asInt)) {
      column = makeColumn(Kind::Int, rowsN);
      cellsOf<int>(*column)[rowsN - 1] = asInt;
      storage.push_back(cellsOf<int>(*column).data());
    } else if (DataSet::isType<float>(field, asFloat)) {
      column = makeColumn(Kind::Float, rowsN);
      cellsOf<float>(*column)[rowsN - 1] = asFloat;
      storage.push_back(cellsOf<float>(*column).data());
    } else {
      column = makeColumn(Kind::String, rowsN);
      assignUnquoted(cellsOf<std::string>(*column)[rowsN - 1], lastFields[i]);
      storage.push_back(cellsOf<std::string>(*column).data());
    }
    kinds.push_back(column->kind);
    columns.push_back(std::move(column));
    names.push_back(header[i]);
  }

  // Earlier rows follow the column types; fields beyond the columns are
  // ignored, missing fields keep their 0 or empty cell. A whole last value
  // does not make an int column on its own: a cell above it that is a number
  // but no int (a decimal, or beyond the int range) turns the column float.
  const std::size_t width = columns.size();
  std::vector<char> turnsFloat(width, 0);
  const Lines firstRow = lines;
  for (std::size_t row = 0; row + 1 < n; ++row) {
    lines.next(line);
    Fields fields(line, separator);
    std::string_view f;
    if (labelled) fields.next(f);
    for (std::size_t i = 0; i < width && fields.next(f); ++i) {
      const char* b = f.data();
      const char* e = b + f.size();
      switch (kinds[i]) {
        case Kind::Int: {
          bool whole = false;
          const int value = leadingInt(b, e, whole);
          static_cast<int*>(storage[i])[row] = value;
          if (whole) {
            if ((value == INT_MAX || value == INT_MIN) && beyondInt(b, e)) turnsFloat[i] = 1;
          } else if (!turnsFloat[i]) {
            float ignored = 0;
            turnsFloat[i] = wholeFloat(b, e, ignored);
          }
          break;
        }
        case Kind::Float: static_cast<float*>(storage[i])[row] = leadingFloat(b, e); break;
        default: assignUnquoted(static_cast<std::string*>(storage[i])[row], f); break;
      }
    }
  }
  if (std::find(turnsFloat.begin(), turnsFloat.end(), 1) != turnsFloat.end())
    rereadAsFloat(firstRow, n, separator, labelled, lastFields, turnsFloat, columns);
  rowCount = rowsN;
}

namespace {

// The whole text of a file or stream, read in large blocks.
void readAll(std::istream& in, std::string& text) {
  char block[1 << 16];
  for (;;) {
    try {
      in.read(block, sizeof block);
    } catch (...) {
      // The stream throws for the states its owner asked for; only a bad
      // state is a read error, reaching the end is not.
      if (in.bad()) raise<FileReadError>(readWhere, "Cannot read file");
    }
    const std::streamsize got = in.gcount();
    if (got > 0) text.append(block, static_cast<std::size_t>(got));
    if (!in) break;
  }
  if (in.bad()) raise<FileReadError>(readWhere, "Cannot read file");
}

}  // namespace

std::istream& operator>>(std::istream& in, DataSet& set) {
  std::string text;
  readAll(in, text);
  DataSet fresh;
  fresh.separator = set.separator;
  parseTable(text, fresh.separator, fresh.names, fresh.columns, fresh.rows);
  set.swap(fresh);
  return in;
}

std::ostream& operator<<(std::ostream& out, const DataSet& set) {
  if (set.names.empty()) return out;
  for (std::size_t j = 0; j < set.names.size(); ++j) {
    if (j > 0) out << set.separator;
    out << set.names[j];
  }
  out << '\n';
  out.flush();
  for (int r = 0; r < set.rows; ++r) {
    for (std::size_t j = 0; j < set.columns.size(); ++j) {
      set.columns[j]->write(out, r);
      if (j + 1 < set.columns.size()) out << set.separator;
    }
    out << '\n';
    out.flush();
  }
  return out;
}

void DataSet::load(const std::string& path) {
  const char* where = "void DataSet::load(const string&)";
  // Named, so that the report says which file was looked for.
  if (!FileInfo::fileExists(path)) raiseFile<FileReadError>(where, "The file does not exist", path);
  std::string text;
  {
    // A directory opens as a stream and only fails at the first read.
    struct stat info;
    const bool known = ::stat(path.c_str(), &info) == 0;
    if (known && S_ISDIR(info.st_mode)) raiseFile<FileReadError>(where, "Cannot read file", path);
    std::ifstream in(path, std::ios::binary);
    if (!in) raiseFile<FileReadError>(where, "Cannot read file", path);
    // Sized once from the file, not grown block by block; a file that
    // changes meanwhile is still read to its end.
    if (known && S_ISREG(info.st_mode) && info.st_size > 0) text.reserve(static_cast<std::size_t>(info.st_size));
    try {
      readAll(in, text);
    } catch (FileError& e) {
      e.setWhere(where);
      e.setFilename(path);
      throw;
    }
  }
  DataSet fresh;
  fresh.separator = separator;
  try {
    parseTable(text, fresh.separator, fresh.names, fresh.columns, fresh.rows);
  } catch (FileError& e) {
    e.setFilename(path);
    throw;
  }
  swap(fresh);
}

void DataSet::save(const std::string& path, bool overwrite) const {
  const char* where = "void DataSet::save(const string&, const bool) const";
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << *this;
  FileWriteTexts texts;
  texts.where = where;
  writeWholeFile(path, text.str(), overwrite, texts);
}

// The typed members exist for these element types.
template Vector<std::string>& DataSet::data<std::string>(const std::string&) const;
template Vector<int>& DataSet::data<int>(const std::string&) const;
template Vector<long>& DataSet::data<long>(const std::string&) const;
template Vector<float>& DataSet::data<float>(const std::string&) const;
template Vector<double>& DataSet::data<double>(const std::string&) const;
template Vector<long double>& DataSet::data<long double>(const std::string&) const;

template void DataSet::setValue<std::string>(const std::string&, int, const std::string&);
template void DataSet::setValue<int>(const std::string&, int, const int&);
template void DataSet::setValue<long>(const std::string&, int, const long&);
template void DataSet::setValue<float>(const std::string&, int, const float&);
template void DataSet::setValue<double>(const std::string&, int, const double&);
template void DataSet::setValue<long double>(const std::string&, int, const long double&);

template void DataSet::setValues<std::string>(const std::string&, const std::string&);
template void DataSet::setValues<int>(const std::string&, const int&);
template void DataSet::setValues<long>(const std::string&, const long&);
template void DataSet::setValues<float>(const std::string&, const float&);
template void DataSet::setValues<double>(const std::string&, const double&);
template void DataSet::setValues<long double>(const std::string&, const long double&);

template void DataSet::setValues<std::string>(const std::string&, const Vector<std::string>&);
template void DataSet::setValues<int>(const std::string&, const Vector<int>&);
template void DataSet::setValues<long>(const std::string&, const Vector<long>&);
template void DataSet::setValues<float>(const std::string&, const Vector<float>&);
template void DataSet::setValues<double>(const std::string&, const Vector<double>&);
template void DataSet::setValues<long double>(const std::string&, const Vector<long double>&);

template const std::string& DataSet::getValue<std::string>(const std::string&, int) const;
template const int& DataSet::getValue<int>(const std::string&, int) const;
template const long& DataSet::getValue<long>(const std::string&, int) const;
template const float& DataSet::getValue<float>(const std::string&, int) const;
template const double& DataSet::getValue<double>(const std::string&, int) const;
template const long double& DataSet::getValue<long double>(const std::string&, int) const;

template const Vector<std::string>& DataSet::getValues<std::string>(const std::string&) const;
template const Vector<int>& DataSet::getValues<int>(const std::string&) const;
template const Vector<long>& DataSet::getValues<long>(const std::string&) const;
template const Vector<float>& DataSet::getValues<float>(const std::string&) const;
template const Vector<double>& DataSet::getValues<double>(const std::string&) const;
template const Vector<long double>& DataSet::getValues<long double>(const std::string&) const;

template void DataSet::crop<std::string>(const std::string&, const std::string&);
template void DataSet::crop<int>(const std::string&, const int&);
template void DataSet::crop<long>(const std::string&, const long&);
template void DataSet::crop<float>(const std::string&, const float&);
template void DataSet::crop<double>(const std::string&, const double&);

template bool DataSet::isType<int>(const std::string&, int&);
template bool DataSet::isType<float>(const std::string&, float&);
