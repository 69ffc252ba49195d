/*
 * Tests how the canvas frames, draws and configures its scene. The painters' boxes are merged into
 * a frame whose centre and radius place the camera, and boxes or vertices that are not finite are
 * left out. The frame, widened by a percentage, is drawn and sent with boundingBoxChanged once per
 * reframe. Other tests cover the painter list signals, exceptions from painters printed to
 * standard error instead of thrown, and opaque painters drawn before translucent ones. The rest
 * check the square viewport, the projection matrices and the background colour kept in QSettings.
 */
#include "viewer/viewercanvasgl.h"

#include <QSignalSpy>
#include <cmath>
#include <limits>
#include <memory>

#include "painters/verticespaintergl.h"
#include "tests/tempdir.h"
#include "tests/viewer/viewercanvastesting.h"
#include "viewer/shapeviewerpaintergl.h"

namespace {

using Scene = CanvasTest;

TEST_F(Scene, FramingFromThePainterBoxes) {
  FakePainter painter("p", drawLog);
  painter.box = box3({0, 0, 0}, {10, 0, 0});
  canvas->addPainter(painter);
  struct Case {
    int scaling;
    float lowX, highX;
  };
  // The scaling is a percentage of the box added on each side: at 110 the 10-wide box gains 1 per
  // side, giving -1..11, and at 105 it gains 0.5, giving -0.5..10.5. The centre 5 and radius 6 do
  // not depend on it.
  for (const Case c : {Case{110, -1, 11}, Case{100, 0, 10}, Case{105, -0.5f, 10.5f}}) {
    std::vector<BoundingBox<float>> sent;
    auto connection = QObject::connect(canvas.get(), &ViewerCanvasGL::boundingBoxChanged,
                                       [&](const BoundingBox<float>& b) { sent.push_back(b); });
    canvas->setBoundingBoxScaling(c.scaling);
    // Disconnect before the next case, so sent holds only this case's box.
    QObject::disconnect(connection);
    EXPECT_EQ(values(canvas->getSceneCenter()), (std::vector<float>{5, 0, 0}));
    EXPECT_FLOAT_EQ(canvas->getSceneRadius(), 6.0f);
    // Each scaling change reframes and emits exactly once.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].getVertex1()[0], c.lowX) << c.scaling;
    EXPECT_FLOAT_EQ(sent[0].getVertex2()[0], c.highX) << c.scaling;
    EXPECT_EQ(sent[0].getVertex1()[1], 0.0f);
    EXPECT_EQ(sent[0].getVertex2()[2], 0.0f);
    // The drawn box is the same widened box that is sent.
    EXPECT_EQ(values(canvas->getDrawnBoundingBox().getVertex1()), values(sent[0].getVertex1()));
  }
}

TEST_F(Scene, MergedBoxesAndEmptyScenes) {
  FakePainter a("a", drawLog), b("b", drawLog), empty("e", drawLog);
  a.box = box3({0, 0, 0}, {2, 2, 2});
  b.box = box3({4, 4, 4}, {6, 6, 6});
  canvas->setBoundingBoxScaling(100);
  // The painter with no box set adds nothing to the merge: a at 0..2 and b at 4..6 give the centre
  // 3.
  canvas->setPainters({&empty, &a, &b});
  canvas->initializeGL();
  EXPECT_EQ(values(canvas->getSceneCenter()), (std::vector<float>{3, 3, 3}));

  // An empty scene sends the empty box and keeps centre and radius; so does a
  // scene of one point, whose radius would be 0.
  const float radius = canvas->getSceneRadius();
  QSignalSpy spy(canvas.get(), &ViewerCanvasGL::boundingBoxChanged);
  // setPainters does not reframe by itself; the single emission counted below comes from
  // initializeGL.
  canvas->setPainters({});
  canvas->initializeGL();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][0].value<BoundingBox<float>>().getVertex1().getSize(), 0);
  EXPECT_EQ(values(canvas->getSceneCenter()), (std::vector<float>{3, 3, 3}));
  EXPECT_EQ(canvas->getSceneRadius(), radius);

  a.box = box3({1, 1, 1}, {1, 1, 1});
  canvas->setPainters({&a});
  canvas->initializeGL();
  EXPECT_EQ(values(canvas->getSceneCenter()), (std::vector<float>{1, 1, 1}));
  // One point gives a box of size zero: the centre moves to it, but the radius stays the last
  // usable one rather than 0.
  EXPECT_EQ(canvas->getSceneRadius(), radius);
}

// True when every coordinate is finite; an empty vector counts as finite.
bool finite(const Vector<float>& v) {
  for (int i = 0; i < v.getSize(); ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Readers accept NaN and infinity, and some reconstructions mark lost points
// so. The frame, the drawn box and the box sent to the scale bar cover the
// finite vertices of every shape, whatever the order of the shapes.
TEST_F(Scene, VerticesThatAreNotFiniteAreLeftOutOfTheFrame) {
  TempDir dir;
  const std::string sphere = samplePath("sphere.tm");
  // Of the vertices (nan,nan,nan), (4,0,0) and (0,5,-1), only the last two are finite, giving
  // (0,0,-1)..(4,5,0).
  const std::string nanFirst = dir.file("nanfirst.tm", "# 8\n# 3\n# 3\nnan nan nan\n4 0 0\n0 5 -1\n# 1\n0 1 2\n# 0\n");
  const std::string infMiddle = dir.file("infmiddle.tm", "# 8\n# 3\n# 3\n-3 0 0\ninf 0 0\n0 1 6\n# 1\n0 1 2\n# 0\n");
  // The NaN and the infinity sit in one coordinate only: the other
  // coordinates of those points must not count either.
  const std::string points =
      dir.file("points.vx", "# 6\n# 3\n# 4\n9 nan 9\n1 2 3\n-9 -9 -inf\n2 -1 0\n");
  // Each of its three vertices has a coordinate that is not finite, so alone it frames nothing and
  // beside the sphere it adds nothing.
  const std::string lost = dir.file("lost.tm", "# 8\n# 3\n# 3\nnan 0 0\n0 inf 0\n0 0 -inf\n# 1\n0 1 2\n# 0\n");

  std::unique_ptr<Shape<float>> reference(Shape<float>::loadFile(sphere));
  const BoundingBox<float> sphereBox = reference->boundingBox();
  ASSERT_TRUE(finite(sphereBox.getVertex1()) && finite(sphereBox.getVertex2()));
  const BoundingBox<float> nanFirstBox = box3({0, 0, -1}, {4, 5, 0});
  const BoundingBox<float> infMiddleBox = box3({-3, 0, 0}, {0, 1, 6});
  // Only (1,2,3) and (2,-1,0) are finite, giving x 1..2, y -1..2 and z 0..3.
  const BoundingBox<float> pointsBox = box3({1, -1, 0}, {2, 2, 3});
  struct Case {
    std::vector<std::string> files;
    std::vector<BoundingBox<float>> finiteParts;  // empty: nothing to frame
  };
  const std::vector<Case> cases = {
      {{nanFirst, sphere}, {nanFirstBox, sphereBox}},
      {{sphere, nanFirst}, {sphereBox, nanFirstBox}},
      {{sphere, infMiddle}, {sphereBox, infMiddleBox}},
      {{infMiddle, sphere}, {infMiddleBox, sphereBox}},
      {{points}, {pointsBox}},
      {{lost, sphere}, {sphereBox}},
      {{sphere, lost}, {sphereBox}},
      {{lost}, {}},
  };
  // At 100 the sent box is the merged finite box with nothing added.
  canvas->setBoundingBoxScaling(100);
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& f : c.files) name += f.substr(f.rfind('/') + 1) + " ";
    SCOPED_TRACE(name);
    std::vector<std::unique_ptr<Shape<float>>> shapes;
    std::vector<std::unique_ptr<ShapeViewerPainterGL>> wrappers;
    std::vector<PainterGL<float>*> list;
    for (const std::string& f : c.files) {
      shapes.emplace_back(Shape<float>::loadFile(f));
      auto proxy = std::make_unique<VerticesPainterGL<float>>();
      proxy->setShape(*shapes.back());
      wrappers.push_back(std::make_unique<ShapeViewerPainterGL>());
      // The wrapper takes the released proxy, and shapes keeps each loaded shape until the case
      // ends.
      wrappers.back()->setProxy(proxy.release());
      list.push_back(wrappers.back().get());
    }
    canvas->setPainters(list);
    QSignalSpy spy(canvas.get(), &ViewerCanvasGL::boundingBoxChanged);
    canvas->initializeGL();
    ASSERT_EQ(spy.count(), 1);
    const BoundingBox<float> sent = spy[0][0].value<BoundingBox<float>>();
    // Even a scene with no finite point leaves a finite centre and radius.
    EXPECT_TRUE(std::isfinite(canvas->getSceneRadius()));
    EXPECT_TRUE(finite(canvas->getSceneCenter()));
    EXPECT_EQ(values(canvas->getDrawnBoundingBox().getVertex1()), values(sent.getVertex1()));
    EXPECT_EQ(values(canvas->getDrawnBoundingBox().getVertex2()), values(sent.getVertex2()));
    if (c.finiteParts.empty()) {
      EXPECT_EQ(sent.getVertex1().getSize(), 0);
      continue;
    }
    BoundingBox<float> expected;
    // Starting from an empty box, the expected frame is the union of the finite parts, whatever
    // the file order.
    for (const BoundingBox<float>& part : c.finiteParts) expected = expected.merge(part);
    EXPECT_EQ(values(sent.getVertex1()), values(expected.getVertex1()));
    EXPECT_EQ(values(sent.getVertex2()), values(expected.getVertex2()));
  }
  // The last case's painters ended with its loop body, so the canvas's list is emptied here.
  canvas->setPainters({});
}

// Whatever a painter reports, a box that is not finite frames nothing: the
// other painters' boxes still frame the scene.
TEST_F(Scene, APainterBoxThatIsNotFiniteFramesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  FakePainter good("good", drawLog), bad("bad", drawLog);
  good.box = box3({0, 0, 0}, {2, 4, 6});
  canvas->setBoundingBoxScaling(100);
  for (const BoundingBox<float>& badBox :
       {box3({nan, 0, 0}, {1, 1, 1}), box3({0, 0, 0}, {1, inf, 1}), box3({-inf, 0, 0}, {inf, 1, 1})}) {
    bad.box = badBox;
    for (const std::vector<PainterGL<float>*>& order :
         {std::vector<PainterGL<float>*>{&bad, &good}, std::vector<PainterGL<float>*>{&good, &bad}}) {
      canvas->setPainters(order);
      QSignalSpy spy(canvas.get(), &ViewerCanvasGL::boundingBoxChanged);
      canvas->initializeGL();
      ASSERT_EQ(spy.count(), 1);
      const BoundingBox<float> sent = spy[0][0].value<BoundingBox<float>>();
      EXPECT_EQ(values(sent.getVertex1()), (std::vector<float>{0, 0, 0}));
      EXPECT_EQ(values(sent.getVertex2()), (std::vector<float>{2, 4, 6}));
      // Only good's 0..2, 0..4, 0..6 frames the scene, with the centre at (1,2,3).
      EXPECT_EQ(values(canvas->getSceneCenter()), (std::vector<float>{1, 2, 3}));
    }
  }
  canvas->setPainters({});
}

TEST_F(Scene, PainterListOperations) {
  FakePainter a("a", drawLog), b("b", drawLog);
  std::vector<std::string> added, removed;
  std::vector<size_t> heldWhileRemoving;
  QObject::connect(canvas.get(), &ViewerCanvasGL::painterAdded,
                   [&](PainterGL<float>& p) { added.push_back(static_cast<FakePainter&>(p).name); });
  QObject::connect(canvas.get(), &ViewerCanvasGL::painterRemoved, [&](PainterGL<float>& p) {
    removed.push_back(static_cast<FakePainter&>(p).name);
    heldWhileRemoving.push_back(canvas->getPainters().size());
  });
  QSignalSpy framing(canvas.get(), &ViewerCanvasGL::boundingBoxChanged);

  canvas->addPainter(a);
  canvas->addPainter(b);
  // Adding a painter already in the list adds it again and emits again.
  canvas->addPainter(a);
  EXPECT_EQ(added, (std::vector<std::string>{"a", "b", "a"}));
  canvas->removePainter(a);
  // Removing a takes out both copies and emits once for each.
  EXPECT_EQ(removed, (std::vector<std::string>{"a", "a"}));
  EXPECT_EQ(canvas->getPainters(), (std::vector<PainterGL<float>*>{&b}));
  canvas->removePainter(a);
  // Removing a painter that is no longer listed emits nothing.
  EXPECT_EQ(removed.size(), 2u);

  removed.clear();
  heldWhileRemoving.clear();
  canvas->addPainter(a);
  canvas->removePainters();
  EXPECT_EQ(removed, (std::vector<std::string>{"b", "a"}));
  // removePainters emits in list order, b then a, while both are still listed.
  EXPECT_EQ(heldWhileRemoving, (std::vector<size_t>{2, 2}));
  EXPECT_TRUE(canvas->getPainters().empty());
  EXPECT_EQ(framing.count(), 0) << "list operations do not reframe";
}

TEST_F(Scene, ReframingErrorsAreReportedNotThrown) {
  FakePainter painter("p", drawLog);
  painter.boxFails = true;
  canvas->addPainter(painter);
  std::string report;
  {
    CerrCapture capture;
    // Both setBoundingBoxScaling and initializeGL reframe, so the failing box is reported twice,
    // each time in the format below.
    EXPECT_NO_THROW(canvas->setBoundingBoxScaling(105));
    EXPECT_NO_THROW(canvas->initializeGL());
    report = capture.text();
  }
  const std::string one =
      "Exception raised:\n  What: No box on purpose\n  Where: BoundingBox<float> FakePainter::boundingBox() const\n"
      "  Calls: [0] BoundingBox<float> FakePainter::boundingBox() const\n";
  EXPECT_EQ(report, one + one);
}

TEST_F(Scene, InitializeBeforeAnyContextOnlyReframes) {
  QSignalSpy spy(canvas.get(), &ViewerCanvasGL::boundingBoxChanged);
  // The canvas was never shown, so no GL context exists yet.
  ASSERT_EQ(canvas->context(), nullptr);
  canvas->initializeGL();
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(Scene, BackgroundOnlyWithoutPainters) {
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  QImage image = canvas->grabFramebuffer();
  ASSERT_EQ(image.size(), QSize(400, 400));
  auto near = [](QRgb p, int r, int g, int b) {
    return std::abs(qRed(p) - r) <= 1 && std::abs(qGreen(p) - g) <= 1 && std::abs(qBlue(p) - b) <= 1;
  };
  // The default gradient; the box of an empty scene is not drawn.
  for (int x : {0, 200, 399}) {
    // The default gradient runs from (85,170,255) in the top row to about a third of it,
    // (28,56,85), in the bottom row.
    EXPECT_TRUE(near(image.pixel(x, 399), 28, 56, 85)) << std::hex << image.pixel(x, 399);
    EXPECT_TRUE(near(image.pixel(x, 0), 85, 170, 255)) << std::hex << image.pixel(x, 0);
  }
  EXPECT_TRUE(near(image.pixel(200, 200), 56, 113, 170)) << std::hex << image.pixel(200, 200);

  BackgroundGL uniform;
  uniform.setColor(make<int>({10, 200, 30}));
  uniform.setGradientEnabled(false);
  canvas->setBackground(uniform);
  image = canvas->grabFramebuffer();
  for (QPoint p : {QPoint(0, 0), QPoint(399, 399), QPoint(200, 200)})
    EXPECT_EQ(image.pixel(p) & 0xffffff, 0x0ac81eu) << std::hex << image.pixel(p);
}

TEST_F(Scene, SquareCentredViewport) {
  struct Case {
    int w, h;
    std::vector<int> viewport;
  };
  // The viewport is a centred square on the larger side: 800 by 600 gives side 800 and a y offset
  // of (600-800)/2 = -100.
  for (const Case& c : {Case{800, 600, {0, -100, 800, 800}}, Case{600, 800, {-100, 0, 800, 800}}}) {
    show(c.w, c.h);
    REQUIRE_GL_CONTEXT(*canvas);
    canvas->grabFramebuffer();
    EXPECT_EQ(viewport(), c.viewport) << c.w << "x" << c.h;
  }
}

TEST_F(Scene, ProjectionFrustumAndWindow) {
  FakePainter painter("p", drawLog);
  painter.box = box3({0, 0, 0}, {10, 0, 0});
  canvas->addPainter(painter);
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  canvas->initializeGL();
  ASSERT_FLOAT_EQ(canvas->getSceneRadius(), 6.0f);

  // glFrustum and glOrtho matrices read back as near and far planes and the
  // half width of the window.
  canvas->grabFramebuffer();
  std::vector<double> m = matrix(GL_PROJECTION_MATRIX);
  // For a glFrustum matrix m[10] = -(f+n)/(f-n) and m[14] = -2fn/(f-n), so these two quotients
  // give back n and f.
  double n = m[14] / (m[10] - 1), f = m[14] / (m[10] + 1);
  EXPECT_NEAR(n, 30, 1e-3);
  // With radius 6, the near plane at 30 and the far plane at 42 lie one radius either side of the
  // camera distance of 36.
  EXPECT_NEAR(f, 42, 1e-3);
  EXPECT_NEAR(n / m[0], 6, 1e-3) << "window of half width R";
  std::vector<double> mv = matrix(GL_MODELVIEW_MATRIX);
  EXPECT_NEAR(mv[14], -36, 1e-4) << "the camera sits 36 from the centre";
  // The model view shifts x by -5, the scene centre's x, before moving the scene 36 away.
  EXPECT_NEAR(mv[12], -5, 1e-4);

  ProjectionGL orthographic;
  orthographic.setOrthographic();
  canvas->setProjection(orthographic);
  canvas->setZoom(200);
  canvas->grabFramebuffer();
  m = matrix(GL_PROJECTION_MATRIX);
  // For glOrtho m[10] = -2/(f-n) and m[14] = -(f+n)/(f-n); the planes sit at -6 and 6, one radius
  // either side of the centre.
  EXPECT_NEAR((m[14] + 1) / m[10], -6, 1e-4) << "near";
  EXPECT_NEAR((m[14] - 1) / m[10], 6, 1e-4) << "far";
  // For a symmetric window m[0] is 1 over the half width, which at zoom 2 is 3, half of 6.
  EXPECT_NEAR(1 / m[0], 3, 1e-4) << "zoom 2 halves the window to R / 2";
}

TEST_F(Scene, BackgroundSetsBoxColourAndSettings) {
  EXPECT_EQ(values(canvas->getBoundingBoxColor()), (std::vector<int>{255, 255, 255}));
  struct Case {
    std::vector<int> color;
    bool gradient;
    int box;
  };
  // Grey 126 and dark blue 126 get a white box, and red 127 without gradient gets a black one;
  // colour and gradient are both written to QSettings.
  for (const Case& c : {Case{{126, 126, 126}, true, 255}, Case{{127, 0, 0}, false, 0}, Case{{0, 0, 126}, true, 255}}) {
    BackgroundGL b;
    b.setColor(make<int>({c.color[0], c.color[1], c.color[2]}));
    b.setGradientEnabled(c.gradient);
    canvas->setBackground(b);
    EXPECT_EQ(values(canvas->getBoundingBoxColor()), (std::vector<int>{c.box, c.box, c.box}));
    QSettings settings;
    EXPECT_EQ(settings.value("viewerCanvas/background/color").value<QColor>(),
              QColor(c.color[0], c.color[1], c.color[2]));
    EXPECT_EQ(settings.value("viewerCanvas/background/gradient").toBool(), c.gradient);
  }
}

TEST_F(Scene, BackgroundRestoredFromSettings) {
  {
    QSettings settings;
    settings.setValue("viewerCanvas/background/color", QColor(200, 0, 0));
    settings.setValue("viewerCanvas/background/gradient", false);
  }
  ViewerCanvasGL restored(nullptr);
  // The colour read from settings comes back with alpha 255, and a red background of 200 gets a
  // black box.
  EXPECT_EQ(values(restored.getBackground().getColor()), (std::vector<int>{200, 0, 0, 255}));
  EXPECT_FALSE(restored.getBackground().isGradientEnabled());
  EXPECT_EQ(values(restored.getBoundingBoxColor()), (std::vector<int>{0, 0, 0}));

  // Colour alone: gradient on; and written back.
  QSettings().clear();
  QSettings().setValue("viewerCanvas/background/color", QColor(1, 2, 3));
  ViewerCanvasGL colourOnly(nullptr);
  EXPECT_TRUE(colourOnly.getBackground().isGradientEnabled());
  // The missing gradient key defaults to on and is written back.
  EXPECT_TRUE(QSettings().contains("viewerCanvas/background/gradient"));

  // Something that is no colour: the defaults stay and nothing is written.
  QSettings().clear();
  QSettings().setValue("viewerCanvas/background/color", QString("no colour"));
  ViewerCanvasGL invalid(nullptr);
  // The defaults stay: (85,170,255) with gradient and a white box, and the invalid value is left
  // in settings untouched.
  EXPECT_EQ(values(invalid.getBackground().getColor()), (std::vector<int>{85, 170, 255, 255}));
  EXPECT_TRUE(invalid.getBackground().isGradientEnabled());
  EXPECT_EQ(values(invalid.getBoundingBoxColor()), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(QSettings().value("viewerCanvas/background/color").toString(), "no colour");
  EXPECT_FALSE(QSettings().contains("viewerCanvas/background/gradient"));
}

TEST_F(Scene, OpaqueFirstThenTranslucentWithBlending) {
  FakePainter a("a", drawLog, false), b("b", drawLog, true), c("c", drawLog, false);
  canvas->addPainter(a);
  canvas->addPainter(b);
  canvas->addPainter(c);
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  drawLog.clear();
  canvas->grabFramebuffer();
  ASSERT_EQ(drawLog.size(), 3u);
  // Opaque painters come first, with blending off and depth writes on; translucent ones follow in
  // list order with blending on and depth writes off.
  EXPECT_EQ(drawLog[0].name, "b");
  EXPECT_FALSE(drawLog[0].blending);
  EXPECT_TRUE(drawLog[0].depthWrites);
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(drawLog[i].name, i == 1 ? "a" : "c");
    EXPECT_TRUE(drawLog[i].blending);
    EXPECT_FALSE(drawLog[i].depthWrites);
  }
}

TEST_F(Scene, AFailingPainterIsReportedAndSkipped) {
  FakePainter a("a", drawLog), bad("bad", drawLog, false), c("c", drawLog, false);
  bad.fails = true;
  canvas->setPainters({&a, &bad, &c});
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  drawLog.clear();
  std::string report;
  {
    CerrCapture capture;
    canvas->grabFramebuffer();
    report = capture.text();
  }
  ASSERT_EQ(drawLog.size(), 3u);
  // The painter after the one that throws is still drawn.
  EXPECT_EQ(drawLog[2].name, "c");
  EXPECT_EQ(report,
            "Exception raised:\n  What: Painter failed on purpose\n  Where: void FakePainter::glDraw() const\n"
            "  Calls: [0] void FakePainter::glDraw() const\n");
  // After the failure, blending is off and depth writes are on again, so the state the translucent
  // pass changed has been put back.
  canvas->makeCurrent();
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(depthWrites);
  canvas->doneCurrent();
}

TEST_F(Scene, BoxAndScaleBarToggle) {
  FakePainter painter("p", drawLog);
  painter.box = box3({0, 0, 0}, {10, 10, 0});
  canvas->addPainter(painter);
  BackgroundGL black;
  black.setColor(make<int>({0, 0, 0}));
  black.setGradientEnabled(false);
  canvas->setBackground(black);
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  canvas->initializeGL();
  auto whitePixels = [&] {
    const QImage image = canvas->grabFramebuffer();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xffffff) == 0xffffffu;
    return n;
  };
  // On black, only the white scene box is white: more than 400 pixels.
  EXPECT_GT(whitePixels(), 400) << "the scene box";
  canvas->toggleBoundingBox(false);
  EXPECT_EQ(whitePixels(), 0);
  // A 2-unit scale bar alone still makes white pixels.
  canvas->setScaleBar(box3({0, 0, 0}, {2, 0, 0}));
  EXPECT_GT(whitePixels(), 10) << "the scale bar";
  canvas->toggleScaleBar(false);
  EXPECT_EQ(whitePixels(), 0);
}

TEST_F(Scene, ShownOnlyWithAParent) {
  // A canvas without a parent stays hidden until shown; one with a parent is not hidden, takes
  // strong focus and expands both ways.
  EXPECT_TRUE(canvas->isHidden());
  QWidget parent;
  ViewerCanvasGL child(&parent);
  EXPECT_FALSE(child.isHidden());
  EXPECT_EQ(child.focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(child.sizePolicy(), QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
}

TEST_F(Scene, LightsAreSentAtTheNextFrame) {
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  auto ambient = [&] {
    GLfloat v[4] = {-1, -1, -1, -1};
    canvas->makeCurrent();
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, v);
    canvas->doneCurrent();
    return v[0];
  };
  // The lights reach GL in the canvas's next frame. Whether Qt paints that
  // frame inside repaint() or in a later pass of the event loop depends on the
  // window's state, so wait for it, bounded, rather than pin either.
  canvas->setAmbientLight(80);
  // GL holds the ambient light as a fraction of 255, so 80 becomes 80/255 and 255 becomes 1.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ambient() == 80.0f / 255.0f; }, 5000));
  canvas->setAmbientLight(255);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ambient() == 1.0f; }, 5000));
}

}  // namespace
