/*
 * Exercises in-place arithmetic on shapes for int, float, double and long double: adding and
 * subtracting compatible shapes, translating, per-axis and uniform scaling, scalar multiply and
 * divide, matrix multiply, centring, and round trips through a flat vector. matrixOf turns nested
 * rows into a Matrix and smallStack builds a small two-level stack; the tests drive both. Refused
 * calls are checked through expectError against the error class, the reporting location and the
 * message. The tests then check that the coordinates are unchanged. Extensions attached through
 * getExtensions are followed by division but not by scalar or matrix multiplication.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "linalg/vremimatrix.h"
#include "shapes/constvertexiterator.h"
#include "shapes/curve.h"
#include "shapes/shapeset.h"
#include "shapes/vertexstack.h"
#include "support/matherror.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::coordinates;
using shapetesting::numbered;
using shapetesting::values;
using shapetesting::vec;

namespace {

// Sizes the matrix from the row count and the first row's length, so an empty list gives a 0 x 0
// matrix; each row is then copied in as a whole Vector.
template <typename T>
Matrix<T> matrixOf(std::vector<std::vector<T>> rows) {
  Matrix<T> m(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
  for (std::size_t i = 0; i < rows.size(); ++i) m[static_cast<int>(i)] = Vector<T>(rows[i]);
  return m;
}

// Two levels on one server: (1,2,3) (4,5,6) and (7,8,9).
VertexStack<double> smallStack() {
  VertexStack<double> stack(3, 2, 0, 0, 0);
  stack[0].append(vec<double>({1, 2, 3}));
  stack[0].append(vec<double>({4, 5, 6}));
  stack[1].append(vec<double>({7, 8, 9}));
  return stack;
}

// Empty fixture; each TYPED_TEST below runs once for every type in ShapeTypes.
template <typename T>
class ShapeArithmeticTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(ShapeArithmeticTyped, ShapeTypes);

// On a shape with no vertices, every transform that loops over vertices does nothing, even with a
// 3-long translation or a 2 x 3 matrix on space 2. The vector form of scale still throws, so it
// checks the scale count against the space before touching any vertex.
TYPED_TEST(ShapeArithmeticTyped, EmptyShapes) {
  using T = TypeParam;
  Vertices<T> empty(2, 0, 0, 0);
  Vertices<T> other(2, 0, 0, 0);
  empty += other;
  empty.translate(vec<T>({1, 2, 3}));
  empty.multiply(matrixOf<T>({{1, 0, 0}, {0, 1, 0}}));
  empty *= T(3);
  empty /= T(2);
  empty.scale(T(2));
  EXPECT_EQ(empty.toVector().getSize(), 0);
  empty.fromVector(Vector<T>());
  expectError<SizeError>([&] { empty.scale(vec<T>({1, 2, 3})); }, "void Shape<T>::scale(const Vector<T>&)",
                         "Incorrect number of scales");
  // The unary plus turns each captureless lambda into a plain function pointer so both fit one
  // initializer list; center reports cog's location, so it fails inside cog.
  for (auto call : {+[](Vertices<T>& s) { s.cog(); }, +[](Vertices<T>& s) { s.center(); }})
    expectError<SizeError>([&] { call(empty); }, "Vector<T> Shape<T>::cog() const", "This shape contains no vertex");
}

TYPED_TEST(ShapeArithmeticTyped, Addition) {
  using T = TypeParam;
  using Rows = std::vector<std::vector<T>>;
  // numbered<T>(2, 3) is (0,0) (1,10) (2,20), so each sum doubles it.
  Vertices<T> a = numbered<T>(2, 3);
  const Vertices<T> b = numbered<T>(2, 3);
  a += b;
  EXPECT_EQ(coordinates(a), (Rows{{0, 0}, {2, 20}, {4, 40}}));
  a -= b;
  EXPECT_EQ(coordinates(a), coordinates(b));
  // Adding or subtracting a shape to itself is allowed: the first doubles it, the second zeroes
  // every coordinate.
  a += a;
  EXPECT_EQ(coordinates(a), (Rows{{0, 0}, {2, 20}, {4, 40}}));
  a -= a;
  EXPECT_EQ(coordinates(a), (Rows{{0, 0}, {0, 0}, {0, 0}}));

  // Kind, space and size must agree; nothing changes otherwise.
  Curve<T> closed(numbered<T>(2, 3), false);
  Curve<T> open(numbered<T>(2, 3), true);
  Vertices<T> wide = numbered<T>(3, 3);
  Vertices<T> longer = numbered<T>(2, 4);
  // Each partner differs from closed in one way only: an open curve, a plain vertex list, space 3,
  // or four vertices.
  for (const Shape<T>* other : std::vector<const Shape<T>*>{&open, &b, &wide, &longer}) {
    expectError<UsageError>([&] { closed += *other; }, "void Shape<T>::operator+=(const Shape&)",
                            "Shapes are not compatible for addition");
    expectError<UsageError>([&] { closed -= *other; }, "void Shape<T>::operator-=(const Shape&)",
                            "Shapes are not compatible for addition");
  }
  // Every refusal left closed as it was.
  EXPECT_EQ(coordinates(closed), coordinates(b));

  // Paired by walk position: a stack and a stack of other level sizes.
  VertexStack<T> s(1, 2, 0, 0, 0), t(1, 2, 0, 0, 0);
  for (int k : {1, 2, 3}) s[0].append(vec<T>({T(k)}));
  t[0].append(vec<T>({T(10)}));
  for (int k : {20, 30}) t[1].append(vec<T>({T(k)}));
  // s has 1,2,3 in one level and t has 10 then 20,30 over two levels; the sum pairs them in walk
  // order, giving 11, 22, 33.
  s += t;
  EXPECT_EQ(coordinates(s), (Rows{{11}, {22}, {33}}));
}

TYPED_TEST(ShapeArithmeticTyped, TransformsAndFlatVectors) {
  using T = TypeParam;
  using Rows = std::vector<std::vector<T>>;
  Vertices<T> shape = numbered<T>(3, 3);  // (0,0,0) (1,10,20) (2,20,40)
  // The copy shares vertex storage with shape, so the translation below shows through it.
  Vertices<T> sharing(shape);
  shape.translate(vec<T>({1, 1, 1}));
  EXPECT_EQ(coordinates(sharing), (Rows{{1, 1, 1}, {2, 11, 21}, {3, 21, 41}}));
  shape.scale(vec<T>({2, 1, -1}));
  EXPECT_EQ(coordinates(shape), (Rows{{2, 1, -1}, {4, 11, -21}, {6, 21, -41}}));
  shape.scale(T(2));
  EXPECT_EQ(coordinates(shape), (Rows{{4, 2, -2}, {8, 22, -42}, {12, 42, -82}}));
  shape *= T(-1);
  EXPECT_EQ(coordinates(shape), (Rows{{-4, -2, 2}, {-8, -22, 42}, {-12, -42, 82}}));
  // Integer division is exact here because every coordinate is even.
  shape /= T(2);
  EXPECT_EQ(coordinates(shape), (Rows{{-2, -1, 1}, {-4, -11, 21}, {-6, -21, 41}}));
  // Mean per axis: (-2-4-6)/3 = -4, (-1-11-21)/3 = -11, (1+21+41)/3 = 21.
  EXPECT_EQ(values(shape.cog()), (std::vector<T>{-4, -11, 21}));
  shape.center();
  // center subtracts that mean, for example (-2,-1,1) - (-4,-11,21) = (2,10,-20).
  EXPECT_EQ(coordinates(shape), (Rows{{2, 10, -20}, {0, 0, 0}, {-2, -10, 20}}));

  // Flattened vertex by vertex, coordinates in order, so nine values for three vertices of space
  // 3.
  const Vector<T> flat = shape.toVector();
  EXPECT_EQ(values(flat), (std::vector<T>{2, 10, -20, 0, 0, 0, -2, -10, 20}));
  shape.translate(vec<T>({5, 5, 5}));
  shape.fromVector(flat);
  EXPECT_EQ(values(shape.toVector()), values(flat));
  // Two values cannot fill nine coordinates, so the size check refuses the call.
  expectError<UsageError>([&] { shape.fromVector(vec<T>({1, 2})); }, "void Shape<T>::fromVector(const Vector<T>&)",
                          "Size mismatch between this shape and the argument vector");

  expectError<SizeError>([&] { shape.scale(vec<T>({2, 2})); }, "void Shape<T>::scale(const Vector<T>&)",
                         "Incorrect number of scales");
  // Vector's += reports the error, so translate adds the vector to each vertex; the check below
  // shows that nothing was moved before the failure.
  expectError<SizeError>([&] { shape.translate(vec<T>({2, 2})); }, "void Vector<T>::operator+=(const Vector&)",
                         "The two vectors have different sizes");
  EXPECT_EQ(values(shape.toVector()), values(flat));
}

TEST(ShapeArithmetic, IntegerDivision) {
  Vertices<int> line(1, 0, 0, 0);
  for (int x : {0, 1, 2}) line.append(vec<int>({x}));
  // (0+1+2)/3 = 1 exactly.
  EXPECT_EQ(values(line.cog()), (std::vector<int>{1}));
  line.remove(2);
  // With vertices 0 and 1 left, (0+1)/2 truncates to 0 under integer division.
  EXPECT_EQ(values(line.cog()), (std::vector<int>{0}));

  Vertices<int> shape(2, 0, 0, 0);
  shape.append(vec<int>({INT_MIN, 7}));
  Vertices<int> cap(1, 0, 0, 0);
  cap.append(vec<int>({9}));
  shape.getExtensions()->addShape(&cap, false);
  // For int, division by zero is refused before any coordinate of the shape or its extension
  // changes.
  expectError<MathError>([&] { shape /= 0; }, "void Shape<T>::operator/=(T)", "Division by zero");
  EXPECT_EQ(values(shape[0]), (std::vector<int>{INT_MIN, 7}));
  EXPECT_EQ(values(cap[0]), (std::vector<int>{9}));
  shape /= -1;
  EXPECT_EQ(values(shape[0]), (std::vector<int>{INT_MIN, -7}));
  // Division reaches the extension too: 9 becomes -9.
  EXPECT_EQ(values(cap[0]), (std::vector<int>{-9}));
}

TEST(ShapeArithmetic, ExtensionsAreDividedNotMultiplied) {
  VertexStack<double> mesh = smallStack();
  Vertices<double> cap = numbered<double>(3, 2);
  Vertices<double> capOfCap = numbered<double>(3, 2);
  // A null extension entry is skipped without error.
  mesh.getExtensions()->addShape(nullptr, false);
  mesh.getExtensions()->addShape(&cap, false);
  cap.getExtensions()->addShape(&capOfCap, true);
  // Multiplication touches only the mesh: cap keeps (1,10,20).
  mesh *= 2;
  EXPECT_EQ(values(mesh[1][0]), (std::vector<double>{14, 16, 18}));
  EXPECT_EQ(values(cap[1]), (std::vector<double>{1, 10, 20}));
  mesh /= 2;
  EXPECT_EQ(values(mesh[1][0]), (std::vector<double>{7, 8, 9}));
  // Division recurses through extensions, halving cap and the extension of cap.
  EXPECT_EQ(values(cap[1]), (std::vector<double>{0.5, 5, 10}));
  EXPECT_EQ(values(capOfCap[1]), (std::vector<double>{0.5, 5, 10}));
  // For double there is no zero check: 1/0 gives infinity, and cap's vertex (0,0,0) gives 0/0, a
  // NaN.
  mesh /= 0;
  EXPECT_TRUE(std::isinf(mesh[0][0][0]));
  EXPECT_TRUE(std::isnan(cap[0][0]));
}

// Each case holds a matrix, the expected stack after multiplying, and, for refusals, the location
// that reports the mismatch.
TEST(ShapeArithmetic, Multiply) {
  const struct {
    const char* name;
    std::vector<std::vector<double>> m;
    std::vector<std::vector<double>> after;  // empty: refused
    const char* where;
  } cases[] = {
      {"identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, nullptr},
      {"scaling", {{2, 0, 0}, {0, 3, 0}, {0, 0, -1}}, {{2, 6, -3}, {8, 15, -6}, {14, 24, -9}}, nullptr},
      {"turn", {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{-2, 1, 3}, {-5, 4, 6}, {-8, 7, 9}}, nullptr},
      {"2 x 3", {{1, 0, 0}, {0, 1, 0}}, {}, "void Shape<T>::multiply(const Matrix<T>&)"},
      {"3 x 2", {{1, 0}, {0, 1}, {0, 0}}, {}, "Vector<T> Matrix<T>::operator*(const Vector<T>&)"},
      {"4 x 4", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, {},
       "Vector<T> Matrix<T>::operator*(const Vector<T>&)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VertexStack<double> stack = smallStack();
    Vertices<double> cap = numbered<double>(3, 2);
    stack.getExtensions()->addShape(&cap, false);
    const auto before = coordinates(stack);
    // A 2 x 3 matrix is refused by multiply itself, while 3 x 2 and 4 x 4 matrices fail in the
    // matrix-vector product; either way the stack keeps its coordinates.
    if (c.where == nullptr) {
      stack.multiply(matrixOf(c.m));
      EXPECT_EQ(coordinates(stack), c.after);
    } else {
      expectError<SizeError>([&] { stack.multiply(matrixOf(c.m)); }, c.where,
                             "Incompatible vector and matrix dimensions");
      EXPECT_EQ(coordinates(stack), before);
    }
    // Matrix multiplication never reaches the extension.
    EXPECT_EQ(values(cap[1]), (std::vector<double>{1, 10, 20}));
  }

  // The viewer's scaling on a 2-D shape, and a vertex of the wrong size.
  Vertices<float> flat = numbered<float>(2, 2);
  Matrix<float> scaling(3, 3);
  scaling.setZeros();
  for (int i = 0; i < 3; ++i) scaling[i][i] = 2;
  // A 3 x 3 matrix passes multiply's own check on a 2-D shape and fails only in the product.
  expectError<SizeError>([&] { flat.multiply(scaling); }, "Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                         "Incompatible vector and matrix dimensions");
  Vertices<float> odd = numbered<float>(3, 3);
  // Shrinks the last vertex to two coordinates so that only it mismatches; the vertex before it is
  // checked unchanged afterwards.
  odd[2].setSize(2);
  expectError<SizeError>([&] { odd.multiply(scaling); }, "Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                         "Incompatible vector and matrix dimensions");
  EXPECT_EQ(values(odd[1]), (std::vector<float>{1, 10, 20}));
}

}  // namespace
