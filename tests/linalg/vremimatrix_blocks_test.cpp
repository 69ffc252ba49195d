// Rows, columns and sub-matrices.
#include <gtest/gtest.h>

#include <vector>

#include "linalg/vremimatrix.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "tests/linalg/vremimatrix_testing.h"

using namespace matrixtesting;

namespace {

// A 3 x 3 matrix holding 1 to 9 row by row, with per-row storage unless contiguous is set.
Matrix<int> sample(bool contiguous = false) {
  return make<int>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, contiguous);
}

TEST(MatrixRows, GetRowAndColumn) {
  const Matrix<int> m = sample(true);
  const Vector<int> r = m.getRow(1);
  EXPECT_EQ(values(r), (std::vector<int>{4, 5, 6}));
  // getRow returns a deep vector, not a view into the matrix.
  EXPECT_FALSE(r.isShallow());
  EXPECT_EQ(values(m.getColumn(2)), (std::vector<int>{3, 6, 9}));
  // A column of a 0 x 3 matrix has no elements and no buffer.
  const Vector<int> none = Matrix<int>(0, 3).getColumn(1);
  EXPECT_EQ(none.getSize(), 0);
  EXPECT_EQ(none.data(), nullptr);
}

TEST(MatrixRows, GetColumnIntoAVector) {
  const Matrix<int> m = sample();
  Vector<int> owning(3);
  int* buffer = owning.data();
  // getColumn(target, j) fills target with column j and resizes it only when the length differs.
  m.getColumn(owning, 0);
  EXPECT_EQ(values(owning), (std::vector<int>{1, 4, 7}));
  EXPECT_EQ(owning.data(), buffer);  // reused, nothing allocated

  Vector<int> small(1);
  // A deep vector of length 1 is resized to 3.
  m.getColumn(small, 1);
  EXPECT_EQ(values(small), (std::vector<int>{2, 5, 8}));

  int external[3] = {0, 0, 0};
  Vector<int> view(3, external);
  // A shallow vector of matching length writes straight into the external array.
  m.getColumn(view, 2);
  EXPECT_EQ(external[1], 6);

  int other[2] = {-1, -1};
  Vector<int> shortView(2, other);
  // A shallow vector of the wrong length cannot be resized, so Vector::setSize raises UsageError.
  expectError<UsageError>([&] { m.getColumn(shortView, 0); }, "void Vector<T>::setSize(const int,T*)",
                          "This is a shallow vector, cannot be resized without data");
  // The failure comes before any write and leaves the view's length at 2.
  EXPECT_EQ(other[0], -1);
  EXPECT_EQ(shortView.getSize(), 2);
}

TEST(MatrixRows, SetRowAndColumnTestTheLengthFirst) {
  for (bool contiguous : {true, false}) {
    Matrix<int> m = sample(contiguous);
    m.setRow(0, vec<int>({10, 11, 12}));
    m.setColumn(2, vec<int>({20, 21, 22}));
    EXPECT_EQ(values(m), (Rows<int>{{10, 11, 20}, {4, 5, 21}, {7, 8, 22}}));
    // A row of 4 and a column of 2 are rejected before any write, so m keeps its earlier values.
    expectError<SizeError>([&] { m.setRow(1, vec<int>({1, 2, 3, 4})); },
                           "void Matrix<T>::setRow(const int,const Vector<T>&)",
                           "Incompatible matrix row and vector dimensions");
    expectError<SizeError>([&] { m.setColumn(1, vec<int>({1, 2})); },
                           "void Matrix<T>::setColumn(const int,const Vector<T>&)",
                           "Incompatible matrix column and vector dimensions");
    EXPECT_EQ(values(m), (Rows<int>{{10, 11, 20}, {4, 5, 21}, {7, 8, 22}}));
    if (contiguous) {
      EXPECT_TRUE(viewsOneBlock(m));
    }
  }
}

TEST(MatrixRows, SetRowWithItselfOrAnotherRow) {
  Matrix<int> m = sample();
  m[1].setSize(2, nullptr);  // a resized row passed as itself is left alone
  m[1][0] = 40;
  m[1][1] = 50;
  m.setRow(1, m[1]);
  EXPECT_EQ(values(m[1]), (std::vector<int>{40, 50}));
  // Row 2 receives a copy of row 0's values.
  m.setRow(2, m[0]);
  EXPECT_EQ(values(m[2]), (std::vector<int>{1, 2, 3}));
}

TEST(MatrixBlocks, PasteTestsBoundsBeforeWriting) {
  const Matrix<int> block = make<int>({{-1, -2}, {-3, -4}});
  Matrix<int> m = sample();
  // The 2 x 2 block lands with its top-left corner at row 1, column 1.
  m.paste(1, 1, block);
  EXPECT_EQ(values(m), (Rows<int>{{1, 2, 3}, {4, -1, -2}, {7, -3, -4}}));

  struct Case {
    int i, j;
  };
  // Positions that push the block past the last row or column, and negative positions, each raise
  // SizeError.
  for (Case c : {Case{2, 1}, Case{1, 2}, Case{-1, 0}, Case{0, -1}}) {
    SCOPED_TRACE(::testing::Message() << c.i << "," << c.j);
    Matrix<int> t = sample();
    expectError<SizeError>([&] { t.paste(c.i, c.j, block); }, "void Matrix<T>::paste(...)",
                           "Cannot paste matrix at specified position");
    EXPECT_TRUE(t == sample());
  }
  Matrix<int> t = sample();
  t.paste(3, 0, Matrix<int>(0, 3));  // only the test
  // Row 4 lies past the row count of 3, so even an empty block is rejected there.
  expectError<SizeError>([&] { t.paste(4, 0, Matrix<int>(0, 3)); }, "void Matrix<T>::paste(...)",
                         "Cannot paste matrix at specified position");
  EXPECT_TRUE(t == sample());
}

TEST(MatrixBlocks, CopyWithInclusiveCorners) {
  const Matrix<int> m = sample();
  // copy takes first row, last row, first column and last column, all inclusive: rows 1 to 1 and
  // columns 2 to 2 hold just 6.
  EXPECT_EQ(values(m.copy(1, 1, 2, 2)), (Rows<int>{{6}}));
  EXPECT_EQ(values(m.copy(0, 1, 1, 2)), (Rows<int>{{2, 3}, {5, 6}}));

  // A first row one past the last gives zero rows, yet the source's column count is kept.
  const Matrix<int> noRows = m.copy(2, 1, 0, 2);
  EXPECT_EQ(noRows.getSize1(), 0);
  EXPECT_EQ(noRows.getSize2(), 3);
  // Columns 1 to 0 give rows of length 0 while the row count stays 2.
  const Matrix<int> emptyRows = m.copy(0, 1, 1, 0);
  ASSERT_EQ(emptyRows.getSize1(), 2);
  EXPECT_EQ(emptyRows[0].getSize(), 0);

  for (bool contiguous : {true, false}) {
    const Matrix<int> src = sample(contiguous);
    // A copy of the whole matrix keeps the storage mode and is deep.
    Matrix<int> whole = src.copy(0, 2, 0, 2);
    EXPECT_EQ(whole.isOwner(), contiguous);
    EXPECT_TRUE(whole == src);
    whole[0][0] = 100;
    EXPECT_EQ(src[0][0], 1);
  }

  // A first row two past the last, or a first column two past the last, is an invalid block.
  expectError<SizeError>([&] { (void)m.copy(2, 0, 0, 1); }, "Matrix<T> Matrix<T>::copy(...) const",
                         "Invalid block bounds");
  expectError<SizeError>([&] { (void)m.copy(0, 1, 2, 0); }, "Matrix<T> Matrix<T>::copy(...) const",
                         "Invalid block bounds");
}

TEST(MatrixBlocks, Transpose) {
  const Matrix<int> col = make<int>({{1}, {2}, {3}});
  EXPECT_EQ(values(col.transpose()), (Rows<int>{{1, 2, 3}}));
  for (bool contiguous : {true, false}) {
    const Matrix<int> m = make<int>({{1, 2, 3}, {4, 5, 6}}, contiguous);
    const Matrix<int> t = m.transpose();
    EXPECT_EQ(values(t), (Rows<int>{{1, 4}, {2, 5}, {3, 6}}));
    // The transpose keeps the storage mode, and transposing twice restores m.
    EXPECT_EQ(t.isOwner(), contiguous);
    const Matrix<int> back = t.transpose();
    EXPECT_TRUE(back == m);
    EXPECT_EQ(back.isOwner(), contiguous);
  }
  // A 0 x 4 matrix transposes to 4 x 0.
  const Matrix<int> t = Matrix<int>(0, 4).transpose();
  EXPECT_EQ(t.getSize1(), 4);
  EXPECT_EQ(t.getSize2(), 0);
}

TEST(MatrixBlocks, Cat) {
  EXPECT_EQ(values(make<int>({{1, 2, 3}, {4, 5, 6}}, true).cat()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  const Vector<int> empty = Matrix<int>(0, 3).cat();
  EXPECT_EQ(empty.getSize(), 0);
  EXPECT_EQ(empty.data(), nullptr);

  Matrix<int> shorter = sample();
  shorter[0].setSize(2, nullptr);  // fits: the last slot stays unwritten
  // The result length is 9, three rows of three, even though row 0 holds only 2 elements.
  EXPECT_EQ(shorter.cat().getSize(), 9);
  Matrix<int> longer = sample();
  longer[2].setSize(4, nullptr);
  // A row of 4 does not fit its slot, so Vector::paste raises SizeError.
  expectError<SizeError>([&] { (void)longer.cat(); }, "Vector Vector<T>::paste(...)",
                         "Vector to large to be pasted at specified position");
}

TEST(MatrixRows, SwapRowsInBothModes) {
  Matrix<int> perRow = sample();
  int* inRow0 = &perRow[0][1];
  perRow.swapRows(0, 2);
  EXPECT_EQ(values(perRow), (Rows<int>{{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}));
  // Per-row storage swaps the row objects, so the address of old row 0's element moves to row 2.
  EXPECT_EQ(&perRow[2][1], inRow0);

  Matrix<int> contiguous = sample(true);
  int* slot = &contiguous[0][1];
  contiguous.swapRows(0, 2);
  contiguous.swapRows(1, 1);
  EXPECT_EQ(values(contiguous), (Rows<int>{{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}));
  EXPECT_TRUE(viewsOneBlock(contiguous));
  // Contiguous storage swaps values in place: element [0][1] keeps its address and the block stays
  // whole; a swap of a row with itself changes nothing.
  EXPECT_EQ(&contiguous[0][1], slot);
}

}  // namespace
