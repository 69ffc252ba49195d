// Vector<T>: the fixed-size array of numbers that coordinates, colours, matrix
// rows, histogram counts and data-set columns are made of. A vector either owns
// its storage or is a shallow view onto storage that belongs to somebody else
// (a matrix block, a caller's array); a view never releases or resizes it. A
// lent view (lend) is the one exception: asked to change size, it takes
// storage of its own, which is how the vertex server's records behave.
//
// The members are defined in linalg/vremivector.cpp and instantiated there for
// bool, char, unsigned char, short, unsigned short, int, unsigned int, float,
// double and long double; long and std::string (data-set columns) get only the
// storage members.
#ifndef CORVANE_LINALG_VREMIVECTOR_H
#define CORVANE_LINALG_VREMIVECTOR_H

#include <cassert>
#include <cmath>
#include <iosfwd>
#include <type_traits>
#include <vector>

template <typename T>
class Matrix;

// How an element type is written inside error texts ("Method not available for
// type 'unsigned short'").
template <typename T>
struct ElementTypeName;
template <>
struct ElementTypeName<bool> {
  static constexpr const char* value = "bool";
};
template <>
struct ElementTypeName<char> {
  static constexpr const char* value = "char";
};
template <>
struct ElementTypeName<unsigned char> {
  static constexpr const char* value = "unsigned char";
};
template <>
struct ElementTypeName<short> {
  static constexpr const char* value = "short";
};
template <>
struct ElementTypeName<unsigned short> {
  static constexpr const char* value = "unsigned short";
};
template <>
struct ElementTypeName<int> {
  static constexpr const char* value = "int";
};
template <>
struct ElementTypeName<unsigned int> {
  static constexpr const char* value = "unsigned int";
};
template <>
struct ElementTypeName<float> {
  static constexpr const char* value = "float";
};
template <>
struct ElementTypeName<double> {
  static constexpr const char* value = "double";
};
template <>
struct ElementTypeName<long double> {
  static constexpr const char* value = "long double";
};

// The one refusal of an operation that has no meaning for the element type T:
// raises TypeError with what "Method not available for type '<name>'". The
// where text is given with T as the placeholder and comes out with the
// concrete type: "T Vector<T>::norm() const" for short becomes
// "short Vector<short>::norm() const".
template <typename T>
[[noreturn]] void refuseForElementType(const char* where);

template <typename T>
class Numbers;

template <typename T>
class Vector {
public:
  Vector() : elements(nullptr), size(0), shallow(false), lent(false) {}
  explicit Vector(int n);
  // A shallow view of n elements at p: nothing is allocated or copied.
  Vector(int n, T* p);
  Vector(const Vector& v);
  explicit Vector(const std::vector<T>& s);
  // Inline, like lend: the vertex server makes and drops records by the million.
  virtual ~Vector() {
    if (!shallow) delete[] elements;
  }

  int getSize() const { return size; }
  T* data() { return elements; }
  const T* data() const { return elements; }
  bool isShallow() const { return shallow; }

  // Unchecked, as everywhere in the hot loops of the shapes and matrices.
  T& operator[](int i) {
    assert(i >= 0 && i < size);
    return elements[i];
  }
  const T& operator[](int i) const {
    assert(i >= 0 && i < size);
    return elements[i];
  }

  // p null: resize (a shallow vector only to its own size); p not null: view p.
  void setSize(int n, T* p = nullptr);
  // Views n elements at p like setSize(n, p), but only as a loan: where a
  // view refuses to change size (setSize without data, assigning or swapping
  // with a vector of another length, append, prepend), a lent view takes
  // storage of its own instead and behaves as an owning vector from then on.
  // The vertex server lends its records their coordinates this way. Owned
  // storage is released first; p must not lie inside it.
  void lend(int n, T* p) {
    if (!shallow) delete[] elements;
    elements = p;
    size = n;
    shallow = lent = true;
  }
  bool isLent() const { return shallow && lent; }
  Vector& operator=(const Vector& v);
  void swap(Vector& v);

  void fill(T x);
  void setZeros();
  void setOnes();
  void setZeros(int n);
  void setOnes(int n);
  void setCanonical(int k);
  void setSequence(T step);
  void setSequence(T start, T step);
  void apply(T (*f)(T));

  // Element types, tolerances and conversions.
  static T epsilon();
  template <typename U>
  Vector<U> toType() const;

  // Sub-vectors and growth. Copies are owning; index bounds are inclusive.
  Vector copy(int i, int j) const;
  Vector copyFrom(int i) const;
  Vector copyUntil(int j) const;
  // Overwrites elements p ... p + v.getSize() - 1; never resizes.
  void paste(int p, const Vector& v);
  // Growth makes storage of exactly the new count: no spare capacity.
  void append(const Vector& v);
  void prepend(const Vector& v);
  void append(const T& x);

  // Reordering.
  // In place, on owned or viewed storage alike; count and storage never change.
  void reverse();
  // One position towards the end; the last element becomes the first.
  void circShift();
  // size exchanges of two positions drawn over the whole vector: not every
  // order is equally likely. (`class` declares the generator of support/.)
  void shuffle(class RandomGenerator& g);
  // Element k becomes the former element perm[k].
  void shuffle(const Vector<int>& perm);
  // Element perm[k] becomes the former element k: undoes shuffle(perm).
  void unshuffle(const Vector<int>& perm);

  // Element order and sorting.
  // Ascending, in place, in the viewed storage for a shallow vector. Floating
  // NaNs go last; -0 and 0 are equal and keep no fixed relative order.
  void sort();
  // -1, 0 or 1 for the two T values pointed at (qsort's convention). Any pair
  // holding a NaN gives 1 in both orders, so this is no total order: sort()
  // and median() use one of their own that agrees with it on numbers.
  static int __compare(const void* a, const void* b);

  // Order statistics.
  // A candidate replaces the current extreme only when strictly beyond it, so
  // ties keep the first position and only a NaN at position 0 can win.
  T min() const;
  T max() const;
  Vector range() const;  // {min, max}
  int find(const T& key) const;  // first exact match, -1 when none
  int minPos() const;
  int maxPos() const;
  // The middle value, or the mean of the two middle values for an even count
  // (integers truncated, int and unsigned int sums wrapping, bool: and).
  T median() const;
  // The element at the rounded position (n - 1)·p/100 of a vector already in
  // increasing order; p in percent, no interpolation.
  T percentile(float p) const;
  bool isConstant() const;
  bool isIncreasing() const;  // not strict
  bool isDecreasing() const;  // not strict; a single element is not decreasing
  bool isSymmetrical() const;
  bool isAntiSymmetrical() const;

  // Histograms.
  // nbins counts of the bins starting at origin + k·width; the outer bins are
  // open-ended and NaN counts in the last. The masked form counts element i
  // only where mask[i] is nonzero (NaN selects, -0 does not).
  Vector<unsigned int> histogram(T origin, T width, int nbins) const;
  Vector<unsigned int> histogram(T origin, T width, int nbins, const Vector& mask) const;
  // The bin of x by the bisection of histogram(), for the matrix and image
  // histograms that count row by row. Integer bounds are formed exactly in 64
  // bits, floating bounds in T. Raises SizeError for nbins < 1.
  static int histogramBin(T x, T origin, T width, int nbins);

  // Sums, moments and dispersion.
  // Reductions start from the first element and stay in T: integer totals
  // wrap, bool totals are logical (sum: or, prod: and).
  T sum() const;
  T prod() const;
  Vector csum() const;  // running totals, of size n
  Vector cprod() const;
  // d[i] = x[i + k] - x[i], padded with k zeros to the input's length.
  Vector diff(int k) const;
  // Moments in T as well (a float mean sums in float). The integer types
  // refuse them; char passes the size tests first, then meets the refusal of
  // mean(). var() divides by n.
  T mean() const;
  T sse() const;
  T var() const;
  T std() const;
  // The plain median of the absolute deviations from the median.
  T mad() const;
  // Standard error of the mean: sample form (divisor n - 1) or population form.
  T sem(bool sample) const;
  // Count, minimum, maximum, median, sum and mean; the deviation stays unset.
  Numbers<T> numbers() const;

  // Element-wise arithmetic and comparison.
  bool operator==(const Vector& v) const;
  bool operator!=(const Vector& v) const;
  Vector operator-() const;
  Vector operator+(const Vector& v) const;
  Vector operator-(const Vector& v) const;
  Vector operator/(const Vector& v) const;
  Vector pointwiseProduct(const Vector& v) const;
  void operator+=(const Vector& v);
  void operator-=(const Vector& v);
  void operator/=(const Vector& v);
  void operator+=(T a);
  void operator-=(T a);
  void operator*=(T a);
  void operator/=(T a);
  Vector operator+(T a) const;
  Vector operator-(T a) const;
  Vector operator*(T a) const;
  Vector operator/(T a) const;

  // Products. outerProduct is defined with Matrix<T> in linalg/vremimatrix.cpp.
  T scalarProduct(const Vector& v) const;
  Vector vectorProduct(const Vector& v) const;
  Matrix<T> outerProduct(const Vector& v) const;

  // Norms, distances and angles.
  T snorm() const;
  T norm() const;
  void normalize();
  T sdistance(const Vector& v) const;
  T distance(const Vector& v) const;
  T manhattanDistance(const Vector& v) const;
  T angle(const Vector& v) const;
  int closestAxis() const;

  // Correlation and convolution.
  // Centred on the middle of an odd-length kernel w, the same length out as in.
  // Plain forms take samples beyond the ends as 0. Masked forms copy samples
  // whose mask element is 0 and replace missing neighbours by their mirror
  // image about the output position.
  Vector corr(const Vector& w) const;
  Vector conv(const Vector& w) const;
  Vector corr(const Vector& w, const Vector& mask) const;
  Vector conv(const Vector& w, const Vector& mask) const;

  // Householder vectors.
  // v (with v[0] = 1) and beta of the reflection I - beta v v^T that maps this
  // vector onto (norm, 0, ..., 0); v replaces this vector.
  void householderVector(T& beta);
  // v is resized to this vector's size and filled with it unless it is this
  // very vector, then the in-place form runs on v.
  void householderVector(Vector& v, T& beta) const;

private:
  // Takes storage of its own holding the current elements: a lent view that
  // must change size.
  void ownElements();

  // The pointer first: with the size and both flags packed behind it a
  // vector takes 24 bytes, which a million vertex records feel.
  T* elements;
  // Stored as given: 0 or below means no elements, and getSize() reports it.
  int size;
  // True: elements belong to somebody else and are never released here.
  bool shallow;
  // True (with shallow): the view was lent and gives way to storage of the
  // vector's own when a size change is asked for.
  bool lent;
};

// Elements in index order separated by one blank, no trailing blank or newline.
// The stream's width applies to every element; char types print as numbers.
template <typename T>
std::ostream& operator<<(std::ostream& out, const Vector<T>& v);

// Whether the n numbers at x are all finite. Readers take "nan" and "inf" as
// coordinates and values (reconstructions mark lost points so); boxes, ranges,
// means and sums leave such a point out rather than spread it. Integer
// elements always are finite.
template <typename T>
bool allFinite(const T* x, int n) {
  if constexpr (std::is_floating_point_v<T>) {
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(x[i])) return false;
  } else {
    (void)x;
    (void)n;
  }
  return true;
}

template <typename T>
bool allFinite(const Vector<T>& v) {
  return allFinite(v.data(), v.getSize());
}

#endif
