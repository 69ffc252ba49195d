#include "linalg/maths.h"

#include <climits>
#include <cmath>
#include <type_traits>

#include "linalg/vremivector.h"
#include "support/arithmetic.h"
#include "support/raise.h"
#include "support/valueerror.h"

namespace {

// The double nearest to pi.
constexpr double kPi = 3.141592653589793;

// log(n!) as a single-precision sum of logf(2) ... logf(n), ascending; the
// factorial and the Poisson probability share it so that they agree.
float logFactorialSum(int n) {
  float sum = 0.0f;
  for (long long i = 2; i <= n; ++i) sum += std::log(static_cast<float>(i));
  return sum;
}

}  // namespace

bool Maths::isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

int Maths::nextPowerOfTwo(int n) {
  // Beyond 2^30 the doubling would overflow int and never reach n.
  if (n > 1073741824) raise<ValueError>("int Maths::nextPowerOfTwo(int)", "Value too large for an int power of two");
  int r = 1;
  while (r < n) r *= 2;
  return r;
}

float Maths::logFactorial(int n) { return logFactorialSum(n); }

int Maths::factorial(int n) {
  // 12! is the largest factorial an int holds.
  if (n > 12) return INT_MAX;
  int product = 1;
  for (int i = 2; i <= n; ++i) product *= i;
  return product;
}

float Maths::pdfPoisson(float lambda, unsigned int k) {
  // No event at mean 0 is certain; the logarithmic form has no value there.
  if (lambda == 0.0f && k == 0) return 1.0f;
  float a = std::log(lambda) * static_cast<float>(k) - lambda;
  const int signedK = static_cast<int>(k);
  if (signedK > 1) a -= logFactorialSum(signedK);
  return std::exp(a);
}

float Maths::toRadians(float degrees) { return static_cast<float>(static_cast<double>(degrees) * kPi / 180.0); }

float Maths::toDegrees(float radians) { return static_cast<float>(static_cast<double>(radians) * 180.0 / kPi); }

template <typename T>
T Maths::epsilon() {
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
    return floatToInt(std::floor(x + 0.5L));
  } else {
    // A float widened to double makes x + 0.5 exact: 0.49999997f stays below 1.
    return floatToInt(std::floor(static_cast<double>(x) + 0.5));
  }
}

template <typename T>
T Maths::fround(T x, typename Same<T>::type step) {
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
