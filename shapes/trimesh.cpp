#include "shapes/trimesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <new>
#include <type_traits>

#include "shapes/boundingbox.h"
#include "shapes/constvertexiterator.h"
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
TriMesh<T>::Block::Block() : used(0), serverCorners(), triangles(nullptr) {}

template <typename T>
TriMesh<T>::Block::~Block() {
  TriangleTable* table = triangles.load();
  if (table != nullptr) {
    for (int k = 0; k < kBlockSize; ++k) delete table[k].load();
    delete[] table;
  }
  for (int k = 0; k < used; ++k) view(k).~Vector<int>();
}

template <typename T>
std::size_t TriMesh<T>::epochOf(int i) const {
  // The last epoch starting at or before i; there are few.
  std::size_t lo = 0, hi = epochs.size() - 1;
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (epochs[mid].first <= i)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

template <typename T>
const Triangle<T>* TriMesh<T>::triangle(int i) const {
  assert(i >= 0 && i < slotCount);
  if (!live(i)) return nullptr;
  const Triangle<T>* made = madeTriangle(i);
  if (made != nullptr) return made;
  std::lock_guard<std::mutex> lock(making);
  Block& b = const_cast<Block&>(block(i));
  TriangleTable* table = b.triangles.load(std::memory_order_acquire);
  if (table == nullptr) {
    table = new TriangleTable[kBlockSize];
    for (int k = 0; k < kBlockSize; ++k) table[k].store(nullptr, std::memory_order_relaxed);
    b.triangles.store(table, std::memory_order_release);
  }
  TriangleTable& entry = table[i & (kBlockSize - 1)];
  made = entry.load(std::memory_order_acquire);
  if (made != nullptr) return made;
  // As Triangle(mesh, a, b, c) would have made it when the slot was added.
  auto t = std::make_unique<Triangle<T>>();
  t->setOpen(false);
  const Epoch& epoch = epochs[epochOf(i)];
  if (epoch.server != nullptr) t->setServer(*epoch.server);
  const int* s = serverCorners(i);
  static_cast<Vertices<T>&>(*t).setSize(3, false);
  for (int k = 0; k < 3; ++k) t->setIndex(k, s[k]);
  // The triangle's reference replaces the one the epoch held for the slot.
  if (epoch.server != nullptr) {
    --epoch.held;
    epoch.server->deref();
  }
  entry.store(t.get(), std::memory_order_release);
  return t.release();
}

template <typename T>
const Triangle<T>& TriMesh<T>::face(int i, Triangle<T>& scratch) const {
  const Triangle<T>* made = madeTriangle(i);
  if (made != nullptr) return *made;
  VertexServer<T>* server = epochs[epochOf(i)].server;
  if (server == nullptr)
    scratch.VertexClient<T>::assign(Triangle<T>());
  else
    scratch.setServer(*server);
  if (scratch.getNumVertices() != 3) static_cast<Vertices<T>&>(scratch).setSize(3, false);
  const int* s = serverCorners(i);
  for (int k = 0; k < 3; ++k) scratch.setIndex(k, s[k]);
  return scratch;
}

template <typename T>
void TriMesh<T>::newSlot(const Vector<int>* t, int a, int b, int c) {
  if (slotCount == INT32_MAX) throw std::bad_alloc();
  const std::size_t number = static_cast<std::size_t>(slotCount >> kBlockBits);
  const int k = slotCount & (kBlockSize - 1);
  if (number == blocks.size()) blocks.push_back(std::make_unique<Block>());
  Block& to = *blocks[number];
  VertexServer<T>* server = this->getServer();
  const int s[3] = {this->getIndex(a), this->getIndex(b), this->getIndex(c)};
  const bool identity = s[0] == a && s[1] == b && s[2] == c;
  // Everything that may fail comes first: a failure leaves the slot unused.
  // The epochs grow geometrically: a mesh whose store changes between every
  // two triangles has one epoch per slot.
  const bool newEpoch = epochs.empty() || epochs.back().server != server;
  if (newEpoch && epochs.size() == epochs.capacity()) epochs.reserve(std::max<std::size_t>(4, 2 * epochs.size()));
  if (!identity && to.serverCorners == nullptr) {
    std::unique_ptr<int[]> copy(new int[3 * kBlockSize]);
    std::copy(to.corners, to.corners + 3 * k, copy.get());
    to.serverCorners = std::move(copy);
  }
  int* p = to.corners + 3 * k;
  if (t == nullptr || t->getSize() == 3)
    new (&to.view(k)) Vector<int>(3, p);
  else
    new (&to.view(k)) Vector<int>(*t);
  ++to.used;
  p[0] = a;
  p[1] = b;
  p[2] = c;
  if (to.serverCorners != nullptr) std::copy(s, s + 3, to.serverCorners.get() + 3 * k);
  if (newEpoch) epochs.push_back(Epoch{slotCount, server, 0});
  if (server != nullptr) {
    server->ref();
    ++epochs.back().held;
  }
  ++slotCount;
}

template <typename T>
void TriMesh<T>::dropTriangles() {
  blocks.clear();
  slotCount = 0;
  std::vector<Epoch> gone;
  gone.swap(epochs);
  for (const Epoch& e : gone)
    if (e.server != nullptr && e.held > 0) e.server->dropRefs(e.held);
}

// Stars.

template <typename T>
int TriMesh<T>::starCount() const {
  if (listed) return static_cast<int>(stars.size());
  return starFirst.empty() ? 0 : static_cast<int>(starFirst.size()) - 1;
}

template <typename T>
const int* TriMesh<T>::starBegin(int v) const {
  const std::size_t u = static_cast<std::size_t>(v);
  return listed ? stars[u].data() : starItems.get() + starFirst[u];
}

template <typename T>
const int* TriMesh<T>::starEnd(int v) const {
  const std::size_t u = static_cast<std::size_t>(v);
  return listed ? stars[u].data() + stars[u].size() : starItems.get() + starFirst[u + 1];
}

template <typename T>
void TriMesh<T>::buildStars(int n) {
  // Counted first, so each star takes exactly its room: the degrees go one
  // place up and are summed into starts, then each start moves along as its
  // star fills, ending as the next star's start.
  const std::size_t count = static_cast<std::size_t>(n);
  const std::int64_t total = 3 * static_cast<std::int64_t>(slotCount);
  if (total > INT32_MAX) {
    // Past an int's reach only the lists can hold them.
    std::vector<std::vector<int>> lists(count);
    for (int i = 0; i < slotCount; ++i) {
      if (!live(i)) continue;
      for (int c = 0; c < 3; ++c) lists[static_cast<std::size_t>(corners(i)[c])].push_back(i);
    }
    stars.swap(lists);
    starFirst = std::vector<int>();
    starItems.reset();
    listed = true;
    return;
  }
  std::vector<int> first(count + 2, 0);
  for (int i = 0; i < slotCount; ++i) {
    const int* p = corners(i);
    if (p[0] < 0) continue;
    for (int c = 0; c < 3; ++c) ++first[static_cast<std::size_t>(p[c]) + 2];
  }
  for (std::size_t v = 2; v < first.size(); ++v) first[v] += first[v - 1];
  std::unique_ptr<int[]> items(new int[static_cast<std::size_t>(first.back()) + 1]);
  for (int i = 0; i < slotCount; ++i) {
    const int* p = corners(i);
    if (p[0] < 0) continue;
    for (int c = 0; c < 3; ++c) items[static_cast<std::size_t>(first[static_cast<std::size_t>(p[c]) + 1]++)] = i;
  }
  first.pop_back();
  starFirst.swap(first);
  starItems.swap(items);
  stars = std::vector<std::vector<int>>();
  listed = false;
}

template <typename T>
void TriMesh<T>::listStars() {
  if (listed) return;
  const int n = starCount();
  std::vector<std::vector<int>> lists(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) lists[static_cast<std::size_t>(v)].assign(starBegin(v), starEnd(v));
  stars.swap(lists);
  starFirst = std::vector<int>();
  starItems.reset();
  listed = true;
}

template <typename T>
void TriMesh<T>::resizeStars(int n) {
  const int had = starCount();
  if (!listed && n >= had) {
    // New vertices have empty stars: the packed form just grows.
    if (starFirst.empty()) starFirst.push_back(0);
    starFirst.resize(static_cast<std::size_t>(n) + 1, starFirst.back());
    return;
  }
  listStars();
  stars.resize(static_cast<std::size_t>(n));
}

// Construction and copying.

template <typename T>
TriMesh<T>::TriMesh()
    : Vertices<T>() {}

template <typename T>
TriMesh<T>::TriMesh(int space, int numVertices, int capacity, int growth)
    : Vertices<T>(space, numVertices, capacity, growth),
      starFirst(static_cast<std::size_t>(std::max(numVertices, 0)) + 1, 0) {}

template <typename T>
TriMesh<T>::TriMesh(const Vertices<T>& vertices)
    : Vertices<T>(vertices), starFirst(static_cast<std::size_t>(vertices.getNumVertices()) + 1, 0) {}

template <typename T>
TriMesh<T>::TriMesh(const std::string& path) : TriMesh() {
  this->load(path);
}

template <typename T>
TriMesh<T>::TriMesh(const TriMesh& other)
    : Vertices<T>(other) {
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
  Blocks copy;
  copy.reserve(other.blocks.size());
  // The copy's epochs start holding nothing. Their counts are not read from
  // other: triangle(i) may be changing them under its lock on other threads.
  std::vector<Epoch> times;
  times.reserve(other.epochs.size());
  for (const Epoch& e : other.epochs) times.push_back(Epoch{e.first, e.server, 0});
  // Taken as the copy fills, so that a failure releases exactly those.
  struct Release {
    std::vector<Epoch>& list;
    ~Release() {
      for (const Epoch& e : list)
        if (e.server != nullptr && e.held > 0) e.server->dropRefs(e.held);
    }
  } release{times};
  std::size_t epoch = 0;
  for (int i = 0; i < other.slotCount; ++i) {
    const int k = i & (kBlockSize - 1);
    if (k == 0) copy.push_back(std::make_unique<Block>());
    Block& to = *copy.back();
    const Block& from = other.block(i);
    if (k == 0 && from.serverCorners != nullptr) {
      to.serverCorners.reset(new int[3 * kBlockSize]);
      std::copy(from.serverCorners.get(), from.serverCorners.get() + 3 * from.used, to.serverCorners.get());
    }
    std::copy(from.corners + 3 * k, from.corners + 3 * k + 3, to.corners + 3 * k);
    const Vector<int>& indexes = from.view(k);
    if (indexes.data() == from.corners + 3 * k)
      new (&to.view(k)) Vector<int>(3, to.corners + 3 * k);
    else
      new (&to.view(k)) Vector<int>(indexes);
    ++to.used;
    if (from.corners[3 * k] < 0) continue;
    // The copy of a made triangle shares its server and its server indexes.
    const Triangle<T>* made = other.madeTriangle(i);
    if (made != nullptr) {
      if (to.triangles.load() == nullptr) {
        to.triangles.store(new TriangleTable[kBlockSize]);
        for (int j = 0; j < kBlockSize; ++j) to.triangles.load()[j].store(nullptr);
      }
      to.triangles.load()[k].store(new Triangle<T>(*made));
      continue;
    }
    while (epoch + 1 < times.size() && times[epoch + 1].first <= i) ++epoch;
    if (times[epoch].server != nullptr) {
      times[epoch].server->ref();
      ++times[epoch].held;
    }
  }
  blocks.swap(copy);
  slotCount = other.slotCount;
  epochs.swap(times);
  listed = other.listed;
  if (listed) {
    stars = other.stars;
  } else {
    starFirst = other.starFirst;
    const std::size_t items = starFirst.empty() ? 0 : static_cast<std::size_t>(starFirst.back());
    starItems.reset(new int[items + 1]);
    std::copy(other.starItems.get(), other.starItems.get() + items, starItems.get());
  }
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
  listed = false;
  starFirst = std::vector<int>();
  starItems.reset();
  stars = std::vector<std::vector<int>>();
  vertexColors.reset();
}

template <typename T>
void TriMesh<T>::setSize(int n) {
  const char* where = "void TriMesh<T>::setSize(int)";
  if (n < 0) raise<SizeError>(where, "Negative vertex count");
  // A triangle left naming a vertex past the end would be read past the list
  // and written to a file no reader takes. Removed slots hold -1.
  for (int i = 0; i < slotCount; ++i) {
    const int* c = corners(i);
    if (c[0] >= n || c[1] >= n || c[2] >= n) raise<SizeError>(where, "A triangle names a vertex beyond the new size");
  }
  Vertices<T>::setSize(n, true);
  resizeStars(n);
}

template <typename T>
void TriMesh<T>::append(const Vertices<T>& vertices) {
  Vertices<T>::append(vertices);
  resizeStars(this->getNumVertices());
}

template <typename T>
void TriMesh<T>::append(const Vector<T>& vertex) {
  Vertices<T>::append(vertex);
  resizeStars(this->getNumVertices());
}

template <typename T>
void TriMesh<T>::checkTriangle(const Vector<int>& t) const {
  // A vertex number must name a vertex that has a star (clear() leaves none).
  const int n = std::min(this->getNumVertices(), starCount());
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
  listStars();
  addChecked(t);
}

template <typename T>
void TriMesh<T>::addTriangle(int a, int b, int c) {
  int corners[3] = {a, b, c};
  addTriangle(Vector<int>(3, corners));
}

template <typename T>
void TriMesh<T>::setTriangles(const std::vector<Vector<int>>& list) {
  // Checked against the stars it will have, before anything goes.
  const int n = this->getNumVertices();
  const int kept = starCount();
  if (kept < n) resizeStars(n);
  try {
    for (const Vector<int>& t : list) checkTriangle(t);
  } catch (...) {
    resizeStars(kept);
    throw;
  }
  dropTriangles();
  blocks.reserve((list.size() + kBlockSize - 1) / kBlockSize);
  try {
    for (const Vector<int>& t : list) newSlot(&t, t[0], t[1], t[2]);
  } catch (...) {
    // Out of memory part way: the stars still name only the slots made.
    buildStars(n);
    throw;
  }
  buildStars(n);
}

template <typename T>
void TriMesh<T>::removeTriangle(int i) {
  if (i < 0 || i >= slotCount) raise<SizeError>("void TriMesh<T>::removeTriangle(int)", "Triangle number out of range");
  if (!live(i)) return;
  listStars();
  Block& b = block(i);
  const int k = i & (kBlockSize - 1);
  for (int c = 0; c < 3; ++c) {
    const std::size_t v = static_cast<std::size_t>(b.view(k)[c]);
    if (v >= stars.size()) continue;
    std::vector<int>& star = stars[v];
    star.erase(std::remove(star.begin(), star.end(), i), star.end());
  }
  TriangleTable* table = b.triangles.load();
  Triangle<T>* made = table == nullptr ? nullptr : table[k].load();
  if (made != nullptr) {
    table[k].store(nullptr);
    delete made;
  } else {
    const Epoch& epoch = epochs[epochOf(i)];
    if (epoch.server != nullptr) {
      --epoch.held;
      epoch.server->deref();
    }
  }
  b.view(k).fill(-1);
  int* p = b.corners + 3 * k;
  p[0] = p[1] = p[2] = -1;
}

template <typename T>
void TriMesh<T>::remove(int v) {
  if (v < 0 || v >= this->getNumVertices()) raise<SizeError>("void TriMesh<T>::remove(int)", "Vertex number out of range");
  const std::size_t position = static_cast<std::size_t>(v);
  listStars();
  if (position < stars.size()) {
    const std::vector<int> around = stars[position];
    for (int k : around) removeTriangle(k);
  }
  if (normals.getNumVertices() > v) normals.remove(v);
  Vertices<T>::remove(v);
  if (position < stars.size()) stars.erase(stars.begin() + static_cast<std::ptrdiff_t>(position));
  if (vertexColors != nullptr && v < vertexColors->getNumVertices()) vertexColors->remove(v);
  // The triangles keep naming current vertex numbers; the server indexes
  // they were added with stay as they were, so they are kept aside first.
  for (const std::unique_ptr<Block>& b : blocks) {
    if (b->serverCorners != nullptr) continue;
    std::unique_ptr<int[]> copy(new int[3 * kBlockSize]);
    std::copy(b->corners, b->corners + 3 * b->used, copy.get());
    b->serverCorners = std::move(copy);
  }
  for (int i = 0; i < slotCount; ++i) {
    if (!live(i)) continue;
    Block& b = block(i);
    const int k = i & (kBlockSize - 1);
    Vector<int>& indexes = b.view(k);
    int* p = b.corners + 3 * k;
    for (int j = 0; j < indexes.getSize(); ++j)
      if (indexes[j] > v) --indexes[j];
    if (indexes.data() != p)
      for (int j = 0; j < 3; ++j) p[j] = indexes[j];
  }
}

// Queries.

template <typename T>
std::vector<int> TriMesh<T>::star(int v) const {
  assert(v >= 0 && v < starCount());
  return std::vector<int>(starBegin(v), starEnd(v));
}

template <typename T>
std::vector<int> TriMesh<T>::neighbours(int v) const {
  assert(v >= 0 && v < starCount());
  std::vector<int> result;
  result.reserve(2 * static_cast<std::size_t>(starEnd(v) - starBegin(v)));
  for (const int* k = starBegin(v); k != starEnd(v); ++k) {
    const int* c = corners(*k);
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
  const int withStars = std::min(n, starCount());
  first.assign(static_cast<std::size_t>(n) + 1, 0);
  around.clear();
  // Room for every corner of every star at once: growing by doubling would
  // copy a million-triangle mesh's lists several times over. Pages that the
  // lists do not fill are never touched.
  std::size_t room = 0;
  for (int v = 0; v < withStars; ++v) room += 2 * static_cast<std::size_t>(starEnd(v) - starBegin(v));
  around.reserve(room);
  // Each list is sorted in place at the end of the packed array.
  for (int v = 0; v < n; ++v) {
    if (v < withStars) {
      const std::size_t start = around.size();
      for (const int* k = starBegin(v); k != starEnd(v); ++k) {
        const int* c = corners(*k);
        for (int j = 0; j < 3; ++j)
          if (c[j] != v) around.push_back(c[j]);
      }
      std::sort(around.begin() + static_cast<std::ptrdiff_t>(start), around.end());
      around.erase(std::unique(around.begin() + static_cast<std::ptrdiff_t>(start), around.end()), around.end());
    }
    first[static_cast<std::size_t>(v) + 1] = static_cast<int>(around.size());
  }
}

template <typename T>
void TriMesh<T>::findLostVertices(std::vector<unsigned char>& lost) const {
  const int n = this->getNumVertices();
  lost.resize(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) lost[static_cast<std::size_t>(v)] = !allFinite((*this)[v]);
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
    // The new server's coordinates start at zero.
    Vertices<T> fresh(space, n, 0, 0);
    normals = fresh;
    for (int i = 0; i < slotCount; ++i) {
      const int* corner = corners(i);
      if (corner[0] < 0) continue;
      const Vector<T>& p0 = cornerVertex(i, 0);
      const Vector<T>& p1 = cornerVertex(i, 1);
      const Vector<T>& p2 = cornerVertex(i, 2);
      const int a = corner[0];
      const int b = corner[1];
      const int c = corner[2];
      const Vector<T>& A = (*this)[a];
      const Vector<T>& B = (*this)[b];
      const Vector<T>& C = (*this)[c];
      if (p0.getSize() != 3 || p1.getSize() != 3 || p2.getSize() != 3 || A.getSize() != 3 || B.getSize() != 3 ||
          C.getSize() != 3 || fresh[a].getSize() != 3) {
        // Not 3-D: the triangle's own normal raises the error that says so.
        (void)triangle(i)->normal(true);
        raise<SizeError>("Vector vectorProduct(const Vector&) const", "At least one vector have a size different from 3");
      }
      // A lost corner (nan or inf) would make the normals of all three
      // corners NaN: the triangle adds nothing, and the lost vertex keeps the
      // zero normal of a vertex without triangles. The triangle's own
      // corners are mostly the mesh's vertices themselves, checked once.
      const auto lost = [](const Vector<T>& x) { return !allFinite(x.data(), 3); };
      if (lost(A) || lost(B) || lost(C) || (&p0 != &A && lost(p0)) || (&p1 != &B && lost(p1)) || (&p2 != &C && lost(p2)))
        continue;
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
    // A lost vertex keeps its normal, and a normal that is not finite is
    // left out of its neighbours' sums: neither spreads.
    std::vector<unsigned char> lost;
    findLostVertices(lost);
    for (int pass = 0; pass < k; ++pass) {
      Vertices<T> working;
      working = normals;
      working.detach();
      for (int v = 0; v < n; ++v) {
        const int begin = first[static_cast<std::size_t>(v)];
        const int end = first[static_cast<std::size_t>(v) + 1];
        if (begin == end || lost[static_cast<std::size_t>(v)]) continue;
        Vector<T>& w = working[v];
        for (int j = begin; j < end; ++j) {
          const Vector<T>& other = normals[around[static_cast<std::size_t>(j)]];
          if (allFinite(other)) w += other;
        }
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
  // The slots grow a block at a time, only as the numbers arrive: the count
  // itself is not trusted. They become the mesh's own once all is read.
  Blocks slots;
  for (int i = 0; i < count.value; ++i) {
    const int k = i & (kBlockSize - 1);
    if (k == 0) slots.push_back(std::make_unique<Block>());
    Block& b = *slots.back();
    int* p = b.corners + 3 * k;
    for (int c = 0; c < 3; ++c) {
      const int v = reader.readValue<int>("Invalid or missing triangle");
      if (v < 0 || v >= n) reader.fail("Triangle vertex number out of range", reader.line());
      p[c] = v;
    }
    new (&b.view(k)) Vector<int>(3, p);
    ++b.used;
  }

  const bool flag = !reader.atEnd() && reader.readItem("Invalid normals flag", true).value != 0;
  std::unique_ptr<Vertices<T>> read;
  if (flag) {
    const char* what = "Invalid or missing normal component";
    // As many normals as vertices already read: sized from them, not from
    // a count of the file's, and filled straight from the text.
    read = std::make_unique<Vertices<T>>(space, n, 0, 0);
    for (int v = 0; v < n; ++v) {
      Vector<T>& normal = (*read)[v];
      for (int j = 0; j < space; ++j) normal[j] = reader.readValue<T>(what);
      if constexpr (std::is_integral_v<T>) {
        refuseForElementType<T>("void Vector<T>::normalize()");
      } else {
        normal.normalize();
      }
    }
  }

  // Normals to be computed need three dimensions: refused here, as
  // computeNormals would refuse them, while the mesh is still as it was.
  if constexpr (!std::is_integral_v<T>)
    if (read == nullptr && count.value > 0 && space != 3)
      raise<SizeError>("Vector vectorProduct(const Vector&) const", "At least one vector have a size different from 3");

  // Everything parsed. The new mesh is built whole aside, where all its
  // allocations happen: should one fail, it goes and this mesh stays as it
  // was. Only the swaps below, which cannot fail, change this mesh.
  TriMesh fresh;
  fresh.commitBody(body);
  body.values = std::vector<T>();
  fresh.blocks.swap(slots);
  fresh.slotCount = count.value;
  // The new server's index list is the identity: the corners are the
  // server indexes too, and one epoch holds a reference for every slot.
  if (fresh.slotCount > 0) {
    fresh.epochs.push_back(Epoch{0, fresh.getServer(), fresh.slotCount});
    fresh.getServer()->addRefs(fresh.slotCount);
  }
  fresh.buildStars(n);
  if (read != nullptr)
    fresh.normals.swapVertices(*read);
  else
    fresh.computeNormals();
  // The name and the extensions stay; the colours, which fit the old
  // vertices, leave with the rest of the old mesh when fresh goes.
  this->swapVertices(fresh);
  blocks.swap(fresh.blocks);
  std::swap(slotCount, fresh.slotCount);
  epochs.swap(fresh.epochs);
  normals.swapVertices(fresh.normals);
  std::swap(listed, fresh.listed);
  starFirst.swap(fresh.starFirst);
  starItems.swap(fresh.starItems);
  stars.swap(fresh.stars);
  vertexColors.swap(fresh.vertexColors);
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
  for (int i = 0; i < slotCount; ++i) live += this->live(i) ? 1 : 0;
  writer.writeItem(live);
  for (int i = 0; i < slotCount; ++i)
    if (this->live(i)) writer.writeIndexes(corners(i), 3);
  writer.writeItem(withNormals ? 1 : 0);
  if (withNormals)
    for (int v = 0; v < n; ++v) writer.writeVertex(normals[v]);
  writer.finish();
}

template <typename T>
void TriMesh<T>::export2AsciiSTL(std::ostream& out) const {
  ShapeTextWriter writer(out, "void TriMesh<T>::export2AsciiSTL(ostream&) const", true);
  writer.writeLine("solid " + this->getName());
  Triangle<T> scratch;
  for (int i = 0; i < slotCount; ++i) {
    if (!live(i)) continue;
    const Triangle<T>& t = face(i, scratch);
    const Vector<T> normal = t.normal(true);
    writer.writeLabelled("  facet normal", normal.data(), 3);
    writer.writeLine("    outer loop");
    for (int k = 0; k < 3; ++k) writer.writeLabelled("      vertex", t.vertex(k).data(), 3);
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

template <typename T>
bool finiteCorners(const T* const p[3]) {
  return allFinite(p[0], 3) && allFinite(p[1], 3) && allFinite(p[2], 3);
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
  Triangle<T> scratch;
  for (int i = 0; i < slotCount; ++i) {
    if (!live(i)) continue;
    const Triangle<T>* t = &face(i, scratch);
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
Vector<T> TriMesh<T>::meanVertex(bool finiteOnly) const {
  if (!finiteOnly) return this->cog();
  const int n = this->getSize();
  if (n == 0) raise<SizeError>("Vector<T> Shape<T>::cog() const", "This shape contains no vertex");
  // The sum and the division of Shape<T>::cog(), over fewer vertices.
  Vector<T> sum(this->getSpace());
  sum.setZeros();
  int count = 0;
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++) {
    if (!allFinite(*it.current())) continue;
    sum += *it.current();
    ++count;
  }
  sum /= static_cast<T>(count);
  return sum;
}

template <typename T>
T TriMesh<T>::volume() const {
  return volumeOf(false);
}

template <typename T>
T TriMesh<T>::finiteVolume() const {
  return volumeOf(true);
}

template <typename T>
T TriMesh<T>::volumeOf(bool finiteOnly) const {
  const char* where = "T TriMesh<T>::volume() const";
  const Vector<T> c = meanVertex(finiteOnly);
  if (this->getSpace() < 3) raise<SizeError>(where, kNotThreeDimensional);
  T sum = T(0);
  const T* p[3];
  Triangle<T> scratch;
  for (int i = 0; i < slotCount; ++i) {
    if (!live(i)) continue;
    const Triangle<T>* t = &face(i, scratch);
    cornersOf(*t, p, where);
    if (finiteOnly && !finiteCorners(p)) continue;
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
  return centerOfGravityOf(false);
}

template <typename T>
Vector<T> TriMesh<T>::finiteCenterOfGravity() const {
  return centerOfGravityOf(true);
}

template <typename T>
Vector<T> TriMesh<T>::centerOfGravityOf(bool finiteOnly) const {
  const char* where = "Vector<T> TriMesh<T>::centerOfGravity() const";
  const Vector<T> c = meanVertex(finiteOnly);
  const int space = this->getSpace();
  if (space < 3) raise<SizeError>(where, kNotThreeDimensional);
  Vector<T> r(3);
  r.setZeros();
  T volume6 = T(0);
  const T* p[3];
  Triangle<T> scratch;
  for (int i = 0; i < slotCount; ++i) {
    if (!live(i)) continue;
    const Triangle<T>* t = &face(i, scratch);
    // The three-coordinate sum cannot take a longer vertex.
    if (space > 3) raise<SizeError>("void Vector<T>::operator+=(const Vector&)", "The two vectors have different sizes");
    cornersOf(*t, p, where);
    if (finiteOnly && !finiteCorners(p)) continue;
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
    Triangle<T> scratch;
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
        if (!live(i)) continue;
        const Triangle<T>* t = &face(i, scratch);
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
    Triangle<T> scratch;
    for (int i = 0; i < slotCount; ++i) {
      if (!live(i)) continue;
      const Triangle<T>* t = &face(i, scratch);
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
