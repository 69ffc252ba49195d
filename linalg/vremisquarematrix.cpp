/*
 * Implements SquareMatrix<T>, the square form of Matrix<T>, whose setSize overrides refuse any n
 * != p. Fills, diagonal accessors and tests write and read the row vectors directly. The numeric
 * parts share one pattern: luDecomp overwrites a matrix with its LU factors and a pivot record,
 * which luSolve must then receive unchanged; det and inverse run that pair on a copy. The
 * tridiagonal solvers work only on the vectors passed in, and the Jacobi eigen-decomposition
 * rotates a copy while accumulating eigenvectors in v. Only int, float, double and long double get
 * the whole class, and int refuses every numeric member.
 */
#include "linalg/vremisquarematrix.h"

#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/arithmetic.h"
#include "support/exception.h"
#include "support/matherror.h"
#include "support/raise.h"
#include "support/sizeerror.h"

// ---------------------------------------------------------------- class and sizing

template <typename T>
SquareMatrix<T>::SquareMatrix() : Matrix<T>() {}

// The base constructor sizes through Matrix<T>::setSize with flag false, so the new matrix has
// per-row storage.
template <typename T>
SquareMatrix<T>::SquareMatrix(int n) : Matrix<T>(n, n, false) {}

template <typename T>
SquareMatrix<T>::SquareMatrix(const Matrix<T>& m) : Matrix<T>() {
  // The sizes are compared before anything is allocated; the qualified setSize then takes m's
  // storage mode, and each row is assigned from m's row.
  if (m.getSize1() != m.getSize2()) raiseAt<SizeError>("SquareMatrix<T>::SquareMatrix(const Matrix<T>&)");
  const int n = m.getSize1();
  SquareMatrix<T>::setSize(n, n, m.isOwner());
  for (int i = 0; i < n; i++) this->rows[i] = m[i];
}

template <typename T>
SquareMatrix<T>::SquareMatrix(const SquareMatrix<T>& m) : Matrix<T>(m) {}

// flag true gives the 4 x 4 homogeneous form, where row 3 and column 3 are those of the identity;
// the upper-left 3 x 3 block is the same in both forms.
template <typename T>
SquareMatrix<T>::SquareMatrix(const Quaternion<T>& q, bool flag) : Matrix<T>() {
  const int n = flag ? 4 : 3;
  SquareMatrix<T>::setSize(n, n, false);
  Vector<T>* r = this->rows;
  if (flag) {
    r[3].fill(T(0));
    r[3][3] = T(1);
    r[0][3] = T(0);
    r[1][3] = T(0);
    r[2][3] = T(0);
  }
  const T w = q.w, x = q.x, y = q.y, z = q.z;
  const T ww = wrapMul(w, w), xx = wrapMul(x, x), yy = wrapMul(y, y), zz = wrapMul(z, z);
  const T xy = wrapMul(x, y), xz = wrapMul(x, z), yz = wrapMul(y, z);
  const T wx = wrapMul(w, x), wy = wrapMul(w, y), wz = wrapMul(w, z);
  // Each doubled term is its bracket added to itself.
  auto twice = [](T t) { return wrapAdd(t, t); };
  // The quaternion is not normalised: the diagonal uses ww + xx - yy - zz, so every element scales
  // with w^2 + x^2 + y^2 + z^2. For q = (w 0, x 1, y 0, z 0) the block is diag(1, -1, -1), a
  // half-turn about the first axis.
  r[0][0] = wrapSub(wrapSub(wrapAdd(ww, xx), yy), zz);
  r[0][1] = twice(wrapSub(xy, wz));
  r[0][2] = twice(wrapAdd(xz, wy));
  r[1][0] = twice(wrapAdd(xy, wz));
  r[1][1] = wrapSub(wrapAdd(wrapSub(ww, xx), yy), zz);
  r[1][2] = twice(wrapSub(yz, wx));
  r[2][0] = twice(wrapSub(xz, wy));
  r[2][1] = twice(wrapAdd(yz, wx));
  r[2][2] = wrapAdd(wrapSub(wrapSub(ww, xx), yy), zz);
}

template <typename T>
SquareMatrix<T>::~SquareMatrix() {}

template <typename T>
SquareMatrix<T>& SquareMatrix<T>::operator=(const SquareMatrix<T>& m) {
  Matrix<T>::operator=(m);
  return *this;
}

template <typename T>
void SquareMatrix<T>::setSize(int n, int p, bool flag) {
  // Every resize, including one reached virtually through the base class, passes this test, so n
  // != p raises SizeError before anything changes.
  if (n != p)
    raise<SizeError>("void SquareMatrix<T>::setSize(const int, const int)", "Arguments n and p have distinct values.");
  Matrix<T>::setSize(n, n, flag);
}

template <typename T>
void SquareMatrix<T>::setSize(int n, bool flag) {
  setSize(n, n, flag);
}

// ---------------------------------------------------------------- fills

template <typename T>
void SquareMatrix<T>::setZeros(int n) {
  // A changed size gives per-row storage; an unchanged size keeps the current mode, and the fill
  // then overwrites every element.
  setSize(n, n, false);
  this->fill(T(0));
}

template <typename T>
void SquareMatrix<T>::setOnes(int n) {
  setSize(n, n, false);
  this->fill(T(1));
}

template <typename T>
void SquareMatrix<T>::setIdentity() {
  // Works at the current size: each row is cleared and then gets its diagonal one, so a 0 x 0
  // matrix stays as it is.
  for (int i = 0; i < this->size1; i++) {
    this->rows[i].fill(T(0));
    this->rows[i][i] = T(1);
  }
}

template <typename T>
void SquareMatrix<T>::setIdentity(int n) {
  setSize(n, n, false);
  setIdentity();
}

template <typename T>
void SquareMatrix<T>::setHilbert(int n) {
  // int refuses; every other type instantiated here computes 1 / (i + j + 1) in double and
  // converts the result to T.
  if constexpr (std::is_same_v<T, int>) {
    (void)n;
    refuseForElementType<T>("void SquareMatrix<T>::setHilbert(const int)");
  } else {
    // n <= 0 keeps the current size and refills it. For n = 3, element (1, 2) is 1 / 4.
    if (n > 0) setSize(n, n, false);
    for (int i = 0; i < this->size1; i++)
      for (int j = 0; j < this->size2; j++) this->rows[i][j] = static_cast<T>(1.0 / (i + j + 1));
  }
}

template <typename T>
void SquareMatrix<T>::setDiagonal(T x) {
  this->fill(T(0));
  for (int i = 0; i < this->size1; i++) this->rows[i][i] = x;
}

template <typename T>
void SquareMatrix<T>::setDiagonal(const Vector<T>& d) {
  const int n = this->size1;
  // The size is checked before the fill, so a mismatch leaves the matrix unchanged.
  if (d.getSize() != n) raiseAt<SizeError>("void SquareMatrix<T>::setDiagonal(const Vector<T>&)");
  this->fill(T(0));
  for (int i = 0; i < n; i++) this->rows[i][i] = d[i];
}

template <typename T>
void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>& d, const Vector<T>& e) {
  const int n = this->size1;
  // An n x n matrix takes n diagonal values and n - 1 superdiagonal values, with e[i] at (i, i +
  // 1); the check precedes the fill.
  if (d.getSize() != n || e.getSize() != n - 1)
    raiseAt<SizeError>("void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>&, const Vector<T>&)");
  this->fill(T(0));
  for (int i = 0; i < n; i++) this->rows[i][i] = d[i];
  for (int i = 0; i < n - 1; i++) this->rows[i][i + 1] = e[i];
}

template <typename T>
void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>& d, const Vector<T>& e) {
  const int n = this->size1;
  if (d.getSize() != n || e.getSize() != n - 1)
    raiseAt<SizeError>("void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>&, const Vector<T>&)");
  this->fill(T(0));
  for (int i = 0; i < n; i++) this->rows[i][i] = d[i];
  // e[i] lands below the diagonal at (i + 1, i).
  for (int i = 0; i < n - 1; i++) this->rows[i + 1][i] = e[i];
}

// ---------------------------------------------------------------- diagonals

namespace {

// Writes v along the diagonal that starts at (row0, col0); v must hold the
// diagonal's length n - offset.
template <typename T>
void pasteAlong(Vector<T>* rows, int n, const Vector<T>& v, int row0, int col0, const char* where) {
  // row0 + col0 is the diagonal's distance from the main one, which is also how much shorter it
  // is. For n = 4, start (0, 2) takes a 2-element v, written to (0, 2) and (1, 3).
  const int offset = row0 + col0;
  if (v.getSize() != n - offset) raise<SizeError>(where, "Incompatible matrix and vector dimensions");
  for (int k = 0; k < n - offset; k++) rows[row0 + k][col0 + k] = v[k];
}

template <typename T>
Vector<T> readAlong(const Vector<T>* rows, int n, int row0, int col0) {
  // Nothing is checked here: the length follows from n and the start.
  const int length = n - row0 - col0;
  Vector<T> v(length);
  for (int k = 0; k < length; k++) v[k] = rows[row0 + k][col0 + k];
  return v;
}

}  // namespace

template <typename T>
void SquareMatrix<T>::pasteDiagonal(const Vector<T>& v) {
  pasteAlong(this->rows, this->size1, v, 0, 0, "void SquareMatrix<T>::pasteDiagonal(...)");
}

template <typename T>
void SquareMatrix<T>::pasteUpperDiagonal(const Vector<T>& v) {
  pasteAlong(this->rows, this->size1, v, 0, 1, "void SquareMatrix<T>::pasteUpperDiagonal(...)");
}

template <typename T>
void SquareMatrix<T>::pasteUpperDiagonal2(const Vector<T>& v) {
  pasteAlong(this->rows, this->size1, v, 0, 2, "void SquareMatrix<T>::pasteUpperDiagonal2(...)");
}

template <typename T>
void SquareMatrix<T>::pasteLowerDiagonal(const Vector<T>& v) {
  pasteAlong(this->rows, this->size1, v, 1, 0, "void SquareMatrix<T>::pasteLowerDiagonal(...)");
}

template <typename T>
void SquareMatrix<T>::pasteLowerDiagonal2(const Vector<T>& v) {
  pasteAlong(this->rows, this->size1, v, 2, 0, "void SquareMatrix<T>::pasteLowerDiagonal2(...)");
}

template <typename T>
Vector<T> SquareMatrix<T>::diagonal() const {
  return readAlong<T>(this->rows, this->size1, 0, 0);
}

template <typename T>
Vector<T> SquareMatrix<T>::upperDiagonal() const {
  return readAlong<T>(this->rows, this->size1, 0, 1);
}

template <typename T>
Vector<T> SquareMatrix<T>::lowerDiagonal() const {
  return readAlong<T>(this->rows, this->size1, 1, 0);
}

// ---------------------------------------------------------------- tests and measures

template <typename T>
bool SquareMatrix<T>::isSymmetrical() const {
  // Each pair below the diagonal is compared once with its mirror; because the test uses ==, any
  // NaN makes the result false.
  for (int i = 1; i < this->size1; i++)
    for (int j = 0; j < i; j++)
      if (!(this->rows[i][j] == this->rows[j][i])) return false;
  return true;
}

template <typename T>
bool SquareMatrix<T>::isAntiSymmetrical() const {
  // Only the pairs off the diagonal are compared, with the mirror element negated through wrapNeg;
  // the diagonal elements are not tested.
  for (int i = 1; i < this->size1; i++)
    for (int j = 0; j < i; j++)
      if (!(this->rows[i][j] == wrapNeg(this->rows[j][i]))) return false;
  return true;
}

template <typename T>
bool SquareMatrix<T>::isRHSystem() const {
  // The test is c2 . (c0 x c1) >= 0, the sign of the determinant of the first three columns; a
  // zero determinant counts as right-handed.
  const int n = this->size1;
  // Only the columns that exist are fetched; a missing one stays empty and the
  // vector product refuses it.
  const Vector<T> c0 = n > 0 ? this->getColumn(0) : Vector<T>();
  const Vector<T> c1 = n > 1 ? this->getColumn(1) : Vector<T>();
  const Vector<T> c2 = n > 2 ? this->getColumn(2) : Vector<T>();
  const Vector<T> w = c0.vectorProduct(c1);
  return c2.scalarProduct(w) >= T(0);
}

template <typename T>
T SquareMatrix<T>::trace() const {
  const int n = this->size1;
  if (n <= 0) return T(0);
  // The sum starts from the first diagonal element rather than T(0); n <= 0 returns 0.
  T t = this->rows[0][0];
  for (int i = 1; i < n; i++) t = wrapAdd(t, this->rows[i][i]);
  return t;
}

// ---------------------------------------------------------------- LU decomposition

namespace {

// The fixed pivot tolerance of det and inverse (20 * 2^-23) for every floating type.
constexpr long double kLuTolerance = 2.384185791015625e-6L;

[[noreturn]] void raiseSingular() {
  raise<MathError>("int SquareMatrix<T>::luDecomp(...)", "This matrix is singular");
}

}  // namespace

// Crout decomposition in place, with partial pivoting by scaled merit. Afterwards the strict lower
// triangle holds L (its unit diagonal implied) and the rest holds U of the row-exchanged matrix.
// record[j] is the row exchanged with row j at step j. The return is the parity of the exchanges,
// +1 or -1. A zero row, a NaN-only column or a merit at or below tolerance raises MathError after
// part of the matrix is overwritten.
template <typename T>
int SquareMatrix<T>::luDecomp(Vector<int>& record, T tolerance) {
  if constexpr (std::is_same_v<T, int>) {
    (void)record;
    (void)tolerance;
    refuseForElementType<T>("int SquareMatrix<T>::luDecomp(...)");
  } else {
    const int n = this->size1;
    if (n <= 0) {
      record.setSize(n, nullptr);
      return 1;
    }
    // scale[i] is 1 over the largest magnitude in row i, so a merit measures a pivot relative to
    // its own row.
    std::vector<T> scale(static_cast<std::size_t>(n));
    record.setSize(n, nullptr);
    for (int j = 0; j < n; j++) record[j] = j;
    Vector<T>* a = this->rows;

    for (int i = 0; i < n; i++) {
      T big = T(0);
      for (int j = 0; j < n; j++) {
        const T magnitude = std::fabs(a[i][j]);
        if (magnitude > big) big = magnitude;  // a NaN is passed over
      }
      if (big == T(0)) raiseSingular();
      scale[i] = T(1) / big;
    }

    int exchanges = 0;
    for (int j = 0; j < n; j++) {
      // Above the diagonal, the U elements of column j come from the L and U parts already
      // finished.
      for (int i = 0; i < j; i++) {
        T sum = a[i][j];
        for (int k = 0; k < i; k++) sum = sum - a[i][k] * a[k][j];
        a[i][j] = sum;
      }
      T big = T(0);
      int pivot = -1;
      // On and below the diagonal, the undivided sums are the candidate pivots.
      for (int i = j; i < n; i++) {
        T sum = a[i][j];
        for (int k = 0; k < j; k++) sum = sum - a[i][k] * a[k][j];
        a[i][j] = sum;
        const T merit = std::fabs(sum) * scale[i];
        if (merit >= big) {  // a tie takes the later row
          big = merit;
          pivot = i;
        }
      }
      // Every merit NaN: no row qualifies, and nothing may be exchanged.
      if (pivot < 0) raiseSingular();
      if (pivot != j) {
        a[j].swap(a[pivot]);
        exchanges++;
        // The row that moved to position pivot takes its scale along; scale[j] is not read again.
        scale[pivot] = scale[j];
      }
      record[j] = pivot;
      // The pivot is judged by its merit, relative to its row's size, so a
      // small but well-scaled pivot (diag(1e-6, 1)) is accepted.
      if (big <= tolerance) raiseSingular();
      if (j < n - 1) {
        const T p = a[j][j];
        // Dividing by the pivot turns the entries below it into the multipliers of L.
        for (int i = j + 1; i < n; i++) a[i][j] = a[i][j] / p;
      }
    }
    // For [[1, 2], [3, 4]]: scale = (1/2, 1/4). At j = 0 the merits 0.5 and 0.75 pick row 1, so
    // record[0] = 1 and a[1][0] = 1/3. At j = 1 the pivot is 2 - 4/3 = 2/3. One exchange, so the
    // result is -1.
    return exchanges % 2 == 0 ? 1 : -1;
  }
}

// b enters as the right-hand side and leaves as the solution. This matrix and record must be
// exactly what luDecomp left. All sizes and record entries are checked before b changes.
template <typename T>
void SquareMatrix<T>::luSolve(Vector<T>& b, const Vector<int>& record) const {
  if constexpr (std::is_same_v<T, int>) {
    (void)b;
    (void)record;
    refuseForElementType<T>("void SquareMatrix<T>::luSolve(...) const");
  } else {
    const int n = this->size1;
    const char* where = "void SquareMatrix<T>::luSolve(...) const";
    if (n > 0 && (b.getSize() < n || record.getSize() < n))
      raise<SizeError>(where, "Incompatible matrix and vector dimensions");
    for (int i = 0; i < n; i++)
      if (record[i] < 0 || record[i] >= n) raise<SizeError>(where, "Incompatible matrix and vector dimensions");
    const Vector<T>* a = this->rows;
    for (int i = 0; i < n; i++) {
      // Applying step i's exchange here, in order, reproduces luDecomp's permutation; L's unit
      // diagonal means this pass needs no division.
      const int r = record[i];
      T sum = b[r];
      b[r] = b[i];
      for (int k = 0; k < i; k++) sum = sum - a[i][k] * b[k];
      b[i] = sum;
    }
    // Back substitution with U, dividing by its diagonal.
    for (int i = n - 1; i >= 0; i--) {
      T sum = b[i];
      for (int k = i + 1; k < n; k++) sum = sum - a[i][k] * b[k];
      b[i] = sum / a[i][i];
    }
  }
}

// Decomposes a copy. A MathError from it gives 0; otherwise the result is the parity times the
// product of U's diagonal. For [[1, 2], [3, 4]] that is -1 * 3 * 2/3 = -2. A 0 x 0 matrix gives 1.
template <typename T>
T SquareMatrix<T>::det() const {
  SquareMatrix<T> m(*this);
  Vector<int> record;
  T d = T(0);
  try {
    d = static_cast<T>(m.luDecomp(record, static_cast<T>(kLuTolerance)));
  } catch (const MathError&) {
    return T(0);
  }
  for (int k = 0; k < m.size1; k++) d = d * m.rows[k][k];
  return d;
}

// Column i of the inverse solves the system for the unit vector e_i, all columns using the one
// decomposition.
template <typename T>
SquareMatrix<T> SquareMatrix<T>::inverse() const {
  const int n = this->size1;
  SquareMatrix<T> m(*this);
  SquareMatrix<T> r(n);
  Vector<int> record;
  Vector<T> column(n);
  try {
    m.luDecomp(record, static_cast<T>(kLuTolerance));
  } catch (MathError& e) {
    e.addCall("SquareMatrix<T> SquareMatrix<T>::inverse() const");
    // Rethrowing with a bare throw passes on the caught object, with this call added.
    throw;
  }
  for (int i = 0; i < n; i++) {
    column.setCanonical(i);
    m.luSolve(column, record);
    r.setColumn(i, column);
  }
  return r;
}

// ---------------------------------------------------------------- tridiagonal matrices

namespace {

// The size rule of the solvers: n >= minimum, x (when given) of at least n
// elements, upper and lower of at least n - 1.
template <typename T>
void checkTridiagonalSizes(const Vector<T>* x, const Vector<T>& diagonal, const Vector<T>& upper,
                           const Vector<T>& lower, int minimum, const char* where) {
  const int n = diagonal.getSize();
  if (n < minimum || (x != nullptr && x->getSize() < n) || upper.getSize() < n - 1 || lower.getSize() < n - 1)
    raise<SizeError>(where, "Incompatible matrix and vector dimensions");
}

template <typename T>
bool isNullPivot(T p) {
  return std::fabs(p) <= Vector<T>::epsilon();  // NaN is not null
}

}  // namespace

template <typename T>
void SquareMatrix<T>::setTridiagonal(const Vector<T>& diagonal, const Vector<T>& upper, const Vector<T>& lower) {
  // Unlike the solvers, which accept longer vectors, this needs n >= 1 and exact sizes; upper[i]
  // goes to (i, i + 1) and lower[i] to (i + 1, i).
  const int n = this->size1;
  if (n <= 0 || diagonal.getSize() != n || upper.getSize() != n - 1 || lower.getSize() != n - 1)
    raiseAt<SizeError>("void SquareMatrix<T>::setTridiagonal(...)");
  this->fill(T(0));
  Vector<T>* m = this->rows;
  for (int i = 0; i < n - 1; i++) {
    m[i][i] = diagonal[i];
    m[i][i + 1] = upper[i];
    m[i + 1][i] = lower[i];
  }
  m[n - 1][n - 1] = diagonal[n - 1];
}

// Thomas elimination: x holds the right side on entry and the solution on exit, and only its first
// n elements are used. For diagonal (2, 2), upper (1), lower (1), x (3, 3): p = 2, x0 = 1.5, g0 =
// 0.5, p = 1.5, x1 = 1, then x0 = 1.5 - 0.5 = 1.
template <typename T>
void SquareMatrix<T>::tridiagSolve(Vector<T>& x, const Vector<T>& diagonal, const Vector<T>& upper,
                                   const Vector<T>& lower) {
  const char* where = "void SquareMatrix<T>::tridiagSolve(...)";
  if constexpr (std::is_same_v<T, int>) {
    (void)x;
    (void)diagonal;
    (void)upper;
    (void)lower;
    refuseForElementType<T>(where);
  } else {
    checkTridiagonalSizes(&x, diagonal, upper, lower, 1, where);
    const int n = diagonal.getSize();
    // g[i] is upper[i] over row i's pivot, kept for the back substitution in the last loop.
    std::vector<T> g(static_cast<std::size_t>(n - 1));
    T p = diagonal[0];
    if (isNullPivot(p)) raise<MathError>(where, "Null pivoting element found.");
    x[0] = x[0] / p;
    for (int i = 0; i < n - 1; i++) {
      g[i] = upper[i] / p;
      p = diagonal[i + 1] - g[i] * lower[i];
      // A null pivot raised here leaves the leading elements of x already overwritten.
      if (isNullPivot(p)) raise<MathError>(where, "Null pivoting element found.");
      x[i + 1] = (x[i + 1] - lower[i] * x[i]) / p;
    }
    for (int i = n - 2; i >= 0; i--) x[i] = x[i] - g[i] * x[i + 1];
  }
}

template <typename T>
void SquareMatrix<T>::tridiagInverse(SquareMatrix<T>& inverse, const Vector<T>& diagonal, const Vector<T>& upper,
                                     const Vector<T>& lower) {
  const char* where = "void SquareMatrix<T>::tridiagInverse(...)";
  if constexpr (std::is_same_v<T, int>) {
    (void)inverse;
    (void)diagonal;
    (void)upper;
    (void)lower;
    refuseForElementType<T>(where);
  } else {
    checkTridiagonalSizes<T>(nullptr, diagonal, upper, lower, 1, where);
    const int n = diagonal.getSize();
    // The target is resized before the pivot tests, so a failure leaves it resized but unwritten;
    // if the size changed, its old elements are gone.
    inverse.setSize(n, n, false);
    std::vector<T> p(static_cast<std::size_t>(n));
    std::vector<T> g(static_cast<std::size_t>(n - 1));
    // Every pivot is tested before any element of the target is written.
    p[0] = diagonal[0];
    // These failures raise Exception, not the MathError that the solvers raise.
    if (isNullPivot(p[0])) raise<Exception>(where, "Null pivoting element found. Try another inversion method.");
    for (int i = 0; i < n - 1; i++) {
      g[i] = upper[i] / p[i];
      p[i + 1] = diagonal[i + 1] - lower[i] * g[i];
      if (isNullPivot(p[i + 1]))
        raise<Exception>(where, "Null pivoting element found. Try another inversion method.");
    }
    // Column c solves M y = e_c.
    for (int c = 0; c < n; c++) {
      // Forward pass for e_c: rows above c stay zero, row c gets 1 / p[c], and each later row
      // eliminates from the previous one. The back pass then removes the upper part using g.
      for (int r = 0; r < c; r++) inverse[r][c] = T(0);
      inverse[c][c] = T(1) / p[c];
      for (int r = c + 1; r < n; r++) inverse[r][c] = -inverse[r - 1][c] * lower[r - 1] / p[r];
      for (int r = n - 2; r >= 0; r--) inverse[r][c] = inverse[r][c] - g[r] * inverse[r + 1][c];
    }
  }
}

// Solves a tridiagonal system with beta at corner (0, n - 1) and alpha at (n - 1, 0) by the
// Sherman-Morrison formula. It makes two tridiagonal solves on the modified diagonal, y from x and
// z from u, then sets x = y - z (v . y) / (1 + v . z). Needs n >= 2.
template <typename T>
void SquareMatrix<T>::cyclicTridiagSolve(Vector<T>& x, const Vector<T>& diagonal, const Vector<T>& upper,
                                         const Vector<T>& lower, T alpha, T beta) {
  const char* where = "void SquareMatrix<T>::cyclicTridiagSolve(...)";
  if constexpr (std::is_same_v<T, int>) {
    (void)x;
    (void)diagonal;
    (void)upper;
    (void)lower;
    (void)alpha;
    (void)beta;
    refuseForElementType<T>(where);
  } else {
    checkTridiagonalSizes(&x, diagonal, upper, lower, 2, where);
    const int n = diagonal.getSize();
    // M = M' + u v^T with u = (gamma, 0, ..., 0, alpha), v = (1, 0, ..., 0, beta / gamma).
    const T gamma = -diagonal[0];
    const T q = beta / gamma;
    Vector<T> modified(diagonal);
    // This is diagonal[0] - gamma with gamma = -diagonal[0]; the last entry loses alpha * beta /
    // gamma.
    modified[0] = diagonal[0] + diagonal[0];
    modified[n - 1] = modified[n - 1] - q * alpha;
    tridiagSolve(x, modified, upper, lower);
    Vector<T> z(n);
    z.setZeros();
    z[0] = gamma;
    z[n - 1] = alpha;
    tridiagSolve(z, modified, upper, lower);
    T den;
    // For float, 1 + z[0] and the final sum are formed in double; only the product q * z[n - 1] is
    // formed in float.
    if constexpr (std::is_same_v<T, float>) {
      const float product = q * z[n - 1];
      den = static_cast<float>((1.0 + static_cast<double>(z[0])) + static_cast<double>(product));
    } else {
      den = (T(1) + z[0]) + q * z[n - 1];
    }
    if (isNullPivot(den)) raise<MathError>(where, "Singular cyclic tridiagonal matrix.");
    // f is v . y / (1 + v . z) with v = (1, 0, ..., 0, q).
    const T f = (x[0] + q * x[n - 1]) / den;
    for (int i = 0; i < n; i++) x[i] = x[i] - z[i] * f;
  }
}

// ---------------------------------------------------------------- Jacobi eigen-decomposition

template <typename T>
void SquareMatrix<T>::jacobiRotate(int i, int j, int k, int l, T s, T tau) {
  // With tau = s / (1 + c), the two updates equal c g - s h and s g + c h, written as small
  // corrections to g and h.
  Vector<T>* r = this->rows;
  const T g = r[i][j];
  const T h = r[k][l];
  r[i][j] = wrapSub(g, wrapMul(s, wrapAdd(h, wrapMul(g, tau))));
  r[k][l] = wrapAdd(h, wrapMul(s, wrapSub(g, wrapMul(h, tau))));
}

template <typename T>
void SquareMatrix<T>::eigenSort(Vector<T>& d, SquareMatrix<T>& v) {
  // Orders d non-increasingly by selection sort, moving each column of v with its value. After
  // columns i and k are exchanged, the column now at k is negated, which undoes the exchange's
  // sign change, so det(v) keeps its sign.
  const int n = d.getSize();
  const int rowCount = v.size1;
  for (int i = 0; i < n; i++) {
    // Selection of the largest of d[i] ... d[n - 1]: the first of equal
    // maxima wins; NaN ranks below every number, so NaNs end last.
    int k = i;
    T m = d[i];
    for (int j = i + 1; j < n; j++) {
      bool larger;
      if constexpr (std::is_floating_point_v<T>)
        larger = std::isnan(m) ? !std::isnan(d[j]) : d[j] > m;
      else
        larger = d[j] > m;
      if (larger) {
        m = d[j];
        k = j;
      }
    }
    if (k == i) continue;
    std::swap(d[i], d[k]);
    for (int r = 0; r < rowCount; r++) {
      Vector<T>& row = v.rows[r];
      std::swap(row[i], row[k]);
      row[k] = wrapNeg(row[k]);
    }
  }
}

namespace {
namespace jacobi {

// Every off-diagonal element vanishes against both of its diagonal entries
// in T's own precision: further rotations can no longer change the diagonal.
template <typename T>
bool negligible(const SquareMatrix<T>& a, const Vector<T>& d) {
  // Reads only the upper triangle, like the decomposition that calls it.
  const int n = a.getSize();
  for (int i = 0; i < n; i++)
    for (int j = i + 1; j < n; j++) {
      const T x = std::fabs(a[i][j]);
      const T di = std::fabs(d[i]), dj = std::fabs(d[j]);
      if (di + x != di || dj + x != dj) return false;
    }
  return true;
}

}  // namespace jacobi
}  // namespace

template <typename T>
void SquareMatrix<T>::eigenJacobi(Vector<T>& d, SquareMatrix<T>& v, bool sort) const {
  // Cyclic Jacobi decomposition of the symmetric matrix given by the diagonal and upper triangle;
  // the lower triangle is never read. d receives the eigenvalues, and column i of v the
  // eigenvector of d[i]. Each sweep rotates every non-zero upper element to zero. b and z keep the
  // diagonal as a sum of per-sweep increments.
  if constexpr (std::is_same_v<T, int>) {
    (void)d;
    (void)v;
    (void)sort;
    refuseForElementType<T>("SquareMatrix<T> SquareMatrix<T>::eigenJacobi(...) const");
  } else {
    const char* where = "SquareMatrix<T> SquareMatrix<T>::eigenJacobi(...) const";
    // The float steps named below run in double.
    using W = std::conditional_t<std::is_same_v<T, float>, double, T>;
    const int n = this->size1;
    // A NaN spreads through every later sum and a sweep never ends on it.
    for (int i = 0; i < n; i++)
      for (int j = i; j < n; j++)
        if (!std::isfinite(this->rows[i][j]))
          raise<MathError>(where, "Cannot perform Jacobi eigen-decomposition of a matrix with non-finite elements");

    // The copy comes first: v may be this matrix.
    SquareMatrix<T> a(*this);
    Vector<T> b(n), z(n);
    d.setSize(n);
    v.setSize(n, n, false);
    v.setIdentity();
    for (int i = 0; i < n; i++) {
      z[i] = T(0);
      b[i] = a[i][i];
      d[i] = b[i];
    }

    // Random symmetric matrices end with an exact zero sum within a few
    // sweeps; equal diagonals with off-diagonal elements far below their
    // precision can cycle at subnormal values instead, which the negligible
    // test ends. Anything still going at the bound is refused.
    const int maxSweeps = 50;
    const int negligibleFrom = 10;
    for (int sweep = 1;; sweep++) {
      for (int p = 0; p < n - 1; p++)
        for (int q = p + 1; q < n; q++) {
          const T g = a[p][q];
          if (g == T(0)) continue;
          // theta = (d[q] - d[p]) / (2 g). t is the root of t^2 + 2 theta t - 1 = 0 with the
          // smaller magnitude.
          const T theta = static_cast<T>(static_cast<W>(d[q] - d[p]) * W(0.5) / static_cast<W>(g));
          // theta = 0 (equal diagonal entries) takes the second form: t = -1.
          T t;
          if (theta > T(0))
            t = static_cast<T>(W(1) / (static_cast<W>(theta) + std::sqrt(static_cast<W>(theta * theta) + W(1))));
          else
            t = static_cast<T>(W(1) / (static_cast<W>(theta) - std::sqrt(static_cast<W>(theta * theta) + W(1))));
          const T c = static_cast<T>(W(1) / std::sqrt(static_cast<W>(t * t) + W(1)));
          const T s = t * c;
          const T tau = static_cast<T>(static_cast<W>(s) / (static_cast<W>(c) + W(1)));
          // For [[2, 1], [1, 2]]: theta = 0, t = -1, h = -1, and d becomes (3, 1), the
          // eigenvalues.
          const T h = t * a[p][q];
          a[p][q] = T(0);
          z[p] = z[p] - h;
          z[q] = z[q] + h;
          d[p] = d[p] - h;
          d[q] = d[q] + h;
          // The three ranges cover the upper-triangle elements of rows and columns p and q, with
          // indices ordered so that only the upper triangle is read or written.
          for (int j = 0; j < p; j++) a.jacobiRotate(j, p, j, q, s, tau);
          for (int j = p + 1; j < q; j++) a.jacobiRotate(p, j, j, q, s, tau);
          for (int j = q + 1; j < n; j++) a.jacobiRotate(p, j, q, j, s, tau);
          // Rotating columns p and q of v accumulates the eigenvectors.
          for (int j = 0; j < n; j++) v.jacobiRotate(j, p, j, q, s, tau);
        }
      // The diagonal restarts from the sum of the sweep's increments.
      b = b + z;
      d = b;
      z.fill(T(0));

      // The end-of-sweep tests run in this order: an exact zero sum ends the loop, a non-finite
      // sum raises, the negligible test applies from sweep 10, and the bound applies at sweep 50.
      T offDiagonal = T(0);
      for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++) offDiagonal = offDiagonal + std::fabs(a[i][j]);
      if (offDiagonal == T(0)) break;
      if (!std::isfinite(offDiagonal)) raise<MathError>(where, "Jacobi eigen-decomposition did not converge");
      if (sweep >= negligibleFrom && jacobi::negligible(a, d)) break;
      if (sweep >= maxSweeps) raise<MathError>(where, "Jacobi eigen-decomposition did not converge");
    }
    if (sort) eigenSort(d, v);
  }
}

template <typename T>
Vector<T> SquareMatrix<T>::eigenValues(bool sort) const {
  // Runs the full decomposition and discards the vectors.
  Vector<T> d;
  SquareMatrix<T> v;
  eigenJacobi(d, v, sort);
  return d;
}

// ---------------------------------------------------------------- instantiations

template class SquareMatrix<int>;
// float, double and long double carry every numeric member; int, instantiated whole above, refuses
// them.
template class SquareMatrix<float>;
template class SquareMatrix<double>;
template class SquareMatrix<long double>;

// The other element types have the class with its destructor and override only.
template SquareMatrix<bool>::~SquareMatrix();
template void SquareMatrix<bool>::setSize(int, int, bool);
template SquareMatrix<char>::~SquareMatrix();
template void SquareMatrix<char>::setSize(int, int, bool);
template SquareMatrix<unsigned char>::~SquareMatrix();
template void SquareMatrix<unsigned char>::setSize(int, int, bool);
template SquareMatrix<short>::~SquareMatrix();
template void SquareMatrix<short>::setSize(int, int, bool);
template SquareMatrix<unsigned short>::~SquareMatrix();
template void SquareMatrix<unsigned short>::setSize(int, int, bool);
template SquareMatrix<unsigned int>::~SquareMatrix();
template void SquareMatrix<unsigned int>::setSize(int, int, bool);
