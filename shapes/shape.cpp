#include "shapes/shape.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <locale>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <type_traits>

#include "linalg/vremimatrix.h"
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

namespace {

// The extension of a kind's files, with its dot; none for codes outside 0-8.
std::string fileExtension(ShapeType type) {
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
  in.imbue(std::locale::classic());
  in.open(path);
  if (!in.is_open()) raiseFile<FileReadError>(where, what, path);
  // A directory opens like a file and fails at the first read.
  in.peek();
  if (in.bad()) raiseFile<FileReadError>(where, what, path);
  in.clear();
}

}  // namespace

template <typename T>
Shape<T>::Shape() : VertexClient<T>(), extensions(nullptr), name() {}

template <typename T>
Shape<T>::Shape(int space, int size, int capacity, int growth)
    : VertexClient<T>(space, size, capacity, growth), extensions(nullptr), name() {}

template <typename T>
Shape<T>::Shape(const Shape& other) : VertexClient<T>(other), extensions(nullptr), name() {}

template <typename T>
Shape<T>::~Shape() {
  delete extensions;
}

template <typename T>
Shape<T>& Shape<T>::operator=(const Shape& other) {
  this->assign(other);
  return *this;
}

template <typename T>
int Shape<T>::getSpace() const {
  return this->server != nullptr ? this->server->getSpace() : 0;
}

template <typename T>
void Shape<T>::print(const std::string& label, std::ostream& out) const {
  if (!label.empty()) out << label << std::endl;
  VertexClient<T>::print("Shape: " + name, out);
}

template <typename T>
ConcreteVertexIterator<T>* Shape<T>::vertexIterator() {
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
  return extensions != nullptr && extensions->getNumShapes() > 0;
}

template <typename T>
void Shape<T>::load(const std::string& path) {
  std::ifstream in;
  openShapeFile(in, path, "Shape<T>::load(const string&)");
  try {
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
  return shape.release();
}

template <typename T>
void Shape<T>::save(const std::string& path, const bool overwrite) const {
  const std::string extension = fileExtension(getShapeType());
  std::string finalName = path;
  if (!extension.empty() && FileInfo::suffixName(path) != extension.substr(1)) finalName += extension;

  // The whole text first: a writer's refusal must not create or truncate the file.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  try {
    write(text);
  } catch (FileError& error) {
    error.setFilename(finalName);
    throw;
  }

  FileWriteTexts texts;
  texts.where = "void Shape::save(const string&,const bool) const";
  texts.exists = "File already exists";
  texts.cannotOpen = texts.cannotWrite = "Undocumented file write error";
  writeWholeFile(finalName, text.str(), overwrite, texts);
}

template <typename T>
BoundingBox<T> Shape<T>::boundingBox() const {
  const int s = getSpace();
  ConstVertexIterator<T> it(*this);
  if (it.current() == nullptr) {
    Vector<T> origin(s);
    origin.setZeros();
    return BoundingBox<T>(origin, origin);
  }
  Vector<T> low(*it.current());
  Vector<T> high(low);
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
  const int n = getSize();
  if (n == 0) raise<SizeError>("Vector<T> Shape<T>::cog() const", "This shape contains no vertex");
  Vector<T> sum(getSpace());
  sum.setZeros();
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++) sum += *it.current();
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
  s.fill(f);
  scale(s);
}

template <typename T>
void Shape<T>::multiply(const Matrix<T>& m) {
  const char* what = "Incompatible vector and matrix dimensions";
  const char* productWhere = "Vector<T> Matrix<T>::operator*(const Vector<T>&)";
  ConstVertexIterator<T> check(*this);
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
    for (int i = 0; i < d; ++i) product[i] = m[i].scalarProduct(v);
    v = product;
  }
}

template <typename T>
void Shape<T>::center() {
  Vector<T> c = cog();
  for (int i = 0; i < c.getSize(); ++i) c[i] = wrapNeg(c[i]);
  translate(c);
}

template <typename T>
void Shape<T>::operator*=(T x) {
  for (VertexIterator<T> it(*this); it.current() != nullptr; it++) *it.current() *= x;
}

template <typename T>
void Shape<T>::operator/=(T x) {
  if constexpr (std::is_integral_v<T>) {
    if (x == T(0)) raise<MathError>("void Shape<T>::operator/=(T)", "Division by zero");
  }
  for (VertexIterator<T> it(*this); it.current() != nullptr; it++) *it.current() /= x;
  // A shape that never had a set has nothing to pass on.
  const int count = extensions != nullptr ? extensions->getNumShapes() : 0;
  for (int k = 0; k < count; ++k) {
    Shape* extension = (*extensions)[k];
    if (extension != nullptr) *extension /= x;
  }
}

template <typename T>
Vector<T> Shape<T>::toVector() const {
  const int d = getSpace();
  const std::int64_t total = static_cast<std::int64_t>(getNumVertices()) * d;
  if (total > INT_MAX) throw std::bad_alloc();
  Vector<T> out(static_cast<int>(total));
  out.setZeros();
  int k = 0;
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++, k += d) {
    const Vector<T>& v = *it.current();
    const int n = std::min(d, v.getSize());
    for (int i = 0; i < n; ++i) out[k + i] = v[i];
  }
  return out;
}

template <typename T>
void Shape<T>::fromVector(const Vector<T>& v) {
  const int d = getSpace();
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

template class Shape<int>;
template class Shape<float>;
template class Shape<double>;
template class Shape<long double>;
