// Inputs and measures shared by the decomposition tests: random matrices of
// the shapes that break decompositions, and the orthogonality and
// reconstruction errors, evaluated in long double so that the check itself
// adds no rounding worth speaking of.
#ifndef CORVANE_TESTS_LINALG_VREMIMATRIX_DECOMP_TESTING_H
#define CORVANE_TESTS_LINALG_VREMIMATRIX_DECOMP_TESTING_H

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "linalg/vremimatrix.h"
#include "linalg/vremisquarematrix.h"

namespace decomptesting {

enum class Kind { Random, Zero, RankDeficient, Graded, Tiny, Huge, NearIdentity };

inline std::string kindName(Kind k) {
  switch (k) {
    case Kind::Random: return "random";
    case Kind::Zero: return "zero";
    case Kind::RankDeficient: return "rank-deficient";
    case Kind::Graded: return "graded";
    case Kind::Tiny: return "tiny";
    case Kind::Huge: return "huge";
    case Kind::NearIdentity: return "near-identity";
  }
  return "?";
}

template <typename T>
Matrix<T> randomMatrix(int n, int p, unsigned seed, Kind kind = Kind::Random) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  Matrix<T> m(n, p);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < p; j++) m[i][j] = static_cast<T>(dist(gen));
  switch (kind) {
    case Kind::Random:
      break;
    case Kind::Zero:
      m.fill(T(0));
      break;
    case Kind::RankDeficient: {
      // Rank at most 1 + p / 2: the later columns repeat combinations of the first.
      const int r = 1 + p / 2;
      for (int j = r; j < p; j++) {
        // Formed in T, so that the matrix is singular to T's own precision.
        const T a = static_cast<T>(dist(gen)), b = static_cast<T>(dist(gen));
        for (int i = 0; i < n; i++) m[i][j] = a * m[i][j % r] + b * m[i][0];
      }
      break;
    }
    case Kind::Graded:
      // Columns shrinking by 1e-3 each: singular values spread over many decades.
      for (int i = 0; i < n; i++)
        for (int j = 0; j < p; j++) m[i][j] = static_cast<T>(double(m[i][j]) * std::pow(1e-3, j));
      break;
    case Kind::Tiny:
    case Kind::Huge: {
      // Squares of these under- or overflow in T.
      const double scale = kind == Kind::Tiny ? (sizeof(T) == sizeof(float) ? 1e-25 : 1e-170)
                                              : (sizeof(T) == sizeof(float) ? 1e25 : 1e160);
      for (int i = 0; i < n; i++)
        for (int j = 0; j < p; j++) m[i][j] = static_cast<T>(double(m[i][j]) * scale);
      break;
    }
    case Kind::NearIdentity:
      for (int i = 0; i < n; i++)
        for (int j = 0; j < p; j++) m[i][j] = static_cast<T>((i == j ? 1.0 : 0.0) + 1e-4 * double(m[i][j]));
      break;
  }
  return m;
}

template <typename T>
Matrix<long double> widened(const Matrix<T>& m) {
  Matrix<long double> w(m.getSize1(), m.getSize2());
  for (int i = 0; i < m.getSize1(); i++)
    for (int j = 0; j < m.getSize2(); j++) w[i][j] = m[i][j];
  return w;
}

template <typename T>
long double maxAbs(const Matrix<T>& m) {
  long double worst = 0;
  for (int i = 0; i < m.getSize1(); i++)
    for (int j = 0; j < m.getSize2(); j++) worst = std::max(worst, std::fabs(static_cast<long double>(m[i][j])));
  return worst;
}

// max |Q Q^T - I| over the elements.
template <typename T>
long double orthogonalityError(const Matrix<T>& q) {
  const Matrix<long double> w = widened(q);
  const Matrix<long double> g = w * w.transpose();
  long double worst = 0;
  for (int i = 0; i < g.getSize1(); i++)
    for (int j = 0; j < g.getSize2(); j++) worst = std::max(worst, std::fabs(g[i][j] - (i == j ? 1.0L : 0.0L)));
  return worst;
}

// max |U A V - R| over the elements.
template <typename T>
long double transformError(const Matrix<T>& u, const Matrix<T>& a, const Matrix<T>& v, const Matrix<T>& r) {
  const Matrix<long double> uav = widened(u) * widened(a) * widened(v);
  long double worst = 0;
  for (int i = 0; i < uav.getSize1(); i++)
    for (int j = 0; j < uav.getSize2(); j++)
      worst = std::max(worst, std::fabs(uav[i][j] - static_cast<long double>(r[i][j])));
  return worst;
}

}  // namespace decomptesting

#endif
