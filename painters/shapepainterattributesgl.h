// ShapePainterAttributesGL: the twelve display attributes under which a shape
// painter draws, each either defined or undefined. Painters read it to set
// up GL state; the attributes editor and the mediators also use a set as a
// partial edit (update) and as the common part of a selection
// (intersection). Not a template: one set serves painters of every type.
#ifndef CORVANE_PAINTERS_SHAPEPAINTERATTRIBUTESGL_H
#define CORVANE_PAINTERS_SHAPEPAINTERATTRIBUTESGL_H

#include <optional>
#include <string>

#include "linalg/vremivector.h"

// How a shape is drawn.
enum DisplayModeGL {
  DisplayNone = 0,
  DisplaySymbol = 1,
  DisplayCurve = 2,
  DisplaySymbolCurve = 3,
  DisplayMesh = 4,
  DisplaySurface = 5,
};

// What is drawn at each vertex.
enum VertexSymbolGL {
  SymbolNone = 0,
  SymbolDot = 1,
  SymbolSphere = 2,
  SymbolCube = 3,
  SymbolTetrahedron = 4,
  SymbolDiamond = 5,
};

class ShapePainterAttributesGL {
 public:
  // Display mode none, line width 1, transparency 255, shininess 32, symbol
  // size 10, dot symbol, visible; colour, smoothing and caps undefined.
  ShapePainterAttributesGL();
  // Defines exactly what the other set defines (not the defaults).
  ShapePainterAttributesGL(const ShapePainterAttributesGL& other);
  ShapePainterAttributesGL& operator=(const ShapePainterAttributesGL& other);
  virtual ~ShapePainterAttributesGL();

  // Leaves all twelve attributes undefined.
  virtual void clear();
  // Takes over every attribute the other set defines; the rest stay.
  virtual void update(const ShapePainterAttributesGL& other);
  // Defined where both sets define equal values (floats by ==, so NaN never
  // matches; colours by size and elements).
  ShapePainterAttributesGL intersection(const ShapePainterAttributesGL& other) const;
  // True only when both sets define all twelve attributes with equal values.
  bool operator==(const ShapePainterAttributesGL& other) const;
  bool operator!=(const ShapePainterAttributesGL& other) const { return !(*this == other); }
  // Diagnostic dump of seven attributes to standard output.
  void print(const std::string& title) const;

  // The plain getters do not raise: an undefined attribute reads as its
  // default above (0 for the smoothing counts, an empty colour), so a caller
  // that skips the use test still never reads what is not there.
  void setColor(const Vector<int>& c);
  bool useColor() const { return color.has_value(); }
  const Vector<int>& getColor() const;

  void setDisplayMode(DisplayModeGL m) { displayMode = m; }
  bool useDisplayMode() const { return displayMode.has_value(); }
  DisplayModeGL getDisplayMode() const { return displayMode.value_or(DisplayNone); }

  void setLineWidth(float w) { lineWidth = w; }
  bool useLineWidth() const { return lineWidth.has_value(); }
  float getLineWidth() const { return lineWidth.value_or(1.0f); }

  void setTransparency(float t) { transparency = t; }
  bool useTransparency() const { return transparency.has_value(); }
  float getTransparency() const { return transparency.value_or(255.0f); }

  void setShininess(float s) { shininess = s; }
  bool useShininess() const { return shininess.has_value(); }
  float getShininess() const { return shininess.value_or(32.0f); }

  void setVerticesSmoothing(int n) { verticesSmoothing = n; }
  bool useVerticesSmoothing() const { return verticesSmoothing.has_value(); }
  int getVerticesSmoothing() const { return verticesSmoothing.value_or(0); }

  void setNormalsSmoothing(int n) { normalsSmoothing = n; }
  bool useNormalsSmoothing() const { return normalsSmoothing.has_value(); }
  int getNormalsSmoothing() const { return normalsSmoothing.value_or(0); }

  void setSymbolSize(float s) { symbolSize = s; }
  bool useSymbolSize() const { return symbolSize.has_value(); }
  float getSymbolSize() const { return symbolSize.value_or(10.0f); }

  void setVertexSymbol(VertexSymbolGL s) { vertexSymbol = s; }
  bool useVertexSymbol() const { return vertexSymbol.has_value(); }
  VertexSymbolGL getVertexSymbol() const { return vertexSymbol.value_or(SymbolDot); }

  // The three flags below raise ProgramError when read undefined.
  void setVisibility(bool v) { visibility = v; }
  bool useVisibility() const { return visibility.has_value(); }
  bool getVisibility() const;

  void setBeginCapFlag(bool f) { beginCap = f; }
  bool hasBeginCapFlag() const { return beginCap.has_value(); }
  bool getBeginCapFlag() const;

  void setEndCapFlag(bool f) { endCap = f; }
  bool hasEndCapFlag() const { return endCap.has_value(); }
  bool getEndCapFlag() const;

 private:
  std::optional<Vector<int>> color;
  std::optional<DisplayModeGL> displayMode;
  std::optional<float> lineWidth;
  std::optional<float> transparency;
  std::optional<float> shininess;
  std::optional<int> verticesSmoothing;
  std::optional<int> normalsSmoothing;
  std::optional<float> symbolSize;
  std::optional<VertexSymbolGL> vertexSymbol;
  std::optional<bool> visibility;
  std::optional<bool> beginCap;
  std::optional<bool> endCap;
};

#endif
