/*
 * Holds a stack of curve levels that share one open-or-closed flag. Constructors, assignment,
 * reading and insertion all build or check levels as Curve<T>, and setOpen pushes the flag down to
 * every level. Resampling into a QuadMesh runs in two passes: first each level along its length to
 * the mesh width, then each column across the levels to the mesh row count. interpolate cuts the
 * mesh columns with the horizontal plane at each level's height, and resamplingError measures each
 * level's distance to that cut. optimalResampling searches row and column counts, doubling and
 * then bisecting, until that error meets a tolerance.
 */
#include "shapes/curvestack.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "shapes/boundingbox.h"
#include "shapes/edge.h"
#include "shapes/kdtree.h"
#include "shapes/quadmesh.h"
#include "support/arithmetic.h"
#include "support/matherror.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"

namespace {
const char* const kNoLevel = "The stack has no level";
}  // namespace

template <typename T>
CurveStack<T>::CurveStack() : VertexStack<T>(), open(false) {}

template <typename T>
CurveStack<T>::CurveStack(int space, int height, int size, int capacity, int growth, bool isOpen)
    : VertexStack<T>(space, height, size, capacity, growth,
                     "CurveStack<T>::CurveStack(const int,const int,const int,const int,const int,const bool)"),
      open(isOpen) {
  // Built here, where newLevel() already makes curves.
  this->addSizedLevels(height, size, false);
}

template <typename T>
CurveStack<T>::CurveStack(const std::string& path) : VertexStack<T>(), open(false) {
  this->load(path);
}

template <typename T>
CurveStack<T>::CurveStack(const VertexStack<T>& stack, bool isOpen) : VertexStack<T>(), open(isOpen) {
  // Each level becomes a Curve on the server of the matching level of stack, carrying the given
  // flag. They are built in a local vector and swapped in after the qualified VertexClient assign,
  // which bypasses this class's virtual assign and its base's.
  std::vector<typename VertexStack<T>::Level> fresh;
  fresh.reserve(static_cast<std::size_t>(stack.getHeight()));
  for (int k = 0; k < stack.getHeight(); ++k) {
    auto curve = std::make_unique<Curve<T>>(stack[k], isOpen);
    fresh.push_back(std::move(curve));
  }
  VertexClient<T>::assign(stack);
  this->levels.swap(fresh);
}

template <typename T>
CurveStack<T>::CurveStack(const CurveStack& other) : VertexStack<T>(), open(other.open) {
  std::vector<typename VertexStack<T>::Level> fresh;
  fresh.reserve(other.levels.size());
  for (int k = 0; k < other.getHeight(); ++k) fresh.push_back(std::make_unique<Curve<T>>(other[k]));
  VertexClient<T>::assign(other);
  this->levels.swap(fresh);
}

template <typename T>
CurveStack<T>::~CurveStack() = default;

template <typename T>
void CurveStack<T>::assign(const VertexClient<T>& other) {
  // The dynamic_cast throws std::bad_cast for anything but a CurveStack before any state changes;
  // the flag is copied only after the levels have been assigned.
  if (&other == this) return;
  const CurveStack& stack = dynamic_cast<const CurveStack&>(other);
  // The levels come from newLevel() and take their sources' own flags
  // through the curve assignment.
  VertexStack<T>::assign(other);
  open = stack.open;
}

template <typename T>
CurveStack<T>& CurveStack<T>::operator=(const CurveStack& other) {
  this->assign(other);
  return *this;
}

template <typename T>
Shape<T>* CurveStack<T>::clone() const {
  return new CurveStack(*this);
}

template <typename T>
int CurveStack<T>::read(std::istream& in) {
  const int code = VertexStack<T>::read(in);
  // Type code 3 marks an open stack and any other code a closed one; setOpen also rewrites the
  // flag of every level just read.
  setOpen(code == 3);
  return code;
}

template <typename T>
void CurveStack<T>::append(const Vertices<T>& v) {
  insert(static_cast<unsigned int>(this->getHeight()), v);
}

template <typename T>
void CurveStack<T>::prepend(const Vertices<T>& v) {
  insert(0, v);
}

template <typename T>
void CurveStack<T>::insert(unsigned int k, const Vertices<T>& v) {
  const char* where = "void CurveStack<T>::insert(...)";
  // A non-curve throws std::bad_cast, and a flag that differs from the stack's raises TypeError,
  // both before the stack changes. The stack stores a new Curve copied from v.
  const Curve<T>& curve = dynamic_cast<const Curve<T>&>(v);
  if (curve.isOpen() != open) raise<TypeError>(where, "Closure mismatch");
  this->insertLevel(k, std::make_unique<Curve<T>>(curve), where);
}

template <typename T>
Vertices<T>* CurveStack<T>::newLevel() const {
  // Empty levels start with the stack's current flag, so sized construction and base assignment
  // create levels of the right kind.
  auto* curve = new Curve<T>();
  curve->setOpen(open);
  return curve;
}

template <typename T>
void CurveStack<T>::setOpen(bool value) {
  open = value;
  for (int k = 0; k < this->getHeight(); ++k) (*this)[k].setOpen(value);
}

template <typename T>
Curve<T>& CurveStack<T>::operator[](int k) {
  return dynamic_cast<Curve<T>&>(VertexStack<T>::operator[](k));
}

template <typename T>
const Curve<T>& CurveStack<T>::operator[](int k) const {
  return dynamic_cast<const Curve<T>&>(VertexStack<T>::operator[](k));
}

template <typename T>
Curve<T>& CurveStack<T>::getFirstCurve() {
  if (this->levels.empty()) raise<UsageError>("Curve<T>& CurveStack<T>::getFirstCurve()", kNoLevel);
  return (*this)[0];
}

template <typename T>
const Curve<T>& CurveStack<T>::getFirstCurve() const {
  if (this->levels.empty()) raise<UsageError>("const Curve<T>& CurveStack<T>::getFirstCurve() const", kNoLevel);
  return (*this)[0];
}

template <typename T>
Curve<T>& CurveStack<T>::getLastCurve() {
  if (this->levels.empty()) raise<UsageError>("Curve<T>& CurveStack<T>::getLastCurve()", kNoLevel);
  return (*this)[this->getHeight() - 1];
}

template <typename T>
const Curve<T>& CurveStack<T>::getLastCurve() const {
  if (this->levels.empty()) raise<UsageError>("const Curve<T>& CurveStack<T>::getLastCurve() const", kNoLevel);
  return (*this)[this->getHeight() - 1];
}

template <typename T>
bool CurveStack<T>::isBranching() const {
  const int height = this->getHeight();
  // Every level's first vertex is checked for three coordinates before any comparison, so a bad
  // level raises even when an earlier pair matches. First-vertex heights 0, 1, 1 then give true at
  // k = 2, and 0, 1, 2 give false.
  if (height < 2) return false;
  for (const auto& level : this->levels)
    if (level->getNumVertices() == 0 || (*level)[0].getSize() < 3)
      raise<UsageError>("bool CurveStack<T>::isBranching() const", "Levels need a first vertex with three coordinates");
  for (int k = 1; k < height; ++k)
    if ((*this->levels[static_cast<std::size_t>(k)])[0][2] == (*this->levels[static_cast<std::size_t>(k - 1)])[0][2])
      return true;
  return false;
}

template <typename T>
CurveStack<int> CurveStack<T>::closestPointMap(const CurveStack& other) const {
  return CurveStack<int>(VertexStack<T>::closestPointMap(other), false);
}

// ---------------------------------------------------------------- resampling into quad meshes

namespace {

// Coordinate 2, the height, of a vertex that must have one.
template <typename T>
T heightOf(const Vector<T>& v, const char* where) {
  if (v.getSize() < 3) raise<SizeError>(where, "The vertices need three coordinates");
  return v[2];
}

}  // namespace

template <typename T>
void CurveStack<T>::resample(QuadMesh<T>& mesh) const {
  const char* where = "void CurveStack<T>::resample(QuadMesh<T>&) const";
  const int height = this->getHeight();
  const int width = mesh.getWidth();
  const int rows = mesh.getHeight();
  // Columns are read by position: a curve of another size would be read past.
  for (int k = 0; k < rows; ++k)
    if (mesh[k].getNumVertices() != width) raise<SizeError>(where, "The mesh curves differ in size");
  mesh.setOpen(open);

  // First pass: each level is resampled to width vertices into one row of a mesh on its own
  // server, and then match is called with the row before it.
  QuadMesh<T> levels(this->getSpace(), height, width, 0, 0, open);
  for (int k = 0; k < height; ++k) {
    (*this)[k].resample(levels[k]);
    if (k > 0) levels[k].match(levels[k - 1]);
  }

  // Second pass: source and target are open curves whose indexes, for each column j, point at
  // vertex j of every level row and of every mesh row, so resamplePolyline writes straight into
  // the mesh's server. Example: 5 levels into a 10 by 20 mesh resample each level to 20 vertices,
  // then each of the 20 columns of 5 points to 10.
  Curve<T> source;
  source.setServer(*levels.getServer());
  source.setOpen(true);
  source.setSize(height, false);
  Curve<T> target;
  target.setServer(*mesh.getServer());
  target.setOpen(true);
  target.setSize(rows, false);
  // Without columns there is no column to resample: this one call refuses
  // the empty target or source as every other resampling does.
  if (width == 0) source.resamplePolyline(target);
  for (int j = 0; j < width; ++j) {
    for (int k = 0; k < height; ++k) source.setIndex(k, levels[k].getIndex(j));
    for (int k = 0; k < rows; ++k) target.setIndex(k, mesh[k].getIndex(j));
    source.resamplePolyline(target);
  }
}

template <typename T>
QuadMesh<T> CurveStack<T>::resample(int rows, int cols) const {
  QuadMesh<T> mesh(this->getSpace(), rows, cols, 0, 0, open);
  resample(mesh);
  return mesh;
}

template <typename T>
QuadMesh<T> CurveStack<T>::interpolate(const QuadMesh<T>& mesh) const {
  const char* where = "QuadMesh<T> CurveStack<T>::interpolate(const QuadMesh<T>&) const";
  const int rows = mesh.getHeight();
  // With fewer than two rows there is no pair of rows to bracket a height.
  if (rows < 2) raise<UsageError>(where, "The mesh needs at least two rows");
  const int height = this->getHeight();
  const int width = mesh.getWidth();
  for (int k = 0; k < rows; ++k)
    if (mesh[k].getNumVertices() != width) raise<SizeError>(where, "The mesh curves differ in size");

  // The result has one row per level and one vertex per mesh column, in three coordinates; the
  // normal (0, 0, 1) with offset z is the horizontal plane at the level's height.
  QuadMesh<T> result(3, height, width, 0, 0, mesh.isOpen());
  Edge<T> edge(3);
  Vector<T> normal(3);
  normal[0] = T(0);
  normal[1] = T(0);
  normal[2] = T(1);
  const int top = rows - 1;
  const auto h = [&](int k, int j) { return heightOf(mesh[k][j], where); };
  // The bracket (b - 1, b) carries over from column to column and from level
  // to level: neighbouring columns and levels mostly share it.
  int b = 1;
  for (int i = 0; i < height; ++i) {
    const Curve<T>& level = (*this)[i];
    if (level.getNumVertices() == 0) raise<SizeError>(where, "A level has no vertex");
    const T z = heightOf(level[0], where);
    for (int j = 0; j < width; ++j) {
      // The bracket moves down while row b - 1 lies above z, stopping at b = 1, and otherwise up
      // while z lies above row b, stopping at top. Example: column heights 0, 1, 2, 3 with z = 2.5
      // take b from 1 to 2 and then to top = 3, so rows 2 and 3 bracket it.
      if (b != 1 && h(b - 1, j) > z) {
        while (h(b - 1, j) > z) {
          if (b - 1 == 1) {
            b = 1;
            break;
          }
          --b;
        }
      } else if (b < top) {
        while (z > h(b, j)) {
          if (b + 1 == top) {
            b = top;
            break;
          }
          ++b;
        }
      }
      edge[0] = mesh[b - 1][j];
      edge[1] = mesh[b][j];
      Vector<T>& out = result[i][j];
      if (edge.intersects(normal, z, out) == 0) {
        // The plane misses the column: its nearer end.
        const bool lower = !(std::abs(h(b, j) - z) < std::abs(h(b - 1, j) - z));
        // On a tie in distance the result is edge[0], from row b - 1.
        out = lower ? edge[0] : edge[1];
      }
    }
  }
  return result;
}

template <typename T>
Vector<T> CurveStack<T>::resamplingError(const QuadMesh<T>& mesh) const {
  if constexpr (std::is_integral_v<T>) {
    (void)mesh;
    throw TypeError();
  } else {
    QuadMesh<T> cut = interpolate(mesh);
    KDTree<T> tree;
    tree.setShape(cut);
    tree.build();
    const int height = this->getHeight();
    Vector<T> result(height);
    for (int i = 0; i < height; ++i) {
      const Curve<T>& level = (*this)[i];
      Vector<T> distances(level.getNumVertices());
      for (int k = 0; k < level.getNumVertices(); ++k) distances[k] = tree.nearestVertex(level[k]).sdistance(level[k]);
      // Each level's entry is the largest sdistance over its vertices; the loop below then takes
      // the square root of each entry.
      result[i] = distances.max();
    }
    for (int i = 0; i < height; ++i) result[i] = std::sqrt(result[i]);
    return result;
  }
}

template <typename T>
T CurveStack<T>::optimalResampling(T tolerance, unsigned int& rows, unsigned int& cols) const {
  const char* where = "T CurveStack<T>::optimalResampling(T,unsigned int&,unsigned int&) const";
  // Every spacing comes from a level; resampling an empty stack says the same.
  if (this->getHeight() == 0) raise<UsageError>(where, "Source has no vertex");
  // The reference is the first level with the most vertices, counting only levels with more than
  // 3. When no level has more than 3, it is level 0 and c is 3.
  int reference = 0;
  int c = 3;
  for (int i = 0; i < this->getHeight(); ++i)
    if ((*this)[i].getNumVertices() > c) {
      c = (*this)[i].getNumVertices();
      reference = i;
    }
  // Z, measured at the first row count: the int instance refuses before.
  bool measured = false;
  T extent = T(0);

  // Z over the spacing of the level resampled to m vertices, half to even.
  const auto rowCount = [&](long long m, int level) -> int {
    const Curve<T> resampled = (*this)[level].resample(static_cast<int>(m));
    // The int instance refuses here, in the vector distance.
    const T spacing = resampled[0].distance(resampled[1]);
    if (!measured) {
      if (this->getSpace() < 3) raise<SizeError>(where, "The vertices need three coordinates");
      extent = this->boundingBox().width(2);
      measured = true;
    }
    if constexpr (std::is_floating_point_v<T>) {
      const T count = extent / spacing;
      if (spacing == T(0) || !std::isfinite(count)) raise<MathError>(where, "Zero spacing between resampled vertices");
      // Example: an extent of 10 over a spacing of 4 gives 2.5, rounded half to even to 2; a
      // spacing of 3 gives 3.33, so 3. The result is never fewer than 2.
      return std::max(2, floatToInt(std::nearbyint(count)));
    } else {
      return 2;
    }
  };
  // One complete resampling and error measure; none beyond the size limit.
  const auto trial = [&](long long r, long long m) -> T {
    // The counts are stored before the size check, so after a MathError they hold the refused
    // pair.
    rows = static_cast<unsigned int>(r);
    cols = static_cast<unsigned int>(m);
    if (r * m > kMaxResamplingVertices)
      raise<MathError>(where, "Resampling does not meet the tolerance within the size limit");
    return resamplingError(resample(static_cast<int>(r), static_cast<int>(m))).max();
  };

  long long r = rowCount(c, reference);
  long long current = c;
  long long last = 3;
  // The first trial uses the reference level's spacing and its vertex count as the columns; a NaN
  // error also stops the doubling.
  T e = trial(r, current);
  // Rows double with the columns, not computed again.
  while (!(e <= tolerance) && !std::isnan(e)) {
    r *= 2;
    last = current;
    current *= 2;
    e = trial(r, current);
  }
  // last equals current only when c is 3 and the first trial ends the doubling. Otherwise
  // bisection runs between 3 (or the previous column count) and current.
  if (last >= current) return e;

  // Bisection on the columns, every spacing from level 0.
  long long low = last;
  long long high = current;
  // An error equal to the tolerance, or a NaN that fails both comparisons, ends the search with
  // that trial's counts in rows and cols.
  while (high - low > 1) {
    const long long m = (high + low) / 2;
    e = trial(rowCount(m, 0), m);
    if (e < tolerance)
      high = m;
    else if (e > tolerance)
      low = m;
    else
      return e;
  }
  // Both ends are tried again. high wins only with a strictly smaller error and keeps the counts
  // its trial, the last one run, set. A tie restores low's counts.
  const long long lowRows = rowCount(low, 0);
  const T lowError = trial(lowRows, low);
  const long long highRows = rowCount(high, 0);
  const T highError = trial(highRows, high);
  if (lowError > highError) return highError;
  rows = static_cast<unsigned int>(lowRows);
  cols = static_cast<unsigned int>(low);
  return lowError;
}

template class CurveStack<int>;
template class CurveStack<float>;
template class CurveStack<double>;
template class CurveStack<long double>;
