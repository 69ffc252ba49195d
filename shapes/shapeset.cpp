#include "shapes/shapeset.h"

#include <algorithm>

#include "support/arithmetic.h"

template <typename T>
ShapeSet<T>::ShapeSet() : name(), shapes(), referenceFlags() {}

template <typename T>
ShapeSet<T>::ShapeSet(ShapeSet&& other) noexcept
    : name(std::move(other.name)), shapes(std::move(other.shapes)), referenceFlags(std::move(other.referenceFlags)) {}

template <typename T>
ShapeSet<T>::~ShapeSet() = default;

template <typename T>
void ShapeSet<T>::clear() {
  // A pointer may stand in the list more than once: delete each distinct one once.
  std::vector<Shape<T>*> distinct;
  distinct.swap(shapes);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  for (Shape<T>* shape : distinct) delete shape;
  referenceFlags.clear();
}

template <typename T>
int ShapeSet<T>::numVertices() const {
  int total = 0;
  for (const Shape<T>* shape : shapes)
    if (shape != nullptr) total = wrapAdd(total, shape->getNumVertices());
  return total;
}

template <typename T>
bool ShapeSet<T>::onlyShapeType(ShapeType type) const {
  if (shapes.empty()) return false;
  for (const Shape<T>* shape : shapes)
    if (shape == nullptr || shape->getShapeType() != type) return false;
  return true;
}

template <typename T>
bool ShapeSet<T>::onlyReference() const {
  if (referenceFlags.empty()) return false;
  for (bool flag : referenceFlags)
    if (!flag) return false;
  return true;
}

template <typename T>
void ShapeSet<T>::addShape(Shape<T>* shape, bool reference) {
  shapes.push_back(shape);
  try {
    referenceFlags.push_back(reference);
  } catch (...) {
    shapes.pop_back();
    throw;
  }
}

template <typename T>
void ShapeSet<T>::removeShape(Shape<T>* shape) {
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (shapes[i] == shape) {
      shapes.erase(shapes.begin() + static_cast<std::ptrdiff_t>(i));
      referenceFlags.erase(referenceFlags.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

template <typename T>
ShapeSet<T> ShapeSet<T>::referenceShapeSet() const {
  ShapeSet result;
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (referenceFlags[i]) result.addShape(shapes[i], true);
  return result;
}

template class ShapeSet<int>;
template class ShapeSet<float>;
template class ShapeSet<double>;
template class ShapeSet<long double>;
