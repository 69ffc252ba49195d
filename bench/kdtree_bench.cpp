// The k-d tree against what it replaces: a nearest-vertex query must cost a
// small fraction of one exhaustive scan, and building the tree a few full
// sorts of the keys. Curve resampling must stay linear: its reference copies
// the same number of vertices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "shapes/curve.h"
#include "shapes/kdtree.h"
#include "shapes/vertices.h"

namespace {

constexpr int kVertices = 100000;

// Seed 104 gives the same 100,000 points in [-100, 100) on each axis on every run. The queries use
// seed 105, so they are drawn apart from the cloud.
Vertices<float> cloud() {
  std::mt19937 random(104);
  std::uniform_real_distribution<float> coordinate(-100, 100);
  Vertices<float> list(3, kVertices, 0, 0);
  for (int i = 0; i < kVertices; ++i)
    for (int a = 0; a < 3; ++a) list[i][a] = coordinate(random);
  return list;
}

std::vector<Vector<float>> queries() {
  std::mt19937 random(105);
  std::uniform_real_distribution<float> coordinate(-100, 100);
  std::vector<Vector<float>> out;
  // There are 1000 query points, cycled through in order by the query benchmarks.
  for (int q = 0; q < 1000; ++q) {
    Vector<float> p(3);
    for (int a = 0; a < 3; ++a) p[a] = coordinate(random);
    out.push_back(p);
  }
  return out;
}

// Reference: every vertex measured.
void BM_NearestExhaustiveReference(benchmark::State& state) {
  const Vertices<float> list = cloud();
  const std::vector<Vector<float>> points = queries();
  std::size_t q = 0;
  for (auto _ : state) {
    // q keeps counting across iterations and wraps by modulo, so consecutive iterations ask
    // different points.
    const Vector<float>& p = points[q++ % points.size()];
    int best = 0;
    // Starts from vertex 0 and replaces the best only on a strictly smaller distance, so ties keep
    // the lowest index.
    float bestDistance = list[0].sdistance(p);
    for (int i = 1; i < kVertices; ++i) {
      const float d = list[i].sdistance(p);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_NearestExhaustiveReference)->Unit(benchmark::kMicrosecond);

void BM_NearestVertex(benchmark::State& state) {
  Vertices<float> list = cloud();
  const std::vector<Vector<float>> points = queries();
  KDTree<float> tree;
  tree.setShape(list);
  // The tree is built once before the timed loop, so only the queries are measured.
  tree.build();
  std::size_t q = 0;
  // Passing the address to DoNotOptimize keeps the lookup from being discarded.
  for (auto _ : state) benchmark::DoNotOptimize(&tree.nearestVertex(points[q++ % points.size()]));
}
BENCHMARK(BM_NearestVertex)->Unit(benchmark::kMicrosecond);

void BM_NearestVertices(benchmark::State& state) {
  Vertices<float> list = cloud();
  const std::vector<Vector<float>> points = queries();
  KDTree<float> tree;
  tree.setShape(list);
  tree.build();
  Vertices<float> out;
  std::size_t q = 0;
  for (auto _ : state) {
    // state.range(0) is the requested count, 1 or 16 from the Arg list. out is reused across
    // iterations.
    tree.nearestVertices(out, points[q++ % points.size()], static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(out.getNumVertices());
  }
}
BENCHMARK(BM_NearestVertices)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

// Reference: one sort of all the keys of one axis.
void BM_SortKeysReference(benchmark::State& state) {
  const Vertices<float> list = cloud();
  std::vector<float> keys(kVertices);
  for (auto _ : state) {
    // The keys are recopied each iteration because the previous sort left them ordered. Sorting
    // input that is already sorted would understate the cost.
    for (int i = 0; i < kVertices; ++i) keys[static_cast<std::size_t>(i)] = list[i][0];
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SortKeysReference)->Unit(benchmark::kMillisecond);

void BM_Build(benchmark::State& state) {
  Vertices<float> list = cloud();
  KDTree<float> tree;
  tree.setShape(list);
  for (auto _ : state) {
    // build is repeated on the same shape each iteration, and reading the node vertices' size
    // keeps its work.
    tree.build();
    benchmark::DoNotOptimize(tree.getNodeVertices().getSize());
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

// Reference: the target's vertices written once from the source's.
void BM_CopyCurveReference(benchmark::State& state) {
  const Curve<float> source(cloud(), true);
  Curve<float> target(3, kVertices, 0, 0, true);
  for (auto _ : state) {
    // Writes every target vertex once, the linear floor that resampling into the same count is
    // held against.
    for (int i = 0; i < kVertices; ++i) target[i] = source[i];
    benchmark::DoNotOptimize(target[0][0]);
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_CopyCurveReference)->Unit(benchmark::kMillisecond);

void BM_Resample(benchmark::State& state) {
  // The Arg list gives 1 then 0, so resample is measured with the source built with true and then
  // with false, into a target of the same vertex count.
  const Curve<float> source(cloud(), state.range(0) != 0);
  Curve<float> target(3, kVertices, 0, 0, true);
  for (auto _ : state) {
    source.resample(target);
    benchmark::DoNotOptimize(target[0][0]);
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_Resample)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
