/*
 * Implements the attribute set, whose attributes are each held as an optional value that is either
 * defined or undefined. The default constructor defines eight of the twelve, while copy
 * construction and assignment define only what the source defines. Both are built on update, which
 * copies each defined attribute across. Intersection keeps the attributes on which two sets agree,
 * and equality is built on it, so it needs all twelve to be defined and equal. Reading visibility
 * or a cap flag while it is undefined raises ProgramError.
 */
#include "painters/shapepainterattributesgl.h"

#include <iostream>

#include "support/programerror.h"
#include "support/raise.h"

ShapePainterAttributesGL::ShapePainterAttributesGL()
    : displayMode(DisplayNone),
      lineWidth(1.0f),
      transparency(255.0f),
      shininess(32.0f),
      symbolSize(10.0f),
      vertexSymbol(SymbolDot),
      visibility(true) {}

// There is no member initializer list, so every optional starts undefined; update then defines
// exactly what other defines.
ShapePainterAttributesGL::ShapePainterAttributesGL(const ShapePainterAttributesGL& other) {
  // Qualified: a derived class's update must not run on a half-built object.
  ShapePainterAttributesGL::update(other);
}

ShapePainterAttributesGL& ShapePainterAttributesGL::operator=(const ShapePainterAttributesGL& other) {
  // Without this test, clear would empty the set and update would then find nothing to copy,
  // leaving every attribute undefined.
  if (this != &other) {
    // Clearing first stops attributes that only this set defines from surviving. For example, a
    // default set assigned from a set defining only colour would otherwise keep line width 1.
    clear();
    update(other);
  }
  return *this;
}

ShapePainterAttributesGL::~ShapePainterAttributesGL() = default;

void ShapePainterAttributesGL::clear() {
  color.reset();
  displayMode.reset();
  lineWidth.reset();
  transparency.reset();
  shininess.reset();
  verticesSmoothing.reset();
  normalsSmoothing.reset();
  symbolSize.reset();
  vertexSymbol.reset();
  visibility.reset();
  beginCap.reset();
  endCap.reset();
}

void ShapePainterAttributesGL::update(const ShapePainterAttributesGL& other) {
  // Colour goes through setColor, which assigns into an existing vector in place instead of
  // replacing the optional.
  if (other.color) setColor(*other.color);
  if (other.displayMode) displayMode = other.displayMode;
  if (other.lineWidth) lineWidth = other.lineWidth;
  if (other.transparency) transparency = other.transparency;
  if (other.shininess) shininess = other.shininess;
  if (other.verticesSmoothing) verticesSmoothing = other.verticesSmoothing;
  if (other.normalsSmoothing) normalsSmoothing = other.normalsSmoothing;
  if (other.symbolSize) symbolSize = other.symbolSize;
  if (other.vertexSymbol) vertexSymbol = other.vertexSymbol;
  if (other.visibility) visibility = other.visibility;
  if (other.beginCap) beginCap = other.beginCap;
  if (other.endCap) endCap = other.endCap;
}

namespace {

// The value of a when both are defined and equal, else undefined.
template <typename V>
std::optional<V> common(const std::optional<V>& a, const std::optional<V>& b) {
  // Returns a copy of a's value only when both sides hold values that compare equal.
  if (a && b && *a == *b) return a;
  return std::nullopt;
}

bool sameColor(const Vector<int>& a, const Vector<int>& b) {
  if (a.getSize() != b.getSize()) return false;
  for (int i = 0; i < a.getSize(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

ShapePainterAttributesGL ShapePainterAttributesGL::intersection(const ShapePainterAttributesGL& other) const {
  ShapePainterAttributesGL out;
  // Cleared so that colour stays undefined unless both colours match; every other field is
  // overwritten by common below.
  out.clear();
  // Colours must match in size and in every element, so {255,0,0} and {255,0,0,128} give no common
  // colour.
  if (color && other.color && sameColor(*color, *other.color)) out.color = color;
  out.displayMode = common(displayMode, other.displayMode);
  out.lineWidth = common(lineWidth, other.lineWidth);
  out.transparency = common(transparency, other.transparency);
  out.shininess = common(shininess, other.shininess);
  out.verticesSmoothing = common(verticesSmoothing, other.verticesSmoothing);
  out.normalsSmoothing = common(normalsSmoothing, other.normalsSmoothing);
  out.symbolSize = common(symbolSize, other.symbolSize);
  out.vertexSymbol = common(vertexSymbol, other.vertexSymbol);
  out.visibility = common(visibility, other.visibility);
  out.beginCap = common(beginCap, other.beginCap);
  out.endCap = common(endCap, other.endCap);
  return out;
}

bool ShapePainterAttributesGL::operator==(const ShapePainterAttributesGL& other) const {
  // Two default-constructed sets compare unequal: colour, both smoothing counts and both cap flags
  // are undefined in each, so the intersection lacks them.
  const ShapePainterAttributesGL both = intersection(other);
  return both.color && both.displayMode && both.lineWidth && both.transparency && both.shininess &&
         both.verticesSmoothing && both.normalsSmoothing && both.symbolSize && both.vertexSymbol && both.visibility &&
         both.beginCap && both.endCap;
}

namespace {

// Converts any pointer to const void*, so operator<< prints it as an address.
const void* addressOf(const void* p) { return p; }

// The enumerations print as their integers.
template <typename V>
void printLine(const char* label, const std::optional<V>& value) {
  std::cout << label;
  if (value)
    std::cout << *value;
  else
    std::cout << "(none)";
  // Prints the stored value's address, or a null pointer when the attribute is undefined.
  std::cout << " at " << addressOf(value ? &*value : nullptr) << std::endl;
}

}  // namespace

// Colour is printed only as the address of its vector. Smoothing, visibility and the cap flags are
// not printed.
void ShapePainterAttributesGL::print(const std::string& title) const {
  if (!title.empty()) std::cout << title << std::endl;
  std::cout << "Color        = ";
  if (color)
    std::cout << addressOf(&*color);
  else
    std::cout << "(none)";
  std::cout << std::endl;
  printLine("Display mode = ", displayMode);
  printLine("LineWidth    = ", lineWidth);
  printLine("Transparency = ", transparency);
  printLine("Shininess    = ", shininess);
  printLine("Symbol size  = ", symbolSize);
  printLine("Symbol type  = ", vertexSymbol);
}

void ShapePainterAttributesGL::setColor(const Vector<int>& c) {
  // Assigning into a defined colour reuses its vector; an undefined colour is built from c.
  if (color)
    *color = c;  // resizes to c's size; a no-op when c is this set's own colour
  else
    color.emplace(c);
}

const Vector<int>& ShapePainterAttributesGL::getColor() const {
  // A static empty vector lets the returned reference stay valid when no colour is defined.
  static const Vector<int> none;
  return color ? *color : none;
}

bool ShapePainterAttributesGL::getVisibility() const {
  // Unlike the plain getters, these flags have no fallback value, so an unchecked read raises.
  if (!visibility)
    raise<ProgramError>("bool ShapePainterAttributesGL::getVisibility() const", "Visibility: undefined attribute");
  return *visibility;
}

bool ShapePainterAttributesGL::getBeginCapFlag() const {
  if (!beginCap)
    raise<ProgramError>("bool ShapePainterAttributesGL::getBeginCapFlag() const",
                        "Begin cap flag: undefined attribute");
  return *beginCap;
}

bool ShapePainterAttributesGL::getEndCapFlag() const {
  if (!endCap)
    raise<ProgramError>("bool ShapePainterAttributesGL::getEndCapFlag() const", "End cap flag: undefined attribute");
  return *endCap;
}
