// Element arithmetic of the vector and matrix libraries: integers wrap to the
// width of the element type without undefined behaviour, bool is logical (sum
// or, difference exclusive or, product and, negation identity), floating
// types follow IEEE; the one checked integer division, the one float-to-int
// conversion and the one element conversion built on it. Every vector, matrix and image operation whose
// integer results wrap goes through these, so the sanitizers stay quiet.
#ifndef CORVANE_SUPPORT_ARITHMETIC_H
#define CORVANE_SUPPORT_ARITHMETIC_H

#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>

#include "support/matherror.h"
#include "support/raise.h"

namespace arithmetic_detail {
// Narrow types promote to int, where unsigned short products overflow: work in
// at least unsigned int, whose arithmetic is modular by definition.
template <typename T>
using Wide = std::conditional_t<(sizeof(T) < sizeof(unsigned int)), unsigned int, std::make_unsigned_t<T>>;

template <typename T>
constexpr bool isWrapping = std::is_integral_v<T> && !std::is_same_v<T, bool>;
}  // namespace arithmetic_detail

template <typename T>
constexpr T wrapAdd(T a, T b) {
  if constexpr (std::is_same_v<T, bool>) {
    return a | b;
  } else if constexpr (arithmetic_detail::isWrapping<T>) {
    using W = arithmetic_detail::Wide<T>;
    return static_cast<T>(static_cast<W>(a) + static_cast<W>(b));
  } else {
    return a + b;
  }
}

template <typename T>
constexpr T wrapSub(T a, T b) {
  if constexpr (std::is_same_v<T, bool>) {
    return a ^ b;
  } else if constexpr (arithmetic_detail::isWrapping<T>) {
    using W = arithmetic_detail::Wide<T>;
    return static_cast<T>(static_cast<W>(a) - static_cast<W>(b));
  } else {
    return a - b;
  }
}

template <typename T>
constexpr T wrapMul(T a, T b) {
  if constexpr (std::is_same_v<T, bool>) {
    return a & b;
  } else if constexpr (arithmetic_detail::isWrapping<T>) {
    using W = arithmetic_detail::Wide<T>;
    return static_cast<T>(static_cast<W>(a) * static_cast<W>(b));
  } else {
    return a * b;
  }
}

template <typename T>
constexpr T wrapNeg(T a) {
  if constexpr (std::is_same_v<T, bool>) {
    return a;
  } else if constexpr (arithmetic_detail::isWrapping<T>) {
    using W = arithmetic_detail::Wide<T>;
    return static_cast<T>(W(0) - static_cast<W>(a));
  } else {
    return -a;
  }
}

// Integer and bool division refuses a zero divisor with MathError; the minimum
// divided by -1 wraps to the minimum. Floating division is left to IEEE rules.
template <typename T>
T checkedDiv(T a, T b, const char* where) {
  if constexpr (std::is_integral_v<T>) {
    if (b == T(0)) raise<MathError>(where, "Division by zero");
    if constexpr (std::is_same_v<T, bool>) {
      return a;
    } else if constexpr (std::is_signed_v<T>) {
      if (b == T(-1)) return wrapNeg(a);
      return static_cast<T>(a / b);
    } else {
      return static_cast<T>(a / b);
    }
  } else {
    return a / b;
  }
}

template <typename T>
T checkedMod(T a, T b, const char* where) {
  static_assert(std::is_integral_v<T>, "checkedMod is for integer types");
  if (b == T(0)) raise<MathError>(where, "Division by zero");
  if constexpr (std::is_signed_v<T>) {
    if (b == T(-1)) return T(0);
  }
  return static_cast<T>(a % b);
}

// NaN gives 0; after truncation toward zero, values beyond the range of the
// integer type I saturate at its limits. Any narrower cut a caller wants
// happens after this.
template <typename I, typename F>
I floatToInteger(F x) {
  static_assert(std::is_floating_point_v<F>, "floatToInteger takes a floating value");
  static_assert(std::is_integral_v<I> && std::is_signed_v<I>, "floatToInteger gives a signed integer");
  if (std::isnan(x)) return 0;
  const F t = std::trunc(x);
  // -min is a power of two, exact in every floating type.
  const F limit = -static_cast<F>(std::numeric_limits<I>::min());
  if (t >= limit) return std::numeric_limits<I>::max();
  if (t < -limit) return std::numeric_limits<I>::min();
  return static_cast<I>(t);
}

template <typename F>
int floatToInt(F x) {
  return floatToInteger<int>(x);
}

// The one element conversion of vectors, matrices and data-set columns.
// Floating to int or a wider signed integer saturates (NaN gives 0); floating
// to a narrower integer keeps the low bits of the int result, never a direct
// cast, which is undefined out of range. A wider signed integer to a narrower
// one saturates; other integer changes keep the low bits (unsigned int to
// int the same 32 bits). To a floating type: the nearest value.
template <typename To, typename From>
To convertNumber(From x) {
  if constexpr (std::is_same_v<To, From>) {
    return x;
  } else if constexpr (std::is_floating_point_v<From> && std::is_integral_v<To> && !std::is_same_v<To, bool>) {
    if constexpr (std::is_signed_v<To> && sizeof(To) >= sizeof(int)) {
      return floatToInteger<To>(x);
    } else {
      static_assert(sizeof(To) <= sizeof(int), "no saturating conversion to wide unsigned types");
      return static_cast<To>(static_cast<unsigned int>(floatToInt(x)));
    }
  } else if constexpr (std::is_integral_v<From> && std::is_signed_v<From> && std::is_integral_v<To> &&
                       std::is_signed_v<To> && (sizeof(From) > sizeof(To))) {
    if (x > static_cast<From>(std::numeric_limits<To>::max())) return std::numeric_limits<To>::max();
    if (x < static_cast<From>(std::numeric_limits<To>::min())) return std::numeric_limits<To>::min();
    return static_cast<To>(x);
  } else {
    return static_cast<To>(x);
  }
}

#endif
