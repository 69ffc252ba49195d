// The program's one top-level window: the canvas between the pose column and
// the side column (shape list, parametric maps, attributes, slice), the menu
// bar, and the roads by which files come in (dialogs, drops, arguments).
#ifndef CORVANE_APP_SHAPEVIEWERMAINWINDOW_H
#define CORVANE_APP_SHAPEVIEWERMAINWINDOW_H

#include <QWidget>
#include <memory>
#include <string>

#include "linalg/vremivector.h"

class ParameterPanel;
class QDialog;
class QDragEnterEvent;
class QDropEvent;
class QCloseEvent;
class QMenuBar;
class ShapeViewerAttributesEditor;
class ShapeViewerListBox;
class ShapeViewerMediator;
class ViewerPosePanel;
class ViewerScaleBarPanel;

class ShapeViewerMainWindow : public QWidget {
  Q_OBJECT
public:
  ShapeViewerMainWindow();
  ~ShapeViewerMainWindow() override;

  void setScaling(const Vector<float>& s);
  const Vector<float>& getScaling() const { return displayScaling; }
  void setBatchMode(bool on);
  ShapeViewerMediator& getMediator() const { return *mediator; }
  QMenuBar& getMenuBar() const { return *menuBar; }
  // The about box, built but not run.
  std::unique_ptr<QDialog> makeAboutBox();

  // "scaling" from the settings, on every axis: 10 when absent or outside 1..1000.
  static Vector<float> readScaling();

public slots:
  void openShapeFile();
  void openShapeFile(const QString& path);
  void openImageFile();
  void loadVoxelMatrix();
  void loadVoxelMatrix(const std::string& path);
  void runScalingDialog();
  void togglePosePanelView();
  void toggleListBoxView();
  void toggleAttributesEditorView();
  void about();

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Finishes a running video recording before the window goes.
  void closeEvent(QCloseEvent* event) override;

private:
  void buildMenuBar();
  // The shared part of the two open dialogs; empty when cancelled.
  QStringList runOpenDialog(const QStringList& filters, bool several);

  ShapeViewerMediator* mediator;
  ViewerPosePanel* posePanel;
  ShapeViewerListBox* listBox;
  ShapeViewerAttributesEditor* attributesEditor;
  ViewerScaleBarPanel* scaleBarPanel;
  ParameterPanel* parameterPanel;
  QMenuBar* menuBar;
  Vector<float> displayScaling;
};

#endif
