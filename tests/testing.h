// Small helpers shared by the library tests: vectors from literals, vectors
// back to std::vector for EXPECT_EQ, checks of a raised error's texts, and
// the files shared by every checkout.
#ifndef CORVANE_TESTS_TESTING_H
#define CORVANE_TESTS_TESTING_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "linalg/vremivector.h"
#include "support/fileerror.h"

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

// What a raised error must say. The file name and the call stack are looked
// at only when given.
struct ErrorTexts {
  std::string where;
  std::string what;
  std::optional<std::string> filename = std::nullopt;
  std::optional<std::string> callStack = std::nullopt;
};

// Runs call and expects an error of class E (or one derived from it) with
// exactly these texts.
template <typename E>
void expectError(const std::function<void()>& call, const ErrorTexts& expected) {
  try {
    call();
    ADD_FAILURE() << "no error raised, expected \"" << expected.what << "\" from " << expected.where;
  } catch (const E& e) {
    EXPECT_EQ(e.getWhere(), expected.where);
    EXPECT_EQ(e.getWhat(), expected.what);
    if (expected.filename) {
      if constexpr (std::is_base_of_v<FileError, E>) {
        EXPECT_EQ(e.getFilename(), *expected.filename);
      } else {
        ADD_FAILURE() << "a file name was expected of an error that has none";
      }
    }
    if (expected.callStack) {
      EXPECT_EQ(e.callStack(), *expected.callStack);
    }
  }
}

template <typename E>
void expectError(const std::function<void()>& call, const std::string& where, const std::string& what) {
  expectError<E>(call, ErrorTexts{where, what});
}

// For the file error classes, with the file name the error names.
template <typename E>
void expectError(const std::function<void()>& call, const std::string& where, const std::string& what,
                 const std::string& filename) {
  expectError<E>(call, ErrorTexts{where, what, filename});
}

// A file of the test data shared by every checkout (../shared/testdata beside
// it, in CI too). A missing one fails the test with its full name.
inline std::string sharedTestFile(const std::string& name) {
  const std::string path = std::string(CORVANE_SHARED_TEST_DATA) + "/" + name;
  if (access(path.c_str(), R_OK) != 0) throw std::runtime_error("missing shared test file " + path);
  return path;
}

#ifdef CORVANE_SOURCE_ROOT
// A file of samples/, the shapes that the README's run command opens.
inline std::string samplePath(const std::string& name) {
  return std::string(CORVANE_SOURCE_ROOT) + "/samples/" + name;
}

// The text of the sample sphere (162 vertices of radius 2; vertex 0 has five
// neighbours) with its first vertex line replaced by line, unless it is empty.
inline std::string sampleSphereText(const std::string& line = "") {
  const std::string path = samplePath("sphere.tm");
  std::ifstream in(path);
  if (!in) throw std::runtime_error("missing sample " + path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  // The vertices start on the fourth line, after kind, dimension and count.
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) start = text.find('\n', start) + 1;
  if (!line.empty()) text.replace(start, text.find('\n', start) - start, line);
  return text;
}
#endif

#endif
