#include "shapes/curve.h"

#include <climits>
#include <typeinfo>

#include "shapes/edge.h"

template <typename T>
Curve<T>::Curve() : Vertices<T>(), open(false) {}

template <typename T>
Curve<T>::Curve(int space, int size, int capacity, int growth, bool isOpen)
    : Vertices<T>(space, size, capacity, growth), open(isOpen) {}

template <typename T>
Curve<T>::Curve(const Vertices<T>& vertices, bool isOpen) : Vertices<T>(vertices), open(isOpen) {}

template <typename T>
Curve<T>::Curve(const Curve& other) : Vertices<T>(other), open(other.open) {}

template <typename T>
Curve<T>::Curve(const std::string& path) : Vertices<T>(), open(false) {
  // Here rather than through the list's path constructor, so that the
  // curve's own read sets the flag.
  this->load(path);
}

template <typename T>
Curve<T>::~Curve() = default;

template <typename T>
void Curve<T>::assign(const VertexClient<T>& other) {
  if (&other == this) return;
  const Curve& curve = dynamic_cast<const Curve&>(other);
  Vertices<T>::assign(other);
  open = curve.open;
}

template <typename T>
Curve<T>& Curve<T>::operator=(const Curve& other) {
  this->assign(other);
  return *this;
}

template <typename T>
Shape<T>* Curve<T>::clone() const {
  return new Curve(*this);
}

template <typename T>
int Curve<T>::read(std::istream& in) {
  // The list reader changes nothing when it throws, so neither does this.
  const int code = Vertices<T>::read(in);
  open = code == 1;
  return code;
}

template <typename T>
ConcreteEdgeIterator<T>* Curve<T>::edgeIterator() {
  return new CurveEdgeIterator(*this);
}

template <typename T>
ConcreteEdgeIterator<T>* Curve<T>::edgeIterator() const {
  return new CurveEdgeIterator(*this);
}

template <typename T>
Curve<T>::CurveEdgeIterator::CurveEdgeIterator(const Curve& c) : position(0), curve(&c), closingPending(false) {
  rewind();
}

template <typename T>
Curve<T>::CurveEdgeIterator::~CurveEdgeIterator() {
  dropEdge();
}

template <typename T>
void Curve<T>::CurveEdgeIterator::dropEdge() {
  delete this->currentEdge;
  this->currentEdge = nullptr;
}

template <typename T>
void Curve<T>::CurveEdgeIterator::rewind() {
  position = 0;
  dropEdge();
  closingPending = curve->isClosed();
  if (curve->getNumVertices() > 1) this->currentEdge = new Edge<T>(*curve, 0, 1);
}

template <typename T>
void Curve<T>::CurveEdgeIterator::operator++(int) {
  // Past the end the position goes on counting, short of overflowing.
  if (position < INT_MAX) ++position;
  if (this->currentEdge == nullptr) return;
  const int n = curve->getNumVertices();
  // A curve that lost vertices during the walk ends it rather than being
  // indexed past its end.
  if (n < 2) {
    dropEdge();
    return;
  }
  Edge<T>& edge = *this->currentEdge;
  if (position < n - 1) {
    edge.setIndex(0, curve->getIndex(position));
    edge.setIndex(1, curve->getIndex(position + 1));
  } else if (closingPending) {
    edge.setIndex(0, curve->getIndex(n - 1));
    edge.setIndex(1, curve->getIndex(0));
    closingPending = false;
  } else {
    dropEdge();
  }
}

template <typename T>
bool Curve<T>::CurveEdgeIterator::operator==(const ConcreteEdgeIterator<T>& other) const {
  const CurveEdgeIterator& it = dynamic_cast<const CurveEdgeIterator&>(other);
  return curve == it.curve && position == it.position;
}

template <typename T>
bool Curve<T>::CurveEdgeIterator::operator!=(const ConcreteEdgeIterator<T>& other) const {
  const CurveEdgeIterator& it = dynamic_cast<const CurveEdgeIterator&>(other);
  return curve != it.curve || position != it.position;
}

template <typename T>
bool Curve<T>::CurveEdgeIterator::isPrevious(const CurveEdgeIterator& other) const {
  if (curve == nullptr || curve != other.curve) return false;
  if (position == other.position - 1) return true;
  const int n = curve->getNumVertices();
  return curve->isClosed() && position == n - 1 && other.position == 0;
}

template <typename T>
bool Curve<T>::CurveEdgeIterator::isNext(const CurveEdgeIterator& other) const {
  return other.isPrevious(*this);
}

template <typename T>
bool Curve<T>::CurveEdgeIterator::isAdjacent(const CurveEdgeIterator& other) const {
  return isPrevious(other) || isNext(other);
}

template class Curve<int>;
template class Curve<float>;
template class Curve<double>;
template class Curve<long double>;
