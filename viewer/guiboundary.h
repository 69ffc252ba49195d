// The one place where errors stop on their way into Qt: every slot, event
// handler and paint step that can raise runs through atGuiBoundary, which
// reports the error on the standard error stream and lets the program go on.
#ifndef CORVANE_VIEWER_GUIBOUNDARY_H
#define CORVANE_VIEWER_GUIBOUNDARY_H

#include <exception>
#include <utility>

#include "support/exception.h"

// The full report of Exception::print for our errors, what() for a standard one.
void reportAtGuiBoundary(const Exception& e);
void reportAtGuiBoundary(const std::exception& e);

// Runs f; returns false when it raised (after reporting it).
template <typename F>
bool atGuiBoundary(F&& f) {
  try {
    std::forward<F>(f)();
    return true;
  } catch (const Exception& e) {
    reportAtGuiBoundary(e);
  } catch (const std::exception& e) {
    reportAtGuiBoundary(e);
  }
  return false;
}

#endif
