/*
 * Keeps a list of shape pointers and a parallel list of reference flags, where entry i of one
 * belongs to entry i of the other. addShape and removeShape keep the two lists the same length.
 * Pairwise operations match member i with member i of another set, which may be longer but not
 * shorter. Alignment and registration join the members into one VertexStack and compute a single
 * transform for all of them. Member shapes are deleted only by clear; clone gives the copy members
 * of its own.
 */
#include "shapes/shapeset.h"

#include <algorithm>
#include <memory>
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
  // Swapping first leaves the set empty before any delete, so it never lists a deleted shape.
  distinct.swap(shapes);
  std::sort(distinct.begin(), distinct.end());
  // unique only drops adjacent repeats, hence the sort: [a, b, a] sorts to [a, a, b], shrinks to
  // [a, b], and each is deleted once. A null pointer is deleted harmlessly.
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
  // An empty set matches no type, and any null member fails the test.
  if (shapes.empty()) return false;
  for (const Shape<T>* shape : shapes)
    if (shape == nullptr || shape->getShapeType() != type) return false;
  return true;
}

template <typename T>
bool ShapeSet<T>::onlyReference() const {
  // An empty set is not a reference-only set.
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
  // Only the first occurrence is removed, the shape is not deleted, and an absent pointer leaves
  // the set as it was.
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
  // Members of other past this set's size are ignored. With nullsRefused false, the caller skips
  // null pairs itself.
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
  // One entry per member; a pair with a null side keeps an empty vector.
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
  // An entry stays null unless both sides are QuadMesh shapes, and the matrix at that position
  // stays default-built.
  std::vector<std::pair<const QuadMesh<T>*, const QuadMesh<T>*>> pairs(n, {nullptr, nullptr});
  // Every pair of meshes is checked before the first matrix is filled; the
  // curves of this mesh are checked too, as it may hold curves of other sizes.
  for (std::size_t j = 0; j < n; ++j) {
    const auto* mesh = dynamic_cast<const QuadMesh<T>*>(shapes[j]);
    const auto* otherMesh = dynamic_cast<const QuadMesh<T>*>(other.shapes[j]);
    if (mesh == nullptr || otherMesh == nullptr) continue;
    const int height = mesh->getHeight();
    const int width = mesh->getWidth();
    // For a mesh of height 3 and width 4, other must have at least 3 rows, and rows 0 to 2 of both
    // meshes need at least 4 vertices each.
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
    // Composite members are read as VertexStack and the others as Vertices. A member's extensions
    // follow it recursively, so nested extensions are included too.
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
  // Translating before multiplying gives v -> R·(v + t), the transform that computePAT defines.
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
  // Vertices pair by position in the two joined stacks, so the member order and sizes of both sets
  // decide the pairing.
  source.computeLSRegistration(t, R, joinedTarget);
}

template <typename T>
void ShapeSet<T>::computeICPLSRegistration(const ShapeSet& target, Vector<T>& t, SquareMatrix<T>& R) const {
  const char* where = "void ShapeSet<T>::computeICPLSRegistration(const ShapeSet<T>&,Vector<T>&,SquareMatrix<T>&) const";
  if (target.getSize() < getSize()) raise<SizeError>(where, "The target set has fewer shapes than this set");
  // Every pair is checked before any stack is joined or neighbour searched.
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
      // With target members of heights 3 and 2, the locator {1, 5} from member 1 becomes {4, 5},
      // since its level 1 is level 4 of the joined stack. An empty locator, from a member without
      // vertices, stays empty.
      if (locator.getSize() > 0) locator[0] += offset;
      locators.push_back(std::move(locator));
    }
    // The member must be a VertexStack, or std::bad_cast is thrown.
    offset += static_cast<unsigned int>(dynamic_cast<const VertexStack<T>&>(member).getHeight());
  }
  source.computeLSRegistration(t, R, joinedTarget, locators);
}

template <typename T>
Vertices<T> ShapeSet<T>::centroids() const {
  const char* where = "Vertices<T> ShapeSet<T>::centroids() const";
  // An empty set gives an empty Vertices.
  if (shapes.empty()) return Vertices<T>();
  for (const Shape<T>* shape : shapes)
    if (shape == nullptr) raise<UsageError>(where, "Null shape in set");
  // Every member must share the first member's space before anything is computed.
  const int d = shapes.front()->getSpace();
  for (const Shape<T>* shape : shapes)
    if (shape->getSpace() != d) raise<SizeError>(where, "Members differ in space dimension");
  Vertices<T> result(d, getSize(), 0, 0);
  // Each cog is computed in T, so an int set gets integer-divided centres.
  for (int i = 0; i < getSize(); ++i) result[i] = (*this)[i]->cog();
  return result;
}

template <typename T>
ShapeSet<T>* ShapeSet<T>::clone() const {
  // The unique_ptr entries delete the copies already made if a later clone or setName throws. A
  // pointer listed twice becomes two separate copies.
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
  // After the reserve these push_back calls cannot reallocate, so ownership passes to the result
  // only once every copy exists.
  for (auto& copy : copies) result->shapes.push_back(copy.get());
  for (auto& copy : copies) copy.release();
  return result.release();
}

template <typename T>
Shape<T>* ShapeSet<T>::average() const {
  const char* where = "Shape<T>& ShapeSet<T>::average() const";
  // An empty set gives null; otherwise the caller owns the result.
  if (shapes.empty()) return nullptr;
  for (const Shape<T>* shape : shapes)
    if (shape == nullptr) raise<UsageError>(where, "Null shape in set");
  if (!onlyShapeType(shapes.front()->getShapeType()))
    raise<UsageError>(where, "Shapes in this set are not of the same type");
  std::unique_ptr<Shape<T>> mean(shapes.front()->clone());
  // Else the sums below would land in entry 0, which shares the copy's server.
  mean->detach();
  // += raises UsageError for members of another space or size, and mean then frees the partial
  // sum. For three members, the sum of all three is divided by 3, as integer division when T is
  // int.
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
  // Every name is checked before the first file is written, so a bad name writes nothing. A
  // failing Shape::save still leaves the earlier files in place.
  if (!usableInFileName(name)) raise<UsageError>(where, "Name not usable in a file name: " + name);
  for (const Shape<T>* shape : shapes)
    if (shape != nullptr && !usableInFileName(shape->getName()))
      raise<UsageError>(where, "Name not usable in a file name: " + shape->getName());
  // Both "out" and "out/" give paths such as "out/set-a" for set "set" and member "a"; Shape::save
  // then adds the kind's extension.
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
    // Non-meshes, open meshes, positions past the end of other and non-mesh references keep a
    // shift of 0.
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
  // With no sets or a null first set, the result is empty; its name is still "mean".
  if (sets.empty() || sets.front() == nullptr) return result;
  // The first set fixes the number of positions, and shorter or null sets are skipped at positions
  // they lack.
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
        // A position where no set has a mesh gets a null entry, so later positions keep their
        // indices.
        result.addShape(nullptr, false);
        continue;
      }
      auto mean = std::make_unique<QuadMesh<T>>(QuadMesh<T>::mean(meshes));
      mean->setName(meshes.front()->getName());
      // The reference flag comes from the first set holding a mesh at c. If addShape throws, the
      // unique_ptr deletes mean.
      result.addShape(mean.get(), first->isReference(c));
      mean.release();
    }
  } catch (...) {
    // The means already added are deleted before the error is passed on.
    result.clear();
    throw;
  }
  return result;
}

template class ShapeSet<int>;
template class ShapeSet<float>;
template class ShapeSet<double>;
template class ShapeSet<long double>;
