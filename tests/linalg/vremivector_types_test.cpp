/*
 * Checks the per-type constants and conversions of Vector. epsilon is fixed per element type.
 * toType truncates toward zero, saturates out-of-range floating values to int's limits, and keeps
 * only the low 8 bits for unsigned char. Its result always owns fresh storage. The remaining tests
 * pin ElementTypeName's strings and the TypeError texts for methods refused on integer element
 * types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "linalg/vremivector.h"
#include "support/typeerror.h"
#include "tests/testing.h"

namespace {

// The long double epsilon equals the double literal 1e-18 widened, so it differs from the long
// double literal 1e-18L.
TEST(VectorTypes, Epsilon) {
  EXPECT_EQ(Vector<float>::epsilon(), 1e-6f);
  EXPECT_EQ(Vector<double>::epsilon(), 1e-15);
  EXPECT_EQ(Vector<long double>::epsilon(), static_cast<long double>(1e-18));
  EXPECT_NE(Vector<long double>::epsilon(), 1e-18L);
  EXPECT_EQ(Vector<int>::epsilon(), 0);
  EXPECT_EQ(Vector<unsigned char>::epsilon(), 0);
  EXPECT_EQ(Vector<bool>::epsilon(), false);
}

TEST(VectorTypes, ToUnsignedCharKeepsLowBits) {
  EXPECT_EQ(values(make<float>({300.7f, -1.5f, 0.99f, 255.9f}).toType<unsigned char>()),
            (std::vector<unsigned char>{44, 255, 0, 255}));
  EXPECT_EQ(values(make<int>({256, 257, -1}).toType<unsigned char>()), (std::vector<unsigned char>{0, 1, 255}));
  EXPECT_EQ(values(make<unsigned int>({4294967295u, 300u}).toType<unsigned char>()),
            (std::vector<unsigned char>{255, 44}));
  // Outside the Part's range: through the int conversion, then the low 8 bits.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 1e10 saturates to INT32_MAX, whose low byte is 255. -1e10 saturates to INT32_MIN, and -32768.5
  // truncates to -32768; both have a low byte of 0. NaN converts to 0.
  EXPECT_EQ(values(make<double>({nan, 1e10, -1e10, -32768.5}).toType<unsigned char>()),
            (std::vector<unsigned char>{0, 255, 0, 0}));
}

TEST(VectorTypes, ToIntAndFloating) {
  // The largest unsigned int reads back as -1 in int. As float it rounds to the nearest
  // representable value 2^32, while double holds it exactly.
  EXPECT_EQ(values(make<unsigned int>({4294967295u, 7u}).toType<int>()), (std::vector<int>{-1, 7}));
  EXPECT_EQ(values(make<unsigned int>({4294967295u}).toType<float>()), (std::vector<float>{4294967296.0f}));
  EXPECT_EQ(values(make<unsigned int>({4294967295u}).toType<double>()), (std::vector<double>{4294967295.0}));
  EXPECT_EQ(values(make<int>({INT32_MIN}).toType<long double>()), (std::vector<long double>{-2147483648.0L}));
  EXPECT_EQ(values(make<double>({2.9, -2.9}).toType<int>()), (std::vector<int>{2, -2}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN becomes 0, the infinities give the int limits, and 3e9f, which exceeds int, saturates to
  // INT32_MAX.
  EXPECT_EQ(values(make<float>({nan, inf, -inf, 3e9f}).toType<int>()),
            (std::vector<int>{0, INT32_MAX, INT32_MIN, INT32_MAX}));
  EXPECT_EQ(values(make<long double>({-1e30L}).toType<int>()), (std::vector<int>{INT32_MIN}));
  EXPECT_EQ(values(make<double>({0.1}).toType<float>()), (std::vector<float>{0.1f}));
  // Widening a float keeps the float's own value of 0.1f rather than gaining long double
  // precision.
  EXPECT_EQ(values(make<float>({0.1f}).toType<long double>()), (std::vector<long double>{0.1f}));
  EXPECT_EQ(values(make<long double>({0.1L}).toType<double>()), (std::vector<double>{0.1}));
}

// Empty and negative sizes carry over without storage. Converting a view even to its own type
// yields an owning copy.
TEST(VectorTypes, ToTypeResultIsOwning) {
  Vector<int> empty;
  Vector<float> e = empty.toType<float>();
  EXPECT_EQ(e.getSize(), 0);
  EXPECT_EQ(e.data(), nullptr);
  Vector<int> negative(-3);
  EXPECT_EQ(negative.toType<double>().getSize(), -3);
  EXPECT_EQ(negative.toType<double>().data(), nullptr);

  int storage[2] = {4, 5};
  Vector<int> view(2, storage);
  Vector<int> same = view.toType<int>();
  EXPECT_FALSE(same.isShallow());
  EXPECT_NE(same.data(), storage);
  EXPECT_EQ(values(same), (std::vector<int>{4, 5}));
}

TEST(VectorTypes, ElementTypeNames) {
  EXPECT_STREQ(ElementTypeName<bool>::value, "bool");
  EXPECT_STREQ(ElementTypeName<unsigned short>::value, "unsigned short");
  EXPECT_STREQ(ElementTypeName<long double>::value, "long double");
}

// Forwards to the testing overload of expectError with TypeError, passing the where and what, an
// empty optional, and where prefixed with "[0] ".
void expectRefusal(const std::function<void()>& call, const std::string& where, const std::string& what) {
  expectError<TypeError>(call, {where, what, std::nullopt, "[0] " + where});
}

// For each method the where names the concrete type, as in "int Vector<int>::norm() const".
template <typename T>
void refusalsOf(const std::string& name, bool distanceRefused) {
  const std::string what = "Method not available for type '" + name + "'";
  // Empty vectors, and vectors of other sizes: the refusal comes first.
  Vector<T> empty;
  Vector<T> one(1);
  one.setZeros();
  expectRefusal([&] { empty.norm(); }, name + " Vector<" + name + ">::norm() const", what);
  expectRefusal([&] { one.normalize(); }, "void Vector<" + name + ">::normalize()", what);
  // angle is refused with norm's where, so on these types it fails inside norm.
  expectRefusal([&] { empty.angle(one); }, name + " Vector<" + name + ">::norm() const", what);
  // char passes false, so distance is not checked for char.
  if (distanceRefused)
    expectRefusal([&] { empty.distance(one); }, name + " Vector<" + name + ">::distance(const Vector&) const", what);
}

TEST(VectorTypes, RefusalsOfTheIntegerTypes) {
  refusalsOf<char>("char", false);
  refusalsOf<unsigned char>("unsigned char", true);
  refusalsOf<short>("short", true);
  refusalsOf<unsigned short>("unsigned short", true);
  refusalsOf<int>("int", true);
  refusalsOf<unsigned int>("unsigned int", true);
}

// refuseForElementType replaces each T in the given where with the type's name, in the return type
// and the template argument alike, and builds the matching what text.
TEST(VectorTypes, SharedRefusalWritesTheConcreteType) {
  expectRefusal([] { refuseForElementType<short>("T Vector<T>::mean()"); }, "short Vector<short>::mean()",
                "Method not available for type 'short'");
  expectRefusal([] { refuseForElementType<unsigned int>("void Vector<T>::houseHolderVector(...)"); },
                "void Vector<unsigned int>::houseHolderVector(...)", "Method not available for type 'unsigned int'");
  expectRefusal([] { refuseForElementType<unsigned char>("T Vector<T>::sem(const bool) const"); },
                "unsigned char Vector<unsigned char>::sem(const bool) const",
                "Method not available for type 'unsigned char'");
  expectRefusal([] { refuseForElementType<bool>("Matrix<T> Matrix<T>::f() const"); },
                "Matrix<bool> Matrix<bool>::f() const", "Method not available for type 'bool'");
}

}  // namespace
