// The side panel from which the user sets the view numerically: rotation,
// pan, zoom, lights, background, projection and the scene box. It sends each
// user change as a signal and shows values it is given through setter slots
// that never send anything back.
#ifndef CORVANE_VIEWER_VIEWERPOSEPANEL_H
#define CORVANE_VIEWER_VIEWERPOSEPANEL_H

#include <QFrame>

#include "linalg/vremivector.h"
#include "viewer/backgroundgl.h"
#include "viewer/pose.h"
#include "viewer/projectiongl.h"

class QComboBox;
class QInputBox;

class ViewerPosePanel : public QFrame {
  Q_OBJECT

public:
  explicit ViewerPosePanel(QWidget* parent);

public slots:
  void setRotation(const Vector<float>& rotation);
  void setTranslation(const Vector<int>& translation);
  void setZoom(int zoom);
  void setBoundingBoxScaling(int percent);
  void setAmbientLight(int value);
  void setDiffuseLight(int value);
  void setSpecularLight(int value);
  void setPose(const Pose& pose);
  // The panel's own record and its type combo, so that a later type pick
  // sends the colour the canvas shows.
  void setBackground(const BackgroundGL& background);

signals:
  void rotationChanged(const Vector<float>& rotation);
  void translationChanged(const Vector<int>& translation);
  void zoomChanged(int zoom);
  void boundingBoxScalingChanged(int percent);
  void ambientLightChanged(int value);
  void diffuseLightChanged(int value);
  void specularLightChanged(int value);
  void backgroundChanged(const BackgroundGL& background);
  void projectionChanged(const ProjectionGL& projection);
  void boundingBoxToggled(bool on);

private slots:
  void processRotationChange();
  void processTranslationChange();
  void runBackgroundColorDialog();
  void processBackgroundTypeChange(const QString& text);
  void processProjectionTypeChange(const QString& text);
  void processPerspectiveStrengthChange(int value);

private:
  QInputBox* rotationX;
  QInputBox* rotationY;
  QInputBox* rotationZ;
  QInputBox* translationX;
  QInputBox* translationY;
  QInputBox* zoom;
  QInputBox* ambientLight;
  QInputBox* diffuseLight;
  QInputBox* specularLight;
  QInputBox* perspectiveStrength;
  BackgroundGL background;
  QInputBox* boundingBoxScaling;
  QComboBox* backgroundType;
};

#endif
