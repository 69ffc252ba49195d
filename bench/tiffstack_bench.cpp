// Loading a TIFF stack of thousands of tiny pages against libtiff walking the
// same directory chain and reading each page's one scanline: the loader
// should add per-page bookkeeping only, never a walk from the first page.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "images/voxelmatrix.h"

namespace {

constexpr int kPages = 3000;

// Written once per run and removed at exit.
struct StackFile {
  StackFile() {
    const char* base = std::getenv("TMPDIR");
    path = std::string(base && *base ? base : "/tmp") + "/corvane-bench-" + std::to_string(getpid()) + "-stack.tif";
    VoxelMatrix<float> m(1, 1, kPages);
    for (int k = 0; k < kPages; ++k) m(0, 0, k) = static_cast<float>(k % 256);
    m.saveAsTiff(path, false, true);
  }
  ~StackFile() { std::remove(path.c_str()); }
  std::string path;
};

const std::string& stackPath() {
  static const StackFile file;
  return file.path;
}

void loadTiffStack(benchmark::State& state) {
  const std::string& path = stackPath();
  for (auto _ : state) {
    VoxelMatrix<float> m;
    m.loadTiffStackFile(path);
    benchmark::DoNotOptimize(m(0, 0, kPages - 1));
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(loadTiffStack)->Unit(benchmark::kMillisecond);

void libtiffDirectoryWalkReference(benchmark::State& state) {
  const std::string& path = stackPath();
  TIFFSetWarningHandler(nullptr);
  for (auto _ : state) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    std::vector<float> values;
    values.reserve(kPages);
    unsigned char line[8];
    do {
      TIFFReadScanline(tif, line, 0, 0);
      values.push_back(line[0]);
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    benchmark::DoNotOptimize(values.back());
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(libtiffDirectoryWalkReference)->Unit(benchmark::kMillisecond);

}  // namespace
