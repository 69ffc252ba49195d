// Resident memory of this process, read from /proc, for the benchmarks that
// report bytes per element. Every figure is in bytes, -1 when the kernel
// does not tell it.
#ifndef CORVANE_BENCH_PROCMEMORY_H
#define CORVANE_BENCH_PROCMEMORY_H

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace procmemory {

// A "<key> <n> kB" line of /proc/self/status, such as "VmHWM:" (the peak
// resident size) or "VmRSS:".
inline long statusBytes(const char* key) {
  const std::size_t length = std::strlen(key);
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, length, key) == 0) return std::atol(line.c_str() + length) * 1024;
  return -1;
}

inline long peakBytes() { return statusBytes("VmHWM:"); }

inline long residentBytes() {
  long pages = 0, resident = 0;
  std::ifstream statm("/proc/self/statm");
  if (!(statm >> pages >> resident)) return -1;
  return resident * sysconf(_SC_PAGESIZE);
}

// Starts the peak over from the current resident size; false when the
// kernel cannot.
inline bool resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5" << std::flush;
  return static_cast<bool>(clear);
}

}  // namespace procmemory

#endif
