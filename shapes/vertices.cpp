/*
 * Implements Vertices<T>, an ordered list of int indexes into a VertexServer whose records hold
 * the coordinates, so several lists can share and reorder one set of vertices without copying
 * them. The append, insert, remove, reverse and rotation methods serialize on the file-wide mutex,
 * and the growing ones reserve index room before the server grows, so a failure cannot leave a
 * server record without its index. Reading parses a whole Body first and commits it to a fresh
 * server only once parsing has succeeded. ListVertexIterator walks list positions and resolves
 * each one through the server.
 */
#include "shapes/vertices.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <ostream>
#include <typeinfo>
#include <utility>

#include "shapes/shapetextreader.h"
#include "shapes/shapetextwriter.h"
#include "support/arithmetic.h"
#include "support/filewriteerror.h"
#include "support/programerror.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"

// One mutex for every instantiation and every list; std::mutex is not recursive, so a method
// holding it must not call another method that locks it.
std::mutex verticesVertexOperation;

namespace {

// No server or list holds more entries than an int counts.
int grownSize(int size, std::int64_t extra) {
  // Summed in 64 bits so that the comparison itself cannot overflow: a size of INT_MAX plus one
  // raises std::bad_alloc instead of wrapping.
  const std::int64_t n = static_cast<std::int64_t>(size) + extra;
  if (n > INT_MAX) throw std::bad_alloc();
  return static_cast<int>(n);
}

// The position of the first vertex whose coordinate beats every earlier one.
template <typename T, typename Better>
int extremePosition(const Vertices<T>& list, int coordinate, Better better) {
  const int n = list.getNumVertices();
  // Lists of zero or one vertex give position 0 without reading any coordinate, so an empty list
  // also answers 0.
  if (n < 2) return 0;
  assert(coordinate >= 0 && coordinate < list.vertex(0).getSize());
  int best = 0;
  T value = list.vertex(0)[coordinate];
  for (int i = 1; i < n; ++i) {
    const T x = list.vertex(i)[coordinate];
    // A strict comparison keeps the first of equal extremes; a NaN at position 0 is never beaten,
    // since every comparison with NaN is false.
    if (better(x, value)) {
      best = i;
      value = x;
    }
  }
  return best;
}

// Room for extra more indexes before the server changes, so that adding them
// cannot fail halfway. Grows geometrically: reserving just what is asked for
// would copy the whole list on every single append.
void reserveMore(std::vector<int>& list, std::size_t extra) {
  const std::size_t needed = list.size() + extra;
  // For example, 10 entries with capacity 10 plus 1 more reserves 20.
  if (needed > list.capacity()) list.reserve(std::max(needed, 2 * list.capacity()));
}

}  // namespace

template <typename T>
Vertices<T>::Vertices() : Shape<T>(), indexes() {}

template <typename T>
Vertices<T>::Vertices(int space, int size, int capacity, int growth)
    : Shape<T>(space, size, capacity, growth), indexes(static_cast<std::size_t>(size)) {
  // The identity mapping: position i names server record i.
  for (int i = 0; i < size; ++i) indexes[static_cast<std::size_t>(i)] = i;
}

template <typename T>
Vertices<T>::Vertices(const Vertices& other) : Shape<T>(other), indexes(other.indexes) {}

template <typename T>
Vertices<T>::Vertices(const std::string& path) : Shape<T>(), indexes() {
  this->load(path);
}

template <typename T>
Vertices<T>::~Vertices() = default;

template <typename T>
void Vertices<T>::assign(const VertexClient<T>& other) {
  if (&other == this) return;
  // Throws std::bad_cast for a client that is not a list, before anything changes.
  const Vertices& list = dynamic_cast<const Vertices&>(other);
  // The copy is made before the base assignment, so an allocation failure changes nothing, and the
  // swap afterwards cannot throw.
  std::vector<int> copy(list.indexes);
  VertexClient<T>::assign(other);
  indexes.swap(copy);
}

template <typename T>
Vertices<T>& Vertices<T>::operator=(const Vertices& other) {
  this->assign(other);
  return *this;
}

template <typename T>
Shape<T>* Vertices<T>::clone() const {
  return new Vertices(*this);
}

template <typename T>
void Vertices<T>::setSize(int n, bool expand) {
  assert(n >= 0);
  const std::size_t c = indexes.size();
  // d is one past the last index, so expansion continues the run: {4, 7} resized to 5 becomes {4,
  // 7, 8, 9, 10}. Without expand the new entries are 0; shrinking just truncates.
  const int d = c > 0 ? wrapAdd(indexes[c - 1], 1) : 0;
  indexes.resize(static_cast<std::size_t>(n), 0);
  if (expand)
    for (std::size_t i = c; i < indexes.size(); ++i) indexes[i] = wrapAdd(d, static_cast<int>(i - c));
}

template <typename T>
void Vertices<T>::requireServer(int space, const char* where) {
  if (this->server != nullptr) return;
  // Entries without a server name vertices of one yet to come: a new server
  // could not hold them.
  if (!indexes.empty()) raise<UsageError>(where, "The list has no vertex server");
  // The new server has the requested dimension and no vertices yet.
  this->setServer(*std::make_unique<VertexServer<T>>(space, 0, 0, 0).release());
}

template <typename T>
int Vertices<T>::appendToServer(const Vector<T>& v, const char* where) {
  // A list built empty takes its server, of v's dimension, on its first vertex.
  requireServer(v.getSize(), where);
  VertexServer<T>& server = *this->server;
  const int s = server.getSize();
  // grownSize throws before the server is resized when it already holds INT_MAX records.
  server.setSize(grownSize(s, 1));
  // Records never move, so v may be one of the server's own vertices.
  if (&server[s] != &v) server[s] = v;
  return s;
}

template <typename T>
void Vertices<T>::append(const Vector<T>& v) {
  std::lock_guard<std::mutex> lock(verticesVertexOperation);
  // Reserving first means the push_back below cannot throw after the server has already grown.
  reserveMore(indexes, 1);
  indexes.push_back(appendToServer(v, "void Vertices<T>::append(const Vector<T>&)"));
}

template <typename T>
void Vertices<T>::prepend(const Vector<T>& v) {
  std::lock_guard<std::mutex> lock(verticesVertexOperation);
  reserveMore(indexes, 1);
  // Only the index goes to the front; the vertex itself is still added at the server's end.
  indexes.insert(indexes.begin(), appendToServer(v, "void Vertices<T>::prepend(const Vector<T>&)"));
}

template <typename T>
void Vertices<T>::insert(int position, const Vector<T>& v) {
  std::lock_guard<std::mutex> lock(verticesVertexOperation);
  // A position equal to the size appends.
  assert(position >= 0 && static_cast<std::size_t>(position) <= indexes.size());
  reserveMore(indexes, 1);
  indexes.insert(indexes.begin() + position, appendToServer(v, "void Vertices<T>::insert(int,const Vector<T>&)"));
}

template <typename T>
void Vertices<T>::append(const Vertices& other) {
  std::lock_guard<std::mutex> lock(verticesVertexOperation);
  const std::size_t a = indexes.size();
  const int m = other.getNumVertices();
  if (m == 0) return;
  // Taken first: other may be this very list.
  const std::vector<int> added(other.indexes);
  // Called only for its overflow check: the joined list must still fit an int count.
  grownSize(static_cast<int>(a), m);
  reserveMore(indexes, static_cast<std::size_t>(m));
  // On a shared server, and always when other is this list, the indexes are simply repeated and no
  // coordinates are copied.
  if (this->server == other.server) {
    indexes.insert(indexes.end(), added.begin(), added.end());
    return;
  }
  const char* where = "void Vertices<T>::append(const Vertices&)";
  // A list with entries but no server has nothing to copy from.
  if (other.server == nullptr) raise<UsageError>(where, "The list has no vertex server");
  // This list, if it has no server, takes a new one of other's dimension; it raises if it already
  // holds indexes.
  requireServer(other.getSpace(), where);
  VertexServer<T>& server = *this->server;
  const int s = server.getSize();
  server.setSize(grownSize(s, m));
  for (int k = 0; k < m; ++k) {
    // other's coordinates go into new records of this server, in other's list order.
    server[s + k] = (*other.server)[added[static_cast<std::size_t>(k)]];
    indexes.push_back(s + k);
  }
}

template <typename T>
void Vertices<T>::remove(int i) {
  std::lock_guard<std::mutex> lock(verticesVertexOperation);
  indexes.erase(indexes.begin() + static_cast<std::ptrdiff_t>(checked(i)));
}

template <typename T>
void Vertices<T>::remove(int first, int last) {
  std::lock_guard<std::mutex> lock(verticesVertexOperation);
  assert(first >= 0 && first <= last);
  // Removes positions first to last inclusive: last is erased first so that first ... last - 1
  // stay in place, e.g. first 2 and last 4 remove positions 2, 3 and 4.
  indexes.erase(indexes.begin() + static_cast<std::ptrdiff_t>(checked(last)));
  if (first != last) indexes.erase(indexes.begin() + first, indexes.begin() + last);
}

template <typename T>
void Vertices<T>::removeOutside(int first, int last) {
  std::lock_guard<std::mutex> lock(verticesVertexOperation);
  // Keeps positions first to last inclusive; an empty range (last below first) leaves the list
  // untouched.
  if (last < first) return;
  assert(first >= 0 && static_cast<std::size_t>(first) <= indexes.size());
  // Compared in 64 bits so an empty list gives -1 rather than a wrapped unsigned size.
  if (static_cast<std::int64_t>(last) < static_cast<std::int64_t>(indexes.size()) - 1)
    indexes.erase(indexes.begin() + last + 1, indexes.end());
  if (first > 0) indexes.erase(indexes.begin(), indexes.begin() + first);
}

template <typename T>
void Vertices<T>::reverse() {
  std::lock_guard<std::mutex> lock(verticesVertexOperation);
  std::reverse(indexes.begin(), indexes.end());
}

template <typename T>
void Vertices<T>::setOrigin(int origin) {
  std::lock_guard<std::mutex> lock(verticesVertexOperation);
  const int n = getNumVertices();
  // A non-positive origin does nothing; a large one wraps, e.g. origin 7 on 5 vertices makes
  // position 2 the new first.
  if (origin <= 0 || n == 0) return;
  std::rotate(indexes.begin(), indexes.begin() + origin % n, indexes.end());
}

template <typename T>
int Vertices<T>::findMax(int coordinate) const {
  return extremePosition(*this, coordinate, [](T x, T best) { return x > best; });
}

template <typename T>
int Vertices<T>::findMin(int coordinate) const {
  return extremePosition(*this, coordinate, [](T x, T best) { return x < best; });
}

template <typename T>
void Vertices<T>::closestPoints(const Vertices& other, int& position, int& otherPosition) const {
  if (indexes.empty() || other.indexes.empty())
    raise<SizeError>("void Vertices<T>::closestPoints(const Vertices&,int&,int&) const", "Empty vertex list");
  const int n = getNumVertices();
  const int m = other.getNumVertices();
  int bestI = 0;
  int bestJ = 0;
  // Starting from pair (0, 0) with a strict comparison keeps the first minimal pair in row order.
  T best = vertex(0).sdistance(other.vertex(0));
  for (int i = 0; i < n; ++i) {
    const Vector<T>& v = vertex(i);
    for (int j = 0; j < m; ++j) {
      const T d = v.sdistance(other.vertex(j));
      if (d < best) {
        best = d;
        bestI = i;
        bestJ = j;
      }
    }
  }
  position = bestI;
  otherPosition = bestJ;
}

template <typename T>
Vector<int> Vertices<T>::closestPointMap(const Vertices& other) const {
  const int n = getNumVertices();
  const int m = other.getNumVertices();
  // An empty list gets an empty map even when other is empty; otherwise other.vertex(0) below
  // needs a vertex.
  if (n > 0 && m == 0)
    raise<SizeError>("Vector<int> Vertices<T>::closestPointMap(const Vertices&) const", "Empty vertex list");
  Vector<int> map(n);
  for (int i = 0; i < n; ++i) {
    const Vector<T>& v = vertex(i);
    int nearest = 0;
    T best = v.sdistance(other.vertex(0));
    for (int j = 1; j < m; ++j) {
      const T d = v.sdistance(other.vertex(j));
      if (d < best) {
        best = d;
        nearest = j;
      }
    }
    map[i] = nearest;
  }
  return map;
}

template <typename T>
int Vertices<T>::findMatch(const Vertices& other) const {
  const int n = getNumVertices();
  if (n != other.getNumVertices())
    raise<SizeError>("int Vertices<T>::findMatch(const Vertices&) const", "Size mismatch");
  if (n < 2) return 0;
  // Summed in T and in increasing j: float ties depend on this order.
  auto score = [&](int d) {
    T sum = T(0);
    // k starts at d and wraps to 0, so score(d) pairs this list's vertex (j + d) mod n with
    // other's vertex j; for n 3 and d 2 the pairs are (2,0), (0,1) and (1,2).
    for (int j = 0, k = d; j < n; ++j, k = k + 1 < n ? k + 1 : 0)
      sum = wrapAdd(sum, vertex(k).scalarProduct(other.vertex(j)));
    return sum;
  };
  int result = 0;
  T best = score(0);
  for (int d = 1; d < n; ++d) {
    const T s = score(d);
    // Strict, so the smallest shift among equal best scores wins.
    if (s > best) {
      best = s;
      result = d;
    }
  }
  return result;
}

// Rotates so that the best-scoring shift's vertex becomes position 0, aligned with other's vertex
// 0.
template <typename T>
void Vertices<T>::match(const Vertices& other) {
  // The lock is taken inside setOrigin only: it is not re-entrant.
  setOrigin(findMatch(other));
}

template <typename T>
Vector<T> Vertices<T>::meanDirection(const Vector<T>& center, bool weighted) const {
  // Integer lists get an empty vector without any check.
  if constexpr (std::is_integral_v<T>) {
    (void)center;
    (void)weighted;
    return Vector<T>();
  } else {
    if (this->getSpace() != 2)
      raise<ProgramError>("Vector<T> Vertices<T>::meanDirectionVector(...) const", "Space dimension is not 2");
    // Axial data: doubling each angle makes opposite vectors agree.
    T sines = T(0);
    T cosines = T(0);
    T weights = T(0);
    const int n = getNumVertices();
    for (int k = 0; k < n; ++k) {
      const Vector<T>& p = vertex(k);
      // A centre of another size meets the subtraction's own size error.
      if (p.getSize() != center.getSize()) (void)(p - center);
      const T x = p[0] - center[0];
      const T y = p[1] - center[1];
      const T r = std::sqrt(x * x + y * y);
      // The doubled angle is taken modulo 2π, so vectors (1, 0) and (-1, 0) give angles 0 and 2π
      // and add up as the same axis.
      const T a = T(2) * std::atan2(y / r, x / r);
      const T w = weighted ? r : T(1);
      sines += w * std::sin(a);
      cosines += w * std::cos(a);
      weights += w;
    }
    const T c = cosines / weights;
    const T s = sines / weights;
    // The mean resultant length: 1 when all axes agree, near 0 when they spread evenly, since the
    // weights, whether unit or r, average unit vectors.
    const T length = std::sqrt(c * c + s * s);
    // Halving the doubled angle turns the mean back into an axis angle between -π/2 and π/2.
    const T h = std::atan2(s, c) / T(2);
    Vector<T> direction(2);
    direction[0] = length * std::cos(h);
    direction[1] = length * std::sin(h);
    return direction;
  }
}

template <typename T>
Vector<T> Vertices<T>::meanDirection(bool weighted) const {
  // cog() serves as the centre.
  return meanDirection(this->cog(), weighted);
}

template <typename T>
void Vertices<T>::print(const std::string& label, std::ostream& out) const {
  Shape<T>::print(label, out);
  out << " Size = " << indexes.size() << std::endl;
  out << " Indexes = " << std::endl;
  for (int index : indexes) out << "   " << index << std::endl;
}

template <typename T>
void Vertices<T>::parseBody(ShapeTextReader& reader, Body& body) {
  const ShapeTextReader::Header header = reader.readHeader("Invalid vertex count");
  // A body with vertices needs a nonzero dimension.
  if (header.count > 0 && header.space == 0) reader.fail("Invalid space dimension", header.countLine);
  // Nothing is sized from the count: the values grow only as they are read.
  const std::int64_t n = static_cast<std::int64_t>(header.count) * header.space;
  std::vector<T> values;
  // The product is taken in 64 bits so that count times space cannot overflow.
  for (std::int64_t i = 0; i < n; ++i) values.push_back(reader.readValue<T>("Invalid or missing coordinate"));
  body.code = header.code;
  body.space = header.space;
  body.count = header.count;
  body.values.swap(values);
}

template <typename T>
void Vertices<T>::commitBody(const Body& body) {
  // Server and list stay local until filled, so a throw while filling leaves this list and its
  // server as they were.
  auto server = std::make_unique<VertexServer<T>>(body.space, body.count, 0, 0);
  std::vector<int> list(static_cast<std::size_t>(body.count));
  std::size_t k = 0;
  for (int i = 0; i < body.count; ++i) {
    list[static_cast<std::size_t>(i)] = i;
    Vector<T>& vertex = (*server)[i];
    // Values are consumed in file order, space of them per vertex.
    for (int j = 0; j < body.space; ++j) vertex[j] = body.values[k++];
  }
  this->setServer(*server.release());
  indexes.swap(list);
}

template <typename T>
void Vertices<T>::swapVertices(Vertices& other) noexcept {
  // Only the pointer and the indexes are exchanged; no coordinate moves.
  std::swap(this->server, other.server);
  indexes.swap(other.indexes);
}

template <typename T>
int Vertices<T>::read(std::istream& in) {
  ShapeTextReader reader(in, "int Vertices<T>::read(istream&)");
  Body body;
  // Parsing completes before committing, so a malformed file leaves the list as it was.
  parseBody(reader, body);
  commitBody(body);
  return body.code;
}

template <typename T>
void Vertices<T>::write(std::ostream& out) const {
  const char* where = "void Vertices<T>::write(ostream&) const";
  const int space = this->getSpace();
  const int n = getNumVertices();
  // Checked before the first byte: every line has exactly space numbers.
  if (n > 0 && space < 1) raise<FileWriteError>(where, "Vertex dimension differs from the space dimension");
  for (int i = 0; i < n; ++i)
    if (vertex(i).getSize() != space) raise<FileWriteError>(where, "Vertex dimension differs from the space dimension");

  ShapeTextWriter writer(out, where);
  // The header is shape type, space and count, followed by one line per vertex.
  writer.writeItem(static_cast<int>(getShapeType()));
  writer.writeItem(space);
  writer.writeItem(n);
  for (int i = 0; i < n; ++i) writer.writeVertex(vertex(i));
  writer.finish();
}

template <typename T>
ConcreteVertexIterator<T>* Vertices<T>::vertexIterator() {
  return new ListVertexIterator(*this);
}

template <typename T>
ConcreteVertexIterator<T>* Vertices<T>::vertexIterator() const {
  return new ListVertexIterator(*this);
}

template <typename T>
Vertices<T>::ListVertexIterator::ListVertexIterator(const Vertices& list) : owner(&list), position(0) {
  // The locator has one component, the position, refreshed on each locator() call.
  this->currentLocator.setSize(1);
  this->currentLocator[0] = 0;
  settle();
}

template <typename T>
Vertices<T>::ListVertexIterator::ListVertexIterator(const ListVertexIterator& other)
    : ConcreteVertexIterator<T>(other), owner(other.owner), position(other.position) {}

template <typename T>
void Vertices<T>::ListVertexIterator::settle() {
  // The size is asked anew at each step.
  if (position < owner->getNumVertices())
    this->currentVertex = &(*owner->server)[owner->indexes[static_cast<std::size_t>(position)]];
  else
    this->currentVertex = nullptr;
}

template <typename T>
ConcreteVertexIterator<T>* Vertices<T>::ListVertexIterator::clone() const {
  return new ListVertexIterator(*this);
}

template <typename T>
const Vector<unsigned int>& Vertices<T>::ListVertexIterator::locator() const {
  // The locator is rebuilt from the current position, so it stays right after increments and
  // rewinds.
  this->currentLocator[0] = static_cast<unsigned int>(position);
  return this->currentLocator;
}

template <typename T>
int Vertices<T>::ListVertexIterator::currentServerIndex() const {
  // -1 once the walk has passed the last vertex.
  if (this->currentVertex == nullptr) return -1;
  return owner->indexes[static_cast<std::size_t>(position)];
}

template <typename T>
void Vertices<T>::ListVertexIterator::operator++(int) {
  ++*this;
}

template <typename T>
void Vertices<T>::ListVertexIterator::operator++() {
  // Past the end the position goes on counting, short of overflowing.
  if (position < INT_MAX) ++position;
  settle();
}

template <typename T>
void Vertices<T>::ListVertexIterator::rewind() {
  // Back to position 0, re-resolved against the list as it is now.
  position = 0;
  settle();
}

// Explicit instantiations: only these four element types are compiled from this file.
template class Vertices<int>;
template class Vertices<float>;
template class Vertices<double>;
template class Vertices<long double>;
