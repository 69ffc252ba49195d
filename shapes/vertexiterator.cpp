/*
 * Forwards every call to the concrete iterator made by the shape's vertexIterator(). This handle
 * owns that iterator and deletes it when destroyed.
 */
#include "shapes/vertexiterator.h"

#include "shapes/concretevertexiterator.h"
#include "shapes/shape.h"

template <typename T>
VertexIterator<T>::VertexIterator(Shape<T>& shape) : iterator(shape.vertexIterator()) {}

template <typename T>
VertexIterator<T>::~VertexIterator() {
  delete iterator;
}

template <typename T>
Vector<T>* VertexIterator<T>::current() {
  return iterator->current();
}

template <typename T>
const Vector<unsigned int>& VertexIterator<T>::locator() const {
  return iterator->locator();
}

template <typename T>
int VertexIterator<T>::currentServerIndex() const {
  return iterator->currentServerIndex();
}

// Postfix form only, and it returns nothing, so the walk is advanced as a statement of its own.
template <typename T>
void VertexIterator<T>::operator++(int) {
  (*iterator)++;
}

template <typename T>
void VertexIterator<T>::rewind() {
  iterator->rewind();
}

template class VertexIterator<int>;
template class VertexIterator<float>;
template class VertexIterator<double>;
template class VertexIterator<long double>;
