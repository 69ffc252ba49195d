// Numbers<T>: the summary record of a sequence of T (count, minimum, maximum,
// median, sum, mean, standard deviation) that Vector<T>::numbers() fills. Each
// entry is set or unset; reading an unset entry raises ProgramError.
#ifndef CORVANE_LINALG_NUMBERS_H
#define CORVANE_LINALG_NUMBERS_H

#include <iosfwd>
#include <optional>

template <typename T>
class Numbers {
public:
  // Every entry unset; copies and assignments copy the entries that are set.
  Numbers() = default;

  void clear();

  void setCount(unsigned int value) { count = value; }
  void setMinimum(T value) { minimum = value; }
  void setMaximum(T value) { maximum = value; }
  void setMedian(T value) { median = value; }
  void setSum(T value) { sum = value; }
  void setMean(T value) { mean = value; }
  void setStddev(T value) { stddev = value; }

  unsigned int getCount() const;
  T getMinimum() const;
  T getMaximum() const;
  T getMedian() const;
  T getSum() const;
  T getMean() const;
  T getStddev() const;

  friend std::ostream& operator<<(std::ostream& out, const Numbers<float>& numbers);

private:
  std::optional<unsigned int> count;
  std::optional<T> minimum;
  std::optional<T> maximum;
  std::optional<T> median;
  std::optional<T> sum;
  std::optional<T> mean;
  std::optional<T> stddev;
};

// Seven labelled lines, the median between minimum and maximum, each flushed;
// an unset entry prints its label alone. Only Numbers<float> has a printer.
std::ostream& operator<<(std::ostream& out, const Numbers<float>& numbers);

#endif
