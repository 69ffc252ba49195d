// One real input: caption, real slider, double spin box and suffix. The
// value is the slider's, snapped to the single step; the spin box may show a
// typed value between steps. Only the user's changes emit valueChanged.
#ifndef CORVANE_VIEWER_QDOUBLECOMPOSITEBOX_H
#define CORVANE_VIEWER_QDOUBLECOMPOSITEBOX_H

#include <QWidget>

class QDoubleSlider;
class QDoubleSpinBox;

class QDoubleCompositeBox : public QWidget {
  Q_OBJECT

public:
  QDoubleCompositeBox(const QString& label, const QString& suffix, QWidget* parent);

  void setMinimum(double x);
  void setMaximum(double x);
  void setSingleStep(double x);
  void setDecimals(int decimals);
  void setTracking(bool on);
  double getValue() const;

public slots:
  void setValue(double x);

signals:
  void valueChanged(double value);

private:
  QDoubleSlider* slider;
  QDoubleSpinBox* spinBox;
};

#endif
