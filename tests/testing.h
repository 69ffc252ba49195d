// Small helpers shared by the library tests: vectors from literals, vectors
// back to std::vector for EXPECT_EQ, and checks of a raised error's texts.
#ifndef CORVANE_TESTS_TESTING_H
#define CORVANE_TESTS_TESTING_H

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "linalg/vremivector.h"

template <typename T>
Vector<T> make(std::initializer_list<T> values) {
  return Vector<T>(std::vector<T>(values));
}

template <typename T>
std::vector<T> values(const Vector<T>& v) {
  std::vector<T> out;
  for (int i = 0; i < v.getSize(); ++i) out.push_back(v[i]);
  return out;
}

// Runs call and expects an error of class E with exactly these texts.
template <typename E>
void expectError(const std::function<void()>& call, const std::string& where, const std::string& what) {
  try {
    call();
    ADD_FAILURE() << "no error raised, expected \"" << what << "\" from " << where;
  } catch (const E& e) {
    EXPECT_EQ(e.getWhere(), where);
    EXPECT_EQ(e.getWhat(), what);
  }
}

// The same for the file error classes, with the file name the error names.
template <typename E>
void expectError(const std::function<void()>& call, const std::string& where, const std::string& what,
                 const std::string& filename) {
  try {
    call();
    ADD_FAILURE() << "no error raised, expected \"" << what << "\" from " << where << " for " << filename;
  } catch (const E& e) {
    EXPECT_EQ(e.getWhere(), where);
    EXPECT_EQ(e.getWhat(), what);
    EXPECT_EQ(e.getFilename(), filename);
  }
}

#endif
