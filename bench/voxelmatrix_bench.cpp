// Saving and loading ".vm" files against plain writes and reads of the same
// number of bytes in one block: the row-by-row streaming should cost little
// beyond the bytes themselves.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "images/voxelmatrix.h"

namespace {

constexpr int kRows = 256;
constexpr int kColumns = 256;
constexpr int kSlices = 64;
// 256 x 256 x 64 floats, 16,777,216 bytes: the payload each iteration reports, so every benchmark
// here gives a comparable bytes-per-second rate.
constexpr std::int64_t kBytes = std::int64_t(kRows) * kColumns * kSlices * sizeof(float);

// Builds a scratch file path under TMPDIR when it is set and non-empty, else under /tmp, with the
// process id in the name so runs at the same time do not share files.
std::string scratch(const char* name) {
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp") + "/corvane-bench-" + std::to_string(getpid()) + "-" + name;
}

// Fills voxels with consecutive values in slice, row, column order, so every voxel holds a
// distinct value.
VoxelMatrix<float> volume() {
  VoxelMatrix<float> m(kRows, kColumns, kSlices);
  float v = 0;
  for (int k = 0; k < kSlices; ++k)
    for (int i = 0; i < kRows; ++i)
      for (int j = 0; j < kColumns; ++j) m(i, j, k) = v++;
  return m;
}

void saveVoxelMatrix(benchmark::State& state) {
  const VoxelMatrix<float> m = volume();
  const std::string path = scratch("save.vm");
  // Each iteration saves over the same path; the file is removed only after the loop.
  for (auto _ : state) m.save(path, true);
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(saveVoxelMatrix)->Unit(benchmark::kMillisecond);

void writeFlatReference(benchmark::State& state) {
  const std::vector<float> flat(static_cast<std::size_t>(kBytes / sizeof(float)), 1.0f);
  const std::string path = scratch("flat.raw");
  // Reopening with trunc each iteration writes the same byte count in a single call, the baseline
  // for the row-by-row save.
  for (auto _ : state) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(flat.data()), kBytes);
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(writeFlatReference)->Unit(benchmark::kMillisecond);

void loadVoxelMatrix(benchmark::State& state) {
  const std::string path = scratch("load.vm");
  // The file is saved once before timing, so the loop measures loading alone.
  volume().save(path, true);
  for (auto _ : state) {
    VoxelMatrix<float> m(path);
    // Reading the last voxel keeps the load from being optimised away.
    benchmark::DoNotOptimize(m(kRows - 1, kColumns - 1, kSlices - 1));
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(loadVoxelMatrix)->Unit(benchmark::kMillisecond);

void readFlatReference(benchmark::State& state) {
  const std::string path = scratch("read.vm");
  volume().save(path, true);
  for (auto _ : state) {
    std::vector<float> flat(static_cast<std::size_t>(kBytes / sizeof(float)));
    std::ifstream in(path, std::ios::binary);
    in.seekg(48);
    in.read(reinterpret_cast<char*>(flat.data()), kBytes);
    benchmark::DoNotOptimize(flat.back());
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(readFlatReference)->Unit(benchmark::kMillisecond);

}  // namespace
