#include "shapes/curvestack.h"

#include <memory>
#include <typeinfo>

#include "support/raise.h"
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
  const Curve<T>& curve = dynamic_cast<const Curve<T>&>(v);
  if (curve.isOpen() != open) raise<TypeError>(where, "Closure mismatch");
  this->insertLevel(k, std::make_unique<Curve<T>>(curve), where);
}

template <typename T>
Vertices<T>* CurveStack<T>::newLevel() const {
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

template class CurveStack<int>;
template class CurveStack<float>;
template class CurveStack<double>;
template class CurveStack<long double>;
