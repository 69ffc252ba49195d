// Stacks on the viewer's road: reading a stack of many levels must cost about
// what reading the same vertices as one list costs (the server grows once,
// not level by level), and the display scaling multiplies every vertex in
// place without a temporary per vertex. Each figure has its reference here.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "linalg/vremimatrix.h"
#include "shapes/vertexiterator.h"
#include "shapes/vertexstack.h"

namespace {

constexpr int kTotal = 100000;

template <typename S>
std::string textOf(const S& shape) {
  std::ostringstream out;
  shape.write(out);
  return out.str();
}

VertexStack<float> stackOf(int height) {
  VertexStack<float> stack(3, height, kTotal / height, 0, 0);
  for (int k = 0; k < height; ++k)
    for (int p = 0; p < kTotal / height; ++p) {
      Vector<float>& v = stack[k][p];
      v[0] = static_cast<float>(p) * 0.001f;
      v[1] = -static_cast<float>(k) * 1.5f;
      v[2] = static_cast<float>(p + k) / 7.0f;
    }
  return stack;
}

// Reference: the same vertices as one list.
void BM_ReadVerticesReference(benchmark::State& state) {
  const std::string text = textOf(stackOf(1).cat());
  for (auto _ : state) {
    std::istringstream in(text);
    Vertices<float> list;
    list.read(in);
    benchmark::DoNotOptimize(list.getNumVertices());
  }
  state.SetItemsProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_ReadVerticesReference)->Unit(benchmark::kMillisecond);

void BM_ReadStack(benchmark::State& state) {
  const std::string text = textOf(stackOf(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    std::istringstream in(text);
    VertexStack<float> stack;
    stack.read(in);
    benchmark::DoNotOptimize(stack.getHeight());
  }
  state.SetItemsProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_ReadStack)->Arg(1)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

Matrix<float> displayScaling() {
  Matrix<float> m(3, 3);
  m.setZeros();
  m[0][0] = 1.0f;
  m[1][1] = 1.0f;
  m[2][2] = -1.0f;  // a flip keeps the values bounded over the iterations
  return m;
}

// Reference: the same walk with the matrix product that makes a new vector
// per vertex.
void BM_MultiplyReference(benchmark::State& state) {
  VertexStack<float> stack = stackOf(1000);
  const Matrix<float> m = displayScaling();
  for (auto _ : state) {
    for (VertexIterator<float> it(stack); it.current() != nullptr; it++) *it.current() = m * *it.current();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_MultiplyReference)->Unit(benchmark::kMillisecond);

void BM_Multiply(benchmark::State& state) {
  VertexStack<float> stack = stackOf(1000);
  const Matrix<float> m = displayScaling();
  for (auto _ : state) {
    stack.multiply(m);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_Multiply)->Unit(benchmark::kMillisecond);

}  // namespace
