// Reading and writing the vertices body: the text parser and writer run once
// per coordinate of every shape file the viewer opens.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "shapes/vertices.h"

namespace {

std::string verticesText(int n) {
  Vertices<float> list(3, n, 0, 0);
  for (int i = 0; i < n; ++i) {
    list[i][0] = static_cast<float>(i) * 0.001f;
    list[i][1] = -static_cast<float>(i) * 1.5f;
    list[i][2] = static_cast<float>(i) / 7.0f;
  }
  std::ostringstream out;
  list.write(out);
  return out.str();
}

void BM_ReadVertices(benchmark::State& state) {
  const std::string text = verticesText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::istringstream in(text);
    Vertices<float> list;
    list.read(in);
    benchmark::DoNotOptimize(list.getNumVertices());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadVertices)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteVertices(benchmark::State& state) {
  std::istringstream in(verticesText(static_cast<int>(state.range(0))));
  Vertices<float> list;
  list.read(in);
  for (auto _ : state) {
    std::ostringstream out;
    list.write(out);
    benchmark::DoNotOptimize(out.str().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteVertices)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
