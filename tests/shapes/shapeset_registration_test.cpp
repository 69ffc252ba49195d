/*
 * Tests of ShapeSet geometry taken over all members at once: joining them into one VertexStack,
 * principal-axes transforms, least-squares and closest-point rigid registration, and per-member
 * centroids. Expected results come from doing the same on a single stack that appends the members
 * in order, so each set operation is checked to act as if its members were one point cloud. Null
 * entries are skipped by the joining, the transforms and the least-squares registration, but
 * refused by the closest-point step and by centroids. Plain vertex members, empty members and int
 * coordinates raise the errors stated, and the tests check that outputs and members stay as they
 * were.
 */
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "linalg/vremisquarematrix.h"
#include "shapes/constvertexiterator.h"
#include "shapes/curvestack.h"
#include "shapes/quadmesh.h"
#include "shapes/shapeset.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/quadmeshtesting.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::coordinates;
using shapetesting::numbered;
using shapetesting::pointsOf;
using shapetesting::values;
using shapetesting::vec;

namespace {

// Requires equal sizes first, so that a mismatch stops the test before any indexing, then compares
// entries within 1e-9.
void expectNear(const Matrix<double>& a, const Matrix<double>& b) {
  ASSERT_EQ(a.getSize1(), b.getSize1());
  ASSERT_EQ(a.getSize2(), b.getSize2());
  for (int i = 0; i < a.getSize1(); ++i)
    for (int j = 0; j < a.getSize2(); ++j) EXPECT_NEAR(a(i, j), b(i, j), 1e-9) << "at " << i << "," << j;
}

// The same 1e-9 comparison for vectors, with the size checked first.
void expectNear(const Vector<double>& a, const Vector<double>& b) {
  ASSERT_EQ(a.getSize(), b.getSize());
  for (int i = 0; i < a.getSize(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << "at " << i;
}

// A 3 by 3 identity, the rotation expected when a set is registered to itself.
SquareMatrix<double> identity() {
  SquareMatrix<double> m;
  m.setIdentity(3);
  return m;
}

// A stack of the given levels of 3-D points, on one server.
VertexStack<double> stackOf(const std::vector<std::vector<std::vector<double>>>& levels) {
  // Space 3 and one level per given list, each level filled in order by append.
  VertexStack<double> stack(3, static_cast<int>(levels.size()), 0, 0, 0);
  for (std::size_t k = 0; k < levels.size(); ++k)
    for (const auto& p : levels[k]) stack[static_cast<int>(k)].append(Vector<double>(p));
  return stack;
}

// Two stacks of different shapes, neither centred on the origin.
VertexStack<double> first() { return stackOf({{{1, 0, 0}, {3, 1, 0}}, {{0, 2, 1}, {2, 2, 2}}}); }
// first() holds 4 points on two levels and second() 3 points on one level; the split after 4
// coordinates below relies on these counts.
VertexStack<double> second() { return stackOf({{{-4, 0, 1}, {-5, 1, 3}, {-3, -2, 2}}}); }

// The list becomes level 0, the null entry adds nothing and the three curves become levels 1 to 3,
// so the height is 4. The levels hold the members' own vertex objects, so a later write to list[4]
// shows up through joined.
TEST(ShapeSetRegistration, JoinedStackSharesTheMembers) {
  Vertices<double> list = numbered<double>(3, 5);
  CurveStack<double> curves(3, 3, 2, 0, 0, true);
  ShapeSet<double> set;
  set.addShape(&list, false);
  set.addShape(nullptr, false);
  set.addShape(&curves, false);
  const VertexStack<double> joined = set.asVertexStack();
  ASSERT_EQ(joined.getHeight(), 4);
  EXPECT_EQ(joined[0].getNumVertices(), 5);
  for (int k = 1; k < 4; ++k) EXPECT_EQ(&joined[k][1], &curves[k - 1][1]);
  EXPECT_EQ(&joined[0][4], &list[4]);  // the members' own vertices, no copies
  list[4][0] = 42;
  EXPECT_EQ(joined[0][4][0], 42);
}

// The three mesh levels come first, then each cap's levels in the order of the mesh's extensions,
// then the list as one final level.
TEST(ShapeSetRegistration, JoinedStackTakesCapsAfterTheirMesh) {
  using quadmeshtesting::meshOf;
  using quadmeshtesting::square;
  QuadMesh<double> mesh = meshOf<double>({square(0), square(1), square(2)});
  mesh.buildCaps();
  ASSERT_TRUE(mesh.hasAllCaps());
  Vertices<double> list = numbered<double>(3, 2);
  ShapeSet<double> set;
  set.addShape(&mesh, false);
  set.addShape(&list, false);
  const VertexStack<double> joined = set.asVertexStack();
  const int begin = mesh.getBeginCap()->getHeight();
  const int end = mesh.getEndCap()->getHeight();
  ASSERT_EQ(joined.getHeight(), 3 + begin + end + 1);
  const ShapeSet<double>& caps = *mesh.getExtensions();
  ASSERT_EQ(caps.getSize(), 2);
  const auto* firstCap = dynamic_cast<const VertexStack<double>*>(caps[0]);
  const auto* secondCap = dynamic_cast<const VertexStack<double>*>(caps[1]);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(&joined[k][0], &mesh[k][0]);
  for (int k = 0; k < firstCap->getHeight(); ++k) EXPECT_EQ(&joined[3 + k][0], &(*firstCap)[k][0]);
  const int secondStart = 3 + firstCap->getHeight();
  for (int k = 0; k < secondCap->getHeight(); ++k) EXPECT_EQ(&joined[secondStart + k][0], &(*secondCap)[k][0]);
  EXPECT_EQ(&joined[joined.getHeight() - 1][1], &list[1]);
}

// computePAT on the set, with its null entry skipped, gives the same translation and rotation as
// on one stack holding first() then second(). applyPAT then moves every vertex exactly as the
// joined stack's, the first 4 coordinates being a's and the rest b's, so the centre of the two
// together lands on the origin.
TEST(ShapeSetRegistration, PrincipalAxesOfTheWholeSet) {
  VertexStack<double> a = first();
  VertexStack<double> b = second();
  ShapeSet<double> set;
  set.addShape(&a, false);
  set.addShape(nullptr, false);
  set.addShape(&b, false);
  Vector<double> t;
  SquareMatrix<double> R;
  set.computePAT(t, R);
  // The transform of the two clouds seen as one.
  VertexStack<double> together = first();
  together.append(second());
  Vector<double> tt;
  SquareMatrix<double> Rt;
  together.computePAT(tt, Rt);
  expectNear(t, tt);
  expectNear(R, Rt);

  set.applyPAT();
  together.applyPAT();
  const auto all = coordinates(together);
  EXPECT_EQ(coordinates(a), std::vector<std::vector<double>>(all.begin(), all.begin() + 4));
  EXPECT_EQ(coordinates(b), std::vector<std::vector<double>>(all.begin() + 4, all.end()));
  VertexStack<double> both = a;
  both.append(b);
  expectNear(both.cog(), vec<double>({0, 0, 0}));
  EXPECT_GT(a.cog().norm(), 0.5);  // each member's own centre is not moved to the origin
  EXPECT_GT(b.cog().norm(), 0.5);
}

// A Vertices member makes every stack-only operation throw std::bad_cast, whether it sits in this
// set or in the target. The throw comes before a's coordinates or the output t = (5) change. An
// empty set fails with cog's SizeError, having no vertex to centre.
TEST(ShapeSetRegistration, MembersThatAreNotStacks) {
  VertexStack<double> a = first();
  Vertices<double> list = numbered<double>(3, 4);
  ShapeSet<double> set;
  set.addShape(&a, false);
  set.addShape(&list, false);
  const auto before = coordinates(a);
  Vector<double> t = vec<double>({5});
  SquareMatrix<double> R;
  EXPECT_THROW(set.computePAT(t, R), std::bad_cast);
  EXPECT_THROW(set.applyPAT(), std::bad_cast);
  EXPECT_EQ(coordinates(a), before);
  EXPECT_EQ(values(t), std::vector<double>{5});
  ShapeSet<double> target;
  target.addShape(&a, false);
  target.addShape(&a, false);
  EXPECT_THROW(set.computeLSRegistration(target, t, R), std::bad_cast);
  EXPECT_THROW(set.computeICPLSRegistration(target, t, R), std::bad_cast);
  EXPECT_THROW(target.computeLSRegistration(set, t, R), std::bad_cast);
  EXPECT_EQ(values(t), std::vector<double>{5});

  ShapeSet<double> empty;
  expectError<SizeError>([&] { empty.computePAT(t, R); }, "Vector<T> Shape<T>::cog() const",
                         "This shape contains no vertex");
}

// Q is the rotation from the quaternion (0.5,0.5,-0.5,0.5) and s a shift. The target holds each
// member rotated and then shifted, with a skipped null between them, so registration must return R
// = Q and t = s.
TEST(ShapeSetRegistration, RigidMotionOfASet) {
  VertexStack<double> a = first();
  VertexStack<double> b = second();
  const SquareMatrix<double> Q(Quaternion<double>{0.5, 0.5, -0.5, 0.5}, false);
  const Vector<double> s = vec<double>({2, -1, 3});
  VertexStack<double> qa = first();
  VertexStack<double> qb = second();
  for (VertexStack<double>* m : {&qa, &qb}) {
    m->multiply(Q);
    m->translate(s);
  }
  ShapeSet<double> set, target;
  set.addShape(&a, false);
  set.addShape(&b, false);
  target.addShape(&qa, false);
  target.addShape(nullptr, false);
  target.addShape(&qb, false);
  Vector<double> t;
  SquareMatrix<double> R;
  set.computeLSRegistration(target, t, R);
  expectNear(R, Q);
  expectNear(t, s);

  // A target holding only qa has 4 vertices against the set's 7, so Shape's SizeError passes
  // through.
  ShapeSet<double> shorter;
  shorter.addShape(&qa, false);
  expectError<SizeError>([&] { set.computeLSRegistration(shorter, t, R); },
                         "void Shape<T>::computeLSRegistration(...) const",
                         "The target has fewer vertices than this shape");
}

// Registering a set to itself gives the identity and a zero shift.
TEST(ShapeSetRegistration, ClosestPointStep) {
  VertexStack<double> a = first();
  VertexStack<double> b = second();
  ShapeSet<double> set;
  set.addShape(&a, false);
  set.addShape(&b, false);
  Vector<double> t;
  SquareMatrix<double> R;
  set.computeICPLSRegistration(set, t, R);
  expectNear(R, identity());
  expectNear(t, vec<double>({0, 0, 0}));

  // Target member 0 also holds exact copies of b's vertices as a decoy level,
  // member 1 is b moved a little, and a far extra member follows. b's vertices
  // must pair within member 1 only, and the extra member counts in the centre.
  VertexStack<double> decoyed =
      stackOf({{{1, 0, 0}, {3, 1, 0}}, {{0, 2, 1}, {2, 2, 2}}, {{-4, 0, 1}, {-5, 1, 3}, {-3, -2, 2}}});
  VertexStack<double> nudged = second();
  nudged.translate(vec<double>({0.1, 0, 0}));
  VertexStack<double> extra = stackOf({{{40, 40, 40}}});
  ShapeSet<double> target;
  target.addShape(&decoyed, false);
  target.addShape(&nudged, false);
  target.addShape(&extra, false);
  set.computeICPLSRegistration(target, t, R);

  VertexStack<double> source = first();
  source.append(second());
  VertexStack<double> joined = decoyed;
  joined.append(nudged);
  joined.append(extra);
  // One locator per source vertex, as (level, index) in joined. a's four vertices meet their
  // copies in levels 0 and 1, and b's three meet nudged at level 3, not the exact copies at level
  // 2.
  std::vector<Vector<unsigned int>> pairs = {vec<unsigned int>({0, 0}), vec<unsigned int>({0, 1}),
                                             vec<unsigned int>({1, 0}), vec<unsigned int>({1, 1}),
                                             vec<unsigned int>({3, 0}), vec<unsigned int>({3, 1}),
                                             vec<unsigned int>({3, 2})};
  Vector<double> te;
  SquareMatrix<double> Re;
  source.computeLSRegistration(te, Re, joined, pairs);
  expectNear(R, Re);
  expectNear(t, te);
}

// The closest-point step refuses a target with fewer members than the set, and a null entry on
// either side.
TEST(ShapeSetRegistration, ClosestPointStepRefusals) {
  VertexStack<double> a = first();
  ShapeSet<double> two, one, holed, holedFirst;
  two.addShape(&a, false);
  two.addShape(&a, false);
  one.addShape(&a, false);
  holed.addShape(&a, false);
  holed.addShape(nullptr, false);
  holedFirst.addShape(nullptr, false);
  holedFirst.addShape(&a, false);
  const char* where =
      "void ShapeSet<T>::computeICPLSRegistration(const ShapeSet<T>&,Vector<T>&,SquareMatrix<T>&) const";
  Vector<double> t = vec<double>({5});
  SquareMatrix<double> R;
  expectError<SizeError>([&] { two.computeICPLSRegistration(one, t, R); }, where,
                         "The target set has fewer shapes than this set");
  expectError<UsageError>([&] { two.computeICPLSRegistration(holed, t, R); }, where, "Null shape in set");
  expectError<UsageError>([&] { holedFirst.computeICPLSRegistration(two, t, R); }, where, "Null shape in set");
  // A target member without vertices leaves its pairs without a vertex.
  VertexStack<double> hollow(3, 1, 0, 0, 0);
  ShapeSet<double> withHollow;
  withHollow.addShape(&a, false);
  withHollow.addShape(&hollow, false);
  expectError<SizeError>([&] { two.computeICPLSRegistration(withHollow, t, R); },
                         "void Shape<T>::computeLSRegistration(...) const", "Invalid locator list");
  // t still holds its starting (5) after all four failures.
  EXPECT_EQ(values(t), std::vector<double>{5});
}

// For int, applyPAT fails in the Jacobi eigen step and both registrations fail in the SVD, each
// with a TypeError. a's points and t stay as they were.
TEST(ShapeSetRegistration, IntegerSetsRefuseDecompositions) {
  VertexStack<int> a(2, 1, 3, 0, 0);
  for (int k = 0; k < 3; ++k) a[0][k] = vec<int>({k, 2 * k});
  ShapeSet<int> set;
  set.addShape(&a, false);
  Vector<int> t = vec<int>({5});
  SquareMatrix<int> R;
  const char* what = "Method not available for type 'int'";
  expectError<TypeError>([&] { set.applyPAT(); }, "SquareMatrix<int> SquareMatrix<int>::eigenJacobi(...) const", what);
  EXPECT_EQ(values(a[0][2]), (std::vector<int>{2, 4}));
  expectError<TypeError>([&] { set.computeLSRegistration(set, t, R); }, "Matrix<int> Matrix<int>::svd(...) const",
                         what);
  expectError<TypeError>([&] { set.computeICPLSRegistration(set, t, R); }, "Matrix<int> Matrix<int>::svd(...) const",
                         what);
  EXPECT_EQ(values(t), std::vector<int>{5});
}

// centroids gives one point per member, the centre of its vertices: (1,2,3) for the list, a's cog,
// and (0.5,0.5,1) for the four curve points. An empty set gives no points. A null entry, members
// of different space and a member with no vertex are refused, the last with cog's own error.
TEST(ShapeSetRegistration, Centroids) {
  Vertices<double> list = pointsOf<double>({{0, 0, 0}, {2, 4, 6}});
  VertexStack<double> a = first();
  CurveStack<double> curves(3, 2, 2, 0, 0, false);
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j) curves[k][j] = vec<double>({double(k), double(j), 1});
  ShapeSet<double> set;
  set.addShape(&list, false);
  set.addShape(&a, false);
  set.addShape(&curves, false);
  const Vertices<double> centres = set.centroids();
  ASSERT_EQ(centres.getNumVertices(), 3);
  EXPECT_EQ(centres.getSpace(), 3);
  EXPECT_EQ(values(centres[0]), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(values(centres[1]), values(a.cog()));
  EXPECT_EQ(values(centres[2]), (std::vector<double>{0.5, 0.5, 1}));

  EXPECT_EQ(ShapeSet<double>().centroids().getNumVertices(), 0);
  const char* where = "Vertices<T> ShapeSet<T>::centroids() const";
  set.addShape(nullptr, false);
  expectError<UsageError>([&] { set.centroids(); }, where, "Null shape in set");
  Vertices<double> flat = numbered<double>(2, 2);
  ShapeSet<double> mixed;
  mixed.addShape(&list, false);
  mixed.addShape(&flat, false);
  expectError<SizeError>([&] { mixed.centroids(); }, where, "Members differ in space dimension");
  Vertices<double> none(3, 0, 0, 0);
  ShapeSet<double> hollow;
  hollow.addShape(&none, false);
  expectError<SizeError>([&] { hollow.centroids(); }, "Vector<T> Shape<T>::cog() const",
                         "This shape contains no vertex");
}

}  // namespace
