/*
 * Tests a wrapper painter that forwards box, opacity and drawing to a proxy shape painter it owns.
 * Counting painters track how many proxies are alive and how often they draw. The tests show that
 * setting the same proxy again keeps it, a new proxy deletes the old one, and the wrapper's end
 * deletes the last. A wrapper without a proxy, or whose proxy has no shape, draws nothing, reports
 * an empty box and counts as opaque.
 */
#include "viewer/shapeviewerpaintergl.h"

#include <gtest/gtest.h>

#include "painters/verticespaintergl.h"
#include "shapes/vertices.h"
#include "tests/testing.h"

namespace {

// A shape painter that counts the live ones and the draws, with a chosen opacity.
class CountingPainter : public ShapePainterGL<float> {
public:
  // Instances alive across all tests; the ownership checks read it inside and after the wrapper's
  // scope.
  static int alive;
  explicit CountingPainter(bool opaque = true, int* draws = nullptr) : opaque(opaque), draws(draws) { ++alive; }
  ~CountingPainter() override { --alive; }
  bool isOpaque() const override { return opaque; }
  void glDrawShape() const override {
    if (draws != nullptr) ++*draws;
  }

private:
  bool opaque;
  // Optional counter of glDrawShape calls; null means draws are not counted.
  int* draws;
};
int CountingPainter::alive = 0;

// Two points, (1,-2,3) and (4,5,-6), whose box runs from the per-axis minima (1,-2,-6) to the
// maxima (4,5,3).
Vertices<float> twoPoints() {
  Vertices<float> shape(3, 0, 0, 0);
  shape.append(make<float>({1, -2, 3}));
  shape.append(make<float>({4, 5, -6}));
  return shape;
}

TEST(ShapeViewerPainterGL, NewWrapper) {
  ShapeViewerPainterGL wrapper;
  EXPECT_FALSE(wrapper.isSelected());
  EXPECT_EQ(wrapper.getNameCounter(), 1);
  EXPECT_EQ(wrapper.getDescription(), "");
  EXPECT_EQ(wrapper.getProxy(), nullptr);
}

TEST(ShapeViewerPainterGL, WithoutProxyOrShapeNothingIsDrawn) {
  ShapeViewerPainterGL wrapper;
  EXPECT_EQ(wrapper.boundingBox().getVertex1().getSize(), 0);
  EXPECT_TRUE(wrapper.isOpaque());
  wrapper.glDraw();
  int draws = 0;
  wrapper.setProxy(new CountingPainter(false, &draws));
  EXPECT_EQ(wrapper.boundingBox().getVertex2().getSize(), 0);
  // The proxy says it is translucent, but a proxy with no shape leaves the wrapper opaque and
  // undrawn.
  EXPECT_TRUE(wrapper.isOpaque());
  wrapper.glDraw();
  EXPECT_EQ(draws, 0);
}

TEST(ShapeViewerPainterGL, ForwardsToTheProxyAndOwnsIt) {
  const Vertices<float> shape = twoPoints();
  int draws = 0;
  {
    ShapeViewerPainterGL wrapper;
    auto* proxy = new CountingPainter(false, &draws);
    proxy->setShape(shape);
    wrapper.setProxy(proxy);
    // Setting the same pointer again must not delete it, or the wrapper would be left holding a
    // freed proxy.
    wrapper.setProxy(proxy);
    EXPECT_EQ(CountingPainter::alive, 1) << "the same proxy again is kept";
    EXPECT_EQ(values(wrapper.boundingBox().getVertex1()), (std::vector<float>{1, -2, -6}));
    EXPECT_EQ(values(wrapper.boundingBox().getVertex2()), (std::vector<float>{4, 5, 3}));
    EXPECT_FALSE(wrapper.isOpaque());
    wrapper.glDraw();
    EXPECT_EQ(draws, 1);

    auto* other = new CountingPainter(true);
    other->setShape(shape);
    wrapper.setProxy(other);
    EXPECT_EQ(CountingPainter::alive, 1) << "a new proxy replaces the old one";
    EXPECT_TRUE(wrapper.isOpaque());
  }
  EXPECT_EQ(CountingPainter::alive, 0);
  // The caller's shape still holds its two points after the proxies that were given it are gone.
  EXPECT_EQ(shape.getSize(), 2);
}

TEST(ShapeViewerPainterGL, BoxIsTheShapesWhateverTheAttributes) {
  const Vertices<float> shape = twoPoints();
  ShapeViewerPainterGL wrapper;
  auto* proxy = new VerticesPainterGL<float>;
  proxy->setShape(shape);
  ShapePainterAttributesGL attributes;
  // Symbol size, sphere symbols, line width, hidden state and symbol scale all leave the box at
  // the vertices' own extent and the wrapper opaque.
  attributes.setSymbolSize(500);
  attributes.setVertexSymbol(SymbolSphere);
  attributes.setLineWidth(9);
  attributes.setVisibility(false);
  proxy->setAttributes(attributes);
  proxy->setSymbolSizeScale(3);
  wrapper.setProxy(proxy);
  EXPECT_EQ(values(wrapper.boundingBox().getVertex1()), (std::vector<float>{1, -2, -6}));
  EXPECT_EQ(values(wrapper.boundingBox().getVertex2()), (std::vector<float>{4, 5, 3}));
  EXPECT_TRUE(wrapper.isOpaque());
}

}  // namespace
