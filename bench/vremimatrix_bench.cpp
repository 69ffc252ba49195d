// The matrix product is the multiplication of the whole linear-algebra layer.
#include <benchmark/benchmark.h>

#include "linalg/vremimatrix.h"

namespace {

Matrix<float> filled(int n, bool contiguous, float seed) {
  Matrix<float> m(n, n, contiguous);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) m[i][j] = seed + static_cast<float>((i * 31 + j * 17) % 101) / 101.0f;
  return m;
}

void productFloat200(benchmark::State& state) {
  const bool contiguous = state.range(0) != 0;
  const Matrix<float> a = filled(200, contiguous, 0.5f);
  const Matrix<float> b = filled(200, contiguous, -0.25f);
  for (auto _ : state) {
    Matrix<float> c = a * b;
    benchmark::DoNotOptimize(c[199][199]);
  }
  state.SetItemsProcessed(state.iterations() * 200LL * 200 * 200);
}
BENCHMARK(productFloat200)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
