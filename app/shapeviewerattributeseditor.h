// Shows and edits the display attributes of the selected shapes. Attributes
// in which the selected shapes differ show blank and stay undefined in what
// the editor returns, so an edit never touches them unless the user sets them.
#ifndef CORVANE_APP_SHAPEVIEWERATTRIBUTESEDITOR_H
#define CORVANE_APP_SHAPEVIEWERATTRIBUTESEDITOR_H

#include <QFrame>
#include <QString>
#include <memory>

#include "linalg/vremivector.h"
#include "painters/shapepainterattributesgl.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QSpinBox;

class ShapeViewerAttributesEditor : public QFrame {
  Q_OBJECT
public:
  explicit ShapeViewerAttributesEditor(QWidget* parent);
  ~ShapeViewerAttributesEditor() override;

  // Immediate: every change is announced at once and Apply/Cancel are hidden.
  void setImmediate(bool on);
  bool isImmediate() const { return immediate; }

  // Shows a without announcing anything.
  void setAttributes(const ShapePainterAttributesGL& a);
  ShapePainterAttributesGL getAttributes() const;
  void clear();

  // A code outside the table gives a null text; an unknown text gives 0.
  QString displayModeString(DisplayModeGL code) const;
  DisplayModeGL displayModeCode(const QString& text) const;
  QString vertexSymbolString(VertexSymbolGL code) const;
  VertexSymbolGL vertexSymbolCode(const QString& text) const;
  void selectDisplayMode(DisplayModeGL code);
  void selectVertexSymbol(VertexSymbolGL code);

public slots:
  void attributeChange();
  void applyUserChanges();
  void cancelUserChanges();
  void runColorSelection();

signals:
  void attributesChanged();

private:
  ShapePainterAttributesGL attributes;
  std::unique_ptr<Vector<int>> color;
  QComboBox* displayModeBox;
  QComboBox* vertexSymbolBox;
  QSpinBox* symbolSizeBox;
  QSpinBox* lineWidthBox;
  QSpinBox* opacityBox;
  QSpinBox* shininessBox;
  QSpinBox* vSmoothingBox;
  QSpinBox* nSmoothingBox;
  QPushButton* colorButton;
  QCheckBox* visibleBox;
  QCheckBox* beginCapBox;
  QCheckBox* endCapBox;
  QPushButton* applyButton;
  QPushButton* cancelButton;
  QHBoxLayout* buttonLayout;
  bool immediate;
};

#endif
