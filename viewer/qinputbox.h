// One integer input: caption, slider, spin box and suffix side by side, the
// slider and the spin box always showing the same value. Only the user's
// changes emit valueChanged; the setters are silent, so panels can show
// values that came from elsewhere without sending them back.
#ifndef CORVANE_VIEWER_QINPUTBOX_H
#define CORVANE_VIEWER_QINPUTBOX_H

#include <QWidget>

class QSlider;
class QSpinBox;

class QInputBox : public QWidget {
  Q_OBJECT

public:
  QInputBox(const QString& label, QWidget* parent, int minimum, int maximum, const QString& suffix);

  int getValue() const;

public slots:
  void setMinimum(int minimum);
  void setMaximum(int maximum);
  void setValue(int value);

signals:
  void valueChanged(int value);

private:
  QSlider* slider;
  QSpinBox* spinBox;
};

#endif
