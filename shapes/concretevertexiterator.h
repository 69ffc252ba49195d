// ConcreteVertexIterator<T>: the base of every shape kind's vertex walk. By
// itself it is the empty walk that shapes without their own iterator hand
// out. Callers hold it through VertexIterator<T> or ConstVertexIterator<T>.
#ifndef CORVANE_SHAPES_CONCRETEVERTEXITERATOR_H
#define CORVANE_SHAPES_CONCRETEVERTEXITERATOR_H

#include "linalg/vremivector.h"

template <typename T>
class ConcreteVertexIterator {
public:
  ConcreteVertexIterator();
  ConcreteVertexIterator(const ConcreteVertexIterator& other);
  ConcreteVertexIterator& operator=(const ConcreteVertexIterator&) = delete;
  virtual ~ConcreteVertexIterator();

  // A new iterator at the same position; the caller owns it.
  virtual ConcreteVertexIterator* clone() const;
  virtual Vector<T>* current();
  virtual const Vector<T>* current() const;
  // Written into the iterator at each call: do not share one iterator
  // between threads.
  virtual const Vector<unsigned int>& locator() const;
  // The server slot of the current vertex, -1 when there is none.
  virtual int currentServerIndex() const;
  virtual void operator++(int);
  virtual void operator++();
  virtual void rewind();

protected:
  Vector<T>* currentVertex;
  mutable Vector<unsigned int> currentLocator;
};

#endif
