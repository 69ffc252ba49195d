// ConcreteEdgeIterator<T>: the base of edge walks. By itself it is the empty
// walk of every shape kind without edges; curves hand out a subclass that owns
// the edge it yields. The caller deletes what edgeIterator() returned.
#ifndef CORVANE_SHAPES_CONCRETEEDGEITERATOR_H
#define CORVANE_SHAPES_CONCRETEEDGEITERATOR_H

template <typename T>
class Edge;

template <typename T>
class ConcreteEdgeIterator {
public:
  ConcreteEdgeIterator();
  ConcreteEdgeIterator(const ConcreteEdgeIterator&) = delete;
  ConcreteEdgeIterator& operator=(const ConcreteEdgeIterator&) = delete;
  virtual ~ConcreteEdgeIterator();

  virtual Edge<T>* current();
  virtual void operator++(int);
  virtual void rewind();

protected:
  Edge<T>* currentEdge;
};

#endif
