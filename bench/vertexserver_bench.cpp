// Vertex storage: every shape keeps its coordinates in a vertex server, and
// meshes of a million vertices are ordinary. Each figure stands beside a flat
// std::vector<float> doing the same work in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "linalg/vremivector.h"
#include "shapes/vertices.h"

namespace {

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

}  // namespace
