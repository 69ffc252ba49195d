#include "shapes/trimesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <new>
#include <type_traits>

#include "shapes/boundingbox.h"
#include "shapes/coordinates3.h"
#include "shapes/edge.h"
#include "shapes/shapetextreader.h"
#include "shapes/shapetextwriter.h"
#include "support/arithmetic.h"
#include "support/filewriteerror.h"
#include "support/raise.h"
#include "support/sizeerror.h"

namespace {

// The angle weights take pi as this double, whatever T is.
constexpr double kPi = 3.141592653589793;

using coordinates3::dot;

// Vector<T>::angle on raw 3-vectors, bit for bit: the clamped cosine.
template <typename T>
T angle3(const T* x, const T* y) {
  const T a = std::sqrt(dot(x, x));
  const T b = std::sqrt(dot(y, y));
  T q = dot(x, y) / (a * b);
  if (q > T(1))
    q = T(1);
  else if (q < T(-1))
    q = T(-1);
  return std::acos(q);
}

template <typename T>
void normalize(T* x, int n) {
  T sum = T(0);
  for (int i = 0; i < n; ++i) sum += x[i] * x[i];
  const T length = std::sqrt(sum);
  if (length > T(0))
    for (int i = 0; i < n; ++i) x[i] = x[i] / length;
}

}  // namespace

// Slots.

template <typename T>
TriMesh<T>::Slot::Slot() : indexes(), corners{-1, -1, -1} {}

template <typename T>
TriMesh<T>::Slot::~Slot() {
  destroy();
}

template <typename T>
Triangle<T>* TriMesh<T>::Slot::triangle() {
  return live() ? std::launder(reinterpret_cast<Triangle<T>*>(room)) : nullptr;
}

template <typename T>
const Triangle<T>* TriMesh<T>::Slot::triangle() const {
  return live() ? std::launder(reinterpret_cast<const Triangle<T>*>(room)) : nullptr;
}

template <typename T>
void TriMesh<T>::Slot::destroy() {
  if (!live()) return;
  triangle()->~Triangle<T>();
  corners[0] = -1;
}

template <typename T>
typename TriMesh<T>::Slot& TriMesh<T>::newSlot(const Vector<int>* t, int a, int b, int c) {
  if (slotCount == INT32_MAX) throw std::bad_alloc();
  const std::size_t block = static_cast<std::size_t>(slotCount >> kBlockBits);
  if (block == blocks.size()) blocks.emplace_back(new Slot[kBlockSize]);
  Slot& s = storage(slotCount);
  // Built before the slot counts: a failure leaves it unused.
  new (s.room) Triangle<T>(*this, a, b, c);
  s.corners[0] = a;
  s.corners[1] = b;
  s.corners[2] = c;
  try {
    if (t == nullptr || t->getSize() == 3)
      s.indexes.setSize(3, s.corners);
    else
      s.indexes = *t;
  } catch (...) {
    s.destroy();
    throw;
  }
  ++slotCount;
  return s;
}

template <typename T>
void TriMesh<T>::dropTriangles() {
  blocks.clear();
  slotCount = 0;
}

// Construction and copying.

template <typename T>
TriMesh<T>::TriMesh() : Vertices<T>(), blocks(), slotCount(0), normals(), stars(), vertexColors() {}

template <typename T>
TriMesh<T>::TriMesh(int space, int numVertices, int capacity, int growth)
    : Vertices<T>(space, numVertices, capacity, growth),
      blocks(),
      slotCount(0),
      normals(),
      stars(static_cast<std::size_t>(std::max(numVertices, 0))),
      vertexColors() {}

template <typename T>
TriMesh<T>::TriMesh(const Vertices<T>& vertices)
    : Vertices<T>(vertices),
      blocks(),
      slotCount(0),
      normals(),
      stars(static_cast<std::size_t>(vertices.getNumVertices())),
      vertexColors() {}

template <typename T>
TriMesh<T>::TriMesh(const std::string& path) : TriMesh() {
  this->load(path);
}

template <typename T>
TriMesh<T>::TriMesh(const TriMesh& other)
    : Vertices<T>(other), blocks(), slotCount(0), normals(), stars(), vertexColors() {
  *this = other;
}

template <typename T>
TriMesh<T>::~TriMesh() {
  clear();
}

template <typename T>
TriMesh<T>& TriMesh<T>::operator=(const TriMesh& other) {
  Vertices<T>::assign(other);
  assign(other);
  return *this;
}

template <typename T>
void TriMesh<T>::assign(const TriMesh& other) {
  if (&other == this) return;
  clear();
  blocks.reserve(other.blocks.size());
  for (int i = 0; i < other.slotCount; ++i) {
    const Slot& from = other.slot(i);
    const std::size_t block = static_cast<std::size_t>(slotCount >> kBlockBits);
    if (block == blocks.size()) blocks.emplace_back(new Slot[kBlockSize]);
    Slot& to = storage(slotCount);
    // The copy shares the other's server and its server indexes.
    if (from.live()) new (to.room) Triangle<T>(*from.triangle());
    to.corners[0] = from.corners[0];
    to.corners[1] = from.corners[1];
    to.corners[2] = from.corners[2];
    if (from.indexes.data() == from.corners)
      to.indexes.setSize(3, to.corners);
    else
      to.indexes = from.indexes;
    ++slotCount;
  }
  stars = other.stars;
  normals = other.normals;
}

template <typename T>
Shape<T>* TriMesh<T>::clone() const {
  return new TriMesh(*this);
}

// Editing.

template <typename T>
void TriMesh<T>::clear() {
  dropTriangles();
  normals.setSize(0, true);
  stars.clear();
  stars.shrink_to_fit();
  vertexColors.reset();
}

template <typename T>
void TriMesh<T>::setSize(int n) {
  const char* where = "void TriMesh<T>::setSize(int)";
  if (n < 0) raise<SizeError>(where, "Negative vertex count");
  // A triangle left naming a vertex past the end would be read past the list
  // and written to a file no reader takes. Removed slots hold -1.
  for (int i = 0; i < slotCount; ++i) {
    const Vector<int>& t = getTriangleIndexes(i);
    if (t[0] >= n || t[1] >= n || t[2] >= n) raise<SizeError>(where, "A triangle names a vertex beyond the new size");
  }
  Vertices<T>::setSize(n, true);
  stars.resize(static_cast<std::size_t>(n));
}

template <typename T>
void TriMesh<T>::append(const Vertices<T>& vertices) {
  Vertices<T>::append(vertices);
  stars.resize(static_cast<std::size_t>(this->getNumVertices()));
}

template <typename T>
void TriMesh<T>::append(const Vector<T>& vertex) {
  Vertices<T>::append(vertex);
  stars.resize(static_cast<std::size_t>(this->getNumVertices()));
}

template <typename T>
void TriMesh<T>::checkTriangle(const Vector<int>& t) const {
  // A vertex number must name a vertex that has a star (clear() leaves none).
  const int n = std::min(this->getNumVertices(), static_cast<int>(stars.size()));
  bool valid = t.getSize() >= 3;
  for (int k = 0; valid && k < 3; ++k) valid = t[k] >= 0 && t[k] < n;
  if (!valid) raise<SizeError>("void TriMesh<T>::addTriangle(const Vector<int>&)", "Invalid vertex number in triangle");
}

template <typename T>
void TriMesh<T>::addChecked(const Vector<int>& t) {
  const int k = slotCount;
  newSlot(&t, t[0], t[1], t[2]);
  for (int c = 0; c < 3; ++c) stars[static_cast<std::size_t>(t[c])].push_back(k);
}

template <typename T>
void TriMesh<T>::addTriangle(const Vector<int>& t) {
  checkTriangle(t);
  addChecked(t);
}

template <typename T>
void TriMesh<T>::addTriangle(int a, int b, int c) {
  int corners[3] = {a, b, c};
  addTriangle(Vector<int>(3, corners));
}

template <typename T>
void TriMesh<T>::resetStars(const std::vector<std::size_t>& degree) {
  // Exactly the room each star will take: no growth slack per vertex.
  stars.resize(degree.size());
  for (std::size_t v = 0; v < degree.size(); ++v) {
    std::vector<int>& star = stars[v];
    star.clear();
    if (star.capacity() != degree[v]) star.shrink_to_fit();
    star.reserve(degree[v]);
  }
}

template <typename T>
void TriMesh<T>::setTriangles(const std::vector<Vector<int>>& list) {
  const std::size_t n = static_cast<std::size_t>(this->getNumVertices());
  // Checked against the stars it will have, before anything goes.
  const std::size_t kept = stars.size();
  stars.resize(std::max(kept, n));
  try {
    for (const Vector<int>& t : list) checkTriangle(t);
  } catch (...) {
    stars.resize(kept);
    throw;
  }
  dropTriangles();
  std::vector<std::size_t> degree(n, 0);
  for (const Vector<int>& t : list)
    for (int c = 0; c < 3; ++c) ++degree[static_cast<std::size_t>(t[c])];
  resetStars(degree);
  blocks.reserve((list.size() + kBlockSize - 1) / kBlockSize);
  for (const Vector<int>& t : list) {
    addChecked(t);
    if (triangle(slotCount - 1)->getServer() != this->getServer()) std::cerr << "server differ " << std::endl;
  }
}

template <typename T>
void TriMesh<T>::removeTriangle(int i) {
  if (i < 0 || i >= slotCount) raise<SizeError>("void TriMesh<T>::removeTriangle(int)", "Triangle number out of range");
  Slot& s = slot(i);
  if (!s.live()) return;
  for (int c = 0; c < 3; ++c) {
    const std::size_t v = static_cast<std::size_t>(s.indexes[c]);
    if (v >= stars.size()) continue;
    std::vector<int>& star = stars[v];
    star.erase(std::remove(star.begin(), star.end(), i), star.end());
  }
  s.destroy();
  s.indexes.fill(-1);
  s.corners[0] = s.corners[1] = s.corners[2] = -1;
}

template <typename T>
void TriMesh<T>::remove(int v) {
  if (v < 0 || v >= this->getNumVertices()) raise<SizeError>("void TriMesh<T>::remove(int)", "Vertex number out of range");
  const std::size_t position = static_cast<std::size_t>(v);
  if (position < stars.size()) {
    const std::vector<int> around = stars[position];
    for (int k : around) removeTriangle(k);
  }
  if (normals.getNumVertices() > v) normals.remove(v);
  Vertices<T>::remove(v);
  if (position < stars.size()) stars.erase(stars.begin() + static_cast<std::ptrdiff_t>(position));
  if (vertexColors != nullptr && v < vertexColors->getNumVertices()) vertexColors->remove(v);
  // The triangles keep naming current vertex numbers.
  for (int i = 0; i < slotCount; ++i) {
    Slot& s = slot(i);
    if (!s.live()) continue;
    for (int k = 0; k < s.indexes.getSize(); ++k)
      if (s.indexes[k] > v) --s.indexes[k];
    if (s.indexes.data() != s.corners)
      for (int k = 0; k < 3; ++k) s.corners[k] = s.indexes[k];
  }
}

// Queries.

template <typename T>
std::vector<int> TriMesh<T>::star(int v) const {
  assert(v >= 0 && static_cast<std::size_t>(v) < stars.size());
  return stars[static_cast<std::size_t>(v)];
}

template <typename T>
std::vector<int> TriMesh<T>::neighbours(int v) const {
  assert(v >= 0 && static_cast<std::size_t>(v) < stars.size());
  const std::vector<int>& around = stars[static_cast<std::size_t>(v)];
  std::vector<int> result;
  result.reserve(2 * around.size());
  for (int k : around) {
    const int* c = slot(k).corners;
    for (int j = 0; j < 3; ++j)
      if (c[j] != v) result.push_back(c[j]);
  }
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

template <typename T>
void TriMesh<T>::neighbourLists(std::vector<int>& first, std::vector<int>& around) const {
  const int n = this->getNumVertices();
  first.assign(static_cast<std::size_t>(n) + 1, 0);
  around.clear();
  for (int v = 0; v < n; ++v) {
    if (static_cast<std::size_t>(v) < stars.size()) {
      const std::vector<int> list = neighbours(v);
      around.insert(around.end(), list.begin(), list.end());
    }
    first[static_cast<std::size_t>(v) + 1] = static_cast<int>(around.size());
  }
}

// Colours.

template <typename T>
void TriMesh<T>::setVertexColors(TriMesh<int>* colors) {
  if (colors == vertexColors.get()) return;
  if (colors != nullptr && colors->getNumVertices() != this->getNumVertices())
    raise<SizeError>("void TriMesh<T>::setVertexColors(TriMesh<int>*)",
                     "The number of colors differs from the number of vertices");
  vertexColors.reset(colors);
}

// Normals.

template <typename T>
void TriMesh<T>::computeNormals() {
  if constexpr (std::is_integral_v<T>) {
    return;
  } else {
    const int n = this->getNumVertices();
    const int space = this->getSpace();
    Vertices<T> fresh(space, n, 0, 0);
    for (int v = 0; v < n; ++v) fresh[v].fill(T(0));
    normals = fresh;
    for (int i = 0; i < slotCount; ++i) {
      const Slot& s = slot(i);
      if (!s.live()) continue;
      const Triangle<T>& t = *s.triangle();
      const Vector<T>& p0 = t.vertex(0);
      const Vector<T>& p1 = t.vertex(1);
      const Vector<T>& p2 = t.vertex(2);
      const int a = s.corners[0];
      const int b = s.corners[1];
      const int c = s.corners[2];
      const Vector<T>& A = (*this)[a];
      const Vector<T>& B = (*this)[b];
      const Vector<T>& C = (*this)[c];
      if (p0.getSize() != 3 || p1.getSize() != 3 || p2.getSize() != 3 || A.getSize() != 3 || B.getSize() != 3 ||
          C.getSize() != 3 || fresh[a].getSize() != 3) {
        // Not 3-D: the triangle's own normal raises the error that says so.
        (void)t.normal(true);
        raise<SizeError>("Vector vectorProduct(const Vector&) const", "At least one vector have a size different from 3");
      }
      // The unit normal of (P1 - P0) x (P2 - P1), as Triangle::normal(true).
      T d1[3], d2[3], u[3];
      for (int k = 0; k < 3; ++k) {
        d1[k] = p1[k] - p0[k];
        d2[k] = p2[k] - p1[k];
      }
      u[0] = d1[1] * d2[2] - d1[2] * d2[1];
      u[1] = d1[2] * d2[0] - d1[0] * d2[2];
      u[2] = d1[0] * d2[1] - d1[1] * d2[0];
      // A triangle without area has no direction to give.
      if (u[0] == T(0) && u[1] == T(0) && u[2] == T(0)) continue;
      normalize(u, 3);
      T e1[3], e2[3], e3[3];
      for (int k = 0; k < 3; ++k) {
        e1[k] = B[k] - A[k];
        e2[k] = C[k] - A[k];
        e3[k] = C[k] - B[k];
      }
      const T alphaA = angle3(e1, e2);
      T alphaB;
      if constexpr (std::is_same_v<T, long double>)
        alphaB = static_cast<long double>(kPi) - angle3(e1, e3);
      else
        alphaB = static_cast<T>(kPi - static_cast<double>(angle3(e1, e3)));
      const T alphaC = angle3(e2, e3);
      T* na = fresh[a].data();
      T* nb = fresh[b].data();
      T* nc = fresh[c].data();
      for (int k = 0; k < 3; ++k) {
        na[k] += alphaA * u[k];
        nb[k] += alphaB * u[k];
        nc[k] += alphaC * u[k];
      }
    }
    for (int v = 0; v < n; ++v) fresh[v].normalize();
  }
}

template <typename T>
void TriMesh<T>::smoothNormals(int k) {
  computeNormals();
  if (k < 1) return;
  const int n = this->getNumVertices();
  // The neighbour lists once for all passes.
  std::vector<int> first;
  std::vector<int> around;
  neighbourLists(first, around);
  if constexpr (std::is_integral_v<T>) {
    if (!around.empty()) refuseForElementType<T>("void Vector<T>::normalize()");
  } else {
    for (int pass = 0; pass < k; ++pass) {
      Vertices<T> working;
      working = normals;
      working.detach();
      for (int v = 0; v < n; ++v) {
        const int begin = first[static_cast<std::size_t>(v)];
        const int end = first[static_cast<std::size_t>(v) + 1];
        if (begin == end) continue;
        Vector<T>& w = working[v];
        for (int j = begin; j < end; ++j) w += normals[around[static_cast<std::size_t>(j)]];
        w.normalize();
      }
      normals = working;
    }
  }
}

// Files.

template <typename T>
int TriMesh<T>::read(std::istream& in) {
  ShapeTextReader reader(in, "int TriMesh<T>::read(istream&)");
  typename Vertices<T>::Body body;
  Vertices<T>::parseBody(reader, body);
  const int n = body.count;
  const int space = body.space;

  const ShapeTextReader::Item count = reader.readItem("Invalid triangle count", true);
  if (count.value < 0) reader.fail("Invalid triangle count", count.line);
  // Grows only as the numbers arrive: the count itself is not trusted.
  std::vector<int> corners;
  const std::int64_t m3 = 3 * static_cast<std::int64_t>(count.value);
  for (std::int64_t k = 0; k < m3; ++k) {
    const int v = reader.readValue<int>("Invalid or missing triangle");
    if (v < 0 || v >= n) reader.fail("Triangle vertex number out of range", reader.line());
    corners.push_back(v);
  }

  const bool flag = !reader.atEnd() && reader.readItem("Invalid normals flag", true).value != 0;
  std::unique_ptr<Vertices<T>> read;
  if (flag) {
    const char* what = "Invalid or missing normal component";
    std::vector<T> values;
    const std::int64_t total = static_cast<std::int64_t>(n) * space;
    for (std::int64_t k = 0; k < total; ++k) {
      values.push_back(reader.readValue<T>(what));
      if constexpr (std::is_integral_v<T>)
        if (k + 1 == space) refuseForElementType<T>("void Vector<T>::normalize()");
    }
    read = std::make_unique<Vertices<T>>(space, n, 0, 0);
    std::size_t k = 0;
    for (int v = 0; v < n; ++v) {
      Vector<T>& normal = (*read)[v];
      for (int j = 0; j < space; ++j) normal[j] = values[k++];
      normal.normalize();
    }
  }

  // Normals to be computed need three dimensions: refused here, as
  // computeNormals would refuse them, while the mesh is still as it was.
  if constexpr (!std::is_integral_v<T>)
    if (read == nullptr && !corners.empty() && space != 3)
      raise<SizeError>("Vector vectorProduct(const Vector&) const", "At least one vector have a size different from 3");

  // Everything parsed: only now does the mesh change.
  this->commitBody(body);
  body.values = std::vector<T>();
  clear();
  std::vector<std::size_t> degree(static_cast<std::size_t>(n), 0);
  for (int v : corners) ++degree[static_cast<std::size_t>(v)];
  resetStars(degree);
  degree = std::vector<std::size_t>();
  blocks.reserve((static_cast<std::size_t>(count.value) + kBlockSize - 1) / kBlockSize);
  for (std::size_t k = 0; k < corners.size(); k += 3) {
    const int number = slotCount;
    newSlot(nullptr, corners[k], corners[k + 1], corners[k + 2]);
    for (int c = 0; c < 3; ++c) stars[static_cast<std::size_t>(corners[k + c])].push_back(number);
  }
  if (read != nullptr)
    normals = *read;
  else
    computeNormals();
  return body.code;
}

template <typename T>
void TriMesh<T>::write(std::ostream& out) const {
  const char* where = "void TriMesh<T>::write(ostream&) const";
  const char* mismatch = "Vertex dimension differs from the space dimension";
  const int space = this->getSpace();
  const int n = this->getNumVertices();
  // A set of fewer normals than vertices (after setSize or append) is not written.
  const bool withNormals = n > 0 && normals.getNumVertices() == n;
  if (n > 0 && space < 1) raise<FileWriteError>(where, mismatch);
  for (int v = 0; v < n; ++v)
    if ((*this)[v].getSize() != space || (withNormals && normals[v].getSize() != space))
      raise<FileWriteError>(where, mismatch);

  ShapeTextWriter writer(out, where, true);
  writer.writeItem(static_cast<int>(getShapeType()));
  writer.writeItem(space);
  writer.writeItem(n);
  for (int v = 0; v < n; ++v) writer.writeVertex((*this)[v]);
  int live = 0;
  for (int i = 0; i < slotCount; ++i) live += slot(i).live() ? 1 : 0;
  writer.writeItem(live);
  for (int i = 0; i < slotCount; ++i) {
    const Slot& s = slot(i);
    if (s.live()) writer.writeIndexes(s.corners, 3);
  }
  writer.writeItem(withNormals ? 1 : 0);
  if (withNormals)
    for (int v = 0; v < n; ++v) writer.writeVertex(normals[v]);
  writer.finish();
}

template <typename T>
void TriMesh<T>::export2AsciiSTL(std::ostream& out) const {
  ShapeTextWriter writer(out, "void TriMesh<T>::export2AsciiSTL(ostream&) const", true);
  writer.writeLine("solid " + this->getName());
  for (int i = 0; i < slotCount; ++i) {
    const Triangle<T>* t = slot(i).triangle();
    if (t == nullptr) continue;
    const Vector<T> normal = t->normal(true);
    writer.writeLabelled("  facet normal", normal.data(), 3);
    writer.writeLine("    outer loop");
    for (int k = 0; k < 3; ++k) writer.writeLabelled("      vertex", t->vertex(k).data(), 3);
    writer.writeLine("    endloop");
    writer.writeLine("  endfacet");
  }
  writer.writeLine("endsolid " + this->getName());
  writer.finish();
}

// Measures.

namespace {

const char* const kNotThreeDimensional = "Mesh is not three-dimensional";

// The coordinates of a live triangle's corners: raw loops read three of
// each, so a shorter vertex stops them before they read past it.
template <typename T>
void cornersOf(const Triangle<T>& t, const T* p[3], const char* where) {
  for (int k = 0; k < 3; ++k) {
    const Vector<T>& v = t.vertex(k);
    if (v.getSize() < 3) raise<SizeError>(where, kNotThreeDimensional);
    p[k] = v.data();
  }
}

// det(P0 - c, P1 - c, P2 - c) = (P0 - c) . ((P1 - c) x (P2 - c)) on
// coordinates 0 to 2, summed as the vector products sum, wrapping for int.
template <typename T>
T determinant(const T* const p[3], const T* c) {
  T u[3], v[3], w[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = wrapSub(p[0][k], c[k]);
    v[k] = wrapSub(p[1][k], c[k]);
    w[k] = wrapSub(p[2][k], c[k]);
  }
  const T x[3] = {wrapSub(wrapMul(v[1], w[2]), wrapMul(v[2], w[1])), wrapSub(wrapMul(v[2], w[0]), wrapMul(v[0], w[2])),
                  wrapSub(wrapMul(v[0], w[1]), wrapMul(v[1], w[0]))};
  T sum = T(0);
  for (int k = 0; k < 3; ++k) sum = wrapAdd(sum, wrapMul(u[k], x[k]));
  return sum;
}

}  // namespace

template <typename T>
T TriMesh<T>::area() const {
  T sum = T(0);
  for (int i = 0; i < slotCount; ++i) {
    const Triangle<T>* t = slot(i).triangle();
    if (t == nullptr) continue;
    if constexpr (std::is_integral_v<T>) {
      refuseForElementType<T>("T Vector<T>::norm() const");
    } else {
      const Vector<T>& p0 = t->vertex(0);
      const Vector<T>& p1 = t->vertex(1);
      const Vector<T>& p2 = t->vertex(2);
      if (p0.getSize() != 3 || p1.getSize() != 3 || p2.getSize() != 3) {
        // The vector forms raise the error that fits.
        sum += (p1 - p0).vectorProduct(p2 - p0).norm();
        continue;
      }
      T u[3], v[3], x[3];
      coordinates3::difference(p1.data(), p0.data(), u);
      coordinates3::difference(p2.data(), p0.data(), v);
      coordinates3::cross(u, v, x);
      sum += std::sqrt(dot(x, x));
    }
  }
  if constexpr (std::is_integral_v<T>)
    return sum;
  else
    return sum * T(0.5);
}

template <typename T>
T TriMesh<T>::volume() const {
  const char* where = "T TriMesh<T>::volume() const";
  const Vector<T> c = this->cog();
  if (this->getSpace() < 3) raise<SizeError>(where, kNotThreeDimensional);
  T sum = T(0);
  const T* p[3];
  for (int i = 0; i < slotCount; ++i) {
    const Triangle<T>* t = slot(i).triangle();
    if (t == nullptr) continue;
    cornersOf(*t, p, where);
    sum = wrapAdd(sum, determinant(p, c.data()));
  }
  if constexpr (std::is_integral_v<T>)
    return static_cast<T>(floatToInt(std::fabs(static_cast<double>(sum)) / 6.0));
  else
    return std::abs(sum) / T(6);
}

template <typename T>
T TriMesh<T>::equivalentRadius() const {
  if (this->getSpace() != 3) raise<SizeError>("T TriMesh<T>::equivalentRadius() const", kNotThreeDimensional);
  const T v = volume();
  // 4 pi and one third as the doubles nearest to them, whatever T is.
  constexpr double kFourPi = 12.566370614359172;
  constexpr double kThird = 0.3333333333333333;
  if constexpr (std::is_same_v<T, long double>) {
    return powl(fabsl(v) * 3 / static_cast<long double>(kFourPi), static_cast<long double>(kThird));
  } else {
    const double r = std::pow(std::fabs(static_cast<double>(v)) * 3 / kFourPi, kThird);
    if constexpr (std::is_integral_v<T>)
      return static_cast<T>(floatToInt(r));
    else
      return static_cast<T>(r);
  }
}

template <typename T>
Vector<T> TriMesh<T>::centerOfGravity() const {
  const char* where = "Vector<T> TriMesh<T>::centerOfGravity() const";
  const Vector<T> c = this->cog();
  const int space = this->getSpace();
  if (space < 3) raise<SizeError>(where, kNotThreeDimensional);
  Vector<T> r(3);
  r.setZeros();
  T volume6 = T(0);
  const T* p[3];
  for (int i = 0; i < slotCount; ++i) {
    const Triangle<T>* t = slot(i).triangle();
    if (t == nullptr) continue;
    // The three-coordinate sum cannot take a longer vertex.
    if (space > 3) raise<SizeError>("void Vector<T>::operator+=(const Vector&)", "The two vectors have different sizes");
    cornersOf(*t, p, where);
    const T d = determinant(p, c.data());
    volume6 = wrapAdd(volume6, d);
    // The tetrahedron (P0, P1, P2, c) has its centroid at a quarter of this
    // sum; the quarter is taken once, at the end.
    for (int k = 0; k < 3; ++k) r[k] = wrapAdd(r[k], wrapMul(d, wrapAdd(wrapAdd(wrapAdd(p[0][k], p[1][k]), p[2][k]), c[k])));
  }
  const T divisor = wrapMul(T(4), volume6);
  for (int k = 0; k < 3; ++k) r[k] = checkedDiv(r[k], divisor, where);
  return r;
}

template <typename T>
bool TriMesh<T>::contains(const Vector<T>& point) const {
  const char* where = "bool TriMesh<T>::contains(const Vector<T>&) const";
  if constexpr (std::is_integral_v<T>) {
    (void)point;
    refuseForElementType<T>(where);
  } else {
    if (this->getSpace() < 3) raise<SizeError>(where, kNotThreeDimensional);
    if (point.getSize() != this->getSpace()) raise<SizeError>(where, "Point and mesh dimensions differ");
    const BoundingBox<T> box = this->boundingBox();
    if (!box.contains(point)) return false;
    Edge<T> segment(3);
    segment[0] = point;
    const Vector<T>& low = box.getVertex1();
    Vector<T> end(3);
    Vector<T> hit;
    const T* p[3];
    int count = 0;
    // Every attempt starts from another point outside the box; one whose
    // segment meets an outline proves nothing and is dropped.
    constexpr int kAttempts = 10000;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const double offsets[3] = {1.1 + attempt, 1.11 + 2.1 * attempt, 1.111 + 3.1 * attempt};
      for (int k = 0; k < 3; ++k) end[k] = low[k] - static_cast<T>(offsets[k]);
      segment[1] = end;
      const BoundingBox<T> reach = segment.boundingBox();
      const Vector<T>& reachLow = reach.getVertex1();
      const Vector<T>& reachHigh = reach.getVertex2();
      count = 0;
      bool abandoned = false;
      for (int i = 0; i < slotCount && !abandoned; ++i) {
        const Triangle<T>* t = slot(i).triangle();
        if (t == nullptr) continue;
        cornersOf(*t, p, where);
        bool apart = false;
        for (int j = 0; j < 3 && !apart; ++j)
          apart = coordinates3::lowest(p[0][j], p[1][j], p[2][j]) > reachHigh[j] ||
                  reachLow[j] > coordinates3::highest(p[0][j], p[1][j], p[2][j]);
        if (apart) continue;
        if (t->contains(point)) return true;
        const int r = t->intersects(segment, hit);
        if (r == 1)
          ++count;
        else if (r == 2)
          abandoned = true;
      }
      if (!abandoned) break;
    }
    return count % 2 != 0;
  }
}

template <typename T>
T TriMesh<T>::closestPoint(const Vector<T>& point, Vector<T>& closest) const {
  if constexpr (std::is_integral_v<T>) {
    (void)point;
    (void)closest;
    refuseForElementType<T>("closestPoint(const Vectori&,Vectori&) const");
  } else {
    if (this->getNumVertices() == 0)
      raise<SizeError>("T TriMesh<T>::closestPoint(const Vector<T>&, Vector<T>&) const", "This shape contains no vertex");
    Vector<T> nearest = this->vertex(0);
    T best = point.distance(nearest);
    Vector<T> candidate;
    for (int i = 0; i < slotCount; ++i) {
      const Triangle<T>* t = slot(i).triangle();
      if (t == nullptr) continue;
      const T d = t->closestPoint(point, candidate);
      // Strictly nearer only, so ties keep the earlier; NaN ranks last.
      if (!std::isnan(d) && (std::isnan(best) || d < best)) {
        nearest.swap(candidate);
        best = d;
      }
    }
    closest = nearest;
    return best;
  }
}

template <typename T>
TriMesh<T>* TriMesh<T>::cube() {
  static const int corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  static const int faces[12][3] = {{0, 3, 1}, {1, 3, 2}, {4, 5, 7}, {5, 6, 7}, {0, 5, 4}, {0, 1, 5},
                                   {1, 6, 5}, {1, 2, 6}, {2, 7, 6}, {2, 3, 7}, {3, 4, 7}, {3, 0, 4}};
  std::unique_ptr<TriMesh> mesh(new TriMesh(3, 8, 0, 0));
  for (int v = 0; v < 8; ++v)
    for (int k = 0; k < 3; ++k) (*mesh)[v][k] = static_cast<T>(corners[v][k]);
  for (const auto& f : faces) mesh->addTriangle(f[0], f[1], f[2]);
  mesh->computeNormals();
  std::cerr << mesh->area() << '\n';
  return mesh.release();
}

template class TriMesh<int>;
template class TriMesh<float>;
template class TriMesh<double>;
template class TriMesh<long double>;
