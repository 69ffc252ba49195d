// One bound query answering several threads at once, each of which may be
// the first to need a lazily built table. The ThreadSanitizer build runs
// these too and fails on any race it sees.
#include "shapes/trimeshquery.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/shapes/trimeshtesting.h"

using trimeshtesting::point;
using trimeshtesting::segment;
using trimeshtesting::sortedPoints;

namespace {

// Everything a query answers about the mesh, its laid-out tables included.
struct Answers {
  std::vector<std::vector<double>> normals;
  std::vector<std::vector<double>> products;
  std::vector<std::vector<double>> closest;
  std::vector<int> triangles;
  std::vector<bool> inside;
  std::vector<std::vector<double>> hits;
  bool operator==(const Answers& o) const {
    return normals == o.normals && products == o.products && closest == o.closest && triangles == o.triangles &&
           inside == o.inside && hits == o.hits;
  }
};

Answers answers(const TriMeshQuery<double>& query) {
  Answers a;
  const Matrix<double>& normals = query.getTriangleNormals();
  for (int i = 0; i < normals.getSize1(); ++i) a.normals.push_back(values(normals[i]));
  a.products = {values(query.getEdge00()), values(query.getEdge01()), values(query.getEdge11()),
                values(query.getEdgeDeterminant())};
  for (const auto& p : std::vector<trimeshtesting::Point>{{0, 0, 0}, {0.3, 0.2, -0.1}, {2, 0, 0}, {0, 0, 1.5}}) {
    Vector<double> closest;
    int triangle = -1;
    const double d = query.closestPoint(point<double>(p), closest, triangle);
    std::vector<double> row = values(closest);
    row.push_back(d);
    a.closest.push_back(row);
    a.triangles.push_back(triangle);
    a.inside.push_back(query.contains(point<double>(p)));
  }
  a.hits = sortedPoints(query.computeIntersections(segment<double>({0.1, 0.2, -2}, {0.1, 0.2, 2})));
  return a;
}

TEST(TriMeshQueryThreads, OneBoundQueryAnswersManyThreadsAtOnce) {
  const TriMesh<double> mesh = trimeshtesting::unitSphere<double>(12, 7);
  TriMeshQuery<double> alone;
  alone.setTriMesh(mesh);
  const Answers before = answers(alone);
  ASSERT_EQ(before.inside, (std::vector<bool>{true, true, false, false}));

  // Nothing laid out or built yet: every thread may be the first to need it.
  TriMeshQuery<double> query;
  query.setTriMesh(mesh);
  ASSERT_FALSE(query.isBoundingSpheresInitialized());
  std::vector<Answers> seen(8);
  std::vector<std::thread> team;
  for (std::size_t k = 0; k < seen.size(); ++k)
    team.emplace_back([&query, &mesh, &seen, k] {
      // Half the team also makes the mesh's triangles meanwhile.
      if (k % 2 == 1)
        for (int i = 0; i < mesh.getNumTriangles(); ++i) mesh.triangle(i);
      seen[k] = answers(query);
    });
  for (std::thread& t : team) t.join();
  for (const Answers& a : seen) EXPECT_TRUE(a == before);
  EXPECT_TRUE(query.isBoundingSpheresInitialized());
}

}  // namespace
