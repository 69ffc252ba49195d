// VertexServer<T>: a pool of vertices of one space dimension that several
// shapes share by index. Every vertex is its own heap record, so growing the
// pool moves only addresses: a vertex address held by a painter, an iterator
// or a caller stays valid until its slot is removed. The reference count is
// atomic because the parallel ray query creates and drops clients from every
// worker thread; everything else belongs to one thread at a time.
#ifndef CORVANE_SHAPES_VERTEXSERVER_H
#define CORVANE_SHAPES_VERTEXSERVER_H

#include <atomic>
#include <cassert>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "linalg/vremivector.h"

template <typename T>
class VertexServer {
public:
  // A capacity or growth of 0 or below becomes the size; a positive capacity
  // below the size is raised to it. New records read as zeros.
  VertexServer(int space, int size, int capacity, int growth);
  // Deep copy of every record, those above the size included; refs 0.
  VertexServer(const VertexServer& other);
  // Deep copy that keeps this server's own reference count.
  VertexServer& operator=(const VertexServer& other);
  ~VertexServer();

  void clear();

  // Unchecked: i must lie below the capacity.
  Vector<T>& operator[](int i) {
    assert(i >= 0 && i < getCapacity());
    return *vertices[static_cast<std::size_t>(i)];
  }
  const Vector<T>& operator[](int i) const {
    assert(i >= 0 && i < getCapacity());
    return *vertices[static_cast<std::size_t>(i)];
  }
  Vector<T>* vertex(int i) { return &(*this)[i]; }
  const Vector<T>* vertex(int i) const { return &(*this)[i]; }

  int getSpace() const { return space; }
  int getSize() const { return size; }
  int getGrowth() const { return growth; }
  int getRefs() const { return refs.load(); }
  int getCapacity() const { return static_cast<int>(vertices.size()); }

  void setGrowth(int g) { growth = g; }
  void setCapacity(int capacity);
  // Grows the capacity by whole growth steps when needed; never shrinks it.
  void setSize(int n);

  void ref();
  // Deletes the server when this call takes the count from 1 to 0.
  void deref();

  void append(const VertexServer& other);

  void print(const std::string& label, std::ostream& out) const;

private:
  std::unique_ptr<Vector<T>> newRecord() const;

  int space;
  int size;
  int growth;
  std::atomic<int> refs;
  std::vector<std::unique_ptr<Vector<T>>> vertices;
};

#endif
