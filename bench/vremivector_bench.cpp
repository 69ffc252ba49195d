#include <benchmark/benchmark.h>

#include "linalg/vremivector.h"

// Mesh code calls these per triangle corner on 3-vectors; the SVD calls the
// scalar product on long rows. Neither may allocate.
namespace {

Vector<float> ramp(int n, float start) {
  Vector<float> v(n);
  v.setSequence(start, 0.25f);
  return v;
}

void BM_ScalarProduct(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Vector<float> a = ramp(n, 1.0f);
  const Vector<float> b = ramp(n, -2.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.scalarProduct(b));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScalarProduct)->Arg(3)->Arg(1000);

void BM_Distance(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Vector<float> a = ramp(n, 1.0f);
  const Vector<float> b = ramp(n, -2.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.distance(b));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Distance)->Arg(3)->Arg(1000);

}  // namespace
