/*
 * Shows one list row per painter: a colour swatch, the shape's name with a counter suffix, and the
 * painter's description as tool tip. setPainters rebuilds every row from the painters and copies
 * their selection; keyPressEvent turns Delete and V into request signals.
 */
#include "app/shapeviewerlistbox.h"

#include <QKeyEvent>
#include <QPainter>

#include "viewer/shapeviewerpaintergl.h"

ShapeViewerListBox::ShapeViewerListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

ShapeViewerListBox::~ShapeViewerListBox() = default;

void ShapeViewerListBox::setPainters(const std::vector<ShapeViewerPainterGL*>& painters) {
  // Clearing, adding and selecting rows would otherwise emit selection signals.
  const bool wasBlocked = blockSignals(true);
  clear();
  for (ShapeViewerPainterGL* painter : painters) {
    QString text;
    Vector<int> color;
    const ShapePainterGL<float>* proxy = painter->getProxy();
    if (proxy != nullptr && proxy->hasShape()) text = QString::fromStdString(proxy->getShape().getName());
    // A second painter for the same name shows, for example, "name[2]".
    if (painter->getNameCounter() > 1) text += QString::asprintf("[%d]", painter->getNameCounter());
    // A shape without a colour of its own gets a neutral swatch.
    if (proxy != nullptr && proxy->getAttributes().useColor() && proxy->getAttributes().getColor().getSize() >= 3)
      color = proxy->getAttributes().getColor();
    else
      color = Vector<int>(std::vector<int>{128, 128, 128});
    auto* item = new QListWidgetItem(QIcon(buildListItemPixmap(color)), text);
    item->setToolTip(QString::fromStdString(painter->getDescription()));
    addItem(item);
    item->setSelected(painter->isSelected());
  }
  blockSignals(wasBlocked);
}

QPixmap ShapeViewerListBox::buildListItemPixmap(const Vector<int>& color) const {
  // A throwaway pixmap gives the font metrics; the swatch side is the line spacing minus 4, at
  // least 1. A line spacing of 16 gives a 12-pixel square.
  QPixmap probe(10, 10);
  int side;
  {
    QPainter painter(&probe);
    side = painter.fontMetrics().lineSpacing() - 4;
  }
  side = std::max(side, 1);
  QPixmap swatch(side, side);
  QPainter painter(&swatch);
  painter.fillRect(QRect(0, 0, side, side), QColor(color[0], color[1], color[2], 255));
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  // With the one-pixel pen, a rectangle of side - 1 keeps the border inside the swatch.
  painter.drawRect(QRect(0, 0, side - 1, side - 1));
  return swatch;
}

void ShapeViewerListBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Delete:
      emit deletionRequested();
      break;
    case Qt::Key_V:
      emit toggleVisibilityRequested();
      break;
    default:
      // Other keys keep the list's usual behaviour, such as moving the selection.
      QListWidget::keyPressEvent(event);
  }
}
