/*
 * Implements Maths: power-of-two and factorial tests on int, a float log factorial that the
 * Poisson probability reuses, angle conversion through a double pi, per-type machine epsilons,
 * squares, rounding to an integer or a step, and rotation matrices. The builders take sine and
 * cosine from one sineCosine call in T's precision; the 3D ones start from a zeroed 3 x 3.
 * decomposeRotationMatrix3D inverts the product Rx · Ry · Rz for float matrices.
 */
#include "linalg/maths.h"

#include <climits>
#include <cmath>
#include <type_traits>

#include "linalg/vremimatrix.h"
#include "linalg/vremivector.h"
#include "support/arithmetic.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/valueerror.h"

namespace {

// The double nearest to pi.
constexpr double kPi = 3.141592653589793;

}  // namespace

// Subtracting 1 clears the lowest set bit, so zero remains only for a single bit: 8 & 7 = 0 but 12
// & 11 = 8; zero and negatives stop at n > 0.
bool Maths::isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

int Maths::nextPowerOfTwo(int n) {
  // Beyond 2^30 the doubling would overflow int and never reach n.
  if (n > 1073741824) raise<ValueError>("int Maths::nextPowerOfTwo(int)", "Value too large for an int power of two");
  // Doubles from 1 until it reaches n: n = 5 gives 1, 2, 4, 8; any n of 1 or less returns 1.
  int r = 1;
  while (r < n) r *= 2;
  return r;
}

// A single-precision sum of logf(2) ... logf(n), ascending; the Poisson
// probability takes its log(k!) from here so that the two agree.
float Maths::logFactorial(int n) {
  float sum = 0.0f;
  // The long long counter keeps ++i from overflowing at n = INT_MAX; n below 2 gives 0, n = 3
  // gives logf(2) + logf(3).
  for (long long i = 2; i <= n; ++i) sum += std::log(static_cast<float>(i));
  return sum;
}

int Maths::factorial(int n) {
  // 12! is the largest factorial an int holds.
  if (n > 12) return INT_MAX;
  // n of 1 or less, negatives included, leaves the product at 1; above 12 the result is INT_MAX,
  // not an error.
  int product = 1;
  for (int i = 2; i <= n; ++i) product *= i;
  return product;
}

float Maths::pdfPoisson(float lambda, unsigned int k) {
  // No event at mean 0 is certain; the logarithmic form has no value there.
  if (lambda == 0.0f && k == 0) return 1.0f;
  // k · log λ − λ − log k!, then exp: λ = 2, k = 3 gives about 0.180. At λ = 0 with k above 0 the
  // log is −infinity and exp gives 0; the early return avoids 0 · −infinity, which is NaN.
  float a = std::log(lambda) * static_cast<float>(k) - lambda;
  const int signedK = static_cast<int>(k);
  if (signedK > 1) a -= logFactorial(signedK);
  return std::exp(a);
}

// Formed in double and narrowed once, so 180 degrees gives the float nearest pi.
float Maths::toRadians(float degrees) { return static_cast<float>(static_cast<double>(degrees) * kPi / 180.0); }

float Maths::toDegrees(float radians) { return static_cast<float>(static_cast<double>(radians) * 180.0 / kPi); }

template <typename T>
T Maths::epsilon() {
  // Hex-float literals give exact powers of two: the spacing just above 1 for significands of 24,
  // 53 and 64 bits.
  if constexpr (std::is_same_v<T, int>) {
    return 0;
  } else if constexpr (std::is_same_v<T, float>) {
    return 0x1p-23f;
  } else if constexpr (std::is_same_v<T, double>) {
    return 0x1p-52;
  } else {
    return 0x1p-63L;
  }
}

template <typename T>
T Maths::sqr(T x) {
  return wrapMul(x, x);
}

template <typename T>
int Maths::fround(T x) {
  if constexpr (std::is_same_v<T, long double>) {
    // floor(x + 0.5) rounds halves upwards: 2.5 gives 3, −2.5 gives −2.
    return floatToInt(std::floor(x + 0.5L));
  } else {
    // A float widened to double makes x + 0.5 exact: 0.49999997f stays below 1.
    return floatToInt(std::floor(static_cast<double>(x) + 0.5));
  }
}

template <typename T>
T Maths::fround(T x, typename Same<T>::type step) {
  // x = 0.7, step 0.25: q = 2.8 rounds to 3, giving 0.75. A zero step makes q infinite or NaN,
  // fround gives an int limit or 0, and either times zero is 0.
  const T q = x / step;
  return static_cast<T>(fround(q)) * step;
}

template <typename T>
Vector<int> Maths::fround(const Vector<T>& v) {
  const int n = v.getSize();
  Vector<int> r(n);
  for (int i = 0; i < n; ++i) r[i] = fround(v[i]);
  return r;
}

template <typename T>
Vector<T> Maths::fround(const Vector<T>& v, typename Same<T>::type step) {
  const int n = v.getSize();
  Vector<T> r(n);
  for (int i = 0; i < n; ++i) r[i] = fround(v[i], step);
  return r;
}

namespace {

// One sine-and-cosine call in the precision of T.
template <typename T>
void sineCosine(T angle, T& s, T& c) {
  if constexpr (std::is_same_v<T, float>) {
    ::sincosf(angle, &s, &c);
  } else if constexpr (std::is_same_v<T, double>) {
    ::sincos(angle, &s, &c);
  } else {
    ::sincosl(angle, &s, &c);
  }
}

template <typename T>
Matrix<T> zeroMatrix3D() {
  // Zeroed so that every entry a builder does not write reads 0.
  Matrix<T> m(3, 3, false);
  m.setZeros();
  return m;
}

}  // namespace

template <typename T>
T Maths::rotationAngle(const Matrix<T>& M) {
  if (M.getSize1() < 2 || M[0].getSize() < 1 || M[1].getSize() < 1)
    raise<SizeError>("T Maths::rotationAngle(const Matrix<T>&)", "Incompatible matrix dimensions");
  // Only the first column is read: for rotationMatrix(a) it is (cos a, sin a), so 3π/2 comes back
  // as −π/2.
  return std::atan2(M[1][0], M[0][0]);
}

template <typename T>
Matrix<T> Maths::rotationMatrix(T angle) {
  T s, c;
  sineCosine(angle, s, c);
  Matrix<T> m(2, 2, false);
  m[0][0] = c;
  m[0][1] = -s;
  m[1][0] = s;
  m[1][1] = c;
  return m;
}

template <typename T>
Matrix<T> Maths::xRotationMatrix3D(T angle) {
  T s, c;
  sineCosine(angle, s, c);
  Matrix<T> m = zeroMatrix3D<T>();
  // Rx turns y towards z, Ry below turns z towards x, Rz turns x towards y.
  m[0][0] = T(1);
  m[1][1] = c;
  m[1][2] = -s;
  m[2][1] = s;
  m[2][2] = c;
  return m;
}

template <typename T>
Matrix<T> Maths::yRotationMatrix3D(T angle) {
  T s, c;
  sineCosine(angle, s, c);
  Matrix<T> m = zeroMatrix3D<T>();
  m[0][0] = c;
  m[0][2] = s;
  m[1][1] = T(1);
  m[2][0] = -s;
  m[2][2] = c;
  return m;
}

template <typename T>
Matrix<T> Maths::zRotationMatrix3D(T angle) {
  T s, c;
  sineCosine(angle, s, c);
  Matrix<T> m = zeroMatrix3D<T>();
  m[0][0] = c;
  m[0][1] = -s;
  m[1][0] = s;
  m[1][1] = c;
  m[2][2] = T(1);
  return m;
}

void Maths::decomposeRotationMatrix3D(const Matrix<float>& M, float& ax, float& ay, float& az) {
  if (M.getSize1() < 3 || M[0].getSize() < 3 || M[1].getSize() < 3 || M[2].getSize() < 3)
    raise<SizeError>("void Maths::decomposeRotationMatrix3D(const Matrix<float>&, float&, float&, float&)",
                     "Incompatible matrix dimensions");
  const float eps = Vector<float>::epsilon();
  const float m12 = M[1][2];
  const float m22 = M[2][2];
  // Givens rotation of (M[2][2], M[1][2]): c·M[1][2] + s·M[2][2] = 0. The
  // mixed precision (quotient in float, root in double) is deliberate: the
  // viewer's stored angles depend on these exact bits.
  float c, s;
  if (eps > std::fabs(m12)) {
    c = 1.0f;
    s = 0.0f;
  } else if (std::fabs(m22) > std::fabs(m12)) {
    // Dividing by the larger entry keeps |t| at most 1. (c, s) is fixed only up to a common sign:
    // this branch makes c positive, the next one s, so ax lies in (−π/2, π).
    const float t = -m12 / m22;
    const float tt = t * t;
    c = static_cast<float>(std::sqrt(1.0 / (1.0 + static_cast<double>(tt))));
    s = t * c;
  } else {
    const float t = -m22 / m12;
    const float tt = t * t;
    s = static_cast<float>(std::sqrt(1.0 / (1.0 + static_cast<double>(tt))));
    c = t * s;
  }
  const float x = std::atan2(s, c);
  // With c = cos ax and s = sin ax, c·M[2][2] − s·M[1][2] is cos ay and M[0][2] is sin ay; the
  // opposite sign of (c, s) flips cos ay, and ay moves by π to match.
  const float y = std::atan2(M[0][2], c * m22 - s * m12);
  // c times row 1 plus s times row 2 undoes Rx, leaving sin az in column 0 and cos az in column 1.
  const float z = std::atan2(c * M[1][0] + s * M[2][0], c * M[1][1] + s * M[2][1]);
  ax = x;
  ay = y;
  az = z;
}

template int Maths::epsilon<int>();
template float Maths::epsilon<float>();
template double Maths::epsilon<double>();
template long double Maths::epsilon<long double>();

template int Maths::sqr<int>(int);
template float Maths::sqr<float>(float);
template double Maths::sqr<double>(double);
template long double Maths::sqr<long double>(long double);

template int Maths::fround<float>(float);
template int Maths::fround<double>(double);
template int Maths::fround<long double>(long double);

template float Maths::fround<float>(float, float);
template double Maths::fround<double>(double, double);
template long double Maths::fround<long double>(long double, long double);

template Vector<int> Maths::fround<float>(const Vector<float>&);
template Vector<int> Maths::fround<double>(const Vector<double>&);
template Vector<int> Maths::fround<long double>(const Vector<long double>&);

template Vector<float> Maths::fround<float>(const Vector<float>&, float);
template Vector<double> Maths::fround<double>(const Vector<double>&, double);
template Vector<long double> Maths::fround<long double>(const Vector<long double>&, long double);

template float Maths::rotationAngle<float>(const Matrix<float>&);
template double Maths::rotationAngle<double>(const Matrix<double>&);
template long double Maths::rotationAngle<long double>(const Matrix<long double>&);

template Matrix<float> Maths::rotationMatrix<float>(float);
template Matrix<double> Maths::rotationMatrix<double>(double);
template Matrix<long double> Maths::rotationMatrix<long double>(long double);

template Matrix<float> Maths::xRotationMatrix3D<float>(float);
template Matrix<double> Maths::xRotationMatrix3D<double>(double);
template Matrix<long double> Maths::xRotationMatrix3D<long double>(long double);

template Matrix<float> Maths::yRotationMatrix3D<float>(float);
template Matrix<double> Maths::yRotationMatrix3D<double>(double);
template Matrix<long double> Maths::yRotationMatrix3D<long double>(long double);

template Matrix<float> Maths::zRotationMatrix3D<float>(float);
template Matrix<double> Maths::zRotationMatrix3D<double>(double);
template Matrix<long double> Maths::zRotationMatrix3D<long double>(long double);
