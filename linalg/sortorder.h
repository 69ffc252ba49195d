// The one total order of every sort over element values: the element type's
// own order on numbers (char read as signed whatever the platform's default),
// every NaN after every number and NaNs equivalent to each other. A sort
// handed a comparison that is no strict weak ordering may read outside its
// range, so vector sorts, matrix row sorts and the k-d tree build all use this.
#ifndef CORVANE_LINALG_SORTORDER_H
#define CORVANE_LINALG_SORTORDER_H

#include <cmath>
#include <type_traits>

template <typename T>
inline auto orderedValue(T x) {
  if constexpr (std::is_same_v<T, char>)
    return static_cast<signed char>(x);
  else
    return x;
}

template <typename T>
inline bool sortsBefore(T a, T b) {
  if constexpr (std::is_floating_point_v<T>)
    return a < b || (!std::isnan(a) && std::isnan(b));
  else
    return orderedValue(a) < orderedValue(b);
}

template <typename T>
struct SortOrder {
  bool operator()(T a, T b) const { return sortsBefore(a, b); }
};

#endif
