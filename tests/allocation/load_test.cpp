// A load that runs out of memory part way leaves the shape exactly as it
// was: every allocation of a small load is failed in turn, over a shape of
// each kind that already holds other content.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "shapes/curve.h"
#include "shapes/curvestack.h"
#include "shapes/quadmesh.h"
#include "shapes/trimesh.h"
#include "shapes/vertexstack.h"
#include "shapes/vertices.h"
#include "tests/allocation/failingallocation.h"
#include "tests/tempdir.h"

namespace {

using failingallocation::failEachAllocation;

// What a load may change. The text holds what the shape writes, its name
// and its index lists; the inside what no file holds (a mesh's slots,
// stars, normals and colours, a quad mesh's caps and colours); the counts
// the references of every server; the addresses which servers those are.
struct State {
  std::string text;
  std::string inside;
  std::string counts;
  std::string addresses;
};

template <typename T>
void serverOf(const VertexClient<T>& client, const char* label, State& state) {
  const VertexServer<T>* server = client.getServer();
  state.addresses += std::string(label) + " " + std::to_string(reinterpret_cast<std::uintptr_t>(server)) + "\n";
  if (server != nullptr)
    state.counts += std::string(label) + " refs " + std::to_string(server->getRefs()) + " size " +
                    std::to_string(server->getSize()) + "\n";
}

void indexesOf(const Vertices<double>& list, std::ostream& out) {
  out << "indexes";
  for (int i = 0; i < list.getNumVertices(); ++i) out << ' ' << list.getIndex(i);
  out << '\n';
}

void meshInside(const TriMesh<double>& mesh, std::ostream& out) {
  out << "slots\n";
  for (int i = 0; i < mesh.getNumTriangles(); ++i) {
    const Vector<int>& t = mesh.getTriangleIndexes(i);
    for (int k = 0; k < t.getSize(); ++k) out << ' ' << t[k];
    out << '\n';
  }
  for (int v = 0; v < mesh.getNumVertices(); ++v) {
    out << "star " << v << ':';
    for (int i : mesh.star(v)) out << ' ' << i;
    out << '\n';
  }
  out << "normals " << mesh.getNumNormals() << '\n';
  for (int v = 0; v < mesh.getNumNormals(); ++v) {
    const Vector<double>& n = mesh.getNormal(v);
    for (int k = 0; k < n.getSize(); ++k) out << ' ' << n[k];
    out << '\n';
  }
  if (mesh.hasVertexColors()) {
    out << "colours\n";
    mesh.getVertexColors()->write(out);
  }
}

void quadsInside(const QuadMesh<double>& mesh, std::ostream& out) {
  for (const QuadMesh<double>* cap : {mesh.getBeginCap(), mesh.getEndCap()}) {
    out << "cap\n";
    if (cap != nullptr) cap->write(out);
  }
  if (mesh.hasVertexColors()) {
    out << "colours\n";
    mesh.getVertexColors()->write(out);
  }
}

// Without inside, nothing is read that a shape broken by a failed load (a
// mesh whose stars are fewer than its vertices) could not answer.
State stateOf(const Shape<double>& shape, bool inside = true) {
  State state;
  std::ostringstream text;
  text << "name " << shape.getName() << '\n';
  shape.write(text);
  serverOf(shape, "shape", state);
  if (const auto* list = dynamic_cast<const Vertices<double>*>(&shape)) indexesOf(*list, text);
  if (const auto* stack = dynamic_cast<const VertexStack<double>*>(&shape))
    for (int k = 0; k < stack->getHeight(); ++k) {
      indexesOf((*stack)[k], text);
      serverOf((*stack)[k], "level", state);
    }
  state.text = text.str();
  if (!inside) return state;
  std::ostringstream more;
  if (const auto* mesh = dynamic_cast<const TriMesh<double>*>(&shape)) meshInside(*mesh, more);
  if (const auto* quads = dynamic_cast<const QuadMesh<double>*>(&shape)) quadsInside(*quads, more);
  state.inside = more.str();
  return state;
}

// Coordinates no file below holds: 100 + 10 (vertex) + coordinate.
template <typename List>
void fill(List& list, int space) {
  for (int i = 0; i < list.getNumVertices(); ++i)
    for (int j = 0; j < space; ++j) list[i][j] = 100 + 10 * i + j;
}

std::unique_ptr<Shape<double>> named(std::unique_ptr<Shape<double>> shape) {
  shape->setName("before");
  return shape;
}

std::unique_ptr<Shape<double>> list() {
  auto list = std::make_unique<Vertices<double>>(2, 4, 0, 0);
  fill(*list, 2);
  return named(std::move(list));
}

std::unique_ptr<Shape<double>> curve() {
  auto curve = std::make_unique<Curve<double>>(2, 3, 0, 0, false);
  fill(*curve, 2);
  return named(std::move(curve));
}

template <typename Stack>
void fillLevels(Stack& stack, int space) {
  for (int k = 0; k < stack.getHeight(); ++k)
    for (int i = 0; i < stack[k].getNumVertices(); ++i)
      for (int j = 0; j < space; ++j) stack[k][i][j] = 100 * (k + 1) + 10 * i + j;
}

std::unique_ptr<Shape<double>> stack() {
  auto stack = std::make_unique<VertexStack<double>>(2, 3, 2, 0, 0);
  fillLevels(*stack, 2);
  return named(std::move(stack));
}

std::unique_ptr<Shape<double>> curveStack() {
  auto stack = std::make_unique<CurveStack<double>>(2, 2, 3, 0, 0, false);
  fillLevels(*stack, 2);
  return named(std::move(stack));
}

// Closed, with both caps and colours: the read keeps them.
std::unique_ptr<Shape<double>> quadMesh() {
  auto mesh = std::make_unique<QuadMesh<double>>(3, 2, 4, 0, 0, false);
  fillLevels(*mesh, 3);
  mesh->buildCaps();
  auto colours = std::make_unique<QuadMesh<int>>(3, 2, 4, 0, 0, false);
  fillLevels(*colours, 3);
  mesh->setVertexColors(colours.release());
  return named(std::move(mesh));
}

// A square pyramid: four sides, one of them removed again (the stars turn
// into lists), one made triangle holding its own server reference, normals
// and colours.
std::unique_ptr<Shape<double>> mesh() {
  auto mesh = std::make_unique<TriMesh<double>>(3, 5, 0, 0);
  const double corners[5][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 1}};
  for (int v = 0; v < 5; ++v)
    for (int k = 0; k < 3; ++k) (*mesh)[v][k] = corners[v][k];
  for (int side = 0; side < 4; ++side) mesh->addTriangle(side, (side + 1) % 4, 4);
  mesh->computeNormals();
  (void)mesh->triangle(0);
  mesh->removeTriangle(2);
  auto colours = std::make_unique<TriMesh<int>>(3, 5, 0, 0);
  fill(*colours, 3);
  mesh->setVertexColors(colours.release());
  return named(std::move(mesh));
}

const char* const kTetrahedron = "# 8\n# 3\n# 4\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n# 4\n0 2 1\n0 1 3\n1 2 3\n0 3 2\n";

struct LoadCase {
  const char* name;
  std::function<std::unique_ptr<Shape<double>>()> before;
  const char* file;
  std::string text;
};

std::ostream& operator<<(std::ostream& out, const LoadCase& c) { return out << c.name; }

const LoadCase kCases[] = {
    {"Vertices", list, "points.vx", "# 6\n# 2\n# 3\n1 2\n3 4\n5 6\n"},
    {"Curve", curve, "line.cv", "# 1\n# 2\n# 2\n1 2\n3 4\n"},
    {"VertexStack", stack, "dots.vs", "# 7\n# 3\n# 2\n\n\n# 2\n0 0 0\n1.5 0 0\n\n\n# 1\n0.25 2 1\n"},
    {"CurveStack", curveStack, "loops.cs", "# 3\n# 2\n# 2\n\n\n# 2\n1 2\n3 4\n\n\n# 1\n5 6\n"},
    {"QuadMesh", quadMesh, "tube.vm", "# 5\n# 3\n# 2\n\n\n# 3\n0 0 0\n1 0 0\n1 1 0\n\n\n# 3\n0 0 1\n1 0 1\n1 1 1\n"},
    {"TriMeshComputingNormals", mesh, "computed.tm", std::string(kTetrahedron) + "# 0\n"},
    {"TriMeshReadingNormals", mesh, "given.tm",
     std::string(kTetrahedron) + "# 1\n-1 -1 -1\n1 -1 -1\n-1 1 -1\n-1 -1 1\n"},
};

class FailedLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(FailedLoad, LeavesTheShapeAsItWas) {
  const LoadCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file(c.file, c.text);
  std::unique_ptr<Shape<double>> clean = c.before();
  clean->load(path);
  const State loaded = stateOf(*clean);
  const long failures = failEachAllocation(
      c.before, [](const std::unique_ptr<Shape<double>>& shape) { return stateOf(*shape); },
      [&](std::unique_ptr<Shape<double>>& shape) { shape->load(path); },
      [](const std::unique_ptr<Shape<double>>& shape, const State& before, long n) {
        const State after = stateOf(*shape, false);
        EXPECT_EQ(after.text, before.text) << "allocation " << n << " failed";
        EXPECT_EQ(after.counts, before.counts) << "allocation " << n << " failed";
        EXPECT_EQ(after.addresses, before.addresses) << "allocation " << n << " failed";
        if (after.text == before.text) {
          EXPECT_EQ(stateOf(*shape).inside, before.inside) << "allocation " << n << " failed";
        }
      },
      [&](const std::unique_ptr<Shape<double>>& shape, long n) {
        // Still whole: after a failure the same load, without failures,
        // reads as it does anywhere.
        const State now = stateOf(*shape);
        EXPECT_EQ(now.text, loaded.text) << "allocation " << n;
        EXPECT_EQ(now.inside, loaded.inside) << "allocation " << n;
        EXPECT_EQ(now.counts, loaded.counts) << "allocation " << n;
      });
  EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FailedLoad, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

}  // namespace
