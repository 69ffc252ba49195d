// VertexServer<T>: a pool of vertices of one space dimension that several
// shapes share by index. The records live in chunks that never move: each
// chunk holds a block of Vector<T> records and one contiguous block of
// coordinates that the records view, so a vertex costs its coordinates and
// one small record, and no heap object of its own. Growing adds a chunk,
// shrinking releases whole chunks from the end; a vertex address held by a
// painter, an iterator or a caller stays valid until its slot is removed.
// A record is lent its coordinates (Vector<T>::lend): given another length
// (by setSize or by assigning a vector of another length), it takes storage
// of its own and behaves as any owning Vector<T> from then on; it returns to
// its slot's coordinates only when the slot is removed and made again.
// The reference count is atomic because the parallel ray query creates and
// drops clients from every worker thread; everything else belongs to one
// thread at a time.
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

  // Unchecked: i must lie below the capacity. A server made at its full size
  // has one chunk and takes the first branch only.
  Vector<T>& operator[](int i) {
    assert(i >= 0 && i < capacity);
    const Chunk& first = chunks.front();
    if (i < first.count) return first.records[i];
    const Chunk& c = chunkOf(i);
    return c.records[i - c.first];
  }
  const Vector<T>& operator[](int i) const { return const_cast<VertexServer&>(*this)[i]; }
  Vector<T>* vertex(int i) { return &(*this)[i]; }
  const Vector<T>* vertex(int i) const { return &(*this)[i]; }

  int getSpace() const { return space; }
  int getSize() const { return size; }
  int getGrowth() const { return growth; }
  int getRefs() const { return refs.load(); }
  int getCapacity() const { return capacity; }

  void setGrowth(int g) { growth = g; }
  void setCapacity(int n);
  // Grows the capacity by whole growth steps when needed; never shrinks it.
  void setSize(int n);

  void ref();
  // Deletes the server when this call takes the count from 1 to 0.
  void deref();

  void append(const VertexServer& other);

  void print(const std::string& label, std::ostream& out) const;

private:
  // A mesh takes and drops one reference per triangle slot; a whole file's
  // worth is taken in one step. dropRefs deletes as deref does.
  template <typename>
  friend class TriMesh;
  void addRefs(int n);
  void dropRefs(int n);

  // Records first .. first + count - 1, lent their coordinates.
  struct Chunk {
    std::unique_ptr<Vector<T>[]> records;
    std::unique_ptr<T[]> coordinates;
    int first;
    int count;
  };

  // The chunk holding record i, i below the records of all chunks.
  const Chunk& chunkOf(int i) const {
    std::size_t lo = 0, hi = chunks.size() - 1;
    while (lo < hi) {
      const std::size_t mid = (lo + hi + 1) / 2;
      if (chunks[mid].first <= i)
        lo = mid;
      else
        hi = mid - 1;
    }
    return chunks[lo];
  }
  // Adds a chunk of count zero records lent their coordinates.
  void addChunk(int count);
  // Makes slot i a fresh record again: zeros, lent its own coordinates.
  void resetSlot(int i);

  int space;
  int size;
  int growth;
  // What getCapacity() says; the chunks may hold more records (slack), which
  // stay out of reach until the capacity grows over them again.
  int capacity;
  // The records of all chunks.
  int reserved;
  std::atomic<int> refs;
  std::vector<Chunk> chunks;
};

#endif
