// Row sorting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "linalg/vremimatrix.h"
#include "tests/linalg/vremimatrix_testing.h"

using namespace matrixtesting;

namespace {

// Sorting by column 1 moves each row whole: keys 3, 1, 2 become 1, 2, 3 with columns 0 and 2
// following.
TEST(MatrixSortRows, RowsTravelWhole) {
  for (bool contiguous : {true, false}) {
    Matrix<int> m = make<int>({{0, 3, 30}, {1, 1, 10}, {2, 2, 20}}, contiguous);
    const int* slot0 = &m[0][0];
    m.sortRows(1);
    EXPECT_EQ(values(m), (Rows<int>{{1, 1, 10}, {2, 2, 20}, {0, 3, 30}}));
    EXPECT_EQ(m.isOwner(), contiguous);
    if (contiguous) {
      EXPECT_TRUE(viewsOneBlock(m));
      // Row 0 now holds the old row 1's values at the old row 0's address, so contiguous rows are
      // rearranged inside the one block.
      EXPECT_EQ(&m[0][0], slot0);
    }
  }
}

TEST(MatrixSortRows, RangesInEitherOrder) {
  const Matrix<int> src = make<int>({{9, 0}, {5, 1}, {4, 2}, {3, 3}, {1, 4}, {0, 5}});
  Matrix<int> forward = src, backward = src;
  // Bounds are inclusive and may come in either order: rows 2 to 5, keys 4, 3, 1, 0, become 0, 1,
  // 3, 4 while rows 0 and 1 stay.
  forward.sortRows(2, 5, 0);
  backward.sortRows(5, 2, 0);
  EXPECT_EQ(values(forward), (Rows<int>{{9, 0}, {5, 1}, {0, 5}, {1, 4}, {3, 3}, {4, 2}}));
  EXPECT_TRUE(forward == backward);

  Matrix<int> middle = make<int>({{9}, {3}, {2}, {1}, {0}});
  // Rows 1 to 3 are sorted, and the rows just outside, 9 and 0, are left where they are.
  middle.sortRows(1, 3, 0);
  EXPECT_EQ(values(middle), (Rows<int>{{9}, {1}, {2}, {3}, {0}}));
}

// No rows, one row and a one-row range all leave the matrix as it is.
TEST(MatrixSortRows, NothingToSort) {
  Matrix<int> empty(0, 2);
  empty.sortRows(0);
  Matrix<int> one = make<int>({{5, 1}});
  one.sortRows(1);
  EXPECT_EQ(values(one), (Rows<int>{{5, 1}}));
  Matrix<int> m = make<int>({{3}, {2}, {1}});
  m.sortRows(1, 1, 0);
  EXPECT_EQ(values(m), (Rows<int>{{3}, {2}, {1}}));
}

TEST(MatrixSortRows, KeyOrderOfEachType) {
  Matrix<bool> b = make<bool>({{true}, {false}, {true}, {false}});
  // Keys order by the type's own less-than: false before true, signed chars from -128 up, and
  // unsigned values by magnitude, so 4000000000 follows 1.
  b.sortRows(0);
  EXPECT_EQ(values(b), (Rows<bool>{{false}, {false}, {true}, {true}}));
  Matrix<char> c = make<char>({{1}, {-1}, {127}, {-128}});
  c.sortRows(0);
  EXPECT_EQ(values(c), (Rows<char>{{-128}, {-1}, {1}, {127}}));
  Matrix<unsigned char> u = make<unsigned char>({{200}, {100}});
  u.sortRows(0);
  EXPECT_EQ(values(u), (Rows<unsigned char>{{100}, {200}}));
  Matrix<unsigned int> w = make<unsigned int>({{4000000000u}, {1}});
  w.sortRows(0);
  EXPECT_EQ(values(w), (Rows<unsigned int>{{1}, {4000000000u}}));
}

TEST(MatrixSortRows, NaNKeysEndLastInTheRange) {
  const double nan = std::nan("");
  Matrix<double> m(40, 2, false);
  for (int i = 0; i < 40; i++) {
    m[i][0] = i;
    // Every third row, i = 0, 3, ..., 39, gets a NaN key: 14 rows, leaving 26 numbers.
    m[i][1] = i % 3 == 0 ? nan : 40 - i;
  }
  m.sortRows(0, 39, 1);
  int numbers = 0;
  for (int i = 0; i < 40; i++)
    if (!std::isnan(m[i][1])) numbers++;
  for (int i = 1; i < numbers; i++) EXPECT_LE(m[i - 1][1], m[i][1]);
  // All NaN keys end after the numbers, which are in ascending order.
  for (int i = numbers; i < 40; i++) EXPECT_TRUE(std::isnan(m[i][1]));
  EXPECT_EQ(numbers, 26);
}

TEST(MatrixSortRows, RandomKeysWithDuplicatesKeepTheMultisetOfRows) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> key(0, 9);
  for (int n : {2, 3, 17, 200}) {
    for (bool contiguous : {true, false}) {
      Matrix<int> m(n, 2, contiguous);
      for (int i = 0; i < n; i++) {
        m[i][0] = i;
        m[i][1] = key(gen);
      }
      // Column 0 holds each row's original index, so the sorted row lists before and after match
      // only if no row was lost or doubled.
      Rows<int> before = values(m);
      m.sortRows(1);
      for (int i = 1; i < n; i++) EXPECT_LE(m[i - 1][1], m[i][1]);
      Rows<int> after = values(m);
      std::sort(before.begin(), before.end());
      std::sort(after.begin(), after.end());
      EXPECT_EQ(before, after);
    }
  }
}

TEST(MatrixSortRows, RecordOperatorsCompareKeysOnly) {
  float a = 1, b = 2, c = 1;
  const detail::SortRowData<float> x{0, &a}, y{5, &b}, z{9, &c};
  EXPECT_TRUE(x < y);
  EXPECT_FALSE(y < x);
  // Only the pointed-to keys are compared: x and z carry different first fields yet are equal
  // because both keys are 1.
  EXPECT_TRUE(x == z);
  float n = std::nanf("");
  const detail::SortRowData<float> q{1, &n};
  // A NaN key is not equal to itself and is neither less nor greater than 1.
  EXPECT_FALSE(q == q);
  EXPECT_FALSE(q < x);
  EXPECT_FALSE(x < q);
}

}  // namespace
