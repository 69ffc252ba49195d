/*
 * Implements the checked getters of Numbers<T>, its reset, the printer for Numbers<float>, and its
 * instantiations from bool to long double. Every getter goes through present, which raises
 * ProgramError naming the getter and the entry when the optional is empty; clear unsets all seven
 * entries, so a reused record raises until each entry is set again.
 */
#include "linalg/numbers.h"

#include <ostream>
#include <string>

#include "support/programerror.h"
#include "support/raise.h"

namespace {

template <typename V>
V present(const std::optional<V>& entry, const char* where, const char* label) {
  // Getting an unset mean raises "Mean: undefined entry" with the getter's signature as the place.
  if (!entry) raise<ProgramError>(where, std::string(label) + ": undefined entry");
  return *entry;
}

// The label padded to nine characters, the value (if any), a flushed newline.
template <typename V>
void printLine(std::ostream& out, const char* label, const std::optional<V>& entry) {
  // The label is written even for an unset entry, and std::endl flushes every line.
  out << label;
  if (entry) out << *entry;
  out << std::endl;
}

}  // namespace

template <typename T>
void Numbers<T>::clear() {
  count.reset();
  minimum.reset();
  maximum.reset();
  median.reset();
  sum.reset();
  mean.reset();
  stddev.reset();
}

template <typename T>
unsigned int Numbers<T>::getCount() const {
  return present(count, "unsigned int Numbers<T>::getCount() const", "Count");
}

template <typename T>
T Numbers<T>::getMinimum() const {
  return present(minimum, "T Numbers<T>::getMinimum() const", "Minimum");
}

template <typename T>
T Numbers<T>::getMaximum() const {
  return present(maximum, "T Numbers<T>::getMaximum() const", "Maximum");
}

template <typename T>
T Numbers<T>::getMedian() const {
  return present(median, "T Numbers<T>::getMedian() const", "Median");
}

template <typename T>
T Numbers<T>::getSum() const {
  return present(sum, "T Numbers<T>::getSum() const", "Sum");
}

template <typename T>
T Numbers<T>::getMean() const {
  return present(mean, "T Numbers<T>::getMean() const", "Mean");
}

template <typename T>
T Numbers<T>::getStddev() const {
  return present(stddev, "T Numbers<T>::getStddev() const", "Stddev");
}

std::ostream& operator<<(std::ostream& out, const Numbers<float>& numbers) {
  // Values widened to double, written with the stream's own settings.
  auto wide = [](const std::optional<float>& entry) -> std::optional<double> {
    if (entry) return static_cast<double>(*entry);
    return std::nullopt;
  };
  // The count goes out as unsigned, without widening.
  printLine(out, "Count:   ", numbers.count);
  printLine(out, "Minimum: ", wide(numbers.minimum));
  printLine(out, "Median:  ", wide(numbers.median));
  printLine(out, "Maximum: ", wide(numbers.maximum));
  printLine(out, "Sum:     ", wide(numbers.sum));
  printLine(out, "Mean:    ", wide(numbers.mean));
  printLine(out, "StdDev:  ", wide(numbers.stddev));
  return out;
}

// Each type here gets every getter and clear; only float has a printer.
template class Numbers<bool>;
template class Numbers<char>;
template class Numbers<unsigned char>;
template class Numbers<short>;
template class Numbers<unsigned short>;
template class Numbers<int>;
template class Numbers<unsigned int>;
template class Numbers<float>;
template class Numbers<double>;
template class Numbers<long double>;
