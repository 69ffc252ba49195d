// ShapePainterGL<T>: the abstract painter of one shape, which it does not
// own, under a set of display attributes. It fixes the drawing sequence of
// every shape painter (skip when there is nothing visible; colour, material,
// point size and line width from the defined attributes; the geometry; the
// colour-material switch undone) and supplies the four solid vertex symbols,
// each as voluminous as a sphere whose radius is the symbol size.
#ifndef CORVANE_PAINTERS_SHAPEPAINTERGL_H
#define CORVANE_PAINTERS_SHAPEPAINTERGL_H

#include <GL/glu.h>

#include "painters/paintergl.h"
#include "painters/shapepainterattributesgl.h"
#include "shapes/shape.h"
#include "support/raise.h"
#include "support/typeerror.h"

template <typename T>
class ShapePainterGL : public PainterGL<T> {
 public:
  // No shape, the default attributes, symbol size scale 1, display lists off.
  ShapePainterGL();
  ~ShapePainterGL() override;

  // The box of the shape's vertices whose coordinates are all finite; the
  // empty box without a shape or without such a vertex, the shape's own box
  // for a shape without vertices.
  BoundingBox<T> boundingBox() const override;
  bool isOpaque() const override;
  // Nothing without a shape or when invisible; else glPreDraw, glDrawShape,
  // glPostDraw.
  void glDraw() const override;
  // Stores the address; the shape must outlive every use of the painter.
  virtual void setShape(const Shape<T>& s);
  virtual void setAttributes(const ShapePainterAttributesGL& a);
  virtual void glInit();
  virtual void glClear();

  const Shape<T>& getShape() const { return *shape; }
  bool hasShape() const { return shape != nullptr; }
  const ShapePainterAttributesGL& getAttributes() const { return attributes; }
  void setSymbolSizeScale(float s) { symbolSizeScale = s; }
  float getSymbolSizeScale() const { return symbolSizeScale; }
  // The visibility attribute, true when undefined.
  bool isVisible() const;
  void enableDisplayLists(bool on) { displayLists = on; }
  bool isDisplayListEnabled() const { return displayLists; }

  // The solid named by the vertex symbol, centred on the current origin;
  // dots, none and an undefined symbol draw nothing here.
  void glDrawSymbol() const;
  void glDrawSphere() const;
  void glRawDrawSphere() const;
  void glDrawCube() const;
  void glDrawTetrahedron() const;
  void glDrawDiamond() const;

  // The three steps of glDraw.
  virtual void glDrawShape() const = 0;
  virtual void glPreDraw() const;
  virtual void glPostDraw() const;

 protected:
  // Installs a copy of the current attribute set with this display mode:
  // the preset of each concrete painter.
  void presetDisplayMode(DisplayModeGL mode);
  // Attaches s when it is an S; otherwise raises TypeError and keeps the
  // previous shape, so that the paint pass never meets a shape of the
  // wrong kind.
  template <typename S>
  void attachAs(const Shape<T>& s, const char* where, const char* what) {
    const S* typed = dynamic_cast<const S*>(&s);
    if (typed == nullptr) raise<TypeError>(where, what);
    shape = typed;
  }

  // The symbol size times the scale, or the scale alone when the size is
  // undefined.
  float symbolRadius() const;
  // The alpha of every colour the painter sends: 255 when the transparency
  // is undefined, else its low byte (NaN counts as 0, values beyond int
  // saturate first).
  GLubyte alphaByte() const;
  // The surface painters' opacity: an undefined transparency or exactly 255.
  bool fullyOpaque() const;

  const Shape<T>* shape;
  ShapePainterAttributesGL attributes;
  float symbolSizeScale;
  bool displayLists;

 private:
  // One GLU quadric per painter, made at the first sphere: spheres are drawn
  // once per vertex. Copies of a painter make their own.
  class QuadricCache {
   public:
    QuadricCache() = default;
    QuadricCache(const QuadricCache&) {}
    QuadricCache& operator=(const QuadricCache&) { return *this; }
    ~QuadricCache();
    GLUquadric* get();

   private:
    GLUquadric* quadric = nullptr;
  };

  // The colour counts as defined only with at least three elements, and
  // glPreDraw and glPostDraw ask the same question so that the
  // colour-material switch stays paired.
  bool hasColor() const;

  mutable QuadricCache sphereQuadric;
};

#endif
