// VertexStack<T>: an ordered sequence of owned vertex lists, its levels, seen
// as one shape (kind 7, ".vs" files): typically the point sets of successive
// image slices, level 0 first. Normally every level indexes the stack's own
// server; a level inserted from elsewhere keeps its list's server until a
// detach() gathers everything onto one. Level operations move level pointers
// and copy indexes, never coordinates. Curve stacks and quad meshes derive
// from it and replace the kind of level through newLevel().
#ifndef CORVANE_SHAPES_VERTEXSTACK_H
#define CORVANE_SHAPES_VERTEXSTACK_H

#include <cassert>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "shapes/concretevertexiterator.h"
#include "shapes/shape.h"
#include "shapes/vertices.h"

class ShapeTextReader;

template <typename T>
class VertexStack : public Shape<T> {
public:
  // No server, no level.
  VertexStack();
  // One new server of height·size vertices (capacity and growth of 0 or less
  // become that total) and height plain vertex lists, level k holding the
  // indexes k·size ... k·size + size - 1. Negative counts raise ValueError;
  // a total beyond int raises std::bad_alloc.
  VertexStack(int space, int height, int size, int capacity, int growth);
  // Reads the file; errors propagate.
  explicit VertexStack(const std::string& path);
  // Shares the other's servers level by level; no name, no extensions.
  VertexStack(const VertexStack& other);
  ~VertexStack() override;

  // Shares the other stack's server and rebuilds one level per level of the
  // other through newLevel(), each assigned from its counterpart;
  // std::bad_cast when the other is not a stack, nothing changed.
  void assign(const VertexClient<T>& other) override;
  VertexStack& operator=(const VertexStack& other);
  using Shape<T>::operator=;
  // Copy on write for the whole stack: afterwards the stack and its levels
  // are alone on one server, their vertices consecutive in stack order.
  void detach() override;
  Shape<T>* clone() const override;
  // The server's space, else the first level's, else 0.
  int getSpace() const override;
  // Sums the levels on every call: keep it out of loop conditions.
  int getNumVertices() const override;
  ShapeType getShapeType() const override { return ShapeType::VertexStack; }
  bool isComposite() const override { return true; }
  // Locator {level, position}; unchecked.
  Vector<T>& operator[](const Vector<unsigned int>& locator) override;
  const Vector<T>& operator[](const Vector<unsigned int>& locator) const override;
  // The stack file body: the header, then per level two empty lines, the
  // level's vertex count and its vertex lines.
  int read(std::istream& in) override;
  void write(std::ostream& out) const override;
  void print(const std::string& label, std::ostream& out) const override;
  ConcreteVertexIterator<T>* vertexIterator() override;
  ConcreteVertexIterator<T>* vertexIterator() const override;

  // Adding levels: each goes through the virtual insert. A stack given
  // itself adds its own levels once.
  virtual void append(const VertexStack& other);
  virtual void prepend(const VertexStack& other);
  virtual void append(const Vertices<T>& v);
  virtual void prepend(const Vertices<T>& v);
  // A plain list copied from v (sharing v's server) becomes level k; a stack
  // without a server adopts v's. k above the height raises UsageError.
  virtual void insert(unsigned int k, const Vertices<T>& v);
  // A new empty level of this stack's kind, owned by the caller.
  virtual Vertices<T>* newLevel() const;

  int getHeight() const { return static_cast<int>(levels.size()); }
  // Unchecked.
  Vertices<T>& operator[](int k) { return *levels[checked(k)]; }
  const Vertices<T>& operator[](int k) const { return *levels[checked(k)]; }
  // Deletes level k; its vertices stay in the server. k at or above the
  // height raises UsageError.
  void remove(unsigned int k);
  void reverse();
  // Selection sort of the levels, ascending by the given coordinate of their
  // first vertex; NaN keys go last. An empty level raises UsageError.
  void sort(int coordinate);
  // Copies of all vertices, in stack order, on a server of their own.
  Vertices<T> cat() const;
  // For every vertex, the locator {level, position} of the nearest vertex of
  // the other stack (ties: the first met), laid out like this stack. An other
  // stack without a level 0 vertex raises UsageError.
  VertexStack<int> closestPointMap(const VertexStack& other) const;

protected:
  using Level = std::unique_ptr<Vertices<T>>;

  // A server of height·size vertices and no level yet, for the sized
  // constructors, whose where text names them in errors.
  VertexStack(int space, int height, int size, int capacity, int growth, const char* where);
  // Adds height levels of size indexes each on the stack's server, level k
  // from k·size; plain lists, or levels from the virtual newLevel().
  void addSizedLevels(int height, int size, bool plain);
  // Puts level at position k, adopting its server when the stack has none.
  void insertLevel(unsigned int k, Level level, const char* where);

  // The stack body as read, before anything is committed.
  struct Body {
    int code = 0;
    int space = 0;
    std::vector<int> counts;
    std::vector<T> values;
  };
  // Reads header, level counts and coordinates and consumes nothing past the
  // last value. With constantSize, every level must have level 0's size.
  static void parseBody(ShapeTextReader& reader, Body& body, bool constantSize);
  // One new server holding the body, levels from newLevel() with consecutive
  // indexes in file order; the former levels are deleted. Nothing changes
  // if it throws.
  void commitBody(const Body& body);

  // The walk over the levels in order, passing over empty ones.
  class StackVertexIterator : public ConcreteVertexIterator<T> {
  public:
    explicit StackVertexIterator(const VertexStack& stack);
    StackVertexIterator(const StackVertexIterator& other);
    ConcreteVertexIterator<T>* clone() const override;
    const Vector<unsigned int>& locator() const override;
    int currentServerIndex() const override;
    void operator++(int) override;
    void operator++() override;
    void rewind() override;

  private:
    // Stands on the first vertex of the first non-empty level from `from` on.
    void settle(int from);

    const VertexStack* stack;
    int level;
    std::unique_ptr<ConcreteVertexIterator<T>> levelIterator;
  };

  std::vector<Level> levels;

private:
  std::size_t checked(int k) const {
    assert(k >= 0 && static_cast<std::size_t>(k) < levels.size());
    return static_cast<std::size_t>(k);
  }
  std::vector<Level> copiesOfLevels(const VertexStack& other) const;
};

#endif
