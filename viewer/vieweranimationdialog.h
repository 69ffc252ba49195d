// "Animation setup": the animation editor with "Cancel" and "Start".
#ifndef CORVANE_VIEWER_VIEWERANIMATIONDIALOG_H
#define CORVANE_VIEWER_VIEWERANIMATIONDIALOG_H

#include <QDialog>

#include "viewer/vieweranimationconfig.h"

class QPushButton;
class ViewerAnimationEditor;

// There is no Q_OBJECT: the class adds no signals or slots and uses QDialog's accept and reject.
class ViewerAnimationDialog : public QDialog {
public:
  explicit ViewerAnimationDialog(QWidget* parent);
  ~ViewerAnimationDialog() override;

  void setConfig(const ViewerAnimationConfig& config);
  // Builds a fresh config from the editor's current widget values.
  ViewerAnimationConfig getConfig() const;

private:
  ViewerAnimationEditor* editor;
  QPushButton* startButton;
  QPushButton* cancelButton;
};

#endif
