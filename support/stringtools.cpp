/*
 * Turns an int into decimal text with std::to_chars, optionally left-padded to a width, and splits
 * text into tokens by alternately searching for the next non-delimiter and the next delimiter.
 */
#include "support/stringtools.h"

#include <charconv>

std::string StringTools::toString(int value) {
  // to_chars ignores the locale, so no grouping or other digits can slip in.
  char buffer[16];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminator; r.ptr marks the end of the written characters, so the string is
  // built from that range.
  return std::string(buffer, r.ptr);
}

std::string StringTools::toString(int value, int width, char fill) {
  const std::string digits = toString(value);
  // toString(-5, 4, '0') gives "00-5"; a width of 2 or less returns "-5" unchanged.
  if (width <= 0 || static_cast<std::size_t>(width) <= digits.size()) return digits;
  return std::string(static_cast<std::size_t>(width) - digits.size(), fill) + digits;
}

std::vector<std::string> StringTools::tokenize(const std::string& text, const std::string& delimiters) {
  std::vector<std::string> tokens;
  // Leading delimiters are skipped here; an empty text, or one of delimiters only, yields an empty
  // vector.
  std::string::size_type begin = text.find_first_not_of(delimiters);
  while (begin != std::string::npos) {
    const std::string::size_type end = text.find_first_of(delimiters, begin);
    if (end == std::string::npos) {
      tokens.push_back(text.substr(begin));
      break;
    }
    tokens.push_back(text.substr(begin, end - begin));
    begin = text.find_first_not_of(delimiters, end);
  }
  return tokens;
}
