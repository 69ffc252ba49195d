#include "shapes/shapeset.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "linalg/vremimatrix.h"
#include "linalg/vremisquarematrix.h"
#include "shapes/curve.h"
#include "shapes/quadmesh.h"
#include "shapes/vertexstack.h"
#include "shapes/vertices.h"
#include "support/arithmetic.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"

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

// Distances over pairs of sets.

template <typename T>
void ShapeSet<T>::checkPairs(const ShapeSet& other, const char* where, bool nullsRefused) const {
  if (other.getSize() < getSize()) raise<SizeError>(where, "The other set has fewer shapes");
  if (!nullsRefused) return;
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (shapes[i] == nullptr || other.shapes[i] == nullptr) raise<UsageError>(where, "Null shape in set");
}

template <typename T>
Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet& other) const {
  checkPairs(other, "Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet<T>&) const", true);
  Vector<T> result(getSize());
  for (int i = 0; i < getSize(); ++i) result[i] = (*this)[i]->rmsDistance(*other[i]);
  return result;
}

template <typename T>
std::vector<Vector<T>> ShapeSet<T>::squareDistances(const ShapeSet& other) const {
  checkPairs(other, "std::vector<Vector<T>> ShapeSet<T>::squareDistances(const ShapeSet<T>&) const", true);
  std::vector<Vector<T>> result;
  result.reserve(shapes.size());
  for (int i = 0; i < getSize(); ++i) result.push_back((*this)[i]->squareDistances(*other[i]));
  return result;
}

template <typename T>
std::vector<std::vector<Vector<unsigned int>>> ShapeSet<T>::nearestNeighbors(const ShapeSet& other) const {
  checkPairs(other,
             "std::vector<std::vector<Vector<unsigned int>>> ShapeSet<T>::nearestNeighbors(const ShapeSet<T>&) const",
             false);
  std::vector<std::vector<Vector<unsigned int>>> result(shapes.size());
  for (int i = 0; i < getSize(); ++i)
    if ((*this)[i] != nullptr && other[i] != nullptr)
      result[static_cast<std::size_t>(i)] = (*this)[i]->nearestNeighbors(*other[i]);
  return result;
}

template <typename T>
std::vector<Matrix<T>> ShapeSet<T>::sdistance(const ShapeSet& other) const {
  const char* where = "std::vector<Matrix<T>> ShapeSet<T>::sdistance(const ShapeSet<T>&) const";
  checkPairs(other, where, false);
  const std::size_t n = shapes.size();
  std::vector<std::pair<const QuadMesh<T>*, const QuadMesh<T>*>> pairs(n, {nullptr, nullptr});
  // Every pair of meshes is checked before the first matrix is filled; the
  // curves of this mesh are checked too, as it may hold curves of other sizes.
  for (std::size_t j = 0; j < n; ++j) {
    const auto* mesh = dynamic_cast<const QuadMesh<T>*>(shapes[j]);
    const auto* otherMesh = dynamic_cast<const QuadMesh<T>*>(other.shapes[j]);
    if (mesh == nullptr || otherMesh == nullptr) continue;
    const int height = mesh->getHeight();
    const int width = mesh->getWidth();
    bool fits = otherMesh->getHeight() >= height;
    for (int k = 0; k < height && fits; ++k)
      fits = (*mesh)[k].getNumVertices() >= width && (*otherMesh)[k].getNumVertices() >= width;
    if (!fits) raise<SizeError>(where, "Incompatible mesh dimensions");
    pairs[j] = {mesh, otherMesh};
  }
  std::vector<Matrix<T>> result(n);
  for (std::size_t j = 0; j < n; ++j) {
    const QuadMesh<T>* mesh = pairs[j].first;
    if (mesh == nullptr) continue;
    const QuadMesh<T>& otherMesh = *pairs[j].second;
    const int height = mesh->getHeight();
    const int width = mesh->getWidth();
    Matrix<T>& distances = result[j];
    distances.setSize(height, width, false);
    for (int k = 0; k < height; ++k) {
      const Curve<T>& curve = (*mesh)[k];
      const Curve<T>& otherCurve = otherMesh[k];
      for (int l = 0; l < width; ++l) distances(k, l) = curve[l].sdistance(otherCurve[l]);
    }
  }
  return result;
}

// Registration of whole sets.

template <typename T>
VertexStack<T> ShapeSet<T>::asVertexStack() const {
  VertexStack<T> joined;
  for (const Shape<T>* shape : shapes) {
    if (shape == nullptr) continue;
    if (shape->isComposite())
      joined.append(dynamic_cast<const VertexStack<T>&>(*shape));
    else
      joined.append(dynamic_cast<const Vertices<T>&>(*shape));
    if (shape->hasExtensions()) joined.append(shape->getExtensions()->asVertexStack());
  }
  return joined;
}

template <typename T>
VertexStack<T> ShapeSet<T>::joinedStacks() const {
  VertexStack<T> joined;
  for (const Shape<T>* shape : shapes)
    if (shape != nullptr) joined.append(dynamic_cast<const VertexStack<T>&>(*shape));
  return joined;
}

template <typename T>
void ShapeSet<T>::computePAT(Vector<T>& t, SquareMatrix<T>& R) const {
  joinedStacks().computePAT(t, R);
}

template <typename T>
void ShapeSet<T>::applyPAT() {
  Vector<T> t;
  SquareMatrix<T> R;
  computePAT(t, R);
  for (Shape<T>* shape : shapes) {
    if (shape == nullptr) continue;
    shape->translate(t);
    shape->multiply(R);
  }
}

template <typename T>
void ShapeSet<T>::computeLSRegistration(const ShapeSet& target, Vector<T>& t, SquareMatrix<T>& R) const {
  const VertexStack<T> source = joinedStacks();
  const VertexStack<T> joinedTarget = target.joinedStacks();
  source.computeLSRegistration(t, R, joinedTarget);
}

template <typename T>
void ShapeSet<T>::computeICPLSRegistration(const ShapeSet& target, Vector<T>& t, SquareMatrix<T>& R) const {
  const char* where = "void ShapeSet<T>::computeICPLSRegistration(const ShapeSet<T>&,Vector<T>&,SquareMatrix<T>&) const";
  if (target.getSize() < getSize()) raise<SizeError>(where, "The target set has fewer shapes than this set");
  for (std::size_t a = 0; a < shapes.size(); ++a)
    if (shapes[a] == nullptr || target.shapes[a] == nullptr) raise<UsageError>(where, "Null shape in set");
  const VertexStack<T> source = joinedStacks();
  const VertexStack<T> joinedTarget = target.joinedStacks();
  // A locator of target member a names its level within that member: move it
  // past the levels of the target members before a.
  std::vector<Vector<unsigned int>> locators;
  locators.reserve(static_cast<std::size_t>(source.getNumVertices()));
  unsigned int offset = 0;
  for (std::size_t a = 0; a < shapes.size(); ++a) {
    const Shape<T>& member = *target.shapes[a];
    for (Vector<unsigned int>& locator : shapes[a]->nearestNeighbors(member)) {
      if (locator.getSize() > 0) locator[0] += offset;
      locators.push_back(std::move(locator));
    }
    offset += static_cast<unsigned int>(dynamic_cast<const VertexStack<T>&>(member).getHeight());
  }
  source.computeLSRegistration(t, R, joinedTarget, locators);
}

template <typename T>
Vertices<T> ShapeSet<T>::centroids() const {
  const char* where = "Vertices<T> ShapeSet<T>::centroids() const";
  if (shapes.empty()) return Vertices<T>();
  for (const Shape<T>* shape : shapes)
    if (shape == nullptr) raise<UsageError>(where, "Null shape in set");
  const int d = shapes.front()->getSpace();
  for (const Shape<T>* shape : shapes)
    if (shape->getSpace() != d) raise<SizeError>(where, "Members differ in space dimension");
  Vertices<T> result(d, getSize(), 0, 0);
  for (int i = 0; i < getSize(); ++i) result[i] = (*this)[i]->cog();
  return result;
}

template class ShapeSet<int>;
template class ShapeSet<float>;
template class ShapeSet<double>;
template class ShapeSet<long double>;
