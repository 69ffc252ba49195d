// Reslicing a 256^3 float volume against the same copy done in the loop
// order of the plain formula (result rows, columns, slices) and against a
// straight copy of as many bytes: the tiled copy should stay near the
// straight copy, well below the plain loop's cache misses.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "images/voxelmatrixreslicer.h"

namespace {

constexpr int kSide = 256;
constexpr std::int64_t kBytes = std::int64_t(kSide) * kSide * kSide * sizeof(float);

const VoxelMatrix<float>& volume() {
  static const VoxelMatrix<float> m = [] {
    VoxelMatrix<float> v(kSide, kSide, kSide);
    float x = 0;
    for (int k = 0; k < kSide; ++k)
      for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) v(i, j, k) = x++;
    return v;
  }();
  return m;
}

void reslice(benchmark::State& state) {
  const VoxelMatrix<float>& m = volume();
  for (auto _ : state) {
    VoxelMatrix<float> r = VoxelMatrixReslicer<float>().resliceAlongDimension1(m);
    benchmark::DoNotOptimize(r(1, 2, 3));
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(reslice)->Unit(benchmark::kMillisecond);

void formulaOrderReference(benchmark::State& state) {
  const VoxelMatrix<float>& m = volume();
  for (auto _ : state) {
    VoxelMatrix<float> r(kSide, kSide, kSide);
    for (int i = 0; i < kSide; ++i)
      for (int j = 0; j < kSide; ++j)
        for (int k = 0; k < kSide; ++k) r(i, j, k) = m(k, i, j);
    benchmark::DoNotOptimize(r(1, 2, 3));
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(formulaOrderReference)->Unit(benchmark::kMillisecond);

void straightCopyReference(benchmark::State& state) {
  const VoxelMatrix<float>& m = volume();
  for (auto _ : state) {
    VoxelMatrix<float> r(kSide, kSide, kSide);
    for (int k = 0; k < kSide; ++k)
      for (int i = 0; i < kSide; ++i) std::memcpy(&r(i, 0, k), &m(i, 0, k), kSide * sizeof(float));
    benchmark::DoNotOptimize(r(1, 2, 3));
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(straightCopyReference)->Unit(benchmark::kMillisecond);

}  // namespace
