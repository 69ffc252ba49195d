// Matrix products and the vector outer product.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "linalg/vremimatrix.h"
#include "support/sizeerror.h"
#include "tests/linalg/vremimatrix_testing.h"

using namespace matrixtesting;

namespace {

// Each pass gives b the opposite storage mode to a, so the checks show which operand decides it;
// [[1,2,3],[4,5,6]] times [[1,0],[0,1],[1,1]] is [[1+3, 2+3], [4+6, 5+6]].
TEST(MatrixProduct, ShapesAndStorageMode) {
  for (bool contiguous : {true, false}) {
    const Matrix<int> a = make<int>({{1, 2, 3}, {4, 5, 6}}, contiguous);
    const Matrix<int> b = make<int>({{1, 0}, {0, 1}, {1, 1}}, !contiguous);
    const Matrix<int> c = a * b;
    // The result owns one contiguous block exactly when the left operand does, whatever the right
    // one uses.
    EXPECT_EQ(c.isOwner(), contiguous);
    if (contiguous) {
      EXPECT_TRUE(viewsOneBlock(c));
    }
    EXPECT_EQ(values(c), (Rows<int>{{4, 5}, {10, 11}}));
  }
}

TEST(MatrixProduct, IncompatibleDimensions) {
  Matrix<int> a = make<int>({{1, 2, 3}, {4, 5, 6}});
  const Matrix<int> b = a;
  // The inner sizes are 3 and 2, so both the binary and the compound form throw, each naming its
  // own signature.
  expectError<SizeError>([&] { (void)(a * b); }, "Matrix<T> Matrix<T>::operator*(const Matrix&) const",
                         "The dimensions of the two matrices are not compatible");
  expectError<SizeError>([&] { a *= b; }, "void Matrix<T>::operator*=(const Matrix&)",
                         "The dimensions of the two matrices are not compatible");
  // A failed *= leaves the left operand's values as they were.
  EXPECT_EQ(values(a), (Rows<int>{{1, 2, 3}, {4, 5, 6}}));
}

TEST(MatrixProduct, EmptyInnerAndOuterDimensions) {
  // An inner size of 0 sums no terms, so every element of the 2x3 result is 0.
  const Matrix<float> c = Matrix<float>(2, 0) * Matrix<float>(0, 3);
  EXPECT_EQ(values(c), (Rows<float>{{0, 0, 0}, {0, 0, 0}}));
  // Without rows the result still takes its column count, 3, from the right operand.
  const Matrix<float> noRows = Matrix<float>(0, 2) * Matrix<float>(2, 3);
  EXPECT_EQ(noRows.getSize1(), 0);
  EXPECT_EQ(noRows.getSize2(), 3);
}

TEST(MatrixProduct, ArithmeticOfEachElementType) {
  // Float sums stay in float: a double accumulator would give 1.
  EXPECT_EQ(values(make<float>({{1e8f, 1, -1e8f}}) * make<float>({{1}, {1}, {1}})), (Rows<float>{{0}}));
  // 200 + 100 = 300 wraps modulo 256 to 44, so the sum stays in the element type.
  EXPECT_EQ(values(make<unsigned char>({{200, 100}}) * make<unsigned char>({{1}, {1}})),
            (Rows<unsigned char>{{44}}));
  // 65535 squared is 2^32 - 2^17 + 1, which is 1 modulo 65536.
  EXPECT_EQ(values(make<unsigned short>({{65535}}) * make<unsigned short>({{65535}})),
            (Rows<unsigned short>{{1}}));
  EXPECT_EQ(values(make<int>({{2147483647, 1}}) * make<int>({{1}, {1}})), (Rows<int>{{-2147483647 - 1}}));
  // 100 + 100 = 200 does not fit a signed char and is expected back as -56.
  EXPECT_EQ(values(make<char>({{100, 100}}) * make<char>({{1}, {1}})), (Rows<char>{{-56}}));
  // Bool terms act as and, and the sum acts as or: one or two true terms give true, none gives
  // false.
  EXPECT_EQ(values(make<bool>({{true, false}}) * make<bool>({{false}, {true}})), (Rows<bool>{{false}}));
  EXPECT_EQ(values(make<bool>({{true, true}}) * make<bool>({{true}, {true}})), (Rows<bool>{{true}}));
  EXPECT_EQ(values(make<bool>({{false, true}}) * make<bool>({{true}, {true}})), (Rows<bool>{{true}}));
}

// The i-k-j loop must round exactly like the textbook sum over increasing k.
TEST(MatrixProduct, FloatResultsMatchTheReferenceOrderBitForBit) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> dist(-1e4f, 1e4f);
  const int n = 7, m = 9, p = 11;
  Matrix<float> a(n, m), b(m, p);
  for (int i = 0; i < n; i++)
    for (int k = 0; k < m; k++) a[i][k] = dist(gen);
  for (int k = 0; k < m; k++)
    for (int j = 0; j < p; j++) b[k][j] = dist(gen);
  const Matrix<float> c = a * b;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < p; j++) {
      float s = 0;
      for (int k = 0; k < m; k++) {
        // Multiply and add are separate statements, so the product is rounded to float before it
        // is added, as in the plain reference sum.
        const float t = a[i][k] * b[k][j];
        s = s + t;
      }
      EXPECT_EQ(c[i][j], s) << i << "," << j;
    }
}

TEST(MatrixProduct, InPlaceWithItselfUsesTheOldValues) {
  for (bool contiguous : {true, false}) {
    Matrix<int> a = make<int>({{1, 2}, {3, 4}}, contiguous);
    const int* first = &a[0][0];
    // Writing the product into a while still reading it would feed new values into later elements;
    // [[1,2],[3,4]] squared from the old values is [[7,10],[15,22]].
    a *= a;
    EXPECT_EQ(values(a), (Rows<int>{{7, 10}, {15, 22}}));
    EXPECT_EQ(a.isOwner(), contiguous);
    EXPECT_EQ(&a[0][0], first);  // square B: the storage is reused
  }
}

TEST(MatrixProduct, InPlaceChangingShapeKeepsTheMode) {
  for (bool contiguous : {true, false}) {
    Matrix<int> a = make<int>({{1, 2}, {3, 4}}, contiguous);
    // A 2x2 times a 2x3 changes a's shape to 2x3, giving [[1,2,1+2],[3,4,3+4]], and the storage
    // mode is kept.
    a *= make<int>({{1, 0, 1}, {0, 1, 1}});
    EXPECT_EQ(values(a), (Rows<int>{{1, 2, 3}, {3, 4, 7}}));
    EXPECT_EQ(a.isOwner(), contiguous);
    if (contiguous) {
      EXPECT_TRUE(viewsOneBlock(a));
    }
  }
  // An empty result keeps the mode too.
  Matrix<int> e(0, 2, true);
  // 0x2 times 2x0 gives a 0x0 matrix that still reports owning its storage.
  e *= Matrix<int>(2, 0);
  EXPECT_EQ(e.getSize2(), 0);
  EXPECT_TRUE(e.isOwner());
}

TEST(MatrixProduct, MatrixTimesVector) {
  const Matrix<int> a = make<int>({{1, 2}, {3, 4}}, true);
  // [[1,2],[3,4]] times (1,1) is (3,7), returned in a vector that is not shallow.
  const Vector<int> w = a * vec<int>({1, 1});
  EXPECT_EQ(values(w), (std::vector<int>{3, 7}));
  EXPECT_FALSE(w.isShallow());
  expectError<SizeError>([&] { (void)(a * vec<int>({1, 1, 1})); },
                         "Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                         "Incompatible vector and matrix dimensions");
  // With no rows the result has no elements; the check only bounds the size from above.
  const Vector<int> none = Matrix<int>(0, 3) * vec<int>({1, 2, 3});
  EXPECT_LE(none.getSize(), 0);
  // Matrix-vector sums wrap in the element type too: 200 + 100 gives 44.
  EXPECT_EQ(values(make<unsigned char>({{200, 100}}) * vec<unsigned char>({1, 1})),
            (std::vector<unsigned char>{44}));
}

TEST(MatrixProduct, MatrixTimesVectorReportsARowOfOtherLength) {
  Matrix<int> a = make<int>({{1, 2}, {3, 4}});
  // Row 1 is given length 3, so the row-by-row product fails inside the vector scalar product with
  // that function's error rather than a matrix one.
  a[1].setSize(3, nullptr);
  expectError<SizeError>([&] { (void)(a * vec<int>({1, 1})); },
                         "T Vector<T>::scalarProduct(const Vector&) const", "The two vectors have different sizes");
}

// ------------------------------------------------------------ outer product

TEST(VectorOuterProduct, ShapesAndValues) {
  const Matrix<int> m = vec<int>({1, 2, 3}).outerProduct(vec<int>({10, -1}));
  // The result does not own one block; row i is the first vector's element i times the second
  // vector, so the first column is 10, 20, 30.
  EXPECT_FALSE(m.isOwner());
  EXPECT_EQ(values(m), (Rows<int>{{10, -1}, {20, -2}, {30, -3}}));

  // An empty left vector gives no rows but still 4 columns.
  const Matrix<int> noRows = Vector<int>().outerProduct(vec<int>({1, 2, 3, 4}));
  EXPECT_EQ(noRows.getSize1(), 0);
  EXPECT_EQ(noRows.getSize2(), 4);

  const Matrix<int> emptyRows = vec<int>({1, 2, 3, 4}).outerProduct(Vector<int>());
  ASSERT_EQ(emptyRows.getSize1(), 4);
  // An empty right vector gives 4 rows, each of length 0.
  for (int i = 0; i < 4; i++) EXPECT_EQ(emptyRows[i].getSize(), 0);
}

TEST(VectorOuterProduct, ArithmeticOfEachElementType) {
  // 16 * 16 = 256 wraps to 0 and 16 * 17 = 272 wraps to 16.
  EXPECT_EQ(values(vec<unsigned char>({16}).outerProduct(vec<unsigned char>({16, 17}))),
            (Rows<unsigned char>{{0, 16}}));
  EXPECT_EQ(values(vec<unsigned short>({65535}).outerProduct(vec<unsigned short>({65535}))),
            (Rows<unsigned short>{{1}}));
  EXPECT_EQ(values(vec<int>({65536}).outerProduct(vec<int>({65536}))), (Rows<int>{{0}}));
  EXPECT_EQ(values(vec<bool>({true, false}).outerProduct(vec<bool>({true, false}))),
            (Rows<bool>{{true, false}, {false, false}}));
  EXPECT_EQ(values(vec<double>({0.5}).outerProduct(vec<double>({3}))), (Rows<double>{{1.5}}));
}

}  // namespace
