// The "Parametric maps" box: lists the parameters of the loaded triangle
// meshes and announces the chosen parameter, colormap and display range.
#ifndef CORVANE_APP_PARAMETERPANEL_H
#define CORVANE_APP_PARAMETERPANEL_H

#include <QFrame>
#include <map>
#include <string>

#include "app/parameterdata.h"

class QCheckBox;
class QComboBox;
class QDoubleCompositeBox;

class ParameterPanel : public QFrame {
  Q_OBJECT
public:
  explicit ParameterPanel(QWidget* parent);
  ~ParameterPanel() override;

  // Refills the list; its empty entry becomes current, which removes the maps.
  void updateParameters(const std::map<std::string, ParameterData>& map);

  // The range boxes' step for a range: 10 to the power p, shown with -p
  // decimals when p is negative, else 1.
  static int stepExponent(float minimum, float maximum);

public slots:
  void setTracking(bool on);
  void processParameterChange(const QString& name);
  void processValueChange();

signals:
  void parameterDataChanged(const ParameterData& data);

private:
  QComboBox* parameterBox;
  QComboBox* colormapBox;
  QDoubleCompositeBox* minimumBox;
  QDoubleCompositeBox* maximumBox;
  QCheckBox* trackingBox;
  std::map<std::string, ParameterData> parameters;
};

#endif
