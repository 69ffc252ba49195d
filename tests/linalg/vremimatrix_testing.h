// Small helpers shared by the matrix tests: building matrices from literals
// and checking a raised error's class and texts.
#ifndef CORVANE_TESTS_LINALG_VREMIMATRIX_TESTING_H
#define CORVANE_TESTS_LINALG_VREMIMATRIX_TESTING_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "linalg/vremimatrix.h"

namespace matrixtesting {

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

template <typename T>
Vector<T> vec(std::initializer_list<T> init) {
  Vector<T> v(static_cast<int>(init.size()));
  int i = 0;
  for (const T& x : init) v[i++] = x;
  return v;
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

template <typename T>
std::vector<T> values(const Vector<T>& v) {
  std::vector<T> out;
  for (int i = 0; i < v.getSize(); i++) out.push_back(v[i]);
  return out;
}

// Runs f, which must throw E with the given texts.
template <typename E, typename F>
void expectError(F f, const std::string& where, const std::string& what) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected where \"" << where << "\"";
  } catch (const E& e) {
    EXPECT_EQ(e.getWhere(), where);
    EXPECT_EQ(e.getWhat(), what);
  }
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

}  // namespace matrixtesting

#endif
