/*
 * Holds a stack of levels, each a Vertices<T> list of indices into a vertex server. The stack
 * keeps one reference on its server and each level keeps its own. Building, copying, reading and
 * detaching first prepare new levels or a new server, then swap them in, so a failure leaves the
 * stack as it was. StackVertexIterator walks the levels in order, skipping empty ones, and reports
 * each vertex as a (level, position) locator.
 */
#include "shapes/vertexstack.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <ostream>
#include <type_traits>
#include <typeinfo>

#include "shapes/shapetextreader.h"
#include "shapes/shapetextwriter.h"
#include "support/arithmetic.h"
#include "support/filewriteerror.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "support/valueerror.h"

namespace {

const char* const kLevelRange = "Level index out of range";
const char* const kEmptyLevel = "Empty level in stack";

// height·size, both checked before the product is formed: two negative
// counts would multiply to a positive one.
int sizedTotal(int height, int size, const char* where) {
  if (height < 0 || size < 0) raise<ValueError>(where, "Negative size or capacity");
  const std::int64_t total = static_cast<std::int64_t>(height) * size;
  if (total > INT_MAX) throw std::bad_alloc();
  return static_cast<int>(total);
}

// Ascending with every NaN after every number and NaNs equal, so that a sort
// on keys holding NaN stays a consistent order.
template <typename T>
bool keyLess(T a, T b) {
  // Examples: keyLess(1, NaN) is true, while keyLess(NaN, 1) and keyLess(NaN, NaN) are false.
  // Integer types skip the NaN tests.
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
  }
  return a < b;
}

// (v - w)·(v - w) accumulated in T, without a temporary per pair.
template <typename T>
T squaredDistance(const Vector<T>& v, const Vector<T>& w) {
  const int n = v.getSize();
  // The sizes must match. The SizeError carries the text of the vector subtraction this replaces.
  if (w.getSize() != n)
    raise<SizeError>("Vector<T> Vector<T>::operator-(const Vector&) const", "The two vectors have different sizes");
  T sum = T(0);
  for (int i = 0; i < n; ++i) {
    const T d = wrapSub(v[i], w[i]);
    sum = wrapAdd(sum, wrapMul(d, d));
  }
  return sum;
}

}  // namespace

template <typename T>
VertexStack<T>::VertexStack() : Shape<T>(), levels() {}

// Target of the public constructor: sizes the server to height·size vertices before any level
// exists. The where text names the caller in the error messages.
template <typename T>
VertexStack<T>::VertexStack(int space, int height, int size, int capacity, int growth, const char* where)
    : Shape<T>(space, sizedTotal(height, size, where), capacity, growth), levels() {}

template <typename T>
VertexStack<T>::VertexStack(int space, int height, int size, int capacity, int growth)
    : VertexStack(space, height, size, capacity, growth,
                  "VertexStack<T>::VertexStack(const int,const int,const int,const int,const int)") {
  // Level k takes server indices k·size up to k·size + size - 1. For example, with height 2 and
  // size 3, level 1 holds 3, 4 and 5.
  addSizedLevels(height, size, true);
}

template <typename T>
VertexStack<T>::VertexStack(const std::string& path) : Shape<T>(), levels() {
  // Here rather than in Shape, so that the most derived read runs.
  this->load(path);
}

template <typename T>
VertexStack<T>::VertexStack(const VertexStack& other) : Shape<T>(other), levels(copiesOfLevels(other)) {}

template <typename T>
VertexStack<T>::~VertexStack() = default;

template <typename T>
void VertexStack<T>::addSizedLevels(int height, int size, bool plain) {
  // Every level is built in fresh before any of them is attached. The old levels are replaced only
  // after all allocations have succeeded.
  std::vector<Level> fresh;
  fresh.reserve(static_cast<std::size_t>(height));
  for (int k = 0; k < height; ++k) {
    Level level(plain ? new Vertices<T>() : newLevel());
    level->setSize(size, false);
    for (int i = 0; i < size; ++i) level->setIndex(i, k * size + i);
    fresh.push_back(std::move(level));
  }
  // Each level takes its own reference on the stack's server. An unshared stack therefore accounts
  // for height + 1 references, which is what detach checks for.
  for (auto& level : fresh) level->setServer(*this->server);
  levels.swap(fresh);
}

template <typename T>
std::vector<typename VertexStack<T>::Level> VertexStack<T>::copiesOfLevels(const VertexStack& other) const {
  std::vector<Level> copies;
  copies.reserve(other.levels.size());
  for (const auto& source : other.levels) {
    // newLevel() gives the most derived stack's level type, and assign then fills it from the
    // source level.
    Level level(newLevel());
    level->assign(*source);
    copies.push_back(std::move(level));
  }
  return copies;
}

template <typename T>
void VertexStack<T>::assign(const VertexClient<T>& other) {
  if (&other == this) return;
  // A reference dynamic_cast throws std::bad_cast when other is not a VertexStack.
  const VertexStack& stack = dynamic_cast<const VertexStack&>(other);
  // The new levels first: a failure leaves this stack as it was.
  std::vector<Level> fresh = copiesOfLevels(stack);
  VertexClient<T>::assign(other);
  levels.swap(fresh);
}

template <typename T>
VertexStack<T>& VertexStack<T>::operator=(const VertexStack& other) {
  this->assign(other);
  return *this;
}

template <typename T>
void VertexStack<T>::detach() {
  if (this->server == nullptr) return;
  // Counts the stack's own reference plus one for each level on the same server. Example: with
  // height 2, the stack is already private only when refs is 3 and both levels use the server.
  int onServer = 1;
  for (const auto& level : levels)
    if (level->getServer() == this->server) ++onServer;
  if (this->server->getRefs() == onServer && onServer == getHeight() + 1) return;

  // Every coordinate is copied before anything is rewired, so an allocation
  // failure leaves the stack on its old servers.
  const int total = getNumVertices();
  auto fresh = std::make_unique<VertexServer<T>>(getSpace(), total, 0, 0);
  std::vector<std::vector<int>> numbers(levels.size());
  int i = 0;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    const Vertices<T>& level = *levels[k];
    const int n = level.getNumVertices();
    numbers[k].reserve(static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p, ++i) {
      (*fresh)[i] = level[p];
      numbers[k].push_back(i);
    }
  }
  // Only rewiring remains from here. The stack adopts the new server first, then each level is
  // renumbered and moved onto it.
  VertexServer<T>& server = *fresh.release();
  this->setServer(server);
  for (std::size_t k = 0; k < levels.size(); ++k) {
    Vertices<T>& level = *levels[k];
    for (int p = 0; p < level.getNumVertices(); ++p) level.setIndex(p, numbers[k][static_cast<std::size_t>(p)]);
    level.setServer(server);
  }
}

template <typename T>
Shape<T>* VertexStack<T>::clone() const {
  return new VertexStack(*this);
}

template <typename T>
int VertexStack<T>::getSpace() const {
  // The server decides the dimension. Without one, the first level's dimension is used, and a
  // stack with neither gives 0.
  if (this->server != nullptr) return this->server->getSpace();
  if (!levels.empty()) return levels.front()->getSpace();
  return 0;
}

template <typename T>
int VertexStack<T>::getNumVertices() const {
  int total = 0;
  for (const auto& level : levels) total = wrapAdd(total, level->getNumVertices());
  return total;
}

template <typename T>
Vector<T>& VertexStack<T>::operator[](const Vector<unsigned int>& locator) {
  // The locator is (level, position), the same layout StackVertexIterator::locator reports.
  return (*this)[static_cast<int>(locator[0])][static_cast<int>(locator[1])];
}

template <typename T>
const Vector<T>& VertexStack<T>::operator[](const Vector<unsigned int>& locator) const {
  return (*this)[static_cast<int>(locator[0])][static_cast<int>(locator[1])];
}

template <typename T>
void VertexStack<T>::print(const std::string& label, std::ostream& out) const {
  Shape<T>::print(label, out);
  out << " Height: " << getHeight() << std::endl;
  for (const auto& level : levels) level->print("", out);
}

template <typename T>
void VertexStack<T>::append(const VertexStack& other) {
  // A snapshot: a stack appended to itself must not see its own new levels.
  std::vector<const Vertices<T>*> added;
  added.reserve(other.levels.size());
  for (const auto& level : other.levels) added.push_back(level.get());
  for (const Vertices<T>* level : added) append(*level);
}

template <typename T>
void VertexStack<T>::prepend(const VertexStack& other) {
  // A snapshot again. The levels are prepended at 0 in reverse, which keeps their order:
  // prepending A, B puts A, B in front of the current levels.
  std::vector<const Vertices<T>*> added;
  added.reserve(other.levels.size());
  for (const auto& level : other.levels) added.push_back(level.get());
  for (auto it = added.rbegin(); it != added.rend(); ++it) prepend(**it);
}

template <typename T>
void VertexStack<T>::append(const Vertices<T>& v) {
  insert(static_cast<unsigned int>(levels.size()), v);
}

template <typename T>
void VertexStack<T>::prepend(const Vertices<T>& v) {
  insert(0, v);
}

template <typename T>
void VertexStack<T>::insert(unsigned int k, const Vertices<T>& v) {
  // insertLevel takes ownership of a new Vertices<T> built from v.
  insertLevel(k, std::make_unique<Vertices<T>>(v), "void VertexStack<T>::insert(...)");
}

template <typename T>
void VertexStack<T>::insertLevel(unsigned int k, Level level, const char* where) {
  // k may equal the height, which appends.
  if (k > levels.size()) raise<UsageError>(where, kLevelRange);
  VertexServer<T>* adopted = level->getServer();
  levels.insert(levels.begin() + static_cast<std::ptrdiff_t>(k), std::move(level));
  // A stack that has no server yet adopts the server of the first inserted level that has one.
  // Later levels may use other servers, and detach gathers those onto one server.
  if (this->server == nullptr && adopted != nullptr) this->setServer(*adopted);
}

template <typename T>
Vertices<T>* VertexStack<T>::newLevel() const {
  return new Vertices<T>();
}

template <typename T>
void VertexStack<T>::remove(unsigned int k) {
  if (k >= levels.size()) raise<UsageError>("void VertexStack<T>::remove(unsigned int)", kLevelRange);
  // Destroying the level drops only its indices and its own reference. The vertices stay on the
  // server.
  levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(k));
}

template <typename T>
void VertexStack<T>::reverse() {
  std::reverse(levels.begin(), levels.end());
}

template <typename T>
void VertexStack<T>::sort(int coordinate) {
  // Every level must have a vertex to supply a key, and this is checked before any swap.
  for (const auto& level : levels)
    if (level->getNumVertices() == 0) raise<UsageError>("void VertexStack<T>::sort(int)", kEmptyLevel);
  // Selection sort on one coordinate of each level's first vertex. Each step moves the smallest
  // remaining key to position i, with NaN keys last. Only level pointers move, never vertices.
  const auto key = [&](std::size_t k) { return (*levels[k])[0][coordinate]; };
  const std::size_t h = levels.size();
  for (std::size_t i = 0; i + 1 < h; ++i) {
    std::size_t candidate = i;
    T minimum = key(i);
    for (std::size_t j = i + 1; j < h; ++j) {
      if (keyLess(key(j), minimum)) {
        candidate = j;
        minimum = key(j);
      }
    }
    if (candidate != i) std::swap(levels[i], levels[candidate]);
  }
}

template <typename T>
Vertices<T> VertexStack<T>::cat() const {
  // Copies every vertex into one new list, in level order.
  Vertices<T> result(getSpace(), getNumVertices(), 0, 0);
  int i = 0;
  for (const auto& level : levels) {
    const int n = level->getNumVertices();
    for (int p = 0; p < n; ++p) result[i++] = (*level)[p];
  }
  return result;
}

template <typename T>
VertexStack<int> VertexStack<T>::closestPointMap(const VertexStack& other) const {
  // Each search starts from other's first vertex, so other needs a non-empty first level.
  if (other.levels.empty() || other.levels.front()->getNumVertices() == 0)
    raise<UsageError>("VertexStack<int> VertexStack<T>::closestPointMap(const VertexStack&) const", kEmptyLevel);
  const int n = getNumVertices();
  const int height = getHeight();
  // A two-dimensional int stack with one (level, position) pair for each vertex of this stack. Its
  // levels are sized like this stack's and numbered consecutively on one server of n vertices.
  VertexStack<int> result(2, height, 0, n, 0);
  result.getServer()->setSize(n);
  int next = 0;
  for (int k = 0; k < height; ++k) {
    Vertices<int>& level = result[k];
    const int count = levels[static_cast<std::size_t>(k)]->getNumVertices();
    level.setSize(count, false);
    for (int p = 0; p < count; ++p) level.setIndex(p, next++);
  }
  const Vector<T>& first = other[0][0];
  for (int k = 0; k < height; ++k) {
    const Vertices<T>& level = (*this)[k];
    Vertices<int>& mapped = result[k];
    for (int p = 0; p < level.getNumVertices(); ++p) {
      const Vector<T>& v = level[p];
      int bestLevel = 0, bestPosition = 0;
      // Every vertex is compared with every vertex of other. A strictly smaller distance replaces
      // the best, so ties keep the earliest candidate.
      T best = squaredDistance(v, first);
      for (int l = 0; l < other.getHeight(); ++l) {
        const Vertices<T>& candidates = other[l];
        for (int q = 0; q < candidates.getNumVertices(); ++q) {
          const T d = squaredDistance(v, candidates[q]);
          if (d < best) {
            best = d;
            bestLevel = l;
            bestPosition = q;
          }
        }
      }
      // Example: mapped[p] = (2, 5) means other[2][5] is the nearest vertex to level[p].
      mapped[p][0] = bestLevel;
      mapped[p][1] = bestPosition;
    }
  }
  return result;
}

template <typename T>
void VertexStack<T>::parseBody(ShapeTextReader& reader, Body& body, bool constantSize) {
  const char* levelHeader = "Invalid level header";
  // Reads the level count, then for each level a vertex count followed by count·space coordinates.
  // With constantSize set, every count must equal the first one.
  const ShapeTextReader::Header header = reader.readHeader("Invalid level count");
  std::vector<int> counts;
  std::vector<T> values;
  std::int64_t total = 0;
  // Nothing is sized from a count: the lists grow only as items are read.
  for (int k = 0; k < header.count; ++k) {
    const ShapeTextReader::Item item = reader.readItem(levelHeader);
    if (item.value < 0) reader.fail(levelHeader, item.line);
    if (constantSize && k > 0 && item.value != counts.front())
      reader.fail("Curve size is not constant along the curve stack", item.line);
    if (item.value > 0 && header.space == 0) reader.fail("Invalid space dimension", item.line);
    // The running total is kept in 64 bits, so a sum beyond INT_MAX is caught instead of wrapping.
    total += item.value;
    if (total > INT_MAX) reader.fail(levelHeader, item.line);
    counts.push_back(item.value);
    const std::int64_t n = static_cast<std::int64_t>(item.value) * header.space;
    for (std::int64_t i = 0; i < n; ++i) values.push_back(reader.readValue<T>("Invalid or missing coordinate"));
  }
  // Body is filled only after the whole text has been read.
  body.code = header.code;
  body.space = header.space;
  body.counts.swap(counts);
  body.values.swap(values);
}

template <typename T>
void VertexStack<T>::commitBody(const Body& body) {
  const int firstCount = body.counts.empty() ? 0 : body.counts.front();
  int total = 0;
  for (int count : body.counts) total += count;
  // Grown once to the total: the same capacity as growing level by level in
  // steps of the first level's size, without copying the record list each time.
  auto server = std::make_unique<VertexServer<T>>(body.space, firstCount, 0, 0);
  // Example: counts 4, 4, 3 give growth 4 and total 11. setSize rounds up from 4 in steps of 4, to
  // a capacity of 12.
  server->setSize(total);
  std::vector<Level> fresh;
  fresh.reserve(body.counts.size());
  std::size_t value = 0;
  int g = 0;
  for (int count : body.counts) {
    Level level(newLevel());
    level->setSize(count, false);
    for (int p = 0; p < count; ++p, ++g) {
      level->setIndex(p, g);
      Vector<T>& vertex = (*server)[g];
      // body.values holds the coordinates in file order, so one read index runs across all levels.
      for (int j = 0; j < body.space; ++j) vertex[j] = body.values[value++];
    }
    fresh.push_back(std::move(level));
  }
  // The server is released to the stack only after every level is built, then the stack and each
  // level take their references on it.
  VertexServer<T>& installed = *server.release();
  this->setServer(installed);
  for (auto& level : fresh) level->setServer(installed);
  levels.swap(fresh);
}

template <typename T>
int VertexStack<T>::read(std::istream& in) {
  ShapeTextReader reader(in, "int VertexStack<T>::read(istream&)");
  Body body;
  // Levels read here may differ in size.
  parseBody(reader, body, false);
  commitBody(body);
  // The header code read from the file is returned to the caller.
  return body.code;
}

template <typename T>
void VertexStack<T>::write(std::ostream& out) const {
  const int space = getSpace();
  // Checked before the first byte: every line has exactly space numbers.
  for (const auto& level : levels) {
    const int n = level->getNumVertices();
    for (int p = 0; p < n; ++p)
      if (space < 1 || (*level)[p].getSize() != space)
        raise<FileWriteError>("void VertexStack<T>::write(ostream&) const",
                              "Vertex dimension differs from the space dimension");
  }
  ShapeTextWriter writer(out, "<unknown>");
  // Writes the shape type, space and height, then for each level two empty lines, its vertex count
  // and one line per vertex.
  writer.writeItem(static_cast<int>(this->getShapeType()));
  writer.writeItem(space);
  writer.writeItem(getHeight());
  for (const auto& level : levels) {
    writer.writeEmptyLine();
    writer.writeEmptyLine();
    const int n = level->getNumVertices();
    writer.writeItem(n);
    for (int p = 0; p < n; ++p) writer.writeVertex((*level)[p]);
  }
  writer.finish();
}

template <typename T>
ConcreteVertexIterator<T>* VertexStack<T>::vertexIterator() {
  return new StackVertexIterator(*this);
}

template <typename T>
ConcreteVertexIterator<T>* VertexStack<T>::vertexIterator() const {
  return new StackVertexIterator(*this);
}

template <typename T>
VertexStack<T>::StackVertexIterator::StackVertexIterator(const VertexStack& s)
    : stack(&s), level(0), levelIterator() {
  this->currentLocator.setSize(2);
  this->currentLocator[0] = 0;
  this->currentLocator[1] = 0;
  // Places the iterator on the first vertex of the first non-empty level. With no such level, the
  // current vertex stays null.
  settle(0);
}

template <typename T>
VertexStack<T>::StackVertexIterator::StackVertexIterator(const StackVertexIterator& other)
    : ConcreteVertexIterator<T>(other),
      stack(other.stack),
      level(other.level),
      levelIterator(other.levelIterator ? other.levelIterator->clone() : nullptr) {
  // The level iterator is cloned, so the copy advances independently of the original.
  this->currentVertex = levelIterator ? levelIterator->current() : nullptr;
}

template <typename T>
void VertexStack<T>::StackVertexIterator::settle(int from) {
  // Drops the level iterator, then scans the levels upward from `from`, skipping empty ones. Past
  // the last level, currentVertex stays null and level equals the height, which marks the end.
  levelIterator.reset();
  this->currentVertex = nullptr;
  const int height = stack->getHeight();
  for (level = from; level < height; ++level) {
    const Vertices<T>& list = (*stack)[level];
    if (list.getNumVertices() == 0) continue;
    levelIterator.reset(list.vertexIterator());
    this->currentVertex = levelIterator->current();
    return;
  }
}

template <typename T>
ConcreteVertexIterator<T>* VertexStack<T>::StackVertexIterator::clone() const {
  return new StackVertexIterator(*this);
}

template <typename T>
const Vector<unsigned int>& VertexStack<T>::StackVertexIterator::locator() const {
  this->currentLocator[0] = static_cast<unsigned int>(level);
  // At the end, the locator reads (height, 0).
  this->currentLocator[1] = levelIterator ? levelIterator->locator()[0] : 0u;
  return this->currentLocator;
}

template <typename T>
int VertexStack<T>::StackVertexIterator::currentServerIndex() const {
  // -1 once the walk has ended.
  return levelIterator ? levelIterator->currentServerIndex() : -1;
}

template <typename T>
void VertexStack<T>::StackVertexIterator::operator++(int) {
  ++*this;
}

template <typename T>
void VertexStack<T>::StackVertexIterator::operator++() {
  // Advancing past the end does nothing.
  if (!levelIterator) return;
  ++*levelIterator;
  this->currentVertex = levelIterator->current();
  // When a level runs out, the walk moves on to the next non-empty level.
  if (this->currentVertex == nullptr) settle(level + 1);
}

template <typename T>
void VertexStack<T>::StackVertexIterator::rewind() {
  settle(0);
}

template class VertexStack<int>;
template class VertexStack<float>;
template class VertexStack<double>;
template class VertexStack<long double>;
