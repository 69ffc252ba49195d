// The raising convention in one place: a fresh error of the concrete class,
// its where and what texts (and file name), thrown by value.
#ifndef CORVANE_SUPPORT_RAISE_H
#define CORVANE_SUPPORT_RAISE_H

#include <string>

template <typename E>
[[noreturn]] void raise(const std::string& where, const std::string& what) {
  E error;
  error.setWhere(where);
  error.setWhat(what);
  throw error;
}

// An error that keeps its class's default what text.
template <typename E>
[[noreturn]] void raiseAt(const std::string& where) {
  E error;
  error.setWhere(where);
  throw error;
}

// For the file error classes.
template <typename E>
[[noreturn]] void raiseFile(const std::string& where, const std::string& what, const std::string& filename) {
  E error;
  error.setWhere(where);
  error.setWhat(what);
  error.setFilename(filename);
  throw error;
}

#endif
