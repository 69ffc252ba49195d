#include <benchmark/benchmark.h>

#include "linalg/vremivector.h"

// Voxel histograms count rows of up to 10^8 voxels in all with these; the
// loop must stay allocation-free whatever the bin count.
namespace {

template <typename T>
Vector<T> voxels(int n) {
  Vector<T> v(n);
  unsigned int state = 12345u;
  for (int i = 0; i < n; ++i) {
    state = state * 1664525u + 1013904223u;
    v[i] = static_cast<T>(state >> 24);
  }
  return v;
}

void BM_HistogramUnsignedChar(benchmark::State& state) {
  const int n = 1 << 20;
  const Vector<unsigned char> x = voxels<unsigned char>(n);
  const int nbins = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(x.histogram(0, static_cast<unsigned char>(256 / nbins), nbins));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HistogramUnsignedChar)->Arg(16)->Arg(256);

void BM_HistogramFloat(benchmark::State& state) {
  const int n = 1 << 20;
  const Vector<float> x = voxels<float>(n);
  const int nbins = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(x.histogram(0.0f, 256.0f / nbins, nbins));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HistogramFloat)->Arg(16)->Arg(256);

void BM_HistogramMaskedFloat(benchmark::State& state) {
  const int n = 1 << 20;
  const Vector<float> x = voxels<float>(n);
  Vector<float> mask = voxels<float>(n);
  mask -= 128.0f;  // about half the mask is negative, half not; 1/256 zero
  for (auto _ : state) benchmark::DoNotOptimize(x.histogram(0.0f, 1.0f, 256, mask));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HistogramMaskedFloat);

}  // namespace
