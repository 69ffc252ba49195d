// Shape<T>: the abstract base of every shape kind. A vertex client with a
// name, an owned set of extension shapes (whose members it does not own), the
// kind code, the virtual interface every kind implements (vertex count, access
// by locator, file body read and write, iterators, clone), and the operations
// that work on any kind through that interface.
#ifndef CORVANE_SHAPES_SHAPE_H
#define CORVANE_SHAPES_SHAPE_H

#include <iosfwd>
#include <string>
#include <vector>

#include "linalg/vremivector.h"
#include "shapes/vertexclient.h"

template <typename T>
class ShapeSet;
template <typename T>
class ConcreteVertexIterator;
template <typename T>
class ConcreteEdgeIterator;
template <typename T>
class BoundingBox;
template <typename T>
class Matrix;
template <typename T>
class SquareMatrix;
template <typename T>
class CurveStack;

// The kind code that also heads every shape file; values outside 0-8 can be
// carried but have no kind.
enum class ShapeType : int {
  ClosedCurve = 0,
  OpenCurve = 1,
  ClosedCurveStack = 2,
  OpenCurveStack = 3,
  ClosedQuadMesh = 4,
  OpenQuadMesh = 5,
  Vertices = 6,
  VertexStack = 7,
  TriMesh = 8,
};

template <typename T>
class Shape : public VertexClient<T> {
public:
  Shape();
  Shape(int space, int size, int capacity, int growth);
  // Shares the server; the name and the extensions are not copied.
  Shape(const Shape& other);
  // Deletes the extension set but not the shapes it lists.
  ~Shape() override;

  // Runs the most derived assign(); the name and the extensions stay.
  virtual Shape& operator=(const Shape& other);
  virtual Shape* clone() const = 0;
  virtual int getSpace() const;
  virtual int getNumVertices() const = 0;
  virtual ShapeType getShapeType() const = 0;
  virtual bool isComposite() const = 0;
  virtual Vector<T>& operator[](const Vector<unsigned int>& locator) = 0;
  virtual const Vector<T>& operator[](const Vector<unsigned int>& locator) const = 0;
  // Vertex by vertex in walk order, not by locator; the other must be of the
  // same kind, space and size (UsageError). Adding a shape to itself doubles it.
  virtual void operator+=(const Shape& other);
  virtual void operator-=(const Shape& other);
  // Reads the file body and returns the type code of its first header line.
  virtual int read(std::istream& in) = 0;
  virtual void write(std::ostream& out) const = 0;
  virtual void print(const std::string& label, std::ostream& out) const;
  // New iterators owned by the caller; empty walks unless a kind overrides.
  virtual ConcreteVertexIterator<T>* vertexIterator();
  virtual ConcreteVertexIterator<T>* vertexIterator() const;
  virtual ConcreteEdgeIterator<T>* edgeIterator();
  virtual ConcreteEdgeIterator<T>* edgeIterator() const;

  int getSize() const { return getNumVertices(); }
  void setName(const std::string& n) { name = n; }
  const std::string& getName() const { return name; }
  std::string getShapeTypeName() const;
  bool hasExtensions() const;
  // The set is made on first use: a mesh holds a million triangle shapes,
  // and almost none of them ever has an extension.
  ShapeSet<T>* getExtensions();
  const ShapeSet<T>* getExtensions() const;

  // Reads the file into this shape; a failed load leaves it as it was.
  void load(const std::string& path);
  // The shape factory: a new shape, owned by the caller, of the kind the
  // file's first header item names, read whole by that kind's reader and
  // named after the file (no directories, no last extension). Never null.
  static Shape* loadFile(const std::string& path);
  // Completes the file extension of the kind and writes the whole file; an
  // existing file is replaced only when overwrite is true.
  void save(const std::string& path, const bool overwrite) const;

  BoundingBox<T> boundingBox() const;

  // Transforms in place, through the vertex walk. Nothing detaches: every
  // shape on the same server sees the change. A failing one stops where it
  // fails, except scale, multiply, operator/= and fromVector, which check
  // before the first change.
  // The mean vertex, summed and divided in T (integer division for int).
  Vector<T> cog() const;
  void translate(const Vector<T>& t);
  // Coordinate i of every vertex times s[i]; s must have getSpace() elements.
  void scale(const Vector<T>& s);
  void scale(const T& f);
  // Every vertex v becomes m·v; m must be getSpace() square, unless the
  // shape has no vertex. Extensions are not touched.
  void multiply(const Matrix<T>& m);
  void center();
  // Extensions are not touched.
  void operator*=(T x);
  // Then divides every shape in extensions, and theirs in turn. An integer
  // zero divisor raises MathError before any change.
  void operator/=(T x);
  // All coordinates, vertex after vertex in walk order.
  Vector<T> toVector() const;
  void fromVector(const Vector<T>& v);

  // Distances and deformations. Vertices pair up by walk position; every
  // distance is squared unless the name says otherwise, and all is computed
  // in T. The nearest-neighbour searches compare every pair by brute force.
  // The vertex nearest to p (the first in walk order among equals), itself;
  // null for a shape without vertices.
  const Vector<T>* nearestVertex(const Vector<T>& p) const;
  // Element k: vertex k of this shape to vertex k of other. ValueError for
  // this very shape, SizeError for another vertex count.
  Vector<T> squareDistances(const Shape& other) const;
  // The root of the mean of squareDistances; int refuses the mean.
  T rmsDistance(const Shape& other) const;
  // Element k: vertex k to the nearest vertex at another walk position.
  Vector<T> squareNearestNeighborDistances() const;
  // Element k: vertex k to the nearest vertex of other (ValueError for this
  // very shape, SizeError when other has no vertex).
  Vector<T> squareNearestNeighborDistances(const Shape& other) const;
  Vector<T> nearestNeighborDistances(const Shape& other) const;
  // Mean and largest Euclidean norm of the vertices; both 0 without vertices.
  void stats(T& meanNorm, T& maxNorm);
  // Per vertex, the locator of the nearest vertex at a distance above 0; an
  // empty locator when there is none.
  std::vector<Vector<unsigned int>> nearestNeighbors() const;
  // Per vertex, the locator of the nearest vertex of other (distance 0
  // allowed); empty locators when other has no vertex.
  std::vector<Vector<unsigned int>> nearestNeighbors(const Shape& other) const;
  // An open stack of one two-vertex curve per vertex pair (this, other), on
  // one new server. SizeError for another space or vertex count.
  CurveStack<T> deformations(Shape& other);
  // One line per vertex pair: the coordinates of x, then those of y - x,
  // each followed by a tab. The text is rendered first; an existing file is
  // replaced only when overwrite is true.
  void saveDeformations(Shape& other, const std::string& path, bool overwrite);

  // Alignment. The scatter matrix of the vertices about their centre of
  // gravity (not divided by the vertex count); centre receives that centre.
  SquareMatrix<T> inertia(Vector<T>& centre) const;
  SquareMatrix<T> inertia() const;
  // The unit eigenvectors of the covariance matrix as columns, largest
  // eigenvalue first, forming a rotation; values receives the eigenvalues.
  SquareMatrix<T> principalAxes(Vector<T>& values) const;
  SquareMatrix<T> principalAxes() const;
  // t = minus the centre of gravity, R = the principal axes as rows: the
  // transform v -> R·(v + t). t holds the centre when the decomposition fails.
  void computePAT(Vector<T>& t, SquareMatrix<T>& R) const;
  void applyPAT();
  // Least-squares rigid registration onto target: R·p + t approximates the
  // paired target vertex q, R a proper rotation; apply it with multiply(R),
  // then translate(t). Vertex k of this shape pairs with the target vertex
  // that locators[k] names, or with target vertex k in the second form. The
  // target's centre is always that of all its vertices. Bad pairings raise
  // SizeError before anything is computed; t and R are written only at the end.
  void computeLSRegistration(Vector<T>& t, SquareMatrix<T>& R, const Shape& target,
                             const std::vector<Vector<unsigned int>>& locators) const;
  void computeLSRegistration(Vector<T>& t, SquareMatrix<T>& R, const Shape& target) const;

private:
  static std::string shapeTypeName(ShapeType type);
  void combine(const Shape& other, bool subtract);

  ShapeSet<T>* extensions;
  std::string name;
};

#endif
