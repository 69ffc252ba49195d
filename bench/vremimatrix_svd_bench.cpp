// The singular value decomposition applies a Householder reflection or a
// Givens rotation at every step of its iteration: those are its hot loops.
#include <benchmark/benchmark.h>

#include "linalg/vremimatrix.h"
#include "linalg/vremisquarematrix.h"

namespace {

Matrix<float> filled(int n) {
  Matrix<float> m(n, n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) m[i][j] = static_cast<float>((i * 37 + j * 11) % 97) / 97.0f - 0.5f;
  return m;
}

void svdFloat100(benchmark::State& state) {
  const bool withTransforms = state.range(0) != 0;
  const Matrix<float> a = filled(100);
  SquareMatrix<float> u, v;
  for (auto _ : state) {
    Vector<float> s = withTransforms ? a.svd(&u, &v) : a.svd(nullptr, nullptr);
    benchmark::DoNotOptimize(s[0]);
  }
  state.counters["passes"] = Matrix<float>::lastSvdPassCount();
}
BENCHMARK(svdFloat100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
