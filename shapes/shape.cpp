/*
 * Implements the behaviour shared by every shape kind: file loading, saving and naming, vertex
 * arithmetic, distance measures and rigid alignment. Every operation walks the vertices with
 * vertex iterators, so the walk order fixes which vertices pair up between two shapes. loadFile
 * reads only the kind code, then lets that kind's constructor read the file again in full. save
 * renders all the text before anything touches the file. The extensions set is created only on
 * request, and operator/= passes the division on to it. Explicit instantiations cover int, float,
 * double and long double.
 */
#include "shapes/shape.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <locale>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <type_traits>

#include "linalg/vremimatrix.h"
#include "linalg/vremisquarematrix.h"
#include "shapes/boundingbox.h"
#include "shapes/concreteedgeiterator.h"
#include "shapes/constvertexiterator.h"
#include "shapes/concretevertexiterator.h"
#include "shapes/curve.h"
#include "shapes/curvestack.h"
#include "shapes/quadmesh.h"
#include "shapes/shapeset.h"
#include "shapes/shapetextreader.h"
#include "shapes/trimesh.h"
#include "shapes/vertexiterator.h"
#include "shapes/vertexstack.h"
#include "shapes/vertices.h"
#include "support/arithmetic.h"
#include "support/fileformaterror.h"
#include "support/fileinfo.h"
#include "support/filereaderror.h"
#include "support/filewriter.h"
#include "support/matherror.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "support/valueerror.h"

namespace {

// The extension of a kind's files, with its dot; none for codes outside 0-8.
std::string fileExtension(ShapeType type) {
  // Each closed and open pair of kinds shares one extension: codes 4 and 5 both give ".qm". An
  // empty result makes save append nothing.
  switch (static_cast<int>(type)) {
    case 0:
    case 1:
      return ".cv";
    case 2:
    case 3:
      return ".cs";
    case 4:
    case 5:
      return ".qm";
    case 6:
      return ".vx";
    case 7:
      return ".vs";
    case 8:
      return ".tm";
    default:
      return "";
  }
}

// Opens a shape file as text in the classic locale; a missing file or a
// directory raises FileReadError with the path.
void openShapeFile(std::ifstream& in, const std::string& path, const char* where) {
  const char* what = "Cannot open file for reading";
  // The classic locale is set before opening, so numbers read with a '.' decimal point whatever
  // the global locale is.
  in.imbue(std::locale::classic());
  in.open(path);
  if (!in.is_open()) raiseFile<FileReadError>(where, what, path);
  // A directory opens like a file and fails at the first read.
  in.peek();
  if (in.bad()) raiseFile<FileReadError>(where, what, path);
  // peek on an empty file sets eofbit; clearing it lets the reader start from a good stream and
  // report the real format problem itself.
  in.clear();
}

}  // namespace

// No extensions set exists until getExtensions is called on a non-const shape.
template <typename T>
Shape<T>::Shape() : VertexClient<T>(), extensions(nullptr), name() {}

template <typename T>
Shape<T>::Shape(int space, int size, int capacity, int growth)
    : VertexClient<T>(space, size, capacity, growth), extensions(nullptr), name() {}

// The copy takes neither the other's extensions nor its name; both start empty.
template <typename T>
Shape<T>::Shape(const Shape& other) : VertexClient<T>(other), extensions(nullptr), name() {}

template <typename T>
Shape<T>::~Shape() {
  // The shape owns its set; the pointer is null when no set was ever requested.
  delete extensions;
}

template <typename T>
Shape<T>& Shape<T>::operator=(const Shape& other) {
  // Only assign runs here, so this operator itself changes neither the extensions pointer nor the
  // name.
  this->assign(other);
  return *this;
}

template <typename T>
int Shape<T>::getSpace() const {
  // A shape without a server reports space 0, which boundingBox and cog then use as their vector
  // size.
  return this->server != nullptr ? this->server->getSpace() : 0;
}

template <typename T>
void Shape<T>::print(const std::string& label, std::ostream& out) const {
  if (!label.empty()) out << label << std::endl;
  VertexClient<T>::print("Shape: " + name, out);
}

template <typename T>
ConcreteVertexIterator<T>* Shape<T>::vertexIterator() {
  // The caller owns the returned iterator and must delete it.
  return new ConcreteVertexIterator<T>();
}

template <typename T>
ConcreteVertexIterator<T>* Shape<T>::vertexIterator() const {
  return new ConcreteVertexIterator<T>();
}

template <typename T>
ConcreteEdgeIterator<T>* Shape<T>::edgeIterator() {
  return new ConcreteEdgeIterator<T>();
}

template <typename T>
ConcreteEdgeIterator<T>* Shape<T>::edgeIterator() const {
  return new ConcreteEdgeIterator<T>();
}

template <typename T>
std::string Shape<T>::shapeTypeName(ShapeType type) {
  switch (static_cast<int>(type)) {
    case 0:
      return "ClosedCurve";
    case 1:
      return "OpenCurve";
    case 2:
      return "ClosedCurveStack";
    case 3:
      return "OpenCurveStack";
    case 4:
      return "ClosedQuadMesh";
    case 5:
      return "OpenQuadMesh";
    case 6:
      return "Vertices";
    case 7:
      return "VertexStack";
    case 8:
      return "TriMesh";
    default:
      return "UnkwownShape";
  }
}

template <typename T>
std::string Shape<T>::getShapeTypeName() const {
  return shapeTypeName(getShapeType());
}

template <typename T>
ShapeSet<T>* Shape<T>::getExtensions() {
  // The set is created on the first non-const request, so a caller can add shapes to it.
  if (extensions == nullptr) extensions = new ShapeSet<T>();
  return extensions;
}

template <typename T>
const ShapeSet<T>* Shape<T>::getExtensions() const {
  if (extensions != nullptr) return extensions;
  // Read-only callers of a shape without a set see one shared empty set.
  static const ShapeSet<T> none;
  return &none;
}

template <typename T>
bool Shape<T>::hasExtensions() const {
  // A set that was created but holds nothing counts as no extensions.
  return extensions != nullptr && extensions->getNumShapes() > 0;
}

template <typename T>
void Shape<T>::load(const std::string& path) {
  std::ifstream in;
  openShapeFile(in, path, "Shape<T>::load(const string&)");
  try {
    // The kind's virtual read fills this shape. FileErrors get the path attached and are rethrown;
    // other exceptions pass through unchanged.
    read(in);
  } catch (FileError& error) {
    error.setFilename(path);
    throw;
  }
}

template <typename T>
Shape<T>* Shape<T>::loadFile(const std::string& path) {
  const char* where = "Shape<T>* Shape<T>::loadFile(const string&)";
  int code = 0;
  {
    std::ifstream in;
    openShapeFile(in, path, where);
    ShapeTextReader reader(in, where);
    // Only the kind code is probed here. The stream closes at the end of this block, before the
    // kind's constructor reopens the path.
    switch (reader.probeItem(code)) {
      case ShapeTextReader::Probe::Ok:
        break;
      case ShapeTextReader::Probe::Malformed:
        raiseFile<FileFormatError>(where, "Invalid shape description format", path);
      case ShapeTextReader::Probe::OutOfRange:
        raiseFile<FileFormatError>(where, "Unknown shape type", path);
    }
  }
  // The kind's constructor opens the path again and reads it whole.
  std::unique_ptr<Shape> shape;
  // Closed and open variants share one class, and that class's reader tells them apart from the
  // code. Any code outside 0-8 raises.
  switch (code) {
    case 0:
    case 1:
      shape = std::make_unique<Curve<T>>(path);
      break;
    case 2:
    case 3:
      shape = std::make_unique<CurveStack<T>>(path);
      break;
    case 4:
    case 5:
      shape = std::make_unique<QuadMesh<T>>(path);
      break;
    case 6:
      shape = std::make_unique<Vertices<T>>(path);
      break;
    case 7:
      shape = std::make_unique<VertexStack<T>>(path);
      break;
    case 8:
      shape = std::make_unique<TriMesh<T>>(path);
      break;
    default:
      raiseFile<FileFormatError>(where, "Unknown shape type", path);
  }
  shape->setName(FileInfo::baseName(path));
  // Until release, the unique_ptr frees the shape if setName throws. After it, the caller owns the
  // shape.
  return shape.release();
}

template <typename T>
void Shape<T>::save(const std::string& path, const bool overwrite) const {
  const std::string extension = fileExtension(getShapeType());
  std::string finalName = path;
  // The whole extension is appended when FileInfo::suffixName(path) differs from the extension
  // without its dot, "qm" for a quad mesh. A path that already ends that way keeps its name.
  if (!extension.empty() && FileInfo::suffixName(path) != extension.substr(1)) finalName += extension;

  // The whole text first: a writer's refusal must not create or truncate the file.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  try {
    // A FileError from write gets the final name, with the appended extension, not the path as
    // given.
    write(text);
  } catch (FileError& error) {
    error.setFilename(finalName);
    throw;
  }

  FileWriteTexts texts;
  texts.where = "void Shape::save(const string&,const bool) const";
  texts.exists = "File already exists";
  texts.cannotOpen = texts.cannotWrite = "Undocumented file write error";
  // The rendered text is written in one call, with overwrite and the messages in texts passed
  // through.
  writeWholeFile(finalName, text.str(), overwrite, texts);
}

template <typename T>
BoundingBox<T> Shape<T>::boundingBox() const {
  const int s = getSpace();
  ConstVertexIterator<T> it(*this);
  // A shape without vertices gives a box of zero size at the origin in its space.
  if (it.current() == nullptr) {
    Vector<T> origin(s);
    origin.setZeros();
    return BoundingBox<T>(origin, origin);
  }
  Vector<T> low(*it.current());
  Vector<T> high(low);
  // Low and high start at the first vertex and widen component by component. For vertices (1,5)
  // and (3,2), low becomes (1,2) and high (3,5). Only the first getSpace() components are
  // compared.
  for (it++; it.current() != nullptr; it++) {
    const Vector<T>& v = *it.current();
    for (int i = 0; i < s; ++i) {
      if (v[i] < low[i]) low[i] = v[i];
      if (v[i] > high[i]) high[i] = v[i];
    }
  }
  return BoundingBox<T>(low, high);
}

template <typename T>
void Shape<T>::operator+=(const Shape& other) {
  combine(other, false);
}

template <typename T>
void Shape<T>::operator-=(const Shape& other) {
  combine(other, true);
}

template <typename T>
void Shape<T>::combine(const Shape& other, bool subtract) {
  // Compatibility needs the same kind, space and size. A closed and an open curve of equal size
  // are still refused because their kinds differ.
  if (getShapeType() != other.getShapeType() || getSpace() != other.getSpace() || getSize() != other.getSize())
    raise<UsageError>(subtract ? "void Shape<T>::operator-=(const Shape&)" : "void Shape<T>::operator+=(const Shape&)",
                      "Shapes are not compatible for addition");
  VertexIterator<T> it(*this);
  ConstVertexIterator<T> from(other);
  // Both walks have getSize() vertices; the second test only bounds the loop.
  for (; it.current() != nullptr && from.current() != nullptr; it++, from++) {
    if (subtract)
      *it.current() -= *from.current();
    else
      *it.current() += *from.current();
  }
}

template <typename T>
Vector<T> Shape<T>::cog() const {
  // An empty shape raises rather than dividing by zero.
  const int n = getSize();
  if (n == 0) raise<SizeError>("Vector<T> Shape<T>::cog() const", "This shape contains no vertex");
  Vector<T> sum(getSpace());
  sum.setZeros();
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++) sum += *it.current();
  // For integer T the mean truncates: (1,0) and (2,0) sum to (3,0), which divided by 2 gives
  // (1,0).
  sum /= static_cast<T>(n);
  return sum;
}

template <typename T>
void Shape<T>::translate(const Vector<T>& t) {
  for (VertexIterator<T> it(*this); it.current() != nullptr; it++) *it.current() += t;
}

template <typename T>
void Shape<T>::scale(const Vector<T>& s) {
  const int d = getSpace();
  // The scale vector must have one entry per space dimension. A vertex shorter than the space
  // scales only the components it has.
  if (s.getSize() != d) raise<SizeError>("void Shape<T>::scale(const Vector<T>&)", "Incorrect number of scales");
  for (VertexIterator<T> it(*this); it.current() != nullptr; it++) {
    Vector<T>& v = *it.current();
    const int n = std::min(d, v.getSize());
    for (int i = 0; i < n; ++i) v[i] = wrapMul(v[i], s[i]);
  }
}

template <typename T>
void Shape<T>::scale(const T& f) {
  Vector<T> s(getSpace());
  // A single factor becomes a vector of getSpace() equal entries, so the checks of the vector
  // overload still apply.
  s.fill(f);
  scale(s);
}

template <typename T>
void Shape<T>::multiply(const Matrix<T>& m) {
  const char* what = "Incompatible vector and matrix dimensions";
  const char* productWhere = "Vector<T> Matrix<T>::operator*(const Vector<T>&)";
  ConstVertexIterator<T> check(*this);
  // A shape without vertices returns at once, even for a matrix of the wrong size.
  if (check.current() == nullptr) return;
  // Everything is checked before the first vertex changes, and a product
  // of another dimension than the server's is never stored.
  const int d = getSpace();
  if (m.getSize2() != d) raise<SizeError>(productWhere, what);
  if (m.getSize1() != d) raise<SizeError>("void Shape<T>::multiply(const Matrix<T>&)", what);
  for (; check.current() != nullptr; check++)
    if (check.current()->getSize() != d) raise<SizeError>(productWhere, what);
  Vector<T> product(d);
  for (VertexIterator<T> it(*this); it.current() != nullptr; it++) {
    Vector<T>& v = *it.current();
    // Every component of the product uses the old vertex, so the result is built in a buffer and
    // copied in whole. Writing into v row by row would feed new components into later rows.
    for (int i = 0; i < d; ++i) product[i] = m[i].scalarProduct(v);
    v = product;
  }
}

template <typename T>
void Shape<T>::center() {
  // cog raises SizeError for an empty shape, so nothing is translated then.
  Vector<T> c = cog();
  for (int i = 0; i < c.getSize(); ++i) c[i] = wrapNeg(c[i]);
  translate(c);
}

template <typename T>
void Shape<T>::operator*=(T x) {
  // Unlike operator/=, this scales only this shape's own vertices, not its extensions.
  for (VertexIterator<T> it(*this); it.current() != nullptr; it++) *it.current() *= x;
}

template <typename T>
void Shape<T>::operator/=(T x) {
  if constexpr (std::is_integral_v<T>) {
    // An integer zero divisor raises before any vertex changes. Floating-point division by zero is
    // left to the arithmetic.
    if (x == T(0)) raise<MathError>("void Shape<T>::operator/=(T)", "Division by zero");
  }
  for (VertexIterator<T> it(*this); it.current() != nullptr; it++) *it.current() /= x;
  // A shape that never had a set has nothing to pass on.
  const int count = extensions != nullptr ? extensions->getNumShapes() : 0;
  for (int k = 0; k < count; ++k) {
    Shape* extension = (*extensions)[k];
    // Null entries in the set are skipped. Each extension divides through its own operator/=, and
    // so through its own extensions.
    if (extension != nullptr) *extension /= x;
  }
}

template <typename T>
Vector<T> Shape<T>::toVector() const {
  const int d = getSpace();
  // The product is formed in 64 bits so that a count above INT_MAX is caught, and refused with
  // bad_alloc, instead of wrapping.
  const std::int64_t total = static_cast<std::int64_t>(getNumVertices()) * d;
  if (total > INT_MAX) throw std::bad_alloc();
  Vector<T> out(static_cast<int>(total));
  out.setZeros();
  int k = 0;
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++, k += d) {
    const Vector<T>& v = *it.current();
    const int n = std::min(d, v.getSize());
    // Vertex k fills entries k·d … k·d+d−1: 2-D vertices (1,2),(3,4) give [1,2,3,4]. A vertex
    // shorter than d leaves zeros in the rest of its slot.
    for (int i = 0; i < n; ++i) out[k + i] = v[i];
  }
  return out;
}

template <typename T>
void Shape<T>::fromVector(const Vector<T>& v) {
  const int d = getSpace();
  // The vector must hold exactly vertices × space entries, in the layout toVector produces. The
  // comparison is made in 64 bits.
  if (v.getSize() != static_cast<std::int64_t>(getNumVertices()) * d)
    raise<UsageError>("void Shape<T>::fromVector(const Vector<T>&)",
                      "Size mismatch between this shape and the argument vector");
  int k = 0;
  for (VertexIterator<T> it(*this); it.current() != nullptr; it++, k += d) {
    Vector<T>& vertex = *it.current();
    const int n = std::min(d, vertex.getSize());
    for (int i = 0; i < n; ++i) vertex[i] = v[k + i];
  }
}

// Distances and deformations.

template <typename T>
const Vector<T>* Shape<T>::nearestVertex(const Vector<T>& p) const {
  const Vector<T>* nearest = nullptr;
  T best = T(0);
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++) {
    const T d = it.current()->sdistance(p);
    // The result is null without vertices. Because the test is a strict <, ties keep the first
    // vertex in walk order.
    if (nearest == nullptr || d < best) {
      nearest = it.current();
      best = d;
    }
  }
  return nearest;
}

template <typename T>
Vector<T> Shape<T>::squareDistances(const Shape& other) const {
  const char* where = "Vector<T> Shape<T>::squareDistances(const Shape<T>&) const";
  // Passing the shape itself is refused.
  if (&other == this) raise<ValueError>(where, "Argument shape is equal to this");
  const int n = getSize();
  if (n != other.getSize()) raise<SizeError>(where, "The two shapes have distinct sizes");
  Vector<T> result(n);
  ConstVertexIterator<T> a(*this);
  ConstVertexIterator<T> b(other);
  // The k-th vertices of the two walks are paired, so the result depends on both shapes listing
  // their vertices in matching order.
  for (int k = 0; k < n; ++k, a++, b++) result[k] = a.current()->sdistance(*b.current());
  return result;
}

template <typename T>
T Shape<T>::rmsDistance(const Shape& other) const {
  const T mean = squareDistances(other).mean();
  // The root of the mean squared distance is taken through std::sqrt and cast back to T.
  return static_cast<T>(std::sqrt(mean));
}

template <typename T>
Vector<T> Shape<T>::squareNearestNeighborDistances() const {
  const int n = getNumVertices();
  if (n == 0) return Vector<T>();
  Vector<T> result(n);
  // A single vertex has no neighbour, and its entry is set to 0.
  if (n == 1) {
    result[0] = T(0);
    return result;
  }
  // One buffer of the n - 1 distances serves every vertex in turn.
  Vector<T> distances(n - 1);
  ConstVertexIterator<T> inner(*this);
  int i = 0;
  for (ConstVertexIterator<T> outer(*this); outer.current() != nullptr && i < n; outer++, ++i) {
    inner.rewind();
    int m = 0;
    for (int k = 0; k < n && inner.current() != nullptr; ++k, inner++)
      if (k != i) distances[m++] = outer.current()->sdistance(*inner.current());
    result[i] = distances.min();
  }
  return result;
}

template <typename T>
Vector<T> Shape<T>::squareNearestNeighborDistances(const Shape& other) const {
  if (&other == this)
    raise<ValueError>("Vector<T> Shape<T>::squareNearestNeighborDistances(const Shape<T>&) const",
                      "Argument s is equal to this");
  const int n = getSize();
  const int m = other.getSize();
  Vector<T> result(n);
  Vector<T> distances(m);
  ConstVertexIterator<T> inner(other);
  int i = 0;
  for (ConstVertexIterator<T> outer(*this); outer.current() != nullptr && i < n; outer++, ++i) {
    inner.rewind();
    // Here every vertex of other is a candidate; the shapes are distinct objects, so no entry is
    // skipped.
    for (int k = 0; k < m && inner.current() != nullptr; ++k, inner++)
      distances[k] = outer.current()->sdistance(*inner.current());
    result[i] = distances.min();
  }
  return result;
}

template <typename T>
Vector<T> Shape<T>::nearestNeighborDistances(const Shape& other) const {
  if constexpr (std::is_integral_v<T>) {
    // Integer element types are refused because the square roots would not fit T.
    refuseForElementType<T>("Vector<T> Shape<T>::nearestNeighborDistances(const Shape&) const");
  } else {
    Vector<T> result = squareNearestNeighborDistances(other);
    for (int k = 0; k < result.getSize(); ++k) result[k] = std::sqrt(result[k]);
    return result;
  }
}

template <typename T>
void Shape<T>::stats(T& meanNorm, T& maxNorm) {
  meanNorm = T(0);
  maxNorm = T(0);
  const int n = getSize();
  // An empty shape leaves both outputs at 0 instead of dividing by zero.
  if (n == 0) return;
  for (VertexIterator<T> it(*this); it.current() != nullptr; it++) {
    const T x = it.current()->norm();
    // Norms are never negative, so a maximum that starts at 0 is reached by the first vertex.
    if (x > maxNorm) maxNorm = x;
    meanNorm += x;
  }
  meanNorm /= static_cast<T>(n);
}

template <typename T>
std::vector<Vector<unsigned int>> Shape<T>::nearestNeighbors() const {
  const int n = getNumVertices();
  std::vector<Vector<unsigned int>> result(static_cast<std::size_t>(n));
  ConstVertexIterator<T> inner(*this);
  std::size_t i = 0;
  for (ConstVertexIterator<T> outer(*this); outer.current() != nullptr && i < result.size(); outer++, ++i) {
    T bound = std::numeric_limits<T>::max();
    for (inner.rewind(); inner.current() != nullptr; inner++) {
      const T s = outer.current()->sdistance(*inner.current());
      // s > 0 excludes the vertex itself, and with it any vertex at the same position. A vertex
      // with no other distinct position keeps its default-constructed locator.
      if (s > T(0) && s < bound) {
        result[i] = inner.locator();
        bound = s;
      }
    }
  }
  return result;
}

template <typename T>
std::vector<Vector<unsigned int>> Shape<T>::nearestNeighbors(const Shape& other) const {
  const int n = getNumVertices();
  std::vector<Vector<unsigned int>> result(static_cast<std::size_t>(n));
  ConstVertexIterator<T> inner(other);
  // With an empty other, every entry stays default-constructed.
  if (inner.current() == nullptr) return result;
  std::size_t i = 0;
  for (ConstVertexIterator<T> outer(*this); outer.current() != nullptr && i < result.size(); outer++, ++i) {
    inner.rewind();
    Vector<unsigned int>& entry = result[i];
    entry = inner.locator();
    // The search starts from other's first vertex, so zero distances count here. The strict <
    // keeps the earliest vertex on ties.
    T bound = outer.current()->sdistance(*inner.current());
    for (inner++; inner.current() != nullptr; inner++) {
      const T s = outer.current()->sdistance(*inner.current());
      if (s < bound) {
        entry = inner.locator();
        bound = s;
      }
    }
  }
  return result;
}

template <typename T>
CurveStack<T> Shape<T>::deformations(Shape& other) {
  const int d = getSpace();
  const int n = getSize();
  if (d != other.getSpace() || n != other.getSize())
    raise<SizeError>("CurveStack<T> Shape<T>::deformations(Shape<T>&)", "Space or size mismatch between shapes");
  CurveStack<T> field(d, n, 2, 0, 0, true);
  VertexIterator<T> a(*this);
  VertexIterator<T> b(other);
  // Level k holds this shape's k-th vertex at position 0 and the other's at position 1.
  for (int k = 0; k < n && a.current() != nullptr && b.current() != nullptr; ++k, a++, b++) {
    Curve<T>& level = field[k];
    level[0] = *a.current();
    level[1] = *b.current();
  }
  return field;
}

template <typename T>
void Shape<T>::saveDeformations(Shape& other, const std::string& path, bool overwrite) {
  const char* where = "void Shape<T>::saveDeformations(const Shape&,const string&) const";
  if (getSpace() != other.getSpace() || getSize() != other.getSize())
    raise<SizeError>(where, "Space or size mismatch between shapes");
  // Float is written widened to double, as in the shape files.
  using Printed = std::conditional_t<std::is_same_v<T, float>, double, T>;
  std::ostringstream text;
  text.imbue(std::locale::classic());
  VertexIterator<T> a(*this);
  VertexIterator<T> b(other);
  for (; a.current() != nullptr && b.current() != nullptr; a++, b++) {
    const Vector<T>& x = *a.current();
    const Vector<T>& y = *b.current();
    // Each line holds the vertex of this shape and then the difference y − x, all tab-separated:
    // x=(1,2) and y=(4,6) give "1\t2\t3\t4\t".
    for (int i = 0; i < x.getSize(); ++i) text << static_cast<Printed>(x[i]) << '\t';
    // y - x element by element: its size error is the one vector subtraction raises.
    if (y.getSize() != x.getSize())
      raise<SizeError>("Vector<T> Vector<T>::operator-(const Vector&) const", "The two vectors have different sizes");
    for (int i = 0; i < x.getSize(); ++i) text << static_cast<Printed>(wrapSub(y[i], x[i])) << '\t';
    text << '\n';
  }
  FileWriteTexts texts;
  texts.where = where;
  texts.exists = "File " + path + " already exists";
  texts.cannotOpen = texts.cannotWrite = "Undocumented file write error";
  // The size check above runs while the text is still in memory, so a mismatch raises before the
  // file is created.
  writeWholeFile(path, text.str(), overwrite, texts);
}

// Alignment.

namespace {

// Finishes a least-squares registration from the correlation matrix h of the
// centred pairs and the two centres: R = V·U from the svd U·h·V = diag(s),
// turned into a proper rotation when it is a reflection, t = cB - R·cA. The
// correction acts on the smallest singular value, wherever svd left it: that
// is the reflection of least squared error. inOrder chooses between the two
// historical forms of the correction, which agree up to rounding.
template <typename T>
void solveRegistration(const SquareMatrix<T>& h, const Vector<T>& cA, const Vector<T>& cB, bool inOrder,
                       Vector<T>& t, SquareMatrix<T>& R) {
  SquareMatrix<T> u;
  SquareMatrix<T> v;
  const Vector<T> s = h.svd(&u, &v);
  // Per the svd relation U·h·V = diag(s), V·U is the rotation of least squared error, unless it is
  // a reflection.
  SquareMatrix<T> rotation(v * u);
  if (rotation.det() < T(0)) {
    const int k = s.minPos();
    if (inOrder) {
      SquareMatrix<T> d;
      d.setIdentity(h.getSize());
      // det(U·V) equals det(V·U), so it is negative here. Placing it at (k,k) flips the axis of
      // the smallest singular value.
      d(k, k) = SquareMatrix<T>(u * v).det();
      rotation = SquareMatrix<T>((v * d) * u);
    } else {
      // Negating row k of U flips the sign of det(V·U) the same way, acting on the same axis.
      for (int j = 0; j < u.getSize(); ++j) u(k, j) = wrapNeg(u(k, j));
      rotation = SquareMatrix<T>(v * u);
    }
  }
  // t moves the rotated source centre onto the target centre: t = cB − R·cA.
  const Vector<T> translation = cB - rotation * cA;
  t = translation;
  R = rotation;
}

// h += (p - cA)·(q - cB)ᵀ without a temporary per pair. A q of another
// dimension is refused as the matrix sum of the outer product would be.
template <typename T>
void addPair(SquareMatrix<T>& h, const Vector<T>& p, const Vector<T>& cA, const Vector<T>& q, const Vector<T>& cB) {
  const int n = h.getSize();
  if (q.getSize() != n || p.getSize() != n)
    raise<SizeError>("void Matrix<T>::operator+=(const Matrix&)", "The dimensions of the two matrices differ");
  for (int i = 0; i < n; ++i) {
    // Row i gains a·(q − cB). In 2-D, p − cA = (1,0) and q − cB = (0,2) add 2 to h(0,1) only.
    const T a = wrapSub(p[i], cA[i]);
    Vector<T>& row = h[i];
    for (int j = 0; j < n; ++j) row[j] = wrapAdd(row[j], wrapMul(a, wrapSub(q[j], cB[j])));
  }
}

}  // namespace

template <typename T>
SquareMatrix<T> Shape<T>::inertia(Vector<T>& centre) const {
  const int n = getSpace();
  SquareMatrix<T> scatter(n);
  scatter.setZeros();
  // The scatter is taken about the centre of gravity, which is also returned to the caller. An
  // empty shape raises in cog.
  const Vector<T> c = cog();
  centre = c;
  // One walk fills the lower triangle; each element still sums its terms
  // from 0 in walk order.
  Vector<T> a(n);
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++) {
    const Vector<T>& p = *it.current();
    for (int i = 0; i < n; ++i) a[i] = wrapSub(p[i], c[i]);
    for (int i = 0; i < n; ++i) {
      Vector<T>& row = scatter[i];
      for (int j = 0; j <= i; ++j) row[j] = wrapAdd(row[j], wrapMul(a[i], a[j]));
    }
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) scatter(j, i) = scatter(i, j);
  return scatter;
}

template <typename T>
SquareMatrix<T> Shape<T>::inertia() const {
  Vector<T> centre;
  return inertia(centre);
}

template <typename T>
SquareMatrix<T> Shape<T>::principalAxes(Vector<T>& values) const {
  SquareMatrix<T> covariance = inertia();
  // Dividing the scatter by the vertex count makes it a covariance, so the eigenvalues are
  // variances along the axes.
  covariance /= static_cast<T>(getNumVertices());
  Vector<T> eigenvalues;
  SquareMatrix<T> axes;
  covariance.eigenJacobi(eigenvalues, axes, true);
  values = eigenvalues;
  return axes;
}

template <typename T>
SquareMatrix<T> Shape<T>::principalAxes() const {
  Vector<T> values;
  return principalAxes(values);
}

template <typename T>
void Shape<T>::computePAT(Vector<T>& t, SquareMatrix<T>& R) const {
  Vector<T> centre;
  const SquareMatrix<T> scatter = inertia(centre);
  t = centre;
  Vector<T> values;
  SquareMatrix<T> axes;
  // computePAT uses the undivided scatter. Scaling a matrix does not change its eigenvectors, so
  // the axes match principalAxes.
  scatter.eigenJacobi(values, axes, true);
  // The transposed axes form R, which maps coordinates onto the principal axes.
  R = SquareMatrix<T>(axes.transpose());
  for (int i = 0; i < t.getSize(); ++i) t[i] = wrapNeg(t[i]);
}

template <typename T>
void Shape<T>::applyPAT() {
  Vector<T> t;
  SquareMatrix<T> R;
  computePAT(t, R);
  // The translation comes first, so the rotation turns the shape about its own centre of gravity,
  // now at the origin.
  translate(t);
  multiply(R);
}

template <typename T>
void Shape<T>::computeLSRegistration(Vector<T>& t, SquareMatrix<T>& R, const Shape& target,
                                     const std::vector<Vector<unsigned int>>& locators) const {
  const char* where = "void Shape<T>::computeLSRegistration(...) const";
  const int count = getNumVertices();
  // At least one locator per vertex is needed; any extras are ignored.
  if (locators.size() < static_cast<std::size_t>(count)) raise<SizeError>(where, "Invalid locator list");
  // Every locator is checked against the target's kind before it is used.
  const auto* stack = dynamic_cast<const VertexStack<T>*>(&target);
  const auto* list = stack == nullptr ? dynamic_cast<const Vertices<T>*>(&target) : nullptr;
  for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
    const Vector<unsigned int>& l = locators[k];
    bool valid = false;
    if (stack != nullptr) {
      valid = l.getSize() >= 2 && l[0] < static_cast<unsigned int>(stack->getHeight()) &&
              l[1] < static_cast<unsigned int>((*stack)[static_cast<int>(l[0])].getNumVertices());
    } else if (list != nullptr) {
      valid = l.getSize() >= 1 && l[0] < static_cast<unsigned int>(list->getNumVertices());
    }
    // A locator is valid as (level, index) for a VertexStack target and as (index) for a Vertices
    // target. For any other target kind every locator is invalid, so a non-empty shape raises.
    if (!valid) raise<SizeError>(where, "Invalid locator list");
  }
  const Vector<T> cA = cog();
  const Vector<T> cB = target.cog();
  SquareMatrix<T> h(getSpace());
  h.setZeros();
  std::size_t k = 0;
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr && k < static_cast<std::size_t>(count); it++, ++k)
    addPair(h, *it.current(), cA, target[locators[k]], cB);
  solveRegistration(h, cA, cB, false, t, R);
}

template <typename T>
void Shape<T>::computeLSRegistration(Vector<T>& t, SquareMatrix<T>& R, const Shape& target) const {
  // Pairs follow walk order, and surplus target vertices stay unpaired. cB is still the centre of
  // all the target's vertices.
  if (target.getNumVertices() < getNumVertices())
    raise<SizeError>("void Shape<T>::computeLSRegistration(...) const",
                     "The target has fewer vertices than this shape");
  const Vector<T> cA = cog();
  const Vector<T> cB = target.cog();
  SquareMatrix<T> h(getSpace());
  h.setZeros();
  ConstVertexIterator<T> q(target);
  for (ConstVertexIterator<T> p(*this); p.current() != nullptr && q.current() != nullptr; p++, q++)
    addPair(h, *p.current(), cA, *q.current(), cB);
  solveRegistration(h, cA, cB, true, t, R);
}

// The four element types instantiated. nearestNeighborDistances refuses the integer one at run
// time.
template class Shape<int>;
template class Shape<float>;
template class Shape<double>;
template class Shape<long double>;
