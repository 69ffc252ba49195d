// Reading and writing the vertices body: the text parser and writer run once
// per coordinate of every shape file the viewer opens.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shapes/vertices.h"

namespace {

// Builds a list of n vertices with three coordinates each, whose values vary with the index, and
// returns Vertices::write's text of it, so the read benchmark parses exactly what the writer
// emits.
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

// The text is made once, outside the timing; each iteration gets a fresh stream and an empty list,
// so every pass parses from the first character.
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
  // The list is filled by reading the writer's own output before timing, and out.str() copies the
  // whole text inside the timed loop.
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

// A scan of the size of the dragon, 437,645 vertices, in a .vx file: reading
// and writing it against a bare std::from_chars and std::to_chars pass over
// the same numbers, the file read or write included on both sides.
constexpr int kScanVertices = 437645;

class ScanFile {
public:
  ScanFile() {
    // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is a writable array
    // and not a string literal.
    char pattern[] = "/tmp/corvane-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    path = dir + "/scan.vx";
    copyPath = dir + "/copy.vx";
    Vertices<float> list(3, kScanVertices, 0, 0);
    // A fixed-seed linear congruential step, wrapping modulo 2^32 on unsigned overflow, gives the
    // same file on every run; state >> 8 keeps 24 bits, so dividing by 16777216 gives [0, 1),
    // scaled to [-0.1, 0.2), e.g. 8388608 gives 0.5 * 0.3 - 0.1 = 0.05.
    std::uint32_t state = 12345;
    for (int i = 0; i < kScanVertices; ++i)
      for (int j = 0; j < 3; ++j) {
        state = state * 1664525u + 1013904223u;
        list[i][j] = static_cast<float>(state >> 8) / 16777216.0f * 0.3f - 0.1f;
      }
    list.save(path, true);
  }
  // Both files are removed before rmdir, which fails on a directory that is not empty; copy.vx may
  // never have been written, and then its remove simply fails.
  ~ScanFile() {
    std::remove(path.c_str());
    std::remove(copyPath.c_str());
    rmdir(dir.c_str());
  }
  std::string dir, path, copyPath;
};

// A function-local static: the file is written on the first call only, shared by all four scan
// benchmarks, and removed at program exit.
const ScanFile& scanFile() {
  static const ScanFile file;
  return file;
}

std::string wholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_ReadScanFile(benchmark::State& state) {
  const std::string& path = scanFile().path;
  for (auto _ : state) {
    Vertices<float> list;
    list.load(path);
    benchmark::DoNotOptimize(list.getNumVertices());
  }
  state.SetItemsProcessed(state.iterations() * kScanVertices);
}
BENCHMARK(BM_ReadScanFile)->Unit(benchmark::kMillisecond);

void BM_ReadScanFileFromCharsReference(benchmark::State& state) {
  const std::string& path = scanFile().path;
  std::vector<float> values(3 * static_cast<std::size_t>(kScanVertices));
  for (auto _ : state) {
    const std::string text = wholeFile(path);
    const char* p = text.data();
    const char* end = p + text.size();
    // Assumes a header of exactly three lines; std::find returns end when no newline is left, and
    // adding one then steps past it.
    for (int line = 0; line < 3; ++line) p = std::find(p, end, '\n') + 1;  // the header
    for (float& v : values) {
      while (p < end && (*p == ' ' || *p == '\n')) ++p;
      p = std::from_chars(p, end, v).ptr;
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kScanVertices);
}
BENCHMARK(BM_ReadScanFileFromCharsReference)->Unit(benchmark::kMillisecond);

void BM_WriteScanFile(benchmark::State& state) {
  Vertices<float> list;
  list.load(scanFile().path);
  for (auto _ : state) list.save(scanFile().copyPath, true);
  state.SetItemsProcessed(state.iterations() * kScanVertices);
}
BENCHMARK(BM_WriteScanFile)->Unit(benchmark::kMillisecond);

void BM_WriteScanFileToCharsReference(benchmark::State& state) {
  Vertices<float> list;
  list.load(scanFile().path);
  std::vector<float> values;
  for (int i = 0; i < kScanVertices; ++i)
    for (int j = 0; j < 3; ++j) values.push_back(list[i][j]);
  for (auto _ : state) {
    // Sixteen characters per value cover six significant digits in general format plus the
    // separator, e.g. "-1.23456e-05" is twelve; the extra 64 hold the header.
    std::string text(16 * values.size() + 64, '\0');
    char* p = text.data();
    char* end = p + text.size();
    p = std::to_chars(p, end, std::string_view("# 6\n# 3\n# 437645\n").size()).ptr;  // stands for the header
    for (std::size_t k = 0; k < values.size(); ++k) {
      p = std::to_chars(p, end, static_cast<double>(values[k]), std::chars_format::general, 6).ptr;
      *p++ = k % 3 == 2 ? '\n' : ' ';
    }
    std::FILE* out = std::fopen(scanFile().copyPath.c_str(), "wb");
    // Only the p - text.data() bytes actually written go to the file, not the unused zero tail of
    // the buffer.
    std::fwrite(text.data(), 1, static_cast<std::size_t>(p - text.data()), out);
    std::fclose(out);
  }
  state.SetItemsProcessed(state.iterations() * kScanVertices);
}
BENCHMARK(BM_WriteScanFileToCharsReference)->Unit(benchmark::kMillisecond);

}  // namespace
