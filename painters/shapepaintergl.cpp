/*
 * Provides the common behaviour of shape painters. Each painter holds a pointer to a shape it does
 * not own, plus an attribute set. glDraw skips a missing or invisible shape; otherwise it sets
 * colour, material, point size and line width, calls the derived glDrawShape, then undoes the
 * colour-material state. The bounding box ignores vertices with any non-finite coordinate. Vertex
 * symbols are drawn as a cached GLU sphere or as hand-built cubes, tetrahedra and diamonds, sized
 * by the symbol size times symbolSizeScale.
 */
#include "painters/shapepaintergl.h"

#include <cmath>
#include <limits>

#include "shapes/constvertexiterator.h"
#include "support/arithmetic.h"

template <typename T>
ShapePainterGL<T>::ShapePainterGL() : shape(nullptr), symbolSizeScale(1.0f), displayLists(false) {}

template <typename T>
ShapePainterGL<T>::~ShapePainterGL() = default;

// Readers accept NaN and infinity (lost points are marked so): one such
// coordinate would make the scene's frame NaN or infinite and the canvas
// blank, so the frame covers only the vertices whose coordinates are all
// finite. A shape of vertices none of which is finite adds nothing.
template <typename T>
BoundingBox<T> ShapePainterGL<T>::boundingBox() const {
  if (shape == nullptr) return BoundingBox<T>();
  ConstVertexIterator<T> it(*shape);
  // With no first vertex there is nothing to scan, so the shape's own box is used.
  if (it.current() == nullptr) return shape->boundingBox();
  const int s = shape->getSpace();
  Vector<T> low(s);
  Vector<T> high(s);
  // Starting at +inf and -inf lets the first finite vertex set both corners. For vertices (1,5)
  // and (3,2), low ends as (1,2) and high as (3,5).
  for (int i = 0; i < s; ++i) {
    low[i] = std::numeric_limits<T>::infinity();
    high[i] = -std::numeric_limits<T>::infinity();
  }
  bool any = false;
  for (; it.current() != nullptr; it++) {
    const Vector<T>& v = *it.current();
    // A vertex such as (NaN, 0) is skipped whole, even though its second coordinate is finite.
    if (!allFinite(v.data(), s)) continue;
    any = true;
    for (int i = 0; i < s; ++i) {
      if (v[i] < low[i]) low[i] = v[i];
      if (v[i] > high[i]) high[i] = v[i];
    }
  }
  if (!any) return BoundingBox<T>();
  return BoundingBox<T>(low, high);
}

template <typename T>
bool ShapePainterGL<T>::isOpaque() const {
  return true;
}

template <typename T>
void ShapePainterGL<T>::glDraw() const {
  // Returning before glPreDraw means an invisible or shapeless painter changes no GL state.
  if (shape == nullptr || !isVisible()) return;
  glPreDraw();
  glDrawShape();
  glPostDraw();
}

template <typename T>
void ShapePainterGL<T>::setShape(const Shape<T>& s) {
  // Only the address is kept, so the shape must outlive every draw and box query.
  shape = &s;
}

template <typename T>
void ShapePainterGL<T>::setAttributes(const ShapePainterAttributesGL& a) {
  attributes = a;
}

template <typename T>
void ShapePainterGL<T>::presetDisplayMode(DisplayModeGL mode) {
  // Copying keeps every other attribute. The qualified call stores the copy without running any
  // derived setAttributes.
  ShapePainterAttributesGL preset(attributes);
  preset.setDisplayMode(mode);
  ShapePainterGL<T>::setAttributes(preset);
}

template <typename T>
void ShapePainterGL<T>::glInit() {}

template <typename T>
void ShapePainterGL<T>::glClear() {}

template <typename T>
bool ShapePainterGL<T>::isVisible() const {
  // Undefined visibility counts as visible. useVisibility is tested first because getVisibility
  // raises when visibility is undefined.
  return !attributes.useVisibility() || attributes.getVisibility();
}

template <typename T>
bool ShapePainterGL<T>::hasColor() const {
  // Colours with fewer than three elements are ignored, since glPreDraw reads elements 0 to 2.
  return attributes.useColor() && attributes.getColor().getSize() >= 3;
}

template <typename T>
void ShapePainterGL<T>::glPreDraw() const {
  if (hasColor()) {
    const Vector<int>& c = attributes.getColor();
    // Colour material is switched on here and off in glPostDraw. Both test hasColor, so the
    // attributes must not change between them.
    glEnable(GL_COLOR_MATERIAL);
    glColor4ub(colorByte(c[0]), colorByte(c[1]), colorByte(c[2]), alphaByte());
  }
  if (attributes.useShininess()) {
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, attributes.getShininess());
  }
  if (attributes.useSymbolSize()) glPointSize(attributes.getSymbolSize() * symbolSizeScale);
  if (attributes.useLineWidth()) glLineWidth(attributes.getLineWidth());
}

template <typename T>
void ShapePainterGL<T>::glPostDraw() const {
  if (hasColor()) glDisable(GL_COLOR_MATERIAL);
}

template <typename T>
GLubyte ShapePainterGL<T>::alphaByte() const {
  // An undefined transparency gives 255. Otherwise the float is converted to an integer and
  // colorByte keeps its low eight bits.
  return attributes.useTransparency() ? colorByte(floatToInt(attributes.getTransparency())) : GLubyte(255);
}

template <typename T>
bool ShapePainterGL<T>::fullyOpaque() const {
  // The test is exact equality, so a transparency of 254.9 makes the painter not fully opaque.
  return !attributes.useTransparency() || attributes.getTransparency() == 255.0f;
}

template <typename T>
float ShapePainterGL<T>::symbolRadius() const {
  // Without a symbol size, the radius is the scale alone; for example, a symbol size of 10 and a
  // scale of 1 give 10.
  return attributes.useSymbolSize() ? attributes.getSymbolSize() * symbolSizeScale : symbolSizeScale;
}

template <typename T>
void ShapePainterGL<T>::glDrawSymbol() const {
  // An undefined symbol, a dot or none draws nothing here.
  if (!attributes.useVertexSymbol()) return;
  switch (attributes.getVertexSymbol()) {
    case SymbolSphere:
      glDrawSphere();
      break;
    case SymbolCube:
      glDrawCube();
      break;
    case SymbolTetrahedron:
      glDrawTetrahedron();
      break;
    case SymbolDiamond:
      glDrawDiamond();
      break;
    default:
      break;
  }
}

template <typename T>
void ShapePainterGL<T>::glDrawSphere() const {
  glRawDrawSphere();
}

template <typename T>
void ShapePainterGL<T>::glRawDrawSphere() const {
  GLUquadric* q = sphereQuadric.get();
  // Uses 8 slices and 6 stacks; a quadric that could not be created draws nothing.
  if (q != nullptr) gluSphere(q, symbolRadius(), 8, 6);
}

template <typename T>
GLUquadric* ShapePainterGL<T>::QuadricCache::get() {
  // The quadric is created on first use and then reused; the cache's destructor deletes it.
  if (quadric == nullptr) {
    quadric = gluNewQuadric();
    if (quadric != nullptr) {
      gluQuadricDrawStyle(quadric, GLU_FILL);
      gluQuadricNormals(quadric, GLU_SMOOTH);
    }
  }
  return quadric;
}

template <typename T>
ShapePainterGL<T>::QuadricCache::~QuadricCache() {
  if (quadric != nullptr) gluDeleteQuadric(quadric);
}

// The solids below are wound counter-clockwise seen from outside, so that
// back-face culling removes their hidden faces. Their sizes give each the
// volume of a sphere of radius r; the precision of each step is kept as it
// is because the exact vertex coordinates depend on it.

template <typename T>
void ShapePainterGL<T>::glDrawCube() const {
  // h is half the edge length, so the cube spans -h to h on every axis.
  const float h = static_cast<float>(static_cast<double>(symbolRadius()) * 0.5 * 1.6119920015335083);
  glBegin(GL_QUADS);
  // Each face sends its outward normal before its four vertices, giving flat lighting per face.
  glNormal3f(0.0f, 0.0f, 1.0f);
  glVertex3f(h, h, h);
  glVertex3f(-h, h, h);
  glVertex3f(-h, -h, h);
  glVertex3f(h, -h, h);
  glNormal3f(1.0f, 0.0f, 0.0f);
  glVertex3f(h, h, h);
  glVertex3f(h, -h, h);
  glVertex3f(h, -h, -h);
  glVertex3f(h, h, -h);
  glNormal3f(0.0f, 0.0f, -1.0f);
  glVertex3f(h, h, -h);
  glVertex3f(h, -h, -h);
  glVertex3f(-h, -h, -h);
  glVertex3f(-h, h, -h);
  glNormal3f(-1.0f, 0.0f, 0.0f);
  glVertex3f(-h, h, -h);
  glVertex3f(-h, -h, -h);
  glVertex3f(-h, -h, h);
  glVertex3f(-h, h, h);
  glNormal3f(0.0f, 1.0f, 0.0f);
  glVertex3f(h, h, h);
  glVertex3f(h, h, -h);
  glVertex3f(-h, h, -h);
  glVertex3f(-h, h, h);
  glNormal3f(0.0f, -1.0f, 0.0f);
  glVertex3f(h, -h, h);
  glVertex3f(-h, -h, h);
  glVertex3f(-h, -h, -h);
  glVertex3f(h, -h, -h);
  glEnd();
}

template <typename T>
void ShapePainterGL<T>::glDrawTetrahedron() const {
  // The base triangle lies at z = -c and the apex at z = 3c. The four vertices therefore average
  // to z = 0, and the base's x and y also average to 0, which centres the solid on the vertex.
  const float a = symbolRadius() * 3.2878976f * 0.5f;
  const float b = static_cast<float>(static_cast<double>(a) / 1.7320508075688772);
  const float c = static_cast<float>(static_cast<double>(b) * 0.7071067811865476);
  const float top = 3.0f * c;
  glBegin(GL_TRIANGLES);
  glNormal3f(0.0f, 0.0f, -1.0f);
  glVertex3f(-a, -b, -c);
  glVertex3f(0.0f, 2.0f * b, -c);
  glVertex3f(a, -b, -c);
  glNormal3f(-0.8164966f, 0.47140452f, 0.33333334f);
  glVertex3f(0.0f, 0.0f, top);
  glVertex3f(0.0f, 2.0f * b, -c);
  glVertex3f(-a, -b, -c);
  glNormal3f(0.8164966f, 0.47140452f, 0.33333334f);
  glVertex3f(0.0f, 0.0f, top);
  glVertex3f(a, -b, -c);
  glVertex3f(0.0f, 2.0f * b, -c);
  glNormal3f(0.0f, -0.94280905f, 0.33333334f);
  glVertex3f(0.0f, 0.0f, top);
  glVertex3f(-a, -b, -c);
  glVertex3f(a, -b, -c);
  glEnd();
}

template <typename T>
void ShapePainterGL<T>::glDrawDiamond() const {
  // Two square pyramids share the square of half-side h at z = 0, with their apexes at z = h and z
  // = -h.
  const float h = static_cast<float>(static_cast<double>(symbolRadius()) * 0.5 * 2.324894666671753);
  const float k = 0.70710677f;
  glBegin(GL_TRIANGLES);
  glNormal3f(0.0f, k, k);
  glVertex3f(0.0f, 0.0f, h);
  glVertex3f(h, h, 0.0f);
  glVertex3f(-h, h, 0.0f);
  glNormal3f(-k, 0.0f, k);
  glVertex3f(0.0f, 0.0f, h);
  glVertex3f(-h, h, 0.0f);
  glVertex3f(-h, -h, 0.0f);
  glNormal3f(0.0f, -k, k);
  glVertex3f(0.0f, 0.0f, h);
  glVertex3f(-h, -h, 0.0f);
  glVertex3f(h, -h, 0.0f);
  glNormal3f(k, 0.0f, k);
  glVertex3f(0.0f, 0.0f, h);
  glVertex3f(h, -h, 0.0f);
  glVertex3f(h, h, 0.0f);
  glEnd();
  // The lower pyramid lists its base corners in reverse order, so that it too is wound
  // counter-clockwise from outside.
  glBegin(GL_TRIANGLES);
  glNormal3f(0.0f, k, -k);
  glVertex3f(0.0f, 0.0f, -h);
  glVertex3f(-h, h, 0.0f);
  glVertex3f(h, h, 0.0f);
  glNormal3f(k, 0.0f, -k);
  glVertex3f(0.0f, 0.0f, -h);
  glVertex3f(h, h, 0.0f);
  glVertex3f(h, -h, 0.0f);
  glNormal3f(0.0f, -k, -k);
  glVertex3f(0.0f, 0.0f, -h);
  glVertex3f(h, -h, 0.0f);
  glVertex3f(-h, -h, 0.0f);
  glNormal3f(-k, 0.0f, -k);
  glVertex3f(0.0f, 0.0f, -h);
  glVertex3f(-h, -h, 0.0f);
  glVertex3f(-h, h, 0.0f);
  glEnd();
}

// Explicit instantiation builds the painter for the three floating types.
template class ShapePainterGL<float>;
template class ShapePainterGL<double>;
template class ShapePainterGL<long double>;
