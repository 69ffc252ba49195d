#include "shapes/shapeset.h"

#include <algorithm>
#include <memory>

#include "shapes/quadmesh.h"
#include "support/arithmetic.h"
#include "support/raise.h"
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

template <typename T>
ShapeSet<T>* ShapeSet<T>::clone() const {
  std::vector<std::unique_ptr<Shape<T>>> copies(shapes.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (shapes[i] == nullptr) continue;
    copies[i].reset(shapes[i]->clone());
    // A shape copy comes without a name.
    copies[i]->setName(shapes[i]->getName());
  }
  auto result = std::make_unique<ShapeSet>();
  result->name = name;
  result->referenceFlags = referenceFlags;
  result->shapes.reserve(shapes.size());
  for (auto& copy : copies) result->shapes.push_back(copy.get());
  for (auto& copy : copies) copy.release();
  return result.release();
}

template <typename T>
Shape<T>* ShapeSet<T>::average() const {
  const char* where = "Shape<T>& ShapeSet<T>::average() const";
  if (shapes.empty()) return nullptr;
  for (const Shape<T>* shape : shapes)
    if (shape == nullptr) raise<UsageError>(where, "Null shape in set");
  if (!onlyShapeType(shapes.front()->getShapeType()))
    raise<UsageError>(where, "Shapes in this set are not of the same type");
  std::unique_ptr<Shape<T>> mean(shapes.front()->clone());
  // Else the sums below would land in entry 0, which shares the copy's server.
  mean->detach();
  for (std::size_t i = 1; i < shapes.size(); ++i) *mean += *shapes[i];
  *mean /= static_cast<T>(shapes.size());
  return mean.release();
}

namespace {

// Names end up as path pieces: none may climb out of or into a directory.
bool usableInFileName(const std::string& name) {
  return name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

template <typename T>
void ShapeSet<T>::save(const std::string& directory, bool overwrite) const {
  const char* where = "void ShapeSet<T>::save(const string&,bool) const";
  if (directory.empty()) raise<UsageError>(where, "Empty directory name");
  if (!usableInFileName(name)) raise<UsageError>(where, "Name not usable in a file name: " + name);
  for (const Shape<T>* shape : shapes)
    if (shape != nullptr && !usableInFileName(shape->getName()))
      raise<UsageError>(where, "Name not usable in a file name: " + shape->getName());
  const std::string separator = directory.back() == '/' ? "" : "/";
  for (const Shape<T>* shape : shapes)
    if (shape != nullptr) shape->save(directory + separator + name + "-" + shape->getName(), overwrite);
}

template <typename T>
Vector<int> ShapeSet<T>::matchSurfaces(const ShapeSet& other) {
  Vector<int> shifts(getSize());
  shifts.fill(0);
  for (int i = 0; i < getSize(); ++i) {
    auto* mesh = dynamic_cast<QuadMesh<T>*>(shapes[static_cast<std::size_t>(i)]);
    if (mesh == nullptr || mesh->isOpen() || i >= other.getSize()) continue;
    const auto* reference = dynamic_cast<const QuadMesh<T>*>(other[i]);
    if (reference == nullptr) continue;
    shifts[i] = static_cast<int>(mesh->match(*reference));
  }
  return shifts;
}

template <typename T>
ShapeSet<T> ShapeSet<T>::computeMean(const std::vector<ShapeSet*>& sets) {
  ShapeSet result;
  result.setName("mean");
  if (sets.empty() || sets.front() == nullptr) return result;
  const int positions = sets.front()->getSize();
  try {
    for (int c = 0; c < positions; ++c) {
      std::vector<const QuadMesh<T>*> meshes;
      const ShapeSet* first = nullptr;
      for (const ShapeSet* set : sets) {
        if (set == nullptr || c >= set->getSize()) continue;
        const auto* mesh = dynamic_cast<const QuadMesh<T>*>((*set)[c]);
        if (mesh == nullptr) continue;
        if (first == nullptr) first = set;
        meshes.push_back(mesh);
      }
      if (first == nullptr) {
        result.addShape(nullptr, false);
        continue;
      }
      auto mean = std::make_unique<QuadMesh<T>>(QuadMesh<T>::mean(meshes));
      mean->setName(meshes.front()->getName());
      result.addShape(mean.get(), first->isReference(c));
      mean.release();
    }
  } catch (...) {
    result.clear();
    throw;
  }
  return result;
}

template class ShapeSet<int>;
template class ShapeSet<float>;
template class ShapeSet<double>;
template class ShapeSet<long double>;
