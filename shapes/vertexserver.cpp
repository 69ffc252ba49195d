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
std::unique_ptr<Vector<T>> VertexServer<T>::newRecord() const {
  auto record = std::make_unique<Vector<T>>(space);
  record->setZeros();
  return record;
}

template <typename T>
VertexServer<T>::VertexServer(int space_, int size_, int capacity, int growth_)
    : space(space_), size(size_), growth(growth_ > 0 ? growth_ : size_), refs(0), vertices() {
  refuseNegative("VertexServer<T>::VertexServer(const int,const int,const int,const int)", space_, size_, capacity);
  int records = capacity > 0 ? capacity : size;
  if (records < size) records = size;
  vertices.reserve(static_cast<std::size_t>(records));
  for (int i = 0; i < records; ++i) vertices.push_back(newRecord());
}

template <typename T>
VertexServer<T>::VertexServer(const VertexServer& other)
    : space(other.space), size(other.size), growth(other.growth), refs(0), vertices() {
  vertices.reserve(other.vertices.size());
  for (const auto& record : other.vertices) vertices.push_back(std::make_unique<Vector<T>>(*record));
}

template <typename T>
VertexServer<T>& VertexServer<T>::operator=(const VertexServer& other) {
  if (&other == this) return *this;
  // Copy first: a failed allocation leaves this server as it was.
  std::vector<std::unique_ptr<Vector<T>>> copies;
  copies.reserve(other.vertices.size());
  for (const auto& record : other.vertices) copies.push_back(std::make_unique<Vector<T>>(*record));
  vertices.swap(copies);
  space = other.space;
  size = other.size;
  growth = other.growth;
  return *this;
}

template <typename T>
VertexServer<T>::~VertexServer() = default;

template <typename T>
void VertexServer<T>::clear() {
  vertices.clear();
  size = 0;
}

template <typename T>
void VertexServer<T>::setCapacity(int capacity) {
  refuseNegative("void VertexServer<T>::setCapacity(const int)", capacity);
  const int current = getCapacity();
  if (capacity == current) return;
  if (capacity > current) {
    // New records are made before any is added, so a failure changes nothing.
    std::vector<std::unique_ptr<Vector<T>>> fresh;
    fresh.reserve(static_cast<std::size_t>(capacity - current));
    for (int i = current; i < capacity; ++i) fresh.push_back(newRecord());
    // The list of records grows geometrically behind the exact capacity:
    // growing one vertex at a time must not copy the whole list each time.
    const std::size_t needed = static_cast<std::size_t>(capacity);
    if (needed > vertices.capacity()) vertices.reserve(std::max(needed, 2 * vertices.capacity()));
    for (auto& record : fresh) vertices.push_back(std::move(record));
    return;
  }
  vertices.resize(static_cast<std::size_t>(capacity));
  if (size > capacity) size = capacity;
}

template <typename T>
void VertexServer<T>::setSize(int n) {
  refuseNegative("void VertexServer<T>::setSize(const int)", n);
  const int current = getCapacity();
  if (n > current) {
    const std::int64_t step = growth > 0 ? growth : 1;
    const std::int64_t steps = (static_cast<std::int64_t>(n) - current + step - 1) / step;
    std::int64_t capacity = current + steps * step;
    // The last step may overshoot the int range; n itself always fits.
    if (capacity > INT_MAX) capacity = INT_MAX;
    setCapacity(static_cast<int>(capacity));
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
    out << "    " << i << ": " << static_cast<const void*>(vertices[static_cast<std::size_t>(i)].get()) << std::endl;
}

template class VertexServer<int>;
template class VertexServer<float>;
template class VertexServer<double>;
template class VertexServer<long double>;
