// The global allocation functions of this program, and the checks that the
// failing allocator fails what it is armed for and nothing else.
#include "tests/allocation/failingallocation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>

namespace {

// Allocations the calling thread may still make before the armed one;
// below 0 while disarmed. Plain thread_local values: no allocation, no
// initialisation order.
thread_local long countdown = -1;
thread_local bool reached = false;

void count() {
  if (countdown < 0) return;
  if (countdown-- > 0) return;
  // Once only: the unwinding after it, and the code that reports it, may
  // allocate again.
  reached = true;
  throw std::bad_alloc();
}

void* allocate(std::size_t size) {
  count();
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* allocate(std::size_t size, std::align_val_t alignment) {
  count();
  const std::size_t a = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
  void* p = nullptr;
  if (posix_memalign(&p, a, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
  return p;
}

template <typename... Arguments>
void* allocateOrNull(Arguments... arguments) noexcept {
  try {
    return allocate(arguments...);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// Every form, so that nothing reaches the runtime's own pair of functions:
// what one family allocates the other would free.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocate(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocate(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, alignment);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace failingallocation {

Armed::Armed(long failing) {
  reached = false;
  countdown = failing;
}

Armed::~Armed() { countdown = -1; }

bool Armed::fired() const { return reached; }

}  // namespace failingallocation

namespace {

using failingallocation::Armed;
using failingallocation::Outcome;
using failingallocation::runFailing;

struct alignas(64) Wide {
  char bytes[64];
};

// The loops of the other tests stop at the first run that does not reach
// its armed allocation: an allocator that failed the wrong one, or more than
// one, would let them pass having failed nothing.
TEST(FailingAllocation, FailsExactlyTheArmedAllocationOfEveryForm) {
  Armed armed(2);
  std::unique_ptr<int> first(new int(1));
  std::unique_ptr<Wide> second(new Wide());
  EXPECT_FALSE(armed.fired());
  EXPECT_THROW((void)std::make_unique<Wide[]>(2), std::bad_alloc);
  EXPECT_TRUE(armed.fired());
  std::unique_ptr<int[]> after(new int[3]);
  EXPECT_NE(after, nullptr);
}

TEST(FailingAllocation, NothrowFormsGiveNull) {
  Armed armed(0);
  int* p = new (std::nothrow) int(1);
  EXPECT_EQ(p, nullptr);
  EXPECT_TRUE(armed.fired());
}

TEST(FailingAllocation, OtherThreadsAllocateFreely) {
  std::atomic<int> stage{0};
  bool otherFailed = false;
  // Made before the arming: starting a thread allocates on this one.
  std::thread other([&] {
    for (long spin = 0; stage.load() == 0 && spin < 100000000; ++spin) std::this_thread::yield();
    try {
      delete new int(2);
    } catch (const std::bad_alloc&) {
      otherFailed = true;
    }
    stage.store(2);
  });
  {
    Armed armed(0);
    stage.store(1);
    for (long spin = 0; stage.load() != 2 && spin < 100000000; ++spin) std::this_thread::yield();
    EXPECT_FALSE(armed.fired());
  }
  other.join();
  EXPECT_EQ(stage.load(), 2);
  EXPECT_FALSE(otherFailed);
}

TEST(FailingAllocation, RunsTellWhetherTheArmedAllocationWasReached) {
  const auto twoAllocations = [] {
    delete new int(1);
    delete new int(2);
  };
  EXPECT_EQ(runFailing(1, twoAllocations), Outcome::Failed);
  EXPECT_EQ(runFailing(2, twoAllocations), Outcome::Unreached);
  EXPECT_EQ(runFailing(0,
                       [] {
                         try {
                           delete new int(1);
                         } catch (const std::bad_alloc&) {
                         }
                       }),
            Outcome::Swallowed);
  // Disarmed again after each run.
  std::unique_ptr<int> later(new int(3));
  EXPECT_NE(later, nullptr);
}

}  // namespace
