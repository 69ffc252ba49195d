// A slider over real values: position p stands for minimum + p * singleStep,
// the integer range running from 0 to round((maximum - minimum) / singleStep).
// All its arithmetic is in float, so that positions match what the user set.
#ifndef CORVANE_VIEWER_QDOUBLESLIDER_H
#define CORVANE_VIEWER_QDOUBLESLIDER_H

#include <QSlider>

class QDoubleSlider : public QSlider {
  Q_OBJECT

public:
  explicit QDoubleSlider(QWidget* parent);

  double minimum() const { return minimumValue; }
  double maximum() const { return maximumValue; }
  double singleStep() const { return singleStepValue; }
  double pageStep() const { return pageStepValue; }
  void setMinimum(double x);
  void setMaximum(double x);
  // A step of 0 or below, or NaN, is ignored: positions divide by it.
  void setSingleStep(double x);
  void setPageStep(double x);

  double value() const;

public slots:
  void setValue(double x);

signals:
  void valueChanged(double value);

private slots:
  void sliderChange();

private:
  int convertValue(float x) const;
  void updateProperties();

  float minimumValue;
  float maximumValue;
  float pageStepValue;
  float singleStepValue;
};

#endif
