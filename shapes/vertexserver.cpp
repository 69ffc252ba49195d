#include "shapes/vertexserver.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <ostream>

#include "support/raise.h"
#include "support/valueerror.h"

namespace {

void refuseNegative(const char* where, int a, int b = 0, int c = 0) {
  if (a < 0 || b < 0 || c < 0) raise<ValueError>(where, "Negative size or capacity");
}

}  // namespace

template <typename T>
void VertexServer<T>::addChunk(int count) {
  // Each array owned in a statement of its own before the chunk is formed:
  // GCC 12 destroys the first member of a brace-initialised aggregate twice
  // when the second one's initialiser throws, so a failed second allocation
  // there would free the records twice.
  std::unique_ptr<Vector<T>[]> records(new Vector<T>[static_cast<std::size_t>(count)]);
  std::unique_ptr<T[]> coordinates(new T[static_cast<std::size_t>(count) * static_cast<std::size_t>(space)]());
  T* p = coordinates.get();
  for (int j = 0; j < count; ++j, p += space) records[j].lend(space, p);
  chunks.push_back(Chunk{std::move(records), std::move(coordinates), reserved, count});
  reserved += count;
}

template <typename T>
void VertexServer<T>::resetSlot(int i) {
  const Chunk& c = chunkOf(i);
  T* p = c.coordinates.get() + static_cast<std::size_t>(i - c.first) * static_cast<std::size_t>(space);
  std::fill(p, p + space, T(0));
  c.records[i - c.first].lend(space, p);
}

template <typename T>
VertexServer<T>::VertexServer(int space_, int size_, int capacity_, int growth_)
    : space(space_), size(size_), growth(growth_ > 0 ? growth_ : size_), capacity(0), reserved(0), refs(0), chunks() {
  refuseNegative("VertexServer<T>::VertexServer(const int,const int,const int,const int)", space_, size_, capacity_);
  int records = capacity_ > 0 ? capacity_ : size;
  if (records < size) records = size;
  setCapacity(records);
}

template <typename T>
VertexServer<T>::VertexServer(const VertexServer& other)
    : space(other.space), size(other.size), growth(other.growth), capacity(0), reserved(0), refs(0), chunks() {
  setCapacity(other.capacity);
  // Records given another length by their callers keep it in the copy.
  for (int i = 0; i < capacity; ++i) (*this)[i] = other[i];
}

template <typename T>
VertexServer<T>& VertexServer<T>::operator=(const VertexServer& other) {
  if (&other == this) return *this;
  // Copy first: a failed allocation leaves this server as it was.
  VertexServer copy(other);
  std::swap(space, copy.space);
  std::swap(size, copy.size);
  std::swap(growth, copy.growth);
  std::swap(capacity, copy.capacity);
  std::swap(reserved, copy.reserved);
  chunks.swap(copy.chunks);
  return *this;
}

template <typename T>
VertexServer<T>::~VertexServer() = default;

template <typename T>
void VertexServer<T>::clear() {
  chunks.clear();
  reserved = 0;
  capacity = 0;
  size = 0;
}

template <typename T>
void VertexServer<T>::setCapacity(int n) {
  refuseNegative("void VertexServer<T>::setCapacity(const int)", n);
  if (n == capacity) return;
  if (n > capacity) {
    // Slack left by an earlier shrink comes back as new records; it is out
    // of reach until the capacity is raised, so a failure below is harmless.
    const int reused = std::min(n, reserved);
    for (int i = capacity; i < reused; ++i) resetSlot(i);
    if (n > reserved) {
      // The chunks grow geometrically behind the exact capacity, so that
      // growing one vertex at a time adds few chunks; the first is exact.
      const std::int64_t wanted = std::max<std::int64_t>(n - reserved, reserved / 2);
      addChunk(static_cast<int>(std::min<std::int64_t>(wanted, INT_MAX - static_cast<std::int64_t>(reserved))));
    }
    capacity = n;
    return;
  }
  while (!chunks.empty() && chunks.back().first >= n) {
    reserved = chunks.back().first;
    chunks.pop_back();
  }
  // Records kept as slack give back any storage of their own now.
  const int kept = std::min(capacity, reserved);
  for (int i = n; i < kept; ++i) resetSlot(i);
  capacity = n;
  if (size > n) size = n;
}

template <typename T>
void VertexServer<T>::setSize(int n) {
  refuseNegative("void VertexServer<T>::setSize(const int)", n);
  const int current = getCapacity();
  if (n > current) {
    const std::int64_t step = growth > 0 ? growth : 1;
    const std::int64_t steps = (static_cast<std::int64_t>(n) - current + step - 1) / step;
    std::int64_t grown = current + steps * step;
    // The last step may overshoot the int range; n itself always fits.
    if (grown > INT_MAX) grown = INT_MAX;
    setCapacity(static_cast<int>(grown));
  }
  size = n;
}

template <typename T>
void VertexServer<T>::ref() {
  refs.fetch_add(1);
}

template <typename T>
void VertexServer<T>::deref() {
  int count = refs.load();
  while (count > 0) {
    if (refs.compare_exchange_weak(count, count - 1)) {
      if (count == 1) delete this;
      return;
    }
  }
}

template <typename T>
void VertexServer<T>::addRefs(int n) {
  refs.fetch_add(n);
}

template <typename T>
void VertexServer<T>::dropRefs(int n) {
  int count = refs.load();
  while (count >= n && n > 0) {
    if (refs.compare_exchange_weak(count, count - n)) {
      if (count == n) delete this;
      return;
    }
  }
}

template <typename T>
void VertexServer<T>::append(const VertexServer& other) {
  const char* where = "void VertexServer<T>::append(const VertexServer&)";
  if (&other == this) raise<ValueError>(where, "Cannot append server to itself");
  if (other.space != space) raise<ValueError>(where, "Incompatible server space dimension");
  const int m = size;
  const int n = other.size;
  // No server can hold more records than an int counts.
  if (static_cast<std::int64_t>(m) + n > INT_MAX) throw std::bad_alloc();
  setSize(m + n);
  for (int i = 0; i < n; ++i) (*this)[m + i] = other[i];
}

template <typename T>
void VertexServer<T>::print(const std::string& label, std::ostream& out) const {
  if (!label.empty()) out << label << std::endl;
  out << "  address  = " << static_cast<const void*>(this) << std::endl;
  out << "  refs     = " << refs.load() << std::endl;
  out << "  space    = " << space << std::endl;
  out << "  capacity = " << getCapacity() << std::endl;
  out << "  size     = " << size << std::endl;
  out << "  growth   = " << growth << std::endl;
  for (int i = 0; i < size; ++i)
    out << "    " << i << ": " << static_cast<const void*>(vertex(i)) << std::endl;
}

template class VertexServer<int>;
template class VertexServer<float>;
template class VertexServer<double>;
template class VertexServer<long double>;
