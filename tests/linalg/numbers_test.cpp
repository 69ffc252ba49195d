/*
 * Tests Numbers<T>, a record of seven optional statistics: count, minimum, median, maximum, sum,
 * mean and stddev. Each getter throws ProgramError naming its entry until that entry is set, and
 * clear() unsets every entry. Setters overwrite earlier values, and copies are independent of
 * their source. Assignment replaces the whole set of entries, including the unset ones. operator<<
 * writes seven aligned, labelled lines, leaves unset values blank, and formats values with the
 * stream's own settings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>

#include "linalg/numbers.h"
#include "support/programerror.h"
#include "tests/testing.h"

namespace {

// Sets all seven entries, so print(full()) is the reference output for a complete record.
Numbers<float> full() {
  Numbers<float> n;
  n.setCount(3);
  n.setMinimum(1);
  n.setMedian(2);
  n.setMaximum(3);
  n.setSum(6);
  n.setMean(2);
  n.setStddev(0.5f);
  return n;
}

std::string print(const Numbers<float>& n) {
  std::ostringstream out;
  out << n;
  return out.str();
}

// Every getter of a record with no entry set, with its texts.
template <typename T>
void expectAllUnset(const Numbers<T>& n) {
  // Each case pairs a getter call with the function signature and message that expectError checks.
  // getCount's signature shows that the count is an unsigned int while the other entries are T.
  const std::pair<std::function<void()>, std::pair<const char*, const char*>> cases[] = {
      {[&] { (void)n.getCount(); }, {"unsigned int Numbers<T>::getCount() const", "Count: undefined entry"}},
      {[&] { (void)n.getMinimum(); }, {"T Numbers<T>::getMinimum() const", "Minimum: undefined entry"}},
      {[&] { (void)n.getMaximum(); }, {"T Numbers<T>::getMaximum() const", "Maximum: undefined entry"}},
      {[&] { (void)n.getMedian(); }, {"T Numbers<T>::getMedian() const", "Median: undefined entry"}},
      {[&] { (void)n.getSum(); }, {"T Numbers<T>::getSum() const", "Sum: undefined entry"}},
      {[&] { (void)n.getMean(); }, {"T Numbers<T>::getMean() const", "Mean: undefined entry"}},
      {[&] { (void)n.getStddev(); }, {"T Numbers<T>::getStddev() const", "Stddev: undefined entry"}},
  };
  for (const auto& [call, texts] : cases) {
    expectError<ProgramError>(call, texts.first, texts.second);
  }
}

// Clearing a record twice, or copying an unset record, leaves every entry unset.
TEST(Numbers, NewAndClearedRecordsHaveNoEntries) {
  expectAllUnset(Numbers<int>());
  Numbers<float> n = full();
  n.clear();
  expectAllUnset(n);
  n.clear();
  expectAllUnset(n);
  expectAllUnset(Numbers<float>(n));
}

TEST(Numbers, SettersOverwrite) {
  Numbers<double> n;
  n.setMinimum(1);
  n.setMinimum(2);
  EXPECT_EQ(n.getMinimum(), 2.0);
  Numbers<unsigned char> c;
  c.setSum(200);
  // The count has its own unsigned int type, so 4000000000 fits even though T is unsigned char.
  c.setCount(4000000000u);
  EXPECT_EQ(c.getSum(), 200);
  EXPECT_EQ(c.getCount(), 4000000000u);
}

TEST(Numbers, CopiesAndAssignmentsAreIndependent) {
  // Resetting source after the copy shows that the copy does not depend on the source's storage.
  auto source = std::make_unique<Numbers<float>>(full());
  Numbers<float> copy(*source);
  copy.setMean(7);
  EXPECT_EQ(source->getMean(), 2.0f);
  source.reset();
  EXPECT_EQ(copy.getMean(), 7.0f);
  EXPECT_EQ(copy.getStddev(), 0.5f);

  Numbers<float> target = full();
  Numbers<float> countOnly;
  countOnly.setCount(9);
  // countOnly has only its count set, so assigning it unsets the target's other six entries.
  target = countOnly;
  EXPECT_EQ(target.getCount(), 9u);
  EXPECT_THROW((void)target.getMinimum(), ProgramError);
  EXPECT_THROW((void)target.getStddev(), ProgramError);

  Numbers<float> self = full();
  Numbers<float>& alias = self;
  // Self-assignment through an alias must leave every entry as it was.
  self = alias;
  EXPECT_EQ(print(self), print(full()));
}

TEST(Numbers, PrinterWritesSevenAlignedLines) {
  // Each label is padded to nine characters before its value.
  EXPECT_EQ(print(full()), "Count:   3\nMinimum: 1\nMedian:  2\nMaximum: 3\nSum:     6\nMean:    2\nStdDev:  0.5\n");

  Numbers<float> big = full();
  big.setCount(3000000000u);
  big.setSum(1000000.0f);
  const std::string text = print(big);
  EXPECT_NE(text.find("Count:   3000000000\n"), std::string::npos);
  EXPECT_NE(text.find("Sum:     1e+06\n"), std::string::npos);

  // The stream's settings apply and stay as they were.
  std::ostringstream out;
  // std::fixed with precision 2 turns the sum 1e+06 into 1000000.00, and the stream keeps
  // precision 2 afterwards.
  out << std::fixed << std::setprecision(2) << big;
  EXPECT_NE(out.str().find("Sum:     1000000.00\n"), std::string::npos);
  EXPECT_EQ(out.precision(), 2);

  Numbers<float> partial = full();
  partial.clear();
  partial.setCount(3);
  partial.setMean(2);
  // Unset entries print their label followed by nothing.
  EXPECT_EQ(print(partial), "Count:   3\nMinimum: \nMedian:  \nMaximum: \nSum:     \nMean:    2\nStdDev:  \n");
}

}  // namespace
