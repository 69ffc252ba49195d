// One parametric map: the parameter (a data-set column) it shows, the range
// of values spread over the colormap, and the colormap itself, chosen by name.
#ifndef CORVANE_APP_PARAMETERDATA_H
#define CORVANE_APP_PARAMETERDATA_H

#include <memory>
#include <string>

#include "images/colormap.h"
#include "linalg/vremivector.h"

class ParameterData {
public:
  ParameterData();
  ParameterData(const ParameterData& other);
  ParameterData& operator=(const ParameterData& other);
  ~ParameterData();

  void setName(const std::string& n) { name = n; }
  const std::string& getName() const { return name; }

  // Set an unset bound, or widen a set one.
  void updateMinimum(float x);
  void updateMaximum(float x);
  bool hasMinimum() const { return minimum != nullptr; }
  bool hasMaximum() const { return maximum != nullptr; }
  // The bound must be set.
  float getMinimum() const;
  float getMaximum() const;

  void setColormapName(const std::string& n);
  const std::string& getColormapName() const { return colormapName; }
  // "Temperature", "Fire" and "Thermal" are named maps; any other name is the
  // grey ramp.
  Colormap colormap() const;

  // Values below the range take the first entry, values above it (and every
  // value at or above an empty range) the last; a value that is not a number
  // takes the first, and so does any value against a bound that is not a
  // number. Both bounds must be set.
  Vector<int> valueToColor(float x) const;

private:
  std::string name;
  std::unique_ptr<float> minimum;
  std::unique_ptr<float> maximum;
  std::string colormapName;
  Colormap map;
};

#endif
