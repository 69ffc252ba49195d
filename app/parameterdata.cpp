/*
 * Holds the settings of one parametric map: the parameter's name, two optional bounds and a
 * colormap picked by name and cached in map. Each bound lives in its own heap float, so "unset"
 * (null) is told apart from every value, and the copy operations give each copy fresh bounds
 * instead of shared ones. valueToColor turns a value into an index from 0 to 255 within these
 * bounds and reads that entry of the cached map.
 */
#include "app/parameterdata.h"

#include <algorithm>
#include <cmath>

#include "linalg/maths.h"
#include "support/programerror.h"
#include "support/raise.h"

namespace {

// A null bound stays null; a set one gets a new float holding the same value.
std::unique_ptr<float> copyOf(const std::unique_ptr<float>& p) {
  return p ? std::make_unique<float>(*p) : nullptr;
}

}  // namespace

// map is built from colormapName, which is declared before map and so is already "Grey" here.
ParameterData::ParameterData() : colormapName("Grey"), map(colormap()) {}

ParameterData::ParameterData(const ParameterData& other)
    : name(other.name),
      minimum(copyOf(other.minimum)),
      maximum(copyOf(other.maximum)),
      colormapName(other.colormapName),
      map(other.map) {}

ParameterData& ParameterData::operator=(const ParameterData& other) {
  // Guards self-assignment, so an object assigned to itself keeps its bounds.
  if (this != &other) {
    name = other.name;
    minimum = copyOf(other.minimum);
    maximum = copyOf(other.maximum);
    colormapName = other.colormapName;
    map = other.map;
  }
  return *this;
}

ParameterData::~ParameterData() = default;

// Calls with 3, then 1, then 2 leave the minimum at 1.
void ParameterData::updateMinimum(float x) {
  if (!minimum)
    minimum = std::make_unique<float>(x);
  else if (x < *minimum)
    *minimum = x;
}

void ParameterData::updateMaximum(float x) {
  if (!maximum)
    maximum = std::make_unique<float>(x);
  else if (x > *maximum)
    *maximum = x;
}

float ParameterData::getMinimum() const {
  if (!minimum) raise<ProgramError>("float ParameterData::getMinimum() const", "The minimum is not set");
  return *minimum;
}

float ParameterData::getMaximum() const {
  if (!maximum) raise<ProgramError>("float ParameterData::getMaximum() const", "The maximum is not set");
  return *maximum;
}

void ParameterData::setColormapName(const std::string& n) {
  colormapName = n;
  // The cached map is rebuilt at once, so it never falls behind the name.
  map = colormap();
}

Colormap ParameterData::colormap() const {
  if (colormapName == "Temperature") return Colormap::cold2Hot(256);
  if (colormapName == "Fire") return Colormap::fire();
  if (colormapName == "Thermal") return Colormap::thermal();
  Colormap grey(256);
  grey.makeGrayscale();
  return grey;
}

// With bounds 0 and 10, x = 2 gives 2 * 255 / 10 = 51, so entry 51. Testing low == high first
// means the division never runs on an empty range.
Vector<int> ParameterData::valueToColor(float x) const {
  const float low = getMinimum();
  const float high = getMaximum();
  int index;
  if (std::isnan(x) || x < low)
    index = 0;
  else if (x > high || low == high)
    index = 255;
  else
    index = std::clamp(Maths::fround(((x - low) * 255.0f) / (high - low)), 0, 255);
  return map.getColor(index);
}
