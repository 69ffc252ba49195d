/*
 * Gives the base edge iterator its empty walk: currentEdge starts null, and advancing or rewinding
 * leaves it untouched, so a loop that stops on a null current() ends at once unless a subclass
 * sets currentEdge.
 */
#include "shapes/concreteedgeiterator.h"

template <typename T>
ConcreteEdgeIterator<T>::ConcreteEdgeIterator() : currentEdge(nullptr) {}

template <typename T>
ConcreteEdgeIterator<T>::~ConcreteEdgeIterator() = default;

template <typename T>
Edge<T>* ConcreteEdgeIterator<T>::current() {
  return currentEdge;
}

template <typename T>
void ConcreteEdgeIterator<T>::operator++(int) {}

template <typename T>
void ConcreteEdgeIterator<T>::rewind() {}

template class ConcreteEdgeIterator<int>;
template class ConcreteEdgeIterator<float>;
template class ConcreteEdgeIterator<double>;
template class ConcreteEdgeIterator<long double>;
