/*
 * Renders the painter list with fixed-function OpenGL in a square viewport and turns mouse and
 * wheel input into a pose. A pose is three rotation angles in degrees, a pan measured in scene
 * radii, and a zoom factor. updateBoundingBox derives the scene centre and radius from the
 * painters' finite boxes. Setters only raise projectionChanged or lightChanged and repaint, and
 * paintGL applies the flagged updates. getPose and setTranslation convert between internal floats
 * and the pose's integer percentages, while the background colour persists through QSettings.
 */
#include "viewer/viewercanvasgl.h"

#include <GL/glu.h>

#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QSettings>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "linalg/maths.h"
#include "linalg/vremimatrix.h"
#include "viewer/guiboundary.h"
#include "viewer/uiservices.h"

namespace {
const char* const colorKey = "viewerCanvas/background/color";
const char* const gradientKey = "viewerCanvas/background/gradient";

// Keeps zoom positive, so r / zoom and 1 / zoom stay finite.
float clampZoom(float z) { return std::min(5.0f, std::max(0.01f, z)); }
}  // namespace

ViewerCanvasGL::ViewerCanvasGL(QWidget* parent)
    : QOpenGLWidget(parent),
      painters(),
      sceneCenter(3),
      sceneRadius(1.0f),
      boundingBoxScaling(110),
      projectionChanged(true),
      lightChanged(true),
      background(),
      projection(),
      boundingBoxPainter(),
      scaleBarPainter(),
      rotation(3),
      translationX(0.0f),
      translationY(0.0f),
      zoom(1.0f),
      mouseMoved(false),
      lastMousePosition(0, 0),
      ambientLight(0.0f),
      diffuseLight(0.0f),
      specularLight(0.0f),
      contextGuard(*this) {
  sceneCenter.fill(0.0f);
  rotation.fill(0.0f);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setFocusPolicy(Qt::StrongFocus);

  // A stored colour that is not a valid colour is ignored: the defaults stay
  // and nothing is written back.
  QSettings settings;
  if (settings.contains(colorKey)) {
    const QColor color = settings.value(colorKey).value<QColor>();
    if (color.isValid()) {
      BackgroundGL stored;
      Vector<int> rgb(3);
      rgb[0] = color.red();
      rgb[1] = color.green();
      rgb[2] = color.blue();
      stored.setColor(rgb);
      // A missing gradient entry counts as enabled.
      stored.setGradientEnabled(settings.value(gradientKey, true).toBool());
      // setBackground also writes the values back to the settings and repaints.
      setBackground(stored);
    }
  }
  // A parentless canvas is shown by the layout that adopts it: showing it
  // here would open a stray window whose context is lost on reparenting.
  if (parent != nullptr) show();
}

ViewerCanvasGL::~ViewerCanvasGL() = default;

// Painter list.

void ViewerCanvasGL::addPainter(PainterGL<float>& painter) {
  // Nothing stops duplicates; removePainter removes every entry of a painter.
  painters.push_back(&painter);
  emit painterAdded(painter);
}

void ViewerCanvasGL::removePainter(PainterGL<float>& painter) {
  // Bounded by the list's length: each round removes one entry.
  for (auto it = std::find(painters.begin(), painters.end(), &painter); it != painters.end();
       it = std::find(painters.begin(), painters.end(), &painter)) {
    painters.erase(it);
    emit painterRemoved(painter);
  }
}

// Emits for every entry, duplicates included, and never reframes.
void ViewerCanvasGL::removePainters() {
  // Receivers see the whole list while they are told.
  const std::vector<PainterGL<float>*> held = painters;
  for (PainterGL<float>* painter : held) emit painterRemoved(*painter);
  painters.clear();
}

// Replaces the list with no painterAdded or painterRemoved signals and no reframing.
void ViewerCanvasGL::setPainters(const std::vector<PainterGL<float>*>& list) { painters = list; }

// Framing.

void ViewerCanvasGL::updateBoundingBox() {
  // If nothing merges, the empty box is shown and emitted, and the centre and radius keep their
  // previous values.
  BoundingBox<float> box;
  if (!painters.empty()) {
    // A box with a coordinate that is not finite would make the centre, the
    // radius and so the whole scene NaN or infinite: it frames nothing.
    for (const PainterGL<float>* painter : painters) {
      const BoundingBox<float> own = painter->boundingBox();
      if (allFinite(own.getVertex1()) && allFinite(own.getVertex2())) box = box.merge(own);
    }
    // An empty box has vertices of size 0.
    if (box.getVertex1().getSize() > 0) {
      // The centre keeps three coordinates whatever the painters' dimension.
      const Vector<float> cog = box.cog();
      for (int i = 0; i < 3; ++i) sceneCenter[i] = i < cog.getSize() ? cog[i] : 0.0f;
      // A single point has no extent: keep the radius, so that the frustum
      // never collapses.
      const float diagonal = box.diagonal();
      // Using 0.6 of the diagonal, slightly more than half, makes the sphere of that radius
      // contain the whole box; a box 10 long gives a radius of 6.
      if (diagonal > 0.0f) sceneRadius = 0.6f * diagonal;
      // Example: a scaling of 110 gives f = 0.1, so for a box 10 wide, 1 is passed to expand on
      // that axis; a scaling of 100 passes 0.
      const float f = static_cast<float>(boundingBoxScaling - 100) * 0.01f;
      Vector<float> d = box.getVertex2();
      for (int i = 0; i < d.getSize(); ++i) d[i] = f * (box.getVertex2()[i] - box.getVertex1()[i]);
      box.expand(d);
    }
  }
  boundingBoxPainter.setBoundingBox(box);
  emit boundingBoxChanged(box);
  // The new centre and radius reach GL only at the next paintGL.
  projectionChanged = true;
}

void ViewerCanvasGL::reframe() { atGuiBoundary([this] { updateBoundingBox(); }); }

// GL entry points.

void ViewerCanvasGL::initializeGL() {
  lightChanged = true;
  // Without a context, only the framing is updated and no GL state is set.
  if (context() == nullptr) {
    reframe();
    return;
  }
  GLContextScope scope(&contextGuard);
  QOpenGLWidget::initializeGL();
  initializeOpenGLFunctions();
  reframe();
  glEnable(GL_LIGHTING);
  // Two-sided lighting lights back faces as well as front faces.
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  glEnable(GL_COLOR_MATERIAL);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // Directional, along the viewing axis from the viewer's side, fixed to the camera.
  const GLfloat position[] = {0.0f, 0.0f, 1.0f, 0.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glPopMatrix();
  glEnable(GL_LIGHT0);
  glShadeModel(GL_SMOOTH);
}

void ViewerCanvasGL::setSquareViewport() {
  const qreal ratio = devicePixelRatioF();
  const int w = static_cast<int>(width() * ratio);
  const int h = static_cast<int>(height() * ratio);
  // The viewport is a square the size of the longer side, centred on the widget, so the scene
  // keeps its aspect. At 800 by 600 device pixels this gives glViewport(0, -100, 800, 800).
  if (w > h)
    glViewport(0, (h - w) / 2, w, w);
  else
    glViewport((w - h) / 2, 0, h, h);
}

// Qt's size arguments are not used; the viewport is computed from the widget size and the device
// pixel ratio.
void ViewerCanvasGL::resizeGL(int, int) { setSquareViewport(); }

void ViewerCanvasGL::updateGLProjection() {
  const float r = sceneRadius;
  // The view spans r / zoom on each side of the pan, so zoom 2 halves the span and doubles the
  // magnification.
  const float half = r / zoom;
  // Pan is stored in units of the scene radius: translationX 0.5 shifts the view by half a radius.
  const float cx = translationX * r;
  const float cy = translationY * r;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (projection.isOrthographic()) {
    // Near and far at ±r enclose the sphere around the centre, which the modelview moves to the
    // origin.
    glOrtho(cx - half, cx + half, cy - half, cy + half, -r, r);
  } else {
    // The camera sits (7 − strength)·r from the centre. For example, strength 2 and r 1 give d 5,
    // with near and far planes at 4 and 6.
    const float d = (7.0f - projection.getPerspectiveStrength()) * r;
    glFrustum(cx - half, cx + half, cy - half, cy + half, d - r, d + r);
  }
  projectionChanged = false;
}

void ViewerCanvasGL::updateGLLight() {
  const GLfloat ambient[] = {ambientLight, ambientLight, ambientLight, 1.0f};
  const GLfloat diffuse[] = {diffuseLight, diffuseLight, diffuseLight, 1.0f};
  // Each light is a grey level from 0 to 1, taken from a 0 to 255 slider value.
  const GLfloat specular[] = {specularLight, specularLight, specularLight, 1.0f};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
  lightChanged = false;
}

// A rotation vector shorter than three entries reads 0 for the missing angles.
float ViewerCanvasGL::rotationAngle(int i) const { return i < rotation.getSize() ? rotation[i] : 0.0f; }

void ViewerCanvasGL::paintGL() {
  // Client attributes that painters change are restored at the end of the frame.
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glEnable(GL_DEPTH_TEST);
  setSquareViewport();
  background.glDraw();
  if (projectionChanged) updateGLProjection();
  if (lightChanged) updateGLLight();

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Perspective pushes the scene out to the camera distance used by the frustum; orthographic
  // leaves it between its ±r planes.
  if (projection.isPerspective()) glTranslatef(0.0f, 0.0f, -(7.0f - projection.getPerspectiveStrength()) * sceneRadius);
  // Vertices are first moved so that sceneCenter is at the origin, then turned about z, y and x in
  // that order. This matches the X·Y·Z product in combineXYRotation.
  glRotatef(rotationAngle(0), 1.0f, 0.0f, 0.0f);
  glRotatef(rotationAngle(1), 0.0f, 1.0f, 0.0f);
  glRotatef(rotationAngle(2), 0.0f, 0.0f, 1.0f);
  glTranslatef(-sceneCenter[0], -sceneCenter[1], -sceneCenter[2]);

  // A painter that fails is reported and skipped; the others are drawn.
  atGuiBoundary([this] { boundingBoxPainter.glDraw(); });
  atGuiBoundary([this] { scaleBarPainter.glDraw(); });
  for (PainterGL<float>* painter : painters)
    atGuiBoundary([painter] {
      if (painter->isOpaque()) painter->glDraw();
    });
  // Transparent painters draw second with depth writes off, so they blend over the opaque scene
  // and do not hide one another through depth.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (PainterGL<float>* painter : painters)
    atGuiBoundary([painter] {
      if (!painter->isOpaque()) painter->glDraw();
    });
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glPopClientAttrib();
}

// Scene slots.

void ViewerCanvasGL::setBoundingBoxScaling(int percent) {
  // Reframes at once, because the drawn box depends on this percentage.
  boundingBoxScaling = percent;
  reframe();
  repaint();
}

void ViewerCanvasGL::setAmbientLight(int v) {
  // Maps 0 to 255 onto 0 to 1; for example, 128 gives about 0.5.
  ambientLight = static_cast<float>(v) / 255.0f;
  lightChanged = true;
  repaint();
}

void ViewerCanvasGL::setDiffuseLight(int v) {
  diffuseLight = static_cast<float>(v) / 255.0f;
  lightChanged = true;
  repaint();
}

void ViewerCanvasGL::setSpecularLight(int v) {
  specularLight = static_cast<float>(v) / 255.0f;
  lightChanged = true;
  repaint();
}

void ViewerCanvasGL::setBackground(const BackgroundGL& b) {
  background = b;
  const Vector<int>& c = background.getColor();
  // Example: the colour (100, 200, 30) has a brightest channel of 200, which is not below 127, so
  // the box is drawn black.
  const int brightest = std::max(c[0], std::max(c[1], c[2]));
  // A box that shows against the background.
  Vector<int> boxColor(3);
  boxColor.fill(brightest < 127 ? 255 : 0);
  boundingBoxPainter.setColor(boxColor);
  QSettings settings;
  // Every background change is stored, including the one applied from the settings in the
  // constructor.
  settings.setValue(colorKey, QColor(c[0], c[1], c[2], 255));
  settings.setValue(gradientKey, background.isGradientEnabled());
  repaint();
}

void ViewerCanvasGL::setProjection(const ProjectionGL& p) {
  projection = p;
  projectionChanged = true;
  repaint();
}

void ViewerCanvasGL::toggleBoundingBox(bool on) {
  boundingBoxPainter.setActive(on);
  repaint();
}

void ViewerCanvasGL::toggleScaleBar(bool on) {
  scaleBarPainter.setActive(on);
  repaint();
}

void ViewerCanvasGL::setScaleBar(const BoundingBox<float>& box) {
  scaleBarPainter.setBoundingBox(box);
  repaint();
}

// Mouse and wheel.

void ViewerCanvasGL::mousePressEvent(QMouseEvent* event) { lastMousePosition = event->pos(); }

void ViewerCanvasGL::mouseMoveEvent(QMouseEvent* event) {
  atGuiBoundary([this, event] {
    const QPoint p = event->pos();
    const int dx = p.x() - lastMousePosition.x();
    const int dy = p.y() - lastMousePosition.y();
    lastMousePosition = p;
    mouseMoved = true;
    if (event->buttons() == Qt::LeftButton) {
      const Qt::KeyboardModifiers modifiers = event->modifiers();
      bool changed = true;
      if (modifiers == Qt::NoModifier) {
        // Vertical motion turns about x and horizontal motion about y, a quarter degree per pixel.
        combineXYRotation(dy, dx);
      } else if (modifiers == Qt::ControlModifier) {
        // A Ctrl-drag across the full width adds 3 to the zoom before clamping.
        zoom = clampZoom(zoom + 3.0f * static_cast<float>(dx) / static_cast<float>(width()));
        projectionChanged = true;
      } else if (modifiers == Qt::AltModifier) {
        // An Alt-drag across the full width pans by one radius; y is flipped because widget y
        // grows downward.
        translationX -= static_cast<float>(dx) / static_cast<float>(width());
        translationY += static_cast<float>(dy) / static_cast<float>(height());
        projectionChanged = true;
      } else if (modifiers == Qt::ShiftModifier) {
        // A Shift-drag turns about z, one whole degree per pixel.
        combineZRotation(dx);
      } else {
        // Any other modifier combination only tracks the position and emits nothing.
        changed = false;
      }
      if (changed) emit poseChanged(getPose());
    }
  });
  repaint();
}

void ViewerCanvasGL::mouseReleaseEvent(QMouseEvent*) {
  // A click without movement does not repaint.
  if (!mouseMoved) return;
  mouseMoved = false;
  repaint();
}

void ViewerCanvasGL::mouseDoubleClickEvent(QMouseEvent*) { resetPose(); }

void ViewerCanvasGL::wheelEvent(QWheelEvent* event) {
  // A wheel delta of 120 changes the zoom by 0.15; a positive delta lowers the zoom.
  zoom = clampZoom(zoom - static_cast<float>(event->angleDelta().y()) / 800.0f);
  projectionChanged = true;
  emit poseChanged(getPose());
  repaint();
}

// Rotations. The products are taken in float, left to right: exact snapped
// results depend on it.

void ViewerCanvasGL::setRotationDegrees(const Matrix<float>& m) {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  Maths::decomposeRotationMatrix3D(m, x, y, z);
  Vector<float> r(3);
  // Each angle is snapped to the 0.25-degree grid of the mouse steps.
  r[0] = Maths::fround(Maths::toDegrees(x), 0.25f);
  r[1] = Maths::fround(Maths::toDegrees(y), 0.25f);
  r[2] = Maths::fround(Maths::toDegrees(z), 0.25f);
  rotation = r;
}

void ViewerCanvasGL::combineXYRotation(int xSteps, int ySteps) {
  // The increment sits to the left of the current rotation, so a drag turns the scene about the
  // screen axes whatever the current pose.
  const Matrix<float> m = Maths::xRotationMatrix3D(Maths::toRadians(static_cast<float>(xSteps) * 0.25f)) *
                          Maths::yRotationMatrix3D(Maths::toRadians(static_cast<float>(ySteps) * 0.25f)) *
                          Maths::xRotationMatrix3D(Maths::toRadians(rotationAngle(0))) *
                          Maths::yRotationMatrix3D(Maths::toRadians(rotationAngle(1))) *
                          Maths::zRotationMatrix3D(Maths::toRadians(rotationAngle(2)));
  setRotationDegrees(m);
}

void ViewerCanvasGL::combineZRotation(int zSteps) {
  // zSteps are whole degrees here, not the quarter degrees used in combineXYRotation.
  const Matrix<float> m = Maths::zRotationMatrix3D(Maths::toRadians(static_cast<float>(zSteps))) *
                          Maths::xRotationMatrix3D(Maths::toRadians(rotationAngle(0))) *
                          Maths::yRotationMatrix3D(Maths::toRadians(rotationAngle(1))) *
                          Maths::zRotationMatrix3D(Maths::toRadians(rotationAngle(2)));
  setRotationDegrees(m);
}

// Pose state.

void ViewerCanvasGL::setRotation(const Vector<float>& r) {
  // Angles are taken as given, with no snapping and no poseChanged.
  rotation = r;
  repaint();
}

void ViewerCanvasGL::setTranslation(const Vector<int>& t) {
  // Pan values are percentages scaled by 1 + 1/zoom. At zoom 1, t[0] = 50 gives translationX = −1,
  // and getPose turns that back into 50.
  const float k = 1.0f + 1.0f / zoom;
  translationX = -static_cast<float>(t.getSize() > 0 ? t[0] : 0) * k / 100.0f;
  translationY = -static_cast<float>(t.getSize() > 1 ? t[1] : 0) * k / 100.0f;
  projectionChanged = true;
  repaint();
}

void ViewerCanvasGL::setZoom(int percent) {
  // Percent becomes a factor, so 150 gives 1.5; there is no clamp here, unlike the mouse and wheel
  // paths.
  zoom = static_cast<float>(percent) / 100.0f;
  projectionChanged = true;
  repaint();
}

Pose ViewerCanvasGL::getPose() const {
  Pose pose;
  pose.setRotation(rotation);
  const float k = 1.0f + 1.0f / zoom;
  // The inverse of setTranslation, using the zoom currently in force.
  pose.setXTranslation(-Maths::fround(translationX * 100.0f / k));
  pose.setYTranslation(-Maths::fround(translationY * 100.0f / k));
  pose.setZoom(Maths::fround(zoom * 100.0f));
  pose.setAmbientLight(Maths::fround(ambientLight * 255.0f));
  pose.setDiffuseLight(Maths::fround(diffuseLight * 255.0f));
  pose.setSpecularLight(Maths::fround(specularLight * 255.0f));
  return pose;
}

void ViewerCanvasGL::setPose(const Pose& pose) {
  // One repaint for the whole pose. The pan is converted with the zoom in
  // force before the pose's zoom is applied.
  setUpdatesEnabled(false);
  pose.applyTo(*this);
  setUpdatesEnabled(true);
  repaint();
}

void ViewerCanvasGL::resetPose() {
  rotation.fill(0.0f);
  translationX = 0.0f;
  translationY = 0.0f;
  zoom = 1.0f;
  projectionChanged = true;
  repaint();
  // Unlike setPose, a reset is reported through poseChanged.
  emit poseChanged(getPose());
}

void ViewerCanvasGL::setStandardPose1() { setPose(Pose::canonicalPose1()); }
void ViewerCanvasGL::setStandardPose2() { setPose(Pose::canonicalPose2()); }
void ViewerCanvasGL::setStandardPose3() { setPose(Pose::canonicalPose3()); }
void ViewerCanvasGL::setRevStandardPose1() { setPose(Pose::reverseCanonicalPose1()); }
void ViewerCanvasGL::setRevStandardPose2() { setPose(Pose::reverseCanonicalPose2()); }
void ViewerCanvasGL::setRevStandardPose3() { setPose(Pose::reverseCanonicalPose3()); }

// Unprojection.

Vector<float> ViewerCanvasGL::unProject(const QPoint& point, float depth) {
  Vector<float> result(3);
  result.fill(0.0f);
  GLContextScope scope(&contextGuard);
  // Without a context the origin is returned; a failed unprojection also leaves the origin.
  if (!scope.hasContext()) return result;
  GLdouble modelView[16], projectionMatrix[16];
  GLint viewport[4];
  ::glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  ::glGetDoublev(GL_PROJECTION_MATRIX, projectionMatrix);
  ::glGetIntegerv(GL_VIEWPORT, viewport);
  const qreal ratio = devicePixelRatioF();
  GLdouble x = 0, y = 0, z = 0;
  // Widget y grows downward and GL window y upward, so y is flipped, and both coordinates are
  // scaled to device pixels to match the viewport.
  if (gluUnProject(point.x() * ratio, (height() - point.y()) * ratio, depth, modelView, projectionMatrix, viewport,
                   &x, &y, &z) == GL_TRUE) {
    result[0] = static_cast<float>(x);
    result[1] = static_cast<float>(y);
    result[2] = static_cast<float>(z);
  }
  return result;
}

// Snapshots.

void ViewerCanvasGL::uncroppedSnapshot() { snapshot(false); }

void ViewerCanvasGL::croppedSnapshot() { snapshot(true); }

void ViewerCanvasGL::snapshot(bool cropped) {
  atGuiBoundary([this, cropped] {
    const QString name = UiServices::current().getSaveFileName(this, "Enter output filename", QString(),
                                                               "Portable Network Graphics (*.png)");
    // An empty name means the dialog was cancelled, so no file is written.
    if (name.isEmpty()) return;
    QImage image = grabFramebuffer();
    if (cropped) cropImage(image);
    // PNG whatever the name's suffix, under exactly the confirmed name.
    if (!image.save(name, "PNG"))
      UiServices::current().critical(this, QString(), "Could not write file\n\n" + name, "OK");
  });
}

void ViewerCanvasGL::cropImage(QImage& image) const {
  if (image.isNull()) return;
  // Pixels are scanned as 32-bit values, so other depths are converted first; the crop is still
  // cut from the unconverted image.
  const QImage scan = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_ARGB32);
  const int w = scan.width();
  const int h = scan.height();
  // The top-left pixel is taken as the background colour.
  const QRgb bg = reinterpret_cast<const QRgb*>(scan.constScanLine(0))[0];
  int top = -1, bottom = -1, left = w, right = -1;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(scan.constScanLine(y));
    int first = 0;
    while (first < w && row[first] == bg) ++first;
    if (first == w) continue;
    // The backward scan stops at first at the latest, because that pixel differs from the
    // background.
    int last = w - 1;
    while (row[last] == bg) --last;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  // An image that is all background stays as it is.
  if (top < 0) return;
  // Example: content in columns 10 to 19 of rows 5 to 7 gives a 10 by 3 copy taken at (10, 5).
  image = image.copy(left, top, right - left + 1, bottom - top + 1);
}
