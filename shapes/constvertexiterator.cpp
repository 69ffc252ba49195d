/*
 * Wraps the heap iterator that the shape's vertexIterator returns and forwards each call to it.
 * The handle owns that iterator and deletes it in its destructor. Copying clones the wrapped
 * iterator, so each handle advances on its own.
 */
#include "shapes/constvertexiterator.h"

#include "shapes/concretevertexiterator.h"
#include "shapes/shape.h"

template <typename T>
ConstVertexIterator<T>::ConstVertexIterator(const Shape<T>& shape) : iterator(shape.vertexIterator()) {}

template <typename T>
ConstVertexIterator<T>::ConstVertexIterator(const ConstVertexIterator& other) : iterator(other.iterator->clone()) {}

template <typename T>
ConstVertexIterator<T>& ConstVertexIterator<T>::operator=(const ConstVertexIterator& other) {
  // Self-assignment returns early, before the delete that would free the iterator about to be
  // cloned.
  if (&other == this) return *this;
  // Cloning happens before the delete, so a clone that throws leaves this handle as it was.
  ConcreteVertexIterator<T>* copy = other.iterator->clone();
  delete iterator;
  iterator = copy;
  return *this;
}

template <typename T>
ConstVertexIterator<T>::~ConstVertexIterator() {
  delete iterator;
}

template <typename T>
const Vector<T>* ConstVertexIterator<T>::current() const {
  // The const reference makes the const overload of current() the one called.
  const ConcreteVertexIterator<T>& it = *iterator;
  return it.current();
}

template <typename T>
const Vector<unsigned int>& ConstVertexIterator<T>::locator() const {
  return iterator->locator();
}

template <typename T>
int ConstVertexIterator<T>::currentServerIndex() const {
  return iterator->currentServerIndex();
}

template <typename T>
void ConstVertexIterator<T>::operator++(int) {
  (*iterator)++;
}

template <typename T>
void ConstVertexIterator<T>::operator++() {
  ++(*iterator);
}

template <typename T>
void ConstVertexIterator<T>::rewind() {
  iterator->rewind();
}

template class ConstVertexIterator<int>;
template class ConstVertexIterator<float>;
template class ConstVertexIterator<double>;
template class ConstVertexIterator<long double>;
