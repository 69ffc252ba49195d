// The slice painter converts a whole slice to an 8-bit image at every slice
// change: the conversion against a plain loop over a flat array that casts
// each value to a byte, and against the same saturating conversion over
// that array, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "images/image.h"
#include "images/pixelmatrix.h"
#include "support/arithmetic.h"

namespace {

constexpr int kSide = 512;

void sliceToImage(benchmark::State& state) {
  PixelMatrix<float> slice(kSide, kSide);
  for (int i = 0; i < kSide; ++i)
    for (int j = 0; j < kSide; ++j) slice(i, j) = static_cast<float>((i * 7 + j) % 300) + 0.5f;
  Image image;
  for (auto _ : state) {
    slice.convertToImage(image, 8);
    benchmark::DoNotOptimize(image.getData()[kSide * kSide - 1]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(sliceToImage)->Unit(benchmark::kMicrosecond);

void flatCastReference(benchmark::State& state) {
  std::vector<float> values(kSide * kSide);
  for (int n = 0; n < kSide * kSide; ++n) values[n] = static_cast<float>(n % 300) + 0.5f;
  std::vector<std::uint8_t> bytes(values.size());
  for (auto _ : state) {
    for (std::size_t n = 0; n < values.size(); ++n)
      bytes[n] = static_cast<std::uint8_t>(static_cast<unsigned int>(static_cast<int>(values[n])));
    benchmark::DoNotOptimize(bytes.back());
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(flatCastReference)->Unit(benchmark::kMicrosecond);

// The same saturating conversion over the flat array: what is left of the
// gap to the plain cast is the conversion's NaN and range handling.
void flatSaturatingReference(benchmark::State& state) {
  std::vector<float> values(kSide * kSide);
  for (int n = 0; n < kSide * kSide; ++n) values[n] = static_cast<float>(n % 300) + 0.5f;
  std::vector<std::uint8_t> bytes(values.size());
  for (auto _ : state) {
    for (std::size_t n = 0; n < values.size(); ++n)
      bytes[n] = static_cast<std::uint8_t>(static_cast<unsigned int>(floatToInt(values[n])));
    benchmark::DoNotOptimize(bytes.back());
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(flatSaturatingReference)->Unit(benchmark::kMicrosecond);

}  // namespace
