// Landmark picking: one segment cast through every triangle of a shown mesh
// of about a million triangles (TriMeshQuery<float>::computeIntersections).
// The reference in this program is the bare brute-force loop of the same
// plane-crossing and projection test over the same triangles, spread over all
// cores with OpenMP, that only counts its hits. Binding is timed at two sizes
// to show that it grows linearly. The bind of a freshly opened closed mesh of
// a million triangles, as the picking does on its first pick, is measured in
// a child process: its time, and the memory it adds at its peak and keeps,
// beside the mesh's own coordinates and corners as reference.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/meshfixtures.h"
#include "bench/procmemory.h"
#include "shapes/trimeshquery.h"

namespace {

// A bumpy height field over [0, side]^2: 2 side^2 triangles (side 708 gives
// 1,002,528).
const TriMesh<float>& terrain(int side) {
  static std::map<int, std::unique_ptr<TriMesh<float>>> meshes;
  auto found = meshes.find(side);
  if (found != meshes.end()) return *found->second;
  const int row = side + 1;
  auto mesh = std::make_unique<TriMesh<float>>(3, row * row, 0, 0);
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x) {
      Vector<float>& v = (*mesh)[y * row + x];
      v[0] = static_cast<float>(x);
      v[1] = static_cast<float>(y);
      v[2] = static_cast<float>(std::sin(0.05 * x) * std::cos(0.07 * y) * 10);
    }
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int a = y * row + x;
      mesh->addTriangle(a, a + 1, a + row + 1);
      mesh->addTriangle(a, a + row + 1, a + row);
    }
  return *meshes.emplace(side, std::move(mesh)).first->second;
}

constexpr int kSide = 708;

// Picks at a few places across the field, from above to below it.
std::vector<Edge<float>> picks() {
  std::vector<Edge<float>> out;
  for (int k = 0; k < 8; ++k) {
    Edge<float> e(3);
    const float x = 13.3f + 83.1f * k;
    const float y = 700.7f - 81.9f * k;
    e[0] = Vector<float>(std::vector<float>{x, y, 50});
    e[1] = Vector<float>(std::vector<float>{x + 3.1f, y - 2.3f, -50});
    out.push_back(e);
  }
  return out;
}

void BM_RayQuery(benchmark::State& state) {
  const TriMesh<float>& mesh = terrain(kSide);
  TriMeshQuery<float> query;
  query.setTriMesh(mesh);
  const std::vector<Edge<float>> segments = picks();
  std::size_t k = 0;
  int hits = 0;
  for (auto _ : state) {
    const Vertices<float> result = query.computeIntersections(segments[k++ % segments.size()]);
    hits += result.getNumVertices();
  }
  state.counters["hits/ray"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
  state.counters["triangles"] = mesh.getNumTriangles();
}
BENCHMARK(BM_RayQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same test on the same triangles, nothing else: the corners and
// coordinates as the mesh holds them, the plane of the unnormalised normal,
// the crossing parameter, the projection test.
void BM_RayReference(benchmark::State& state) {
  const TriMesh<float>& mesh = terrain(kSide);
  const std::vector<Edge<float>> segments = picks();
  const int n = mesh.getNumTriangles();
  std::size_t k = 0;
  int hits = 0;
  for (auto _ : state) {
    const Edge<float>& segment = segments[k++ % segments.size()];
    const float* a = segment[0].data();
    const float* b = segment[1].data();
    int found = 0;
#pragma omp parallel for schedule(static) reduction(+ : found)
    for (int i = 0; i < n; ++i) {
      const int* c = mesh.getTriangleIndexes(i).data();
      const float* v0 = mesh[c[0]].data();
      const float* v1 = mesh[c[1]].data();
      const float* v2 = mesh[c[2]].data();
      const float e[3] = {v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]};
      const float f[3] = {v2[0] - v1[0], v2[1] - v1[1], v2[2] - v1[2]};
      float nrm[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
      const float d = v0[0] * nrm[0] + v0[1] * nrm[1] + v0[2] * nrm[2];
      const float alpha = a[0] * nrm[0] + a[1] * nrm[1] + a[2] * nrm[2];
      const float beta = b[0] * nrm[0] + b[1] * nrm[1] + b[2] * nrm[2];
      if (alpha == beta) continue;
      const float u = (d - alpha) / (beta - alpha);
      if (u < 0 || u > 1) continue;
      const float p[3] = {a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u, a[2] + (b[2] - a[2]) * u};
      const int axis = Vector<float>(3, nrm).closestAxis();
      if (Triangle<float>::projectionContains(p, v0, v1, v2, axis <= 0 ? 1 : 0, axis < 2 ? 2 : 1) != 0) ++found;
    }
    hits += found;
  }
  state.counters["hits/ray"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RayReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// Binding a quarter of the field and the whole of it.
void BM_Bind(benchmark::State& state) {
  const TriMesh<float>& mesh = terrain(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TriMeshQuery<float> query;
    query.setTriMesh(mesh);
    benchmark::DoNotOptimize(query.getNumTriangles());
  }
  state.counters["triangles"] = mesh.getNumTriangles();
  state.counters["ns/triangle"] =
      benchmark::Counter(mesh.getNumTriangles(), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_Bind)->Arg(kSide / 2)->Arg(kSide)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sphere of 2 s (r - 1) triangles, (1000, 501) giving 1,000,000, built
// as a reader does: vertices first, then the whole triangle list at once.
std::unique_ptr<TriMesh<float>> sphere(int s, int r) {
  auto mesh = std::make_unique<TriMesh<float>>(3, 2 + s * (r - 1), 0, 0);
  std::vector<Vector<int>> list;
  list.reserve(static_cast<std::size_t>(2 * s * (r - 1)));
  meshfixtures::latitudeSphere(
      s, r,
      [&mesh](int v, double x, double y, double z) {
        Vector<float>& p = (*mesh)[v];
        p[0] = static_cast<float>(x);
        p[1] = static_cast<float>(y);
        p[2] = static_cast<float>(z);
      },
      [&list](int a, int b, int c) { list.push_back(Vector<int>(std::vector<int>{a, b, c})); });
  mesh->setTriangles(list);
  return mesh;
}

using procmemory::peakBytes;
using procmemory::residentBytes;
using procmemory::resetPeak;

// The first bind of a mesh nothing has queried yet, in a child process so
// that no earlier bind has touched the mesh: milliseconds, and the bytes per
// triangle it adds at its peak, keeps resident and keeps allocated. The
// reference is the mesh's coordinates and corners as flat arrays.
void BM_FirstBindOfOpenedSphere(benchmark::State& state) {
  const int segments = 1000, rings = 501;
  const int triangles = 2 * segments * (rings - 1);
  std::array<double, 4> figures{};
  for (auto _ : state) {
    const bool measured = procmemory::inChild<4>(
        [&] {
          std::unique_ptr<TriMesh<float>> mesh = sphere(segments, rings);
          auto* query = new TriMeshQuery<float>();
          malloc_trim(0);
          const bool peak = resetPeak();
          const long before = residentBytes();
          const std::size_t usedBefore = mallinfo2().uordblks;
          const auto start = std::chrono::steady_clock::now();
          query->setTriMesh(*mesh);
          const auto stop = std::chrono::steady_clock::now();
          const long highest = peakBytes();
          malloc_trim(0);
          benchmark::DoNotOptimize(query);
          return std::array<double, 4>{std::chrono::duration<double, std::milli>(stop - start).count(),
                                       peak ? static_cast<double>(highest - before) / triangles : -1.0,
                                       static_cast<double>(residentBytes() - before) / triangles,
                                       static_cast<double>(mallinfo2().uordblks - usedBefore) / triangles};
        },
        figures);
    if (!measured) state.SkipWithError("child");
  }
  state.counters["bind_ms"] = figures[0];
  state.counters["peak_added_bytes_per_triangle"] = figures[1];
  state.counters["resident_bytes_per_triangle"] = figures[2];
  state.counters["allocated_bytes_per_triangle"] = figures[3];
  const int vertices = 2 + segments * (rings - 1);
  state.counters["coordinate_bytes_per_triangle"] =
      static_cast<double>(vertices * 3 * sizeof(float) + static_cast<std::size_t>(triangles) * 3 * sizeof(int)) /
      triangles;
}
BENCHMARK(BM_FirstBindOfOpenedSphere)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
