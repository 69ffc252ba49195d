/*
 * Checks Vector's storage model across ten element types: owning vectors, shallow views over
 * caller storage set through the constructor or setSize(n, pointer), and lent views. The tests
 * cover which changes of size each kind accepts, writes through or refuses with UsageError.
 * Assignment and swap keep a view's pointer and copy elements into it when sizes match, while two
 * owning vectors exchange buffers. The rest pins value fillers and their wrap-around, apply's
 * visiting order, stream formatting, and the exact texts of size, empty, shallow and type
 * refusals.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "linalg/vremivector.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "tests/testing.h"

namespace {

// Assignment to a view and sized fills also report this where, so they resize by way of setSize.
const char* const kSetSizeWhere = "void Vector<T>::setSize(const int,T*)";
const char* const kShallowResize = "This is a shallow vector, cannot be resized without data";

// The storage rules are the same for every element type: run them over all ten.
template <typename T>
class VectorCore : public ::testing::Test {};
using ElementTypes = ::testing::Types<bool, char, unsigned char, short, unsigned short, int, unsigned int, float,
                                      double, long double>;
TYPED_TEST_SUITE(VectorCore, ElementTypes);

// A size of zero or below is kept as given but owns no storage. Every filler and apply then does
// nothing, and a copy keeps the same size.
TYPED_TEST(VectorCore, EmptyAndNegativeSizesHaveNoStorage) {
  using T = TypeParam;
  for (int n : {0, -2}) {
    Vector<T> v(n);
    EXPECT_EQ(v.getSize(), n);
    EXPECT_EQ(v.data(), nullptr);
    EXPECT_FALSE(v.isShallow());
    v.fill(T(1));
    v.setZeros();
    v.setOnes();
    v.setSequence(T(1));
    v.apply([](T x) { return x; });
    Vector<T> copy(v);
    EXPECT_EQ(copy.getSize(), n);
    EXPECT_EQ(copy.data(), nullptr);
  }
  Vector<T> d;
  EXPECT_EQ(d.getSize(), 0);
  EXPECT_EQ(d.data(), nullptr);
}

// Writes through a view land in the caller's array. The copy constructor instead gives an owning
// copy, so setOnes on it leaves storage[0] at 0.
TYPED_TEST(VectorCore, ShallowViewAndItsCopy) {
  using T = TypeParam;
  T storage[3] = {T(1), T(0), T(1)};
  Vector<T> view(3, storage);
  EXPECT_TRUE(view.isShallow());
  EXPECT_EQ(view.data(), storage);
  view.setZeros();
  EXPECT_EQ(storage[2], T(0));

  Vector<T> copy(view);
  EXPECT_FALSE(copy.isShallow());
  EXPECT_NE(copy.data(), storage);
  copy.setOnes();
  EXPECT_EQ(storage[0], T(0));
  EXPECT_EQ(values(copy), std::vector<T>(3, T(1)));
}

// An owning vector becomes a view once setSize is handed a pointer. On a view, a null pointer is
// accepted only when the size stays the same; the refused change leaves size and pointer
// untouched.
TYPED_TEST(VectorCore, SetSizeRules) {
  using T = TypeParam;
  T storage[5] = {};
  Vector<T> v(3);
  v.setSize(5, storage);
  EXPECT_TRUE(v.isShallow());
  EXPECT_EQ(v.getSize(), 5);
  EXPECT_EQ(v.data(), storage);

  v.setSize(5, nullptr);
  EXPECT_EQ(v.data(), storage);
  expectError<UsageError>([&] { v.setSize(6, nullptr); }, kSetSizeWhere, kShallowResize);
  EXPECT_EQ(v.getSize(), 5);
  EXPECT_EQ(v.data(), storage);

  // A view can be re-pointed at storage of any size.
  v.setSize(2, storage + 1);
  EXPECT_EQ(v.getSize(), 2);
  EXPECT_EQ(v.data(), storage + 1);

  // For an owning vector the same size keeps the buffer and its contents. A larger size stays
  // owning, and a negative size releases the storage.
  Vector<T> w(4);
  w.fill(T(1));
  T* before = w.data();
  w.setSize(4, nullptr);
  EXPECT_EQ(w.data(), before);
  EXPECT_EQ(values(w), std::vector<T>(4, T(1)));
  w.setSize(6, nullptr);
  EXPECT_EQ(w.getSize(), 6);
  EXPECT_FALSE(w.isShallow());
  w.setSize(-1, nullptr);
  EXPECT_EQ(w.getSize(), -1);
  EXPECT_EQ(w.data(), nullptr);
}

// Every change of size that a plain view refuses turns a lent view into an
// owning vector holding what the change gives, and leaves the lent storage
// as it was; a change that keeps the size writes through to it.
TYPED_TEST(VectorCore, ALentViewTakesItsOwnStorageWhereAViewRefuses) {
  using T = TypeParam;
  // Each change starts from a view lent over the first three of four elements. storage[0] must
  // keep its 1, and the 7 in storage[3] lies outside the lent range.
  const struct {
    const char* name;
    std::function<void(Vector<T>&)> change;
    std::vector<T> expected;
  } cases[] = {
      {"setSize", [](Vector<T>& v) { v.setSize(4); v.fill(T(0)); }, {0, 0, 0, 0}},
      {"assign longer", [](Vector<T>& v) { v = make<T>({0, 1, 1, 0}); }, {0, 1, 1, 0}},
      {"assign shorter", [](Vector<T>& v) { v = make<T>({0}); }, {0}},
      {"append vector", [](Vector<T>& v) { v.append(make<T>({0})); }, {1, 0, 1, 0}},
      {"append element", [](Vector<T>& v) { v.append(T(1)); }, {1, 0, 1, 1}},
      {"prepend", [](Vector<T>& v) { v.prepend(make<T>({0})); }, {0, 1, 0, 1}},
      {"swap with a longer vector", [](Vector<T>& v) { Vector<T> w = make<T>({0, 1, 0, 1}); v.swap(w); },
       {0, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    T storage[4] = {T(1), T(0), T(1), T(7)};
    Vector<T> v;
    v.lend(3, storage);
    EXPECT_TRUE(v.isShallow());
    EXPECT_TRUE(v.isLent());
    c.change(v);
    EXPECT_FALSE(v.isShallow());
    EXPECT_FALSE(v.isLent());
    EXPECT_NE(v.data(), storage);
    EXPECT_EQ(values(v), c.expected);
    EXPECT_EQ(storage[0], T(1));
    EXPECT_EQ(storage[3], T(7));
  }

  // Same-size changes keep the loan. Assignment copies into the lent array, and swap exchanges
  // elements rather than pointers, so other receives the old 0 1 0.
  T storage[3] = {};
  Vector<T> v;
  v.lend(3, storage);
  v = make<T>({0, 1, 0});
  EXPECT_TRUE(v.isLent());
  EXPECT_EQ(storage[1], T(1));
  Vector<T> other = make<T>({1, 0, 1});
  v.swap(other);
  EXPECT_TRUE(v.isLent());
  EXPECT_EQ(values(v), (std::vector<T>{1, 0, 1}));
  EXPECT_EQ(storage[2], T(1));
  EXPECT_EQ(values(other), (std::vector<T>{0, 1, 0}));
  // Viewing other storage ends the loan: the view refuses again.
  T elsewhere[2] = {};
  v.setSize(2, elsewhere);
  EXPECT_FALSE(v.isLent());
  expectError<UsageError>([&] { v.setSize(3); }, kSetSizeWhere, kShallowResize);
}

// Offsets 0 and 3 both point inside the vector's own four elements. Each is refused, and the
// vector stays owning with its pointer and size of 4.
TYPED_TEST(VectorCore, ViewingOwnStorageIsRefused) {
  using T = TypeParam;
  Vector<T> v(4);
  v.fill(T(1));
  T* own = v.data();
  for (int offset : {0, 3}) {
    expectError<UsageError>([&] { v.setSize(2, own + offset); }, kSetSizeWhere, "Cannot view the vector's own storage");
    EXPECT_FALSE(v.isShallow());
    EXPECT_EQ(v.data(), own);
    EXPECT_EQ(v.getSize(), 4);
  }
}

// Equal-size assignment copies into the view's storage; a different size is refused through
// setSize and changes nothing. An owning target takes the new size, self-assignment keeps it, and
// an empty source releases the storage.
TYPED_TEST(VectorCore, AssignmentKeepsShallowState) {
  using T = TypeParam;
  T storage[3] = {};
  Vector<T> view(3, storage);
  Vector<T> three(3);
  three.setOnes();
  view = three;
  EXPECT_TRUE(view.isShallow());
  EXPECT_EQ(view.data(), storage);
  EXPECT_EQ(storage[1], T(1));

  Vector<T> four(4);
  four.setZeros();
  expectError<UsageError>([&] { view = four; }, kSetSizeWhere, kShallowResize);
  EXPECT_EQ(view.getSize(), 3);
  EXPECT_EQ(storage[1], T(1));

  Vector<T> owner(2);
  owner = four;
  EXPECT_EQ(owner.getSize(), 4);
  EXPECT_FALSE(owner.isShallow());
  EXPECT_EQ(values(owner), std::vector<T>(4, T(0)));
  owner = owner;
  EXPECT_EQ(owner.getSize(), 4);
  owner = Vector<T>();
  EXPECT_EQ(owner.getSize(), 0);
  EXPECT_EQ(owner.data(), nullptr);
}

// Two owning vectors exchange buffers and sizes outright. With a view on one side and equal sizes,
// elements are exchanged while each pointer stays put.
TYPED_TEST(VectorCore, Swap) {
  using T = TypeParam;
  Vector<T> a(3), b(5);
  T* pa = a.data();
  T* pb = b.data();
  a.swap(b);
  EXPECT_EQ(a.getSize(), 5);
  EXPECT_EQ(a.data(), pb);
  EXPECT_EQ(b.getSize(), 3);
  EXPECT_EQ(b.data(), pa);

  T storage[3] = {T(0), T(0), T(0)};
  Vector<T> view(3, storage);
  Vector<T> owner(3);
  owner.setOnes();
  T* po = owner.data();
  view.swap(owner);
  EXPECT_EQ(view.data(), storage);
  EXPECT_EQ(owner.data(), po);
  EXPECT_EQ(storage[2], T(1));
  EXPECT_EQ(owner[2], T(0));
  // Swapping a view with itself leaves the 1 written by the previous swap.
  view.swap(view);
  EXPECT_EQ(storage[0], T(1));

  // A size mismatch is refused whichever side is the view, and both vectors keep their state.
  Vector<T> four(4);
  expectError<UsageError>([&] { view.swap(four); }, "void Vector<T>::swap(Vector&)",
                   "Vector size differ and at least one of them is shallow");
  expectError<UsageError>([&] { four.swap(view); }, "void Vector<T>::swap(Vector&)",
                   "Vector size differ and at least one of them is shallow");
  EXPECT_EQ(view.data(), storage);
  EXPECT_EQ(four.getSize(), 4);
}

// The sized forms resize first, so setZeros(4) fits the view. setOnes(5) is refused before
// anything is written, leaving the zeros.
TYPED_TEST(VectorCore, SizedFillsGoThroughSetSize) {
  using T = TypeParam;
  T storage[4] = {T(1), T(1), T(1), T(1)};
  Vector<T> view(4, storage);
  view.setZeros(4);
  EXPECT_EQ(storage[3], T(0));
  expectError<UsageError>([&] { view.setOnes(5); }, kSetSizeWhere, kShallowResize);
  EXPECT_EQ(storage[0], T(0));

  Vector<T> v;
  v.setOnes(3);
  EXPECT_EQ(values(v), std::vector<T>(3, T(1)));
  // setCanonical(2) resizes to 3 and sets only index 2, counting from zero.
  v.setCanonical(2);
  EXPECT_EQ(values(v), (std::vector<T>{T(0), T(0), T(1)}));
}

// setSequence(start, step) fills start plus index times step; with one argument the start is zero.
// So s holds 2, 5, 8, 11.
TEST(VectorCoreValues, CanonicalSequenceAndApply) {
  Vector<int> c(4);
  c.setCanonical(2);
  EXPECT_EQ(values(c), (std::vector<int>{0, 0, 1, 0}));

  Vector<int> s(4);
  s.setSequence(2, 3);
  EXPECT_EQ(values(s), (std::vector<int>{2, 5, 8, 11}));

  // Steps of 100 in unsigned char wrap modulo 256: 300 becomes 44 and 400 becomes 144.
  Vector<unsigned char> u(5);
  u.setSequence(100);
  EXPECT_EQ(values(u), (std::vector<unsigned char>{0, 100, 200, 44, 144}));

  Vector<char> wrap(3);
  wrap.setSequence(char(126), char(1));
  EXPECT_EQ(values(wrap), (std::vector<char>{126, 127, -128}));

  // INT_MAX - 1 plus INT_MAX is 2^32 - 3, which reads as -3 in 32 bits; adding INT_MAX again gives
  // INT_MAX - 3.
  Vector<int> big(3);
  big.setSequence(INT_MAX - 1, INT_MAX);  // wraps in int's width without overflow
  EXPECT_EQ(values(big), (std::vector<int>{INT_MAX - 1, -3, INT_MAX - 3}));

  // For bool, adding true to true stays true, so a false start with a true step yields false,
  // true, true.
  Vector<bool> b(3);
  for (auto [start, step, expected] :
       std::vector<std::tuple<bool, bool, std::vector<bool>>>{{false, true, {false, true, true}},
                                                              {true, false, {true, true, true}},
                                                              {false, false, {false, false, false}}}) {
    b.setSequence(start, step);
    EXPECT_EQ(values(b), expected);
  }
  b.setSequence(true);
  EXPECT_EQ(values(b), (std::vector<bool>{false, true, true}));

  Vector<float> f(11);
  f.setSequence(0.1f);
  // Element 10 must equal exactly 10.0f * 0.1f.
  EXPECT_EQ(f[10], 10.0f * 0.1f);
  f.setSequence(1.0f, 0.1f);
  EXPECT_EQ(f[10], 10.0f * 0.1f + 1.0f);

  Vector<double> d = make<double>({1, 2, 3});
  std::vector<double> seen;
  // The lambda reaches the log through a static pointer instead of a capture, which keeps it
  // captureless. The log shows apply visits 1, 2, 3 once each, front to back.
  static std::vector<double>* log = nullptr;
  log = &seen;
  d.apply([](double x) {
    log->push_back(x);
    return 2 * x;
  });
  EXPECT_EQ(seen, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(values(d), (std::vector<double>{2, 4, 6}));
}

// std::vector<bool> is bit-packed and exposes no data(), yet its values must arrive intact. An
// empty one leaves the vector without storage.
TEST(VectorCoreValues, BoolFromPackedStdVector) {
  Vector<bool> v(std::vector<bool>{true, false, true, true});
  EXPECT_EQ(v.getSize(), 4);
  EXPECT_EQ(values(v), (std::vector<bool>{true, false, true, true}));
  Vector<bool> empty(std::vector<bool>{});
  EXPECT_EQ(empty.getSize(), 0);
  EXPECT_EQ(empty.data(), nullptr);
}

TEST(VectorCoreValues, AssigningOverlappingViewReadsBeforeRelease) {
  Vector<int> v = make<int>({1, 2, 3, 4});
  Vector<int> tail(2, v.data() + 2);
  v = tail;  // v's old storage is what tail views
  EXPECT_EQ(values(v), (std::vector<int>{3, 4}));
}

// String elements default to empty. Swapping a view with an equal-size owning vector exchanges the
// strings, so storage[0] becomes "a".
TEST(VectorColumns, LongAndStringStorage) {
  Vector<std::string> s(3);
  EXPECT_EQ(s[1], "");
  s[0] = "a";
  s[2] = "c";
  Vector<std::string> copy(s);
  EXPECT_EQ(copy[2], "c");
  std::string storage[3] = {"x", "y", "z"};
  Vector<std::string> view;
  view.setSize(3, storage);
  view.swap(copy);
  EXPECT_EQ(storage[0], "a");
  EXPECT_EQ(copy[0], "x");

  // Swapping two owning vectors of long hands over the buffer pointer itself.
  Vector<long> a(2), b(5);
  long* pb = b.data();
  a.swap(b);
  EXPECT_EQ(a.data(), pb);
  a.setSize(1);
  EXPECT_EQ(a.getSize(), 1);
}

// Each stream setting applies to every element and never to what follows the vector. Elements are
// joined by a single space, so setw(4) gives "   1" " " "   2" and setw(3) left gives "7  " " " "8
// " then an unpadded '|'. An empty vector prints nothing.
TEST(VectorStream, Format) {
  auto text = [](auto&& write) {
    std::ostringstream out;
    write(out);
    return out.str();
  };
  EXPECT_EQ(text([](std::ostream& o) { o << std::setw(4) << make<int>({1, 2}); }), "   1    2");
  EXPECT_EQ(text([](std::ostream& o) { o << std::setprecision(3) << make<float>({3.14159f}); }), "3.14");
  EXPECT_EQ(text([](std::ostream& o) { o << make<int>({}); }), "");
  EXPECT_EQ(text([](std::ostream& o) { o << make<double>({1.5, -2}); }), "1.5 -2");
  // Both character types print as numbers: 65 rather than a letter, and -3.
  EXPECT_EQ(text([](std::ostream& o) { o << make<unsigned char>({65}) << make<char>({-3}); }), "65-3");
  EXPECT_EQ(text([](std::ostream& o) { o << std::boolalpha << make<bool>({true, false}); }), "true false");
  EXPECT_EQ(text([](std::ostream& o) { o << std::setw(3) << std::left << make<short>({7, 8}) << '|'; }), "7   8  |");
}

// The where and what texts are compared verbatim for each operation, including their differing
// spellings. The refusals for int name the concrete type.
TEST(VectorTexts, SizeEmptyShallowAndTypeRefusals) {
  const std::string sizes = "The two vectors have different sizes";
  const std::string empty = "This vector is empty.";
  const std::string noInt = "Method not available for type 'int'";
  Vector<double> two = make<double>({1, 2});
  const Vector<double> three = make<double>({1, 2, 3});
  const Vector<double> none;
  expectError<SizeError>([&] { two - three; }, "Vector<T> Vector<T>::operator-(const Vector&) const", sizes);
  expectError<SizeError>([&] { two + three; }, "Vector Vector<T>::operator+(const Vector&) const", sizes);
  expectError<SizeError>([&] { two += three; }, "void Vector<T>::operator+=(const Vector&)", sizes);
  expectError<SizeError>([&] { two -= three; }, "void Vector<T>::operator-=(const Vector&)", sizes);
  expectError<SizeError>([&] { two.scalarProduct(three); }, "T Vector<T>::scalarProduct(const Vector&) const", sizes);
  expectError<SizeError>([&] { two.sdistance(three); }, "T Vector<T>::sdistance(const Vector&) const", sizes);
  expectError<SizeError>([&] { none.min(); }, "T Vector<T>::min() const", empty);
  expectError<SizeError>([&] { none.max(); }, "T Vector<T>::max() const", empty);
  expectError<SizeError>([&] { none.maxPos(); }, "int Vector<T>::maxPos() const", empty);
  expectError<SizeError>([&] { none.mean(); }, "T Vector<T>::mean() const", empty);
  Vector<double> view(2, two.data());
  expectError<UsageError>([&] { view.setSize(3); }, "void Vector<T>::setSize(const int,T*)",
                          "This is a shallow vector, cannot be resized without data");

  Vector<int> ints = make<int>({3, 4});
  expectError<TypeError>([&] { ints.distance(ints); }, "int Vector<int>::distance(const Vector&) const", noInt);
  expectError<TypeError>([&] { ints.norm(); }, "int Vector<int>::norm() const", noInt);
  expectError<TypeError>([&] { ints.normalize(); }, "void Vector<int>::normalize()", noInt);
  expectError<TypeError>([&] { ints.mean(); }, "int Vector<int>::mean()", noInt);
}

TEST(VectorTexts, SumsStartFromTheFirstElementAndTiesKeepTheFirstPosition) {
  // In float, 1e8 plus 1 rounds back to 1e8, so the sum taken in order ends at exactly 0.
  EXPECT_EQ(make<float>({1e8f, 1, -1e8f}).scalarProduct(make<float>({1, 1, 1})), 0.0f);
  // The maximum 3 occurs at positions 1 and 2; the first position wins.
  EXPECT_EQ(make<double>({1, 3, 3}).maxPos(), 1);
  EXPECT_EQ(Vector<float>::epsilon(), 1e-6f);
  EXPECT_EQ(Vector<int>::epsilon(), 0);
  // Normalizing a zero vector leaves its elements at 0 and raises nothing.
  Vector<double> zero = make<double>({0, 0});
  zero.normalize();
  EXPECT_EQ(zero[0], 0.0);
}

}  // namespace
