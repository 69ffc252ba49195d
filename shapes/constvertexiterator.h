// ConstVertexIterator<T>: owning handle on the vertex walk of a read-only
// shape. A copy clones the walk at its position and then moves on its own.
#ifndef CORVANE_SHAPES_CONSTVERTEXITERATOR_H
#define CORVANE_SHAPES_CONSTVERTEXITERATOR_H

#include "linalg/vremivector.h"

template <typename T>
class Shape;
template <typename T>
class ConcreteVertexIterator;

template <typename T>
class ConstVertexIterator {
public:
  explicit ConstVertexIterator(const Shape<T>& shape);
  ConstVertexIterator(const ConstVertexIterator& other);
  ConstVertexIterator& operator=(const ConstVertexIterator& other);
  ~ConstVertexIterator();

  const Vector<T>* current() const;
  const Vector<unsigned int>& locator() const;
  int currentServerIndex() const;
  void operator++(int);
  void operator++();
  void rewind();

private:
  ConcreteVertexIterator<T>* iterator;
};

#endif
