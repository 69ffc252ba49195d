/*
 * Coordinates the viewer. The constructor builds the two motions, the recorder and the animation,
 * and restores the stored motion angle and timeout. initialize() then gives the canvas and the
 * pose panel one starting view and connects them with the motions, the animation, the optional
 * scale-bar panel and the landmark picker, so that changes travel between them as signals. Menu
 * actions lead to the slots here, most of which run inside atGuiBoundary and act on the shared
 * canvas. The canvas and the pose panel must be set before initialize(), which dereferences both.
 */
#include "viewer/viewermediator.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>
#include <vector>

#include "viewer/guiboundary.h"
#include "viewer/krorenderingvideo.h"
#include "viewer/landmarksdelegate.h"
#include "viewer/pose.h"
#include "viewer/processrunner.h"
#include "viewer/shapeviewerpaintergl.h"
#include "viewer/uiservices.h"
#include "viewer/vieweranimation.h"
#include "viewer/viewercanvasgl.h"
#include "viewer/viewerposepanel.h"
#include "viewer/viewerrandommotion.h"
#include "viewer/viewerscalebarpanel.h"
#include "viewer/viewerspinningmotion.h"

namespace {
// QSettings keys that keep the motion dialogs' values and the last animation dialog values between
// runs.
const char* const motionAngleKey = "viewer/motion/angle";
const char* const motionTimeoutKey = "viewer/motion/timeout";
const char* const animationTimeoutKey = "viewer/animation/timeout";
const char* const animationStepSizeKey = "viewer/animation/stepSize";
// The ranges the motion dialogs offer.
constexpr int minMotionAngle = -180;
constexpr int maxMotionAngle = 180;
constexpr int minMotionTimeout = 0;
constexpr int maxMotionTimeout = 10000;
// How long the encoder may take to tell that it is there.
constexpr int encoderCheckLimitMs = 10000;

// A stored int, or the fallback when it is absent, not a number or refused.
template <typename Accept>
int storedInt(const char* key, int fallback, Accept accept) {
  bool ok = false;
  const int value = QSettings().value(key, fallback).toInt(&ok);
  // A stored angle of 200 fails the -180..180 check and yields the fallback 1. A stored text that
  // is not a number leaves ok false and also yields the fallback.
  return ok && accept(value) ? value : fallback;
}
}  // namespace

// The canvas and both panels are not owned and start null. The two motions, the recorder and the
// animation are created here and deleted by the destructor.
ViewerMediator::ViewerMediator(QWidget* parent)
    : QObject(parent),
      canvas(nullptr),
      posePanel(nullptr),
      randomMotion(new ViewerRandomMotion),
      spinningMotion(new ViewerSpinningMotion),
      videoRecorder(new KroRenderingVideo),
      animation(new ViewerAnimation),
      scaleBarPanel(nullptr),
      landmarksDelegate(nullptr) {
  // A circular config with a 1000 ms timeout serves until the animation dialog supplies one.
  ViewerAnimationConfig config;
  config.setCircular(true);
  config.setTimeout(1000);
  animation->setConfig(config);
  createActions();
  // Exactly what the two dialogs may store is taken back.
  const int angle = storedInt(motionAngleKey, 1, [](int a) { return a >= minMotionAngle && a <= maxMotionAngle; });
  // The fallbacks of 1 degree and 50 ms match the motions' own constructor defaults.
  const int timeout =
      storedInt(motionTimeoutKey, 50, [](int t) { return t >= minMotionTimeout && t <= maxMotionTimeout; });
  // Both motions get the same angle and timeout. The getters read only the random motion and rely
  // on this.
  randomMotion->setAngle(angle);
  spinningMotion->setAngle(angle);
  randomMotion->setTimeout(timeout);
  spinningMotion->setTimeout(timeout);
}

// The actions are children of this object and are deleted with it. landmarksDelegate is still null
// if initialize() never ran, which delete accepts.
ViewerMediator::~ViewerMediator() {
  delete landmarksDelegate;
  delete randomMotion;
  delete spinningMotion;
  delete videoRecorder;
  delete animation;
}

void ViewerMediator::createActions() {
  // Every action is parented to the mediator. The cropped-snapshot and landmark actions are not
  // connected here, because initialize() connects them once the canvas and the landmark picker
  // exist.
  snapshotAction = new QAction("Snapshot", this);
  croppedSnapshotAction = new QAction("Snapshot (cropped)", this);
  recordAction = new QAction("Record", this);
  randomMotionAction = new QAction("Toggle random motion", this);
  spinningMotionAction = new QAction("Toggle spinning motion", this);
  motionAngleAction = new QAction("Set motion angle...", this);
  motionTimeoutAction = new QAction("Set motion timeout...", this);
  animationAction = new QAction("Toggle animation", this);
  const char* const poseTexts[6] = {"Standard pose 1",         "Standard pose 2",         "Standard pose 3",
                                    "Reverse standard pose 1", "Reverse standard pose 2", "Reverse standard pose 3"};
  for (int i = 0; i < 6; ++i) standardPoseActions[i] = new QAction(poseTexts[i], this);
  clearLandmarksAction = new QAction("Clear landmarks", this);
  saveLandmarksAction = new QAction("Save landmarks...", this);

  connect(snapshotAction, &QAction::triggered, this, &ViewerMediator::uncroppedSnapshot);
  connect(recordAction, &QAction::triggered, this, &ViewerMediator::videoStart);
  connect(randomMotionAction, &QAction::triggered, this, &ViewerMediator::toggleRandomMotion);
  connect(spinningMotionAction, &QAction::triggered, this, &ViewerMediator::toggleSpinningMotion);
  connect(motionAngleAction, &QAction::triggered, this, &ViewerMediator::runRandomMotionAngleDialog);
  connect(motionTimeoutAction, &QAction::triggered, this, &ViewerMediator::runRandomMotionTimeoutDialog);
  connect(animationAction, &QAction::triggered, this, &ViewerMediator::toggleAnimation);
  // These member pointers run parallel to poseTexts, so action i triggers slot i; for example,
  // index 3, "Reverse standard pose 1", goes to setRevStandardPose1.
  void (ViewerMediator::*const poseSlots[6])() = {
      &ViewerMediator::setStandardPose1,    &ViewerMediator::setStandardPose2,    &ViewerMediator::setStandardPose3,
      &ViewerMediator::setRevStandardPose1, &ViewerMediator::setRevStandardPose2, &ViewerMediator::setRevStandardPose3};
  for (int i = 0; i < 6; ++i) connect(standardPoseActions[i], &QAction::triggered, this, poseSlots[i]);
}

void ViewerMediator::setCanvas(ViewerCanvasGL& c) {
  canvas = &c;
  // Key presses on the canvas pass through eventFilter() before the canvas handles them.
  canvas->installEventFilter(this);
}

// This is null when the mediator has no parent. It serves as the parent of the motion dialogs.
QWidget* ViewerMediator::parentWidget() const { return qobject_cast<QWidget*>(parent()); }

void ViewerMediator::initialize() {
  Vector<float> rotation(3);
  for (int i = 0; i < 3; ++i) rotation[i] = 0.0f;
  Vector<int> translation(2);
  translation[0] = 0;
  translation[1] = 0;
  // One generic lambda gives the canvas and the panel the same start: no rotation, no pan, 100 %
  // zoom, 110 % box scaling, ambient light 80, and diffuse and specular light 128.
  auto startingView = [&rotation, &translation](auto& receiver) {
    receiver.setRotation(rotation);
    receiver.setTranslation(translation);
    receiver.setZoom(100);
    receiver.setBoundingBoxScaling(110);
    receiver.setAmbientLight(80);
    receiver.setDiffuseLight(128);
    receiver.setSpecularLight(128);
  };
  // This runs before any connection below exists, so these calls cannot spread to the other
  // objects.
  startingView(*canvas);
  startingView(*posePanel);
  posePanel->setBackground(canvas->getBackground());

  // The named member pointers choose the Vector overload of setRotation. motionPose chooses the
  // Pose overload, which receives the canvas's poseChanged.
  ViewerCanvasGL* c = canvas;
  ViewerPosePanel* p = posePanel;
  // Both overloads exist on the motions, the canvas and the panel.
  void (ViewerCanvasGL::*canvasRotation)(const Vector<float>&) = &ViewerCanvasGL::setRotation;
  void (ViewerPosePanel::*panelRotation)(const Vector<float>&) = &ViewerPosePanel::setRotation;
  void (ViewerMotion::*motionRotation)(const Vector<float>&) = &ViewerMotion::setRotation;
  void (ViewerMotion::*motionPose)(const Pose&) = &ViewerMotion::setRotation;
  // The panel drives the canvas, and the canvas's slots announce nothing back, so no loop forms.
  connect(p, &ViewerPosePanel::rotationChanged, c, canvasRotation);
  connect(p, &ViewerPosePanel::translationChanged, c, &ViewerCanvasGL::setTranslation);
  connect(p, &ViewerPosePanel::zoomChanged, c, &ViewerCanvasGL::setZoom);
  connect(p, &ViewerPosePanel::boundingBoxScalingChanged, c, &ViewerCanvasGL::setBoundingBoxScaling);
  connect(p, &ViewerPosePanel::ambientLightChanged, c, &ViewerCanvasGL::setAmbientLight);
  connect(p, &ViewerPosePanel::diffuseLightChanged, c, &ViewerCanvasGL::setDiffuseLight);
  connect(p, &ViewerPosePanel::specularLightChanged, c, &ViewerCanvasGL::setSpecularLight);
  connect(p, &ViewerPosePanel::backgroundChanged, c, &ViewerCanvasGL::setBackground);
  connect(p, &ViewerPosePanel::projectionChanged, c, &ViewerCanvasGL::setProjection);
  connect(p, &ViewerPosePanel::boundingBoxToggled, c, &ViewerCanvasGL::toggleBoundingBox);
  // Mouse changes on the canvas reach the panel and both motions, so the motions' stored rotation
  // follows the canvas.
  connect(c, &ViewerCanvasGL::poseChanged, p, &ViewerPosePanel::setPose);
  connect(c, &ViewerCanvasGL::poseChanged, randomMotion, motionPose);
  connect(p, &ViewerPosePanel::rotationChanged, randomMotion, motionRotation);
  connect(randomMotion, &ViewerMotion::rotationChanged, c, canvasRotation);
  connect(randomMotion, &ViewerMotion::rotationChanged, p, panelRotation);
  connect(c, &ViewerCanvasGL::poseChanged, spinningMotion, motionPose);
  connect(p, &ViewerPosePanel::rotationChanged, spinningMotion, motionRotation);
  connect(spinningMotion, &ViewerMotion::rotationChanged, c, canvasRotation);
  connect(spinningMotion, &ViewerMotion::rotationChanged, p, panelRotation);
  // Each motion copies the other's rotation, which keeps the idle motion's rotation equal to the
  // running one's.
  connect(randomMotion, &ViewerMotion::rotationChanged, spinningMotion, motionRotation);
  connect(spinningMotion, &ViewerMotion::rotationChanged, randomMotion, motionRotation);
  // Each change of the animation index forces an immediate repaint of the canvas.
  connect(animation, &ViewerAnimation::currentIndexChanged, c, QOverload<>::of(&QWidget::repaint));
  // The cropped snapshot goes straight to the canvas, while the uncropped one passes through
  // uncroppedSnapshot() here.
  connect(croppedSnapshotAction, &QAction::triggered, c, &ViewerCanvasGL::croppedSnapshot);
  // The scale bar is wired only when a scale-bar panel was set before initialize().
  if (scaleBarPanel != nullptr) {
    connect(c, &ViewerCanvasGL::boundingBoxChanged, scaleBarPanel, &ViewerScaleBarPanel::setBoundingBox);
    connect(scaleBarPanel, &ViewerScaleBarPanel::scaleBarChanged, c, &ViewerCanvasGL::setScaleBar);
    connect(scaleBarPanel, &ViewerScaleBarPanel::scaleBarToggled, c, &ViewerCanvasGL::toggleScaleBar);
  }
  connect(c, &ViewerCanvasGL::painterRemoved, animation, &ViewerAnimation::removePainter);

  // The landmark picker exists only from here on. QOverload<> selects the saveLandmarks overload
  // that takes no arguments.
  landmarksDelegate = new LandmarksDelegate(canvas);
  connect(saveLandmarksAction, &QAction::triggered, landmarksDelegate,
          QOverload<>::of(&LandmarksDelegate::saveLandmarks));
  connect(clearLandmarksAction, &QAction::triggered, landmarksDelegate, &LandmarksDelegate::clearLandmarks);
}

void ViewerMediator::populateFileMenu(QMenu& m) {
  for (QAction* action : {snapshotAction, croppedSnapshotAction, recordAction, clearLandmarksAction,
                          saveLandmarksAction})
    m.addAction(action);
}

// The menu lists the six standard poses, then a separator, then the animation and motion actions.
void ViewerMediator::populatePoseMenu(QMenu& m) {
  for (QAction* action : standardPoseActions) m.addAction(action);
  m.addSeparator();
  for (QAction* action : {animationAction, randomMotionAction, spinningMotionAction, motionAngleAction,
                          motionTimeoutAction})
    m.addAction(action);
}

// setScaleBarPanel() must have been called first.
void ViewerMediator::setScaling(const Vector<float>& s) { scaleBarPanel->setScaling(s); }

void ViewerMediator::setPose(const Pose& p) {
  atGuiBoundary([this, &p] {
    // Only the three lights come from the canvas's current pose; everything else comes from p.
    Pose q = p;
    const Pose current = canvas->getPose();
    q.setAmbientLight(current.getAmbientLight());
    q.setDiffuseLight(current.getDiffuseLight());
    q.setSpecularLight(current.getSpecularLight());
    // canvas->setPose announces nothing, so each receiver is set directly; otherwise the panel and
    // the motions would keep the old rotation.
    canvas->setPose(q);
    posePanel->setPose(q);
    randomMotion->setRotation(q.getRotation());
    spinningMotion->setRotation(q.getRotation());
  });
}

// The default Pose, which also keeps the current lights.
void ViewerMediator::resetPose() { setPose(Pose()); }
void ViewerMediator::setStandardPose1() { setPose(Pose::canonicalPose1()); }
void ViewerMediator::setStandardPose2() { setPose(Pose::canonicalPose2()); }
void ViewerMediator::setStandardPose3() { setPose(Pose::canonicalPose3()); }
void ViewerMediator::setRevStandardPose1() { setPose(Pose::reverseCanonicalPose1()); }
void ViewerMediator::setRevStandardPose2() { setPose(Pose::reverseCanonicalPose2()); }
void ViewerMediator::setRevStandardPose3() { setPose(Pose::reverseCanonicalPose3()); }

void ViewerMediator::uncroppedSnapshot() { canvas->uncroppedSnapshot(); }

void ViewerMediator::videoStart() {
  atGuiBoundary([this] {
    // `ffmpeg -L` checks that the encoder is present, with a 10 s limit. The recorder is set up
    // only when the process started, exited normally and returned 0. Any other outcome shows a
    // critical message with an Abort button instead.
    const ProcessResult check = ProcessRunner::current().run("ffmpeg", QStringList{"-L"}, encoderCheckLimitMs);
    if (check.started && check.exitedNormally && check.exitCode == 0) {
      videoRecorder->initialize(*canvas);
      return;
    }
    MessageRequest request;
    request.icon = QMessageBox::Critical;
    request.title = "QMessageBox::critical()";
    request.text = "Please install ffmpeg software  https://ffmpeg.org/download.html";
    request.buttons = QMessageBox::Abort;
    request.defaultButton = QMessageBox::NoButton;
    UiServices::current().message(canvas, request);
  });
}

void ViewerMediator::toggleRandomMotion() {
  // Turning random motion on first stops spinning motion, so these two slots never leave both
  // motions running.
  if (!randomMotion->isActive()) spinningMotion->setActive(false);
  randomMotion->toggle();
}

void ViewerMediator::toggleSpinningMotion() {
  if (!spinningMotion->isActive()) randomMotion->setActive(false);
  spinningMotion->toggle();
}

// Both motions hold the same angle and timeout, so the random motion answers for both.
int ViewerMediator::getRandomMotionAngle() const { return randomMotion->getAngle(); }

int ViewerMediator::getMotionTimeout() const { return randomMotion->getTimeout(); }

// There is no range check here. A value outside the dialog range is saved, but storedInt refuses
// it at the next start and falls back to the default.
void ViewerMediator::setRandomMotionAngle(int a) {
  randomMotion->setAngle(a);
  spinningMotion->setAngle(a);
  QSettings().setValue(motionAngleKey, a);
}

void ViewerMediator::setMotionTimeout(int t) {
  randomMotion->setTimeout(t);
  spinningMotion->setTimeout(t);
  QSettings().setValue(motionTimeoutKey, t);
}

// An integer request with step 1. The optional is empty on cancel, and the dialog slots then
// change nothing.
std::optional<int> ViewerMediator::askMotionValue(const QString& label, int value, int minimum, int maximum) const {
  IntRequest request;
  request.label = label;
  request.value = value;
  request.minimum = minimum;
  request.maximum = maximum;
  request.step = 1;
  return UiServices::current().getInt(parentWidget(), request);
}

void ViewerMediator::runRandomMotionAngleDialog() {
  atGuiBoundary([this] {
    // The dialog starts at the current angle and is limited to the same -180..180 range the
    // constructor accepts when reading the value back.
    if (const auto value = askMotionValue("Enter motion angle (in degrees):", getRandomMotionAngle(), minMotionAngle,
                                         maxMotionAngle))
      setRandomMotionAngle(*value);
  });
}

void ViewerMediator::runRandomMotionTimeoutDialog() {
  atGuiBoundary([this] {
    if (const auto value = askMotionValue("Enter motion interval (msec):", getMotionTimeout(), minMotionTimeout,
                                         maxMotionTimeout))
      setMotionTimeout(*value);
  });
}

void ViewerMediator::toggleAnimation() {
  atGuiBoundary([this] {
    // A running animation is stopped by one toggle, with no dialog.
    if (animation->isRunning()) {
      animation->toggle();
      return;
    }
    ViewerAnimationConfig asked;
    QSettings settings;
    // The dialog is prefilled with the last saved timeout and step size, or 0 if none was saved.
    // Cancelling returns without starting.
    asked.setTimeout(settings.value(animationTimeoutKey, 0).toInt());
    asked.setStepSize(settings.value(animationStepSizeKey, 0).toInt());
    const std::optional<ViewerAnimationConfig> config = UiServices::current().runAnimationDialog(canvas, asked);
    if (!config) return;
    // Only ShapeViewerPainterGL painters whose isSelected() is true are added; the dynamic_cast
    // skips every other painter type.
    std::vector<PainterGL<float>*> selected;
    for (PainterGL<float>* painter : canvas->getPainters()) {
      auto* shape = dynamic_cast<ShapeViewerPainterGL*>(painter);
      if (shape != nullptr && shape->isSelected()) selected.push_back(painter);
    }
    // With nothing selected, the dialog's answer is neither applied nor saved. The animation still
    // starts, with its earlier painters and config, which is the constructor's circular 1000 ms
    // config the first time.
    if (!selected.empty()) {
      animation->setPainters(selected);
      animation->setConfig(*config);
      settings.setValue(animationTimeoutKey, config->getTimeout());
      settings.setValue(animationStepSizeKey, config->getStepSize());
    }
    animation->toggle();
  });
}

bool ViewerMediator::eventFilter(QObject*, QEvent* event) {
  // Only key presses are examined; every other event goes on to the canvas.
  if (event->type() != QEvent::KeyPress) return false;
  bool consumed = false;
  atGuiBoundary([this, event, &consumed] {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // R toggles random motion. Delete is swallowed with no action. Any other key passes through.
    // Returning true keeps the canvas from seeing the key.
    if (key == Qt::Key_R) {
      toggleRandomMotion();
      consumed = true;
    } else if (key == Qt::Key_Delete) {
      consumed = true;
    }
  });
  return consumed;
}
