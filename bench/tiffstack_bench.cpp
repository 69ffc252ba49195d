// Loading a TIFF stack of thousands of tiny pages against libtiff walking the
// same directory chain and reading each page's one scanline: the loader
// should add per-page bookkeeping only, never a walk from the first page.
// Loading 16-bit stacks of real page sizes, of unsigned and of signed
// samples: the signed reading should cost what the unsigned one does.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

constexpr int kWide = 512;
constexpr int kWidePages = 64;

// A stack of 16-bit 512 x 512 pages, signed samples or unsigned ones.
struct WideStackFile {
  explicit WideStackFile(bool signedSamples) {
    const char* base = std::getenv("TMPDIR");
    path = std::string(base && *base ? base : "/tmp") + "/corvane-bench-" + std::to_string(getpid()) +
           (signedSamples ? "-signed.tif" : "-unsigned.tif");
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    std::vector<std::uint16_t> line(kWide);
    for (int p = 0; p < kWidePages && tif; ++p) {
      TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWide);
      TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kWide);
      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
      TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
      TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, signedSamples ? SAMPLEFORMAT_INT : SAMPLEFORMAT_UINT);
      for (int r = 0; r < kWide; ++r) {
        for (int c = 0; c < kWide; ++c) line[c] = static_cast<std::uint16_t>((r * 131 + c * 7 + p * 1009) * 37);
        TIFFWriteScanline(tif, line.data(), static_cast<std::uint32_t>(r), 0);
      }
      TIFFWriteDirectory(tif);
    }
    if (tif) TIFFClose(tif);
  }
  ~WideStackFile() { std::remove(path.c_str()); }
  std::string path;
};

void loadSixteenBitStack(benchmark::State& state) {
  static const WideStackFile unsignedFile(false);
  static const WideStackFile signedFile(true);
  const std::string& path = state.range(0) ? signedFile.path : unsignedFile.path;
  for (auto _ : state) {
    VoxelMatrix<float> m;
    m.loadTiffStackFile(path);
    benchmark::DoNotOptimize(m(0, 0, kWidePages - 1));
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(kWide) * kWide * kWidePages * 2);
}
BENCHMARK(loadSixteenBitStack)->ArgName("signed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
