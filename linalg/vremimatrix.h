// Matrix<T>: the dense matrix of the linear-algebra library. Its rows are
// Vector<T> objects, held either over one contiguous block (each row a
// shallow view of its slice) or each owning a buffer of its own.
#ifndef CORVANE_LINALG_VREMIMATRIX_H
#define CORVANE_LINALG_VREMIMATRIX_H

#include "linalg/vremivector.h"

namespace detail {

// The record that row sorting moves instead of rows (called __SortRowData in
// older designs; names with two leading underscores are reserved in C++): a
// row number within the sorted range and the address of that row's key. The
// operators compare the keys by T's own order; the sort itself places NaN keys
// last so that its comparison stays a strict weak ordering.
template <typename T>
struct SortRowData {
  int row;
  T* key;
  bool operator<(const SortRowData& other) const { return *key < *other.key; }
  bool operator==(const SortRowData& other) const { return *key == *other.key; }
};

}  // namespace detail

template <typename T>
class SquareMatrix;

template <typename T>
class Matrix {
public:
  Matrix();
  // Sizes the new object with Matrix<T>::setSize itself, never an override;
  // owner equals flag afterwards in every case, 0 x 0 included.
  Matrix(int n, int p, bool flag = false);
  Matrix(const Matrix<T>& m);
  // flag true: a 1 x n matrix holding v; false: an n x 1 column.
  Matrix(const Vector<T>& v, bool flag);
  virtual ~Matrix();

  // Resizing to the current sizes changes nothing, whatever the flag; any
  // other resize discards the elements and leaves the new ones uninitialised.
  virtual void setSize(int n, int p, bool flag);
  // Goes through the virtual setSize, so a derived class's rule applies.
  void setSize(const Vector<int>& s);
  // Releases everything and leaves the empty state (0 x 0, no rows, per-row).
  void clear();

  Matrix<T>& operator=(const Matrix<T>& m);
  // Exchanges the four members only; constant time.
  void swap(Matrix<T>& m);

  int getSize1() const { return size1; }
  int getSize2() const { return size2; }
  void getSize(int& n, int& p) const;
  int getSize(int k) const;
  Vector<int> getSize() const;
  // True for contiguous storage (the name is historical: the matrix then owns
  // one block that its rows only view).
  bool isOwner() const { return owner; }

  // Element access: no index is tested; the caller keeps it inside.
  Vector<T>& operator[](int i) { return rows[i]; }
  const Vector<T>& operator[](int i) const { return rows[i]; }
  T& operator()(int i, int j) { return rows[i][j]; }
  const T& operator()(int i, int j) const { return rows[i][j]; }
  T& operator()(const Vector<int>& v) { return rows[v[0]][v[1]]; }
  const T& operator()(const Vector<int>& v) const { return rows[v[0]][v[1]]; }

  void fill(T x);
  void setZeros();
  void setOnes();
  // Resize through the virtual setSize (per-row when the sizes change), then fill.
  void setZeros(int n, int p);
  void setOnes(int n, int p);
  void apply(T (*f)(T));

  bool operator==(const Matrix<T>& m) const;
  bool operator!=(const Matrix<T>& m) const { return !(*this == m); }

  // Only between int, float, double and long double; the result is per-row.
  template <typename U>
  Matrix<U> toType() const;

  // Rows, columns and blocks. Row and column numbers are not tested; only the
  // dimension agreements are, before anything changes. Matrix results take
  // this matrix's storage mode and are plain matrices.
  Vector<T> getRow(int i) const;
  Vector<T> getColumn(int j) const;
  // Resizes v to size1 without data first, so a reused vector allocates nothing.
  void getColumn(Vector<T>& v, int j) const;
  void setRow(int i, const Vector<T>& v);
  void setColumn(int j, const Vector<T>& v);
  // Offsets i (row) and j (column) of the block's top-left corner.
  void paste(int i, int j, const Matrix<T>& m);
  // Rows r0..r1 and columns c0..c1, both corners inclusive.
  Matrix<T> copy(int r0, int r1, int c0, int c1) const;
  Matrix<T> transpose() const;
  // The rows one after another in one vector.
  Vector<T> cat() const;
  // Constant time in per-row storage; element exchange in contiguous storage.
  void swapRows(int i, int k);

  // Element-wise arithmetic of two matrices of equal sizes (bool: or, xor,
  // and; integers wrap). Results take this matrix's storage mode.
  Matrix<T> operator+(const Matrix<T>& m) const;
  Matrix<T> operator-(const Matrix<T>& m) const;
  Matrix<T> pointwiseProduct(const Matrix<T>& m) const;
  // Row by row: a row that fails leaves the rows before it updated.
  void operator+=(const Matrix<T>& m);
  void operator-=(const Matrix<T>& m);

  // Element op scalar for every element, in T's arithmetic. An integer or
  // bool zero divisor raises MathError before anything is copied or changed.
  void operator+=(T x);
  void operator-=(T x);
  void operator*=(T x);
  void operator/=(T x);
  Matrix<T> operator+(T x) const;
  Matrix<T> operator-(T x) const;
  Matrix<T> operator*(T x) const;
  Matrix<T> operator/(T x) const;
  Matrix<T> operator-() const;

  // Reorders whole rows in place so that column c is non-decreasing: all rows,
  // or rows min(a, b) .. max(a, b). Not stable; NaN keys end up last. Rows move
  // by n - 1 row exchanges, so contiguous rows keep viewing their slices.
  void sortRows(int c);
  void sortRows(int a, int b, int c);

  // Per-row statistics: element i is the vector statistic of row i; an error
  // of a row (an empty row, a type the statistic refuses) passes unchanged.
  Vector<T> min() const;
  Vector<T> max() const;
  Vector<T> sum() const;
  Vector<T> mean() const;
  Vector<T> var() const;
  Vector<T> std() const;
  Vector<T> prod() const;
  // Whole-matrix statistics. range raises SizeError without rows or columns.
  Vector<T> range() const;
  // Population moments of all elements; 0 without elements. Float types work
  // in T; char and unsigned char accumulate in 64 bits (var2 saturates at T's
  // largest value); the other types refuse with TypeError.
  T mean2() const;
  T var2() const;
  T std2() const;
  // The sum of the squares of all elements, in T (integers wrap; bool: any true).
  T snorm() const;
  // Counts of all elements in nbins bins of the given width from origin, with
  // the bin search of Vector<T>::histogram (outer bins open-ended). A bin count
  // above INT_MAX, or 0 for a matrix that has elements, raises SizeError.
  Vector<unsigned int> histogram(T origin, T width, unsigned int nbins) const;

  Matrix<T> operator*(const Matrix<T>& b) const;
  void operator*=(const Matrix<T>& b);
  Vector<T> operator*(const Vector<T>& v) const;

  // Decompositions.
  //
  // A Householder reflection is P = I - beta * v * v^T. The block forms act
  // on rows i1..i2 and columns j1..j2 (bounds inclusive, not tested against
  // the matrix) in place, without a temporary; the whole-matrix forms are
  // built from the transpose, products and outer products. A Givens rotation
  // (c, s) maps a pair of rows or columns (x, y) to (c x - s y, s x + c y).
  // Several where texts name a Matrix<T> result or a const member where the
  // member returns void or changes the matrix: callers match these texts.
  void leftHouseholderTransform(const Vector<T>& v, T beta, int i1, int i2, int j1, int j2);
  void rightHouseholderTransform(const Vector<T>& v, T beta, int i1, int i2, int j1, int j2);
  void leftHouseholderTransform(const Vector<T>& v, T beta);
  void rightHouseholderTransform(const Vector<T>& v, T beta);
  // Sets (c, s) so that the rotation maps (a, b) to (r, 0).
  static void givens(T& c, T& s, T a, T b);
  // c and s are re-read for every element: they may be elements of this matrix.
  void leftGivensRotate(const T& c, const T& s, int i, int k);
  void rightGivensRotate(const T& c, const T& s, int i, int k);
  // Reduces this n x p matrix (n >= p) in place to upper bidiagonal form B,
  // with exact zeros off the two diagonals and a non-negative diagonal. U
  // (n x n) and V (p x p), when not null, receive the reflections so that
  // U * A0 * V = B. Float, double and long double only.
  void householderBidiag(SquareMatrix<T>* u, SquareMatrix<T>* v);
  // The p singular values of this n x p matrix (n >= p), in the order the
  // iteration leaves them on the diagonal (not sorted). U and V, when not
  // null, become orthogonal with U * A * V = [diag(s); 0]: row i of U (not
  // column i) and column i of V are the singular vectors of s[i]. Non-finite
  // elements and an iteration that reaches its bound raise MathError.
  Vector<T> svd(SquareMatrix<T>* u, SquareMatrix<T>* v) const;
  // Passes that the last svd on the calling thread ran: tests read it to see
  // that the iteration converges well inside its bound.
  static int lastSvdPassCount();
  // Moore-Penrose pseudo-inverse (p x n) and minimum-norm least-squares
  // solution, from the svd with the singular values below
  // epsilon * max(s) * n (and zero values) dropped.
  Matrix<T> pinverse() const;
  Vector<T> solve(const Vector<T>& b) const;

protected:
  // Sorts rows first .. last (first <= last for a non-empty range) by column c.
  void sortRowRange(int first, int last, int c);
  // SizeError with the caller's where text unless both sizes agree.
  void checkSameSizes(const Matrix<T>& m, const char* where) const;
  // Frees the block (held through row 0) and the rows array; touches no member.
  void release();

  int size1;
  int size2;
  Vector<T>* rows;
  bool owner;  // true: contiguous storage, rows are views of one block
};

#endif
