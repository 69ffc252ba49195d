/*
 * Checks the triangle bookkeeping of TriMesh. Triangles sit in numbered slots, and removing one
 * leaves a hole whose indexes read -1. Each vertex has a star listing the slots that name it, in
 * slot order, and neighbours are derived from the stars. Triangle objects are made on demand and
 * share the mesh's vertex server. The tests follow slots, stars, normals, colours and server
 * references through adding, removing, renumbering after a vertex is removed, resizing, copying,
 * assignment, clearing and reading. They also check that a refused call leaves the mesh as it was.
 */
#include "shapes/trimesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/shapetesting.h"
#include "tests/shapes/trimeshtesting.h"

using shapetesting::numbered;
using shapetesting::values;
using shapetesting::vec;
using trimeshtesting::expectTrianglesMatchIndexes;

namespace {

using Ints = std::vector<int>;

template <typename T>
std::vector<Ints> stars(const TriMesh<T>& mesh) {
  std::vector<Ints> out;
  for (int v = 0; v < mesh.getNumVertices(); ++v) out.push_back(mesh.star(v));
  return out;
}

template <typename T>
std::vector<Ints> slots(const TriMesh<T>& mesh) {
  std::vector<Ints> out;
  for (int i = 0; i < mesh.getNumTriangles(); ++i) out.push_back(values(mesh.getTriangleIndexes(i)));
  return out;
}

// Vertices (v, 10 v) of a four-vertex fan: triangles (0, 1, 2) and (0, 2, 3).
TriMesh<double> fan() {
  TriMesh<double> mesh(numbered<double>(3, 4));
  mesh.addTriangle(0, 1, 2);
  mesh.addTriangle(0, 2, 3);
  return mesh;
}

TEST(TriMesh, SizedMeshHasEmptyStarsAndNoTriangles) {
  // Sized with 4 vertices but no triangles, so every star is empty and vertex 0 has no neighbours.
  TriMesh<float> mesh(3, 4, 0, 0);
  EXPECT_EQ(mesh.getNumVertices(), 4);
  EXPECT_EQ(stars(mesh), std::vector<Ints>(4));
  EXPECT_EQ(mesh.getNumTriangles(), 0);
  EXPECT_EQ(mesh.neighbours(0), Ints());
  EXPECT_EQ(mesh.getShapeType(), ShapeType::TriMesh);
  EXPECT_FALSE(mesh.hasVertexColors());
  EXPECT_EQ(TriMesh<int>().getNumVertices(), 0);
}

TEST(TriMesh, AddingTrianglesBuildsStarsAndNeighbours) {
  TriMesh<double> mesh = fan();
  EXPECT_EQ(mesh.getNumTriangles(), 2);
  // Stars list slot numbers in the order the triangles were added: vertices 0 and 2 lie in both.
  EXPECT_EQ(stars(mesh), (std::vector<Ints>{{0, 1}, {0}, {0, 1}, {1}}));
  // Neighbours are the other vertices of the star's triangles, sorted and without repeats, and
  // never the vertex itself.
  EXPECT_EQ(mesh.neighbours(0), (Ints{1, 2, 3}));
  EXPECT_EQ(mesh.neighbours(1), (Ints{0, 2}));
  // Triangles use the same vertex server as the mesh.
  EXPECT_EQ(mesh.triangle(1)->getServer(), mesh.getServer());
  expectTrianglesMatchIndexes(mesh);
  // A longer vertex-number vector is kept whole; its first three count.
  mesh.addTriangle(vec<int>({3, 1, 2, 7}));
  EXPECT_EQ(values(mesh.getTriangleIndexes(2)), (Ints{3, 1, 2, 7}));
  // Vertex 3 now gets 0 and 2 from slot 1 and 1 and 2 from slot 2.
  EXPECT_EQ(mesh.neighbours(3), (Ints{0, 1, 2}));
  // A vertex named twice is listed twice.
  mesh.addTriangle(1, 1, 3);
  EXPECT_EQ(mesh.star(1), (Ints{0, 2, 3, 3}));
  // Removing the slot drops both entries from the star.
  mesh.removeTriangle(3);
  EXPECT_EQ(mesh.star(1), (Ints{0, 2}));
  expectTrianglesMatchIndexes(mesh);
}

TEST(TriMesh, RemovedTriangleLeavesAHoleThatCopiesKeep) {
  TriMesh<double> mesh = fan();
  mesh.removeTriangle(0);
  // Removal keeps the slot count: slot 0 becomes a hole.
  EXPECT_EQ(mesh.getNumTriangles(), 2);
  EXPECT_EQ(mesh.triangle(0), nullptr);
  EXPECT_EQ(values(mesh.getTriangleIndexes(0)), (Ints{-1, -1, -1}));
  EXPECT_EQ(mesh.star(0), (Ints{1}));
  // Vertex 1 lay only in slot 0, so it loses all its neighbours.
  EXPECT_EQ(mesh.neighbours(1), Ints());
  // Removing a hole again changes nothing.
  mesh.removeTriangle(0);
  EXPECT_EQ(stars(mesh), (std::vector<Ints>{{1}, {}, {1}, {1}}));

  TriMesh<double> assigned;
  assigned = mesh;
  std::unique_ptr<Shape<double>> cloned(mesh.clone());
  const TriMesh<double>& clone = dynamic_cast<const TriMesh<double>&>(*cloned);
  const TriMesh<double> constructed(mesh);
  // Copy construction, assignment and clone each keep the hole and the slot numbering, and share
  // the server. Their triangles are new objects with the same indexes.
  for (const TriMesh<double>* copy : {&constructed, &static_cast<const TriMesh<double>&>(assigned), &clone}) {
    EXPECT_EQ(copy->getNumTriangles(), 2);
    EXPECT_EQ(copy->triangle(0), nullptr);
    ASSERT_NE(copy->triangle(1), nullptr);
    EXPECT_NE(copy->triangle(1), mesh.triangle(1));
    EXPECT_EQ(shapetesting::indexesOf(*copy->triangle(1)), shapetesting::indexesOf(*mesh.triangle(1)));
    EXPECT_EQ(copy->getServer(), mesh.getServer());
    EXPECT_EQ(slots(*copy), slots(mesh));
    EXPECT_EQ(stars(*copy), stars(mesh));
  }
}

TEST(TriMesh, CopiesShareNormalsButNotColours) {
  TriMesh<double> mesh = fan();
  mesh.computeNormals();
  mesh.setVertexColors(new TriMesh<int>(3, 4, 0, 0));
  TriMesh<double> copy;
  // Assignment shares the normals but leaves the colours behind.
  copy = mesh;
  EXPECT_FALSE(copy.hasVertexColors());
  EXPECT_TRUE(mesh.hasVertexColors());
  // Writing a normal through the copy shows in the original while the two share normals.
  copy.setNormal(0, vec<double>({1, 2, 3}));
  EXPECT_EQ(values(mesh.getNormal(0)), (std::vector<double>{1, 2, 3}));
  // Recomputing gives the copy its own normals, so later writes no longer reach the original.
  copy.computeNormals();
  copy.setNormal(0, vec<double>({4, 5, 6}));
  EXPECT_EQ(values(mesh.getNormal(0)), (std::vector<double>{1, 2, 3}));
  // Assigning itself, and assigning through the shape interface, keep the mesh part.
  copy.assign(copy);
  EXPECT_EQ(copy.getNumTriangles(), 2);
  TriMesh<double> other(3, 1, 0, 0);
  // Assigning through the Shape interface takes the vertices and server but no triangles: 4
  // vertices, 0 triangles.
  static_cast<Shape<double>&>(other) = mesh;
  EXPECT_EQ(other.getNumTriangles(), 0);
  EXPECT_EQ(other.getNumVertices(), 4);
  EXPECT_EQ(other.getServer(), mesh.getServer());
}

TEST(TriMesh, ClearDropsTheMeshPartOnly) {
  TriMesh<double> mesh = fan();
  mesh.computeNormals();
  mesh.setVertexColors(new TriMesh<int>(3, 4, 0, 0));
  // clear removes triangles, colours and stars but keeps the 4 vertices.
  mesh.clear();
  EXPECT_EQ(mesh.getNumTriangles(), 0);
  EXPECT_EQ(mesh.getNumVertices(), 4);
  EXPECT_FALSE(mesh.hasVertexColors());
  // Without stars no triangle can be added; setSize restores them.
  EXPECT_THROW(mesh.addTriangle(0, 1, 2), SizeError);
  // Resizing rebuilds one empty star per vertex, here 5.
  mesh.setSize(5);
  EXPECT_EQ(stars(mesh), std::vector<Ints>(5));
  mesh.addTriangle(0, 1, 4);
  EXPECT_EQ(mesh.neighbours(4), (Ints{0, 1}));
  // Appending vertices, whether two at once or a single one, grows the stars along with them.
  mesh.append(numbered<double>(3, 2));
  EXPECT_EQ(stars(mesh).size(), 7u);
  mesh.append(vec<double>({1, 2, 3}));
  EXPECT_EQ(stars(mesh).size(), 8u);
  mesh.addTriangle(5, 6, 7);
  expectTrianglesMatchIndexes(mesh);
}

TEST(TriMesh, SetTrianglesReplacesTheSetAfterCheckingIt) {
  TriMesh<double> mesh = fan();
  // The old triangles are replaced, and stars are rebuilt from the new list alone.
  mesh.setTriangles({vec<int>({1, 2, 3}), vec<int>({3, 2, 0}), vec<int>({0, 1, 3})});
  EXPECT_EQ(slots(mesh), (std::vector<Ints>{{1, 2, 3}, {3, 2, 0}, {0, 1, 3}}));
  EXPECT_EQ(stars(mesh), (std::vector<Ints>{{1, 2}, {0, 2}, {0, 1}, {0, 1, 2}}));
  expectTrianglesMatchIndexes(mesh);
  // The second triangle names vertex 4 of 4 vertices; the failure leaves the previous three
  // triangles in place, so no part of the list is taken.
  expectError<SizeError>([&] { mesh.setTriangles({vec<int>({0, 1, 2}), vec<int>({0, 1, 4})}); },
                         "void TriMesh<T>::addTriangle(const Vector<int>&)", "Invalid vertex number in triangle");
  EXPECT_EQ(slots(mesh), (std::vector<Ints>{{1, 2, 3}, {3, 2, 0}, {0, 1, 3}}));
  // An empty list leaves no slots and empty stars.
  mesh.setTriangles({});
  EXPECT_EQ(mesh.getNumTriangles(), 0);
  EXPECT_EQ(stars(mesh), std::vector<Ints>(4));
}

TEST(TriMesh, RangeChecksChangeNothing) {
  const char* add = "void TriMesh<T>::addTriangle(const Vector<int>&)";
  const char* invalid = "Invalid vertex number in triangle";
  TriMesh<double> mesh = fan();
  // A hole in slot 1 is included so that the unchanged state covers removed slots as well.
  mesh.removeTriangle(1);
  const std::vector<Ints> slotsBefore = slots(mesh);
  const std::vector<Ints> starsBefore = stars(mesh);
  // Refused: 9, -1 and 4, since vertex numbers run from 0 to 3, and a vector with only two
  // numbers.
  const std::vector<std::function<void()>> adds = {
      [&] { mesh.addTriangle(0, 1, 9); },  [&] { mesh.addTriangle(-1, 1, 2); }, [&] { mesh.addTriangle(0, 4, 2); },
      [&] { mesh.addTriangle(vec<int>({0, 1})); },
  };
  for (const auto& call : adds) expectError<SizeError>(call, add, invalid);
  // Only slots 0 and 1 exist, so 2 and -1 are out of range.
  expectError<SizeError>([&] { mesh.removeTriangle(2); }, "void TriMesh<T>::removeTriangle(int)",
                         "Triangle number out of range");
  expectError<SizeError>([&] { mesh.removeTriangle(-1); }, "void TriMesh<T>::removeTriangle(int)",
                         "Triangle number out of range");
  expectError<SizeError>([&] { mesh.remove(4); }, "void TriMesh<T>::remove(int)", "Vertex number out of range");
  expectError<SizeError>([&] { mesh.remove(-1); }, "void TriMesh<T>::remove(int)", "Vertex number out of range");
  // After every refused call, slots, stars and vertex count are exactly as before.
  EXPECT_EQ(slots(mesh), slotsBefore);
  EXPECT_EQ(stars(mesh), starsBefore);
  EXPECT_EQ(mesh.getNumVertices(), 4);
}

TEST(TriMesh, ShrinkingBelowALiveTriangleIsRefused) {
  const char* where = "void TriMesh<T>::setSize(int)";
  TriMesh<float> mesh(3, 4, 0, 0);
  mesh.addTriangle(0, 1, 3);
  // The live triangle names vertex 3, so any size below 4 is refused, down to 0.
  for (int n : {3, 2, 0})
    expectError<SizeError>([&] { mesh.setSize(n); }, where, "A triangle names a vertex beyond the new size");
  expectError<SizeError>([&] { mesh.setSize(-1); }, where, "Negative vertex count");
  EXPECT_EQ(mesh.getNumVertices(), 4);
  EXPECT_EQ(stars(mesh), (std::vector<Ints>{{0}, {0}, {}, {0}}));
  EXPECT_EQ(slots(mesh), (std::vector<Ints>{{0, 1, 3}}));

  // Neither a removed triangle nor a shrink that no triangle crosses is in
  // the way; growing again numbers the vertices on.
  TriMesh<double> fanned(numbered<double>(3, 7));
  fanned.addTriangle(0, 1, 2);
  fanned.addTriangle(0, 2, 3);
  fanned.addTriangle(4, 5, 6);
  fanned.removeTriangle(2);
  fanned.setSize(4);
  EXPECT_EQ(fanned.getNumVertices(), 4);
  EXPECT_EQ(stars(fanned), (std::vector<Ints>{{0, 1}, {0}, {0, 1}, {1}}));
  // Growing back adds an empty star, and vertex 4 again reads the values it had before the shrink.
  fanned.setSize(5);
  EXPECT_EQ(stars(fanned), (std::vector<Ints>{{0, 1}, {0}, {0, 1}, {1}, {}}));
  EXPECT_EQ(values(fanned[4]), (std::vector<double>{4, 40, 80}));
  expectTrianglesMatchIndexes(fanned);
}

TEST(TriMesh, DefaultMeshTakesItsServerFromTheFirstVertex) {
  TriMesh<float> mesh;
  // Appending to a default mesh sets the dimension to 3 and adds stars. Normals appear only once
  // they are computed.
  mesh.append(vec<float>({0, 0, 0}));
  mesh.append(vec<float>({1, 0, 0}));
  mesh.append(vec<float>({0, 1, 0}));
  EXPECT_EQ(mesh.getSpace(), 3);
  EXPECT_EQ(stars(mesh), std::vector<Ints>(3));
  EXPECT_EQ(mesh.getNumNormals(), 0);
  mesh.addTriangle(0, 1, 2);
  mesh.computeNormals();
  EXPECT_EQ(values(mesh.getNormal(2)), (std::vector<float>{0, 0, 1}));

  TriMesh<double> copied;
  // Appending a set of vertices works the same way.
  copied.append(numbered<double>(3, 2));
  EXPECT_EQ(stars(copied), std::vector<Ints>(2));
  EXPECT_EQ(values(copied[1]), (std::vector<double>{1, 10, 20}));

  // A mesh whose vertex numbers have no server stays as it was.
  TriMesh<double> numbers;
  // Sized without a server, the mesh refuses an append with UsageError and keeps its two vertices,
  // two stars and null server.
  numbers.setSize(2);
  EXPECT_THROW(numbers.append(vec<double>({1, 2, 3})), UsageError);
  EXPECT_EQ(numbers.getNumVertices(), 2);
  EXPECT_EQ(stars(numbers), std::vector<Ints>(2));
  EXPECT_EQ(numbers.getServer(), nullptr);
}

TEST(TriMesh, RemovingAVertexRenumbersEverythingAfterIt) {
  // Two triangles sharing the edge 1-2, and a third apart.
  TriMesh<double> mesh(numbered<double>(3, 6));
  mesh.addTriangle(0, 1, 2);
  mesh.addTriangle(2, 1, 3);
  mesh.addTriangle(3, 4, 5);
  mesh.computeNormals();
  TriMesh<int>* colours = new TriMesh<int>(3, 6, 0, 0);
  for (int v = 0; v < 6; ++v) (*colours)[v][0] = v;
  mesh.setVertexColors(colours);
  const Vector<double> fourth = mesh[4];
  const Vector<double> normalOfThree = mesh.getNormal(3);

  // Removing vertex 0 turns slot 0, which named it, into a hole and lowers every higher vertex
  // number by one: (2, 1, 3) becomes (1, 0, 2) and (3, 4, 5) becomes (2, 3, 4).
  mesh.remove(0);
  EXPECT_EQ(mesh.getNumVertices(), 5);
  EXPECT_EQ(slots(mesh), (std::vector<Ints>{{-1, -1, -1}, {1, 0, 2}, {2, 3, 4}}));
  EXPECT_EQ(stars(mesh), (std::vector<Ints>{{1}, {1}, {1, 2}, {2}, {2}}));
  // Old vertex 3 had neighbours 1, 2, 4 and 5, and renumbered these read 0, 1, 3 and 4.
  EXPECT_EQ(mesh.neighbours(2), (Ints{0, 1, 3, 4}));
  EXPECT_EQ(values(mesh[3]), values(fourth));
  // Vertices, normals and colours shift together, so the colour mesh shrinks to 5 and its first
  // entry is old vertex 1.
  EXPECT_EQ(values(mesh.getNormal(2)), values(normalOfThree));
  ASSERT_EQ(mesh.getVertexColors()->getNumVertices(), 5);
  EXPECT_EQ((*mesh.getVertexColors())[0][0], 1);
  expectTrianglesMatchIndexes(mesh);

  // Old vertex 3, now 2, lay in both live triangles, so every slot becomes a hole and all four
  // stars empty.
  mesh.remove(2);  // the shared vertex takes both remaining triangles
  EXPECT_EQ(slots(mesh), (std::vector<Ints>{{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}));
  EXPECT_EQ(stars(mesh), std::vector<Ints>(4));
}

TEST(TriMesh, VertexColoursAreCheckedBeforeTheyAreAdopted) {
  TriMesh<float> mesh(3, 8, 0, 0);
  auto* first = new TriMesh<int>(3, 8, 0, 0);
  // Setting the same colour mesh twice keeps it in place.
  mesh.setVertexColors(first);
  mesh.setVertexColors(first);
  EXPECT_EQ(mesh.getVertexColors(), first);
  std::unique_ptr<TriMesh<int>> wrong(new TriMesh<int>(3, 7, 0, 0));
  // Seven colours for eight vertices are refused, and the colours set before stay.
  expectError<SizeError>([&] { mesh.setVertexColors(wrong.get()); },
                         "void TriMesh<T>::setVertexColors(TriMesh<int>*)",
                         "The number of colors differs from the number of vertices");
  EXPECT_EQ(mesh.getVertexColors(), first);
  // A mesh without colours stays without after a refused set; the rejected colour mesh remains
  // owned by the unique_ptr.
  TriMesh<float> bare(3, 8, 0, 0);
  EXPECT_THROW(bare.setVertexColors(wrong.get()), SizeError);
  EXPECT_FALSE(bare.hasVertexColors());
  // A new colour mesh replaces the old one, and nullptr removes the colours.
  mesh.setVertexColors(new TriMesh<int>(3, 8, 0, 0));
  EXPECT_NE(mesh.getVertexColors(), first);
  mesh.setVertexColors(nullptr);
  EXPECT_FALSE(mesh.hasVertexColors());
}

TEST(TriMesh, ManyTrianglesKeepStableAddresses) {
  // Slots fill several blocks; earlier triangles must not move.
  const int n = 40;
  // With n = 40 the three numbers of each triangle always differ: offsets 0, 1 and 7.
  TriMesh<float> mesh(3, n, 0, 0);
  std::vector<const Triangle<float>*> seen;
  for (int i = 0; i < 1000; ++i) {
    mesh.addTriangle(i % n, (i + 1) % n, (i + 7) % n);
    seen.push_back(mesh.triangle(i));
  }
  for (int i = 0; i < 1000; ++i) {
    // Each triangle keeps the address it had when added, and its indexes stay as given.
    ASSERT_EQ(mesh.triangle(i), seen[static_cast<std::size_t>(i)]);
    ASSERT_EQ(values(mesh.getTriangleIndexes(i)), (Ints{i % n, (i + 1) % n, (i + 7) % n}));
  }
  // Every third slot from 0 to 999 is removed: 334 slots, leaving 666 live triangles.
  for (int i = 0; i < 1000; i += 3) mesh.removeTriangle(i);
  TriMesh<float> copy(mesh);
  EXPECT_EQ(slots(copy), slots(mesh));
  EXPECT_EQ(stars(copy), stars(mesh));
  int live = 0;
  // Each live triangle names three distinct vertices, so the stars hold 3 × 666 entries in all.
  for (int v = 0; v < n; ++v) live += static_cast<int>(copy.star(v).size());
  EXPECT_EQ(live, 3 * 666);
}

TEST(TriMesh, TrianglesKeepTheVerticesTheyWereAddedWith) {
  // The mesh's index list changes after the triangles are added (reversed,
  // then the server copied away): each triangle still names the server
  // vertices its vertex numbers named at its addition, whether asked for
  // before or only after the change.
  for (bool askFirst : {false, true}) {
    TriMesh<double> mesh(numbered<double>(3, 4));
    const VertexServer<double>* original = mesh.getServer();
    mesh.addTriangle(0, 1, 2);
    mesh.addTriangle(1, 2, 3);
    // When askFirst is set, the triangle object is made before the change; otherwise only after
    // it.
    if (askFirst) (void)mesh.triangle(1);
    mesh.reverse();
    mesh.detach();
    ASSERT_NE(mesh.getServer(), original);
    TriMesh<double> copy(mesh);
    for (const TriMesh<double>* m : {&mesh, &copy}) {
      const Triangle<double>* t = m->triangle(1);
      ASSERT_NE(t, nullptr);
      // Both in the mesh and in its copy, triangle 1 keeps the original server and the vertices 1
      // and 3 it named when added.
      EXPECT_EQ(t->getServer(), original) << askFirst;
      EXPECT_EQ(values(t->vertex(0)), (std::vector<double>{1, 10, 20})) << askFirst;
      EXPECT_EQ(values(t->vertex(2)), (std::vector<double>{3, 30, 60})) << askFirst;
    }
    // The face normal comes from the triangle's own vertices, the angles
    // from the mesh's: both as if every triangle had been made at once.
    mesh.computeNormals();
    // Computing normals after the change still gives one normal per vertex.
    EXPECT_EQ(mesh.getNumNormals(), 4);
  }
}

TEST(TriMesh, EveryLiveTriangleHoldsOneServerReference) {
  // Made or not: the server counts the mesh and each live triangle once.
  std::istringstream in("# 8\n# 3\n# 4\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n# 3\n0 1 2\n1 3 2\n0 1 3\n");
  TriMesh<float> mesh;
  // The stream holds four vertices and three triangles in the mesh file format.
  mesh.read(in);
  VertexServer<float>* server = mesh.getServer();
  // The mesh and its three triangles each hold one reference, whether or not the triangle objects
  // exist yet.
  EXPECT_EQ(server->getRefs(), 4);
  // Making a triangle does not add a reference, and asking again returns the same object.
  const Triangle<float>* made = mesh.triangle(0);
  EXPECT_EQ(mesh.triangle(0), made);
  EXPECT_EQ(server->getRefs(), 4);
  {
    const TriMesh<float> copy(mesh);
    // The copy adds its own four references, which go away when it leaves scope.
    EXPECT_EQ(server->getRefs(), 8);
  }
  mesh.removeTriangle(0);
  mesh.removeTriangle(2);
  // Each removed triangle releases its reference: 4 − 2 = 2.
  EXPECT_EQ(server->getRefs(), 2);
  mesh.addTriangle(0, 1, 2);
  EXPECT_EQ(server->getRefs(), 3);
  mesh.clear();
  // clear releases the triangle references, leaving only the mesh's own.
  EXPECT_EQ(server->getRefs(), 1);
}

TEST(TriMesh, StarsOfAReadMeshFollowEdits) {
  // The packed stars of a read mesh turn into lists at the first edit and
  // keep their order: a new vertex, an added triangle, removals.
  std::istringstream in("# 8\n# 3\n# 4\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n# 3\n0 1 2\n1 3 2\n2 2 0\n");
  TriMesh<double> mesh;
  mesh.read(in);
  // Slot 2 names vertex 2 twice, so the star of 2 lists slot 2 twice, yet vertex 2 is not its own
  // neighbour.
  EXPECT_EQ(stars(mesh), (std::vector<Ints>{{0, 2}, {0, 1}, {0, 1, 2, 2}, {1}}));
  EXPECT_EQ(mesh.neighbours(2), (Ints{0, 1, 3}));
  mesh.append(vec<double>({2, 2, 0}));
  EXPECT_EQ(stars(mesh), (std::vector<Ints>{{0, 2}, {0, 1}, {0, 1, 2, 2}, {1}, {}}));
  // The added triangle takes slot 3 and is appended to the stars of 4, 2 and 3.
  mesh.addTriangle(4, 2, 3);
  EXPECT_EQ(stars(mesh), (std::vector<Ints>{{0, 2}, {0, 1}, {0, 1, 2, 2, 3}, {1, 3}, {3}}));
  // Removing slot 2 drops both of its entries from the star of 2 and its entry from the star of 0.
  mesh.removeTriangle(2);
  EXPECT_EQ(stars(mesh), (std::vector<Ints>{{0}, {0, 1}, {0, 1, 3}, {1, 3}, {3}}));
  // Slot 0 named vertex 0 and becomes a hole; slots 1 and 3 are renumbered down by one.
  mesh.remove(0);
  EXPECT_EQ(slots(mesh), (std::vector<Ints>{{-1, -1, -1}, {0, 2, 1}, {-1, -1, -1}, {3, 1, 2}}));
  EXPECT_EQ(stars(mesh), (std::vector<Ints>{{1}, {1, 3}, {1, 3}, {3}}));
  expectTrianglesMatchIndexes(mesh);
  std::vector<Vector<int>> list{vec<int>({0, 1, 2}), vec<int>({2, 3, 3})};
  // Replacing the list rebuilds the stars: the repeated 3 in the second triangle lists slot 1
  // twice.
  mesh.setTriangles(list);
  EXPECT_EQ(stars(mesh), (std::vector<Ints>{{0}, {0}, {0, 1}, {1, 1}}));
  expectTrianglesMatchIndexes(mesh);
}

}  // namespace
