/*
 * Gives the base vertex iterator its empty walk: currentVertex starts null, and the step and
 * rewind operators do nothing, so a loop that stops on a null current() ends at once. clone copies
 * the pointer and the locator into a new heap object that the caller must delete.
 * currentServerIndex always answers -1 here.
 */
#include "shapes/concretevertexiterator.h"

template <typename T>
ConcreteVertexIterator<T>::ConcreteVertexIterator() : currentVertex(nullptr), currentLocator() {}

// Copies the pointer, not the vertex, so both iterators point at the same vector.
template <typename T>
ConcreteVertexIterator<T>::ConcreteVertexIterator(const ConcreteVertexIterator& other)
    : currentVertex(other.currentVertex), currentLocator(other.currentLocator) {}

template <typename T>
ConcreteVertexIterator<T>::~ConcreteVertexIterator() = default;

template <typename T>
ConcreteVertexIterator<T>* ConcreteVertexIterator<T>::clone() const {
  return new ConcreteVertexIterator(*this);
}

template <typename T>
Vector<T>* ConcreteVertexIterator<T>::current() {
  return currentVertex;
}

template <typename T>
const Vector<T>* ConcreteVertexIterator<T>::current() const {
  return currentVertex;
}

template <typename T>
const Vector<unsigned int>& ConcreteVertexIterator<T>::locator() const {
  return currentLocator;
}

template <typename T>
int ConcreteVertexIterator<T>::currentServerIndex() const {
  return -1;
}

template <typename T>
void ConcreteVertexIterator<T>::operator++(int) {}

template <typename T>
void ConcreteVertexIterator<T>::operator++() {}

template <typename T>
void ConcreteVertexIterator<T>::rewind() {}

template class ConcreteVertexIterator<int>;
template class ConcreteVertexIterator<float>;
template class ConcreteVertexIterator<double>;
template class ConcreteVertexIterator<long double>;
