/*
 * Exercises the canvas's mouse handling and its pose, cropping, snapshot, unprojection and context
 * helpers. Left-button drags rotate, turning about the view's z axis with Shift, zoom with Control
 * and pan with Alt, and each moved step emits poseChanged. The wheel zooms within limits, and a
 * double click resets rotation, pan and zoom. Snapshot tests answer file dialogs and read messages
 * through the fixture's ui. The last tests show that unProject and nested context scopes leave
 * current whatever context was current before.
 */
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "tests/viewer/viewercanvastesting.h"
#include "viewer/viewercanvasgl.h"

namespace {

using Interaction = CanvasTest;

TEST_F(Interaction, DragsComposeRotationsInEyeCoordinates) {
  struct Step {
    int dx, dy;
    Qt::KeyboardModifiers modifiers;
  };
  struct Case {
    std::vector<float> from;
    std::vector<Step> steps;
    std::vector<float> to;
  };
  // A plain drag turns 0.25 degrees per pixel: 40 px across gives 10 about y, and 10 px down gives
  // 2.5 about x. With Shift it turns 1 degree per pixel about z, and successive steps add up. The
  // last two cases start from a turned pose: drags act in eye coordinates, so after 90 about y a
  // vertical drag changes the third angle.
  const Case cases[] = {
      {{0, 0, 0}, {{40, 0, Qt::NoModifier}}, {0, 10, 0}},
      {{0, 0, 0}, {{0, 10, Qt::NoModifier}}, {2.5f, 0, 0}},
      {{0, 0, 0}, {{40, 40, Qt::NoModifier}}, {10, 10, 0}},
      {{0, 0, 0}, {{30, 0, Qt::ShiftModifier}}, {0, 0, 30}},
      {{0, 0, 0}, {{30, 0, Qt::ShiftModifier}, {20, 0, Qt::ShiftModifier}}, {0, 0, 50}},
      {{30, 0, 0}, {{40, 0, Qt::NoModifier}}, {30.5f, 8.75f, -5}},
      {{0, 90, 0}, {{0, 40, Qt::NoModifier}}, {0, 90, 10}},
  };
  for (const Case& c : cases) {
    canvas->setRotation(make<float>({c.from[0], c.from[1], c.from[2]}));
    // Made per case so only this case's moves are counted: one emission per moved step, none for
    // press or release.
    QSignalSpy spy(canvas.get(), &ViewerCanvasGL::poseChanged);
    QPoint at(100, 100);
    press(*canvas, at);
    for (const Step& s : c.steps) {
      at += QPoint(s.dx, s.dy);
      moveHeld(*canvas, at, s.modifiers);
    }
    release(*canvas, at);
    EXPECT_EQ(values(canvas->getRotation()), c.to) << c.from[0] << " " << c.from[1] << " " << c.from[2];
    ASSERT_EQ(spy.count(), static_cast<int>(c.steps.size()));
    EXPECT_EQ(values(spy.last()[0].value<Pose>().getRotation()), c.to);
  }
}

TEST_F(Interaction, ZoomWithTheMouseAndTheWheelIsClamped) {
  press(*canvas, {100, 100});
  // Control with a 100 px move to the right takes the zoom from 1 to 1.75.
  moveHeld(*canvas, {200, 100}, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(canvas->getZoom(), 1.75f);

  auto wheel = [&](int delta) {
    QWheelEvent event(QPointF(50, 50), canvas->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas.get(), &event);
  };
  QSignalSpy spy(canvas.get(), &ViewerCanvasGL::poseChanged);
  // setZoom takes percent, so 100 is a factor of 1 and 1000 a factor of 10, a value setZoom
  // accepts though the wheel never leaves 0.01..5.
  canvas->setZoom(100);
  wheel(120);
  // One notch up at zoom 1 gives 0.85, emitted in the pose as the percent 85.
  EXPECT_FLOAT_EQ(canvas->getZoom(), 0.85f);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][0].value<Pose>().getZoom(), 85);
  canvas->setZoom(1000);
  EXPECT_FLOAT_EQ(canvas->getZoom(), 10.0f);
  wheel(-120);
  // A notch down from 10 is held to 5; below, a notch up from 10 also lands at 5 and a notch up
  // from 0.01 stays at 0.01.
  EXPECT_FLOAT_EQ(canvas->getZoom(), 5.0f);
  canvas->setZoom(1000);
  wheel(120);
  EXPECT_FLOAT_EQ(canvas->getZoom(), 5.0f);
  canvas->setZoom(1);
  wheel(120);
  EXPECT_FLOAT_EQ(canvas->getZoom(), 0.01f);
}

TEST_F(Interaction, PanWithAltDrag) {
  canvas->resize(400, 200);
  press(*canvas, {100, 100});
  // With the canvas 400 by 200, moving 40 right and 10 down pans by -0.1 in x (40 of 400) and 0.05
  // in y (10 of 200).
  moveHeld(*canvas, {140, 110}, Qt::AltModifier);
  EXPECT_FLOAT_EQ(canvas->getTranslationX(), -0.1f);
  EXPECT_FLOAT_EQ(canvas->getTranslationY(), 0.05f);
}

TEST_F(Interaction, OtherButtonsAndModifiersOnlyMoveTheMouse) {
  QSignalSpy spy(canvas.get(), &ViewerCanvasGL::poseChanged);
  press(*canvas, {100, 100});
  moveHeld(*canvas, {150, 120}, Qt::NoModifier, Qt::RightButton);
  // Control with Shift is none of the drag modes, so it neither zooms nor turns.
  moveHeld(*canvas, {200, 140}, Qt::ControlModifier | Qt::ShiftModifier);
  moveHeld(*canvas, {250, 160}, Qt::NoModifier, Qt::LeftButton | Qt::RightButton);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(values(canvas->getRotation()), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(canvas->getZoom(), 1.0f);
  // The last position moved along: a plain drag from there turns by its own length only.
  moveHeld(*canvas, {290, 160});
  EXPECT_EQ(values(canvas->getRotation()), (std::vector<float>{0, 10, 0}));
}

TEST_F(Interaction, PoseConversions) {
  canvas->setTranslation(make<int>({50, -20}));
  // A pose pan of 50 and -20 becomes -1.0 and 0.4, a factor of -1/50 on both axes at zoom 1, and
  // getPose gives back 50 and -20 exactly.
  EXPECT_FLOAT_EQ(canvas->getTranslationX(), -1.0f);
  EXPECT_FLOAT_EQ(canvas->getTranslationY(), 0.4f);
  EXPECT_EQ(values(canvas->getPose().getTranslation()), (std::vector<int>{50, -20}));

  canvas->setAmbientLight(80);
  canvas->setDiffuseLight(128);
  canvas->setSpecularLight(255);
  const Pose lit = canvas->getPose();
  EXPECT_EQ(lit.getAmbientLight(), 80);
  EXPECT_EQ(lit.getDiffuseLight(), 128);
  EXPECT_EQ(lit.getSpecularLight(), 255);

  // The pan is converted with the zoom in force before the pose's own.
  Pose pose;
  pose.setTranslation(make<int>({50, 0}));
  pose.setZoom(200);
  pose.setRotation(make<float>({1.5f, 2, 3}));
  pose.setAmbientLight(7);
  QSignalSpy spy(canvas.get(), &ViewerCanvasGL::poseChanged);
  canvas->setPose(pose);
  const Pose got = canvas->getPose();
  // The pan of 50 comes back as 67 at zoom 2; rotation, zoom and ambient light come back as set,
  // and the unset specular light is 0.
  EXPECT_EQ(values(got.getTranslation()), (std::vector<int>{67, 0}));
  EXPECT_EQ(got.getZoom(), 200);
  EXPECT_EQ(values(got.getRotation()), (std::vector<float>{1.5f, 2, 3}));
  EXPECT_EQ(got.getAmbientLight(), 7);
  EXPECT_EQ(got.getSpecularLight(), 0);
  // setPose does not emit poseChanged.
  EXPECT_EQ(spy.count(), 0);

  canvas->setStandardPose2();
  // setStandardPose2 turns 90 about y, resets the zoom and clears the ambient light, again without
  // emitting.
  EXPECT_EQ(values(canvas->getRotation()), (std::vector<float>{0, 90, 0}));
  EXPECT_EQ(canvas->getZoom(), 1.0f);
  EXPECT_EQ(canvas->getPose().getAmbientLight(), 0);
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(Interaction, DoubleClickResetsTheView) {
  canvas->setRotation(make<float>({10, 20, 30}));
  canvas->setTranslation(make<int>({10, 10}));
  canvas->setZoom(300);
  canvas->setAmbientLight(80);
  ProjectionGL orthographic;
  orthographic.setOrthographic();
  canvas->setProjection(orthographic);
  QSignalSpy spy(canvas.get(), &ViewerCanvasGL::poseChanged);
  // The double click emits once and resets rotation, pan and zoom; the ambient light and the
  // orthographic projection stay.
  QTest::mouseDClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(values(canvas->getRotation()), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(canvas->getTranslationX(), 0.0f);
  EXPECT_EQ(canvas->getTranslationY(), 0.0f);
  EXPECT_EQ(canvas->getZoom(), 1.0f);
  EXPECT_EQ(canvas->getPose().getAmbientLight(), 80);
  EXPECT_TRUE(canvas->getProjection().isOrthographic());
}

TEST_F(Interaction, CropToTheDrawnContent) {
  auto image = [](int w, int h) {
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(qRgb(1, 2, 3));
    return i;
  };
  QImage block = image(100, 100);
  for (int y = 40; y < 60; ++y)
    for (int x = 30; x < 40; ++x) block.setPixel(x, y, qRgb(200, 0, 0));
  // The result is the smallest rectangle holding the pixels that differ from the fill: columns
  // 30..39 and rows 40..59 give 10 by 20.
  canvas->cropImage(block);
  EXPECT_EQ(block.size(), QSize(10, 20));
  EXPECT_EQ(block.pixel(0, 0), qRgb(200, 0, 0));

  QImage plain = image(30, 20);
  canvas->cropImage(plain);
  // An image with no differing pixel keeps its full size rather than being cropped to nothing.
  EXPECT_EQ(plain.size(), QSize(30, 20));

  QImage column = image(30, 20);
  column.setPixel(0, 5, qRgb(9, 9, 9));
  column.setPixel(0, 7, qRgb(9, 9, 9));
  canvas->cropImage(column);
  // Pixels in rows 5 and 7 of column 0 keep one column and rows 5 to 7.
  EXPECT_EQ(column.size(), QSize(1, 3));

  // Rows and columns are scanned whole: two far corners keep everything between.
  QImage corners = image(30, 20);
  corners.setPixel(3, 18, qRgb(9, 9, 9));
  corners.setPixel(25, 2, qRgb(9, 9, 9));
  canvas->cropImage(corners);
  // Columns 3..25 and rows 2..18 give 23 by 17.
  EXPECT_EQ(corners.size(), QSize(23, 17));
}

class Snapshots : public CanvasTest {
protected:
  // Each snapshot test writes into its own temporary directory, which goes with the fixture.
  QTemporaryDir directory;
};

TEST_F(Snapshots, SavedAsPngUnderTheExactName) {
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  const QString name = directory.filePath("x.jpg");
  // The dialog returns this queued name; the .jpg name is kept, but the signature bytes show the
  // content is PNG.
  ui.saveFileAnswers.push_back(name);
  canvas->uncroppedSnapshot();
  ASSERT_EQ(ui.saveFileRequests.size(), 1u);
  EXPECT_EQ(ui.saveFileRequests[0].caption, "Enter output filename");
  EXPECT_EQ(ui.saveFileRequests[0].directory, "");
  EXPECT_EQ(ui.saveFileRequests[0].filter, "Portable Network Graphics (*.png)");
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.read(4), QByteArray("\x89PNG"));
  EXPECT_TRUE(ui.messages.empty());
  // The uncropped snapshot is the whole 400 by 400 canvas.
  EXPECT_EQ(QImage(name).size(), QSize(400, 400));

  // Cropped: the gradient's top row is all one colour and goes; a uniform
  // background is left whole.
  ui.saveFileAnswers.push_back(directory.filePath("y"));
  canvas->croppedSnapshot();
  // A name without a suffix is also written as PNG, so the read names the format explicitly.
  EXPECT_EQ(QImage(directory.filePath("y"), "PNG").size(), QSize(400, 399));
  BackgroundGL uniform;
  uniform.setGradientEnabled(false);
  canvas->setBackground(uniform);
  ui.saveFileAnswers.push_back(directory.filePath("y"));
  canvas->croppedSnapshot();
  EXPECT_EQ(QImage(directory.filePath("y"), "PNG").size(), QSize(400, 400));
}

TEST_F(Snapshots, CancelWritesNothing) {
  // With no queued answer the dialog gives no name, so nothing is written and no message is shown.
  canvas->uncroppedSnapshot();
  EXPECT_EQ(ui.saveFileRequests.size(), 1u);
  EXPECT_TRUE(QDir(directory.path()).isEmpty());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Snapshots, UnwritableNameIsReported) {
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  const QString name = directory.filePath("missing/x.png");
  ui.saveFileAnswers.push_back(name);
  canvas->uncroppedSnapshot();
  ASSERT_EQ(ui.messages.size(), 1u);
  const MessageRequest& m = ui.messages[0];
  EXPECT_EQ(m.icon, QMessageBox::Critical);
  EXPECT_EQ(m.title, "");
  // The critical message has no title and names the path that could not be written; its single OK
  // button is the default, and there is no escape button.
  EXPECT_EQ(m.text, "Could not write file\n\n" + name);
  EXPECT_EQ(m.buttonTexts, QStringList{"OK"});
  EXPECT_EQ(m.defaultIndex, 0);
  EXPECT_EQ(m.escapeIndex, -1);
}

TEST_F(Interaction, UnProjectUsesTheCanvasContextWhateverIsCurrent) {
  FakePainter painter("p", drawLog);
  painter.box = box3({0, 0, 0}, {10, 0, 0});
  canvas->addPainter(painter);
  ProjectionGL orthographic;
  orthographic.setOrthographic();
  canvas->setProjection(orthographic);
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  canvas->initializeGL();
  canvas->repaint();

  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext other;
  ASSERT_TRUE(other.create());
  // Another context is made current first, so unProject must switch to the canvas's own context
  // and then switch back.
  ASSERT_TRUE(other.makeCurrent(&surface));
  // Window centre at mid depth is the scene centre; a quarter of the width to
  // the right is half the radius further along x.
  Vector<float> p = canvas->unProject(QPoint(200, 200), 0.5f);
  EXPECT_NEAR(p[0], 5, 1e-4);
  EXPECT_NEAR(p[1], 0, 1e-4);
  EXPECT_NEAR(p[2], 0, 1e-4);
  // 100 px right and 100 px up from the centre move 3 along x and 3 along y: window y grows
  // downward, scene y upward.
  p = canvas->unProject(QPoint(300, 100), 0.5f);
  EXPECT_NEAR(p[0], 8, 1e-4);
  EXPECT_NEAR(p[1], 3, 1e-4);
  EXPECT_EQ(QOpenGLContext::currentContext(), &other) << "the context current before is current again";
  other.doneCurrent();
}

TEST_F(Interaction, ContextGuardScopesNest) {
  GLContextGuard& guard = canvas->getContextGuard();
  {
    GLContextScope scope(&guard);
    // Before show there is no context, so a scope reports none.
    EXPECT_FALSE(scope.hasContext()) << "no context before the canvas is shown";
  }
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  // The context is released so that the outer scope has to make it current.
  canvas->doneCurrent();
  {
    GLContextScope outer(&guard);
    EXPECT_TRUE(outer.hasContext());
    {
      GLContextScope inner(&guard);
      EXPECT_TRUE(inner.hasContext());
    }
    EXPECT_EQ(QOpenGLContext::currentContext(), canvas->context()) << "the inner scope kept it";
  }
  // The outer scope restores the state from before it, when no context was current.
  EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

}  // namespace
