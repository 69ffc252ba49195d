/*
 * Measures how fast DataSet loads a tab-separated file of a million rows, against a loop that only
 * converts the same numeric fields with std::from_chars. One Fixture is built on first use and
 * shared by both benchmarks. It writes the file to a unique temporary path, keeps the text, and
 * precomputes views of every numeric field. Both benchmarks report numeric fields per second, so
 * their rates compare directly.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/dataset.h"

// A parameter file holds one row per mesh vertex: a million rows of one
// string and four numeric columns. Its read is compared with a bare
// from_chars pass over the same numeric fields.
namespace {

constexpr int rowCount = 1000000;
constexpr int numericColumns = 4;

struct Fixture {
  Fixture() {
    const char* base = std::getenv("TMPDIR");
    // TMPDIR is used only when it is set and non-empty. mkstemp rewrites the six X's in place, so
    // the name is copied into a writable buffer that ends in a null.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/corvane-bench-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) std::abort();
    close(fd);
    path = name.data();

    text = "label\tindex\tcurvature\tthickness\tregion\n";
    unsigned state = 12345;
    char line[128];
    for (int r = 0; r < rowCount; ++r) {
      // A linear congruential step with a fixed seed makes the rows the same on every run.
      state = state * 1103515245u + 12345u;
      // state % 200000 lies in 0..199999, so curvature spans -100000/7919 ≈ -12.63 up to
      // 99999/7919 ≈ 12.63.
      const float curvature = static_cast<float>(static_cast<int>(state % 200000) - 100000) / 7919.0f;
      const float thickness = static_cast<float>(state % 10007) / 101.0f;
      const int length = std::snprintf(line, sizeof line, "v%d\t%d\t%.6g\t%.6g\t%u\n", r, r, curvature, thickness,
                                       state % 97);
      text.append(line, static_cast<std::size_t>(length));
    }
    std::ofstream(path, std::ios::binary) << text;

    // The numeric fields, split once, for the bare conversion pass.
    std::size_t at = text.find('\n') + 1;
    while (at < text.size()) {
      const std::size_t end = text.find('\n', at);
      std::string_view row(text.data() + at, end - at);
      std::size_t field = row.find('\t') + 1;
      for (int c = 0; c < numericColumns; ++c) {
        const std::size_t stop = row.find('\t', field);
        // The views point into text, so text must outlive fields. The last column has no trailing
        // tab, so it runs to the row's end.
        fields.push_back(row.substr(field, stop == std::string_view::npos ? row.size() - field : stop - field));
        field = stop + 1;
      }
      at = end + 1;
    }
  }
  ~Fixture() { std::remove(path.c_str()); }

  std::string path;
  std::string text;
  std::vector<std::string_view> fields;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_DataSetLoad(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    DataSet set;
    set.load(f.path);
    benchmark::DoNotOptimize(set.numRows());
  }
  state.counters["numeric fields/s"] =
      benchmark::Counter(static_cast<double>(rowCount) * numericColumns, benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.text.size()));
}
BENCHMARK(BM_DataSetLoad)->Unit(benchmark::kMillisecond);

void BM_BareFromChars(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    double total = 0;
    for (std::size_t i = 0; i < f.fields.size(); ++i) {
      const std::string_view field = f.fields[i];
      // Fields are stored four per row without the label, so i % 4 gives the column. Columns 1 and
      // 2 (curvature, thickness) parse as float; columns 0 (index) and 3 (region) parse as int.
      if (i % numericColumns == 1 || i % numericColumns == 2) {
        float x = 0;
        std::from_chars(field.data(), field.data() + field.size(), x);
        total += x;
      } else {
        int x = 0;
        std::from_chars(field.data(), field.data() + field.size(), x);
        total += x;
      }
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["numeric fields/s"] = benchmark::Counter(static_cast<double>(f.fields.size()),
                                                          benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BareFromChars)->Unit(benchmark::kMillisecond);

}  // namespace
