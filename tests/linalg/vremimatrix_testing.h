// Small helpers shared by the matrix tests: building matrices from literals,
// reading them back and checking contiguous storage. The vector and error
// helpers (values of a vector, expectError) come from tests/testing.h.
#ifndef CORVANE_TESTS_LINALG_VREMIMATRIX_TESTING_H
#define CORVANE_TESTS_LINALG_VREMIMATRIX_TESTING_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "linalg/vremimatrix.h"
#include "linalg/vremisquarematrix.h"
#include "tests/testing.h"

namespace matrixtesting {

// Expected matrices written as nested lists.
template <typename T>
using Rows = std::vector<std::vector<T>>;

// Every element within tol of the expected one, compared in double.
template <typename T>
void expectNear(const Matrix<T>& m, const Rows<double>& expected, double tol) {
  ASSERT_EQ(m.getSize1(), static_cast<int>(expected.size()));
  for (int i = 0; i < m.getSize1(); i++) {
    ASSERT_EQ(m.getSize2(), static_cast<int>(expected[i].size()));
    for (int j = 0; j < m.getSize2(); j++)
      EXPECT_NEAR(double(m[i][j]), expected[i][j], tol) << "element (" << i << ", " << j << ")";
  }
}

template <typename T>
Matrix<T> make(std::initializer_list<std::initializer_list<T>> init, bool contiguous = false) {
  const int n = static_cast<int>(init.size());
  const int p = n > 0 ? static_cast<int>(init.begin()->size()) : 0;
  Matrix<T> m(n, p, contiguous);
  int i = 0;
  for (const auto& row : init) {
    int j = 0;
    for (const T& x : row) m[i][j++] = x;
    i++;
  }
  return m;
}

// The vector form under a name of its own, so that it never competes with the
// matrix form of make.
template <typename T>
Vector<T> vec(std::initializer_list<T> init) {
  return ::make<T>(init);
}

template <typename T>
std::vector<std::vector<T>> values(const Matrix<T>& m) {
  std::vector<std::vector<T>> out;
  for (int i = 0; i < m.getSize1(); i++) {
    std::vector<T> row;
    for (int j = 0; j < m[i].getSize(); j++) row.push_back(m[i][j]);
    out.push_back(row);
  }
  return out;
}

// True when every row of a contiguous matrix views its slice of one block.
template <typename T>
bool viewsOneBlock(const Matrix<T>& m) {
  if (!m.isOwner()) return false;
  if (m.getSize1() <= 0) return true;
  const T* base = m[0].data();
  for (int i = 0; i < m.getSize1(); i++)
    if (!m[i].isShallow() || m[i].data() != base + static_cast<long>(i) * m.getSize2()) return false;
  return true;
}

// A square matrix from literal rows.
template <typename T>
SquareMatrix<T> square(std::initializer_list<std::initializer_list<T>> init, bool contiguous = false) {
  return SquareMatrix<T>(make<T>(init, contiguous));
}

}  // namespace matrixtesting

#endif
