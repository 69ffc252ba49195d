// Vertices<T>: the simplest concrete shape, an ordered list of indexes into a
// vertex server that it may share with other shapes. Curves, edges, triangles
// and triangle meshes derive from it; stacks hold one per level. It is kind 6
// and is stored in ".vx" files. Copying a list copies indexes only; the list
// operations only ever make the server larger.
#ifndef CORVANE_SHAPES_VERTICES_H
#define CORVANE_SHAPES_VERTICES_H

#include <cassert>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

#include "shapes/concretevertexiterator.h"
#include "shapes/shape.h"

class ShapeTextReader;

// The one program-wide lock of the vertex-list edits, shared by every element
// type. The nine operations that take it never call each other: it is not
// re-entrant. It also serves OpenMP worker threads.
extern std::mutex verticesVertexOperation;

template <typename T>
class Vertices : public Shape<T> {
public:
  Vertices();
  Vertices(int space, int size, int capacity, int growth);
  // Shares the server and copies the indexes; no name, no extensions.
  Vertices(const Vertices& other);
  // Reads the file; errors propagate.
  explicit Vertices(const std::string& path);
  ~Vertices() override;

  // Shares the other list's server and copies its indexes; std::bad_cast when
  // the other is not a vertex list.
  void assign(const VertexClient<T>& other) override;
  Vertices& operator=(const Vertices& other);
  using Shape<T>::operator=;

  Shape<T>* clone() const override;
  int getNumVertices() const override { return static_cast<int>(indexes.size()); }
  ShapeType getShapeType() const override { return ShapeType::Vertices; }
  bool isComposite() const override { return false; }
  Vector<T>& operator[](const Vector<unsigned int>& locator) override { return (*this)[static_cast<int>(locator[0])]; }
  const Vector<T>& operator[](const Vector<unsigned int>& locator) const override {
    return (*this)[static_cast<int>(locator[0])];
  }
  // The vertices body: header, then one line per vertex.
  int read(std::istream& in) override;
  void write(std::ostream& out) const override;
  void print(const std::string& label, std::ostream& out) const override;
  ConcreteVertexIterator<T>* vertexIterator() override;
  ConcreteVertexIterator<T>* vertexIterator() const override;
  // Locked. On a shared server only the indexes are added; otherwise the
  // listed vertices are copied into this server (a new one for a list built
  // empty). A list appended to itself doubles once.
  virtual void append(const Vertices& other);

  // Access, unchecked and unlocked.
  int getIndex(int i) const { return indexes[checked(i)]; }
  void setIndex(int i, int index) { indexes[checked(i)] = index; }
  Vector<T>& operator[](int i) { return vertex(i); }
  const Vector<T>& operator[](int i) const { return vertex(i); }
  Vector<T>& vertex(int i) {
    assert(this->server != nullptr);
    return (*this->server)[indexes[checked(i)]];
  }
  const Vector<T>& vertex(int i) const {
    assert(this->server != nullptr);
    return (*this->server)[indexes[checked(i)]];
  }

  // Resizes the index list; with expand the new entries continue the
  // numbering from the last entry. The server is not touched. Unlocked.
  void setSize(int n, bool expand);
  // Locked: one new server slot holding a copy of v, listed at the end, the
  // front or before position. A list built empty gets a server of v's
  // dimension; a list with entries but no server raises UsageError.
  void append(const Vector<T>& v);
  void prepend(const Vector<T>& v);
  void insert(int position, const Vector<T>& v);
  // Locked: positions are removed from the list, never from the server.
  void remove(int i);
  void remove(int first, int last);
  void removeOutside(int first, int last);
  void reverse();
  // Locked: the vertex at position origin (taken modulo the size) comes first.
  // Zero or below leaves the list as it is.
  void setOrigin(int origin);

  // Matching and closest points. Results are list positions, ties fall to the
  // lowest; distances are squared, scores are raw dot products.
  // The position of the largest (smallest) value of one coordinate; 0 for
  // fewer than two vertices.
  int findMax(int coordinate) const;
  int findMin(int coordinate) const;
  // The closest pair between the two lists; SizeError when either is empty.
  void closestPoints(const Vertices& other, int& position, int& otherPosition) const;
  // For every vertex the position of the nearest vertex of other.
  Vector<int> closestPointMap(const Vertices& other) const;
  // The cyclic shift d that pairs vertex (j + d) mod n with other's vertex j
  // at the largest sum of dot products; SizeError for lists of two sizes.
  int findMatch(const Vertices& other) const;
  // Rotates this list by findMatch(other).
  void match(const Vertices& other);
  // For a planar list: the mean axis of the vectors from center to the
  // vertices, scaled by its concentration (0 up to 1); empty for int.
  Vector<T> meanDirection(const Vector<T>& center, bool weighted) const;
  // About the centre of gravity; SizeError for a list without vertices.
  Vector<T> meanDirection(bool weighted) const;

protected:
  // The vertices body as read, before anything is committed.
  struct Body {
    int code = 0;
    int space = 0;
    int count = 0;
    std::vector<T> values;
  };
  // Reads header and coordinates and consumes nothing past the last value.
  static void parseBody(ShapeTextReader& reader, Body& body);
  // Installs a new server (space, count, 0, 0) holding the body and the
  // indexes 0 ... count - 1; this list is unchanged if it throws.
  void commitBody(const Body& body);
  // Exchanges the server and the index list with other, and nothing else:
  // a reader that builds its new state aside takes it over this way, which
  // cannot fail.
  void swapVertices(Vertices& other) noexcept;

  // The list's own walk: locator {position}.
  class ListVertexIterator : public ConcreteVertexIterator<T> {
  public:
    explicit ListVertexIterator(const Vertices& owner);
    ListVertexIterator(const ListVertexIterator& other);
    ConcreteVertexIterator<T>* clone() const override;
    const Vector<unsigned int>& locator() const override;
    int currentServerIndex() const override;
    void operator++(int) override;
    void operator++() override;
    void rewind() override;

  private:
    void settle();

    const Vertices* owner;
    int position;
  };

  std::vector<int> indexes;

private:
  // The mesh reader exchanges its normals, a list of their own, as well.
  template <typename>
  friend class TriMesh;

  std::size_t checked(int i) const {
    assert(i >= 0 && static_cast<std::size_t>(i) < indexes.size());
    return static_cast<std::size_t>(i);
  }
  // A list without a server gets a new one of the given dimension while it
  // has no entry; with entries it raises UsageError (where) and stays as it is.
  void requireServer(int space, const char* where);
  // Adds one server slot holding v; its number, or the server's size before.
  int appendToServer(const Vector<T>& v, const char* where);
};

#endif
