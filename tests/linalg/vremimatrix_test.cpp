// Storage, lifecycle, element access, fills, comparison and conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "linalg/vremimatrix.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "tests/linalg/vremimatrix_testing.h"

using namespace matrixtesting;

namespace {

// Typed fixture over all ten element types, including bool and the integer types.
template <typename T>
class MatrixAllTypes : public ::testing::Test {};
using AllTypes = ::testing::Types<bool, char, unsigned char, short, unsigned short, int, unsigned int, float,
                                  double, long double>;
TYPED_TEST_SUITE(MatrixAllTypes, AllTypes);

// Values that differ from each other for every element type but bool.
template <typename T>
T value(int k) {
  // For bool, only the parity of k matters, so value(1) and value(3) are both true. Tests needing
  // a change use indices of different parity, such as 3 then 4.
  if constexpr (std::is_same_v<T, bool>)
    return k % 2 == 1;
  else
    return static_cast<T>(k);
}

TYPED_TEST(MatrixAllTypes, ContiguousAndPerRowLayouts) {
  using T = TypeParam;
  // In contiguous mode the matrix owns one block, and its rows are views into it. Row 1 starts
  // three elements after row 0.
  Matrix<T> c(2, 3, true);
  EXPECT_TRUE(c.isOwner());
  EXPECT_TRUE(viewsOneBlock(c));
  EXPECT_EQ(&c[1][0], &c[0][0] + 3);

  // In per-row mode, isOwner is false and each row is a non-shallow vector of its own length.
  Matrix<T> r(2, 3, false);
  EXPECT_FALSE(r.isOwner());
  for (int i = 0; i < 2; i++) {
    EXPECT_FALSE(r[i].isShallow());
    EXPECT_EQ(r[i].getSize(), 3);
  }
  EXPECT_EQ(r.getSize1(), 2);
  EXPECT_EQ(r.getSize2(), 3);
}

TYPED_TEST(MatrixAllTypes, CopyIsDeepAndKeepsTheMode) {
  using T = TypeParam;
  for (bool contiguous : {true, false}) {
    Matrix<T> a(2, 2, contiguous);
    for (int k = 0; k < 4; k++) a[k / 2][k % 2] = value<T>(k);
    // The copy gets a new address but equal values, and it keeps the source's storage mode.
    Matrix<T> b(a);
    EXPECT_EQ(b.isOwner(), contiguous);
    if (contiguous) {
      EXPECT_TRUE(viewsOneBlock(b));
    }
    EXPECT_NE(&b[0][0], &a[0][0]);
    EXPECT_TRUE(b == a);
    // Writing value(4) into the copy must leave the original's value(3) in place, which shows the
    // copy is deep.
    b[1][1] = value<T>(4);
    EXPECT_EQ(a[1][1], value<T>(3));
  }
}

TYPED_TEST(MatrixAllTypes, FillsUseZeroAndOneOfTheType) {
  using T = TypeParam;
  Matrix<T> m(2, 3, true);
  // setOnes and setZeros write T(1) and T(0). For bool these are true and false.
  m.setOnes();
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 3; j++) EXPECT_EQ(m(i, j), T(1));
  m.setZeros();
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 3; j++) EXPECT_EQ(m(i, j), T(0));
}

TEST(MatrixStorage, EmptyStatesAndConstructorFlag) {
  Matrix<int> e;
  EXPECT_EQ(e.getSize1(), 0);
  EXPECT_EQ(e.getSize2(), 0);
  // The default empty matrix is in per-row mode.
  EXPECT_FALSE(e.isOwner());

  Matrix<int> z(0, 0, true);
  EXPECT_TRUE(z.isOwner());
  // Copying a 0 x 0 contiguous matrix gives a per-row copy, so the mode is not kept at zero size.
  Matrix<int> zc(z);
  EXPECT_FALSE(zc.isOwner());
  EXPECT_EQ(zc.getSize1(), 0);

  Matrix<int> rowsOnly(3, 0, true);  // empty views of a zero-length block
  EXPECT_TRUE(rowsOnly.isOwner());
  EXPECT_EQ(rowsOnly[2].getSize(), 0);
}

TEST(MatrixStorage, OddSizesAreStoredAsGiven) {
  Matrix<float> m;
  // Sizes are stored unchecked in per-row mode, including zero and negative counts. A negative
  // column count shows up as each row's length.
  m.setSize(0, 5, false);
  EXPECT_EQ(m.getSize1(), 0);
  EXPECT_EQ(m.getSize2(), 5);
  m.setSize(-2, 3, false);
  EXPECT_EQ(m.getSize1(), -2);
  EXPECT_EQ(m.getSize2(), 3);
  m.setSize(3, 0, false);
  ASSERT_EQ(m.getSize1(), 3);
  for (int i = 0; i < 3; i++) EXPECT_EQ(m[i].getSize(), 0);
  m.setSize(2, -4, false);
  EXPECT_EQ(m[1].getSize(), -4);
}

TEST(MatrixStorage, ResizeToTheSameSizesKeepsEverything) {
  for (bool contiguous : {true, false}) {
    Matrix<int> m = make<int>({{1, 2}, {3, 4}}, contiguous);
    const int* before = &m[0][0];
    // Asking for the same sizes with the opposite flag changes nothing: not the block address, not
    // the mode, not the values.
    m.setSize(2, 2, !contiguous);
    EXPECT_EQ(m.isOwner(), contiguous);
    EXPECT_EQ(&m[0][0], before);
    EXPECT_EQ(values(m), (std::vector<std::vector<int>>{{1, 2}, {3, 4}}));
  }
}

TEST(MatrixStorage, ResizeChangesModeAndSizes) {
  Matrix<double> m(2, 2, false);
  // When the sizes change, the requested flag decides the new mode each time.
  m.setSize(3, 4, true);
  EXPECT_TRUE(viewsOneBlock(m));
  EXPECT_EQ(m.getSize1(), 3);
  m.setSize(1, 2, false);
  EXPECT_FALSE(m.isOwner());
  EXPECT_EQ(m[0].getSize(), 2);
}

TEST(MatrixStorage, AssignmentKeepsTargetModeOnlyForEqualSizes) {
  const Matrix<int> src = make<int>({{1, 2, 3}, {4, 5, 6}});
  Matrix<int> same(2, 3, true);
  const int* block = &same[0][0];
  // With equal sizes, assignment copies into the existing block, so the contiguous layout and its
  // address survive.
  same = src;
  EXPECT_TRUE(viewsOneBlock(same));
  EXPECT_EQ(&same[0][0], block);
  EXPECT_TRUE(same == src);

  Matrix<int> other(4, 4, true);
  // With different sizes, the result follows the source's mode in both cases here: per-row from a
  // per-row source, contiguous from a contiguous one.
  other = src;
  EXPECT_FALSE(other.isOwner());
  EXPECT_TRUE(other == src);

  Matrix<int> fromContiguous;
  fromContiguous = make<int>({{7}}, true);
  EXPECT_TRUE(fromContiguous.isOwner());

  Matrix<int>& self = same;
  // Self-assignment through a reference must leave the values intact.
  same = self;
  EXPECT_TRUE(same == src);
}

TEST(MatrixStorage, AssigningARowOfOtherLengthToAContiguousTargetFails) {
  Matrix<int> src = make<int>({{1, 2}, {3, 4}});
  // The per-row source row gets its own storage of length 3, so its length no longer matches the
  // target's contiguous rows.
  src[1].setSize(3, nullptr);
  Matrix<int> target(2, 2, true);
  target.setZeros();
  // A contiguous target's rows are shallow views, so one cannot be resized to 3. The UsageError
  // therefore comes from Vector<T>::setSize.
  expectError<UsageError>([&] { target = src; }, "void Vector<T>::setSize(const int,T*)",
                          "This is a shallow vector, cannot be resized without data");
  // Assignment is not all-or-nothing: row 0 is already copied when row 1 fails, and row 1 keeps
  // its zeros.
  EXPECT_EQ(target[0][1], 2);  // rows before the failing one are copied
  EXPECT_EQ(target[1][0], 0);
}

TEST(MatrixStorage, FromVector) {
  const Vector<int> v = vec<int>({1, 2, 3});
  // The flag picks the orientation: true gives a 1 x n row, false gives an n x 1 column. Both
  // results are in per-row mode.
  Matrix<int> row(v, true);
  EXPECT_EQ(values(row), (std::vector<std::vector<int>>{{1, 2, 3}}));
  Matrix<int> col(v, false);
  EXPECT_EQ(values(col), (std::vector<std::vector<int>>{{1}, {2}, {3}}));
  EXPECT_FALSE(row.isOwner());
  EXPECT_FALSE(col.isOwner());

  const Vector<int> empty;
  // An empty vector still gives one row (1 x 0) or one column (0 x 1).
  Matrix<int> er(empty, true);
  EXPECT_EQ(er.getSize1(), 1);
  EXPECT_EQ(er.getSize2(), 0);
  Matrix<int> ec(empty, false);
  EXPECT_EQ(ec.getSize1(), 0);
  EXPECT_EQ(ec.getSize2(), 1);
}

TEST(MatrixStorage, SizeAccessors) {
  Matrix<int> m(4, 2, false);
  int n = -1, p = -1;
  m.getSize(n, p);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(m.getSize(1), 4);
  EXPECT_EQ(m.getSize(2), 2);
  // Any dimension index other than 1 or 2 yields 0.
  EXPECT_EQ(m.getSize(0), 0);
  EXPECT_EQ(m.getSize(3), 0);
  // The no-argument form returns a new, non-shallow vector {rows, columns}.
  const Vector<int> s = m.getSize();
  EXPECT_EQ(values(s), (std::vector<int>{4, 2}));
  EXPECT_FALSE(s.isShallow());
}

TEST(MatrixStorage, SetSizeFromVectorIsPerRow) {
  Matrix<int> m(1, 1, true);
  // Only the first two entries are used as sizes, so 99 is ignored. The result is in per-row mode
  // even though the matrix was contiguous.
  m.setSize(vec<int>({2, 3, 99}));
  EXPECT_EQ(m.getSize1(), 2);
  EXPECT_EQ(m.getSize2(), 3);
  EXPECT_FALSE(m.isOwner());
}

TEST(MatrixStorage, SwapExchangesStorageWithoutCopying) {
  Matrix<int> a = make<int>({{1, 2}, {3, 4}}, true);
  Matrix<int> b = make<int>({{5}, {6}, {7}});
  int* aFirst = &a[0][0];
  int* bFirst = &b[0][0];
  // Swapping exchanges the storage and mode of the two matrices without copying: each now holds
  // the other's first-element address.
  a.swap(b);
  EXPECT_EQ(a.getSize1(), 3);
  EXPECT_FALSE(a.isOwner());
  EXPECT_TRUE(viewsOneBlock(b));
  EXPECT_EQ(&b[0][0], aFirst);
  EXPECT_EQ(&a[0][0], bFirst);
  EXPECT_EQ(values(b), (std::vector<std::vector<int>>{{1, 2}, {3, 4}}));
  // Both are destroyed here; the sanitizer build checks each block is freed once.
}

TEST(MatrixStorage, ClearLeavesTheEmptyStateAndStaysUsable) {
  for (bool contiguous : {true, false}) {
    Matrix<int> m = make<int>({{1, 2}, {3, 4}}, contiguous);
    // clear returns the matrix to the default state: 0 x 0 and per-row. Clearing twice is allowed,
    // and the matrix can be resized and used again.
    m.clear();
    EXPECT_EQ(m.getSize1(), 0);
    EXPECT_EQ(m.getSize2(), 0);
    EXPECT_FALSE(m.isOwner());
    m.clear();
    m.setSize(2, 2, contiguous);
    m[1][1] = 9;
    EXPECT_EQ(m(1, 1), 9);
  }
}

TEST(MatrixStorage, OversizedContiguousRequestIsRefused) {
  Matrix<float> m = make<float>({{1, 2}}, true);
  // 70000 x 70000 is 4.9e9 elements, more than an int can count, and 2 x -1 is negative. Both are
  // refused.
  for (auto sizes : {std::pair<int, int>{70000, 70000}, std::pair<int, int>{2, -1}}) {
    expectError<SizeError>([&] { m.setSize(sizes.first, sizes.second, true); },
                           "void Matrix<T>::setSize(const int, const int, const bool)",
                           "Invalid size for contiguous storage");
    // After the refusal the matrix still views its single block with the values {1, 2}.
    EXPECT_TRUE(viewsOneBlock(m));
    EXPECT_EQ(values(m), (std::vector<std::vector<float>>{{1, 2}}));
  }
  // A per-row request of the same shape is not limited by the block size.
  Matrix<float> wide(3, 0, false);
  EXPECT_NO_THROW(wide.setSize(-1, 70000, true));
}

// ------------------------------------------------------------ access and fills

TEST(MatrixAccess, ThreeWaysReachOneElement) {
  Matrix<int> m(3, 4, true);
  m.setZeros();
  const Vector<int> v = vec<int>({2, 3});
  // m(i, j), m[i][j] and m(v) with v = {row, column} all reach the same element, and the const
  // overloads read it back.
  m(2, 3) = 7;
  EXPECT_EQ(m[2][3], 7);
  EXPECT_EQ(m(v), 7);
  m(v) = 8;
  EXPECT_EQ(&m(v), &m(2, 3));
  EXPECT_EQ(&m[2][3], &m(2, 3));
  const Matrix<int>& c = m;
  EXPECT_EQ(c(v), 8);
  EXPECT_EQ(c(2, 3), 8);
  EXPECT_EQ(c[2][3], 8);
}

int calls = 0;
std::vector<int> seen;
// Counts its calls and logs each argument, returning ten times the argument so the write-back of
// apply can be checked.
int record(int x) {
  calls++;
  seen.push_back(x);
  return x * 10;
}

TEST(MatrixAccess, ApplyVisitsRowMajorOnce) {
  Matrix<int> m = make<int>({{0, 1, 2}, {10, 11, 12}});
  calls = 0;
  seen.clear();
  // apply calls the function once per element in row-major order and stores each result in place:
  // 11 becomes 110.
  m.apply(record);
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 10, 11, 12}));
  EXPECT_EQ(values(m), (std::vector<std::vector<int>>{{0, 10, 20}, {100, 110, 120}}));
}

TEST(MatrixAccess, FillsWalkEachRowsOwnLength) {
  Matrix<int> m(2, 2, false);
  // After this resize, row 1 has three elements while row 0 keeps two.
  m[1].setSize(3, nullptr);
  // fill walks each row by its own length, so the resized row gets three 4s.
  m.fill(4);
  EXPECT_EQ(values(m), (std::vector<std::vector<int>>{{4, 4}, {4, 4, 4}}));
}

TEST(MatrixAccess, ResizeAndFill) {
  Matrix<int> m(2, 2, true);
  const int* block = &m[0][0];
  // The same sizes keep the block and its contiguous mode.
  m.setZeros(2, 2);
  EXPECT_TRUE(m.isOwner());
  EXPECT_EQ(&m[0][0], block);
  EXPECT_EQ(values(m), (std::vector<std::vector<int>>{{0, 0}, {0, 0}}));
  // New sizes switch the matrix to per-row storage.
  m.setOnes(3, 3);
  EXPECT_FALSE(m.isOwner());
  EXPECT_EQ(values(m), (std::vector<std::vector<int>>{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}));
  Matrix<bool> b;
  b.setOnes(1, 2);
  EXPECT_EQ(values(b), (std::vector<std::vector<bool>>{{true, true}}));
}

// ------------------------------------------------------------ comparison

TEST(MatrixCompare, ShapesModesAndFloatingEquality) {
  // Equality requires equal sizes even when there are no elements, so 0 x 5 differs from 0 x 4. It
  // ignores storage mode and compares elements with ==, so 0.0 equals -0.0 and NaN never equals
  // anything.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Matrix<double> a, b;
    bool equal;
  };
  const Case cases[] = {
      {"2x3 vs 3x2 same values", make<double>({{1, 2, 3}, {4, 5, 6}}), make<double>({{1, 2}, {3, 4}, {5, 6}}), false},
      {"0x5 vs 0x5", Matrix<double>(0, 5), Matrix<double>(0, 5), true},
      {"0x5 vs 0x4", Matrix<double>(0, 5), Matrix<double>(0, 4), false},
      {"contiguous vs per-row", make<double>({{1, 2}}, true), make<double>({{1, 2}}), true},
      {"signed zeros", make<double>({{0.0}}), make<double>({{-0.0}}), true},
      {"one element differs", make<double>({{1, 2}}), make<double>({{1, 3}}), false},
      {"NaN", make<double>({{nan}}), make<double>({{nan}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
  Matrix<float> n = make<float>({{1, std::nanf("")}});
  EXPECT_FALSE(n == n);
  EXPECT_TRUE(n != n);
}

TEST(MatrixCompare, RowOfOtherLengthIsUnequal) {
  Matrix<int> a = make<int>({{1, 2}, {3, 4}});
  Matrix<int> b(a);
  // Row 1 of b is lengthened to 3 while keeping 3 and 4 first, so a prefix match is still unequal.
  b[1].setSize(3, nullptr);
  b[1][0] = 3;
  b[1][1] = 4;
  b[1][2] = 5;
  EXPECT_FALSE(a == b);
}

// ------------------------------------------------------------ conversion

TEST(MatrixConvert, FloatingToIntTruncatesAndSaturates) {
  const float inf = std::numeric_limits<float>::infinity();
  Matrix<float> f = make<float>({{2.7f, -2.7f, std::nanf("")}, {1e10f, -1e10f, inf}}, true);
  Matrix<int> i = f.toType<int>();
  EXPECT_FALSE(i.isOwner());
  // Conversion truncates toward zero (2.7 gives 2), maps NaN to 0, and saturates out-of-range
  // values and infinities to the int limits. The result is per-row even from a contiguous source.
  EXPECT_EQ(values(i), (std::vector<std::vector<int>>{{2, -2, 0}, {2147483647, -2147483647 - 1, 2147483647}}));
  Matrix<long double> l = make<long double>({{-0.5L, 3e9L}});
  EXPECT_EQ(values(l.toType<int>()), (std::vector<std::vector<int>>{{0, 2147483647}}));
}

TEST(MatrixConvert, WideningAndNarrowing) {
  EXPECT_EQ(make<int>({{2147483647}}).toType<long double>()(0, 0), 2147483647.0L);
  // 16777217 is 2^24 + 1, which float cannot hold, so it becomes 2^24 = 16777216.
  EXPECT_EQ(make<int>({{16777217}}).toType<float>()(0, 0), 16777216.0f);
  EXPECT_EQ(make<double>({{0.1}}).toType<float>()(0, 0), 0.1f);
  EXPECT_EQ(make<float>({{0.1f}}).toType<double>()(0, 0), static_cast<double>(0.1f));
  EXPECT_EQ(make<long double>({{0.1L}}).toType<double>()(0, 0), 0.1);

  Matrix<double> empty(0, 3);
  // The empty 0 x 3 shape, including its column count, survives conversion.
  Matrix<float> ef = empty.toType<float>();
  EXPECT_EQ(ef.getSize1(), 0);
  EXPECT_EQ(ef.getSize2(), 3);
}

TEST(MatrixTexts, ProductDimensionRefusalsAndOuterProduct) {
  Matrix<double> m(2, 3, false);
  m.setZeros();
  // A 2 x 3 matrix times a length-2 vector is refused, and so is 2 x 3 times 2 x 3.
  expectError<SizeError>([&] { m* make<double>({1, 2}); }, "Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                         "Incompatible vector and matrix dimensions");
  expectError<SizeError>([&] { m* m; }, "Matrix<T> Matrix<T>::operator*(const Matrix&) const",
                         "The dimensions of the two matrices are not compatible");
  const Matrix<double> outer = make<double>({1, 2}).outerProduct(make<double>({3, 4, 5}));
  EXPECT_EQ(outer.getSize1(), 2);
  EXPECT_EQ(outer.getSize2(), 3);
  // The outer product of lengths 2 and 3 is 2 x 3, with element (1, 2) = 2 * 5 = 10. The transpose
  // holds it at (2, 1).
  EXPECT_EQ(outer(1, 2), 10.0);
  EXPECT_EQ(outer.transpose()(2, 1), 10.0);
}

}  // namespace
