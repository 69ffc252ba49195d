#include "shapes/quadmesh.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "images/colormap.h"
#include "linalg/vremimatrix.h"
#include "shapes/shapeinterpolation.h"
#include "shapes/shapeset.h"
#include "shapes/shapetextreader.h"
#include "shapes/trimesh.h"
#include "support/arithmetic.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"

namespace {

const char* const kCurveSize = "Incompatible curve size";
const char* const kDimensions = "Incompatible mesh dimensions";
const char* const kNullMesh = "Null mesh in list";
const char* const kNotCompatible = "Shapes are not compatible for addition";

// Vertex j of each of the first height curves becomes former vertex
// (s + j) mod w; the coordinates do not move.
template <typename U>
void turnStack(VertexStack<U>& stack, int height, unsigned int s) {
  for (int k = 0; k < height; ++k) stack[k].setOrigin(static_cast<int>(s));
}

}  // namespace

template <typename T>
QuadMesh<T>::QuadMesh() : CurveStack<T>(), vertexColors(nullptr), beginCap(nullptr), endCap(nullptr) {}

template <typename T>
QuadMesh<T>::QuadMesh(int space, int height, int width, int capacity, int growth, bool isOpen)
    : CurveStack<T>(space, height, width, capacity, growth, isOpen),
      vertexColors(nullptr),
      beginCap(nullptr),
      endCap(nullptr) {}

template <typename T>
QuadMesh<T>::QuadMesh(const CurveStack<T>& stack)
    : CurveStack<T>(stack), vertexColors(nullptr), beginCap(nullptr), endCap(nullptr) {
  for (int k = 1; k < this->getHeight(); ++k)
    if ((*this)[k].getNumVertices() != (*this)[0].getNumVertices())
      raise<SizeError>("QuadMesh<T>::QuadMesh(const Curvestack<T>&)",
                       "Curve size is not constant along the curve stack");
}

template <typename T>
QuadMesh<T>::QuadMesh(const std::string& path)
    : CurveStack<T>(), vertexColors(nullptr), beginCap(nullptr), endCap(nullptr) {
  this->load(path);
}

template <typename T>
QuadMesh<T>::QuadMesh(const QuadMesh& other)
    : CurveStack<T>(other), vertexColors(nullptr), beginCap(nullptr), endCap(nullptr) {
  std::unique_ptr<QuadMesh> begin(other.beginCap ? new QuadMesh(*other.beginCap) : nullptr);
  std::unique_ptr<QuadMesh> end(other.endCap ? new QuadMesh(*other.endCap) : nullptr);
  std::unique_ptr<QuadMesh<int>> colors(other.vertexColors ? new QuadMesh<int>(*other.vertexColors) : nullptr);
  // The begin cap is listed before the end cap.
  if (begin) setCap(beginCap, begin.release());
  if (end) setCap(endCap, end.release());
  vertexColors = colors.release();
}

template <typename T>
QuadMesh<T>::~QuadMesh() {
  destroyCaps();
  delete vertexColors;
}

template <typename T>
QuadMesh<T>& QuadMesh<T>::operator=(const QuadMesh& other) {
  if (&other == this) return *this;
  // The copies first, so that a failure leaves the mesh as it was.
  std::unique_ptr<QuadMesh> begin(other.beginCap ? new QuadMesh(*other.beginCap) : nullptr);
  std::unique_ptr<QuadMesh> end(other.endCap ? new QuadMesh(*other.endCap) : nullptr);
  this->assign(other);
  destroyCaps();
  if (begin) setCap(beginCap, begin.release());
  if (end) setCap(endCap, end.release());
  return *this;
}

template <typename T>
void QuadMesh<T>::detach() {
  CurveStack<T>::detach();
  if (beginCap) beginCap->detach();
  if (endCap) endCap->detach();
  if (vertexColors) vertexColors->detach();
}

template <typename T>
Shape<T>* QuadMesh<T>::clone() const {
  return new QuadMesh(*this);
}

template <typename T>
int QuadMesh<T>::read(std::istream& in) {
  ShapeTextReader reader(in, "int QuadMesh<T>::read(istream&)");
  typename VertexStack<T>::Body body;
  VertexStack<T>::parseBody(reader, body, true);
  this->commitBody(body);
  this->setOpen(body.code == 5);
  return body.code;
}

template <typename T>
int QuadMesh<T>::getWidth() const {
  return this->getHeight() == 0 ? 0 : (*this)[0].getNumVertices();
}

template <typename T>
void QuadMesh<T>::setCap(QuadMesh*& field, QuadMesh* cap) {
  std::unique_ptr<QuadMesh> owned(cap);
  this->getExtensions()->addShape(cap, false);
  field = owned.release();
}

template <typename T>
void QuadMesh<T>::destroyCap(QuadMesh*& field) {
  if (field == nullptr) return;
  // Out of the set first: it must never list a deleted cap.
  this->getExtensions()->removeShape(field);
  delete field;
  field = nullptr;
}

template <typename T>
void QuadMesh<T>::destroyBeginCap() {
  destroyCap(beginCap);
}

template <typename T>
void QuadMesh<T>::destroyEndCap() {
  destroyCap(endCap);
}

template <typename T>
void QuadMesh<T>::destroyCaps() {
  destroyBeginCap();
  destroyEndCap();
}

template <typename T>
void QuadMesh<T>::setVertexColors(QuadMesh<int>* colors) {
  if (colors == vertexColors) return;
  if (colors != nullptr && (colors->getHeight() != this->getHeight() || colors->getWidth() != getWidth()))
    raise<SizeError>("void QuadMesh<T>::setVertexColors(...)", "Incompatible color array dimensions");
  delete vertexColors;
  vertexColors = colors;
}

template <typename T>
void QuadMesh<T>::checkCurveSize(const Curve<T>& curve, const char* where) const {
  if (this->getHeight() > 0 && curve.getNumVertices() != getWidth()) raise<SizeError>(where, kCurveSize);
}

template <typename T>
void QuadMesh<T>::prepend(const Curve<T>& curve) {
  checkCurveSize(curve, "void QuadMesh<T>::prepend(const Curve<T>&)");
  destroyBeginCap();
  CurveStack<T>::insert(0, curve);
}

template <typename T>
void QuadMesh<T>::append(const Curve<T>& curve) {
  checkCurveSize(curve, "void QuadMesh<T>::append(const Curve<T>&)");
  destroyEndCap();
  CurveStack<T>::insert(static_cast<unsigned int>(this->getHeight()), curve);
}

template <typename T>
void QuadMesh<T>::insert(int index, const Curve<T>& curve) {
  const char* where = "void QuadMesh<T>::insert(const unsigned int,const Curve<T>&)";
  checkCurveSize(curve, where);
  const int height = this->getHeight();
  if (index < 0 || index > height) raise<UsageError>(where, "Level index out of range");
  if (index == 0) destroyBeginCap();
  if (index == height) destroyEndCap();
  CurveStack<T>::insert(static_cast<unsigned int>(index), curve);
}

template <typename T>
void QuadMesh<T>::operator+=(const Shape<T>& shape) {
  combine(dynamic_cast<const QuadMesh&>(shape), false);
}

template <typename T>
void QuadMesh<T>::operator-=(const Shape<T>& shape) {
  combine(dynamic_cast<const QuadMesh&>(shape), true);
}

template <typename T>
void QuadMesh<T>::combine(const QuadMesh& other, bool subtract) {
  checkCombination(other, subtract);
  combineChecked(other, subtract);
}

template <typename T>
void QuadMesh<T>::checkCombination(const QuadMesh& other, bool subtract) const {
  const char* where =
      subtract ? "void QuadMesh<T>::operator-=(const QuadMesh&)" : "void QuadMesh<T>::operator+=(const QuadMesh&)";
  const int height = this->getHeight();
  if (other.getHeight() != height) raise<SizeError>(where, "Incompatible mesh heights");
  try {
    // The test of the curves' own operator+=, made for every pair first.
    for (int k = 0; k < height; ++k) {
      const Curve<T>& mine = (*this)[k];
      const Curve<T>& theirs = other[k];
      if (mine.getShapeType() != theirs.getShapeType() || mine.getSpace() != theirs.getSpace() ||
          mine.getSize() != theirs.getSize())
        raise<UsageError>(subtract ? "void Shape<T>::operator-=(const Shape&)" : "void Shape<T>::operator+=(const Shape&)",
                          kNotCompatible);
    }
    if (beginCap && other.beginCap) beginCap->checkCombination(*other.beginCap, subtract);
    if (endCap && other.endCap) endCap->checkCombination(*other.endCap, subtract);
  } catch (Exception& error) {
    error.addCall(where);
    throw Exception(error);
  }
}

template <typename T>
void QuadMesh<T>::combineChecked(const QuadMesh& other, bool subtract) {
  for (int k = 0; k < this->getHeight(); ++k) {
    if (subtract)
      (*this)[k] -= other[k];
    else
      (*this)[k] += other[k];
  }
  if (beginCap) {
    if (other.beginCap)
      beginCap->combineChecked(*other.beginCap, subtract);
    else
      destroyBeginCap();
  }
  if (endCap) {
    if (other.endCap)
      endCap->combineChecked(*other.endCap, subtract);
    else
      destroyEndCap();
  }
}

template <typename T>
void QuadMesh<T>::buildCaps() {
  buildBeginCap();
  buildEndCap();
}

template <typename T>
void QuadMesh<T>::buildBeginCap() {
  if (this->getHeight() == 0) raise<SizeError>("void QuadMesh<T>::buildBeginCap()", "This mesh contains no contour");
  if (this->open) return;
  replaceCap(beginCap, (*this)[0]);
}

template <typename T>
void QuadMesh<T>::buildEndCap() {
  if (this->getHeight() == 0) raise<SizeError>("void QuadMesh<T>::buildEndCap()", "This mesh contains no contour");
  if (this->open) return;
  replaceCap(endCap, (*this)[this->getHeight() - 1]);
}

template <typename T>
void QuadMesh<T>::replaceCap(QuadMesh*& field, const Curve<T>& boundary) {
  std::unique_ptr<QuadMesh> cap(new QuadMesh(this->getSpace(), 10, getWidth(), 0, 0, false));
  fillCap(boundary, *cap);
  destroyCap(field);
  setCap(field, cap.release());
}

template <typename T>
void QuadMesh<T>::buildCap(const Curve<T>& curve, QuadMesh& cap) {
  fillCap(curve, cap);
  this->getExtensions()->addShape(&cap, false);
}

template <typename T>
void QuadMesh<T>::fillCap(const Curve<T>& curve, QuadMesh& cap) const {
  if constexpr (std::is_integral_v<T>) {
    (void)curve;
    (void)cap;
    raise<TypeError>("void QuadMesh<int>::buildCap(const Curve<int>&, QuadMesh&)", "Method undefined for type 'int'");
  } else {
    const Vector<T> c = curve.cog();
    Vector<T> back(c);
    for (int i = 0; i < back.getSize(); ++i) back[i] = -c[i];
    // The tip: the boundary shrunk to 1 % about its centroid, in this order.
    Curve<T> tip(curve);
    tip.detach();
    tip.translate(back);
    tip *= T(0.01);
    tip.translate(c);

    ShapeInterpolation<T> interpolation;
    interpolation.setSourceShape(curve);
    interpolation.setTargetShape(tip);
    const int n = cap.getHeight();
    if (n == 0) return;
    cap[0] = curve;
    cap[n - 1] = tip;
    for (int i = 1; i + 1 < n; ++i) {
      const T t = T(1) - std::sqrt(T(n - 1 - i) / T(n - 1));
      interpolation.apply(t, cap[i]);
    }
    cap.detach();
  }
}

template <typename T>
void QuadMesh<T>::extendToCaps() {
  // Checked before anything moves: the stack insertions below would refuse
  // a cap curve only after the cap had lost its boundary.
  for (const QuadMesh* cap : {beginCap, endCap}) {
    if (cap == nullptr) continue;
    for (int k = 1; k < cap->getHeight(); ++k)
      if ((*cap)[k].isOpen() != this->open) raise<TypeError>("void CurveStack<T>::insert(...)", "Closure mismatch");
  }
  CurveStack<T>& stack = *this;
  if (beginCap && beginCap->getHeight() > 0) {
    beginCap->remove(0);
    beginCap->reverse();
    stack.prepend(static_cast<const VertexStack<T>&>(*beginCap));
  }
  if (endCap && endCap->getHeight() > 0) {
    endCap->remove(0);
    stack.append(static_cast<const VertexStack<T>&>(*endCap));
  }
  destroyCaps();
}

template <typename T>
unsigned int QuadMesh<T>::findMatch(const QuadMesh& other) const {
  const int height = this->getHeight();
  const int width = getWidth();
  if (other.getHeight() != height || other.getWidth() != width)
    raise<SizeError>("unsigned int QuadMesh::findMatch(const QuadMesh&) const", kDimensions);
  if (this->isOpen() || other.isOpen())
    raise<TypeError>("unsigned int QuadMesh<T>::findMatch(const QuadMesh&) const", "Cannot match open meshes");
  if (width <= 1) return 0;
  unsigned int best = 0;
  T bestScore = T(0);
  for (int s = 0; s < width; ++s) {
    T score = T(0);
    for (int i = 0; i < height; ++i) {
      const Curve<T>& mine = (*this)[i];
      const Curve<T>& theirs = other[i];
      for (int j = 0; j < width; ++j) score = wrapAdd(score, mine[(s + j) % width].scalarProduct(theirs[j]));
    }
    if (s == 0 || score > bestScore) {
      bestScore = score;
      best = static_cast<unsigned int>(s);
    }
  }
  return best;
}

template <typename T>
unsigned int QuadMesh<T>::match(const QuadMesh& other) {
  const unsigned int s = findMatch(other);
  const int height = this->getHeight();
  turnStack(*this, height, s);
  if (beginCap) turnStack(*beginCap, beginCap->getHeight(), s);
  if (endCap) turnStack(*endCap, endCap->getHeight(), s);
  if (vertexColors) {
    turnStack(*vertexColors, std::min(height, vertexColors->getHeight()), s);
    if (QuadMesh<int>* cap = vertexColors->getBeginCap()) turnStack(*cap, cap->getHeight(), s);
    if (QuadMesh<int>* cap = vertexColors->getEndCap()) turnStack(*cap, cap->getHeight(), s);
  }
  return s;
}

template <typename T>
QuadMesh<T> QuadMesh<T>::mean(std::vector<const QuadMesh*>& meshes) {
  const char* where = "QuadMesh<T> QuadMesh<T>::mean(...)";
  for (const QuadMesh* mesh : meshes)
    if (mesh == nullptr) raise<UsageError>(where, kNullMesh);
  QuadMesh result;
  if (meshes.empty()) return result;
  result = *meshes.front();
  result.detach();
  for (std::size_t k = 1; k < meshes.size(); ++k) {
    try {
      result += *meshes[k];
    } catch (Exception& error) {
      error.addWhere(where);
      throw Exception(error);
    }
  }
  result /= static_cast<T>(meshes.size());
  return result;
}

template <typename T>
Matrix<T> QuadMesh<T>::varianceMap(const QuadMesh& mesh, const std::vector<const QuadMesh*>& meshes) {
  const char* where = "Matrix<T> QuadMesh<T>::varianceMap(...)";
  for (const QuadMesh* m : meshes)
    if (m == nullptr) raise<UsageError>(where, kNullMesh);
  const int height = mesh.getHeight();
  const int width = mesh.getWidth();
  // Every curve read below must hold the width, the reference's included.
  const auto fits = [&](const QuadMesh& m) {
    if (m.getHeight() < height) return false;
    for (int i = 0; i < height; ++i)
      if (m[i].getNumVertices() < width) return false;
    return true;
  };
  if (!fits(mesh)) raise<SizeError>(where, kDimensions);
  for (const QuadMesh* m : meshes)
    if (!fits(*m)) raise<SizeError>(where, kDimensions);
  const T count = static_cast<T>(meshes.size());
  if constexpr (std::is_integral_v<T>) checkedDiv(T(0), count, where);

  Matrix<T> variance(height, width);
  variance.setZeros();
  for (const QuadMesh* m : meshes)
    for (int i = 0; i < height; ++i)
      for (int j = 0; j < width; ++j)
        variance(i, j) = wrapAdd(variance(i, j), (*m)[i][j].sdistance(mesh[i][j]));
  for (int i = 0; i < height; ++i)
    for (int j = 0; j < width; ++j) variance(i, j) = checkedDiv(variance(i, j), count, where);
  return variance;
}

template <typename T>
QuadMesh<int> QuadMesh<T>::closestPointMap(const QuadMesh& other) const {
  return QuadMesh<int>(CurveStack<T>::closestPointMap(other));
}

template <typename T>
TriMesh<T> QuadMesh<T>::toTriMesh(const bool flag) const {
  (void)flag;
  const char* where = "TriMesh<T> QuadMesh<T>::toTriMesh(const bool) const";
  if constexpr (std::is_integral_v<T>) {
    raise<TypeError>("TriMesh<int> QuadMesh<int>::toTriMesh(const bool) const", "Method undefined for type 'int'");
  } else {
    if (this->getSpace() != 3) raise<SizeError>(where, "Mesh is not three-dimensional");
    const int height = this->getHeight();
    const int width = getWidth();
    TriMesh<T> result(3, this->getNumVertices(), 0, 0);
    int k = 0;
    for (int i = 0; i < height; ++i) {
      const Curve<T>& curve = (*this)[i];
      for (int j = 0; j < curve.getNumVertices(); ++j) result[k++] = curve[j];
    }
    // Without vertices a closed strip has no wrap-around pair: it would name vertex −1.
    if (width == 0) return result;
    for (int i = 0; i + 1 < height; ++i) {
      const int d = i * width;
      for (int c = d; c + 1 < d + width; ++c) {
        result.addTriangle(c, c + 1, c + width);
        result.addTriangle(c + width, c + 1, c + width + 1);
      }
      if (!this->open) {
        result.addTriangle(d + width - 1, d, d + 2 * width - 1);
        result.addTriangle(d + 2 * width - 1, d, d + width);
      }
    }
    return result;
  }
}

template <typename T>
QuadMesh<int> QuadMesh<T>::buildVertexColors(const Matrix<T>& values, const Colormap& colormap) {
  if (colormap.getSize() < 256)
    raise<SizeError>("QuadMesh<int> QuadMesh<T>::buildVertexColors(const Matrix<T>&, const Colormap&)",
                     "Colormap has fewer than 256 entries");
  const T max = values.max().max();
  const T min = values.min().min();
  const int rows = values.getSize1();
  const int columns = values.getSize2();
  // The product with 255 and the floor in double, in long double for that type.
  using Wide = std::conditional_t<std::is_same_v<T, long double>, long double, double>;
  QuadMesh<int> colors(3, rows, columns, 0, 0, false);
  const unsigned char* red = colormap.getRed();
  const unsigned char* green = colormap.getGreen();
  const unsigned char* blue = colormap.getBlue();
  for (int r = 0; r < rows; ++r) {
    Curve<int>& curve = colors[r];
    for (int c = 0; c < columns; ++c) {
      const T u = values(r, c);
      int index;
      if (u < min) {
        index = 0;
      } else if (u > max) {
        index = 255;
      } else {
        Wide ratio;
        if constexpr (std::is_integral_v<T>)
          ratio = (static_cast<double>(u) - static_cast<double>(min)) /
                  (static_cast<double>(max) - static_cast<double>(min));
        else
          ratio = static_cast<Wide>((u - min) / (max - min));
        // A range of 0 (NaN ratio) or a NaN value gives entry 0.
        index = floatToInt(std::floor(ratio * Wide(255)));
        if (index < 0) index = 0;
        if (index > 255) index = 255;
      }
      Vector<int>& vertex = curve[c];
      vertex[0] = red[index];
      vertex[1] = green[index];
      vertex[2] = blue[index];
    }
  }
  return colors;
}

template class QuadMesh<int>;
template class QuadMesh<float>;
template class QuadMesh<double>;
template class QuadMesh<long double>;
