/*
 * Builds the "Parametric maps" box and turns the user's choices into ParameterData signals.
 * Picking a parameter loads its stored range into the two range boxes, sets their step and
 * decimals, and emits the stored entry. Picking the empty entry emits a default ParameterData,
 * whose empty name removes the maps. Any later change of colormap or range emits new data built
 * only from the widgets; parameters holds the entries last passed to updateParameters.
 */
#include "app/parameterpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "viewer/guiboundary.h"
#include "viewer/qdoublecompositebox.h"

ParameterPanel::ParameterPanel(QWidget* parent) : QFrame(parent) {
  auto* group = new QGroupBox("Parametric maps", this);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group);
  auto* grid = new QGridLayout(group);
  parameterBox = new QComboBox(group);
  colormapBox = new QComboBox(group);
  minimumBox = new QDoubleCompositeBox("Minimum", "", group);
  maximumBox = new QDoubleCompositeBox("Maximum", "", group);
  trackingBox = new QCheckBox("Continuously update display", group);
  grid->addWidget(new QLabel("Parameter", group), 0, 0);
  grid->addWidget(parameterBox, 0, 1);
  grid->addWidget(new QLabel("Colormap", group), 1, 0);
  grid->addWidget(colormapBox, 1, 1);
  grid->addWidget(minimumBox, 2, 0, 1, 2);
  grid->addWidget(maximumBox, 3, 0, 1, 2);
  grid->addWidget(trackingBox, 4, 0, 1, 2);

  // The signals are connected before the colormap list is filled. The filling then runs
  // processValueChange, which returns early because the parameter list is still empty.
  connect(parameterBox, &QComboBox::currentTextChanged, this, &ParameterPanel::processParameterChange);
  connect(colormapBox, &QComboBox::currentTextChanged, this, &ParameterPanel::processValueChange);
  connect(minimumBox, &QDoubleCompositeBox::valueChanged, this, &ParameterPanel::processValueChange);
  connect(maximumBox, &QDoubleCompositeBox::valueChanged, this, &ParameterPanel::processValueChange);
  connect(trackingBox, &QCheckBox::clicked, this, &ParameterPanel::setTracking);
  colormapBox->addItems({"Grey", "Fire", "Thermal", "Temperature"});
  // Tracking starts off, which matches the unchecked box.
  setTracking(false);
}

ParameterPanel::~ParameterPanel() = default;

void ParameterPanel::updateParameters(const std::map<std::string, ParameterData>& map) {
  parameters = map;
  parameterBox->clear();
  parameterBox->addItem("");
  // The names are listed after the empty entry, in the map's key order.
  for (const auto& entry : parameters) parameterBox->addItem(QString::fromStdString(entry.first));
}

void ParameterPanel::setTracking(bool on) {
  minimumBox->setTracking(on);
  maximumBox->setTracking(on);
}

int ParameterPanel::stepExponent(float minimum, float maximum) {
  // Example: a range of 5 has a decimal log of about 0.70; floor(0.70 - 2) = -2, so the step is
  // 0.01. A range of 1000 gives exponent 1, a step of 10.
  const float range = maximum - minimum;
  // An empty or endless range has no usable logarithm; it gets the step of
  // a range of 5. Tiny ranges stop at a step the boxes can still show.
  if (!(range > 0.0f) || !std::isfinite(range)) return -2;
  const double decimalLog = static_cast<double>(std::log(range)) / 2.302585092994046;
  // A range of 1e-40 would give -42; it is held at -30.
  return std::max(static_cast<int>(std::floor(decimalLog - 2.0)), -30);
}

void ParameterPanel::processParameterChange(const QString& name) {
  atGuiBoundary([&] {
    const bool chosen = !name.isEmpty();
    colormapBox->setEnabled(chosen);
    minimumBox->setEnabled(chosen);
    maximumBox->setEnabled(chosen);
    if (!chosen) {
      emit parameterDataChanged(ParameterData());
      return;
    }
    const auto found = parameters.find(name.toStdString());
    // A name not among the stored entries emits nothing, and the boxes stay enabled.
    if (found == parameters.end()) return;
    ParameterData entry = found->second;
    // A parameter none of whose values is finite has no range: it gets 0 to
    // 0, so that inf takes the top colour and -inf the bottom one.
    if (!entry.hasMinimum()) entry.updateMinimum(0.0f);
    if (!entry.hasMaximum()) entry.updateMaximum(0.0f);
    const float low = entry.getMinimum();
    const float high = entry.getMaximum();
    const int p = stepExponent(low, high);
    // An exponent of -2 shows 2 decimals; zero or positive exponents show 1.
    const int decimals = p < 0 ? -p : 1;
    const double step = static_cast<float>(std::pow(10.0, p));
    for (QDoubleCompositeBox* box : {minimumBox, maximumBox}) {
      box->setDecimals(decimals);
      box->setSingleStep(step);
    }
    // Changing the colormap text can run processValueChange through its connection, before the
    // range boxes hold the new range. The stored entry is emitted last, at the end of this block.
    colormapBox->setCurrentText(QString::fromStdString(entry.getColormapName()));
    // Both boxes get the same limits, low to high, so neither can be moved outside the parameter's
    // range.
    for (QDoubleCompositeBox* box : {minimumBox, maximumBox}) box->setMinimum(low);
    for (QDoubleCompositeBox* box : {minimumBox, maximumBox}) box->setMaximum(high);
    minimumBox->setValue(low);
    maximumBox->setValue(high);
    emit parameterDataChanged(entry);
  });
}

void ParameterPanel::processValueChange() {
  atGuiBoundary([&] {
    const QString name = parameterBox->currentText();
    if (name.isEmpty()) return;
    // A fresh object, so each bound is set straight from its box: updateMinimum and updateMaximum
    // simply set a bound that is unset.
    ParameterData data;
    data.setName(name.toStdString());
    data.setColormapName(colormapBox->currentText().toStdString());
    data.updateMinimum(static_cast<float>(minimumBox->getValue()));
    data.updateMaximum(static_cast<float>(maximumBox->getValue()));
    emit parameterDataChanged(data);
  });
}
