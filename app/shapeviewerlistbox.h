// The shape list: one row per loaded shape, in load order, with a colour
// swatch, the shape's name and its file as tool tip. Delete and V ask for the
// selected shapes to be deleted or their visibility toggled.
#ifndef CORVANE_APP_SHAPEVIEWERLISTBOX_H
#define CORVANE_APP_SHAPEVIEWERLISTBOX_H

#include <QListWidget>
#include <QPixmap>
#include <vector>

#include "linalg/vremivector.h"

class ShapeViewerPainterGL;

class ShapeViewerListBox : public QListWidget {
  Q_OBJECT
public:
  explicit ShapeViewerListBox(QWidget* parent);
  ~ShapeViewerListBox() override;

  // Row i shows painters[i]; emits no selection signal.
  void setPainters(const std::vector<ShapeViewerPainterGL*>& painters);
  QPixmap buildListItemPixmap(const Vector<int>& color) const;

signals:
  void deletionRequested();
  void toggleVisibilityRequested();

protected:
  void keyPressEvent(QKeyEvent* event) override;
};

#endif
