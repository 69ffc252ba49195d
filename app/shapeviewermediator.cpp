/*
 * Shapes, voxel matrices and images come in through the add methods, which wrap each in painters,
 * put them on the canvas and keep them in owned containers until deletion or destruction. Shape
 * painters are wrappers around a type-specific proxy painter; the raw painters vector is the one
 * order shared with the list box, whose item i stands for painters[i]. Selection flows from the
 * list box into the painters, and the editor shows what the selected painters share. Edits,
 * visibility toggles, deletions and parameter or slice changes then flow back to the selected or
 * to all painters before a repaint.
 */
#include "app/shapeviewermediator.h"

#include <QSettings>
#include <QString>
#include <cmath>
#include <iostream>

#include "app/extendedshapeviewerpaintergl.h"
#include "app/parameterpanel.h"
#include "app/shapeviewerattributeseditor.h"
#include "app/shapeviewerlistbox.h"
#include "images/colormap.h"
#include "images/image.h"
#include "images/voxelmatrix.h"
#include "images/voxelmatrixreslicer.h"
#include "painters/curvepaintergl.h"
#include "painters/curvestackpaintergl.h"
#include "painters/imagepaintergl.h"
#include "painters/quadmeshpaintergl.h"
#include "painters/trimeshpaintergl.h"
#include "painters/vertexstackpaintergl.h"
#include "painters/verticespaintergl.h"
#include "painters/voxelmatrixslicepaintergl.h"
#include "shapes/curve.h"
#include "shapes/curvestack.h"
#include "shapes/quadmesh.h"
#include "shapes/trimesh.h"
#include "shapes/vertexstack.h"
#include "shapes/vertices.h"
#include "support/dataset.h"
#include "support/raise.h"
#include "support/fileformaterror.h"
#include "support/sizeerror.h"
#include "support/valueerror.h"
#include "viewer/guiboundary.h"
#include "viewer/qinputbox.h"
#include "viewer/uiservices.h"
#include "viewer/viewercanvasgl.h"

namespace {

// Upper bound of the colour cycle: the default length, the ceiling for a stored setting and the
// dialog's maximum.
const int maximumCycleLength = 14;

// The painter class by the shape's class. A curve is also a vertex set, and
// a quad mesh also a curve stack and a vertex stack, so the more special
// classes are tried first.
std::unique_ptr<ShapePainterGL<float>> painterFor(const Shape<float>& shape, GLContextGuard& guard) {
  std::unique_ptr<ShapePainterGL<float>> painter;
  if (dynamic_cast<const Curve<float>*>(&shape) != nullptr) {
    painter = std::make_unique<CurvePainterGL<float>>();
  } else if (dynamic_cast<const TriMesh<float>*>(&shape) != nullptr) {
    auto mesh = std::make_unique<TriMeshPainterGL<float>>();
    mesh->setContextGuard(&guard);
    painter = std::move(mesh);
  } else if (dynamic_cast<const Vertices<float>*>(&shape) != nullptr) {
    painter = std::make_unique<VerticesPainterGL<float>>();
  }
  // Runs after the first chain whatever it chose, so a match here replaces the painter picked
  // above.
  if (dynamic_cast<const QuadMesh<float>*>(&shape) != nullptr)
    painter = std::make_unique<QuadMeshPainterGL<float>>();
  else if (dynamic_cast<const CurveStack<float>*>(&shape) != nullptr)
    painter = std::make_unique<CurveStackPainterGL<float>>();
  else if (dynamic_cast<const VertexStack<float>*>(&shape) != nullptr)
    painter = std::make_unique<VertexStackPainterGL<float>>();
  // Nothing matched; the caller's unique_ptr still owns the shape and frees it as the exception
  // passes.
  if (!painter)
    raise<ValueError>("void ShapeViewerMediator::addShape(...)", "No painter for this kind of shape");
  return painter;
}

}  // namespace

// Example: "scan.tm" with ".tm" and "-parameters.df" gives "scan-parameters.df"; "scan.TM" or "tm"
// gives an empty string, since the comparison is exact and a shorter path cannot end in the
// suffix.
std::string sideFileName(const std::string& path, const std::string& suffix, const std::string& replacement) {
  if (path.size() < suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) return {};
  return path.substr(0, path.size() - suffix.size()) + replacement;
}

namespace {

void reportWithEmptyLine(const Exception& e) { std::cerr << e << std::endl; }

}  // namespace

ShapeViewerMediator::ShapeViewerMediator(QWidget* parent)
    : ViewerMediator(parent),
      attributesEditor(nullptr),
      listBox(nullptr),
      parameterPanel(nullptr),
      sliceBox(nullptr),
      colorCycleLength(maximumCycleLength),
      batchMode(false),
      guard(nullptr) {
  // An absent key keeps the default; a stored value that is not an integer or lies outside 1..14
  // also falls back to it.
  QSettings settings;
  if (settings.contains("color-cycle-length")) {
    bool ok = false;
    const int length = settings.value("color-cycle-length").toInt(&ok);
    // Outside the cycle the colormap has no entry for the colour.
    colorCycleLength = ok && length >= 1 && length <= maximumCycleLength ? length : maximumCycleLength;
  }
}

ShapeViewerMediator::~ShapeViewerMediator() {
  // The canvas tells the landmarks and the animation that the painters go.
  if (canvas != nullptr) canvas->removePainters();
  // Painters are released newest first, each deleting its shape along with itself.
  for (auto it = painters.rbegin(); it != painters.rend(); ++it) releasePainter(*it);
  painters.clear();
  // Slice painters are deleted before the matrices and images that were handed to them are
  // cleared.
  for (auto it = slicePainters.rbegin(); it != slicePainters.rend(); ++it) delete *it;
  slicePainters.clear();
  sliceMatrices.clear();
  imagePainters.clear();
  images.clear();
  parameters.clear();
}

void ShapeViewerMediator::releasePainter(ShapeViewerPainterGL* painter) {
  if (canvas != nullptr) {
    const auto& onCanvas = canvas->getPainters();
    if (std::find(onCanvas.begin(), onCanvas.end(), painter) != onCanvas.end()) canvas->removePainter(*painter);
  }
  // The shape's address is read before the painter is deleted, since afterwards it can no longer
  // be reached through the painter.
  const Shape<float>* shape = nullptr;
  if (painter->getProxy() != nullptr && painter->getProxy()->hasShape()) shape = &painter->getProxy()->getShape();
  delete painter;
  delete shape;
}

GLContextGuard& ShapeViewerMediator::contextGuard() const {
  // Without a guard given this reads the canvas, so the canvas must exist before any painter that
  // needs a guard is made.
  return guard != nullptr ? *guard : canvas->getContextGuard();
}

void ShapeViewerMediator::setAttributesEditor(ShapeViewerAttributesEditor& e) {
  attributesEditor = &e;
  connect(attributesEditor, &ShapeViewerAttributesEditor::attributesChanged, this,
          &ShapeViewerMediator::processAttributesChange);
}

void ShapeViewerMediator::setListBox(ShapeViewerListBox& l) {
  listBox = &l;
  connect(listBox, &QListWidget::itemSelectionChanged, this, &ShapeViewerMediator::processSelectionChange);
  connect(listBox, &ShapeViewerListBox::deletionRequested, this, &ShapeViewerMediator::deleteSelectedPainters);
  connect(listBox, &ShapeViewerListBox::toggleVisibilityRequested, this,
          &ShapeViewerMediator::toggleSelectedPaintersVisibility);
}

void ShapeViewerMediator::setSliceCompositeBox(QInputBox& b) {
  sliceBox = &b;
  connect(sliceBox, &QInputBox::valueChanged, this, &ShapeViewerMediator::processSliceChange);
}

void ShapeViewerMediator::setParameterPanel(ParameterPanel& p) {
  parameterPanel = &p;
  connect(parameterPanel, &ParameterPanel::parameterDataChanged, this, &ShapeViewerMediator::processParameterChange);
}

Vector<int> ShapeViewerMediator::cycleColor(int n, int length) {
  // The index wraps with the cycle and starts at colormap entry 2: with length 14, shapes 1 and 15
  // both get entry 3. Length must be at least 1, which the constructor and the dialog keep.
  return Colormap::flag().getColor(n % length + 2);
}

void ShapeViewerMediator::setBatchMode(bool on) {
  // Setting the same mode twice does nothing; leaving batch mode refreshes once to show every
  // shape that addShape added without refreshing.
  if (on == batchMode) return;
  batchMode = on;
  if (!batchMode) refresh();
}

void ShapeViewerMediator::unselectAllPainters() {
  for (ShapeViewerPainterGL* painter : painters) painter->setSelected(false);
}

void ShapeViewerMediator::repaint() {
  if (canvas != nullptr) canvas->update();
}

void ShapeViewerMediator::refresh() {
  // The list is rebuilt from painters before processSelectionChange reads its items back, so item
  // i and painters[i] line up.
  if (listBox != nullptr) listBox->setPainters(painters);
  if (canvas != nullptr) canvas->initializeGL();
  repaint();
  processSelectionChange();
}

void ShapeViewerMediator::addShape(std::unique_ptr<Shape<float>> shape, const std::string& path) {
  std::unique_ptr<ShapePainterGL<float>> proxy = painterFor(*shape, contextGuard());
  proxy->setShape(*shape);
  ShapePainterAttributesGL attributes = proxy->getAttributes();
  // The colour goes by the count before this shape is pushed, so the first shape takes cycle
  // position 0.
  attributes.setColor(cycleColor(numShapes(), colorCycleLength));
  proxy->setAttributes(attributes);

  // Shapes sharing a name are numbered one past the highest counter in use: with two "a" shapes at
  // 1 and 2 the new one gets 3, and after deleting the 1 it still gets 3.
  int counter = 0;
  for (ShapeViewerPainterGL* painter : painters)
    if (painter->getProxy()->getShape().getName() == shape->getName())
      counter = std::max(counter, painter->getNameCounter());

  auto wrapper = std::make_unique<ExtendedShapeViewerPainterGL>();
  wrapper->setNameCounter(counter + 1);
  wrapper->setSelected(true);
  wrapper->setProxy(proxy.release());
  wrapper->setDescription(path);
  // Only triangle meshes look for a parameter side file, with their vertex count as the minimum
  // number of rows.
  if (shape->getShapeType() == ShapeType::TriMesh) readParameters(*wrapper, path, shape->getNumVertices());

  // Pushed before the canvas call so the painter is already listed when the canvas takes it; on
  // failure it is taken back out of both, and the unique_ptrs then free the wrapper and the shape.
  painters.push_back(wrapper.get());
  try {
    canvas->addPainter(*wrapper);
  } catch (...) {
    painters.pop_back();
    const auto& onCanvas = canvas->getPainters();
    if (std::find(onCanvas.begin(), onCanvas.end(), wrapper.get()) != onCanvas.end()) canvas->removePainter(*wrapper);
    throw;
  }
  // Ownership passes to the painters vector only now, after every step that can throw;
  // releasePainter later deletes both.
  wrapper.release();
  shape.release();
  if (!batchMode) refresh();
}

void ShapeViewerMediator::readParameters(ExtendedShapeViewerPainterGL& painter, const std::string& path,
                                         int numVertices) {
  // Any failure in reading the side file is printed and swallowed, so the shape is still added,
  // just without parameters.
  try {
    const std::string file = sideFileName(path, ".tm", "-parameters.df");
    // A path not ending in ".tm" has no side file.
    if (file.empty()) return;
    DataSet data(file, '\t');
    // A colour per vertex needs a row per vertex.
    if (data.numRows() < numVertices)
      raiseFile<FileFormatError>("void ShapeViewerMediator::addShape(...)",
                                 "Parameter file has fewer rows than the mesh has vertices", file);
    painter.setDataSet(data);
    for (const std::string& column : data.variableNames()) {
      // A failing column is reported and skipped while the other columns are still read.
      try {
        const Vector<float>& values = data.getValues<float>(column);
        // An empty column would give a parameter with no range, so it is not listed.
        if (values.getSize() == 0) continue;
        ParameterData parameter;
        parameter.setName(column);
        // One inf would stretch the range over every mesh and turn each of
        // them one colour: the range is that of the finite values, and inf
        // and -inf take the end colours as values beyond it do.
        for (int i = 0; i < values.getSize(); ++i) {
          if (!std::isfinite(values[i])) continue;
          parameter.updateMinimum(values[i]);
          parameter.updateMaximum(values[i]);
        }
        updateParameter(parameter);
      } catch (const Exception& e) {
        reportWithEmptyLine(e);
      }
    }
  } catch (const Exception& e) {
    reportWithEmptyLine(e);
  }
}

void ShapeViewerMediator::updateParameter(const ParameterData& data) {
  // Parameters are merged by name across all meshes: operator[] creates the entry on first use and
  // each range only widens it. Example: ranges 0..5 and 2..9 give 0..9.
  ParameterData& entry = parameters[data.getName()];
  entry.setName(data.getName());
  // A parameter without a finite value is listed with no range of its own.
  if (data.hasMinimum()) entry.updateMinimum(data.getMinimum());
  if (data.hasMaximum()) entry.updateMaximum(data.getMaximum());
  // The panel always gets the whole map, not just the changed entry.
  if (parameterPanel != nullptr) parameterPanel->updateParameters(parameters);
}

void ShapeViewerMediator::addVoxelMatrix(const VoxelMatrix<float>& matrix) {
  const char* where = "void ShapeViewerMediator::addVoxelMatrix(const VoxelMatrix<float>&)";
  // Checked before reslicing: a 5 x 5 x 0 matrix reslices into five slices
  // that hold no voxel.
  if (matrix.getSize1() <= 0 || matrix.getSize2() <= 0 || matrix.getSize3() <= 0)
    raise<SizeError>(where, "This matrix is empty");
  // The slices' extent is the sizes times the voxel size: one that is not
  // finite would leave the whole scene without a frame.
  const Vector<float>& voxelSize = matrix.getVoxelCalibration().getVoxelSize();
  for (int i = 0; i < voxelSize.getSize(); ++i)
    if (!std::isfinite(voxelSize[i])) raise<ValueError>(where, "The voxel size is not finite");
  // The reslice is owned by sliceMatrices and outlives the painter that draws it, since that
  // painter is deleted first in the destructor.
  auto resliced = std::make_unique<VoxelMatrix<float>>(VoxelMatrixReslicer<float>().resliceAlongDimension1(matrix));
  auto painter = std::make_unique<VoxelMatrixSlicePainterGL<float, float>>();
  painter->setContextGuard(&contextGuard());
  painter->setDirection(0);
  painter->setVoxelMatrix(*resliced);
  if (sliceBox != nullptr) {
    sliceBox->setMinimum(0);
    // The box spans the slices of the newest matrix: a reslice with 5 along its third size gives
    // 0..4.
    sliceBox->setMaximum(resliced->getSize3() - 1);
  }
  // GL setup happens before the painter is put on the canvas.
  painter->glInit();
  sliceMatrices.push_back(std::move(resliced));
  slicePainters.push_back(painter.get());
  // The canvas gets the painter while slicePainters keeps the raw pointer that the destructor
  // deletes.
  canvas->addPainter(*painter.release());
  // The new matrix shows slice 0; the box and the matrices loaded before
  // follow it, so that the box says what every matrix shows.
  if (sliceBox != nullptr) sliceBox->setValue(0);
  for (auto* slicePainter : slicePainters) slicePainter->setCurrentSlice(0);
  canvas->initializeGL();
  repaint();
}

void ShapeViewerMediator::processSliceChange(int k) {
  atGuiBoundary([&] {
    // One index drives every loaded matrix, the same value the box shows.
    for (auto* painter : slicePainters) painter->setCurrentSlice(k);
    repaint();
  });
}

void ShapeViewerMediator::addImage(std::unique_ptr<Image> image) {
  std::vector<std::unique_ptr<ImagePainterGL<float>>> made;
  // The same image is drawn by two painters, at positions 0 and 10.
  for (float position : {0.0f, 10.0f}) {
    auto painter = std::make_unique<ImagePainterGL<float>>();
    painter->setContextGuard(&contextGuard());
    painter->setImage(*image);
    // The corners match the painter's box, so the image is drawn where the
    // scene is framed.
    const BoundingBox<float> box = painter->boundingBox();
    const Vector<float> far = box.getVertex2();
    // The four corners span the box's far x and y in the z = 0 plane: (0,0), (far x,0), (far x,far
    // y), (0,far y).
    Vertices<float> corners(3, 0, 4, 0);
    for (const auto& c : {std::vector<float>{0, 0, 0}, std::vector<float>{far[0], 0, 0},
                          std::vector<float>{far[0], far[1], 0}, std::vector<float>{0, far[1], 0}})
      corners.append(Vector<float>(c));
    painter->setCorners(corners);
    painter->setPosition(position);
    // Both painters are built before any goes on the canvas, so a failure while building adds
    // nothing.
    made.push_back(std::move(painter));
  }
  // Moving the unique_ptr keeps the image at its address, so the painters' references to it stay
  // valid.
  images.push_back(std::move(image));
  for (auto& painter : made) {
    imagePainters.push_back(std::move(painter));
    canvas->addPainter(*imagePainters.back());
  }
}

void ShapeViewerMediator::processSelectionChange() {
  atGuiBoundary([&] {
    ShapePainterAttributesGL common;
    common.clear();
    bool any = false;
    for (std::size_t i = 0; i < painters.size(); ++i) {
      QListWidgetItem* item = listBox != nullptr ? listBox->item(static_cast<int>(i)) : nullptr;
      // Selection comes from the list box row of the same index; with no list box every painter is
      // unselected.
      painters[i]->setSelected(item != nullptr && item->isSelected());
      if (!painters[i]->isSelected()) continue;
      const ShapePainterAttributesGL& a = painters[i]->getProxy()->getAttributes();
      // The first selected painter seeds the common attributes and each later one narrows them.
      common = any ? common.intersection(a) : a;
      any = true;
    }
    if (attributesEditor != nullptr) {
      attributesEditor->setAttributes(common);
      // With nothing selected the editor shows the cleared attributes and is disabled.
      attributesEditor->setEnabled(any);
    }
  });
}

ShapePainterAttributesGL ShapeViewerMediator::intersectSelectionAttributes() const {
  // Same merge as processSelectionChange but from the painters' own flags, without reading the
  // list box; with nothing selected the result is the cleared set.
  ShapePainterAttributesGL common;
  common.clear();
  bool any = false;
  for (ShapeViewerPainterGL* painter : painters) {
    if (!painter->isSelected()) continue;
    const ShapePainterAttributesGL& a = painter->getProxy()->getAttributes();
    common = any ? common.intersection(a) : a;
    any = true;
  }
  return common;
}

void ShapeViewerMediator::processAttributesChange() {
  atGuiBoundary([&] {
    // Connected by setAttributesEditor; the list box is also used unchecked, so both must be set
    // before an edit arrives.
    const ShapePainterAttributesGL edit = attributesEditor->getAttributes();
    for (ShapeViewerPainterGL* painter : painters) {
      if (!painter->isSelected()) continue;
      ShapePainterAttributesGL a = painter->getProxy()->getAttributes();
      // Each selected painter keeps its own attributes and takes only what update copies from the
      // edit.
      a.update(edit);
      painter->getProxy()->setAttributes(a);
    }
    repaint();
    listBox->setPainters(painters);
  });
}

void ShapeViewerMediator::toggleSelectedPaintersVisibility() {
  atGuiBoundary([&] {
    bool any = false;
    for (auto it = painters.rbegin(); it != painters.rend(); ++it) {
      if (!(*it)->isSelected()) continue;
      ShapePainterAttributesGL a = (*it)->getProxy()->getAttributes();
      // Each painter flips on its own, so a mixed selection swaps states rather than all becoming
      // alike.
      a.setVisibility(!a.getVisibility());
      (*it)->getProxy()->setAttributes(a);
      any = true;
    }
    // With nothing selected neither the editor nor the canvas is touched.
    if (!any) return;
    attributesEditor->setAttributes(intersectSelectionAttributes());
    repaint();
  });
}

void ShapeViewerMediator::deleteSelectedPainters() {
  atGuiBoundary([&] {
    // Walking from the end keeps the indices still to visit valid after an erase: with painters 0
    // and 2 selected in three, 2 goes first, then 0.
    for (std::size_t i = painters.size(); i-- > 0;) {
      if (!painters[i]->isSelected()) continue;
      ShapeViewerPainterGL* painter = painters[i];
      painters.erase(painters.begin() + static_cast<std::ptrdiff_t>(i));
      releasePainter(painter);
    }
    listBox->setPainters(painters);
    attributesEditor->clear();
    attributesEditor->setEnabled(false);
    // The canvas is reinitialized after its painters have been removed.
    canvas->initializeGL();
    repaint();
  });
}

void ShapeViewerMediator::processParameterChange(const ParameterData& data) {
  atGuiBoundary([&] {
    for (ShapeViewerPainterGL* painter : painters)
      static_cast<ExtendedShapeViewerPainterGL*>(painter)->setParameterData(data);
    repaint();
  });
}

void ShapeViewerMediator::runColorPeriodicityDialog() {
  atGuiBoundary([&] {
    IntRequest request;
    request.title = "Input";
    request.label = "Set color periodicity";
    request.value = colorCycleLength;
    request.minimum = 1;
    request.maximum = maximumCycleLength;
    request.step = 1;
    // A cancelled dialog changes nothing.
    const std::optional<int> answer = UiServices::current().getInt(parentWidget(), request);
    if (!answer) return;
    // The value is stored for the next start and used at once, but shapes already added keep their
    // colours; only later additions follow the new length.
    QSettings().setValue("color-cycle-length", *answer);
    colorCycleLength = *answer;
  });
}
