/*
 * A LengthUnit stores only an integer scale. Its prefix name and symbol come from one static table
 * keyed by power of ten, and the base name "meter" or symbol "m" is appended to them. The
 * available lists walk that table in ascending key order, so the three lists match index by index.
 */
#include "support/lengthunit.h"

const std::map<int, std::pair<std::string, std::string>>& LengthUnit::prefixMap() {
  // A function-local static is initialised once, even when several threads call here together.
  static const std::map<int, std::pair<std::string, std::string>> table = {
      {-24, {"yocto", "y"}}, {-21, {"zepto", "z"}}, {-18, {"atto", "a"}},
      {-15, {"femto", "f"}}, {-12, {"pico", "p"}},  {-9, {"nano", "n"}},
      // The micro sign, U+00B5, spelt in bytes so the source encoding cannot alter it.
      {-6, {"micro", "\xC2\xB5"}},
      {-3, {"milli", "m"}},  {-2, {"centi", "c"}},  {0, {"", ""}},
      {3, {"kilo", "k"}},    {6, {"mega", "M"}},    {9, {"giga", "G"}},
      {12, {"tera", "T"}},   {15, {"peta", "P"}},   {18, {"exa", "E"}},
      {21, {"zetta", "Z"}},  {24, {"yotta", "Y"}},
  };
  return table;
}

LengthUnit::LengthUnit() : scale(0) { prefixMap(); }

void LengthUnit::setScale(int s) { scale = s; }

std::string LengthUnit::prefixName() const {
  const auto& table = prefixMap();
  const auto it = table.find(scale);
  return it == table.end() ? std::string("???") : it->second.first;
}

std::string LengthUnit::prefixSymbol() const {
  const auto& table = prefixMap();
  const auto it = table.find(scale);
  return it == table.end() ? std::string("???") : it->second.second;
}

std::string LengthUnit::name() const { return prefixName() + baseName(); }

std::string LengthUnit::symbol() const { return prefixSymbol() + baseSymbol(); }

std::string LengthUnit::baseName() { return "meter"; }

std::string LengthUnit::baseSymbol() { return "m"; }

std::vector<int> LengthUnit::availableScales() {
  std::vector<int> scales;
  // The map iterates its 18 entries by ascending key, from -24 to 24.
  for (const auto& entry : prefixMap()) scales.push_back(entry.first);
  return scales;
}

std::vector<std::string> LengthUnit::availableNames() {
  std::vector<std::string> names;
  // Scale 0 has an empty prefix and contributes plain "meter".
  for (const auto& entry : prefixMap()) names.push_back(entry.second.first + baseName());
  return names;
}

std::vector<std::string> LengthUnit::availableSymbols() {
  std::vector<std::string> symbols;
  for (const auto& entry : prefixMap()) symbols.push_back(entry.second.second + baseSymbol());
  return symbols;
}
