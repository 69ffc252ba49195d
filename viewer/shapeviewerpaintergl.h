// The viewer's painter for one loaded shape: it owns the shape painter that
// does the drawing (its proxy) and adds what the application keeps per shape:
// whether the shape is selected, a counter that tells shapes of one name
// apart, and a description (the file the shape came from). The animation and
// the landmark picker find loaded shapes among the canvas's painters by this
// class.
#ifndef CORVANE_VIEWER_SHAPEVIEWERPAINTERGL_H
#define CORVANE_VIEWER_SHAPEVIEWERPAINTERGL_H

#include <memory>
#include <string>

#include "painters/paintergl.h"
#include "painters/shapepaintergl.h"

class ShapeViewerPainterGL : public PainterGL<float> {
public:
  ShapeViewerPainterGL();
  ~ShapeViewerPainterGL() override;

  // Without a proxy, or with one that holds no shape: the empty box, opaque,
  // nothing drawn.
  BoundingBox<float> boundingBox() const override;
  bool isOpaque() const override;
  void glDraw() const override;

  void setSelected(bool on) { selected = on; }
  bool isSelected() const { return selected; }
  void setNameCounter(int n) { nameCounter = n; }
  int getNameCounter() const { return nameCounter; }
  void setDescription(const std::string& d) { description = d; }
  const std::string& getDescription() const { return description; }
  // Takes ownership; a different painter replaces (and deletes) the one held.
  void setProxy(ShapePainterGL<float>* painter);
  ShapePainterGL<float>* getProxy() const { return proxy.get(); }

private:
  bool hasShape() const { return proxy != nullptr && proxy->hasShape(); }

  bool selected;
  int nameCounter;
  std::string description;
  std::unique_ptr<ShapePainterGL<float>> proxy;
};

#endif
