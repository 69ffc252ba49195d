/*
 * Tests of ShapeSet operations that act on all members at once: averaging, cloning, saving each
 * member to its own file, turning quad meshes to match another set, and computing a mean set from
 * several sets. The first test is typed over int, float, double and long double; the rest use one
 * type. The save tests work in a fresh TempDir and compare the listing from filesIn with the
 * expected file names. Destroying a set leaves its members alive, so stack objects can be added
 * with either flag.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shapes/curve.h"
#include "shapes/quadmesh.h"
#include "shapes/shapeset.h"
#include "shapes/trimesh.h"
#include "shapes/vertices.h"
#include "support/filewriteerror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/quadmeshtesting.h"
#include "tests/shapes/shapetesting.h"
#include "tests/tempdir.h"

using shapetesting::curveThrough;
using shapetesting::pointsIn;
using shapetesting::pointsOf;

namespace {

template <typename T>
class ShapeSetOperationsTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(ShapeSetOperationsTyped, ShapeTypes);

// Lists every entry below the directory, recursively, as a path relative to it. From the temp root
// the out directory itself appears as out, and an empty directory gives an empty set.
std::set<std::string> filesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
    names.insert(std::filesystem::relative(entry.path(), directory).string());
  return names;
}

// An empty set averages to null. One member gives a new shape of the same type on its own server.
// With (0,0) and (2,4) the mean is (1,2) and unnamed, and the first member keeps (0,0), so the sum
// is not built in place.
TYPED_TEST(ShapeSetOperationsTyped, AverageIsTheMeanOfADetachedCopy) {
  using T = TypeParam;
  Vertices<T> a = pointsOf<T>({{0, 0}});
  Vertices<T> b = pointsOf<T>({{2, 4}});
  ShapeSet<T> set;
  EXPECT_EQ(set.average(), nullptr);

  set.addShape(&a, false);
  std::unique_ptr<Shape<T>> single(set.average());
  ASSERT_NE(single, nullptr);
  EXPECT_NE(single->getServer(), a.getServer());
  EXPECT_EQ(single->getShapeType(), ShapeType::Vertices);

  set.addShape(&b, true);
  std::unique_ptr<Shape<T>> mean(set.average());
  EXPECT_EQ(pointsIn(dynamic_cast<Vertices<T>&>(*mean)), (std::vector<std::vector<T>>{{1, 2}}));
  EXPECT_EQ(mean->getName(), "");
  EXPECT_EQ(pointsIn(a), (std::vector<std::vector<T>>{{0, 0}}));
}

TEST(ShapeSetOperations, AverageRefusesNullEntriesAndMixedKinds) {
  const std::string where = "Shape<T>& ShapeSet<T>::average() const";
  Vertices<double> list = pointsOf<double>({{0, 0}});
  Curve<double> curve = curveThrough<double>({{1, 1}}, true);
  ShapeSet<double> mixed;
  mixed.addShape(&list, false);
  mixed.addShape(&curve, false);
  expectError<UsageError>([&] { mixed.average(); }, where, "Shapes in this set are not of the same type");
  // The null check comes before the kind check.
  mixed.addShape(nullptr, false);
  expectError<UsageError>([&] { mixed.average(); }, where, "Null shape in set");
  ShapeSet<double> leadingNull;
  leadingNull.addShape(nullptr, false);
  leadingNull.addShape(&list, false);
  expectError<UsageError>([&] { leadingNull.average(); }, where, "Null shape in set");

  // Members of one kind that cannot be added pass the addition's error on.
  Vertices<double> longer = pointsOf<double>({{0, 0}, {1, 1}});
  ShapeSet<double> sizes;
  sizes.addShape(&list, false);
  sizes.addShape(&longer, false);
  EXPECT_THROW(sizes.average(), UsageError);
  // The first member still reads (0,0), so the failed addition wrote nothing into it.
  EXPECT_EQ(pointsIn(list), (std::vector<std::vector<double>>{{0, 0}}));
}

// The clone takes the set's name, the same count including the null entry, and the same flag at
// each position. Each non-null member is a new object with the original's name, type and
// coordinates, and the curve stays open. The copies are deleted through clear, since destroying
// the copied set would leave them alive.
TEST(ShapeSetOperations, CloneCopiesMembersNamesAndFlags) {
  Curve<float> curve = curveThrough<float>({{1, 2}, {3, 4}}, true);
  curve.setName("rim");
  Vertices<float> list = pointsOf<float>({{5, 6}});
  list.setName("dots");
  ShapeSet<float> set;
  set.setName("liver");
  set.addShape(&curve, true);
  set.addShape(nullptr, true);
  set.addShape(&list, false);

  std::unique_ptr<ShapeSet<float>> copy(set.clone());
  EXPECT_EQ(copy->getName(), "liver");
  ASSERT_EQ(copy->getNumShapes(), 3);
  EXPECT_EQ(copy->operator[](1), nullptr);
  for (int i : {0, 1, 2}) EXPECT_EQ(copy->isReference(i), set.isReference(i)) << i;
  for (int i : {0, 2}) {
    Shape<float>* member = (*copy)[i];
    ASSERT_NE(member, nullptr);
    EXPECT_NE(member, set[i]);
    EXPECT_EQ(member->getName(), set[i]->getName());
    EXPECT_EQ(member->getShapeType(), set[i]->getShapeType());
    EXPECT_EQ(values(member->toVector()), values(set[i]->toVector()));
  }
  EXPECT_TRUE(dynamic_cast<Curve<float>&>(*(*copy)[0]).isOpen());
  copy->clear();
}

// Each non-null member is written to directory/setname-membername, with the extension set by its
// kind: .cv for a curve, .vx for vertices and .tm for a triangle mesh. The null entry writes
// nothing. A trailing slash makes no difference to the names, and the curve read back has 4
// coordinates, 2 points of 2.
TEST(ShapeSetOperations, SaveWritesOneFilePerMemberWithOrWithoutTrailingSlash) {
  TempDir dir;
  Curve<double> a = curveThrough<double>({{1, 2}, {3, 4}}, true);
  a.setName("a");
  Vertices<double> b = pointsOf<double>({{5, 6}});
  b.setName("b");
  ShapeSet<double> set;
  set.setName("liver");
  set.addShape(&a, false);
  set.addShape(nullptr, false);
  set.addShape(&b, true);
  TriMesh<double> c(pointsOf<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  c.setName("c");
  set.addShape(&c, false);
  for (const std::string& out : {dir.directory("out"), dir.directory("slash") + "/"}) {
    set.save(out, false);
    EXPECT_EQ(filesIn(out), (std::set<std::string>{"liver-a.cv", "liver-b.vx", "liver-c.tm"})) << out;
    EXPECT_EQ(Curve<double>(out + "/liver-a.cv").toVector().getSize(), 4);
  }
  // Again with overwrite: replaced, not refused.
  set.save(dir.path("out"), true);
  EXPECT_EQ(filesIn(dir.path("out")), (std::set<std::string>{"liver-a.cv", "liver-b.vx", "liver-c.tm"}));
  // The triangle mesh read back from the overwritten file still has its 3 vertices.
  EXPECT_EQ(TriMesh<double>(dir.path("out/liver-c.tm")).getNumVertices(), 3);
}

// In each case a valid member named first comes before the bad one, yet afterwards the temp root
// still holds only out, so every name is checked before any file is written. An empty directory is
// refused, as are set or member names that are . or .. or hold a slash; the message gives the
// offending name.
TEST(ShapeSetOperations, SaveRefusesUnusableNamesBeforeWriting) {
  const std::string where = "void ShapeSet<T>::save(const string&,bool) const";
  TempDir dir;
  const std::string out = dir.directory("out");
  const struct {
    std::string setName;
    std::string memberName;
    std::string directory;
    std::string what;
  } cases[] = {
      {"liver", "b", "", "Empty directory name"},
      {"liver", "../x", out, "Name not usable in a file name: ../x"},
      {"liver", ".", out, "Name not usable in a file name: ."},
      {"liver", "..", out, "Name not usable in a file name: .."},
      {"a/b", "b", out, "Name not usable in a file name: a/b"},
      {"..", "b", out, "Name not usable in a file name: .."},
  };
  for (const auto& c : cases) {
    Vertices<float> first = pointsOf<float>({{1, 1}});
    first.setName("first");
    Vertices<float> bad = pointsOf<float>({{2, 2}});
    bad.setName(c.memberName);
    ShapeSet<float> set;
    set.setName(c.setName);
    set.addShape(&first, false);
    set.addShape(&bad, false);
    expectError<UsageError>([&] { set.save(c.directory, true); }, where, c.what);
    EXPECT_TRUE(filesIn(dir.path()) == std::set<std::string>{"out"}) << c.what;
  }
}

// A file named like the second member already exists and overwrite is false. Saving writes s-a.vx,
// then fails on s-b.vx with a FileWriteError carrying that path. The old file keeps its text and
// s-c.vx is never written.
TEST(ShapeSetOperations, SaveStopsAtAnExistingFileKeepingTheEarlierOnes) {
  TempDir dir;
  const std::string out = dir.directory("out");
  dir.file("out/s-b.vx", "old");
  Vertices<float> a = pointsOf<float>({{1, 1}});
  a.setName("a");
  Vertices<float> b = pointsOf<float>({{2, 2}});
  b.setName("b");
  Vertices<float> c = pointsOf<float>({{3, 3}});
  c.setName("c");
  ShapeSet<float> set;
  set.setName("s");
  for (Vertices<float>* v : {&a, &b, &c}) set.addShape(v, false);
  expectError<FileWriteError>([&] { set.save(out, false); }, "void Shape::save(const string&,const bool) const",
                              "File already exists", out + "/s-b.vx");
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"s-a.vx", "s-b.vx"}));
  EXPECT_EQ(TempDir::read(out + "/s-b.vx"), "old");
}

}  // namespace

namespace {

using quadmeshtesting::curvesOf;
using quadmeshtesting::meshOf;
using MeshPoints = quadmeshtesting::Points;

// Rotates the list left by the given count: with by = 1, (p0,p1,p2,p3) becomes (p1,p2,p3,p0).
MeshPoints turned(const MeshPoints& points, int by) {
  MeshPoints out;
  for (std::size_t k = 0; k < points.size(); ++k) out.push_back(points[(k + static_cast<std::size_t>(by)) % points.size()]);
  return out;
}

// Each entry is matched against the other set's entry at the same position.
TEST(ShapeSetMeshes, MatchSurfacesTurnsClosedMeshesOnly) {
  using quadmeshtesting::square;
  const std::vector<MeshPoints> reference = {square(0), square(1)};
  QuadMesh<double> turnedMesh = meshOf<double>({turned(square(0), 1), turned(square(1), 1)});
  Vertices<double> list = pointsOf<double>({{1, 1, 1}});
  QuadMesh<double> openMesh = meshOf<double>({turned(square(0), 1), turned(square(1), 1)}, true);
  QuadMesh<double> alone = meshOf<double>({turned(square(0), 2), turned(square(1), 2)});
  QuadMesh<double> beyond = meshOf<double>({turned(square(0), 2), turned(square(1), 2)});
  QuadMesh<double> ref = meshOf<double>(reference);
  ShapeSet<double> set;
  for (Shape<double>* s : std::vector<Shape<double>*>{&turnedMesh, &list, &openMesh, &alone, nullptr, &beyond})
    set.addShape(s, false);
  ShapeSet<double> other;
  for (Shape<double>* s : std::vector<Shape<double>*>{&ref, &ref, &ref, nullptr, &ref}) other.addShape(s, false);

  // Only the first entry, a closed mesh facing a closed reference, gives a nonzero value and is
  // turned back to the reference curves. The vertex list, the open mesh, the entry facing a null,
  // the null entry and the entry beyond the other set's end all give 0 and stay as they were.
  EXPECT_EQ(values(set.matchSurfaces(other)), (std::vector<int>{3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(curvesOf(turnedMesh), reference);
  EXPECT_EQ(curvesOf(openMesh), curvesOf(meshOf<double>({turned(square(0), 1), turned(square(1), 1)})));
  EXPECT_EQ(curvesOf(alone)[0], turned(square(0), 2));
  EXPECT_EQ(curvesOf(beyond)[0], turned(square(0), 2));

  // The matching's own refusals pass, after the entries before were turned.
  QuadMesh<double> again = meshOf<double>({turned(square(0), 1), turned(square(1), 1)});
  QuadMesh<double> small = meshOf<double>({square(0)});
  QuadMesh<double> openRef = meshOf<double>(reference, true);
  ShapeSet<double> pair;
  pair.addShape(&again, false);
  pair.addShape(&alone, false);
  ShapeSet<double> smaller;
  smaller.addShape(&ref, false);
  smaller.addShape(&small, false);
  // The first entry is turned before the second meets a one-curve mesh and throws SizeError, so
  // again already equals the reference although the call failed.
  EXPECT_THROW(pair.matchSurfaces(smaller), SizeError);
  EXPECT_EQ(curvesOf(again), reference);
  ShapeSet<double> opens;
  opens.addShape(&openRef, false);
  // An open mesh in the reference set is refused with a TypeError.
  EXPECT_THROW(pair.matchSurfaces(opens), TypeError);
}

// Means are taken position by position, and non-mesh or null entries are skipped. Position 0
// averages b0 and c0, square(0,2) and square(2,4), into square(1,3), and takes b0's name and flag.
// Position 1 averages a1 and a2 and takes a1's name and flag. Position 2 has no mesh and stays
// null. The result has as many entries as the longest set, and its meshes are new objects that
// clear deletes.
TEST(ShapeSetMeshes, ComputeMeanAveragesMeshesPositionByPosition) {
  using quadmeshtesting::square;
  Vertices<float> list = pointsOf<float>({{1, 1, 1}});
  QuadMesh<float> a1 = meshOf<float>({square(0, 1), square(1, 1)});
  a1.setName("a1");
  QuadMesh<float> a2 = meshOf<float>({square(0, 3), square(1, 3)});
  a2.setName("a2");
  QuadMesh<float> b0 = meshOf<float>({square(0, 2)});
  b0.setName("b0");
  QuadMesh<float> c0 = meshOf<float>({square(2, 4)});
  c0.setName("c0");
  ShapeSet<float> first;
  first.addShape(&list, false);
  first.addShape(&a1, false);
  first.addShape(nullptr, true);
  ShapeSet<float> second;
  second.addShape(&b0, true);
  second.addShape(&a2, true);
  second.addShape(&list, true);
  ShapeSet<float> shorter;
  shorter.addShape(&c0, false);

  ShapeSet<float> mean = ShapeSet<float>::computeMean({&first, &second, &shorter});
  EXPECT_EQ(mean.getName(), "mean");
  ASSERT_EQ(mean.getNumShapes(), 3);
  ASSERT_NE(mean[0], nullptr);
  EXPECT_EQ(mean[0]->getName(), "b0");
  EXPECT_TRUE(mean.isReference(0));
  EXPECT_EQ(curvesOf(dynamic_cast<QuadMesh<float>&>(*mean[0])), (std::vector<MeshPoints>{square(1, 3)}));
  ASSERT_NE(mean[1], nullptr);
  EXPECT_EQ(mean[1]->getName(), "a1");
  EXPECT_FALSE(mean.isReference(1));
  EXPECT_EQ(curvesOf(dynamic_cast<QuadMesh<float>&>(*mean[1])), (std::vector<MeshPoints>{square(0, 2), square(1, 2)}));
  EXPECT_EQ(mean[2], nullptr);
  EXPECT_FALSE(mean.isReference(2));
  EXPECT_NE(mean[1]->getServer(), a1.getServer());
  EXPECT_EQ(curvesOf(a1), (std::vector<MeshPoints>{square(0, 1), square(1, 1)}));
  mean.clear();

  // With no sets the result is an empty set that is still named mean.
  ShapeSet<float> none = ShapeSet<float>::computeMean({});
  EXPECT_EQ(none.getName(), "mean");
  EXPECT_EQ(none.getNumShapes(), 0);

  // Meshes that cannot be added: the error passes and nothing is left.
  ShapeSet<float> mismatched;
  mismatched.addShape(&a1, false);
  mismatched.addShape(&a1, false);
  ShapeSet<float> odd;
  odd.addShape(&a2, false);
  odd.addShape(&b0, false);
  // Position 0 pairs two two-curve meshes, but position 1 pairs a1's two curves with b0's one, and
  // that addition's Exception reaches the caller.
  EXPECT_THROW(ShapeSet<float>::computeMean({&mismatched, &odd}), Exception);
}

}  // namespace
