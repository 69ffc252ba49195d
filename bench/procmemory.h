// Resident memory of this process, read from /proc, for the benchmarks that
// report bytes per element. Every figure is in bytes, -1 when the kernel
// does not tell it.
#ifndef CORVANE_BENCH_PROCMEMORY_H
#define CORVANE_BENCH_PROCMEMORY_H

#include <sys/wait.h>
#include <unistd.h>

#include <array>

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

// Runs measure in a forked child, so that nothing freed earlier in this
// process is reused and the child's peak is its own, and hands back the N
// figures it returns; false when the child could not run or report.
template <std::size_t N, typename Measure>
bool inChild(Measure measure, std::array<double, N>& figures) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    close(fds[0]);
    const std::array<double, N> result = measure();
    const bool sent = write(fds[1], result.data(), sizeof result) == static_cast<ssize_t>(sizeof result);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  const bool received = read(fds[0], figures.data(), sizeof figures) == static_cast<ssize_t>(sizeof figures);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return received && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace procmemory

#endif
