#include "shapes/shape.h"

#include <fstream>
#include <locale>
#include <ostream>
#include <sstream>

#include "shapes/boundingbox.h"
#include "shapes/concreteedgeiterator.h"
#include "shapes/constvertexiterator.h"
#include "shapes/concretevertexiterator.h"
#include "shapes/shapeset.h"
#include "support/fileinfo.h"
#include "support/filereaderror.h"
#include "support/filewriter.h"
#include "support/raise.h"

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

}  // namespace

template <typename T>
Shape<T>::Shape() : VertexClient<T>(), extensions(new ShapeSet<T>()), name() {}

template <typename T>
Shape<T>::Shape(int space, int size, int capacity, int growth)
    : VertexClient<T>(space, size, capacity, growth), extensions(new ShapeSet<T>()), name() {}

template <typename T>
Shape<T>::Shape(const Shape& other) : VertexClient<T>(other), extensions(new ShapeSet<T>()), name() {}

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
bool Shape<T>::hasExtensions() const {
  return extensions != nullptr && extensions->getNumShapes() > 0;
}

template <typename T>
void Shape<T>::load(const std::string& path) {
  const char* where = "Shape<T>::load(const string&)";
  const char* what = "Cannot open file for reading";
  std::ifstream in;
  in.imbue(std::locale::classic());
  in.open(path);
  if (!in.is_open()) raiseFile<FileReadError>(where, what, path);
  // A directory opens like a file and fails at the first read.
  in.peek();
  if (in.bad()) raiseFile<FileReadError>(where, what, path);
  in.clear();
  try {
    read(in);
  } catch (FileError& error) {
    error.setFilename(path);
    throw;
  }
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

template class Shape<int>;
template class Shape<float>;
template class Shape<double>;
template class Shape<long double>;
