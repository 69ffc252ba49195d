// Loading, normals and memory of large triangle meshes: the viewer opens
// scans of about a million triangles through TriMesh<float>. Each figure has
// its reference in this program: the bare from_chars pass over the same
// file's numbers into flat arrays for reading, the 100,000-triangle mesh for
// the growth of the normals and stars, and the coordinates' own size for
// memory. The read is split as far as the public interface allows: the
// parse alone (the shape reader into flat arrays), the slots and stars
// (setTriangles), the normals (computeNormals), and the whole read of the
// file with its normals and without them.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shapes/shapetextreader.h"
#include "bench/meshfixtures.h"
#include "bench/procmemory.h"
#include "shapes/trimesh.h"
#include "shapes/trimeshsmoothing.h"

namespace {

// The sphere of 2 s (r - 1) triangles, built triangle by triangle.
TriMesh<float> sphere(int s, int r) {
  TriMesh<float> mesh(3, 2 + s * (r - 1), 0, 0);
  meshfixtures::latitudeSphere(
      s, r,
      [&mesh](int v, double x, double y, double z) {
        Vector<float>& p = mesh[v];
        p[0] = static_cast<float>(x);
        p[1] = static_cast<float>(y);
        p[2] = static_cast<float>(z);
      },
      [&mesh](int a, int b, int c) { mesh.addTriangle(a, b, c); });
  return mesh;
}

int rings(int triangles) { return triangles == 1000000 ? 501 : 201; }
int segments(int triangles) { return triangles == 1000000 ? 1000 : 250; }

// The ".tm" file of the sphere with its normals, written once per size.
// A negative count names the same sphere's file without its normals.
std::string spherePath(int triangles) {
  return "/tmp/corvane-trimesh-bench-" + std::to_string(getpid()) + "-" + std::to_string(triangles) + ".tm";
}

const std::string& sphereFile(int triangles) {
  static std::map<int, std::string> files;
  auto found = files.find(triangles);
  if (found != files.end()) return found->second;
  const int size = triangles < 0 ? -triangles : triangles;
  TriMesh<float> mesh = sphere(segments(size), rings(size));
  if (triangles > 0) mesh.computeNormals();
  const std::string path = spherePath(triangles);
  std::remove(path.c_str());
  mesh.save(path, true);
  return files.emplace(triangles, path).first->second;
}

struct RemoveFiles {
  ~RemoveFiles() {
    for (int t : {100000, 1000000, -1000000}) std::remove(spherePath(t).c_str());
  }
} removeFiles;

using meshfixtures::readWholeFile;

// Reference: the whole file read, then every number parsed with from_chars,
// the integers of the marks and triangles included, and nothing stored.
void BM_FromCharsReference(benchmark::State& state) {
  const std::string& path = sphereFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::string text = readWholeFile(path);
    const char* p = text.data();
    const char* end = p + text.size();
    double sum = 0;
    while (p < end) {
      while (p < end && (*p == ' ' || *p == '\n' || *p == '#')) ++p;
      if (p == end) break;
      float value;
      const auto result = std::from_chars(p, end, value);
      sum += value;
      p = result.ptr == p ? p + 1 : result.ptr;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FromCharsReference)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Reference of the issue: the file read whole and its numbers parsed with
// from_chars into flat arrays of the right types (coordinates, corners,
// normals), without any of the reader's checks.
void BM_FromCharsFlatArrays(benchmark::State& state) {
  const std::string& path = sphereFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::string text = readWholeFile(path);
    const char* p = text.data();
    const char* end = p + text.size();
    auto next = [&p, end]() {
      while (p < end && (*p == ' ' || *p == '\n' || *p == '#')) ++p;
    };
    auto integer = [&]() {
      next();
      int value = 0;
      p = std::from_chars(p, end, value).ptr;
      return value;
    };
    integer();
    const int space = integer();
    const int n = integer();
    std::vector<float> coordinates(static_cast<std::size_t>(n) * space);
    for (float& x : coordinates) {
      next();
      p = std::from_chars(p, end, x).ptr;
    }
    const int m = integer();
    std::vector<int> corners(3 * static_cast<std::size_t>(m));
    for (int& c : corners) c = integer();
    std::vector<float> normals;
    if (integer() != 0) {
      normals.resize(coordinates.size());
      for (float& x : normals) {
        next();
        p = std::from_chars(p, end, x).ptr;
      }
    }
    benchmark::DoNotOptimize(coordinates.data());
    benchmark::DoNotOptimize(corners.data());
    benchmark::DoNotOptimize(normals.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FromCharsFlatArrays)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Parse stage of the read: the shape reader's checked numbers of the same
// file into flat arrays, as TriMesh<float>::read takes them.
void BM_ParseWithShapeReader(benchmark::State& state) {
  const std::string& path = sphereFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::ifstream in(path);
    ShapeTextReader reader(in, "bench");
    const ShapeTextReader::Header header = reader.readHeader("count");
    std::vector<float> coordinates;
    const std::int64_t values = static_cast<std::int64_t>(header.count) * header.space;
    for (std::int64_t k = 0; k < values; ++k) coordinates.push_back(reader.readValue<float>("coordinate"));
    const int m = reader.readItem("count", true).value;
    std::vector<int> corners;
    for (std::int64_t k = 0; k < 3 * static_cast<std::int64_t>(m); ++k)
      corners.push_back(reader.readValue<int>("corner"));
    std::vector<float> normals;
    if (reader.readItem("flag", true).value != 0)
      for (std::int64_t k = 0; k < values; ++k) normals.push_back(reader.readValue<float>("normal"));
    benchmark::DoNotOptimize(coordinates.data());
    benchmark::DoNotOptimize(corners.data());
    benchmark::DoNotOptimize(normals.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseWithShapeReader)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ReadTriMesh(benchmark::State& state) {
  const std::string& path = sphereFile(static_cast<int>(state.range(0)));
  const int triangles = static_cast<int>(state.range(0) < 0 ? -state.range(0) : state.range(0));
  for (auto _ : state) {
    auto mesh = std::make_unique<TriMesh<float>>(path);
    benchmark::DoNotOptimize(mesh->getNumTriangles());
    // Reading is measured, not the release of the mesh.
    state.PauseTiming();
    mesh.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * triangles);
}
// 1,000,000: the file with its normals; -1,000,000: without, so the read
// computes them.
BENCHMARK(BM_ReadTriMesh)->Arg(1000000)->Arg(-1000000)->Unit(benchmark::kMillisecond);

// Items are triangles: a flat rate across the two sizes is linear growth.
void BM_ComputeNormals(benchmark::State& state) {
  const int triangles = static_cast<int>(state.range(0));
  TriMesh<float> mesh = sphere(segments(triangles), rings(triangles));
  for (auto _ : state) mesh.computeNormals();
  state.SetItemsProcessed(state.iterations() * triangles);
}
BENCHMARK(BM_ComputeNormals)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The slots and stars of a whole triangle set, built on a mesh without triangles.
void BM_BuildStars(benchmark::State& state) {
  const int triangles = static_cast<int>(state.range(0));
  TriMesh<float> mesh = sphere(segments(triangles), rings(triangles));
  std::vector<Vector<int>> list;
  list.reserve(static_cast<std::size_t>(triangles));
  for (int i = 0; i < triangles; ++i) list.push_back(mesh.getTriangleIndexes(i));
  const Vertices<float>& vertices = mesh;
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<TriMesh<float>>(vertices);
    state.ResumeTiming();
    fresh->setTriangles(list);
    benchmark::DoNotOptimize(fresh->star(0).size());
    // Building is measured, not the release of the mesh.
    state.PauseTiming();
    fresh.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * triangles);
}
BENCHMARK(BM_BuildStars)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

using procmemory::peakBytes;
using procmemory::residentBytes;
using procmemory::resetPeak;

// What a loaded mesh keeps (vertices, normals, slots, index vectors and
// stars), and the peak that reading it adds with every temporary. Measured
// in a child process so that nothing else runs in between, with freed
// memory handed back before each reading. Items of 1,000,000: the file with
// normals; -1,000,000: without, so that they are computed.
void BM_LoadedMeshMemory(benchmark::State& state) {
  const int file = static_cast<int>(state.range(0));
  const int triangles = file < 0 ? -file : file;
  const std::string& path = sphereFile(file);
  std::array<double, 3> perTriangle{};
  for (auto _ : state) {
    const bool measured = procmemory::inChild<3>(
        [&] {
          malloc_trim(0);
          const bool peak = resetPeak();
          const long before = residentBytes();
          const std::size_t usedBefore = mallinfo2().uordblks;
          auto* mesh = new TriMesh<float>(path);
          const long highest = peakBytes();
          malloc_trim(0);
          benchmark::DoNotOptimize(mesh);
          return std::array<double, 3>{static_cast<double>(residentBytes() - before) / triangles,
                                       static_cast<double>(mallinfo2().uordblks - usedBefore) / triangles,
                                       peak ? static_cast<double>(highest - before) / triangles : -1.0};
        },
        perTriangle);
    if (!measured) state.SkipWithError("child");
  }
  state.counters["resident_bytes_per_triangle"] = perTriangle[0];
  state.counters["allocated_bytes_per_triangle"] = perTriangle[1];
  state.counters["peak_added_bytes_per_triangle"] = perTriangle[2];
  // Reference: the file's own numbers held as floats and ints.
  const int vertices = 2 + segments(triangles) * (rings(triangles) - 1);
  state.counters["coordinate_bytes_per_triangle"] =
      static_cast<double>(vertices * 6 * sizeof(float) + static_cast<std::size_t>(triangles) * 3 * sizeof(int)) /
      triangles;
}
BENCHMARK(BM_LoadedMeshMemory)->Arg(1000000)->Arg(-1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// One smoothing pass of the million-triangle sphere (the viewer's
// "V-Smoothing" runs one per count), against the bare pass: the same
// neighbour lists and the same means over flat arrays, with no check for
// lost points. Target: within 1.5 times the reference.
void BM_AveragingPass(benchmark::State& state) {
  const int triangles = static_cast<int>(state.range(0));
  TriMesh<float> mesh = sphere(segments(triangles), rings(triangles));
  const TriMeshSmoothing<float> smoothing;
  for (auto _ : state) smoothing.averageVertices(mesh);
  state.SetItemsProcessed(state.iterations() * mesh.getNumVertices());
}
BENCHMARK(BM_AveragingPass)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_BareAveragingReference(benchmark::State& state) {
  const int triangles = static_cast<int>(state.range(0));
  const TriMesh<float> mesh = sphere(segments(triangles), rings(triangles));
  const int n = mesh.getNumVertices();
  std::vector<float> coordinates(3 * static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v)
    for (int k = 0; k < 3; ++k) coordinates[3 * static_cast<std::size_t>(v) + k] = mesh[v][k];
  std::vector<float> moved(coordinates.size());
  std::vector<int> first;
  std::vector<int> around;
  for (auto _ : state) {
    mesh.neighbourLists(first, around);
    for (int v = 0; v < n; ++v) {
      float sum[3] = {coordinates[3 * v], coordinates[3 * v + 1], coordinates[3 * v + 2]};
      for (int j = first[v]; j < first[v + 1]; ++j)
        for (int k = 0; k < 3; ++k) sum[k] += coordinates[3 * around[j] + k];
      const float count = static_cast<float>(first[v + 1] - first[v] + 1);
      for (int k = 0; k < 3; ++k) moved[3 * v + k] = sum[k] / count;
    }
    coordinates.swap(moved);
    benchmark::DoNotOptimize(coordinates.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BareAveragingReference)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Triangles added one at a time while the mesh's vertex store changes
// between every two of them, against the same adds on one store: each add
// on another store opens an epoch, so the cost per add must stay flat as the
// count doubles, as the reference's does. Both are fitted to a line: a
// small RMS is linear growth.
void addTriangles(benchmark::State& state, bool alternate) {
  const int count = static_cast<int>(state.range(0));
  // The heap keeps what each mesh frees for the next: on a virtual machine
  // the page faults of fresh blocks would outweigh the adds and hide their
  // growth. Process-wide, which is why these benchmarks are registered last.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  // Two stores of the same forty vertices.
  Vertices<float> stores[2] = {Vertices<float>(3, 40, 0, 0), Vertices<float>(3, 40, 0, 0)};
  for (Vertices<float>& store : stores)
    for (int v = 0; v < 40; ++v) store[v][0] = static_cast<float>(v);
  for (auto _ : state) {
    TriMesh<float> mesh(stores[0]);
    for (int i = 0; i < count; ++i) {
      if (alternate) mesh.assign(static_cast<const VertexClient<float>&>(stores[i & 1]));
      mesh.addTriangle(i % 40, (i + 1) % 40, (i + 7) % 40);
    }
    benchmark::DoNotOptimize(mesh.getNumTriangles());
  }
  state.SetComplexityN(count);
  state.SetItemsProcessed(state.iterations() * count);
}

// Doubling counts, fitted to a line.
void doublingCounts(benchmark::internal::Benchmark* b) {
  for (int count = 4000; count <= 64000; count *= 2) b->Arg(count);
  b->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

void BM_AddTrianglesAlternatingStores(benchmark::State& state) { addTriangles(state, true); }
BENCHMARK(BM_AddTrianglesAlternatingStores)->Apply(doublingCounts);

void BM_AddTrianglesOneStoreReference(benchmark::State& state) { addTriangles(state, false); }
BENCHMARK(BM_AddTrianglesOneStoreReference)->Apply(doublingCounts);

}  // namespace
