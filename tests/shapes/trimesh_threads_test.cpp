// What the triangle mesh promises to callers on several threads. The
// ThreadSanitizer build runs these too and fails on any race it sees, which
// the assertions alone would mostly miss.
#include "shapes/trimesh.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shapes/edge.h"
#include "shapes/trimeshquery.h"
#include "tests/shapes/trimeshtesting.h"

using trimeshtesting::expectTrianglesMatchIndexes;

namespace {

// A closed unit sphere whose vertices moved to a store of their own (detach)
// after its triangles were added, as after an edit of a shown mesh: its
// triangles are made on the first store, which the mesh no longer holds.
TriMesh<double> detachedSphere(int s, int r) {
  TriMesh<double> mesh = trimeshtesting::unitSphere<double>(s, r);
  mesh.detach();
  return mesh;
}

// What the const members answer, the file text among them.
struct Answers {
  std::string written;
  std::string stl;
  std::vector<double> measures;
  std::vector<double> nearest;
  std::vector<int> around;
  bool inside = false;
  bool operator==(const Answers& o) const {
    return written == o.written && stl == o.stl && measures == o.measures && nearest == o.nearest &&
           around == o.around && inside == o.inside;
  }
};

Answers answers(const TriMesh<double>& mesh) {
  Answers a;
  std::ostringstream text;
  mesh.write(text);
  a.written = text.str();
  std::ostringstream stl;
  mesh.export2AsciiSTL(stl);
  a.stl = stl.str();
  Vector<double> closest;
  const double distance = mesh.closestPoint(trimeshtesting::point<double>({0.2, 1.5, -0.3}), closest);
  a.measures = {mesh.area(), mesh.volume(), mesh.equivalentRadius(), distance};
  for (double c : values(mesh.centerOfGravity())) a.measures.push_back(c);
  a.nearest = values(closest);
  std::vector<int> first;
  mesh.neighbourLists(first, a.around);
  a.inside = mesh.contains(trimeshtesting::point<double>({0.1, -0.2, 0.3}));
  return a;
}

TEST(TriMeshThreads, TrianglesAskedFromManyThreadsAreMadeOnce) {
  TriMesh<float> mesh(3, 40, 0, 0);
  for (int i = 0; i < 3000; ++i) mesh.addTriangle(i % 40, (i + 1) % 40, (i + 7) % 40);
  const TriMesh<float>& shared = mesh;
  std::vector<std::vector<const Triangle<float>*>> seen(4);
  std::vector<std::thread> team;
  for (std::size_t k = 0; k < seen.size(); ++k)
    team.emplace_back([&shared, &seen, k] {
      for (int i = 0; i < shared.getNumTriangles(); ++i) seen[k].push_back(shared.triangle(i));
    });
  for (std::thread& t : team) t.join();
  for (std::size_t k = 1; k < seen.size(); ++k) EXPECT_EQ(seen[k], seen[0]);
  EXPECT_EQ(mesh.getServer()->getRefs(), 3001);
  expectTrianglesMatchIndexes(mesh);
}

// Seven threads make the triangles of a const mesh while an eighth copies,
// assigns, clones, writes and measures it and binds queries to it: every
// answer is the one given before, and each triangle is made once.
TEST(TriMeshThreads, ConstMembersRunBesideTrianglesBeingMade) {
  TriMesh<double> mesh = detachedSphere(40, 21);
  const int n = mesh.getNumTriangles();
  const TriMesh<double>& shared = mesh;
  const Answers before = answers(shared);
  const Edge<double> ray = trimeshtesting::segment<double>({0.1, 0.2, -2}, {0.1, 0.2, 2});
  TriMeshQuery<double> reference;
  reference.setTriMesh(shared);
  const std::vector<std::vector<double>> hits = trimeshtesting::sortedPoints(reference.computeIntersections(ray));

  // Relaxed on purpose: it orders nothing, so the copier's reads stay
  // unordered with the makers' writes, as in a real program. The copier
  // starts once some triangles are made, and copies made and unmade slots;
  // it touches the store the triangles are made on only after its first
  // read of the mesh's slots.
  std::atomic<int> made{0};
  std::vector<std::vector<const Triangle<double>*>> seen(7);
  std::vector<std::thread> makers;
  for (std::size_t k = 0; k < seen.size(); ++k)
    makers.emplace_back([&shared, &seen, &made, n, k] {
      // From both ends, so that makers meet on the same slots.
      for (int j = 0; j < n; ++j) {
        seen[k].push_back(shared.triangle(k % 2 == 0 ? j : n - 1 - j));
        made.fetch_add(1, std::memory_order_relaxed);
      }
    });
  std::vector<Answers> copies;
  std::vector<std::vector<std::vector<double>>> casts;
  std::thread copier([&] {
    while (made.load(std::memory_order_relaxed) < 64) std::this_thread::yield();
    for (int round = 0; round < 3; ++round) {
      const TriMesh<double> copy(shared);
      TriMesh<double> assigned;
      assigned = shared;
      const std::unique_ptr<Shape<double>> clone(shared.clone());
      copies.push_back(answers(copy));
      copies.push_back(answers(assigned));
      copies.push_back(answers(dynamic_cast<const TriMesh<double>&>(*clone)));
      copies.push_back(answers(shared));
      TriMeshQuery<double> query;
      query.setTriMesh(shared);
      casts.push_back(trimeshtesting::sortedPoints(query.computeIntersections(ray)));
    }
  });
  for (std::thread& t : makers) t.join();
  copier.join();

  for (const Answers& a : copies) EXPECT_TRUE(a == before);
  for (const auto& c : casts) EXPECT_EQ(c, hits);
  for (int j = 0; j < n; ++j)
    for (std::size_t k = 1; k < seen.size(); ++k)
      ASSERT_EQ(seen[k][static_cast<std::size_t>(k % 2 == 0 ? j : n - 1 - j)], shared.triangle(j)) << j;
  // Every copy gave back what it took: the first store is held by the
  // triangles, the second by the mesh.
  EXPECT_EQ(shared.triangle(0)->getServer()->getRefs(), n);
  EXPECT_EQ(mesh.getServer()->getRefs(), 1);
}

}  // namespace
