/*
 * Tests how a closed QuadMesh grows caps. buildCaps makes a begin cap and an end cap and registers
 * them as the mesh's extensions. Each cap is its own ten-ring mesh on its own server, starting at
 * the mesh's first or last contour and shrinking toward a tip. Failed builds keep whatever caps
 * existed. extendToCaps merges the cap rings into the mesh and drops the caps. The helpers meshOf,
 * square, listed, pointsOf and curvesOf come from the shared quad-mesh test header.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shapes/quadmesh.h"
#include "shapes/shapeset.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/shapes/quadmeshtesting.h"
#include "tests/testing.h"

namespace {

using namespace quadmeshtesting;

TEST(QuadMeshCapsTest, RingsShrinkOnASquareRootScheduleToTheTip) {
  QuadMesh<double> mesh = meshOf<double>({square(0), square(3)});
  mesh.buildCaps();
  ASSERT_TRUE(mesh.hasAllCaps());
  EXPECT_EQ(listed(mesh), (std::vector<const Shape<double>*>{mesh.getBeginCap(), mesh.getEndCap()}));
  const QuadMesh<double>& cap = *mesh.getBeginCap();
  ASSERT_EQ(cap.getHeight(), 10);
  EXPECT_EQ(cap.getWidth(), 4);
  EXPECT_TRUE(cap[5].isClosed());
  EXPECT_FALSE(cap.hasAnyCap() || cap.hasVertexColors());
  EXPECT_EQ(pointsOf(cap[0]), square(0));
  EXPECT_EQ(pointsOf((*mesh.getEndCap())[0]), square(3));

  // Vertex v sits on ring i at v·(1 − 0.99 t_i) about the centroid 0.
  const double steps[8] = {0.0572, 0.1181, 0.1835, 0.2546, 0.3333, 0.4226, 0.5286, 0.6667};
  for (int i = 1; i <= 8; ++i) EXPECT_NEAR((1 - cap[i][0][0]) / 0.99, steps[i - 1], 1e-4) << "ring " << i;
  // Shrinking keeps the contour flat at z = 0 and keeps the square's symmetry |x| = |y|.
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(cap[i][j][2], 0.0);
      EXPECT_EQ(std::fabs(cap[i][j][0]), std::fabs(cap[i][j][1]));
    }
  EXPECT_NEAR(cap[9][2][0], -0.01, 1e-15);
  EXPECT_NEAR(cap[5][0][0], 0.01 + 0.99 * std::sqrt(4.0 / 9.0), 1e-15);
  EXPECT_NEAR(cap[5][0][0], 0.67, 1e-12);
  // The cap has its own vertices.
  EXPECT_NE(cap[0].getServer(), mesh[0].getServer());
  EXPECT_EQ(cap[0].getServer(), cap[9].getServer());

  // A second build leaves exactly two extensions, listed as before.
  mesh.buildCaps();
  EXPECT_EQ(mesh.getExtensions()->getSize(), 2);
  EXPECT_EQ(listed(mesh), (std::vector<const Shape<double>*>{mesh.getBeginCap(), mesh.getEndCap()}));

  // A one-curve mesh caps both ends from that same contour.
  QuadMesh<double> single = meshOf<double>({square(2)});
  single.buildCaps();
  EXPECT_TRUE(single.hasAllCaps());
  EXPECT_EQ(pointsOf((*single.getEndCap())[0]), square(2));

  QuadMesh<double> two(3, 2, 4, 0, 0, false);
  // buildCap fills any target mesh from the contour to the tip. At height 2 the target holds the
  // contour and the same tip as the ten-ring cap, and it joins single's extensions.
  single.buildCap(single[0], two);
  EXPECT_EQ(curvesOf(two), (std::vector<Points>{square(2), pointsOf((*single.getBeginCap())[9])}));
  EXPECT_EQ(single.getExtensions()->getSize(), 3);
  // two is destroyed before single, so it is taken off single's extension list here.
  single.getExtensions()->removeShape(&two);
}

TEST(QuadMeshCapsTest, FailuresKeepTheCapsTheMeshHad) {
  // An open mesh gets no caps, and nothing is raised.
  QuadMesh<double> open = meshOf<double>({square(0)}, true);
  open.buildCaps();
  EXPECT_FALSE(open.hasAnyCap());

  QuadMesh<double> none;
  expectError<SizeError>([&] { none.buildCaps(); }, "void QuadMesh<T>::buildBeginCap()",
                         "This mesh contains no contour");
  expectError<SizeError>([&] { none.buildEndCap(); }, "void QuadMesh<T>::buildEndCap()",
                         "This mesh contains no contour");

  // Curves of zero width have no centroid, so the error comes from cog, and no cap or extension is
  // left behind.
  QuadMesh<double> flat(3, 2, 0, 0, 0, false);
  expectError<SizeError>([&] { flat.buildCaps(); }, "Vector<T> Shape<T>::cog() const",
                         "This shape contains no vertex");
  EXPECT_FALSE(flat.hasAnyCap());
  EXPECT_EQ(flat.getExtensions()->getSize(), 0);

  // A first curve without vertices slipped in through the stack insertion.
  QuadMesh<double> mesh = meshOf<double>({square(0), square(1)});
  mesh.buildCaps();
  const QuadMesh<double>* begin = mesh.getBeginCap();
  const QuadMesh<double>* end = mesh.getEndCap();
  static_cast<CurveStack<double>&>(mesh).prepend(Curve<double>(3, 0, 0, 0, false));
  expectError<SizeError>([&] { mesh.buildCaps(); }, "Vector<T> Shape<T>::cog() const",
                         "This shape contains no vertex");
  EXPECT_EQ(mesh.getBeginCap(), begin);
  EXPECT_EQ(mesh.getEndCap(), end);
  EXPECT_EQ(listed(mesh), (std::vector<const Shape<double>*>{begin, end}));

  QuadMesh<int> integer = meshOf<int>({square(0), square(1)});
  // int meshes refuse caps; extendToCaps without caps then leaves the height at 2.
  expectError<TypeError>([&] { integer.buildCaps(); }, "void QuadMesh<int>::buildCap(const Curve<int>&, QuadMesh&)",
                         "Method undefined for type 'int'");
  EXPECT_FALSE(integer.hasAnyCap());
  EXPECT_EQ(integer.getExtensions()->getSize(), 0);
  integer.extendToCaps();
  EXPECT_EQ(integer.getHeight(), 2);

  // Reopened after the caps were built: the caps stay, whole.
  QuadMesh<double> reopened = meshOf<double>({square(0), square(1)});
  reopened.buildCaps();
  reopened.setOpen(true);
  reopened.buildCaps();
  EXPECT_TRUE(reopened.hasAllCaps());
  // Merging the closed cap rings into the now open stack raises a closure mismatch, leaving the
  // mesh and both caps unchanged.
  expectError<TypeError>([&] { reopened.extendToCaps(); }, "void CurveStack<T>::insert(...)", "Closure mismatch");
  EXPECT_EQ(reopened.getHeight(), 2);
  EXPECT_EQ(reopened.getBeginCap()->getHeight(), 10);
  EXPECT_EQ(pointsOf((*reopened.getBeginCap())[0]), square(0));
  EXPECT_EQ(reopened.getEndCap()->getHeight(), 10);
}

TEST(QuadMeshCapsTest, ExtendToCapsPutsTheTipsFirstAndLast) {
  for (int height : {1, 3}) {
    std::vector<Points> curves;
    for (int i = 0; i < height; ++i) curves.push_back(square(i));
    QuadMesh<double> mesh = meshOf<double>(curves);
    mesh.buildCaps();
    const Points beginTip = pointsOf((*mesh.getBeginCap())[9]);
    const Points beginRing = pointsOf((*mesh.getBeginCap())[1]);
    const Points endTip = pointsOf((*mesh.getEndCap())[9]);
    mesh.extendToCaps();
    // Each cap adds nine rings, since its contour is one the mesh already has. The begin cap
    // appears reversed, with the tip at 0 and ring 1 at 8, before the original first curve at 9.
    EXPECT_EQ(mesh.getHeight(), height + 18);
    EXPECT_FALSE(mesh.hasAnyCap());
    EXPECT_EQ(mesh.getExtensions()->getSize(), 0);
    EXPECT_EQ(pointsOf(mesh[0]), beginTip);
    EXPECT_EQ(pointsOf(mesh[8]), beginRing);
    EXPECT_EQ(pointsOf(mesh[9]), square(0));
    EXPECT_EQ(pointsOf(mesh[height + 17]), endTip);
    // The merged curves outlive the caps they came from.
    mesh.detach();
    EXPECT_EQ(pointsOf(mesh[0]), beginTip);
  }
  QuadMesh<double> bare = meshOf<double>({square(0)});
  // With no caps built, extendToCaps leaves the mesh as it was.
  bare.extendToCaps();
  EXPECT_EQ(curvesOf(bare), (std::vector<Points>{square(0)}));
}

}  // namespace
