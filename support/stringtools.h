// Small text helpers: decimal text of an integer, padded or not, and
// splitting a text into tokens at any of a set of delimiter characters.
#ifndef CORVANE_SUPPORT_STRINGTOOLS_H
#define CORVANE_SUPPORT_STRINGTOOLS_H

#include <string>
#include <vector>

class StringTools {
public:
  StringTools() {}

  // Always the classic form: optional '-', digits, no grouping.
  static std::string toString(int value);
  // Padded on the left of the whole text (so before a '-'), never cut.
  static std::string toString(int value, int width, char fill);
  // Runs of delimiters separate tokens; no token is empty.
  static std::vector<std::string> tokenize(const std::string& text, const std::string& delimiters);
};

#endif
