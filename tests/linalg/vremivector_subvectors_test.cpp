// Sub-vectors, paste and growth.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "linalg/vremivector.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"

namespace {

// Builds a Vector from the values by way of its std::vector constructor.
template <typename T>
Vector<T> make(std::initializer_list<T> values) {
  return Vector<T>(std::vector<T>(values));
}

// Copies the elements by index into a std::vector so that one EXPECT_EQ compares whole contents
// and prints both sides on a mismatch. For a size of zero or below the loop does not run, and the
// result is empty.
template <typename T>
std::vector<T> values(const Vector<T>& v) {
  std::vector<T> out;
  for (int i = 0; i < v.getSize(); ++i) out.push_back(v[i]);
  return out;
}

// Fails the test if the call returns normally. Only E is caught, so any other exception type
// escapes to gtest and fails the test there. Both texts of the caught error must match exactly.
template <typename E>
void expectError(const std::function<void()>& call, const std::string& where, const std::string& what) {
  try {
    call();
    ADD_FAILURE() << "no error for " << where;
  } catch (const E& e) {
    EXPECT_EQ(e.getWhere(), where);
    EXPECT_EQ(e.getWhat(), what);
  }
}

// The append and prepend overflow cases further down also expect these two texts, so those
// refusals report paste's where and what.
const char* const kPasteWhere = "Vector Vector<T>::paste(...)";
const char* const kPasteWhat = "Vector to large to be pasted at specified position";
const char* const kShallowWhat = "This is a shallow vector (cannot be resized)";

// copy(a, b) includes both ends: copy(1, 3) yields the three elements 20, 30, 40. An end one below
// the start, a start equal to the size, or copyUntil(-1) gives an empty result with no storage.
TEST(VectorSubvectors, Copies) {
  const Vector<int> v = make<int>({10, 20, 30, 40, 50});
  EXPECT_EQ(values(v.copy(1, 3)), (std::vector<int>{20, 30, 40}));
  EXPECT_EQ(values(v.copy(2, 2)), (std::vector<int>{30}));
  EXPECT_EQ(values(v.copyFrom(3)), (std::vector<int>{40, 50}));
  EXPECT_EQ(values(v.copyUntil(1)), (std::vector<int>{10, 20}));
  for (const Vector<int>& empty : {v.copy(3, 2), v.copyFrom(5), v.copyUntil(-1), v.copy(0, -1)}) {
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_EQ(empty.data(), nullptr);
  }

  // Each copy taken from a view is an owning vector with storage of its own, even when it spans
  // the whole view.
  int storage[3] = {1, 2, 3};
  const Vector<int> view(3, storage);
  for (const Vector<int>& full : {view.copy(0, 2), view.copyFrom(0), view.copyUntil(2)}) {
    EXPECT_FALSE(full.isShallow());
    EXPECT_NE(full.data(), storage);
    EXPECT_EQ(values(full), (std::vector<int>{1, 2, 3}));
  }
}

// The empty form allows an end only one below the start: copy(3, 1) is two below and is refused.
// copy(0, INT_MAX) must also be refused even though that end is far out of range. copyFrom accepts
// 5 but refuses 6, and copyUntil accepts -1 but refuses -2.
TEST(VectorSubvectors, CopiesOutOfRangeRaise) {
  const Vector<int> v = make<int>({10, 20, 30, 40, 50});
  const std::string copyWhere = "Vector<T> Vector<T>::copy(const int, const int) const";
  const std::string fromWhere = "Vector<T> Vector<T>::copyFrom(const int) const";
  const std::string untilWhere = "Vector<T> Vector<T>::copyUntil(const int) const";
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { v.copy(-1, 2); }, copyWhere},       {[&] { v.copy(2, 5); }, copyWhere},
      {[&] { v.copy(3, 1); }, copyWhere},        {[&] { v.copy(0, INT_MAX); }, copyWhere},
      {[&] { v.copyFrom(6); }, fromWhere},       {[&] { v.copyFrom(-1); }, fromWhere},
      {[&] { v.copyUntil(5); }, untilWhere},     {[&] { v.copyUntil(-2); }, untilWhere},
      {[&] { Vector<int>(-3).copyUntil(0); }, untilWhere},
  };
  for (const auto& [call, where] : cases) expectError<SizeError>(call, where, "Index out of range");
  // On a size of -3, copyUntil(0) is refused while copyFrom(0) yields an empty vector.
  EXPECT_EQ(Vector<int>(-3).copyFrom(0).getSize(), 0);
}

// paste(p, src) overwrites src's elements from position p onward and never changes the size, so
// {7, 8} at 2 replaces the last two of four.
TEST(VectorSubvectors, Paste) {
  Vector<int> v = make<int>({1, 2, 3, 4});
  v.paste(2, make<int>({7, 8}));
  EXPECT_EQ(values(v), (std::vector<int>{1, 2, 7, 8}));
  // Each case ends past the size of 4. Position 3 plus two elements ends at 5, and an empty vector
  // at 5 starts past the end. Position -1 is negative, and INT_MAX plus one element exceeds int.
  // After each refusal the contents must be unchanged.
  for (auto [p, pasted] : std::vector<std::pair<int, Vector<int>>>{
           {3, make<int>({5, 6})}, {5, Vector<int>()}, {-1, make<int>({5})}, {INT_MAX, make<int>({5})}}) {
    // Structured bindings cannot be named in a lambda capture before C++20, so they are rebound as
    // init-captures.
    expectError<SizeError>([&, p = p, &pasted = pasted] { v.paste(p, pasted); }, kPasteWhere, kPasteWhat);
    EXPECT_EQ(values(v), (std::vector<int>{1, 2, 7, 8}));
  }
  // An empty vector pasted exactly at the size is accepted as a no-op.
  v.paste(4, Vector<int>());
  EXPECT_EQ(values(v), (std::vector<int>{1, 2, 7, 8}));

  // Pasting into a view writes through to the viewed array and keeps the view's pointer.
  int storage[2] = {0, 0};
  Vector<int> view(2, storage);
  view.paste(1, make<int>({9}));
  EXPECT_EQ(storage[1], 9);
  EXPECT_EQ(view.data(), storage);
}

// The source views the receiver's own elements. Pasting 'a','b','c' at 1 must give a a b c,
// whereas a front-to-back element copy would give a a a a. Pasting the tail at 0 shifts the other
// way, giving b c d d.
TEST(VectorSubvectors, PasteOfOverlappingViewIsMemmove) {
  Vector<char> v = make<char>({'a', 'b', 'c', 'd'});
  const Vector<char> head(3, v.data());
  v.paste(1, head);
  EXPECT_EQ(values(v), (std::vector<char>{'a', 'a', 'b', 'c'}));
  Vector<char> w = make<char>({'a', 'b', 'c', 'd'});
  const Vector<char> tail(3, w.data() + 1);
  w.paste(0, tail);
  EXPECT_EQ(values(w), (std::vector<char>{'b', 'c', 'd', 'd'}));

  // Both vectors view the same std::string array through setSize(n, pointer), so the overlapping
  // shift is also checked for a non-trivial element type.
  std::string strings[4] = {"a", "b", "c", "d"};
  Vector<std::string> s;
  s.setSize(4, strings);
  Vector<std::string> stringHead;
  stringHead.setSize(3, strings);
  s.paste(1, stringHead);
  EXPECT_EQ(strings[3], "c");
  EXPECT_EQ(strings[1], "a");
}

// A value above 32 bits and a negative value must both come through the paste unchanged. Two
// elements at position 2 of 3 would end at 4 and are refused.
TEST(VectorSubvectors, PasteOfColumns) {
  Vector<long> longs(3);
  Vector<long> pair(2);
  pair[0] = 1L << 40;
  pair[1] = -5;
  longs.paste(0, pair);
  EXPECT_EQ(longs[0], 1L << 40);
  EXPECT_EQ(longs[1], -5);
  expectError<SizeError>([&] { longs.paste(2, Vector<long>(2)); }, kPasteWhere, kPasteWhat);

  Vector<std::string> column(3);
  Vector<std::string> old(2);
  old[0] = "x";
  old[1] = "y";
  // Pasting at 1 leaves column[0] as the default empty string.
  column.paste(1, old);
  EXPECT_EQ(column[0], "");
  EXPECT_EQ(column[2], "y");
  expectError<SizeError>([&] { column.paste(2, old); }, kPasteWhere, kPasteWhat);
}

// Appending an empty vector to an empty one allocates nothing.
TEST(VectorSubvectors, Growth) {
  Vector<int> empty;
  empty.append(Vector<int>());
  EXPECT_EQ(empty.getSize(), 0);
  EXPECT_EQ(empty.data(), nullptr);

  Vector<int> v;
  v.append(make<int>({5, 6}));
  EXPECT_EQ(values(v), (std::vector<int>{5, 6}));
  Vector<float> one;
  one.append(2.5f);
  EXPECT_EQ(values(one), (std::vector<float>{2.5f}));

  // Appending a vector to itself doubles its contents to 1 2 1 2, so the source is read before the
  // receiver's storage is replaced.
  Vector<int> twice = make<int>({1, 2});
  twice.append(twice);
  EXPECT_EQ(values(twice), (std::vector<int>{1, 2, 1, 2}));
  Vector<int> front = make<int>({1, 2});
  front.prepend(make<int>({0}));
  EXPECT_EQ(values(front), (std::vector<int>{0, 1, 2}));
  front.prepend(front);
  EXPECT_EQ(values(front), (std::vector<int>{0, 1, 2, 0, 1, 2}));
  // front[0] refers into the receiver's storage, yet the appended value is still 0.
  front.append(front[0]);  // an element of the receiver itself
  EXPECT_EQ(values(front), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));

  // A view of the receiver's own storage is read before the storage goes.
  Vector<int> base = make<int>({3, 4});
  const Vector<int> view(2, base.data());
  base.append(view);
  EXPECT_EQ(values(base), (std::vector<int>{3, 4, 3, 4}));
  EXPECT_FALSE(base.isShallow());

  // A negative size counts as empty for growth: appending 7 yields exactly {7}.
  Vector<int> negative(-4);
  negative.append(7);
  EXPECT_EQ(values(negative), (std::vector<int>{7}));
}

// Even appending an empty vector is refused, so the refusal does not depend on how much would be
// added.
TEST(VectorSubvectors, ShallowVectorsDoNotGrow) {
  int storage[2] = {1, 2};
  Vector<int> view(2, storage);
  const Vector<int> nothing;
  expectError<UsageError>([&] { view.append(nothing); }, "void Vector<T>::append(const Vector&)", kShallowWhat);
  expectError<UsageError>([&] { view.prepend(nothing); }, "void Vector<T>::prepend(const Vector&)", kShallowWhat);
  expectError<UsageError>([&] { view.append(3); }, "void Vector<T>::append(const T&)", kShallowWhat);
  EXPECT_EQ(view.getSize(), 2);
  EXPECT_EQ(view.data(), storage);
}

// One existing element plus INT_MAX more exceeds int. The refusal carries paste's texts and leaves
// big at size 1.
TEST(VectorSubvectors, GrowthBeyondIntRaisesBeforeAllocating) {
  // Views claim the counts; nothing of them is read before the refusal.
  int cell = 0;
  Vector<int> big(1);
  const Vector<int> huge(INT_MAX, &cell);
  expectError<SizeError>([&] { big.append(huge); }, kPasteWhere, kPasteWhat);
  expectError<SizeError>([&] { big.prepend(huge); }, kPasteWhere, kPasteWhat);
  EXPECT_EQ(big.getSize(), 1);
}

}  // namespace
