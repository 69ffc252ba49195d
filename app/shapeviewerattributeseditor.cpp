/*
 * Edits display attributes through combo boxes, spin boxes, tri-state check boxes and a colour
 * button. Each widget has a "not defined" state: the blank first combo entry, a spin value of -1
 * shown as a blank, a partly checked box, or a null colour. setAttributes shows an attribute set
 * with every signal blocked and keeps a copy of it. getAttributes builds a cleared set and sets
 * only the attributes that are defined. In immediate mode each user change emits
 * attributesChanged; otherwise Apply stores and emits getAttributes, and Cancel shows the stored
 * copy again.
 */
#include "app/shapeviewerattributeseditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include "viewer/guiboundary.h"
#include "viewer/uiservices.h"

namespace {

// Each text's position in its list is the code it stands for, in both directions. The blank first
// entry is the "none" choice.
const QStringList displayModeTexts = {"", "Symbol", "Curve", "Symbol+Curve", "Mesh", "Surface"};
const QStringList vertexSymbolTexts = {"", "Dot", "Sphere", "Cube", "Tetrahedron", "Diamond"};

// The range starts at -1, and the special value text shows that bottom value as a blank, meaning
// "not defined". An opacity box, for example, runs from -1 to 255.
QSpinBox* makeSpinBox(QWidget* parent, int maximum) {
  auto* box = new QSpinBox(parent);
  box->setRange(-1, maximum);
  box->setSingleStep(1);
  box->setSpecialValueText(" ");
  box->setValue(-1);
  return box;
}

// Partly checked means "not defined", so a box starts that way.
QCheckBox* makeTristateBox(const QString& text, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setTristate(true);
  box->setCheckState(Qt::PartiallyChecked);
  return box;
}

// An undefined flag shows partly checked, whatever on says.
void showFlag(QCheckBox* box, bool defined, bool on) {
  box->setCheckState(defined ? (on ? Qt::Checked : Qt::Unchecked) : Qt::PartiallyChecked);
}

}  // namespace

ShapeViewerAttributesEditor::ShapeViewerAttributesEditor(QWidget* parent)
    : QFrame(parent), immediate(false) {
  auto* inner = new QFrame(this);
  auto* grid = new QGridLayout(inner);
  grid->setSpacing(5);
  grid->setContentsMargins(5, 5, 5, 5);
  displayModeBox = new QComboBox(inner);
  displayModeBox->addItems(displayModeTexts);
  vertexSymbolBox = new QComboBox(inner);
  vertexSymbolBox->addItems(vertexSymbolTexts);
  symbolSizeBox = makeSpinBox(inner, 1000);
  lineWidthBox = makeSpinBox(inner, 100);
  opacityBox = makeSpinBox(inner, 255);
  shininessBox = makeSpinBox(inner, 128);
  vSmoothingBox = makeSpinBox(inner, 25);
  nSmoothingBox = makeSpinBox(inner, 25);
  // Smoothing a large mesh takes a while: apply only a finished number.
  vSmoothingBox->setKeyboardTracking(false);
  nSmoothingBox->setKeyboardTracking(false);
  colorButton = new QPushButton("Select...", inner);
  beginCapBox = makeTristateBox("Off", inner);
  endCapBox = makeTristateBox("Off", inner);
  visibleBox = makeTristateBox("On", inner);
  // Each pair becomes one grid row, label on the left and widget on the right, in this order.
  const std::pair<const char*, QWidget*> rows[] = {
      {"Display mode", displayModeBox}, {"Vertex symbol", vertexSymbolBox}, {"Symbol size", symbolSizeBox},
      {"Line width", lineWidthBox},     {"Opacity", opacityBox},            {"Shininess", shininessBox},
      {"V-Smoothing", vSmoothingBox},   {"N-Smoothing", nSmoothingBox},     {"Color", colorButton},
      {"Begin cap", beginCapBox},       {"End cap", endCapBox},             {"Visible", visibleBox}};
  int row = 0;
  for (const auto& r : rows) {
    grid->addWidget(new QLabel(r.first, inner), row, 0);
    grid->addWidget(r.second, row, 1);
    ++row;
  }

  applyButton = new QPushButton("Apply", this);
  cancelButton = new QPushButton("Cancel", this);
  buttonLayout = new QHBoxLayout;
  buttonLayout->setContentsMargins(5, 5, 5, 5);
  buttonLayout->setSpacing(5);
  buttonLayout->addStretch(1);
  buttonLayout->addWidget(applyButton);
  buttonLayout->addWidget(cancelButton);
  buttonLayout->addStretch(1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(5, 5, 5, 5);
  outer->setSpacing(5);
  outer->addWidget(inner);
  outer->addLayout(buttonLayout);

  // activated fires only on the user's choice, not on setCurrentIndex, so selectDisplayMode and
  // selectVertexSymbol in setAttributes announce nothing.
  for (QComboBox* box : {displayModeBox, vertexSymbolBox})
    connect(box, QOverload<int>::of(&QComboBox::activated), this, &ShapeViewerAttributesEditor::attributeChange);
  // valueChanged also fires on setValue from code, which is why setAttributes blocks each spin box
  // while it fills it.
  for (QSpinBox* box : {symbolSizeBox, lineWidthBox, opacityBox, shininessBox, vSmoothingBox, nSmoothingBox})
    connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &ShapeViewerAttributesEditor::attributeChange);
  for (QCheckBox* box : {beginCapBox, endCapBox, visibleBox})
    connect(box, &QCheckBox::stateChanged, this, &ShapeViewerAttributesEditor::attributeChange);
  connect(applyButton, &QPushButton::clicked, this, &ShapeViewerAttributesEditor::applyUserChanges);
  connect(cancelButton, &QPushButton::clicked, this, &ShapeViewerAttributesEditor::cancelUserChanges);
  connect(colorButton, &QPushButton::clicked, this, &ShapeViewerAttributesEditor::runColorSelection);

  // The size is fixed from the hint only after every widget has been added.
  setFixedSize(minimumSizeHint());
  setEnabled(false);
}

ShapeViewerAttributesEditor::~ShapeViewerAttributesEditor() = default;

void ShapeViewerAttributesEditor::setImmediate(bool on) {
  // Setting the mode it already has does nothing.
  if (on == immediate) return;
  immediate = on;
  applyButton->setVisible(!on);
  cancelButton->setVisible(!on);
  buttonLayout->setEnabled(!on);
}

void ShapeViewerAttributesEditor::setAttributes(const ShapePainterAttributesGL& a) {
  // The editor's previous blocking state is restored at the end, so a caller that had already
  // blocked it stays blocked.
  const bool wasBlocked = blockSignals(true);
  selectDisplayMode(a.useDisplayMode() ? a.getDisplayMode() : DisplayNone);
  selectVertexSymbol(a.useVertexSymbol() ? a.getVertexSymbol() : SymbolNone);
  // Float attributes are cut toward zero for display: a line width of 2.7 shows as 2, and an
  // undefined one as -1, the blank.
  const auto truncated = [](bool defined, float x) { return defined ? static_cast<int>(x) : -1; };
  const std::pair<QSpinBox*, int> values[] = {
      {symbolSizeBox, truncated(a.useSymbolSize(), a.getSymbolSize())},
      {lineWidthBox, truncated(a.useLineWidth(), a.getLineWidth())},
      {opacityBox, truncated(a.useTransparency(), a.getTransparency())},
      {shininessBox, truncated(a.useShininess(), a.getShininess())},
      {vSmoothingBox, a.useVerticesSmoothing() ? a.getVerticesSmoothing() : -1},
      {nSmoothingBox, a.useNormalsSmoothing() ? a.getNormalsSmoothing() : -1}};
  // The widgets' own signals are blocked too: showing a selection must
  // never edit it.
  for (const auto& v : values) {
    const bool boxBlocked = v.first->blockSignals(true);
    v.first->setValue(v.second);
    v.first->blockSignals(boxBlocked);
  }
  // The colour has no widget of its own; it is kept here, and null means "not defined".
  if (a.useColor())
    color = std::make_unique<Vector<int>>(a.getColor());
  else
    color.reset();
  // stateChanged would fire on the setCheckState calls inside showFlag.
  for (QCheckBox* box : {beginCapBox, endCapBox, visibleBox}) box->blockSignals(true);
  showFlag(beginCapBox, a.hasBeginCapFlag(), a.hasBeginCapFlag() && a.getBeginCapFlag());
  showFlag(endCapBox, a.hasEndCapFlag(), a.hasEndCapFlag() && a.getEndCapFlag());
  showFlag(visibleBox, a.useVisibility(), a.useVisibility() && a.getVisibility());
  for (QCheckBox* box : {beginCapBox, endCapBox, visibleBox}) box->blockSignals(false);
  // This copy is what Cancel shows again.
  attributes = a;
  blockSignals(wasBlocked);
}

ShapePainterAttributesGL ShapeViewerAttributesEditor::getAttributes() const {
  ShapePainterAttributesGL a;
  // Cleared, so every attribute starts undefined and only the defined widgets below set a value.
  a.clear();
  const VertexSymbolGL symbol = vertexSymbolCode(vertexSymbolBox->currentText());
  if (symbol != SymbolNone) a.setVertexSymbol(symbol);
  if (symbolSizeBox->value() >= 0) a.setSymbolSize(static_cast<float>(symbolSizeBox->value()));
  if (lineWidthBox->value() >= 0) a.setLineWidth(static_cast<float>(lineWidthBox->value()));
  if (opacityBox->value() >= 0) a.setTransparency(static_cast<float>(opacityBox->value()));
  if (shininessBox->value() >= 0) a.setShininess(static_cast<float>(shininessBox->value()));
  if (vSmoothingBox->value() >= 0) a.setVerticesSmoothing(vSmoothingBox->value());
  if (nSmoothingBox->value() >= 0) a.setNormalsSmoothing(nSmoothingBox->value());
  if (color) a.setColor(*color);
  // Only a fully checked or unchecked box sets its flag; isChecked is true only when fully
  // checked.
  if (beginCapBox->checkState() != Qt::PartiallyChecked) a.setBeginCapFlag(beginCapBox->isChecked());
  if (endCapBox->checkState() != Qt::PartiallyChecked) a.setEndCapFlag(endCapBox->isChecked());
  if (visibleBox->checkState() != Qt::PartiallyChecked) a.setVisibility(visibleBox->isChecked());
  const DisplayModeGL mode = displayModeCode(displayModeBox->currentText());
  if (mode != DisplayNone) a.setDisplayMode(mode);
  return a;
}

void ShapeViewerAttributesEditor::clear() {
  ShapePainterAttributesGL a;
  a.clear();
  setAttributes(a);
}

QString ShapeViewerAttributesEditor::displayModeString(DisplayModeGL code) const {
  // Code 0 gives the blank text, not a null one. Only a code outside the table gives a null
  // QString.
  return code >= 0 && code < displayModeTexts.size() ? displayModeTexts[code] : QString();
}

DisplayModeGL ShapeViewerAttributesEditor::displayModeCode(const QString& text) const {
  const int i = displayModeTexts.indexOf(text);
  // An unknown text becomes code 0.
  return static_cast<DisplayModeGL>(i < 0 ? 0 : i);
}

QString ShapeViewerAttributesEditor::vertexSymbolString(VertexSymbolGL code) const {
  return code >= 0 && code < vertexSymbolTexts.size() ? vertexSymbolTexts[code] : QString();
}

VertexSymbolGL ShapeViewerAttributesEditor::vertexSymbolCode(const QString& text) const {
  const int i = vertexSymbolTexts.indexOf(text);
  return static_cast<VertexSymbolGL>(i < 0 ? 0 : i);
}

void ShapeViewerAttributesEditor::selectDisplayMode(DisplayModeGL code) {
  const int i = displayModeBox->findText(displayModeString(code));
  // A null text compares equal to the blank entry, so findText could find it. The isNull test
  // instead leaves the selection alone for a code outside the table.
  if (i >= 0 && !displayModeString(code).isNull()) displayModeBox->setCurrentIndex(i);
}

void ShapeViewerAttributesEditor::selectVertexSymbol(VertexSymbolGL code) {
  const int i = vertexSymbolBox->findText(vertexSymbolString(code));
  if (i >= 0 && !vertexSymbolString(code).isNull()) vertexSymbolBox->setCurrentIndex(i);
}

void ShapeViewerAttributesEditor::attributeChange() {
  // Outside immediate mode a change only waits for Apply.
  if (immediate) emit attributesChanged();
}

void ShapeViewerAttributesEditor::applyUserChanges() {
  // Stores what is shown, so a later Cancel comes back to it.
  attributes = getAttributes();
  emit attributesChanged();
}

void ShapeViewerAttributesEditor::cancelUserChanges() {
  setAttributes(attributes);
}

void ShapeViewerAttributesEditor::runColorSelection() {
  atGuiBoundary([&] {
    // With no colour defined the dialog starts from an invalid QColor.
    const QColor start = color ? QColor((*color)[0], (*color)[1], (*color)[2], 255) : QColor();
    const QColor chosen = UiServices::current().getColor(start, this, QString(), QColorDialog::ColorDialogOptions());
    // An invalid answer keeps the current colour.
    if (!chosen.isValid()) return;
    color = std::make_unique<Vector<int>>(std::vector<int>{chosen.red(), chosen.green(), chosen.blue()});
    // Goes through attributeChange, so outside immediate mode the new colour waits for Apply like
    // any other edit.
    attributeChange();
  });
}
