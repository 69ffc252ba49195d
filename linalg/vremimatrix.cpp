#include "linalg/vremimatrix.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "linalg/sortorder.h"
#include "linalg/vremisquarematrix.h"
#include "support/arithmetic.h"
#include "support/exception.h"
#include "support/matherror.h"
#include "support/raise.h"
#include "support/sizeerror.h"

namespace {

// One step of a running sum of products in T's own arithmetic (the build
// forbids contraction into a fused multiply-add).
template <typename T>
inline T addProduct(T sum, T a, T b) {
  return wrapAdd(sum, wrapMul(a, b));
}

}  // namespace

// ---------------------------------------------------------------- storage

template <typename T>
Matrix<T>::Matrix() : size1(0), size2(0), rows(nullptr), owner(false) {}

template <typename T>
Matrix<T>::Matrix(int n, int p, bool flag) : size1(0), size2(0), rows(nullptr), owner(flag) {
  Matrix<T>::setSize(n, p, flag);
}

template <typename T>
Matrix<T>::Matrix(const Matrix<T>& m) : size1(0), size2(0), rows(nullptr), owner(false) {
  Matrix<T>::setSize(m.size1, m.size2, m.owner);
  try {
    for (int i = 0; i < size1; i++) rows[i] = m.rows[i];
  } catch (...) {
    // A throwing constructor runs no destructor.
    release();
    throw;
  }
}

template <typename T>
Matrix<T>::Matrix(const Vector<T>& v, bool flag) : size1(0), size2(0), rows(nullptr), owner(false) {
  const int n = v.getSize();
  try {
    if (flag) {
      Matrix<T>::setSize(1, n, false);
      rows[0] = v;
    } else {
      Matrix<T>::setSize(n, 1, false);
      for (int i = 0; i < n; i++) rows[i][0] = v[i];
    }
  } catch (...) {
    release();
    throw;
  }
}

template <typename T>
Matrix<T>::~Matrix() {
  release();
}

template <typename T>
void Matrix<T>::release() {
  if (owner && size1 > 0 && rows != nullptr && rows[0].data() != nullptr) delete[] rows[0].data();
  delete[] rows;
}

template <typename T>
void Matrix<T>::clear() {
  release();
  size1 = 0;
  size2 = 0;
  rows = nullptr;
  owner = false;
}

template <typename T>
void Matrix<T>::setSize(int n, int p, bool flag) {
  if (n == size1 && p == size2) return;
  if (flag && n > 0) {
    const std::int64_t count = static_cast<std::int64_t>(n) * p;
    if (p < 0 || count > INT_MAX)
      raise<SizeError>("void Matrix<T>::setSize(const int, const int, const bool)",
                       "Invalid size for contiguous storage");
  }
  // Release first and sit in the empty state while allocating, so that an
  // allocation failure never leaves the matrix pointing at freed storage.
  clear();
  std::unique_ptr<Vector<T>[]> newRows;
  if (n > 0) newRows.reset(new Vector<T>[n]);
  if (flag) {
    if (n > 0) {
      std::unique_ptr<T[]> block(new T[static_cast<std::size_t>(n) * static_cast<std::size_t>(p)]);
      for (int i = 0; i < n; i++) newRows[i].setSize(p, block.get() + static_cast<std::size_t>(i) * p);
      block.release();  // now held through row 0
    }
  } else {
    for (int i = 0; i < n; i++) newRows[i].setSize(p, nullptr);
  }
  size1 = n;
  size2 = p;
  rows = newRows.release();
  owner = flag;
}

template <typename T>
void Matrix<T>::setSize(const Vector<int>& s) {
  setSize(s[0], s[1], false);
}

template <typename T>
Matrix<T>& Matrix<T>::operator=(const Matrix<T>& m) {
  if (this == &m) return *this;
  setSize(m.size1, m.size2, m.owner);
  for (int i = 0; i < size1; i++) rows[i] = m.rows[i];
  return *this;
}

template <typename T>
void Matrix<T>::swap(Matrix<T>& m) {
  std::swap(size1, m.size1);
  std::swap(size2, m.size2);
  std::swap(rows, m.rows);
  std::swap(owner, m.owner);
}

template <typename T>
void Matrix<T>::getSize(int& n, int& p) const {
  n = size1;
  p = size2;
}

template <typename T>
int Matrix<T>::getSize(int k) const {
  if (k == 1) return size1;
  if (k == 2) return size2;
  return 0;
}

template <typename T>
Vector<int> Matrix<T>::getSize() const {
  Vector<int> s(2);
  s[0] = size1;
  s[1] = size2;
  return s;
}

// ---------------------------------------------------------------- access, fills

template <typename T>
void Matrix<T>::fill(T x) {
  for (int i = 0; i < size1; i++) rows[i].fill(x);
}

template <typename T>
void Matrix<T>::setZeros() {
  fill(T(0));
}

template <typename T>
void Matrix<T>::setOnes() {
  fill(T(1));
}

template <typename T>
void Matrix<T>::setZeros(int n, int p) {
  setSize(n, p, false);
  fill(T(0));
}

template <typename T>
void Matrix<T>::setOnes(int n, int p) {
  setSize(n, p, false);
  fill(T(1));
}

template <typename T>
void Matrix<T>::apply(T (*f)(T)) {
  for (int i = 0; i < size1; i++) rows[i].apply(f);
}

template <typename T>
bool Matrix<T>::operator==(const Matrix<T>& m) const {
  if (size1 != m.size1 || size2 != m.size2) return false;
  for (int i = 0; i < size1; i++)
    if (rows[i] != m.rows[i]) return false;
  return true;
}

template <typename T>
template <typename U>
Matrix<U> Matrix<T>::toType() const {
  Matrix<U> r;
  r.setSize(size1, size2, false);
  for (int i = 0; i < size1; i++) {
    const Vector<T>& src = rows[i];
    Vector<U>& dst = r[i];
    for (int j = 0; j < size2; j++) dst[j] = convertNumber<U>(src[j]);
  }
  return r;
}

// ---------------------------------------------------------------- rows, columns, blocks

template <typename T>
Vector<T> Matrix<T>::getRow(int i) const {
  assert(i >= 0 && i < size1);
  return Vector<T>(rows[i]);
}

template <typename T>
Vector<T> Matrix<T>::getColumn(int j) const {
  Vector<T> v(size1);
  for (int k = 0; k < size1; k++) v[k] = rows[k][j];
  return v;
}

template <typename T>
void Matrix<T>::getColumn(Vector<T>& v, int j) const {
  v.setSize(size1, nullptr);
  for (int k = 0; k < size1; k++) v[k] = rows[k][j];
}

template <typename T>
void Matrix<T>::setRow(int i, const Vector<T>& v) {
  assert(i >= 0 && i < size1);
  if (&v == &rows[i]) return;
  if (v.getSize() != size2)
    raise<SizeError>("void Matrix<T>::setRow(const int,const Vector<T>&)",
                     "Incompatible matrix row and vector dimensions");
  Vector<T>& row = rows[i];
  row.setSize(size2, nullptr);
  for (int j = 0; j < size2; j++) row[j] = v[j];
}

template <typename T>
void Matrix<T>::setColumn(int j, const Vector<T>& v) {
  if (v.getSize() != size1)
    raise<SizeError>("void Matrix<T>::setColumn(const int,const Vector<T>&)",
                     "Incompatible matrix column and vector dimensions");
  for (int k = 0; k < size1; k++) rows[k][j] = v[k];
}

template <typename T>
void Matrix<T>::paste(int i, int j, const Matrix<T>& m) {
  if (i < 0 || j < 0 || static_cast<std::int64_t>(i) + m.size1 > size1 ||
      static_cast<std::int64_t>(j) + m.size2 > size2)
    raise<SizeError>("void Matrix<T>::paste(...)", "Cannot paste matrix at specified position");
  for (int r = 0; r < m.size1; r++) {
    const Vector<T>& src = m.rows[r];
    Vector<T>& dst = rows[i + r];
    for (int c = 0; c < m.size2; c++) dst[j + c] = src[c];
  }
}

template <typename T>
Matrix<T> Matrix<T>::copy(int r0, int r1, int c0, int c1) const {
  const std::int64_t nr = static_cast<std::int64_t>(r1) - r0 + 1;
  const std::int64_t nc = static_cast<std::int64_t>(c1) - c0 + 1;
  if (nr < 0 || nc < 0 || nr > INT_MAX || nc > INT_MAX)
    raise<SizeError>("Matrix<T> Matrix<T>::copy(...) const", "Invalid block bounds");
  Matrix<T> b(static_cast<int>(nr), static_cast<int>(nc), owner);
  for (int r = 0; r < nr; r++) {
    const Vector<T>& src = rows[r0 + r];
    Vector<T>& dst = b.rows[r];
    for (int c = 0; c < nc; c++) dst[c] = src[c0 + c];
  }
  return b;
}

template <typename T>
Matrix<T> Matrix<T>::transpose() const {
  Matrix<T> t(size2, size1, owner);
  for (int r = 0; r < size1; r++) {
    const Vector<T>& src = rows[r];
    for (int c = 0; c < size2; c++) t.rows[c][r] = src[c];
  }
  return t;
}

template <typename T>
Vector<T> Matrix<T>::cat() const {
  const std::int64_t count = static_cast<std::int64_t>(size1) * size2;
  if (count > INT_MAX || count < INT_MIN)
    raise<SizeError>("Vector<T> Matrix<T>::cat() const", "Too many elements for one vector");
  Vector<T> v(static_cast<int>(count));
  // Row i goes at i * size2, so only a row longer than size2 can run past the end.
  for (int i = 0; i < size1; i++) v.paste(i * size2, rows[i]);
  return v;
}

template <typename T>
void Matrix<T>::swapRows(int i, int k) {
  assert(i >= 0 && i < size1 && k >= 0 && k < size1);
  rows[i].swap(rows[k]);
}

// ---------------------------------------------------------------- row sorting

namespace {

template <typename T>
bool keyBefore(const detail::SortRowData<T>& x, const detail::SortRowData<T>& y) {
  return sortsBefore(*x.key, *y.key);
}

}  // namespace

template <typename T>
void Matrix<T>::sortRows(int c) {
  // Not through the range form: with no rows, (0, -1) would be read as -1 .. 0.
  sortRowRange(0, size1 - 1, c);
}

template <typename T>
void Matrix<T>::sortRows(int a, int b, int c) {
  sortRowRange(std::min(a, b), std::max(a, b), c);
}

template <typename T>
void Matrix<T>::sortRowRange(int first, int last, int c) {
  const std::int64_t count = static_cast<std::int64_t>(last) - first + 1;
  if (count <= 1) return;
  const int n = static_cast<int>(count);
  // Everything is allocated before the first exchange, so running out of
  // memory leaves the matrix as it was.
  std::vector<detail::SortRowData<T>> records(static_cast<std::size_t>(n));
  std::vector<int> position(static_cast<std::size_t>(n));
  std::vector<int> occupant(static_cast<std::size_t>(n));
  for (int k = 0; k < n; k++) {
    assert(first + k >= 0 && first + k < size1);
    records[k].row = k;
    records[k].key = &rows[first + k][c];
    position[k] = k;
    occupant[k] = k;
  }
  std::sort(records.begin(), records.end(), keyBefore<T>);
  for (int t = 0; t < n - 1; t++) {
    const int r = records[t].row;
    const int p = position[r];
    const int w = occupant[t];
    rows[first + t].swap(rows[first + p]);
    position[r] = t;
    occupant[t] = r;
    position[w] = p;
    occupant[p] = w;
  }
}

// ---------------------------------------------------------------- element-wise arithmetic

template <typename T>
void Matrix<T>::checkSameSizes(const Matrix<T>& m, const char* where) const {
  if (size1 != m.size1 || size2 != m.size2) raise<SizeError>(where, "The dimensions of the two matrices differ");
}

template <typename T>
Matrix<T> Matrix<T>::operator+(const Matrix<T>& m) const {
  checkSameSizes(m, "Matrix<T> Matrix<T>::operator+(const Matrix&) const");
  Matrix<T> r(size1, size2, owner);
  for (int i = 0; i < size1; i++) r.rows[i] = rows[i] + m.rows[i];
  return r;
}

template <typename T>
Matrix<T> Matrix<T>::operator-(const Matrix<T>& m) const {
  checkSameSizes(m, "Matrix<T> Matrix<T>::operator-(const Matrix&) const");
  Matrix<T> r(size1, size2, owner);
  for (int i = 0; i < size1; i++) r.rows[i] = rows[i] - m.rows[i];
  return r;
}

template <typename T>
Matrix<T> Matrix<T>::pointwiseProduct(const Matrix<T>& m) const {
  const char* where = "Matrix<T> Matrix<T>::pointwiseProduct(const Matrix&) const";
  checkSameSizes(m, where);
  // Elements are read straight from the row buffers up to size2, so a row that
  // was resized through its reference must be refused before any read.
  for (int i = 0; i < size1; i++)
    if (rows[i].getSize() != size2 || m.rows[i].getSize() != size2)
      raise<SizeError>(where, "The dimensions of the two matrices differ");
  Matrix<T> r(size1, size2, owner);
  for (int i = 0; i < size1; i++) {
    const T* a = rows[i].data();
    const T* b = m.rows[i].data();
    T* c = r.rows[i].data();
    for (int j = 0; j < size2; j++) c[j] = wrapMul(a[j], b[j]);
  }
  return r;
}

template <typename T>
void Matrix<T>::operator+=(const Matrix<T>& m) {
  checkSameSizes(m, "void Matrix<T>::operator+=(const Matrix&)");
  for (int i = 0; i < size1; i++) rows[i] += m.rows[i];
}

template <typename T>
void Matrix<T>::operator-=(const Matrix<T>& m) {
  checkSameSizes(m, "void Matrix<T>::operator-=(const Matrix&)");
  for (int i = 0; i < size1; i++) rows[i] -= m.rows[i];
}

// ---------------------------------------------------------------- scalar arithmetic

namespace {

// The in-place and the copying division report alike, as the vector operators do.
const char* const kScalarDivisionWhere = "void Matrix<T>::operator/=(T)";

template <typename T>
void checkDivisor(T x) {
  if constexpr (std::is_integral_v<T>) {
    if (x == T(0)) raise<MathError>(kScalarDivisionWhere, "Division by zero");
  } else {
    (void)x;
  }
}

}  // namespace

template <typename T>
void Matrix<T>::operator+=(T x) {
  for (int i = 0; i < size1; i++) rows[i] += x;
}

template <typename T>
void Matrix<T>::operator-=(T x) {
  for (int i = 0; i < size1; i++) rows[i] -= x;
}

template <typename T>
void Matrix<T>::operator*=(T x) {
  for (int i = 0; i < size1; i++) rows[i] *= x;
}

template <typename T>
void Matrix<T>::operator/=(T x) {
  checkDivisor(x);
  for (int i = 0; i < size1; i++) rows[i] /= x;
}

template <typename T>
Matrix<T> Matrix<T>::operator+(T x) const {
  Matrix<T> r(*this);
  r += x;
  return r;
}

template <typename T>
Matrix<T> Matrix<T>::operator-(T x) const {
  Matrix<T> r(*this);
  r -= x;
  return r;
}

template <typename T>
Matrix<T> Matrix<T>::operator*(T x) const {
  Matrix<T> r(*this);
  r *= x;
  return r;
}

template <typename T>
Matrix<T> Matrix<T>::operator/(T x) const {
  checkDivisor(x);
  Matrix<T> r(*this);
  r /= x;
  return r;
}

template <typename T>
Matrix<T> Matrix<T>::operator-() const {
  Matrix<T> r(size1, size2, owner);
  for (int i = 0; i < size1; i++) r.rows[i] = -rows[i];
  return r;
}

// ---------------------------------------------------------------- statistics

namespace {

template <typename T>
constexpr bool isFloating = std::is_floating_point_v<T>;
template <typename T>
constexpr bool isByte = std::is_same_v<T, char> || std::is_same_v<T, unsigned char>;

// Sum and count of all elements of the char types, in 64 bits: the element
// count alone can exceed what the type holds, so nothing wraps here.
template <typename T>
std::int64_t wideMean(const Vector<T>* rows, int n, int p) {
  std::int64_t total = 0;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < p; j++) total += rows[i][j];
  return total / (static_cast<std::int64_t>(n) * p);
}

template <typename T>
std::int64_t wideVariance(const Vector<T>* rows, int n, int p, std::int64_t mean) {
  std::int64_t total = 0;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < p; j++) {
      const std::int64_t d = rows[i][j] - mean;
      total += d * d;
    }
  return total / (static_cast<std::int64_t>(n) * p);
}

}  // namespace

namespace {

// One statistic of every row, in row order.
template <typename T>
Vector<T> perRow(const Matrix<T>& m, T (Vector<T>::*statistic)() const) {
  Vector<T> r(m.getSize1());
  for (int i = 0; i < m.getSize1(); i++) r[i] = (m[i].*statistic)();
  return r;
}

}  // namespace

template <typename T>
Vector<T> Matrix<T>::min() const {
  return perRow(*this, &Vector<T>::min);
}

template <typename T>
Vector<T> Matrix<T>::max() const {
  return perRow(*this, &Vector<T>::max);
}

template <typename T>
Vector<T> Matrix<T>::sum() const {
  return perRow(*this, &Vector<T>::sum);
}

template <typename T>
Vector<T> Matrix<T>::mean() const {
  return perRow(*this, &Vector<T>::mean);
}

template <typename T>
Vector<T> Matrix<T>::var() const {
  return perRow(*this, &Vector<T>::var);
}

template <typename T>
Vector<T> Matrix<T>::std() const {
  return perRow(*this, &Vector<T>::std);
}

template <typename T>
Vector<T> Matrix<T>::prod() const {
  return perRow(*this, &Vector<T>::prod);
}

template <typename T>
Vector<T> Matrix<T>::range() const {
  if (size1 <= 0 || size2 <= 0) raise<SizeError>("Vector<T> Matrix<T>::range() const", "This matrix is empty.");
  Vector<T> r = rows[0].range();
  for (int i = 1; i < size1; i++) {
    const Vector<T> b = rows[i].range();
    // Two independent tests: a NaN never replaces a bound.
    if (b[1] > r[1]) r[1] = b[1];
    if (b[0] < r[0]) r[0] = b[0];
  }
  return r;
}

template <typename T>
T Matrix<T>::mean2() const {
  if constexpr (isFloating<T>) {
    if (size1 <= 0 || size2 <= 0) return T(0);
    const T total = sum().sum();
    return total / static_cast<T>(static_cast<std::int64_t>(size1) * size2);
  } else if constexpr (isByte<T>) {
    if (size1 <= 0 || size2 <= 0) return T(0);
    return static_cast<T>(wideMean(rows, size1, size2));
  } else {
    refuseForElementType<T>("T Matrix<T>::mean2() const");
  }
}

template <typename T>
T Matrix<T>::var2() const {
  if constexpr (isFloating<T>) {
    if (size1 <= 0 || size2 <= 0) return T(0);
    const T m = mean2();
    T total = T(0);
    for (int i = 0; i < size1; i++)
      for (int j = 0; j < size2; j++) {
        const T d = rows[i][j] - m;
        total = total + d * d;
      }
    return total / static_cast<T>(static_cast<std::int64_t>(size1) * size2);
  } else if constexpr (isByte<T>) {
    if (size1 <= 0 || size2 <= 0) return T(0);
    const std::int64_t v = wideVariance(rows, size1, size2, wideMean(rows, size1, size2));
    return v > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max() : static_cast<T>(v);
  } else {
    refuseForElementType<T>("T Matrix<T>::var2() const");
  }
}

template <typename T>
T Matrix<T>::std2() const {
  if constexpr (isFloating<T>) {
    return std::sqrt(var2());
  } else if constexpr (isByte<T>) {
    if (size1 <= 0 || size2 <= 0) return T(0);
    // The root of the unsaturated variance: at most 127.5, so it fits in T.
    const std::int64_t v = wideVariance(rows, size1, size2, wideMean(rows, size1, size2));
    return static_cast<T>(floatToInt(std::sqrt(static_cast<double>(v))));
  } else {
    refuseForElementType<T>("T Matrix<T>::std2() const");
  }
}

template <typename T>
T Matrix<T>::snorm() const {
  T total = T(0);
  for (int i = 0; i < size1; i++) {
    const T s = rows[i].scalarProduct(rows[i]);
    total = wrapAdd(total, s);
  }
  return total;
}

template <typename T>
Vector<unsigned int> Matrix<T>::histogram(T origin, T width, unsigned int nbins) const {
  const char* where = "Vectorui Matrix<T>::histogram(...) const";
  if (nbins > static_cast<unsigned int>(INT_MAX)) raise<SizeError>(where, "Invalid number of bins");
  const int n = static_cast<int>(nbins);
  bool hasElements = false;
  for (int i = 0; i < size1 && !hasElements; i++) hasElements = rows[i].getSize() > 0;
  if (n == 0 && hasElements) raise<SizeError>(where, "Invalid number of bins");
  Vector<unsigned int> counts(n);
  counts.setZeros();
  if (!hasElements) return counts;
  // Each element goes straight into its bin: adding per-row histograms would
  // cost rows x bins, which is large for 16-bit image data.
  unsigned int* count = counts.data();
  for (int i = 0; i < size1; i++) {
    const Vector<T>& row = rows[i];
    for (int j = 0; j < row.getSize(); j++) ++count[Vector<T>::histogramBin(row[j], origin, width, n)];
  }
  return counts;
}

// ---------------------------------------------------------------- products

template <typename T>
Matrix<T> Matrix<T>::operator*(const Matrix<T>& b) const {
  if (size2 != b.size1)
    raise<SizeError>("Matrix<T> Matrix<T>::operator*(const Matrix&) const",
                     "The dimensions of the two matrices are not compatible");
  const int n = size1, m = size2, p = b.size2;
  Matrix<T> c(n, p, owner);
  c.fill(T(0));
  // i-k-j order: the inner loop runs along contiguous rows of B and C, and
  // every C[i][j] still takes its terms in increasing k, so the sums are the
  // same bit for bit as in the textbook i-j-k order.
  for (int i = 0; i < n; i++) {
    T* ci = c.rows[i].data();
    const Vector<T>& ai = rows[i];
    for (int k = 0; k < m; k++) {
      const T a = ai[k];
      const T* bk = b.rows[k].data();
      // The j iterations touch distinct elements of C, so running them in
      // vector lanes changes no rounding.
#pragma omp simd
      for (int j = 0; j < p; j++) ci[j] = addProduct(ci[j], a, bk[j]);
    }
  }
  return c;
}

template <typename T>
void Matrix<T>::operator*=(const Matrix<T>& b) {
  if (b.size1 != size2)
    raise<SizeError>("void Matrix<T>::operator*=(const Matrix&)",
                     "The dimensions of the two matrices are not compatible");
  // B is only read while the product is formed, so B may be this matrix.
  // The product already has this matrix's storage mode.
  Matrix<T> prod = *this * b;
  if (prod.size1 == size1 && prod.size2 == size2) {
    for (int i = 0; i < size1; i++) rows[i] = prod.rows[i];
    return;
  }
  // The shape changes: resize through the virtual setSize so that a derived
  // class's rule applies, but keep the old storage aside until that succeeds,
  // so that this matrix is unchanged on any exception.
  Matrix<T> old;
  swap(old);
  owner = old.owner;  // an empty result keeps the mode too
  try {
    setSize(prod.size1, prod.size2, old.owner);
  } catch (...) {
    clear();
    swap(old);
    throw;
  }
  for (int i = 0; i < size1; i++) rows[i] = prod.rows[i];
}

template <typename T>
Vector<T> Matrix<T>::operator*(const Vector<T>& v) const {
  if (size2 != v.getSize())
    raise<SizeError>("Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                     "Incompatible vector and matrix dimensions");
  Vector<T> w(size1);
  for (int i = 0; i < size1; i++) w[i] = rows[i].scalarProduct(v);
  return w;
}

// ---------------------------------------------------------------- outer product

// Declared with Vector<T>; defined here, where Matrix<T> is complete.
template <typename T>
Matrix<T> Vector<T>::outerProduct(const Vector<T>& v) const {
  const int n = getSize(), p = v.getSize();
  Matrix<T> m(n, p, false);
  for (int i = 0; i < n; i++) {
    const T x = (*this)[i];
    Vector<T>& row = m[i];
    for (int j = 0; j < p; j++) row[j] = wrapMul(x, v[j]);
  }
  return m;
}

// ---------------------------------------------------------------- decompositions
//
// Householder and Givens transforms, bidiagonalisation, the singular value
// decomposition with what rests on it.

namespace {
namespace decomposition {

// The float algorithms take a few named steps in double.
template <typename T>
using Wider = std::conditional_t<std::is_same_v<T, float>, double, T>;

}  // namespace decomposition
}  // namespace

template <typename T>
void Matrix<T>::leftHouseholderTransform(const Vector<T>& v, T beta, int i1, int i2, int j1, int j2) {
  if (static_cast<std::int64_t>(v.getSize()) != static_cast<std::int64_t>(i2) - i1 + 1)
    raiseAt<SizeError>("Matrix<T> Matrix<T>::leftHouseholderTransform(...)");
  assert(j1 > j2 || (i1 >= 0 && i2 < size1 && j1 >= 0 && j2 < size2));
  const int m = i2 - i1 + 1;
  // Column by column: the sum of a column is complete before any of its
  // elements changes, so no temporary is needed. Other results depend on the
  // grouping v[k] * (s * beta).
  for (int j = j1; j <= j2; j++) {
    T s = T(0);
    for (int k = 0; k < m; k++) s = addProduct(s, rows[i1 + k][j], v[k]);
    const T sb = wrapMul(s, beta);
    for (int k = 0; k < m; k++) {
      T& a = rows[i1 + k][j];
      a = wrapSub(a, wrapMul(v[k], sb));
    }
  }
}

template <typename T>
void Matrix<T>::rightHouseholderTransform(const Vector<T>& v, T beta, int i1, int i2, int j1, int j2) {
  if (static_cast<std::int64_t>(v.getSize()) != static_cast<std::int64_t>(j2) - j1 + 1)
    raise<SizeError>("Matrix<T> Matrix<T>::rightHouseholderTransform(...)",
                     "Incompatible block and Householder vector dimensions");
  assert(i1 > i2 || (i1 >= 0 && i2 < size1 && j1 >= 0 && j2 < size2));
  const int m = j2 - j1 + 1;
  for (int r = i1; r <= i2; r++) {
    T* a = rows[r].data() + j1;
    T s = T(0);
    for (int k = 0; k < m; k++) s = addProduct(s, a[k], v[k]);
    const T sb = wrapMul(s, beta);
    for (int k = 0; k < m; k++) a[k] = wrapSub(a[k], wrapMul(v[k], sb));
  }
}

// The whole-matrix forms are composed of the library's own operations and
// give exactly their results, temporaries included.
template <typename T>
void Matrix<T>::leftHouseholderTransform(const Vector<T>& v, T beta) {
  if (v.getSize() != size1) raiseAt<SizeError>("Matrix<T> Matrix<T>::leftHouseholderTransform(...)");
  const Vector<T> w = (transpose() * v) * beta;
  *this -= v.outerProduct(w);
}

template <typename T>
void Matrix<T>::rightHouseholderTransform(const Vector<T>& v, T beta) {
  if (v.getSize() != size2) raiseAt<SizeError>("Matrix<T> Matrix<T>::rightHouseholderTransform(...)");
  const Vector<T> w = (*this * beta) * v;
  *this -= w.outerProduct(v);
}

template <typename T>
void Matrix<T>::givens(T& c, T& s, T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    using W = decomposition::Wider<T>;
    if (b == T(0)) {
      c = T(1);
      s = T(0);
    } else if (std::fabs(a) > std::fabs(b)) {
      const T tau = -b / a;
      c = static_cast<T>(W(1) / std::sqrt(W(1) + static_cast<W>(tau * tau)));
      s = tau * c;
    } else {
      // Ties come here, so (1, 1) gives s = 1/sqrt(2), c = -1/sqrt(2).
      const T tau = -a / b;
      s = static_cast<T>(W(1) / std::sqrt(W(1) + static_cast<W>(tau * tau)));
      c = s * tau;
    }
  } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, unsigned char>) {
    // Integer quotients truncated and stored in T, roots and reciprocals in
    // double truncated to T: only (1, 0), (0, 1) or (0, 0) can come out.
    const int ia = a, ib = b;
    if (ib == 0) {
      c = T(1);
      s = T(0);
    } else if ((ia < 0 ? -ia : ia) > (ib < 0 ? -ib : ib)) {
      const T tau = static_cast<T>(-ib / ia);
      const double t = static_cast<double>(tau);
      c = static_cast<T>(1.0 / std::sqrt(1.0 + t * t));
      s = wrapMul(tau, c);
    } else {
      const T tau = static_cast<T>(-ia / ib);
      const double t = static_cast<double>(tau);
      s = static_cast<T>(1.0 / std::sqrt(1.0 + t * t));
      c = wrapMul(s, tau);
    }
  } else {
    (void)c;
    (void)s;
    (void)a;
    (void)b;
    refuseForElementType<T>("void Matrix<T>::givens(...)");
  }
}

template <typename T>
void Matrix<T>::leftGivensRotate(const T& c, const T& s, int i, int k) {
  assert(i >= 0 && i < size1 && k >= 0 && k < size1);
  T* ri = rows[i].data();
  T* rk = rows[k].data();
  for (int j = 0; j < size2; j++) {
    const T x = ri[j];
    const T y = rk[j];
    ri[j] = wrapSub(wrapMul(c, x), wrapMul(s, y));
    rk[j] = wrapAdd(wrapMul(s, x), wrapMul(c, y));
  }
}

template <typename T>
void Matrix<T>::rightGivensRotate(const T& c, const T& s, int i, int k) {
  assert(i >= 0 && i < size2 && k >= 0 && k < size2);
  for (int r = 0; r < size1; r++) {
    T* row = rows[r].data();
    const T x = row[i];
    const T y = row[k];
    row[i] = wrapSub(wrapMul(c, x), wrapMul(s, y));
    row[k] = wrapAdd(wrapMul(s, x), wrapMul(c, y));
  }
}

template <typename T>
void Matrix<T>::householderBidiag(SquareMatrix<T>* u, SquareMatrix<T>* v) {
  if constexpr (!std::is_floating_point_v<T>) {
    (void)u;
    (void)v;
    refuseForElementType<T>("Matrix<T> Matrix<T>::householderBidiag(...) const");
  } else {
    const int n = size1, p = size2;
    if (p > n)
      raise<SizeError>("Matrix<T> Matrix<T>::householderBidiag(...) const",
                       "Cannot perform bidiagonalization of (n,p) matrix with p > n");
    if (u != nullptr) {
      u->setSize(n, n, false);
      u->setIdentity();
    }
    if (v != nullptr) {
      v->setSize(p, p, false);
      v->setIdentity();
    }
    Vector<T> x;
    T beta;
    for (int j = 0; j < p; j++) {
      // The column piece has at least one element because p <= n. A negative
      // one-element piece gets beta = 2 and is negated with its row of U:
      // that keeps the diagonal non-negative.
      x.setSize(n - j);
      for (int i = j; i < n; i++) x[i - j] = rows[i][j];
      x.householderVector(beta);
      leftHouseholderTransform(x, beta, j, n - 1, j, p - 1);
      // Exact zeros where the reflection leaves rounding residues; no later
      // step touches these elements again.
      for (int i = j + 1; i < n; i++) rows[i][j] = T(0);
      if (u != nullptr) u->leftHouseholderTransform(x, beta, j, n - 1, 0, n - 1);
      if (j < p - 2) {
        x.setSize(p - j - 1);
        for (int k = j + 1; k < p; k++) x[k - j - 1] = rows[j][k];
        x.householderVector(beta);
        rightHouseholderTransform(x, beta, j, n - 1, j + 1, p - 1);
        for (int k = j + 2; k < p; k++) rows[j][k] = T(0);
        if (v != nullptr) v->rightHouseholderTransform(x, beta, 0, p - 1, j + 1, p - 1);
      }
    }
  }
}

namespace {
namespace decomposition {

thread_local int svdPasses = 0;

// Row i of U is the left singular vector of s[i]: negating s[i] negates it.
template <typename T>
void negateRow(SquareMatrix<T>& m, int i) {
  Vector<T>& row = m[i];
  for (int j = 0; j < row.getSize(); j++) row[j] = -row[j];
}

// The Golub-Kahan iteration on the p x p upper bidiagonal B, rotating U's
// rows and V's columns along. Returns the passes it ran.
template <typename T>
int golubKahan(SquareMatrix<T>& b, SquareMatrix<T>* u, SquareMatrix<T>* v, const char* where) {
  using W = Wider<T>;
  const int p = b.getSize();
  const T eps = Vector<T>::epsilon();
  T norm;
  {
    const Vector<T> d = b.diagonal();
    const Vector<T> f = b.upperDiagonal();
    norm = std::sqrt(d.scalarProduct(d) + f.scalarProduct(f));
  }
  const T tol = eps * norm;
  // Far above what finite input needs (a few passes per value); reaching it
  // means the input defeats the iteration, which must not spin for ever.
  const long long bound = 75LL * p * p;
  T c = T(0), s = T(0);
  long long pass = 0;
  for (;;) {
    if (pass == bound) raise<MathError>(where, "svd did not converge");
    pass++;
    if (p == 1) break;

    for (int i = 0; i + 1 < p; i++)
      if (std::fabs(b[i][i + 1]) < eps * (std::fabs(b[i][i]) + std::fabs(b[i + 1][i + 1]))) b[i][i + 1] = T(0);

    // Lowest unreduced block [k0, q].
    int q = 0;
    for (int k = p - 1; k >= 1; k--)
      if (b[k - 1][k] != T(0)) {
        q = k;
        break;
      }
    if (q == 0) break;
    int k0 = q - 1;
    while (k0 > 0 && b[k0 - 1][k0] != T(0)) k0--;

    // A negligible diagonal entry inside the block: chase its row's
    // superdiagonal entry out to the right edge.
    bool chased = false;
    for (int i = k0; i < q; i++) {
      if (!(std::fabs(b[i][i]) < tol)) continue;
      chased = true;
      for (int j = i + 1; j < p; j++) {
        Matrix<T>::givens(c, s, b[j][j], b[i][j]);
        const T bjj = b[j][j], bij = b[i][j];
        b[j][j] = c * bjj - s * bij;
        b[i][j] = T(0);
        if (j < p - 1) {
          b[i][j + 1] = s * b[j][j + 1];
          b[j][j + 1] = c * b[j][j + 1];
        }
        if (u != nullptr) u->leftGivensRotate(c, s, j, i);
      }
    }

    // A negligible last diagonal entry: chase its column's entry up to row 0.
    if (std::fabs(b[q][q]) < tol) {
      for (int j = q - 1; j >= 0; j--) {
        Matrix<T>::givens(c, s, b[j][j], b[j][q]);
        const T bjj = b[j][j], bjq = b[j][q];
        b[j][j] = c * bjj - s * bjq;
        b[j][q] = T(0);
        if (j > 0) {
          b[j - 1][q] = s * b[j - 1][j];
          b[j - 1][j] = c * b[j - 1][j];
        }
        if (v != nullptr) v->rightGivensRotate(c, s, j, q);
      }
      continue;
    }
    if (chased) continue;

    // One implicit-shift step on the block, with the Wilkinson shift of the
    // trailing 2 x 2 block of B^T B.
    const T dq1 = b[q - 1][q - 1], dq = b[q][q], fq1 = b[q - 1][q];
    const T fq2 = q >= 2 ? b[q - 2][q - 1] : T(0);
    const T t11 = dq1 * dq1 + fq2 * fq2;
    const T t12 = dq1 * fq1;
    const T t22 = dq * dq + fq1 * fq1;
    const T dd = t11 - t22;
    T e;
    if constexpr (std::is_same_v<T, float>)
      e = static_cast<T>(2.0 * static_cast<double>(dq1) * static_cast<double>(fq1));
    else
      e = T(2) * t12;
    const T ad = std::fabs(dd), ae = std::fabs(e);
    T r = T(0);
    if (ad != T(0) || ae != T(0)) {
      const T larger = ad > ae ? ad : ae;
      const T smaller = ad > ae ? ae : ad;
      const T ratio = smaller / larger;
      const T square = ratio * ratio;
      r = static_cast<T>(static_cast<W>(larger) * std::sqrt(W(1) + static_cast<W>(square)));
    }
    const T lambdaPlus = (t11 + t22 + r) / T(2);
    const T lambdaMinus = (t11 + t22 - r) / T(2);
    const T mu = std::fabs(lambdaPlus - t22) < std::fabs(lambdaMinus - t22) ? lambdaPlus : lambdaMinus;
    T y = b[k0][k0] * b[k0][k0] - mu;
    T z = b[k0][k0] * b[k0][k0 + 1];
    for (int k = k0; k < q; k++) {
      Matrix<T>::givens(c, s, y, z);
      b.rightGivensRotate(c, s, k, k + 1);
      if (v != nullptr) v->rightGivensRotate(c, s, k, k + 1);
      y = b[k][k];
      z = b[k + 1][k];
      Matrix<T>::givens(c, s, y, z);
      b.leftGivensRotate(c, s, k, k + 1);
      if (u != nullptr) u->leftGivensRotate(c, s, k, k + 1);
      if (k < q - 1) {
        y = b[k][k + 1];
        z = b[k][k + 2];
      }
    }
  }
  return pass > INT_MAX ? INT_MAX : static_cast<int>(pass);
}

}  // namespace decomposition
}  // namespace

template <typename T>
Vector<T> Matrix<T>::svd(SquareMatrix<T>* u, SquareMatrix<T>* v) const {
  decomposition::svdPasses = 0;
  if constexpr (!std::is_floating_point_v<T>) {
    (void)u;
    (void)v;
    refuseForElementType<T>("Matrix<T> Matrix<T>::svd(...) const");
  } else {
    const char* where = "Vector<T> Matrix<T>::svd(...) const";
    const int n = size1, p = size2;
    if (p > n) raise<SizeError>(where, "Cannot perform svd of (n,p) matrix with p > n");
    // NaN and infinity would defeat every convergence test of the iteration.
    T largest = T(0);
    for (int i = 0; i < n; i++)
      for (int j = 0; j < p; j++) {
        const T x = rows[i][j];
        if (!std::isfinite(x)) raise<MathError>(where, "Cannot perform svd of a matrix with non-finite elements");
        if (std::fabs(x) > largest) largest = std::fabs(x);
      }
    if (p <= 0) {
      if (u != nullptr) {
        u->setSize(n > 0 ? n : 0, n > 0 ? n : 0, false);
        u->setIdentity();
      }
      if (v != nullptr) v->setSize(0, 0, false);
      return Vector<T>(0);
    }
    // Work on a copy scaled by a power of two so that its largest element
    // lies in [0.5, 1): squares then neither overflow nor vanish, and since
    // every test of the iteration is scale-invariant, the scaling changes no
    // bit of the result on ordinary input. U and V are unaffected.
    Matrix<T> w(*this);
    int exponent = 0;
    if (largest > T(0)) {
      std::frexp(largest, &exponent);
      for (int i = 0; i < n; i++)
        for (int j = 0; j < p; j++) w.rows[i][j] = std::ldexp(w.rows[i][j], -exponent);
    }
    w.householderBidiag(u, v);
    // Rows p .. n - 1 of the reduced copy are zero: the iteration needs only
    // the leading block.
    SquareMatrix<T> b(p);
    for (int i = 0; i < p; i++)
      for (int j = 0; j < p; j++) b[i][j] = w.rows[i][j];
    decomposition::svdPasses = decomposition::golubKahan(b, u, v, where);

    Vector<T> values = b.diagonal();
    for (int i = 0; i < p; i++) {
      if (values[i] < T(0)) {
        values[i] = -values[i];
        if (u != nullptr) decomposition::negateRow(*u, i);
      }
      values[i] = std::ldexp(values[i], exponent);
    }
    return values;
  }
}

template <typename T>
int Matrix<T>::lastSvdPassCount() {
  return decomposition::svdPasses;
}

namespace {
namespace decomposition {

// bool, short, unsigned short, int and unsigned int refuse the pseudo-inverse
// themselves; char and unsigned char pass on the refusal of svd.
template <typename T>
constexpr bool refusesPinverse = std::is_same_v<T, bool> || std::is_same_v<T, short> ||
                                 std::is_same_v<T, unsigned short> || std::is_same_v<T, int> ||
                                 std::is_same_v<T, unsigned int>;

// A singular value takes part unless it lies below the cut-off. Zero values
// never do: the zero matrix has cut-off 0 and would divide by it.
template <typename T>
bool dropped(T value, T cut) {
  return value < cut || value == T(0);
}

// Without columns there are no values, and the maximum's SizeError passes on
// unchanged.
template <typename T>
T pseudoInverseCut(const Vector<T>& values, int n) {
  return Vector<T>::epsilon() * (values.max() * static_cast<T>(n));
}

}  // namespace decomposition
}  // namespace

template <typename T>
Matrix<T> Matrix<T>::pinverse() const {
  const char* call = "Matrix<T> Matrix<T>::pinverse() const";
  if constexpr (decomposition::refusesPinverse<T>) {
    refuseForElementType<T>(call);
  } else if constexpr (!std::is_floating_point_v<T>) {
    try {
      (void)svd(nullptr, nullptr);
    } catch (Exception& e) {
      e.addCall(call);
      throw;
    }
    return Matrix<T>();
  } else {
    SquareMatrix<T> u, v;
    Vector<T> values;
    try {
      values = svd(&u, &v);
    } catch (Exception& e) {
      e.addCall(call);
      throw;
    }
    const int n = size1, p = size2;
    const T cut = decomposition::pseudoInverseCut(values, n);
    // Rows 0 .. p - 1 of U, each divided by its singular value or zeroed.
    Matrix<T> x;
    x.setSize(p, n, false);
    for (int i = 0; i < p; i++) {
      const Vector<T>& row = u[i];
      Vector<T>& out = x.rows[i];
      if (decomposition::dropped(values[i], cut)) {
        out.fill(T(0));
      } else {
        for (int j = 0; j < n; j++) out[j] = row[j] / values[i];
      }
    }
    return v * x;
  }
}

template <typename T>
Vector<T> Matrix<T>::solve(const Vector<T>& b) const {
  const char* call = "Vector<T> Matrix<T>::solve(...) const";
  if constexpr (!std::is_floating_point_v<T>) {
    (void)b;
    try {
      (void)svd(nullptr, nullptr);
    } catch (Exception& e) {
      e.addCall(call);
      throw;
    }
    return Vector<T>();
  } else {
    SquareMatrix<T> u, v;
    Vector<T> values;
    try {
      values = svd(&u, &v);
    } catch (Exception& e) {
      e.addCall(call);
      throw;
    }
    const int p = size2;
    const T cut = decomposition::pseudoInverseCut(values, size1);
    Vector<T> w(p);
    for (int i = 0; i < p; i++) {
      // A b of the wrong size fails here, in the scalar product, at the first
      // value that takes part.
      if (decomposition::dropped(values[i], cut))
        w[i] = T(0);
      else
        w[i] = u[i].scalarProduct(b) / values[i];
    }
    return v * w;
  }
}

// ---------------------------------------------------------------- instantiations

template class Matrix<bool>;
template class Matrix<char>;
template class Matrix<unsigned char>;
template class Matrix<short>;
template class Matrix<unsigned short>;
template class Matrix<int>;
template class Matrix<unsigned int>;
template class Matrix<float>;
template class Matrix<double>;
template class Matrix<long double>;

template Matrix<float> Matrix<int>::toType<float>() const;
template Matrix<double> Matrix<int>::toType<double>() const;
template Matrix<long double> Matrix<int>::toType<long double>() const;
template Matrix<int> Matrix<float>::toType<int>() const;
template Matrix<double> Matrix<float>::toType<double>() const;
template Matrix<long double> Matrix<float>::toType<long double>() const;
template Matrix<int> Matrix<double>::toType<int>() const;
template Matrix<float> Matrix<double>::toType<float>() const;
template Matrix<long double> Matrix<double>::toType<long double>() const;
template Matrix<int> Matrix<long double>::toType<int>() const;
template Matrix<float> Matrix<long double>::toType<float>() const;
template Matrix<double> Matrix<long double>::toType<double>() const;

template Matrix<bool> Vector<bool>::outerProduct(const Vector<bool>&) const;
template Matrix<char> Vector<char>::outerProduct(const Vector<char>&) const;
template Matrix<unsigned char> Vector<unsigned char>::outerProduct(const Vector<unsigned char>&) const;
template Matrix<short> Vector<short>::outerProduct(const Vector<short>&) const;
template Matrix<unsigned short> Vector<unsigned short>::outerProduct(const Vector<unsigned short>&) const;
template Matrix<int> Vector<int>::outerProduct(const Vector<int>&) const;
template Matrix<unsigned int> Vector<unsigned int>::outerProduct(const Vector<unsigned int>&) const;
template Matrix<float> Vector<float>::outerProduct(const Vector<float>&) const;
template Matrix<double> Vector<double>::outerProduct(const Vector<double>&) const;
template Matrix<long double> Vector<long double>::outerProduct(const Vector<long double>&) const;
