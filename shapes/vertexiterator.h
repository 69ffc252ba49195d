// VertexIterator<T>: owning handle on the vertex walk of a changeable shape;
// the vertices it yields are the server's own records, so changing one
// changes it for every shape on that server. Not copyable.
#ifndef CORVANE_SHAPES_VERTEXITERATOR_H
#define CORVANE_SHAPES_VERTEXITERATOR_H

#include "linalg/vremivector.h"

template <typename T>
class Shape;
template <typename T>
class ConcreteVertexIterator;

template <typename T>
class VertexIterator {
public:
  explicit VertexIterator(Shape<T>& shape);
  VertexIterator(const VertexIterator&) = delete;
  VertexIterator& operator=(const VertexIterator&) = delete;
  ~VertexIterator();

  Vector<T>* current();
  const Vector<unsigned int>& locator() const;
  int currentServerIndex() const;
  void operator++(int);
  void rewind();

private:
  ConcreteVertexIterator<T>* iterator;
};

#endif
