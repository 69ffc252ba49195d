/*
 * Tests that the mediator links the canvas, pose panel, scale bar panel, two menus, two motions,
 * animation, video recorder and landmarks delegate. MediatorTest builds each part, passes it to
 * the mediator, calls initialize and then fills the File and Pose menus. Each test triggers menu
 * entries by their text, sends keys or drags to the canvas, or changes panel spin boxes. It then
 * checks how the canvas, panel boxes, motions and QSettings changed. Dialog and process outcomes
 * come from answers queued on ui and processes, and the tests read back the requests those record.
 */
#include "viewer/viewermediator.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <cmath>

#include "painters/verticespaintergl.h"
#include "tests/viewer/viewercanvastesting.h"
#include "viewer/krorenderingvideo.h"
#include "viewer/landmarksdelegate.h"
#include "viewer/qinputbox.h"
#include "viewer/shapeviewerpaintergl.h"
#include "viewer/vieweranimation.h"
#include "viewer/viewerposepanel.h"
#include "viewer/viewerrandommotion.h"
#include "viewer/viewerscalebarpanel.h"
#include "viewer/viewerspinningmotion.h"

namespace {

// Menu texts in order, with "---" for each separator, so a whole menu layout can be compared as
// one list.
QStringList texts(const QMenu& menu) {
  QStringList out;
  for (QAction* a : menu.actions()) out << (a->isSeparator() ? "---" : a->text());
  return out;
}

// Returns the first action whose text matches exactly, or nullptr if none does.
QAction* action(const QMenu& menu, const QString& text) {
  for (QAction* a : menu.actions())
    if (a->text() == text) return a;
  return nullptr;
}

// Rounds each component to three decimals so float rotations compare equal to whole degrees, e.g.
// 89.99996 becomes 90.
std::vector<float> rounded(const Vector<float>& v) {
  std::vector<float> out;
  for (int i = 0; i < v.getSize(); ++i) out.push_back(std::round(v[i] * 1000.0f) / 1000.0f);
  return out;
}

class MediatorTest : public CanvasTest {
protected:
  // The canvas and both panels are created and handed to the mediator before initialize, and the
  // menus are filled after it; every test relies on this full wiring.
  void SetUp() override {
    CanvasTest::SetUp();
    panel = std::make_unique<ViewerPosePanel>(nullptr);
    scaleBar = std::make_unique<ViewerScaleBarPanel>(nullptr);
    mediator = std::make_unique<ViewerMediator>(nullptr);
    mediator->setCanvas(*canvas);
    mediator->setPosePanel(*panel);
    mediator->setScaleBarPanel(*scaleBar);
    mediator->initialize();
    mediator->populateFileMenu(fileMenu);
    mediator->populatePoseMenu(poseMenu);
    // Indexed by position in findChildren order; panelShows reads the first nine and StartingView
    // also reads index 10.
    panelBoxes = panel->findChildren<QInputBox*>();
  }
  void TearDown() override {
    // Parts are destroyed in reverse order of creation, so the mediator goes before the panels and
    // the canvas it was given.
    mediator.reset();
    scaleBar.reset();
    panel.reset();
    CanvasTest::TearDown();
  }
  // What the pose panel shows: rotation x, y, z, pan x, y, zoom, lights.
  std::vector<int> panelShows() {
    std::vector<int> out;
    // Indices 6 to 8 hold ambient, diffuse and specular light, as StartingView matches 80, 128,
    // 128 against the canvas pose; fewer than nine boxes would index out of range.
    for (int i = 0; i < 9; ++i) out.push_back(panelBoxes[i]->getValue());
    return out;
  }
  void trigger(const QMenu& menu, const QString& text) {
    QAction* a = action(menu, text);
    // ASSERT_NE in a void helper returns only from the helper, not from the test; the message
    // names the missing entry.
    ASSERT_NE(a, nullptr) << text.toStdString();
    a->trigger();
  }

  std::unique_ptr<ViewerPosePanel> panel;
  std::unique_ptr<ViewerScaleBarPanel> scaleBar;
  std::unique_ptr<ViewerMediator> mediator;
  QMenu fileMenu;
  QMenu poseMenu;
  QList<QInputBox*> panelBoxes;
};

TEST_F(MediatorTest, MenusInOrder) {
  EXPECT_EQ(texts(fileMenu),
            QStringList({"Snapshot", "Snapshot (cropped)", "Record", "Clear landmarks", "Save landmarks..."}));
  EXPECT_EQ(texts(poseMenu),
            QStringList({"Standard pose 1", "Standard pose 2", "Standard pose 3", "Reverse standard pose 1",
                         "Reverse standard pose 2", "Reverse standard pose 3", "---", "Toggle animation",
                         "Toggle random motion", "Toggle spinning motion", "Set motion angle...",
                         "Set motion timeout..."}));
  // Every action in both menus is plain: not checkable and with no shortcut.
  for (const QMenu* menu : {&fileMenu, &poseMenu})
    for (QAction* a : menu->actions()) {
      EXPECT_FALSE(a->isCheckable()) << a->text().toStdString();
      EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    }
}

TEST_F(MediatorTest, StartingView) {
  EXPECT_EQ(panelShows(), std::vector<int>({0, 0, 0, 0, 0, 100, 80, 128, 128}));
  EXPECT_EQ(panelBoxes[10]->getValue(), 110);
  const Pose pose = canvas->getPose();
  EXPECT_EQ(pose.getZoom(), 100);
  EXPECT_EQ(pose.getAmbientLight(), 80);
  EXPECT_EQ(pose.getDiffuseLight(), 128);
  EXPECT_EQ(pose.getSpecularLight(), 128);
}

TEST_F(MediatorTest, MotionSettingsAreReadAndChecked) {
  EXPECT_EQ(mediator->getRandomMotionAngle(), 1);
  EXPECT_EQ(mediator->getMotionTimeout(), 50);
  EXPECT_EQ(mediator->getSpinningMotion().getAngle(), 1);
  EXPECT_EQ(mediator->getSpinningMotion().getTimeout(), 50);
  // The defaults 1 and 50 hold with no stored value, and reading them does not write the keys.
  EXPECT_FALSE(QSettings().contains("viewer/motion/angle"));
  EXPECT_FALSE(QSettings().contains("viewer/motion/timeout"));

  struct Case {
    QVariant angle;
    QVariant timeout;
    int expectedAngle;
    int expectedTimeout;
  };
  // The angle is kept only within -180..180, otherwise it falls back to 1 (500, -181 and "abc"
  // give 1). The timeout is kept only within 0..10000, otherwise it falls back to 50 (-5, 10001
  // and "x" give 50). Each field is judged alone: {500, 0} gives angle 1 but timeout 0.
  const std::vector<Case> cases = {{500, 0, 1, 0},          {-180, -5, -180, 50}, {180, 7, 180, 7},
                                   {-181, 10000, 1, 10000}, {"abc", "x", 1, 50},  {0, 10001, 0, 50}};
  for (const Case& c : cases) {
    QSettings().setValue("viewer/motion/angle", c.angle);
    QSettings().setValue("viewer/motion/timeout", c.timeout);
    // A new mediator reads the stored settings when it is constructed, and its spinning motion
    // gets the same angle and timeout.
    ViewerMediator fresh(nullptr);
    EXPECT_EQ(fresh.getRandomMotionAngle(), c.expectedAngle) << c.angle.toString().toStdString();
    EXPECT_EQ(fresh.getSpinningMotion().getAngle(), c.expectedAngle);
    EXPECT_EQ(fresh.getMotionTimeout(), c.expectedTimeout) << c.timeout.toString().toStdString();
    EXPECT_EQ(fresh.getSpinningMotion().getTimeout(), c.expectedTimeout);
  }
}

TEST_F(MediatorTest, MotionDialogs) {
  struct Case {
    QString entry;
    QString label;
    int minimum;
    int maximum;
    int current;
    const char* key;
  };
  const std::vector<Case> cases = {{"Set motion angle...", "Enter motion angle (in degrees):", -180, 180, 1,
                                    "viewer/motion/angle"},
                                   {"Set motion timeout...", "Enter motion interval (msec):", 0, 10000, 50,
                                    "viewer/motion/timeout"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.toStdString());
    ui.intRequests.clear();
    // No answer is queued, so the dialog counts as cancelled and nothing is stored; this is still
    // the first of the two recorded requests.
    trigger(poseMenu, c.entry);  // cancelled
    EXPECT_FALSE(QSettings().contains(c.key));
    ui.intAnswers.push_back(5);
    trigger(poseMenu, c.entry);
    ASSERT_EQ(ui.intRequests.size(), 2u);
    // The first request offers the current value (1 or 50) and the same limits that reading the
    // settings enforces.
    const IntRequest& r = ui.intRequests[0];
    EXPECT_EQ(r.title, "");
    EXPECT_EQ(r.label, c.label);
    EXPECT_EQ(r.value, c.current);
    EXPECT_EQ(r.minimum, c.minimum);
    EXPECT_EQ(r.maximum, c.maximum);
    EXPECT_EQ(r.step, 1);
    EXPECT_EQ(QSettings().value(c.key).toInt(), 5);
  }
  // The answer 5 reaches the live random and spinning motions at once, not only the settings.
  for (ViewerMotion* m : {static_cast<ViewerMotion*>(&mediator->getRandomMotion()),
                          static_cast<ViewerMotion*>(&mediator->getSpinningMotion())}) {
    EXPECT_EQ(m->getAngle(), 5);
    EXPECT_EQ(m->getTimeout(), 5);
  }
}

// Whatever a dialog may store comes back unchanged at the next start or the
// next time the dialog is offered.
TEST_F(MediatorTest, EveryValueADialogStoresIsReadBack) {
  struct Case {
    QString entry;
    int answer;
  };
  // The range ends must survive a store-and-read round trip, since reading rejects anything
  // outside them.
  for (const Case& c : std::vector<Case>{{"Set motion angle...", -180},
                                         {"Set motion angle...", 180},
                                         {"Set motion timeout...", 0},
                                         {"Set motion timeout...", 10000}}) {
    SCOPED_TRACE(c.entry.toStdString() + " " + std::to_string(c.answer));
    ui.intAnswers.push_back(c.answer);
    trigger(poseMenu, c.entry);
    ViewerMediator fresh(nullptr);
    const bool angle = c.entry == "Set motion angle...";
    EXPECT_EQ(angle ? fresh.getRandomMotionAngle() : fresh.getMotionTimeout(), c.answer);
    EXPECT_EQ(angle ? fresh.getSpinningMotion().getAngle() : fresh.getSpinningMotion().getTimeout(), c.answer);
  }

  // The animation dialog's ends: timeout 10 to 5000 ms, step size 1 to 100.
  ShapeViewerPainterGL shape;
  shape.setProxy(new VerticesPainterGL<float>);
  shape.setSelected(true);
  canvas->addPainter(shape);
  // The first trigger answers the dialog and starts the animation with the chosen values, and the
  // second stops it. A new mediator on the same canvas must then offer those stored values when
  // its dialog opens.
  for (const auto& [timeout, step] : std::vector<std::pair<int, int>>{{10, 1}, {5000, 100}}) {
    ViewerAnimationConfig chosen;
    chosen.setTimeout(timeout);
    chosen.setStepSize(step);
    ui.animationAnswers.push_back(chosen);
    trigger(poseMenu, "Toggle animation");
    trigger(poseMenu, "Toggle animation");
    ViewerMediator fresh(nullptr);
    fresh.setCanvas(*canvas);
    // Cleared so that only the new mediator's dialog request is counted.
    ui.animationRequests.clear();
    fresh.toggleAnimation();
    ASSERT_EQ(ui.animationRequests.size(), 1u);
    EXPECT_EQ(ui.animationRequests[0].getTimeout(), timeout);
    EXPECT_EQ(ui.animationRequests[0].getStepSize(), step);
  }
  canvas->removePainter(shape);
}

TEST_F(MediatorTest, CanvasKeys) {
  ViewerRandomMotion& random = mediator->getRandomMotion();
  ViewerSpinningMotion& spinning = mediator->getSpinningMotion();
  trigger(poseMenu, "Toggle spinning motion");
  EXPECT_TRUE(spinning.isActive());
  // R switches random motion on, which stops spinning; the two motions never run together.
  QTest::keyClick(canvas.get(), Qt::Key_R);
  EXPECT_TRUE(random.isActive());
  EXPECT_FALSE(spinning.isActive());
  // Shift+R toggles random motion off and then on again.
  QTest::keyClick(canvas.get(), Qt::Key_R, Qt::ShiftModifier);
  EXPECT_FALSE(random.isActive());
  QTest::keyClick(canvas.get(), Qt::Key_R, Qt::ShiftModifier);
  EXPECT_TRUE(random.isActive());
  trigger(poseMenu, "Toggle spinning motion");
  EXPECT_TRUE(spinning.isActive());
  EXPECT_FALSE(random.isActive());
  trigger(poseMenu, "Toggle random motion");
  EXPECT_TRUE(random.isActive());
  EXPECT_FALSE(spinning.isActive());

  // The mediator's event filter consumes Delete (returns true) and lets other keys such as X pass.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  EXPECT_TRUE(mediator->eventFilter(canvas.get(), &del));
  QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier);
  EXPECT_FALSE(mediator->eventFilter(canvas.get(), &x));
}

TEST_F(MediatorTest, StandardPosesKeepTheLightsAndReachTheMotions) {
  // The standard pose resets rotation, pan and zoom to (0,90,0), 0 and 100, but keeps ambient 30
  // and the other lights; the panel and both motions take the new rotation.
  canvas->setAmbientLight(30);
  canvas->setTranslation(make<int>({20, -10}));
  canvas->setZoom(250);
  trigger(poseMenu, "Standard pose 2");
  const Pose pose = canvas->getPose();
  EXPECT_EQ(rounded(pose.getRotation()), std::vector<float>({0, 90, 0}));
  EXPECT_EQ(pose.getXTranslation(), 0);
  EXPECT_EQ(pose.getYTranslation(), 0);
  EXPECT_EQ(pose.getZoom(), 100);
  EXPECT_EQ(pose.getAmbientLight(), 30);
  EXPECT_EQ(pose.getDiffuseLight(), 128);
  EXPECT_EQ(panelShows(), std::vector<int>({0, 90, 0, 0, 0, 100, 30, 128, 128}));
  EXPECT_EQ(rounded(mediator->getRandomMotion().getRotation()), std::vector<float>({0, 90, 0}));
  EXPECT_EQ(rounded(mediator->getSpinningMotion().getRotation()), std::vector<float>({0, 90, 0}));
}

TEST_F(MediatorTest, ToggleAnimation) {
  std::vector<std::unique_ptr<ShapeViewerPainterGL>> shapes;
  for (int i = 0; i < 3; ++i) {
    shapes.push_back(std::make_unique<ShapeViewerPainterGL>());
    shapes.back()->setProxy(new VerticesPainterGL<float>);
    canvas->addPainter(*shapes.back());
  }
  ViewerAnimationConfig chosen;
  chosen.setTimeout(200);
  chosen.setStepSize(2);

  // Nothing selected: nothing written, the previous (empty) list.
  ui.animationAnswers.push_back(chosen);
  trigger(poseMenu, "Toggle animation");
  ASSERT_EQ(ui.animationRequests.size(), 1u);
  EXPECT_EQ(ui.animationRequests[0].getTimeout(), 0);
  EXPECT_EQ(ui.animationRequests[0].getStepSize(), 0);
  EXPECT_TRUE(mediator->getAnimation().isRunning());
  EXPECT_TRUE(mediator->getAnimation().getPainters().empty());
  EXPECT_EQ(mediator->getAnimation().getConfig().getTimeout(), 1000);
  EXPECT_FALSE(QSettings().contains("viewer/animation/timeout"));
  // Stopping a running animation does not open the dialog again.
  trigger(poseMenu, "Toggle animation");
  EXPECT_FALSE(mediator->getAnimation().isRunning());
  EXPECT_EQ(ui.animationRequests.size(), 1u);

  // Cancelled: stays stopped.
  trigger(poseMenu, "Toggle animation");
  EXPECT_FALSE(mediator->getAnimation().isRunning());

  shapes[0]->setSelected(true);
  shapes[2]->setSelected(true);
  ui.animationAnswers.push_back(chosen);
  // With shapes 0 and 2 selected, the animation takes them in canvas order, its timer runs at the
  // chosen 200 ms, and both values are stored.
  trigger(poseMenu, "Toggle animation");
  EXPECT_TRUE(mediator->getAnimation().isRunning());
  EXPECT_EQ(mediator->getAnimation().getPainters(),
            (std::vector<PainterGL<float>*>{shapes[0].get(), shapes[2].get()}));
  EXPECT_EQ(mediator->getAnimation().timerInterval(), 200);
  EXPECT_EQ(QSettings().value("viewer/animation/timeout").toInt(), 200);
  EXPECT_EQ(QSettings().value("viewer/animation/stepSize").toInt(), 2);

  // A shape the canvas lets go of leaves the animation too.
  canvas->removePainter(*shapes[0]);
  shapes[0].reset();
  EXPECT_EQ(mediator->getAnimation().getPainters(), std::vector<PainterGL<float>*>{shapes[2].get()});
}

TEST_F(MediatorTest, RecordNeedsTheEncoder) {
  ProcessResult crashed;
  crashed.started = true;
  ProcessResult failed = crashed;
  failed.exitedNormally = true;
  failed.exitCode = 1;
  // There are three failing outcomes: never started (default result), started but not exited
  // normally, and exited with code 1. Each gives one critical message with only Abort and opens no
  // recorder dialog.
  for (const ProcessResult& result : {ProcessResult(), crashed, failed}) {
    processes.results.push_back(result);
    ui.messages.clear();
    trigger(fileMenu, "Record");
    ASSERT_EQ(ui.messages.size(), 1u);
    const MessageRequest& m = ui.messages[0];
    EXPECT_EQ(m.icon, QMessageBox::Critical);
    EXPECT_EQ(m.title, "QMessageBox::critical()");
    EXPECT_TRUE(m.text.startsWith("Please install ffmpeg software  ")) << m.text.toStdString();
    EXPECT_EQ(m.buttons, QMessageBox::Abort);
    EXPECT_EQ(m.defaultButton, QMessageBox::NoButton);
    EXPECT_EQ(mediator->getVideoRecorder().getDialog(), nullptr);
  }
  // Each Record runs "ffmpeg -L" with a 10 s limit; only the first call's details are checked.
  ASSERT_EQ(processes.calls.size(), 3u);
  EXPECT_EQ(processes.calls[0].program, "ffmpeg");
  EXPECT_EQ(processes.calls[0].arguments, QStringList{"-L"});
  EXPECT_EQ(processes.calls[0].timeLimitMs, 10000);

  // A normal exit with code 0 counts as the encoder being present: no message, and the recorder
  // dialog is shown.
  ProcessResult present = failed;
  present.exitCode = 0;
  processes.results.push_back(present);
  ui.messages.clear();
  trigger(fileMenu, "Record");
  EXPECT_TRUE(ui.messages.empty());
  ASSERT_NE(mediator->getVideoRecorder().getDialog(), nullptr);
  EXPECT_TRUE(mediator->getVideoRecorder().getDialog()->isVisible());
}

TEST_F(MediatorTest, APanelRotationReachesCanvasAndMotions) {
  // Box 1 is the y rotation; setting its spin box to 40 turns the canvas and both motions to
  // (0,40,0).
  panelBoxes[1]->findChild<QSpinBox*>()->setValue(40);
  EXPECT_EQ(rounded(canvas->getRotation()), std::vector<float>({0, 40, 0}));
  EXPECT_EQ(rounded(mediator->getRandomMotion().getRotation()), std::vector<float>({0, 40, 0}));
  EXPECT_EQ(rounded(mediator->getSpinningMotion().getRotation()), std::vector<float>({0, 40, 0}));
}

TEST_F(MediatorTest, AMotionStepReachesCanvasPanelAndTheOtherMotion) {
  mediator->getSpinningMotion().setAngle(10);
  // Step is invoked by name as a meta-object method. Spinning by 10 from zero gives (0,10,0), and
  // the canvas, the panel and the random motion follow.
  ASSERT_TRUE(QMetaObject::invokeMethod(&mediator->getSpinningMotion(), "step"));
  EXPECT_EQ(rounded(canvas->getRotation()), std::vector<float>({0, 10, 0}));
  EXPECT_EQ(panelShows()[1], 10);
  EXPECT_EQ(rounded(mediator->getRandomMotion().getRotation()), std::vector<float>({0, 10, 0}));
}

TEST_F(MediatorTest, ACanvasDragReachesPanelAndMotions) {
  // A 40-pixel horizontal drag gives a 10-degree turn about y, and the panel and both motions
  // follow the canvas.
  press(*canvas, QPoint(100, 100));
  moveHeld(*canvas, QPoint(140, 100));
  release(*canvas, QPoint(140, 100));
  const std::vector<float> expected = rounded(canvas->getRotation());
  EXPECT_EQ(expected, std::vector<float>({0, 10, 0}));
  EXPECT_EQ(panelShows()[1], 10);
  EXPECT_EQ(rounded(mediator->getRandomMotion().getRotation()), expected);
  EXPECT_EQ(rounded(mediator->getSpinningMotion().getRotation()), expected);
}

TEST_F(MediatorTest, ScaleBarWiring) {
  std::vector<DrawRecord> log;
  FakePainter scene("scene", log);
  scene.box = box3({0, 0, 0}, {10, 10, 10});
  canvas->addPainter(scene);
  // With a 10-unit scene box, the scale bar panel becomes enabled and its length box reaches at
  // least 10.
  canvas->initializeGL();
  EXPECT_TRUE(scaleBar->isEnabled());
  const QList<QInputBox*> bar = scaleBar->findChildren<QInputBox*>();
  ASSERT_EQ(bar.size(), 6);
  EXPECT_GE(bar[3]->findChild<QSpinBox*>()->maximum(), 10);

  // With scaling 2 on each axis, a bar length of 3 is drawn from 0 to 6 along x (3 × 2).
  mediator->setScaling(make<float>({2, 2, 2}));
  bar[3]->findChild<QSpinBox*>()->setValue(3);
  const BoundingBox<float>& drawn = canvas->getScaleBarPainter().getBoundingBox();
  EXPECT_EQ(values(drawn.getVertex1()), std::vector<float>({0, 0, 0}));
  EXPECT_EQ(values(drawn.getVertex2()), std::vector<float>({6, 0, 0}));

  // The panel's check box switches the scale bar painter on and off.
  scaleBar->findChild<QCheckBox*>()->click();
  EXPECT_TRUE(canvas->getScaleBarPainter().isActive());
  scaleBar->findChild<QCheckBox*>()->click();
  EXPECT_FALSE(canvas->getScaleBarPainter().isActive());

  // With no scene painter left, re-initializing disables the scale bar panel.
  canvas->removePainter(scene);
  canvas->initializeGL();
  EXPECT_FALSE(scaleBar->isEnabled());
}

TEST_F(MediatorTest, LandmarkActionsReachTheDelegate) {
  ASSERT_NE(mediator->getLandmarksDelegate(), nullptr);
  // Saving asks for a file with the entry's text as caption, and clearing leaves the delegate with
  // no landmarks.
  trigger(fileMenu, "Save landmarks...");
  ASSERT_EQ(ui.saveFileRequests.size(), 1u);
  EXPECT_EQ(ui.saveFileRequests[0].caption, "Save landmarks...");
  trigger(fileMenu, "Clear landmarks");
  EXPECT_EQ(mediator->getLandmarksDelegate()->getLandmarks(), nullptr);
}

}  // namespace
