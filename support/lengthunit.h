// A unit of length as a power of ten of the metre, named with the SI
// prefixes (scale -6 is the micrometre). Units copy and compare by scale.
#ifndef CORVANE_SUPPORT_LENGTHUNIT_H
#define CORVANE_SUPPORT_LENGTHUNIT_H

#include <map>
#include <string>
#include <utility>
#include <vector>

class LengthUnit {
public:
  LengthUnit();

  void setScale(int scale);
  int getScale() const { return scale; }

  // "???" for a scale that has no SI prefix.
  std::string prefixName() const;
  std::string prefixSymbol() const;
  std::string name() const;
  std::string symbol() const;

  bool operator==(const LengthUnit& other) const { return scale == other.scale; }
  bool operator!=(const LengthUnit& other) const { return scale != other.scale; }

  static std::string baseName();
  static std::string baseSymbol();
  static std::vector<int> availableScales();
  static std::vector<std::string> availableNames();
  static std::vector<std::string> availableSymbols();

private:
  // Power of ten -> (prefix name, prefix symbol). Built on first use by any
  // member, so it is complete before anyone reads it, from any thread.
  static const std::map<int, std::pair<std::string, std::string>>& prefixMap();

  int scale;
};

#endif
