// The one OpenGL view: it frames a list of painters it does not own (a centre
// and a radius from their merged boxes), holds the view state (rotation, pan,
// zoom, lights, projection, background) and draws, on every repaint, the
// background, the scene box and the scale bar, the opaque painters and then
// the translucent ones with blending. The mouse and the wheel turn, zoom and
// pan the view; panels and motions set it through the slots, which never
// announce anything back.
#ifndef CORVANE_VIEWER_VIEWERCANVASGL_H
#define CORVANE_VIEWER_VIEWERCANVASGL_H

#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPoint>
#include <vector>

#include "linalg/vremivector.h"
#include "painters/boundingboxpaintergl.h"
#include "painters/paintergl.h"
#include "viewer/backgroundgl.h"
#include "viewer/canvascontextguard.h"
#include "viewer/pose.h"
#include "viewer/projectiongl.h"

class QImage;
template <typename T>
class Matrix;

class ViewerCanvasGL : public QOpenGLWidget, public QOpenGLFunctions {
  Q_OBJECT

public:
  explicit ViewerCanvasGL(QWidget* parent);
  ~ViewerCanvasGL() override;

  // Painter-list operations neither reframe nor repaint: callers run
  // initializeGL() and repaint afterwards.
  void addPainter(PainterGL<float>& painter);
  void removePainter(PainterGL<float>& painter);
  void removePainters();
  void setPainters(const std::vector<PainterGL<float>*>& list);
  const std::vector<PainterGL<float>*>& getPainters() const { return painters; }

  void updateBoundingBox();
  const Vector<float>& getSceneCenter() const { return sceneCenter; }
  float getSceneRadius() const { return sceneRadius; }
  const BoundingBox<float>& getDrawnBoundingBox() const { return boundingBoxPainter.getBoundingBox(); }
  const Vector<int>& getBoundingBoxColor() const { return boundingBoxPainter.getColor(); }

  const BackgroundGL& getBackground() const { return background; }
  const ProjectionGL& getProjection() const { return projection; }
  const Vector<float>& getRotation() const { return rotation; }
  float getTranslationX() const { return translationX; }
  float getTranslationY() const { return translationY; }
  float getZoom() const { return zoom; }

  Pose getPose() const;
  void combineXYRotation(int xSteps, int ySteps);
  void combineZRotation(int zSteps);

  // The scene point under a widget position at a window depth, from the
  // matrices and viewport of the last frame; the canvas's context is made
  // current for it. (0, 0, 0) while the canvas has no context.
  Vector<float> unProject(const QPoint& point, float depth);

  void snapshot(bool cropped);
  // Cut to the smallest rectangle holding every pixel unlike pixel (0, 0).
  void cropImage(QImage& image) const;

  // For the painters that create or delete GL objects outside painting.
  GLContextGuard& getContextGuard() { return contextGuard; }

  // Public: the application reframes the scene by calling it after it
  // changed the painters. Before Qt has given the widget a context it only
  // reframes.
  void initializeGL() override;

public slots:
  void setRotation(const Vector<float>& r);
  void setTranslation(const Vector<int>& t);
  void setZoom(int percent);
  void setBoundingBoxScaling(int percent);
  void setAmbientLight(int v);
  void setDiffuseLight(int v);
  void setSpecularLight(int v);
  void setPose(const Pose& pose);
  void resetPose();
  void setStandardPose1();
  void setStandardPose2();
  void setStandardPose3();
  void setRevStandardPose1();
  void setRevStandardPose2();
  void setRevStandardPose3();
  void setBackground(const BackgroundGL& b);
  void setProjection(const ProjectionGL& p);
  void toggleBoundingBox(bool on);
  void toggleScaleBar(bool on);
  void setScaleBar(const BoundingBox<float>& box);
  void uncroppedSnapshot();
  void croppedSnapshot();

signals:
  void boundingBoxChanged(const BoundingBox<float>& box);
  void poseChanged(const Pose& pose);
  void painterAdded(PainterGL<float>& painter);
  void painterRemoved(PainterGL<float>& painter);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeGL(int w, int h) override;
  void paintGL() override;

private:
  void updateGLProjection();
  void updateGLLight();
  void setSquareViewport();
  float rotationAngle(int i) const;
  void setRotationDegrees(const Matrix<float>& m);
  void reframe();

  std::vector<PainterGL<float>*> painters;
  Vector<float> sceneCenter;
  float sceneRadius;
  int boundingBoxScaling;
  bool projectionChanged;
  bool lightChanged;
  BackgroundGL background;
  ProjectionGL projection;
  BoundingBoxPainterGL<float> boundingBoxPainter;
  BoundingBoxPainterGL<float> scaleBarPainter;
  Vector<float> rotation;
  float translationX;
  float translationY;
  float zoom;
  bool mouseMoved;
  QPoint lastMousePosition;
  float ambientLight;
  float diffuseLight;
  float specularLight;
  CanvasContextGuard contextGuard;
};

#endif
