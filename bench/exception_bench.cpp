#include <benchmark/benchmark.h>

#include "support/sizeerror.h"

// Raising and catching sits on the failure path of every library call.
static void BM_RaiseAndCatch(benchmark::State& state) {
  for (auto _ : state) {
    try {
      SizeError error;
      error.setWhere("T Vector<T>::min() const");
      error.setWhat("This vector is empty.");
      throw error;
    } catch (Exception& e) {
      e.addCall("caller");
      benchmark::DoNotOptimize(e.callStack());
    }
  }
}
BENCHMARK(BM_RaiseAndCatch);
