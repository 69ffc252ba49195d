// SquareMatrix<T>: a Matrix<T> whose row and column counts always agree (its
// setSize override refuses anything else), with the structured fills, the
// diagonal reads and pastes, symmetry and handedness tests and the trace.
// The whole class exists for int, float, double and long double; for the other
// element types only the destructor and the setSize override exist.
#ifndef CORVANE_LINALG_VREMISQUAREMATRIX_H
#define CORVANE_LINALG_VREMISQUAREMATRIX_H

#include "linalg/vremimatrix.h"

// The components of a quaternion in storage order: w (the scalar part), then
// the coefficients x, y and z of i, j and k. Only the rotation constructor of
// SquareMatrix<T> reads it.
template <typename T>
struct Quaternion {
  T w;
  T x;
  T y;
  T z;
};

template <typename T>
class SquareMatrix : public Matrix<T> {
public:
  SquareMatrix();
  // Per-row storage, elements uninitialised.
  explicit SquareMatrix(int n);
  // Raises SizeError for a matrix that is not square; keeps m's storage mode.
  SquareMatrix(const Matrix<T>& m);
  SquareMatrix(const SquareMatrix<T>& m);
  // The rotation that q applies to column vectors (scaled by |q|^2 when q is
  // not a unit quaternion): 3 x 3, or the 4 x 4 homogeneous form with flag true.
  SquareMatrix(const Quaternion<T>& q, bool flag);
  ~SquareMatrix() override;

  SquareMatrix<T>& operator=(const SquareMatrix<T>& m);
  // Assigning a plain matrix goes through the override below, so a
  // non-square source is refused before anything changes.
  using Matrix<T>::operator=;

  // Refuses n != p with SizeError and changes nothing; otherwise the matrix's
  // own setSize. Every resize of a square matrix passes here, but swap with a
  // non-square matrix (which tests nothing) can still break the invariant.
  void setSize(int n, int p, bool flag) override;
  void setSize(int n, bool flag);
  using Matrix<T>::setSize;
  // The order n; hides the base getSize() that returns both sizes.
  int getSize() const { return this->size1; }
  using Matrix<T>::getSize;

  // Fills that take an order resize through the virtual setSize first (a
  // matrix that already has that order keeps its storage mode and buffers).
  void setZeros(int n);
  void setOnes(int n);
  using Matrix<T>::setZeros;
  using Matrix<T>::setOnes;
  void setIdentity();
  void setIdentity(int n);
  // n <= 0 keeps the current order. Not available for int.
  void setHilbert(int n);
  void setDiagonal(T x);
  void setDiagonal(const Vector<T>& d);
  void setUpperBidiagonal(const Vector<T>& d, const Vector<T>& e);
  void setLowerBidiagonal(const Vector<T>& d, const Vector<T>& e);

  // The pastes write only their diagonal and resize nothing.
  void pasteDiagonal(const Vector<T>& v);
  void pasteUpperDiagonal(const Vector<T>& v);
  void pasteUpperDiagonal2(const Vector<T>& v);
  void pasteLowerDiagonal(const Vector<T>& v);
  void pasteLowerDiagonal2(const Vector<T>& v);

  Vector<T> diagonal() const;
  Vector<T> upperDiagonal() const;
  Vector<T> lowerDiagonal() const;

  // Exact comparisons: a NaN off the diagonal makes both false.
  bool isSymmetrical() const;
  bool isAntiSymmetrical() const;
  // Columns 0, 1 and 2 right-handed or degenerate; needs order 3.
  bool isRHSystem() const;
  T trace() const;

  // Decompositions.
  //
  // Cyclic Jacobi eigen-decomposition of the symmetric matrix that the
  // diagonal and the upper triangle define (the lower triangle is never
  // read): d receives the eigenvalues and column k of v the eigenvector of
  // d[k]; v is a proper rotation (determinant +1). With sort, eigenSort
  // orders them. v may be this matrix. Non-finite input and an iteration
  // that does not settle raise MathError. Not available for int.
  void eigenJacobi(Vector<T>& d, SquareMatrix<T>& v, bool sort) const;
  Vector<T> eigenValues(bool sort) const;
  // One rotation step on elements (i, j) and (k, l), both read before either
  // is written.
  void jacobiRotate(int i, int j, int k, int l, T s, T tau);
  // Decreasing order with the columns of v moving along, NaNs last; every
  // exchange negates the arriving column, so det v is kept. v needs at least
  // as many rows and columns as d has elements.
  static void eigenSort(Vector<T>& d, SquareMatrix<T>& v);

  // LU decomposition by Crout's method with implicit partial pivoting (rows
  // scaled by their largest magnitude when candidates are compared). On
  // success the matrix holds L below the diagonal (unit diagonal implied) and U
  // on and above it, record[j] is the row exchanged with row j at step j, and
  // the result is the parity of the exchanges (+1 or -1). A pivot whose merit
  // (|pivot| times its row's scale factor) is at most the tolerance raises the
  // singular-matrix MathError; after such a failure the matrix is a partial
  // decomposition and must be treated as destroyed. Not available for int.
  int luDecomp(Vector<int>& record, T tolerance);
  // Replaces b by the solution of A0 x = b with the factors and record of one
  // luDecomp call; neither changes, so they serve any number of right-hand sides.
  void luSolve(Vector<T>& b, const Vector<int>& record) const;
  // From the factors of a copy with the fixed tolerance 2.384185791015625e-6;
  // a singular matrix gives 0.
  T det() const;
  // Factors a copy once and solves for each unit vector.
  SquareMatrix<T> inverse() const;

  // Tridiagonal matrices given by three vectors, always in the order diagonal
  // (n elements), upper (n - 1: element (i, i + 1)) and lower (n - 1: element
  // (i + 1, i)). setTridiagonal needs exactly those sizes for this matrix's
  // order (an empty matrix always fails) and zeroes everything else.
  void setTridiagonal(const Vector<T>& diagonal, const Vector<T>& upper, const Vector<T>& lower);
  // The solvers are Gaussian elimination without row exchanges (Thomas
  // algorithm). A pivot fails when |p| <= Vector<T>::epsilon(), an absolute
  // bound not scaled by the elements: they fail on systems that need pivoting
  // ([[0, 1], [1, 0]]), on well-conditioned systems with small entries (1e-16 I
  // in double), and the cyclic form whenever diagonal[0] is 0; a NaN pivot does
  // not fail the test. n >= 1 (cyclic: n >= 2), x of at least n elements and
  // upper and lower of at least n - 1 are required, else SizeError before
  // anything changes. Not available for int.
  // x holds the right-hand side on entry and the solution on exit.
  static void tridiagSolve(Vector<T>& x, const Vector<T>& diagonal, const Vector<T>& upper,
                           const Vector<T>& lower);
  // Resizes inverse to n x n, then writes the inverse; a null pivot raises a
  // plain Exception (not a MathError) before any element is written.
  static void tridiagInverse(SquareMatrix<T>& inverse, const Vector<T>& diagonal, const Vector<T>& upper,
                             const Vector<T>& lower);
  // With the corners alpha = M[n - 1][0] and beta = M[0][n - 1], by the
  // Sherman-Morrison correction on two tridiagonal solves.
  static void cyclicTridiagSolve(Vector<T>& x, const Vector<T>& diagonal, const Vector<T>& upper,
                                 const Vector<T>& lower, T alpha, T beta);
};

#endif
