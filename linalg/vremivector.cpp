#include "linalg/vremivector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

#include "linalg/maths.h"
#include "linalg/numbers.h"
#include "linalg/sortorder.h"
#include "support/arithmetic.h"
#include "support/matherror.h"
#include "support/raise.h"
#include "support/randomgenerator.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"

namespace {

template <typename T>
constexpr bool isBool = std::is_same_v<T, bool>;

// The integer element types other than bool: their arithmetic wraps, and the
// operations without an integer meaning refuse them.
template <typename T>
constexpr bool isInteger = std::is_integral_v<T> && !isBool<T>;

template <typename T>
T* allocate(int n) {
  return n > 0 ? new T[n] : nullptr;
}

// Copies n elements; when the two stretches overlap (two views onto one
// storage) the result is that of memmove.
template <typename T>
void copyElements(T* destination, const T* source, int n) {
  if (n <= 0 || destination == source) return;
  if constexpr (std::is_trivially_copyable_v<T>) {
    std::memmove(destination, source, static_cast<std::size_t>(n) * sizeof(T));
  } else if (std::less<const T*>()(destination, source)) {
    for (int i = 0; i < n; ++i) destination[i] = source[i];
  } else {
    for (int i = n - 1; i >= 0; --i) destination[i] = source[i];
  }
}

void checkSizes(int a, int b, const char* where) {
  if (a != b) raise<SizeError>(where, "The two vectors have different sizes");
}

// Integer and bool divisions look at every divisor before anything is written.
template <typename T>
void checkDivisors(const T* divisors, int n, const char* where) {
  if constexpr (std::is_integral_v<T>) {
    for (int i = 0; i < n; ++i)
      if (divisors[i] == T(0)) raise<MathError>(where, "Division by zero");
  }
}

}  // namespace

template <typename T>
void refuseForElementType(const char* where) {
  const std::string name = ElementTypeName<T>::value;
  std::string text = where;
  std::string::size_type at = 0;
  if (text.compare(0, 2, "T ") == 0) {
    text.replace(0, 1, name);
    at = name.size();
  }
  const std::string placeholder = "<T>";
  const std::string concrete = "<" + name + ">";
  while ((at = text.find(placeholder, at)) != std::string::npos) {
    text.replace(at, placeholder.size(), concrete);
    at += concrete.size();
  }
  raise<TypeError>(text, "Method not available for type '" + name + "'");
}

template <typename T>
Vector<T>::Vector(int n) : elements(allocate<T>(n)), size(n), shallow(false), lent(false) {}

template <typename T>
Vector<T>::Vector(int n, T* p) : elements(p), size(n), shallow(true), lent(false) {}

template <typename T>
Vector<T>::Vector(const Vector& v) : elements(allocate<T>(v.size)), size(v.size), shallow(false), lent(false) {
  copyElements(elements, v.elements, size);
}

template <typename T>
Vector<T>::Vector(const std::vector<T>& s)
    : elements(allocate<T>(static_cast<int>(s.size()))), size(static_cast<int>(s.size())), shallow(false), lent(false) {
  // Indexing, not a bulk copy: std::vector<bool> is packed into bits.
  for (int i = 0; i < size; ++i) elements[i] = s[static_cast<std::size_t>(i)];
}

template <typename T>
void Vector<T>::setSize(int n, T* p) {
  if (p != nullptr) {
    if (!shallow && elements != nullptr) {
      // Viewing our own storage would view released memory.
      const std::less<T*> before;
      if (!before(p, elements) && before(p, elements + size))
        raise<UsageError>("void Vector<T>::setSize(const int,T*)", "Cannot view the vector's own storage");
      delete[] elements;
    }
    size = n;
    elements = p;
    shallow = true;
    lent = false;
    return;
  }
  if (n == size) return;
  if (shallow && !lent)
    raise<UsageError>("void Vector<T>::setSize(const int,T*)",
                      "This is a shallow vector, cannot be resized without data");
  // New storage first: a failed allocation leaves the vector as it was.
  T* fresh = allocate<T>(n);
  if (!shallow) delete[] elements;
  elements = fresh;
  size = n;
  shallow = lent = false;
}

template <typename T>
void Vector<T>::ownElements() {
  if (!shallow) return;
  T* fresh = allocate<T>(size);
  copyElements(fresh, elements, size);
  elements = fresh;
  shallow = lent = false;
}

template <typename T>
Vector<T>& Vector<T>::operator=(const Vector& v) {
  if (&v == this) return *this;
  if (v.size == size) {
    copyElements(elements, v.elements, size);
    return *this;
  }
  if (shallow && !lent)
    raise<UsageError>("void Vector<T>::setSize(const int,T*)",
                      "This is a shallow vector, cannot be resized without data");
  // Fill the new storage before releasing the old one, which v may view.
  T* fresh = allocate<T>(v.size);
  copyElements(fresh, v.elements, v.size);
  if (!shallow) delete[] elements;
  elements = fresh;
  size = v.size;
  shallow = lent = false;
  return *this;
}

template <typename T>
void Vector<T>::swap(Vector& v) {
  if (!shallow && !v.shallow) {
    std::swap(size, v.size);
    std::swap(elements, v.elements);
    return;
  }
  if (size != v.size) {
    if ((shallow && !lent) || (v.shallow && !v.lent))
      raise<UsageError>("void Vector<T>::swap(Vector&)", "Vector size differ and at least one of them is shallow");
    // Lent views of other lengths swap as the owning vectors they become.
    ownElements();
    v.ownElements();
    std::swap(size, v.size);
    std::swap(elements, v.elements);
    return;
  }
  if (elements == v.elements) return;
  for (int i = 0; i < size; ++i) {
    T t = elements[i];
    elements[i] = v.elements[i];
    v.elements[i] = t;
  }
}

template <typename T>
void Vector<T>::fill(T x) {
  for (int i = 0; i < size; ++i) elements[i] = x;
}

template <typename T>
void Vector<T>::setZeros() {
  fill(T(0));
}

template <typename T>
void Vector<T>::setOnes() {
  fill(T(1));
}

template <typename T>
void Vector<T>::setZeros(int n) {
  setSize(n, nullptr);
  setZeros();
}

template <typename T>
void Vector<T>::setOnes(int n) {
  setSize(n, nullptr);
  setOnes();
}

template <typename T>
void Vector<T>::setCanonical(int k) {
  setZeros();
  assert(k >= 0 && k < size);
  elements[k] = T(1);
}

template <typename T>
void Vector<T>::setSequence(T step) {
  setSequence(T(0), step);
}

template <typename T>
void Vector<T>::setSequence(T start, T step) {
  for (int i = 0; i < size; ++i) {
    if constexpr (isBool<T>) {
      elements[i] = start || (i != 0 && step);
    } else if constexpr (isInteger<T>) {
      // Each element from its index, in T's width: i itself wraps first.
      const T index = static_cast<T>(static_cast<std::make_unsigned_t<T>>(i));
      elements[i] = wrapAdd(start, wrapMul(index, step));
    } else {
      // From the index, never a running sum.
      elements[i] = static_cast<T>(i) * step + start;
    }
  }
}

template <typename T>
void Vector<T>::apply(T (*f)(T)) {
  for (int i = 0; i < size; ++i) elements[i] = f(elements[i]);
}

// Element types, tolerances and conversions.

template <typename T>
T Vector<T>::epsilon() {
  if constexpr (std::is_same_v<T, float>)
    return 1e-6f;
  else if constexpr (std::is_same_v<T, double>)
    return 1e-15;
  else if constexpr (std::is_same_v<T, long double>)
    return static_cast<long double>(1e-18);  // the double constant widened, on purpose
  else
    return T(0);
}

template <typename T>
template <typename U>
Vector<U> Vector<T>::toType() const {
  Vector<U> result(size);
  U* out = result.data();
  for (int i = 0; i < size; ++i) out[i] = convertNumber<U>(elements[i]);
  return result;
}

// Sub-vectors and growth.

namespace {

// The number of elements a size stands for: sizes of 0 or below hold none.
int countOf(int size) { return size > 0 ? size : 0; }

[[noreturn]] void refusePaste() {
  raise<SizeError>("Vector Vector<T>::paste(...)", "Vector to large to be pasted at specified position");
}

// New storage holding n1 elements of first followed by n2 of second. Both are
// read in full here, before the caller releases anything they may view.
template <typename T>
T* joined(const T* first, int n1, const T* second, int n2, int& total) {
  const long long count = static_cast<long long>(n1) + n2;
  if (count > 2147483647LL) refusePaste();
  total = static_cast<int>(count);
  T* fresh = allocate<T>(total);
  copyElements(fresh, first, n1);
  if (n2 > 0) copyElements(fresh + n1, second, n2);
  return fresh;
}

}  // namespace

template <typename T>
Vector<T> Vector<T>::copy(int i, int j) const {
  const long long end = static_cast<long long>(j) + 1;
  if (i < 0 || i > end || end > countOf(size))
    raise<SizeError>("Vector<T> Vector<T>::copy(const int, const int) const", "Index out of range");
  Vector result(static_cast<int>(end - i));
  if (result.size > 0) copyElements(result.elements, elements + i, result.size);
  return result;
}

template <typename T>
Vector<T> Vector<T>::copyFrom(int i) const {
  if (i < 0 || i > countOf(size))
    raise<SizeError>("Vector<T> Vector<T>::copyFrom(const int) const", "Index out of range");
  Vector result(countOf(size) - i);
  if (result.size > 0) copyElements(result.elements, elements + i, result.size);
  return result;
}

template <typename T>
Vector<T> Vector<T>::copyUntil(int j) const {
  if (j < -1 || j >= countOf(size))
    raise<SizeError>("Vector<T> Vector<T>::copyUntil(const int) const", "Index out of range");
  Vector result(j + 1);
  copyElements(result.elements, elements, result.size);
  return result;
}

template <typename T>
void Vector<T>::paste(int p, const Vector& v) {
  const int count = countOf(v.size);
  if (p < 0 || static_cast<long long>(p) + count > countOf(size)) refusePaste();
  // A view of our own storage overlaps: copied as memmove does.
  if (count > 0) copyElements(elements + p, v.elements, count);
}

template <typename T>
void Vector<T>::append(const Vector& v) {
  if (shallow && !lent)
    raise<UsageError>("void Vector<T>::append(const Vector&)", "This is a shallow vector (cannot be resized)");
  int total = 0;
  T* fresh = joined(elements, countOf(size), v.elements, countOf(v.size), total);
  if (!shallow) delete[] elements;
  elements = fresh;
  size = total;
  shallow = lent = false;
}

template <typename T>
void Vector<T>::prepend(const Vector& v) {
  if (shallow && !lent)
    raise<UsageError>("void Vector<T>::prepend(const Vector&)", "This is a shallow vector (cannot be resized)");
  int total = 0;
  T* fresh = joined(v.elements, countOf(v.size), elements, countOf(size), total);
  if (!shallow) delete[] elements;
  elements = fresh;
  size = total;
  shallow = lent = false;
}

template <typename T>
void Vector<T>::append(const T& x) {
  if (shallow && !lent) raise<UsageError>("void Vector<T>::append(const T&)", "This is a shallow vector (cannot be resized)");
  int total = 0;
  // x may be one of our own elements: stored before the old storage goes.
  T* fresh = joined(elements, countOf(size), &x, 1, total);
  if (!shallow) delete[] elements;
  elements = fresh;
  size = total;
  shallow = lent = false;
}

// Reordering.

namespace {

// Every value is looked at before the vector is read or anything allocated.
void checkPermutation(const Vector<int>& perm, int size, const char* where) {
  if (perm.getSize() != size) raise<SizeError>(where, "Permutation size differs from number of elements");
  for (int k = 0; k < size; ++k)
    if (perm[k] < 0 || perm[k] >= size) raise<SizeError>(where, "Permutation index out of range");
}

}  // namespace

template <typename T>
void Vector<T>::reverse() {
  // A stored size of INT_MIN would overflow size - 1.
  if (size < 2) return;
  for (int lo = 0, hi = size - 1; lo < hi; ++lo, --hi) std::swap(elements[lo], elements[hi]);
}

template <typename T>
void Vector<T>::circShift() {
  if (size < 2) return;
  const T last = elements[size - 1];
  for (int i = size - 2; i >= 0; --i) elements[i + 1] = elements[i];
  elements[0] = last;
}

template <typename T>
void Vector<T>::shuffle(RandomGenerator& g) {
  for (int k = 0; k < size; ++k) {
    const long a = g.uniformL(static_cast<long>(size));
    const long b = g.uniformL(static_cast<long>(size));
    assert(a >= 0 && a < size && b >= 0 && b < size);
    std::swap(elements[a], elements[b]);
  }
}

template <typename T>
void Vector<T>::shuffle(const Vector<int>& perm) {
  checkPermutation(perm, size, "void Vector<T>::shuffle(const Vector<int>&)");
  if (size <= 0) return;
  const Vector scratch(*this);
  for (int k = 0; k < size; ++k) elements[k] = scratch.elements[perm[k]];
}

template <typename T>
void Vector<T>::unshuffle(const Vector<int>& perm) {
  checkPermutation(perm, size, "void Vector<T>::unshuffle(const Vector<int>&)");
  if (size <= 0) return;
  const Vector scratch(*this);
  // Increasing k: of repeated indexes the last write stays.
  for (int k = 0; k < size; ++k) elements[perm[k]] = scratch.elements[k];
}

// Element order and sorting.

namespace {

// The element type's own order (IEEE for the floating types: false with NaN).
template <typename T>
inline bool elementLess(T a, T b) {
  return orderedValue(a) < orderedValue(b);
}

}  // namespace

template <typename T>
void Vector<T>::sort() {
  if (size > 1) std::sort(elements, elements + size, SortOrder<T>());
}

template <typename T>
int Vector<T>::__compare(const void* a, const void* b) {
  const auto p = orderedValue(*static_cast<const T*>(a));
  const auto q = orderedValue(*static_cast<const T*>(b));
  if (p == q) return 0;
  if (p < q) return -1;
  return 1;
}

// Order statistics.

namespace {

[[noreturn]] void refuseEmpty(const char* where) { raise<SizeError>(where, "This vector is empty."); }

// The mean of the two middle values of a median.
template <typename T>
inline T middleMean(T a, T b) {
  if constexpr (std::is_floating_point_v<T>)
    return (a + b) * T(0.5);
  else if constexpr (isBool<T>)
    return a && b;
  else if constexpr (sizeof(T) < sizeof(int))
    return static_cast<T>((static_cast<int>(orderedValue(a)) + static_cast<int>(orderedValue(b))) / 2);
  else
    return static_cast<T>(wrapAdd(a, b) / T(2));  // the sum wraps, the quotient truncates
}

// Whether the pair (a, b) of an anti-symmetrical vector sums to zero.
template <typename T>
inline bool cancelOut(T a, T b) {
  if constexpr (std::is_floating_point_v<T>)
    return a == -b;
  else if constexpr (sizeof(T) < sizeof(int))
    return static_cast<int>(orderedValue(a)) + static_cast<int>(orderedValue(b)) == 0;
  else
    return wrapAdd(a, b) == T(0);
}

}  // namespace

template <typename T>
T Vector<T>::min() const {
  if (size <= 0) refuseEmpty("T Vector<T>::min() const");
  T r = elements[0];
  for (int i = 1; i < size; ++i)
    if (elementLess(elements[i], r)) r = elements[i];
  return r;
}

template <typename T>
T Vector<T>::max() const {
  if (size <= 0) refuseEmpty("T Vector<T>::max() const");
  T r = elements[0];
  for (int i = 1; i < size; ++i)
    if (elementLess(r, elements[i])) r = elements[i];
  return r;
}

template <typename T>
Vector<T> Vector<T>::range() const {
  if (size <= 0) refuseEmpty("Vector<T> Vector<T>::range() const");
  T lo = elements[0];
  T hi = elements[0];
  for (int i = 1; i < size; ++i) {
    if (elementLess(hi, elements[i]))
      hi = elements[i];
    else if (elementLess(elements[i], lo))
      lo = elements[i];
  }
  Vector result(2);
  result.elements[0] = lo;
  result.elements[1] = hi;
  return result;
}

template <typename T>
int Vector<T>::find(const T& key) const {
  for (int i = 0; i < size; ++i)
    if (elements[i] == key) return i;
  return -1;
}

template <typename T>
int Vector<T>::minPos() const {
  if (size <= 0) refuseEmpty("int Vector<T>::minPos() const");
  int best = 0;
  for (int i = 1; i < size; ++i)
    if (elementLess(elements[i], elements[best])) best = i;
  return best;
}

template <typename T>
int Vector<T>::maxPos() const {
  if (size <= 0) refuseEmpty("int Vector<T>::maxPos() const");
  int best = 0;
  for (int i = 1; i < size; ++i)
    if (elementLess(elements[best], elements[i])) best = i;
  return best;
}

template <typename T>
T Vector<T>::median() const {
  if (size <= 0) refuseEmpty("T Vector<T>::median() const");
  if (size == 1) return elements[0];
  if (size == 2) return middleMean(elements[0], elements[1]);
  // Only the middle of the sorted order matters: a selection in the sort's
  // order gives the same values as sorting the whole copy.
  std::unique_ptr<T[]> scratch(new T[static_cast<std::size_t>(size)]);
  T* s = scratch.get();
  std::copy(elements, elements + size, s);
  const int half = size / 2;
  std::nth_element(s, s + half, s + size, SortOrder<T>());
  if (size % 2 == 1) return s[half];
  return middleMean(*std::max_element(s, s + half, SortOrder<T>()), s[half]);
}

template <typename T>
T Vector<T>::percentile(float p) const {
  if (!isIncreasing())
    raise<UsageError>("T Vector::percentile(const float) const", "This vector is not sorted in increasing order");
  // Outside [0, 100] (or NaN) the position would fall outside the vector.
  if (!(p >= 0.0f && p <= 100.0f))
    raise<UsageError>("T Vector::percentile(const float) const", "The percentile must lie between 0 and 100");
  const double position = (static_cast<double>(size) - 1.0) * static_cast<double>(p) / 100.0;
  const int k = Maths::fround(position);
  return elements[k];
}

template <typename T>
bool Vector<T>::isConstant() const {
  for (int i = 1; i < size; ++i)
    if (!(elements[i] == elements[0])) return false;
  return true;
}

template <typename T>
bool Vector<T>::isIncreasing() const {
  if (size <= 0) refuseEmpty("bool Vector<T>::isIncreasing() const");
  for (int i = 0; i + 1 < size; ++i)
    if (elementLess(elements[i + 1], elements[i])) return false;
  return true;
}

template <typename T>
bool Vector<T>::isDecreasing() const {
  if (size <= 0) refuseEmpty("bool Vector<T>::isDecreasing() const");
  if (size == 1) return false;
  for (int i = 0; i + 1 < size; ++i)
    if (elementLess(elements[i], elements[i + 1])) return false;
  return true;
}

template <typename T>
bool Vector<T>::isSymmetrical() const {
  for (int k = 0, j = size - 1; k < j; ++k, --j)
    if (!(elements[k] == elements[j])) return false;
  return true;
}

template <typename T>
bool Vector<T>::isAntiSymmetrical() const {
  if (size <= 1) return false;
  for (int k = 0, j = size - 1; k < j; ++k, --j)
    if (!cancelOut(elements[k], elements[j])) return false;
  return true;
}

// Histograms.

namespace {

const char* const kHistogramWhere = "Vectorui Vector<T>::histogram(...)";

[[noreturn]] void refuseBinCount() { raise<SizeError>(kHistogramWhere, "Invalid number of bins"); }

// The bisection over bin positions with the bounds b(mid) = origin + mid·width
// formed on the fly, never tabled: as it stands it decides every case (NaN,
// zero and negative widths included) the way callers expect. Integer and bool
// bounds are exact 64-bit values compared with the element's numeric value,
// so no bound wraps: |mid·width| < 2^63 since mid < 2^31 and |width| < 2^32.
template <typename T>
class BinSearch {
public:
  BinSearch(T origin, T width, int nbins) : nbins(nbins), origin(numeric(origin)), width(numeric(width)) {}

  int operator()(T x) const {
    int lo = 0;
    int hi = nbins;
    while (lo + 1 < hi) {
      const int mid = lo + (hi - lo) / 2;  // (lo + hi) / 2 without overflow
      // Masks rather than branches: on voxel data the outcome is a coin toss,
      // and compilers turn a plain select back into a jump.
      const int lower = -static_cast<int>(below(x, mid));
      hi = (mid & lower) | (hi & ~lower);
      lo = (lo & lower) | (mid & ~lower);
    }
    return lo;
  }

private:
  using Bound = std::conditional_t<std::is_floating_point_v<T>, T, long long>;

  static Bound numeric(T v) {
    if constexpr (std::is_floating_point_v<T>)
      return v;
    else
      return static_cast<long long>(orderedValue(v));
  }

  bool below(T x, int mid) const {
    if constexpr (std::is_floating_point_v<T>)
      return x < static_cast<T>(mid) * width + origin;  // each step rounded in T; false for NaN
    else
      return numeric(x) < origin + static_cast<long long>(mid) * width;
  }

  int nbins;
  Bound origin;
  Bound width;
};

}  // namespace

template <typename T>
Vector<unsigned int> Vector<T>::histogram(T origin, T width, int nbins) const {
  if (nbins < 1 && size > 0) refuseBinCount();
  Vector<unsigned int> counts(nbins);
  counts.setZeros();
  unsigned int* count = counts.data();
  const BinSearch<T> bin(origin, width, nbins);
  for (int i = 0; i < size; ++i) ++count[bin(elements[i])];
  return counts;
}

template <typename T>
Vector<unsigned int> Vector<T>::histogram(T origin, T width, int nbins, const Vector& mask) const {
  if (mask.size != size) raise<SizeError>(kHistogramWhere, "Incompatible mask size");
  const T* selector = mask.elements;
  if (nbins < 1)
    for (int i = 0; i < size; ++i)
      if (selector[i] != T(0)) refuseBinCount();
  Vector<unsigned int> counts(nbins);
  counts.setZeros();
  unsigned int* count = counts.data();
  const BinSearch<T> bin(origin, width, nbins);
  for (int i = 0; i < size; ++i)
    if (selector[i] != T(0)) ++count[bin(elements[i])];
  return counts;
}

template <typename T>
int Vector<T>::histogramBin(T x, T origin, T width, int nbins) {
  if (nbins < 1) refuseBinCount();
  return BinSearch<T>(origin, width, nbins)(x);
}

// Sums, moments and dispersion.

namespace {

// The integer types other than char have no moments at all; char has bodies
// that reach the refusal of mean(). mad() has an int body too.
template <typename T>
constexpr bool refusesMoments = isInteger<T> && !std::is_same_v<T, char>;

template <typename T>
constexpr bool refusesMad = refusesMoments<T> && !std::is_same_v<T, int>;

// c[0] = x[0], c[j] = step(c[j - 1], x[j]): the running totals of n elements.
template <typename T, typename Step>
void runningTotals(const T* x, T* c, int n, Step step) {
  if (n <= 0) return;
  c[0] = x[0];
  for (int j = 1; j < n; ++j) c[j] = step(c[j - 1], x[j]);
}

// A total divided by the element count, in T (bool: the int quotient).
template <typename T>
inline T perElement(T total, int n) {
  if constexpr (std::is_floating_point_v<T>)
    return total / static_cast<T>(n);
  else if constexpr (isBool<T>)
    return static_cast<int>(total) / n != 0;
  else
    return static_cast<T>(orderedValue(total) / n);
}

// |x - m| as mad() keeps it: bool and char through int and double, so that a
// char deviation beyond 127 wraps; int in int, the minimum staying itself.
template <typename T>
inline T absoluteDeviation(T x, T m) {
  if constexpr (std::is_floating_point_v<T>) {
    return std::fabs(x - m);
  } else if constexpr (std::is_same_v<T, int>) {
    const int d = wrapSub(x, m);
    return d < 0 ? wrapNeg(d) : d;
  } else {
    const int d = static_cast<int>(orderedValue(x)) - static_cast<int>(orderedValue(m));
    return static_cast<T>(floatToInt(std::fabs(static_cast<double>(d))));
  }
}

}  // namespace

template <typename T>
T Vector<T>::sum() const {
  if (size <= 0) refuseEmpty("T Vector<T>::sum() const");
  T r = elements[0];
  for (int i = 1; i < size; ++i) r = wrapAdd(r, elements[i]);
  return r;
}

template <typename T>
T Vector<T>::prod() const {
  if (size <= 0) refuseEmpty("T Vector<T>::prod() const");
  T r = elements[0];
  for (int i = 1; i < size; ++i) r = wrapMul(r, elements[i]);
  return r;
}

template <typename T>
Vector<T> Vector<T>::csum() const {
  Vector result(size);
  runningTotals(elements, result.elements, size, wrapAdd<T>);
  return result;
}

template <typename T>
Vector<T> Vector<T>::cprod() const {
  Vector result(size);
  runningTotals(elements, result.elements, size, wrapMul<T>);
  return result;
}

template <typename T>
Vector<T> Vector<T>::diff(int k) const {
  const char* where = "Vector<T> Vector<T>::diff(const int) const";
  // A negative lag would read before the storage.
  if (k < 0) raise<SizeError>(where, "Negative lag");
  if (k >= size) raise<SizeError>(where, "This vector does not contain enough elements");
  Vector result(size);
  const int m = size - k;
  for (int i = 0; i < m; ++i) result.elements[i] = wrapSub(elements[i + k], elements[i]);
  for (int i = m; i < size; ++i) result.elements[i] = T(0);
  return result;
}

template <typename T>
T Vector<T>::mean() const {
  if constexpr (isInteger<T>) {
    refuseForElementType<T>("T Vector<T>::mean()");
  } else {
    if (size <= 0) refuseEmpty("T Vector<T>::mean() const");
    return perElement(sum(), size);
  }
}

template <typename T>
T Vector<T>::sse() const {
  if constexpr (refusesMoments<T>) {
    refuseForElementType<T>("T Vector<T>::sse() const");
  } else {
    if (size <= 0) refuseEmpty("T Vector<T>::sse() const");
    // Two passes: the deviations are taken from the finished mean.
    const T m = mean();
    T s = T(0);
    for (int i = 0; i < size; ++i) {
      const T d = wrapSub(elements[i], m);
      s = wrapAdd(s, wrapMul(d, d));
    }
    return s;
  }
}

template <typename T>
T Vector<T>::var() const {
  if constexpr (refusesMoments<T>) {
    refuseForElementType<T>("T Vector<T>::var() const");
  } else {
    if (size <= 0) refuseEmpty("T Vector<T>::var() const");
    return perElement(sse(), size);
  }
}

template <typename T>
T Vector<T>::std() const {
  if constexpr (refusesMoments<T>) {
    refuseForElementType<T>("T Vector<T>::std() const");
  } else if constexpr (std::is_floating_point_v<T>) {
    return ::std::sqrt(var());
  } else {
    return static_cast<T>(floatToInt(::std::sqrt(static_cast<double>(orderedValue(var())))));
  }
}

template <typename T>
T Vector<T>::mad() const {
  if constexpr (refusesMad<T>) {
    refuseForElementType<T>("T Vector<T>::mad() const");
  } else {
    const T m = median();
    Vector deviations(size);
    for (int i = 0; i < size; ++i) deviations.elements[i] = absoluteDeviation(elements[i], m);
    return deviations.median();
  }
}

template <typename T>
T Vector<T>::sem(bool sample) const {
  if constexpr (refusesMoments<T>) {
    refuseForElementType<T>("T Vector<T>::sem(const bool) const");
  } else {
    const char* where = "T Vector<T>::sem(const bool) const";
    if (size <= 0) refuseEmpty(where);
    if (sample && size == 1) raise<SizeError>(where, "This vector contains a single value.");
    const T s = sse();
    // The product of two roots, not the root of the product.
    const double divisor = ::std::sqrt(static_cast<double>(size - 1)) * ::std::sqrt(static_cast<double>(size));
    if constexpr (std::is_same_v<T, long double>) {
      const T r = ::std::sqrt(s);
      return sample ? r / static_cast<long double>(divisor) : r / static_cast<T>(size);
    } else if constexpr (std::is_floating_point_v<T>) {
      const T r = ::std::sqrt(s);
      return sample ? static_cast<T>(static_cast<double>(r) / divisor) : r / static_cast<T>(size);
    } else {
      const double r = ::std::sqrt(static_cast<double>(orderedValue(s)));
      const double q = sample ? r / divisor : r / size;
      if constexpr (isBool<T>)
        return q != 0.0;
      else
        return static_cast<T>(floatToInt(q));
    }
  }
}

template <typename T>
Numbers<T> Vector<T>::numbers() const {
  Numbers<T> result;
  result.setCount(static_cast<unsigned int>(size));
  result.setMinimum(min());
  result.setMaximum(max());
  result.setMedian(median());
  result.setSum(sum());
  result.setMean(mean());
  return result;
}

// Element-wise arithmetic and comparison.

template <typename T>
bool Vector<T>::operator==(const Vector& v) const {
  if (size != v.size) return false;
  for (int i = 0; i < size; ++i)
    if (!(elements[i] == v.elements[i])) return false;
  return true;
}

template <typename T>
bool Vector<T>::operator!=(const Vector& v) const {
  return !(*this == v);
}

template <typename T>
Vector<T> Vector<T>::operator-() const {
  Vector result(size);
  for (int i = 0; i < size; ++i) result.elements[i] = wrapNeg(elements[i]);
  return result;
}

template <typename T>
Vector<T> Vector<T>::operator+(const Vector& v) const {
  checkSizes(size, v.size, "Vector Vector<T>::operator+(const Vector&) const");
  Vector result(size);
  for (int i = 0; i < size; ++i) result.elements[i] = wrapAdd(elements[i], v.elements[i]);
  return result;
}

template <typename T>
Vector<T> Vector<T>::operator-(const Vector& v) const {
  checkSizes(size, v.size, "Vector<T> Vector<T>::operator-(const Vector&) const");
  Vector result(size);
  for (int i = 0; i < size; ++i) result.elements[i] = wrapSub(elements[i], v.elements[i]);
  return result;
}

template <typename T>
Vector<T> Vector<T>::operator/(const Vector& v) const {
  const char* where = "Vector<T> Vector<T>::operator/(const Vector&) const";
  checkSizes(size, v.size, where);
  checkDivisors(v.elements, size, where);
  Vector result(size);
  for (int i = 0; i < size; ++i) result.elements[i] = checkedDiv(elements[i], v.elements[i], where);
  return result;
}

template <typename T>
Vector<T> Vector<T>::pointwiseProduct(const Vector& v) const {
  checkSizes(size, v.size, "Vector pointwiseProduct(const Vector&) const");
  Vector result(size);
  for (int i = 0; i < size; ++i) result.elements[i] = wrapMul(elements[i], v.elements[i]);
  return result;
}

template <typename T>
void Vector<T>::operator+=(const Vector& v) {
  checkSizes(size, v.size, "void Vector<T>::operator+=(const Vector&)");
  for (int i = 0; i < size; ++i) elements[i] = wrapAdd(elements[i], v.elements[i]);
}

template <typename T>
void Vector<T>::operator-=(const Vector& v) {
  checkSizes(size, v.size, "void Vector<T>::operator-=(const Vector&)");
  for (int i = 0; i < size; ++i) elements[i] = wrapSub(elements[i], v.elements[i]);
}

template <typename T>
void Vector<T>::operator/=(const Vector& v) {
  const char* where = "void Vector<T>::operator/=(const Vector&)";
  checkSizes(size, v.size, where);
  checkDivisors(v.elements, size, where);
  for (int i = 0; i < size; ++i) elements[i] = checkedDiv(elements[i], v.elements[i], where);
}

template <typename T>
void Vector<T>::operator+=(T a) {
  for (int i = 0; i < size; ++i) elements[i] = wrapAdd(elements[i], a);
}

template <typename T>
void Vector<T>::operator-=(T a) {
  for (int i = 0; i < size; ++i) elements[i] = wrapSub(elements[i], a);
}

template <typename T>
void Vector<T>::operator*=(T a) {
  for (int i = 0; i < size; ++i) elements[i] = wrapMul(elements[i], a);
}

template <typename T>
void Vector<T>::operator/=(T a) {
  const char* where = "void Vector<T>::operator/=(T)";
  checkDivisors(&a, 1, where);
  for (int i = 0; i < size; ++i) elements[i] = checkedDiv(elements[i], a, where);
}

template <typename T>
Vector<T> Vector<T>::operator+(T a) const {
  Vector result(*this);
  result += a;
  return result;
}

template <typename T>
Vector<T> Vector<T>::operator-(T a) const {
  Vector result(*this);
  result -= a;
  return result;
}

template <typename T>
Vector<T> Vector<T>::operator*(T a) const {
  Vector result(*this);
  result *= a;
  return result;
}

template <typename T>
Vector<T> Vector<T>::operator/(T a) const {
  Vector result(*this);
  result /= a;
  return result;
}

// Products.

template <typename T>
T Vector<T>::scalarProduct(const Vector& v) const {
  checkSizes(size, v.size, "T Vector<T>::scalarProduct(const Vector&) const");
  // In T from 0, index order: the tests and the SVD depend on this exact sum.
  const T* x = elements;
  const T* y = v.elements;
  T sum = T(0);
  for (int i = 0; i < size; ++i) sum = wrapAdd(sum, wrapMul(x[i], y[i]));
  return sum;
}

template <typename T>
Vector<T> Vector<T>::vectorProduct(const Vector& v) const {
  if (size != 3 || v.size != 3)
    raise<SizeError>("Vector vectorProduct(const Vector&) const", "At least one vector have a size different from 3");
  const T* a = elements;
  const T* b = v.elements;
  Vector result(3);
  result.elements[0] = wrapSub(wrapMul(a[1], b[2]), wrapMul(a[2], b[1]));
  result.elements[1] = wrapSub(wrapMul(a[2], b[0]), wrapMul(a[0], b[2]));
  result.elements[2] = wrapSub(wrapMul(a[0], b[1]), wrapMul(a[1], b[0]));
  return result;
}

// Norms, distances and angles.

template <typename T>
T Vector<T>::snorm() const {
  return scalarProduct(*this);
}

template <typename T>
T Vector<T>::norm() const {
  if constexpr (isInteger<T>)
    refuseForElementType<T>("T Vector<T>::norm() const");
  else if constexpr (isBool<T>)
    return snorm();
  else
    return std::sqrt(snorm());
}

template <typename T>
void Vector<T>::normalize() {
  if constexpr (isInteger<T>) {
    refuseForElementType<T>("void Vector<T>::normalize()");
  } else if constexpr (isBool<T>) {
    (void)norm();
  } else {
    const T n = norm();
    // A zero or NaN norm leaves the vector as it is. A true division, not a
    // multiplication by 1/n: the results must be bit-equal to x / n.
    if (n > T(0))
      for (int i = 0; i < size; ++i) elements[i] = elements[i] / n;
  }
}

template <typename T>
T Vector<T>::sdistance(const Vector& v) const {
  checkSizes(size, v.size, "T Vector<T>::sdistance(const Vector&) const");
  const T* x = elements;
  const T* y = v.elements;
  T sum = T(0);
  for (int i = 0; i < size; ++i) {
    const T d = wrapSub(y[i], x[i]);
    sum = wrapAdd(sum, wrapMul(d, d));
  }
  return sum;
}

template <typename T>
T Vector<T>::distance(const Vector& v) const {
  if constexpr (std::is_same_v<T, char>) {
    // A negative wrapped sum has no root: NaN, which the conversion makes 0.
    const double root = std::sqrt(static_cast<double>(sdistance(v)));
    return static_cast<char>(floatToInt(root));
  } else if constexpr (isInteger<T>) {
    refuseForElementType<T>("T Vector<T>::distance(const Vector&) const");
  } else if constexpr (isBool<T>) {
    return sdistance(v);
  } else {
    return std::sqrt(sdistance(v));
  }
}

template <typename T>
T Vector<T>::manhattanDistance(const Vector& v) const {
  checkSizes(size, v.size, "T Vector<T>::manhattanDistance(const Vector&) const");
  const T* x = elements;
  const T* y = v.elements;
  T sum = T(0);
  for (int i = 0; i < size; ++i) {
    T magnitude;
    if constexpr (isBool<T>) {
      magnitude = x[i] ^ y[i];
    } else if constexpr (std::is_unsigned_v<T>) {
      // The true magnitude, so that the distance is symmetric.
      magnitude = y[i] > x[i] ? T(y[i] - x[i]) : T(x[i] - y[i]);
    } else if constexpr (isInteger<T>) {
      // Of the difference wrapped to T; the minimum stays the minimum.
      const T d = wrapSub(y[i], x[i]);
      magnitude = d < T(0) ? wrapNeg(d) : d;
    } else {
      const T d = y[i] - x[i];
      magnitude = d > T(0) ? d : -d;
    }
    sum = wrapAdd(sum, magnitude);
  }
  return sum;
}

template <typename T>
T Vector<T>::angle(const Vector& v) const {
  const T a = norm();  // refuses the integer types before anything else
  const T b = v.norm();
  const T c = scalarProduct(v);
  if constexpr (isBool<T>) {
    const int q = checkedDiv<int>(static_cast<int>(c), static_cast<int>(a) * static_cast<int>(b),
                                  "T Vector<T>::angle(const Vector&) const");
    return std::acos(static_cast<double>(q)) != 0.0;
  } else if constexpr (std::is_floating_point_v<T>) {
    // Rounding may carry the quotient of nearly parallel vectors past 1 in
    // magnitude; NaN (a zero vector) passes through unchanged.
    T q = c / (a * b);
    if (q > T(1))
      q = T(1);
    else if (q < T(-1))
      q = T(-1);
    return std::acos(q);
  } else {
    (void)a;
    (void)b;
    (void)c;
    return T(0);
  }
}

template <typename T>
int Vector<T>::closestAxis() const {
  if (size < 2) return 0;
  // Magnitudes compare in the unsigned type for the integers, so the minimum
  // of a signed type ranks largest instead of overflowing.
  auto magnitude = [](T x) {
    if constexpr (std::is_floating_point_v<T>) {
      return x >= T(0) ? x : -x;
    } else if constexpr (isInteger<T> && std::is_signed_v<T>) {
      using U = std::make_unsigned_t<T>;
      return x < T(0) ? static_cast<U>(U(0) - static_cast<U>(x)) : static_cast<U>(x);
    } else {
      return x;
    }
  };
  auto best = magnitude(elements[0]);
  int index = 0;
  for (int i = 1; i < size; ++i) {
    const auto m = magnitude(elements[i]);
    if (m > best) {
      best = m;
      index = i;
    }
  }
  return index;
}

// Correlation and convolution.

namespace {

void checkKernel(int m, const char* where) {
  if (m <= 0 || m % 2 == 0) raise<SizeError>(where, "The kernel must have an odd number of elements");
}

}  // namespace

template <typename T>
Vector<T> Vector<T>::corr(const Vector& w) const {
  checkKernel(w.size, "Vector<T> Vector<T>::corr(const Vector&) const");
  const int n = countOf(size);
  const int h = w.size / 2;
  const T* x = elements;
  const T* c = w.elements + h;  // c[d] weighs the sample d places after
  Vector result(n);
  for (int k = 0; k < n; ++k) {
    T sum = wrapMul(x[k], c[0]);
    // Each neighbour is tested, so vectors shorter than the kernel are safe.
    for (int d = 1; d <= h; ++d) {
      const bool before = d <= k;
      const bool after = d < n - k;
      if (before && after)
        sum = wrapAdd(sum, wrapAdd(wrapMul(x[k + d], c[d]), wrapMul(x[k - d], c[-d])));
      else if (after)
        sum = wrapAdd(sum, wrapMul(x[k + d], c[d]));
      else if (before)
        sum = wrapAdd(sum, wrapMul(x[k - d], c[-d]));
    }
    result.elements[k] = sum;
  }
  return result;
}

template <typename T>
Vector<T> Vector<T>::corr(const Vector& w, const Vector& mask) const {
  const char* where = "Vector<T> Vector<T>::corr(const Vector&, const Vector&) const";
  if (mask.size != size) raise<SizeError>(where, "The mask is not the same length as this vector");
  checkKernel(w.size, where);
  const int n = countOf(size);
  const int h = w.size / 2;
  const T* x = elements;
  const T* c = w.elements + h;
  const T* m = mask.elements;
  // NaN is set: it is not equal to 0.
  auto set = [m](int i) { return !(m[i] == T(0)); };
  Vector result(n);
  for (int k = 0; k < n; ++k) {
    if (!set(k)) {
      result.elements[k] = x[k];
      continue;
    }
    T sum = wrapMul(x[k], c[0]);
    for (int d = 1; d <= h; ++d) {
      const bool beforeInside = d <= k;
      const bool afterInside = d < n - k;
      const bool before = beforeInside && set(k - d);
      const bool after = afterInside && set(k + d);
      if (before && after) {
        sum = wrapAdd(sum, wrapMul(x[k - d], c[-d]));
        sum = wrapAdd(sum, wrapMul(x[k + d], c[d]));
      } else if (before || after) {
        // The usable sample stands in for its partner. The order of the
        // operations differs with where the partner is, and the floating
        // results with it.
        const T sample = before ? x[k - d] : x[k + d];
        const bool partnerInside = before ? afterInside : beforeInside;
        if (partnerInside) {
          sum = wrapAdd(sum, wrapMul(sample, c[-d]));
          sum = wrapAdd(sum, wrapMul(sample, c[d]));
        } else {
          sum = wrapAdd(sum, wrapMul(sample, wrapAdd(c[-d], c[d])));
        }
      }
    }
    result.elements[k] = sum;
  }
  return result;
}

template <typename T>
Vector<T> Vector<T>::conv(const Vector& w) const {
  Vector reversed(w);
  reversed.reverse();
  return corr(reversed);
}

template <typename T>
Vector<T> Vector<T>::conv(const Vector& w, const Vector& mask) const {
  Vector reversed(w);
  reversed.reverse();
  return corr(reversed, mask);
}

// Householder vectors.

namespace {

// Golub and Van Loan's house() on x[0 .. n-1], n >= 1, for the floating types.
template <typename T>
void householderFloating(T* x, int n, T& beta) {
  const T x0 = x[0];
  T sigma = T(0);
  for (int i = 1; i < n; ++i) sigma += x[i] * x[i];
  // A NaN sigma fails the test and takes the identity-or-flip branch.
  if (n >= 2 && sigma > T(0)) {
    const T mu = std::sqrt(x0 * x0 + sigma);
    // For positive x0, x0 - mu would cancel: the same value, formed stably.
    const T u = x0 > T(0) ? -sigma / (x0 + mu) : x0 - mu;
    for (int i = 1; i < n; ++i) x[i] = x[i] / u;
    x[0] = T(1);
    if constexpr (std::is_same_v<T, float>) {
      // The bidiagonalisation's single-precision results depend on exactly
      // this mix: numerator and quotient in double, denominator in float.
      const double numerator = 2.0 * static_cast<double>(u) * static_cast<double>(u);
      const float denominator = sigma + u * u;
      beta = static_cast<float>(numerator / static_cast<double>(denominator));
    } else {
      beta = (u + u) * u / (sigma + u * u);
    }
  } else {
    for (int i = 1; i < n; ++i) x[i] = T(0);
    x[0] = T(1);
    beta = x0 < T(0) ? T(2) : T(0);
  }
}

// The same steps in bool arithmetic: sigma is the or of the tail, mu is true.
void householderBool(bool* x, int n, bool& beta) {
  const bool x0 = x[0];
  bool sigma = false;
  for (int i = 1; i < n; ++i) sigma = sigma || x[i];
  if (n >= 2 && sigma) {
    // With x0 true the pivot is -1 / 2, which integer division makes 0.
    if (x0) raise<MathError>("void Vector<bool>::householderVector(...)", "Division by zero");
    // u = x0 - mu is true: the tail divided by it stays as it is.
    x[0] = true;
    beta = true;
  } else {
    for (int i = 1; i < n; ++i) x[i] = false;
    x[0] = true;
    beta = false;
  }
}

// The same steps in char arithmetic. sigma and u wrap to char; x0 * x0 + sigma
// and sigma + u * u are exact in int. Every floating-to-integer cut goes
// through floatToInt and then to char, so mu = 128 becomes -128.
void householderChar(char* x, int n, char& beta) {
  const char* where = "void Vector<char>::householderVector(...)";
  const char x0 = x[0];
  char sigma = 0;
  for (int i = 1; i < n; ++i) sigma = wrapAdd(sigma, wrapMul(x[i], x[i]));
  if (n >= 2 && sigma > 0) {
    const int square = static_cast<int>(x0) * x0 + sigma;
    const char mu = static_cast<char>(floatToInt(std::sqrt(static_cast<double>(square))));
    char u;
    if (x0 > 0) {
      // x0 >= 1 and mu >= x0 here: the int divisor is positive.
      u = static_cast<char>(-static_cast<int>(sigma) / (static_cast<int>(x0) + mu));
    } else {
      u = wrapSub(x0, mu);
    }
    // Checked before the first element is written.
    if (u == 0) raise<MathError>(where, "Division by zero");
    for (int i = 1; i < n; ++i) x[i] = checkedDiv(x[i], u, where);
    x[0] = 1;
    const double numerator = 2.0 * u * u;
    const int denominator = sigma + static_cast<int>(u) * u;
    beta = static_cast<char>(floatToInt(numerator / denominator));
  } else {
    for (int i = 1; i < n; ++i) x[i] = 0;
    x[0] = 1;
    beta = x0 < 0 ? 2 : 0;
  }
}

}  // namespace

template <typename T>
void Vector<T>::householderVector(T& beta) {
  if constexpr (isInteger<T> && !std::is_same_v<T, char>) {
    (void)beta;
    refuseForElementType<T>("void Vector<T>::houseHolderVector(...)");
  } else {
    if (size <= 0) refuseEmpty("void Vector<T>::householderVector(...)");
    if constexpr (isBool<T>)
      householderBool(elements, size, beta);
    else if constexpr (std::is_same_v<T, char>)
      householderChar(elements, size, beta);
    else
      householderFloating(elements, size, beta);
  }
}

template <typename T>
void Vector<T>::householderVector(Vector& v, T& beta) const {
  if (&v != this) {
    // Throws for a shallow v of another size before anything is copied.
    v.setSize(size, nullptr);
    copyElements(v.elements, elements, size);
  }
  v.householderVector(beta);
}

template <typename T>
std::ostream& operator<<(std::ostream& out, const Vector<T>& v) {
  // A stream resets its width after each output: reapply it to every element,
  // never to the blank between two.
  const std::streamsize width = out.width();
  for (int i = 0; i < v.getSize(); ++i) {
    if (i > 0) {
      out.width(0);
      out << ' ';
    }
    out.width(width);
    if constexpr (std::is_same_v<T, char> || std::is_same_v<T, unsigned char>)
      out << static_cast<int>(v[i]);
    else
      out << v[i];
  }
  out.width(0);
  return out;
}

template class Vector<bool>;
template class Vector<char>;
template class Vector<unsigned char>;
template class Vector<short>;
template class Vector<unsigned short>;
template class Vector<int>;
template class Vector<unsigned int>;
template class Vector<float>;
template class Vector<double>;
template class Vector<long double>;

template void refuseForElementType<bool>(const char*);
template void refuseForElementType<char>(const char*);
template void refuseForElementType<unsigned char>(const char*);
template void refuseForElementType<short>(const char*);
template void refuseForElementType<unsigned short>(const char*);
template void refuseForElementType<int>(const char*);
template void refuseForElementType<unsigned int>(const char*);
template void refuseForElementType<float>(const char*);
template void refuseForElementType<double>(const char*);
template void refuseForElementType<long double>(const char*);

template std::ostream& operator<< <bool>(std::ostream&, const Vector<bool>&);
template std::ostream& operator<< <char>(std::ostream&, const Vector<char>&);
template std::ostream& operator<< <unsigned char>(std::ostream&, const Vector<unsigned char>&);
template std::ostream& operator<< <short>(std::ostream&, const Vector<short>&);
template std::ostream& operator<< <unsigned short>(std::ostream&, const Vector<unsigned short>&);
template std::ostream& operator<< <int>(std::ostream&, const Vector<int>&);
template std::ostream& operator<< <unsigned int>(std::ostream&, const Vector<unsigned int>&);
template std::ostream& operator<< <float>(std::ostream&, const Vector<float>&);
template std::ostream& operator<< <double>(std::ostream&, const Vector<double>&);
template std::ostream& operator<< <long double>(std::ostream&, const Vector<long double>&);

// The conversions that exist.
template Vector<unsigned char> Vector<unsigned int>::toType<unsigned char>() const;
template Vector<unsigned int> Vector<unsigned int>::toType<unsigned int>() const;
template Vector<int> Vector<unsigned int>::toType<int>() const;
template Vector<float> Vector<unsigned int>::toType<float>() const;
template Vector<double> Vector<unsigned int>::toType<double>() const;
template Vector<long double> Vector<unsigned int>::toType<long double>() const;
template Vector<unsigned char> Vector<int>::toType<unsigned char>() const;
template Vector<int> Vector<int>::toType<int>() const;
template Vector<float> Vector<int>::toType<float>() const;
template Vector<double> Vector<int>::toType<double>() const;
template Vector<long double> Vector<int>::toType<long double>() const;
template Vector<unsigned char> Vector<float>::toType<unsigned char>() const;
template Vector<int> Vector<float>::toType<int>() const;
template Vector<float> Vector<float>::toType<float>() const;
template Vector<double> Vector<float>::toType<double>() const;
template Vector<long double> Vector<float>::toType<long double>() const;
template Vector<unsigned char> Vector<double>::toType<unsigned char>() const;
template Vector<int> Vector<double>::toType<int>() const;
template Vector<float> Vector<double>::toType<float>() const;
template Vector<double> Vector<double>::toType<double>() const;
template Vector<long double> Vector<double>::toType<long double>() const;
template Vector<unsigned char> Vector<long double>::toType<unsigned char>() const;
template Vector<int> Vector<long double>::toType<int>() const;
template Vector<float> Vector<long double>::toType<float>() const;
template Vector<double> Vector<long double>::toType<double>() const;
template Vector<long double> Vector<long double>::toType<long double>() const;

// Data-set columns: only the storage members compile for std::string.
template Vector<long>::Vector();
template Vector<long>::Vector(int);
template Vector<long>::Vector(const Vector<long>&);
template Vector<long>::~Vector();
template void Vector<long>::setSize(int, long*);
template void Vector<long>::swap(Vector<long>&);
template void Vector<long>::paste(int, const Vector<long>&);

template Vector<std::string>::Vector();
template Vector<std::string>::Vector(int);
template Vector<std::string>::Vector(const Vector<std::string>&);
template Vector<std::string>::~Vector();
template void Vector<std::string>::setSize(int, std::string*);
template void Vector<std::string>::swap(Vector<std::string>&);
template void Vector<std::string>::paste(int, const Vector<std::string>&);
