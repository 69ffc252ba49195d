/*
 * Builds the pose panel's widgets and turns the user's edits into the panel's signals. The
 * constructor places seven group boxes in an inner frame, then wires each input. Rotation and
 * translation boxes go through slots that read every box of their group and emit one vector. Zoom,
 * the three lights, the bounding-box check and the scaling box forward their value straight to the
 * panel's signals. The panel keeps its own BackgroundGL record, so colour and type edits each emit
 * the whole record, while every projection edit emits a freshly built ProjectionGL.
 */
#include "viewer/viewerposepanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "linalg/maths.h"
#include "viewer/guiboundary.h"
#include "viewer/qinputbox.h"
#include "viewer/uiservices.h"

namespace {
// Hands the layout to a titled group box, which takes ownership of it.
QGroupBox* group(const QString& title, QWidget* parent, QLayout* contents) {
  auto* box = new QGroupBox(title, parent);
  box->setLayout(contents);
  return box;
}

// The layout shared by the single-column groups: no spacing between rows and 5-pixel margins.
QVBoxLayout* boxLayout() {
  auto* layout = new QVBoxLayout;
  layout->setSpacing(0);
  layout->setContentsMargins(5, 5, 5, 5);
  return layout;
}

// The fixed size policy keeps the label at its text width, so the grid's second column gets the
// spare room.
QLabel* fixedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return label;
}
}  // namespace

ViewerPosePanel::ViewerPosePanel(QWidget* parent) : QFrame(parent) {
  auto* inner = new QFrame(this);
  auto* innerLayout = new QVBoxLayout(inner);
  innerLayout->setContentsMargins(5, 5, 5, 5);
  innerLayout->setSpacing(5);

  auto* rotationLayout = boxLayout();
  auto* rotationGroup = group("Rotation", inner, rotationLayout);
  // The -180 to 180 degree range matches the range that the random motion wraps its angles into.
  rotationX = new QInputBox("x ", rotationGroup, -180, 180, " deg.");
  rotationY = new QInputBox("y ", rotationGroup, -180, 180, " deg.");
  rotationZ = new QInputBox("z ", rotationGroup, -180, 180, " deg.");
  for (QInputBox* box : {rotationX, rotationY, rotationZ}) rotationLayout->addWidget(box);

  auto* translationLayout = boxLayout();
  auto* translationGroup = group("Translation", inner, translationLayout);
  translationX = new QInputBox("x ", translationGroup, -100, 100, " %");
  translationY = new QInputBox("y ", translationGroup, -100, 100, " %");
  translationLayout->addWidget(translationX);
  translationLayout->addWidget(translationY);

  auto* zoomLayout = boxLayout();
  auto* zoomGroup = group("Zoom", inner, zoomLayout);
  // Starts at 100 percent, inside its 5 to 1000 range; the signal connections come later, so this
  // start value reaches no receiver.
  zoom = new QInputBox("", zoomGroup, 5, 1000, " %");
  zoom->setValue(100);
  zoomLayout->addWidget(zoom);

  auto* lightLayout = boxLayout();
  auto* lightGroup = group("Light", inner, lightLayout);
  ambientLight = new QInputBox("Ambient  ", lightGroup, 0, 255, " ");
  diffuseLight = new QInputBox("Diffuse  ", lightGroup, 0, 255, " ");
  specularLight = new QInputBox("Specular ", lightGroup, 0, 255, " ");
  for (QInputBox* box : {ambientLight, diffuseLight, specularLight}) lightLayout->addWidget(box);

  auto* backgroundLayout = new QGridLayout;
  auto* backgroundGroup = group("Background", inner, backgroundLayout);
  auto* colorButton = new QPushButton("Select...", backgroundGroup);
  backgroundType = new QComboBox(backgroundGroup);
  backgroundType->addItems({"Gradient", "Uniform"});
  backgroundLayout->addWidget(fixedLabel("Color ", backgroundGroup), 0, 0);
  backgroundLayout->addWidget(colorButton, 0, 1);
  backgroundLayout->addWidget(fixedLabel("Type ", backgroundGroup), 1, 0);
  backgroundLayout->addWidget(backgroundType, 1, 1);

  auto* projectionLayout = new QGridLayout;
  auto* projectionGroup = group("Projection", inner, projectionLayout);
  auto* projectionType = new QComboBox(projectionGroup);
  projectionType->addItems({"Perspective", "Orthographic"});
  // The combo and the strength box start from a default-constructed ProjectionGL. The strength is
  // truncated to an int for the 1 to 5 box.
  const ProjectionGL defaultProjection;
  projectionType->setCurrentIndex(defaultProjection.isPerspective() ? 0 : 1);
  perspectiveStrength = new QInputBox("Strength ", projectionGroup, 1, 5, " ");
  perspectiveStrength->setValue(static_cast<int>(defaultProjection.getPerspectiveStrength()));
  projectionLayout->addWidget(fixedLabel("Type ", projectionGroup), 0, 0);
  projectionLayout->addWidget(projectionType, 0, 1);
  projectionLayout->addWidget(perspectiveStrength, 1, 0, 1, 2);

  auto* boxGroupLayout = boxLayout();
  auto* boxGroup = group("Bounding box", inner, boxGroupLayout);
  auto* showBox = new QCheckBox("Show bounding box", boxGroup);
  // These start values are set before the connections below, so they reach neither
  // boundingBoxToggled nor boundingBoxScalingChanged.
  showBox->setChecked(true);
  boundingBoxScaling = new QInputBox("Scaling", boxGroup, 100, 110, "%");
  boundingBoxScaling->setValue(100);
  boxGroupLayout->addWidget(showBox);
  boxGroupLayout->addWidget(boundingBoxScaling);

  for (QGroupBox* g : {rotationGroup, translationGroup, zoomGroup, lightGroup, backgroundGroup, projectionGroup,
                       boxGroup})
    innerLayout->addWidget(g);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(inner);
  // The stretch under the inner frame keeps the groups packed at the top when the panel is taller
  // than they are.
  layout->addStretch(1);

  // All three rotation boxes feed one slot, so an edit to a single axis emits the full rotation,
  // with the other two axes at the values their boxes show.
  for (QInputBox* box : {rotationX, rotationY, rotationZ})
    connect(box, &QInputBox::valueChanged, this, &ViewerPosePanel::processRotationChange);
  for (QInputBox* box : {translationX, translationY})
    connect(box, &QInputBox::valueChanged, this, &ViewerPosePanel::processTranslationChange);
  connect(zoom, &QInputBox::valueChanged, this, &ViewerPosePanel::zoomChanged);
  connect(ambientLight, &QInputBox::valueChanged, this, &ViewerPosePanel::ambientLightChanged);
  connect(diffuseLight, &QInputBox::valueChanged, this, &ViewerPosePanel::diffuseLightChanged);
  connect(specularLight, &QInputBox::valueChanged, this, &ViewerPosePanel::specularLightChanged);
  connect(colorButton, &QPushButton::clicked, this, &ViewerPosePanel::runBackgroundColorDialog);
  // Both combo slots compare the item text, so the strings added above and the strings tested in
  // those slots must stay identical.
  connect(backgroundType, &QComboBox::textActivated, this, &ViewerPosePanel::processBackgroundTypeChange);
  connect(projectionType, &QComboBox::textActivated, this, &ViewerPosePanel::processProjectionTypeChange);
  connect(perspectiveStrength, &QInputBox::valueChanged, this, &ViewerPosePanel::processPerspectiveStrengthChange);
  connect(showBox, &QCheckBox::toggled, this, &ViewerPosePanel::boundingBoxToggled);
  // The check box also enables or disables the scaling box, so the scaling cannot be edited while
  // the box is hidden.
  connect(showBox, &QCheckBox::toggled, boundingBoxScaling, &QWidget::setEnabled);
  connect(boundingBoxScaling, &QInputBox::valueChanged, this, &ViewerPosePanel::boundingBoxScalingChanged);
}

// Copies at most three components, so a shorter vector updates only the leading boxes and extra
// components are ignored. Each angle goes through Maths::fround before it reaches the integer box.
void ViewerPosePanel::setRotation(const Vector<float>& rotation) {
  QInputBox* boxes[] = {rotationX, rotationY, rotationZ};
  for (int i = 0; i < 3 && i < rotation.getSize(); ++i) boxes[i]->setValue(Maths::fround<float>(rotation[i]));
}

// The same size guards apply: an empty vector leaves both boxes unchanged.
void ViewerPosePanel::setTranslation(const Vector<int>& translation) {
  if (translation.getSize() > 0) translationX->setValue(translation[0]);
  if (translation.getSize() > 1) translationY->setValue(translation[1]);
}

void ViewerPosePanel::setZoom(int value) { zoom->setValue(value); }

void ViewerPosePanel::setBoundingBoxScaling(int percent) { boundingBoxScaling->setValue(percent); }

void ViewerPosePanel::setAmbientLight(int value) { ambientLight->setValue(value); }

void ViewerPosePanel::setDiffuseLight(int value) { diffuseLight->setValue(value); }

void ViewerPosePanel::setSpecularLight(int value) { specularLight->setValue(value); }

// The pose chooses which of the panel's setters to call by applying itself to the panel.
void ViewerPosePanel::setPose(const Pose& pose) { pose.applyTo(*this); }

// The blocker stops the index change from firing any of the combo's signals.
void ViewerPosePanel::setBackground(const BackgroundGL& b) {
  background = b;
  const QSignalBlocker block(backgroundType);
  backgroundType->setCurrentIndex(b.isGradientEnabled() ? 0 : 1);
}

// Reads all three boxes on each edit and converts the integer degrees to float for the emitted
// 3-vector.
void ViewerPosePanel::processRotationChange() {
  Vector<float> rotation(3);
  rotation[0] = static_cast<float>(rotationX->getValue());
  rotation[1] = static_cast<float>(rotationY->getValue());
  rotation[2] = static_cast<float>(rotationZ->getValue());
  emit rotationChanged(rotation);
}

void ViewerPosePanel::processTranslationChange() {
  Vector<int> translation(2);
  translation[0] = translationX->getValue();
  translation[1] = translationY->getValue();
  emit translationChanged(translation);
}

// Seeds the dialog with the stored colour at full alpha, reading the record's first three
// components as red, green and blue.
void ViewerPosePanel::runBackgroundColorDialog() {
  atGuiBoundary([this] {
    Vector<int> color(background.getColor());
    const QColor initial(color[0], color[1], color[2], 255);
    const QColor chosen =
        UiServices::current().getColor(initial, this, QString(), QColorDialog::DontUseNativeDialog);
    // An invalid colour ends the slot here: the record stays as it was and nothing is emitted.
    if (!chosen.isValid()) return;
    color[0] = chosen.red();
    color[1] = chosen.green();
    color[2] = chosen.blue();
    // Only the colour changes; the gradient flag stays as the record had it.
    background.setColor(color);
    emit backgroundChanged(background);
  });
}

void ViewerPosePanel::processBackgroundTypeChange(const QString& text) {
  // Any text other than "Gradient" turns the gradient off. The emitted record keeps the stored
  // colour.
  background.setGradientEnabled(text == "Gradient");
  emit backgroundChanged(background);
}

void ViewerPosePanel::processProjectionTypeChange(const QString& text) {
  ProjectionGL projection;
  // Any text other than "Perspective" selects orthographic. The strength box is disabled then,
  // because only perspective projections use a strength.
  if (text != "Perspective") {
    projection.setOrthographic();
    perspectiveStrength->setEnabled(false);
  } else {
    projection.setPerspective();
    // The strength the box shows, not the default.
    projection.setPerspectiveStrength(static_cast<float>(perspectiveStrength->getValue()));
    perspectiveStrength->setEnabled(true);
  }
  emit projectionChanged(projection);
}

// Always emits a perspective projection. The box is disabled while orthographic is chosen, so the
// user can edit it only in perspective mode.
void ViewerPosePanel::processPerspectiveStrengthChange(int value) {
  ProjectionGL projection;
  projection.setPerspective();
  projection.setPerspectiveStrength(static_cast<float>(value));
  emit projectionChanged(projection);
}
