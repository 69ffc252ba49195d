// The allocator of this test program: every form of the global operator new
// and delete runs over malloc and free (so a sanitizer sees one family only),
// and a thread may arm it to throw std::bad_alloc on one chosen allocation.
// Code under test then runs once per allocation it makes, each run failing
// the next one, until a run makes fewer allocations than the one armed.
#ifndef CORVANE_TESTS_ALLOCATION_FAILINGALLOCATION_H
#define CORVANE_TESTS_ALLOCATION_FAILINGALLOCATION_H

#include <gtest/gtest.h>

#include <new>

namespace failingallocation {

// More allocations than any run here makes: a loop reaching it never ends.
constexpr long kBound = 10000;

// While alive, allocation number `failing` (from 0) of the calling thread
// throws std::bad_alloc; the ones before and after it succeed, and so do
// those of every other thread. Not nested.
class Armed {
public:
  explicit Armed(long failing);
  Armed(const Armed&) = delete;
  Armed& operator=(const Armed&) = delete;
  ~Armed();
  // Whether the armed allocation was asked for, whatever became of its
  // exception afterwards.
  bool fired() const;
};

enum class Outcome {
  // The code threw the armed std::bad_alloc out.
  Failed,
  // It returned although the armed allocation failed: something caught it.
  Swallowed,
  // It returned having made no more than `failing` allocations.
  Unreached,
};

// Runs code with allocation `failing` armed; the allocator is disarmed again
// before this returns, whatever happens.
template <typename Code>
Outcome runFailing(long failing, Code&& code) {
  bool fired = false;
  try {
    Armed armed(failing);
    code();
    fired = armed.fired();
  } catch (const std::bad_alloc&) {
    return Outcome::Failed;
  }
  return fired ? Outcome::Swallowed : Outcome::Unreached;
}

// Runs step once per allocation it makes, each time on a fresh subject from
// make with the next allocation failing. A run that throws the armed
// std::bad_alloc is checked by failed(subject, before, n), before being the
// snapshot of the subject taken just ahead of it, and step then runs once
// more without failures; every run ends with finished(subject, n). Stops at
// the first run that does not reach its armed allocation; returns how many
// runs failed.
template <typename Make, typename Snapshot, typename Step, typename Failed, typename Finished>
long failEachAllocation(Make make, Snapshot snapshot, Step step, Failed failed, Finished finished) {
  long failures = 0;
  for (long n = 0; n < kBound; ++n) {
    auto subject = make();
    const auto before = snapshot(subject);
    const Outcome outcome = runFailing(n, [&] { step(subject); });
    if (outcome == Outcome::Failed) {
      ++failures;
      failed(subject, before, n);
      step(subject);
    }
    finished(subject, n);
    if (outcome == Outcome::Unreached) return failures;
  }
  ADD_FAILURE() << "the step never stopped allocating";
  return failures;
}

}  // namespace failingallocation

#endif
