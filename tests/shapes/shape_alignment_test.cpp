/*
 * Tests of the alignment methods of shapes. inertia gives the scatter matrix about the centre,
 * principalAxes its eigenvectors, and computePAT and applyPAT the transform into that frame.
 * computeLSRegistration gives the rotation and translation that best carry a shape onto a target,
 * pairing vertices in order or through locators. The floating tests run for float, double and long
 * double and compare within a tolerance; for int, the scatter is computed while the decompositions
 * are refused, and refusals are checked to leave the output rotation and translation as given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "linalg/vremisquarematrix.h"
#include "shapes/constvertexiterator.h"
#include "shapes/vertexstack.h"
#include "support/matherror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::pointsOf;
using shapetesting::values;
using shapetesting::vec;

namespace {

template <typename T>
using Rows = std::vector<std::vector<T>>;

template <typename T>
Rows<T> rowsOf(const Matrix<T>& m) {
  Rows<T> out;
  for (int i = 0; i < m.getSize1(); ++i) out.push_back(values(m[i]));
  return out;
}

// Builds a square matrix row by row from nested lists.
template <typename T>
SquareMatrix<T> squareOf(const Rows<T>& rows) {
  SquareMatrix<T> m(static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) m[static_cast<int>(i)] = Vector<T>(rows[i]);
  return m;
}

template <typename T>
T tolerance() {
  // float gets 1e-4 and each other type, long double included, 1e-9.
  return std::is_same_v<T, float> ? T(1e-4) : T(1e-9);
}

template <typename T>
void expectNear(const Matrix<T>& a, const Matrix<T>& b) {
  ASSERT_EQ(a.getSize1(), b.getSize1());
  ASSERT_EQ(a.getSize2(), b.getSize2());
  for (int i = 0; i < a.getSize1(); ++i)
    for (int j = 0; j < a.getSize2(); ++j) EXPECT_NEAR(a(i, j), b(i, j), tolerance<T>()) << "at " << i << "," << j;
}

template <typename T>
void expectNear(const Vector<T>& a, const Vector<T>& b) {
  ASSERT_EQ(a.getSize(), b.getSize());
  for (int i = 0; i < a.getSize(); ++i) EXPECT_NEAR(a[i], b[i], tolerance<T>()) << "at " << i;
}

template <typename T>
SquareMatrix<T> identity(int n) {
  SquareMatrix<T> m;
  m.setIdentity(n);
  return m;
}

// An irregular 3-D cloud with distinct spreads along the three axes.
template <typename T>
Vertices<T> cloud() {
  return pointsOf<T>({{1, 0.5, 2}, {-2, 0.25, 1}, {0.5, -0.75, -3}, {3, 1, 0.5}, {-1.5, -0.5, 1.5}, {0, 0, -2}});
}

// A copy on a server of its own, every vertex v turned into m·v + s.
template <typename T>
Vertices<T> moved(const Vertices<T>& shape, const SquareMatrix<T>& m, const Vector<T>& s) {
  Vertices<T> copy(shape);
  // Detached so that multiply and translate leave the original shape untouched.
  copy.detach();
  copy.multiply(m);
  copy.translate(s);
  return copy;
}

// The sum over pairs of |R·p + t - q|².
template <typename T>
T residual(const Shape<T>& source, const Shape<T>& target, const SquareMatrix<T>& R, const Vector<T>& t) {
  T sum = T(0);
  ConstVertexIterator<T> q(target);
  // Walks source and target in step, so the target must have at least as many vertices as the
  // source.
  for (ConstVertexIterator<T> p(source); p.current() != nullptr; p++, q++)
    sum += (R * *p.current() + t).sdistance(*q.current());
  return sum;
}

template <typename T>
class ShapeAlignmentFloating : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(ShapeAlignmentFloating, FloatingTypes);

TYPED_TEST(ShapeAlignmentFloating, AxesOfACross) {
  using T = TypeParam;
  const Vertices<T> cross = pointsOf<T>({{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}, {0, -2, 0}});
  Vector<T> centre;
  // The scatter is a plain sum of outer products about the centre: x² sums to 1 + 1 = 2 and y² to
  // 4 + 4 = 8.
  EXPECT_EQ(rowsOf<T>(cross.inertia(centre)), (Rows<T>{{2, 0, 0}, {0, 8, 0}, {0, 0, 0}}));
  EXPECT_EQ(values(centre), (std::vector<T>{0, 0, 0}));

  Vector<T> eigenvalues;
  const SquareMatrix<T> axes = cross.principalAxes(eigenvalues);
  // The eigenvalues are the scatter's divided by the 4 vertices, largest first: 8 / 4 = 2 and 2 /
  // 4 = 0.5.
  expectNear<T>(eigenvalues, vec<T>({2, 0.5, 0}));
  expectNear<T>(axes, squareOf<T>({{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}));  // columns y, -x, z

  // t starts at the wrong size and R empty; computePAT resizes both.
  Vector<T> t = vec<T>({9, 9});
  SquareMatrix<T> R;
  cross.computePAT(t, R);
  expectNear<T>(t, vec<T>({0, 0, 0}));
  // R is the transpose of the axes matrix and turns the y axis onto x.
  expectNear<T>(R, squareOf<T>({{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}));
}

TYPED_TEST(ShapeAlignmentFloating, OneVertexAndCoincidentVertices) {
  using T = TypeParam;
  // One vertex, or three on one spot, have zero scatter: the axes fall back to the identity, and t
  // is minus the centre (1, -2, 3).
  for (Vertices<T> shape : {pointsOf<T>({{1, -2, 3}}), pointsOf<T>({{1, -2, 3}, {1, -2, 3}, {1, -2, 3}})}) {
    EXPECT_EQ(rowsOf<T>(shape.inertia()), (Rows<T>(3, std::vector<T>(3, T(0)))));
    Vector<T> eigenvalues;
    EXPECT_EQ(rowsOf<T>(shape.principalAxes(eigenvalues)), rowsOf<T>(identity<T>(3)));
    EXPECT_EQ(values(eigenvalues), (std::vector<T>{0, 0, 0}));
    Vector<T> t;
    SquareMatrix<T> R;
    shape.computePAT(t, R);
    EXPECT_EQ(values(t), (std::vector<T>{-1, 2, -3}));
    EXPECT_EQ(rowsOf<T>(R), rowsOf<T>(identity<T>(3)));
    shape.applyPAT();
    EXPECT_EQ(values(shape.cog()), (std::vector<T>{0, 0, 0}));
  }
}

TYPED_TEST(ShapeAlignmentFloating, PrincipalFrame) {
  using T = TypeParam;
  Vertices<T> shape = cloud<T>();
  const SquareMatrix<T> scatter = shape.inertia();
  EXPECT_TRUE(scatter.isSymmetrical());  // bit for bit
  const SquareMatrix<T> axes = shape.principalAxes();
  // Determinant 1, so the axes form a proper rotation, not a reflection.
  EXPECT_NEAR(axes.det(), T(1), tolerance<T>());

  shape.applyPAT();
  expectNear<T>(shape.cog(), vec<T>({0, 0, 0}));
  // In its own frame the cloud's scatter is diagonal, largest spread first.
  const SquareMatrix<T> aligned = shape.inertia();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != j) {
        EXPECT_NEAR(aligned(i, j), T(0), 100 * tolerance<T>());
      }
  EXPECT_GT(aligned(0, 0), aligned(1, 1));
  EXPECT_GT(aligned(1, 1), aligned(2, 2));
}

TYPED_TEST(ShapeAlignmentFloating, RegistrationRecoversARigidMotion) {
  using T = TypeParam;
  const Vertices<T> source = cloud<T>();
  Vector<T> t;
  SquareMatrix<T> R;
  // Against an exact copy, the best motion is the identity with no translation.
  source.computeLSRegistration(t, R, Vertices<T>(source));
  expectNear<T>(R, identity<T>(3));
  expectNear<T>(t, vec<T>({0, 0, 0}));

  // 0.8² + 0.2² + 0.4² + 0.4² = 0.64 + 0.04 + 0.16 + 0.16 = 1.
  const SquareMatrix<T> Q(Quaternion<T>{T(0.8), T(0.2), T(-0.4), T(0.4)}, false);  // a unit quaternion
  const Vector<T> s = vec<T>({1, -2, 0.5});
  const Vertices<T> target = moved(source, Q, s);
  source.computeLSRegistration(t, R, target);
  expectNear<T>(R, Q);
  expectNear<T>(t, s);

  // Through locators: a permuted target gives the in-order result of the
  // target put back in order.
  const std::vector<int> order = {3, 0, 5, 1, 4, 2};
  Vertices<T> permuted(target);
  // Target vertex k moves to position order[k], and locator k names that position, so the pairs
  // are the same as before.
  for (int k = 0; k < 6; ++k) permuted.setIndex(order[k], target.getIndex(k));
  std::vector<Vector<unsigned int>> locators;
  for (int k = 0; k < 6; ++k) locators.push_back(vec<unsigned int>({static_cast<unsigned int>(order[k])}));
  Vector<T> tl;
  SquareMatrix<T> Rl;
  source.computeLSRegistration(tl, Rl, permuted, locators);
  expectNear<T>(Rl, R);
  expectNear<T>(tl, t);
}

TYPED_TEST(ShapeAlignmentFloating, LocatorsUseTheCentreOfTheWholeTarget) {
  using T = TypeParam;
  const Vertices<T> source = pointsOf<T>({{0, 0}, {2, 0}, {0, 1}});
  // The first three target vertices are the source moved by (1, 1); the far
  // fourth one takes part only in the target's centre.
  const Vertices<T> target = pointsOf<T>({{1, 1}, {3, 1}, {1, 2}, {13, 2}});
  std::vector<Vector<unsigned int>> locators = {vec<unsigned int>({0}), vec<unsigned int>({1}),
                                                vec<unsigned int>({2})};
  Vector<T> t;
  SquareMatrix<T> R;
  source.computeLSRegistration(t, R, target, locators);
  // The located pairs differ by a pure shift, so R stays the identity even though t is not (1, 1).
  expectNear<T>(R, identity<T>(2));
  // cB = (4.5, 1.5), cA = (2/3, 1/3): t = cB - cA.
  expectNear<T>(t, vec<T>({T(4.5) - T(2) / T(3), T(1.5) - T(1) / T(3)}));
}

TYPED_TEST(ShapeAlignmentFloating, MirrorsBecomeTheBestRotation) {
  using T = TypeParam;
  // Spreads 0.5 along x, 4 along y, 2 along z; the target negates y. The best
  // proper rotation flips the axis of least spread as well: x.
  const Vertices<T> source =
      pointsOf<T>({{0.5, 0, 0}, {-0.5, 0, 0}, {0, 4, 0}, {0, -4, 0}, {0, 0, 2}, {0, 0, -2}});
  const SquareMatrix<T> mirror = squareOf<T>({{1, 0, 0}, {0, -1, 0}, {0, 0, 1}});
  const Vertices<T> target = moved(source, mirror, vec<T>({0, 0, 0}));

  // The smallest singular value of this correlation does not come last, so
  // the correction must not act on the last index.
  SquareMatrix<T> h(3);
  h.setZeros();
  ConstVertexIterator<T> q(target);
  // Correlation of source and target: the sum of the outer products of paired vertices.
  for (ConstVertexIterator<T> p(source); p.current() != nullptr; p++, q++) h += p.current()->outerProduct(*q.current());
  ASSERT_NE(h.svd(nullptr, nullptr).minPos(), 2);

  std::vector<Vector<unsigned int>> inOrder;
  for (unsigned int k = 0; k < 6; ++k) inOrder.push_back(vec<unsigned int>({k}));
  // Both pairing modes must give the same rotation, with determinant 1.
  for (bool locators : {false, true}) {
    Vector<T> t;
    SquareMatrix<T> R;
    if (locators)
      source.computeLSRegistration(t, R, target, inOrder);
    else
      source.computeLSRegistration(t, R, target);
    EXPECT_NEAR(R.det(), T(1), tolerance<T>());
    expectNear<T>(R, squareOf<T>({{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}));
    // No other single flip of the mirror does better.
    for (int k = 0; k < 3; ++k) {
      SquareMatrix<T> flip = mirror;
      flip(k, k) = -flip(k, k);
      // R must leave a residual no larger than the mirror with any one diagonal sign flipped.
      EXPECT_LE(residual(source, target, R, t), residual(source, target, flip, t) + tolerance<T>());
    }
  }
}

TYPED_TEST(ShapeAlignmentFloating, RegistrationRefusals) {
  using T = TypeParam;
  const Vertices<T> source = cloud<T>();
  const Vector<T> t0 = vec<T>({7, 7, 7});
  // Starting values that every refusal below must leave in place.
  const SquareMatrix<T> R0 = squareOf<T>({{2, 0, 0}, {0, 2, 0}, {0, 0, 2}});
  Vector<T> t = t0;
  SquareMatrix<T> R = R0;
  const auto unchanged = [&] {
    EXPECT_EQ(values(t), values(t0));
    EXPECT_EQ(rowsOf<T>(R), rowsOf<T>(R0));
  };
  const char* where = "void Shape<T>::computeLSRegistration(...) const";

  Vertices<T> shorter(source);
  shorter.remove(5);
  expectError<SizeError>([&] { source.computeLSRegistration(t, R, shorter); }, where,
                         "The target has fewer vertices than this shape");
  unchanged();
  // A 2-D target of six vertices gets past the count check and fails when matrices of different
  // sizes are summed.
  expectError<SizeError>(
      [&] {
        source.computeLSRegistration(t, R, pointsOf<T>({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 2}, {3, 1}}));
      },
      "void Matrix<T>::operator+=(const Matrix&)", "The dimensions of the two matrices differ");
  unchanged();

  using L = std::vector<Vector<unsigned int>>;
  L valid;
  for (unsigned int k = 0; k < 6; ++k) valid.push_back(vec<unsigned int>({k}));
  // Height 2, width 3: locators on the stack are (level, index) pairs, here k / 3 and k % 3 for k
  // = 0 to 5.
  VertexStack<T> stack(3, 2, 3, 0, 0);  // two levels of three vertices
  L onStack;
  for (unsigned int k = 0; k < 6; ++k) onStack.push_back(vec<unsigned int>({k / 3, k % 3}));
  struct Case {
    const Shape<T>* target;
    L locators;
  };
  std::vector<Case> cases = {
      {&source, L(valid.begin(), valid.end() - 1)},  // one short
      {&source, valid},
      {&source, valid},
      {&stack, onStack},
      {&stack, onStack},
      {&stack, onStack},
  };
  // Index 6, where the vertices are numbered 0 to 5.
  cases[1].locators[2] = vec<unsigned int>({6});         // past the last vertex
  cases[2].locators[0] = Vector<unsigned int>();          // names nothing
  cases[3].locators[4] = vec<unsigned int>({2, 0});       // past the last level
  cases[4].locators[4] = vec<unsigned int>({1, 3});       // past the level's end
  cases[5].locators[1] = vec<unsigned int>({1});          // a list locator on a stack
  for (const Case& c : cases) {
    expectError<SizeError>([&] { source.computeLSRegistration(t, R, *c.target, c.locators); }, where,
                           "Invalid locator list");
    unchanged();
  }
  // A longer list is fine: only the first vertex-count entries are read.
  L longer = valid;
  longer.push_back(vec<unsigned int>({99}));
  source.computeLSRegistration(t, R, source, longer);
  expectNear<T>(R, identity<T>(3));

  Vertices<T> broken = cloud<T>();
  // A NaN coordinate in the source makes the decomposition fail with MathError.
  broken[2][1] = std::numeric_limits<T>::quiet_NaN();
  t = t0;
  R = R0;
  EXPECT_THROW(broken.computeLSRegistration(t, R, source), MathError);
  unchanged();
  EXPECT_THROW(broken.computePAT(t, R), MathError);
  // Only R is checked here; the int test below shows that computePAT can write t before it fails.
  EXPECT_EQ(rowsOf<T>(R), rowsOf<T>(R0));
}

TEST(ShapeAlignmentInt, ScatterWorksDecompositionsRefuse) {
  Vertices<int> cross = pointsOf<int>({{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}, {0, -2, 0}, {5, 5, 5}});
  // The centre is (1, 1, 1), the sums (5, 5, 5) divided by 5; x minus 1 gives 0, -2, -1, -1, 4,
  // whose squares sum to 22.
  EXPECT_EQ(rowsOf<int>(cross.inertia()), (Rows<int>{{22, 20, 20}, {20, 28, 20}, {20, 20, 20}}));
  const char* eigenWhere = "SquareMatrix<int> SquareMatrix<int>::eigenJacobi(...) const";
  const char* what = "Method not available for type 'int'";
  expectError<TypeError>([&] { cross.principalAxes(); }, eigenWhere, what);

  Vector<int> t = vec<int>({9});
  SquareMatrix<int> R = squareOf<int>({{3}});
  expectError<TypeError>([&] { cross.computePAT(t, R); }, eigenWhere, what);
  EXPECT_EQ(values(t), (std::vector<int>{1, 1, 1}));  // the centre, written first
  EXPECT_EQ(rowsOf<int>(R), (Rows<int>{{3}}));

  const Vertices<int> before(cross);
  // The failed applyPAT leaves vertex 4 where it was, so no translation takes place before the
  // error.
  expectError<TypeError>([&] { cross.applyPAT(); }, eigenWhere, what);
  EXPECT_EQ(values(cross[4]), (std::vector<int>{5, 5, 5}));

  t = vec<int>({9});
  std::vector<Vector<unsigned int>> locators;
  for (unsigned int k = 0; k < 5; ++k) locators.push_back(vec<unsigned int>({k}));
  // Registration fails in the SVD with and without locators, and unlike computePAT it writes
  // nothing to t or R first.
  for (bool byLocator : {false, true}) {
    expectError<TypeError>(
        [&] {
          if (byLocator)
            cross.computeLSRegistration(t, R, before, locators);
          else
            cross.computeLSRegistration(t, R, before);
        },
        "Matrix<int> Matrix<int>::svd(...) const", what);
    EXPECT_EQ(values(t), (std::vector<int>{9}));
    EXPECT_EQ(rowsOf<int>(R), (Rows<int>{{3}}));
  }
}

}  // namespace
