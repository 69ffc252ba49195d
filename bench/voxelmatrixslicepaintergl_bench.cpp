// The slice painter in an offscreen GL context, on a 512 x 512 x 64 float
// volume of bytes (whole numbers 0..255) and on one of 12-bit values:
// changing slice (conversion and texture upload of one 512 x 512 plane),
// and attaching the volume (the passes that take its grey map, then slice
// 0). As references: the two conversions of one plane alone (low bytes,
// which byte volumes keep, and the window map that wider ones take), and
// for the passes the volume's own range over the same voxels. Targets: a
// slice change of the 12-bit volume within 1.5 times that of the byte volume
// (only the conversion differs; neither touches more than its plane);
// attaching a 12-bit volume within twice the reference range (one pass
// over the voxels), a byte volume within three times (a second pass tests
// for fractions).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "images/image.h"
#include "painters/voxelmatrixslicepaintergl.h"
#include "tests/eglcontext.h"

namespace {

constexpr int kSide = 512;
constexpr int kSlices = 64;

void requireContext() {
  static eglcontext::Context context;
  static const bool made = [] {
    const std::string problem = eglcontext::makeCurrent(64, context);
    if (!problem.empty()) {
      std::fprintf(stderr, "no offscreen OpenGL context: %s\n", problem.c_str());
      std::exit(1);
    }
    return true;
  }();
  (void)made;
}

// Byte volume: (i + 3 j + 5 k) mod 256. Wide volume: the same pattern
// spread over 0..4095, so that most voxels pass 255.
const VoxelMatrix<float>& volume(bool wide) {
  static const auto make = [](bool spread) {
    auto* m = new VoxelMatrix<float>(kSide, kSide, kSlices);
    for (int k = 0; k < kSlices; ++k)
      for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
          (*m)(i, j, k) = static_cast<float>(spread ? (i + 3 * j + 5 * k) % 4096 : (i + 3 * j + 5 * k) % 256);
    return m;
  };
  static const VoxelMatrix<float>* bytes = make(false);
  static const VoxelMatrix<float>* spread = make(true);
  return wide ? *spread : *bytes;
}

void BM_SliceChange(benchmark::State& state) {
  requireContext();
  const VoxelMatrix<float>& m = volume(state.range(0) != 0);
  VoxelMatrixSlicePainterGL<float, float> painter;
  painter.setVoxelMatrix(m);
  int k = 0;
  for (auto _ : state) {
    k = (k + 1) % kSlices;
    painter.setCurrentSlice(k);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  state.SetLabel(state.range(0) ? "12-bit volume" : "byte volume");
}
BENCHMARK(BM_SliceChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Attach(benchmark::State& state) {
  requireContext();
  const VoxelMatrix<float>& m = volume(state.range(0) != 0);
  VoxelMatrixSlicePainterGL<float, float> painter;
  for (auto _ : state) {
    painter.setVoxelMatrix(m);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide * kSlices);
  state.SetLabel(state.range(0) ? "12-bit volume" : "byte volume");
}
BENCHMARK(BM_Attach)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlaneConversionReference(benchmark::State& state) {
  const PixelMatrix<float>& plane = volume(true)[0];
  Image image;
  for (auto _ : state) {
    if (state.range(0))
      plane.convertToImage(image, 0.0f, 4095.0f, 0, 255);
    else
      plane.convertToImage(image, 8);
    benchmark::DoNotOptimize(image.getData()[kSide * kSide - 1]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  state.SetLabel(state.range(0) ? "window map" : "low bytes");
}
BENCHMARK(BM_PlaneConversionReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_VolumeRangeReference(benchmark::State& state) {
  const VoxelMatrix<float>& m = volume(true);
  for (auto _ : state) benchmark::DoNotOptimize(m.range()[1]);
  state.SetItemsProcessed(state.iterations() * kSide * kSide * kSlices);
}
BENCHMARK(BM_VolumeRangeReference)->Unit(benchmark::kMillisecond);

}  // namespace
