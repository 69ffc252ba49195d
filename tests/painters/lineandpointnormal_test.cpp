// Lit lines and points must look the same whatever was drawn before them:
// each painter of lines or points is drawn alone, then after a triangle mesh
// and after a quad mesh that leave a slanted normal behind, and every pixel
// must match.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "painters/curvepaintergl.h"
#include "painters/curvestackpaintergl.h"
#include "painters/quadmeshpaintergl.h"
#include "painters/trimeshpaintergl.h"
#include "painters/vertexstackpaintergl.h"
#include "painters/verticespaintergl.h"
#include "shapes/quadmesh.h"
#include "shapes/trimesh.h"
#include "tests/gltesting.h"
#include "tests/painters/paintertesting.h"
#include "tests/testing.h"

namespace {

using gltesting::GLTest;
using gltesting::Pixels;

class LineAndPointNormalTest : public GLTest {};

// A triangle leaning away from the viewer: its normal is far from (0, 0, 1).
TriMesh<float> leaningTriangle() {
  TriMesh<float> m(verticesOf<float>({{10, 10, 0}, {60, 10, 50}, {10, 60, 0}}));
  m.addTriangle(0, 1, 2);
  m.computeNormals();
  return m;
}

// Two levels of three vertices, leaning the other way.
QuadMesh<float> leaningSheet() {
  QuadMesh<float> m(3, 2, 3, 0, 0, true);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) {
      m[i][j][0] = static_cast<float>(20 + 30 * j);
      m[i][j][1] = static_cast<float>(20 + 40 * i);
      m[i][j][2] = static_cast<float>(40 * i);
    }
  return m;
}

// Attaches the shape and draws it in the mode, thick enough to read back,
// in one colour.
template <typename P, typename S>
void prepare(P& painter, const S& shape, DisplayModeGL mode) {
  painter.setShape(shape);
  ShapePainterAttributesGL a(painter.getAttributes());
  a.setDisplayMode(mode);
  a.setLineWidth(3);
  a.setSymbolSize(6);
  a.setColor(make<int>({255, 140, 20}));
  painter.setAttributes(a);
}

std::vector<float> currentNormal() {
  std::vector<float> n(3);
  glGetFloatv(GL_CURRENT_NORMAL, n.data());
  return n;
}

TEST_F(LineAndPointNormalTest, LinesAndPointsLookTheSameWhateverWasDrawnBefore) {
  const TriMesh<float> triangle = leaningTriangle();
  TriMeshPainterGL<float> trianglePainter;
  trianglePainter.setShape(triangle);
  const QuadMesh<float> sheet = leaningSheet();
  QuadMeshPainterGL<float> sheetPainter;
  sheetPainter.setShape(sheet);
  const std::vector<std::pair<std::string, const PainterGL<float>*>> before = {
      {"nothing", nullptr}, {"a triangle mesh", &trianglePainter}, {"a quad mesh", &sheetPainter}};

  const Vertices<float> vertices = verticesOf<float>({{20, 20, 0}, {64, 90, 0}, {100, 40, 0}});
  VerticesPainterGL<float> verticesPainter;
  prepare(verticesPainter, vertices, DisplaySymbol);
  const Curve<float> ring = curveOf<float>({{20, 20, 0}, {100, 30, 0}, {70, 100, 0}}, false);
  CurvePainterGL<float> curvePainter;
  prepare(curvePainter, ring, DisplaySymbolCurve);
  CurveStack<float> curves(3, 2, 3, 0, 0, true);
  spreadStack(curves);
  CurveStackPainterGL<float> curveStackPainter;
  prepare(curveStackPainter, curves, DisplaySymbolCurve);
  VertexStack<float> points(3, 2, 3, 0, 0);
  spreadStack(points);
  VertexStackPainterGL<float> vertexStackPainter;
  prepare(vertexStackPainter, points, DisplaySymbol);
  // A quad mesh's curve and wire modes, and a triangle mesh's wire mode,
  // draw lines too.
  QuadMeshPainterGL<float> sheetCurves;
  prepare(sheetCurves, sheet, DisplayCurve);
  QuadMeshPainterGL<float> sheetWires;
  prepare(sheetWires, sheet, DisplayMesh);
  TriMeshPainterGL<float> triangleWires;
  prepare(triangleWires, triangle, DisplayMesh);
  const std::vector<std::pair<std::string, const PainterGL<float>*>> subjects = {
      {"vertex set", &verticesPainter},           {"curve", &curvePainter},
      {"curve stack", &curveStackPainter},        {"vertex stack", &vertexStackPainter},
      {"quad mesh in curve mode", &sheetCurves},  {"quad mesh in mesh mode", &sheetWires},
      {"triangle mesh in mesh mode", &triangleWires}};

  for (const auto& subject : subjects) {
    std::unique_ptr<Pixels> alone;
    for (const auto& first : before) {
      SCOPED_TRACE(subject.first + " after " + first.first);
      resetState();
      if (first.second != nullptr) {
        first.second->glDraw();
        // Otherwise the case shows nothing.
        EXPECT_NE(currentNormal(), (std::vector<float>{0, 0, 1}));
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      }
      subject.second->glDraw();
      auto drawn = std::make_unique<Pixels>();
      if (!alone) {
        alone = std::move(drawn);
        int lit = 0;
        for (int y = 0; y < gltesting::kSize; ++y)
          for (int x = 0; x < gltesting::kSize; ++x) lit += alone->lit(x, y) ? 1 : 0;
        ASSERT_GT(lit, 50);
        continue;
      }
      int differing = 0;
      for (int y = 0; y < gltesting::kSize; ++y)
        for (int x = 0; x < gltesting::kSize; ++x) differing += drawn->at(x, y) == alone->at(x, y) ? 0 : 1;
      EXPECT_EQ(differing, 0) << "alone: " << alone->save("alone") << ", after: " << drawn->save("after");
    }
  }
}

}  // namespace
