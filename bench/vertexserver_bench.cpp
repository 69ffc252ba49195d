// Vertex storage: every shape keeps its coordinates in a vertex server, and
// meshes of a million vertices are ordinary. Each figure stands beside a flat
// std::vector<float> doing the same work in the same run.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "linalg/vremivector.h"
#include "shapes/vertexserver.h"
#include "shapes/vertices.h"

namespace {

constexpr int kMillion = 1000000;

long residentBytes() {
  long pages = 0, resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
  std::fclose(statm);
  return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

// The resident memory that make adds, measured in a child process so that
// nothing freed earlier in this one is reused; -1 when it cannot be told.
double residentGrowth(const std::function<std::shared_ptr<void>()>& make) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // Free memory the heap kept from earlier benchmarks would be reused
    // without showing: hand it back first.
    malloc_trim(0);
    const long before = residentBytes();
    const std::shared_ptr<void> made = make();
    const long grown = residentBytes() - before;
    const ssize_t ignored = write(pipeEnds[1], &grown, sizeof grown);
    (void)ignored;
    _exit(0);
  }
  close(pipeEnds[1]);
  long grown = -1;
  if (read(pipeEnds[0], &grown, sizeof grown) != static_cast<ssize_t>(sizeof grown)) grown = -1;
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  return static_cast<double>(grown);
}

// Bytes per 3-D float vertex of a million-vertex server (target: at most 48).
void BM_MemoryPerVertex(benchmark::State& state) {
  double bytes = 0;
  for (auto _ : state)
    bytes = residentGrowth([] { return std::make_shared<VertexServer<float>>(3, kMillion, 0, 0); });
  state.counters["bytes_per_vertex"] = bytes / kMillion;
}
BENCHMARK(BM_MemoryPerVertex)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MemoryPerVertexFlatReference(benchmark::State& state) {
  double bytes = 0;
  for (auto _ : state)
    bytes = residentGrowth([] { return std::make_shared<std::vector<float>>(3 * static_cast<std::size_t>(kMillion)); });
  state.counters["bytes_per_vertex"] = bytes / kMillion;
}
BENCHMARK(BM_MemoryPerVertexFlatReference)->Iterations(1)->Unit(benchmark::kMillisecond);

// Appending one vertex at a time with the smallest growth step: the time per
// append must stay flat from ten thousand to a million vertices.
void BM_AppendOneByOne(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Vector<float> v(3);
  for (auto _ : state) {
    Vertices<float> list(3, 0, 0, 1);
    for (int i = 0; i < n; ++i) {
      v[0] = static_cast<float>(i);
      list.append(v);
    }
    benchmark::DoNotOptimize(list.getNumVertices());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AppendOneByOne)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_AppendOneByOneFlatReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<float> flat;
    for (int i = 0; i < n; ++i) {
      flat.push_back(static_cast<float>(i));
      flat.push_back(0.0f);
      flat.push_back(0.0f);
    }
    benchmark::DoNotOptimize(flat.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AppendOneByOneFlatReference)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Creating a million vertices and setting their coordinates (target: at
// least a tenth of the flat rate).
void BM_CreateServer(benchmark::State& state) {
  for (auto _ : state) {
    VertexServer<float> server(3, kMillion, 0, 0);
    for (int i = 0; i < kMillion; ++i) {
      Vector<float>& v = server[i];
      v[0] = static_cast<float>(i);
      v[1] = 1.0f;
      v[2] = -static_cast<float>(i);
    }
    benchmark::DoNotOptimize(server[kMillion - 1].data());
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_CreateServer)->Unit(benchmark::kMillisecond);

void BM_CreateFlatReference(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<float> flat(3 * static_cast<std::size_t>(kMillion));
    for (std::size_t i = 0; i < static_cast<std::size_t>(kMillion); ++i) {
      flat[3 * i] = static_cast<float>(i);
      flat[3 * i + 1] = 1.0f;
      flat[3 * i + 2] = -static_cast<float>(i);
    }
    benchmark::DoNotOptimize(flat.data());
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_CreateFlatReference)->Unit(benchmark::kMillisecond);

// The same million vertices for the sums, vertex i at (i % 7, i % 7, i % 7).
VertexServer<float> summedServer() {
  VertexServer<float> server(3, kMillion, 0, 0);
  for (int i = 0; i < kMillion; ++i) server[i].fill(static_cast<float>(i % 7));
  return server;
}

std::vector<float> summedFlat() {
  std::vector<float> flat(3 * static_cast<std::size_t>(kMillion));
  for (std::size_t i = 0; i < flat.size(); ++i) flat[i] = static_cast<float>((i / 3) % 7);
  return flat;
}

// Summing every coordinate through operator[] in storage order (target: at
// least half the flat rate).
void BM_SumThroughIndex(benchmark::State& state) {
  const VertexServer<float> server = summedServer();
  for (auto _ : state) {
    float sum = 0;
    for (int i = 0; i < kMillion; ++i) {
      const Vector<float>& v = server[i];
      for (int j = 0; j < 3; ++j) sum += v[j];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_SumThroughIndex)->Unit(benchmark::kMillisecond);

void BM_SumFlatReference(benchmark::State& state) {
  const std::vector<float> flat = summedFlat();
  for (auto _ : state) {
    float sum = 0;
    for (float x : flat) sum += x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_SumFlatReference)->Unit(benchmark::kMillisecond);

// The same with the three coordinates of a vertex added first: less bound
// by the chain of additions, so the record reads show more.
void BM_SumVertexWiseThroughIndex(benchmark::State& state) {
  const VertexServer<float> server = summedServer();
  for (auto _ : state) {
    float sum = 0;
    for (int i = 0; i < kMillion; ++i) {
      const Vector<float>& v = server[i];
      sum += v[0] + v[1] + v[2];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_SumVertexWiseThroughIndex)->Unit(benchmark::kMillisecond);

void BM_SumVertexWiseFlatReference(benchmark::State& state) {
  const std::vector<float> flat = summedFlat();
  for (auto _ : state) {
    float sum = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kMillion); ++i)
      sum += flat[3 * i] + flat[3 * i + 1] + flat[3 * i + 2];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_SumVertexWiseFlatReference)->Unit(benchmark::kMillisecond);

}  // namespace
