// Fakes and a fixture for the canvas tests: painters with fixed boxes and
// opacity that log their drawing (and the blending state they were drawn
// under), and a shown canvas with a GL context.
#ifndef CORVANE_TESTS_VIEWER_VIEWERCANVASTESTING_H
#define CORVANE_TESTS_VIEWER_VIEWERCANVASTESTING_H

#include <GL/gl.h>

#include <string>
#include <vector>

#include "painters/paintergl.h"
#include "support/raise.h"
#include "support/valueerror.h"
#include "tests/guitesting.h"
#include "tests/testing.h"
#include "viewer/viewercanvasgl.h"

struct DrawRecord {
  std::string name;
  bool blending;
  bool depthWrites;
};

class FakePainter : public PainterGL<float> {
public:
  FakePainter(std::string n, std::vector<DrawRecord>& drawLog, bool opaque = true)
      : name(std::move(n)), log(drawLog), opaque(opaque) {}
  BoundingBox<float> boundingBox() const override {
    if (boxFails) raise<ValueError>("BoundingBox<float> FakePainter::boundingBox() const", "No box on purpose");
    return box;
  }
  bool isOpaque() const override { return opaque; }
  void glDraw() const override {
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    log.push_back({name, glIsEnabled(GL_BLEND) == GL_TRUE, depthWrites == GL_TRUE});
    if (fails) raise<ValueError>("void FakePainter::glDraw() const", "Painter failed on purpose");
  }

  std::string name;
  std::vector<DrawRecord>& log;
  bool opaque;
  bool fails = false;
  bool boxFails = false;
  BoundingBox<float> box;
};

inline BoundingBox<float> box3(std::initializer_list<float> a, std::initializer_list<float> b) {
  return BoundingBox<float>(make<float>(a), make<float>(b));
}

class CanvasTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    canvas = std::make_unique<ViewerCanvasGL>(nullptr);
    canvas->resize(400, 400);
  }
  void TearDown() override {
    canvas.reset();
    GuiTest::TearDown();
  }
  // Shows the canvas; the test then needs REQUIRE_GL_CONTEXT(*canvas).
  void show(int w = 400, int h = 400) {
    canvas->resize(w, h);
    showAndExpose(*canvas);
  }
  std::vector<int> viewport() {
    GLint v[4] = {0, 0, 0, 0};
    canvas->makeCurrent();
    glGetIntegerv(GL_VIEWPORT, v);
    canvas->doneCurrent();
    return {v[0], v[1], v[2], v[3]};
  }
  std::vector<double> matrix(GLenum which) {
    GLdouble m[16];
    canvas->makeCurrent();
    glGetDoublev(which, m);
    canvas->doneCurrent();
    return std::vector<double>(m, m + 16);
  }

  std::unique_ptr<ViewerCanvasGL> canvas;
  std::vector<DrawRecord> drawLog;
};

#endif
