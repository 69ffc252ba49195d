/*
 * Builds the application window: the pose and scale bar panels, the canvas, the shape list, the
 * parameter and attribute editors and a slice box, all handed to a mediator that joins them. The
 * menus are built after the mediator, because several actions and menu sections come from it.
 * Shapes, images and voxel matrices are opened through openReporting, so a failure is printed to
 * standard error and does not leave the handler. Each loaded shape is scaled by displayScaling
 * first, which is why the scaling can change only while no shape is loaded. Window size, position,
 * folders and choices are kept in QSettings.
 */
#include "app/shapeviewermainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>
#include <iostream>

#include "app/parameterpanel.h"
#include "app/shapeviewerattributeseditor.h"
#include "app/shapeviewerlistbox.h"
#include "app/shapeviewermediator.h"
#include "images/image.h"
#include "images/voxelmatrix.h"
#include "linalg/vremimatrix.h"
#include "shapes/quadmesh.h"
#include "shapes/shape.h"
#include "shapes/trimesh.h"
#include "support/exception.h"
#include "viewer/guiboundary.h"
#include "viewer/krorenderingvideo.h"
#include "viewer/qinputbox.h"
#include "viewer/uiservices.h"
#include "viewer/viewercanvasgl.h"
#include "viewer/viewerposepanel.h"
#include "viewer/viewerscalebarpanel.h"

namespace {

// The scale factor used when none is stored, or when the stored one is out of range.
const int defaultScaling = 10;

// The form in which a file that cannot be opened is reported.
void reportUnopened(const std::string& where, const std::string& what) {
  std::cerr << "Exception raised:" << std::endl << where << std::endl << what << std::endl;
}

// Runs an opening step; whatever it raises is reported and stops it there.
template <typename F>
void openReporting(F&& f) {
  // Only Exception and std::exception are caught; anything else is passed on to the caller.
  try {
    f();
  } catch (const Exception& e) {
    reportUnopened(e.getWhere(), e.getWhat());
  } catch (const std::exception& e) {
    reportUnopened("<unknown>", e.what());
  }
}

// A missing, invalid or empty stored size falls back to 400 by 300.
QSize dialogSize() {
  const QVariant stored = QSettings().value("openFileDialogSize");
  const QSize size = stored.toSize();
  return stored.isValid() && size.isValid() && !size.isEmpty() ? size : QSize(400, 300);
}

}  // namespace

ShapeViewerMainWindow::ShapeViewerMainWindow() : QWidget(nullptr), menuBar(nullptr) {
  auto* sideFrame = new QFrame(this);
  attributesEditor = new ShapeViewerAttributesEditor(sideFrame);
  attributesEditor->setImmediate(true);
  listBox = new ShapeViewerListBox(sideFrame);
  posePanel = new ViewerPosePanel(this);
  scaleBarPanel = new ViewerScaleBarPanel(this);
  parameterPanel = new ParameterPanel(this);
  // Made without a parent; it gets one when it is added to the row layout below.
  auto* canvas = new ViewerCanvasGL(nullptr);
  auto* sliceBox = new QInputBox("Slice", sideFrame, 0, 100, "");
  sliceBox->setEnabled(true);

  mediator = new ShapeViewerMediator(this);
  mediator->setAttributesEditor(*attributesEditor);
  mediator->setCanvas(*canvas);
  mediator->setListBox(*listBox);
  mediator->setPosePanel(*posePanel);
  mediator->setSliceCompositeBox(*sliceBox);
  mediator->setScaleBarPanel(*scaleBarPanel);
  mediator->setParameterPanel(*parameterPanel);
  // Called after every widget has been set on the mediator.
  mediator->initialize();

  // Must follow the mediator's creation, since the menus connect to the mediator and have it fill
  // parts of them.
  buildMenuBar();

  auto* leftColumn = new QVBoxLayout;
  leftColumn->addWidget(posePanel, 0);
  leftColumn->addWidget(scaleBarPanel, 0);
  auto* sideLayout = new QVBoxLayout(sideFrame);
  sideLayout->setSpacing(0);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->addStretch(0);
  sideLayout->addWidget(listBox, 1);
  sideLayout->addWidget(parameterPanel, 0);
  sideLayout->addWidget(attributesEditor, 0);
  sideLayout->addWidget(sliceBox, 0);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(5, 5, 5, 5);
  row->setSpacing(5);
  row->addLayout(leftColumn);
  row->addWidget(canvas, 1);
  row->addWidget(sideFrame, 0);
  auto* windowLayout = new QVBoxLayout(this);
  windowLayout->setSpacing(0);
  windowLayout->setContentsMargins(0, 0, 0, 0);
  // The menu bar sits above the row and is not part of it.
  windowLayout->setMenuBar(menuBar);
  windowLayout->addLayout(row);

  QSettings settings;
  const QSize stored = settings.value("shapeViewerMainWindow/size").toSize();
  // Without a usable stored size the window takes 70% of the primary screen: 1920 by 1080 gives
  // 1344 by 756.
  if (settings.contains("shapeViewerMainWindow/size") && stored.isValid() && !stored.isEmpty()) {
    resize(stored);
  } else {
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    resize(static_cast<int>(desktop.width() * 0.7), static_cast<int>(desktop.height() * 0.7));
  }
  if (settings.contains("shapeViewerMainWindow/position")) move(settings.value("shapeViewerMainWindow/position").toPoint());

  // Quitting closes the window, so closeEvent runs, and with WA_DeleteOnClose so does the
  // destructor that saves the geometry.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);
  setAttribute(Qt::WA_DeleteOnClose);
  setAcceptDrops(true);
}

ShapeViewerMainWindow::~ShapeViewerMainWindow() {
  // Deleted in the destructor body, which runs before the child widgets it was given are destroyed
  // with the window.
  delete mediator;
  mediator = nullptr;
  QSettings settings;
  settings.setValue("shapeViewerMainWindow/size", size());
  settings.setValue("shapeViewerMainWindow/position", pos());
}

void ShapeViewerMainWindow::buildMenuBar() {
  menuBar = new QMenuBar(this);
  QMenu* file = menuBar->addMenu("File");
  QAction* load = file->addAction("Load shape...", this, QOverload<>::of(&ShapeViewerMainWindow::openShapeFile));
  load->setShortcut(QKeySequence("CTRL+O"));
  file->addAction("Load image...", this, &ShapeViewerMainWindow::openImageFile);
  file->addAction("Load voxel matrix...", this, QOverload<>::of(&ShapeViewerMainWindow::loadVoxelMatrix));
  file->addAction("Color periodicity...", mediator, &ShapeViewerMediator::runColorPeriodicityDialog);
  mediator->populateFileMenu(*file);
  file->addSeparator();
  QAction* quit = file->addAction("Quit", qApp, &QCoreApplication::quit);
  quit->setShortcut(QKeySequence("CTRL+Q"));

  QMenu* pose = menuBar->addMenu("Pose");
  pose->addAction("Scaling", this, &ShapeViewerMainWindow::runScalingDialog);
  pose->addSeparator();
  mediator->populatePoseMenu(*pose);

  QMenu* view = menuBar->addMenu("View");
  // Each action starts checked, because every panel starts shown.
  const std::pair<const char*, void (ShapeViewerMainWindow::*)()> toggles[] = {
      {"Pose panel", &ShapeViewerMainWindow::togglePosePanelView},
      {"Shape list", &ShapeViewerMainWindow::toggleListBoxView},
      {"Attributes", &ShapeViewerMainWindow::toggleAttributesEditorView}};
  for (const auto& t : toggles) {
    QAction* action = view->addAction(t.first, this, t.second);
    action->setCheckable(true);
    action->setChecked(true);
  }
  menuBar->addSeparator();
  menuBar->addAction("About", this, &ShapeViewerMainWindow::about);
}

Vector<float> ShapeViewerMainWindow::readScaling() {
  int factor = defaultScaling;
  const QVariant stored = QSettings().value("scaling");
  if (stored.isValid()) {
    bool ok = false;
    const int value = stored.toInt(&ok);
    // Only an integer from 1 to 1000 is taken; anything else leaves 10.
    if (ok && value >= 1 && value <= 1000) factor = value;
  }
  Vector<float> s(3);
  // The same factor is used on all three axes.
  for (int i = 0; i < 3; ++i) s[i] = static_cast<float>(factor);
  return s;
}

void ShapeViewerMainWindow::setScaling(const Vector<float>& s) {
  displayScaling = s;
  mediator->setScaling(s);
}

void ShapeViewerMainWindow::setBatchMode(bool on) { mediator->setBatchMode(on); }

QStringList ShapeViewerMainWindow::runOpenDialog(const QStringList& filters, bool several) {
  QSettings settings;
  FileDialogRequest request;
  request.directory = QDir(settings.value("inputDirectory", QDir::currentPath()).toString()).absolutePath();
  request.nameFilters = filters;
  // Takes the first filter, so the list must not be empty.
  request.selectedNameFilter = filters.first();
  request.size = dialogSize();
  request.fileMode = several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
  request.acceptMode = QFileDialog::AcceptOpen;
  const FileDialogAnswer answer = UiServices::current().runFileDialog(nullptr, request);
  // A cancelled dialog returns an empty list and saves nothing; the folder and size are stored
  // only after an accepted choice.
  if (!answer.accepted || answer.files.isEmpty()) return {};
  settings.setValue("inputDirectory", answer.directory);
  settings.setValue("openFileDialogSize", answer.size);
  return answer.files;
}

void ShapeViewerMainWindow::openShapeFile() {
  const QStringList files = runOpenDialog({"All files (*)", "Vertices files (*.vx)", "Curve files (*.cv)",
                                          "VertexStack files (*.vs)", "CurveStack files (*.cs)",
                                          "QuadMesh files (*.qm)", "TriMesh files (*.tm)"},
                                         true);
  for (const QString& file : files) openShapeFile(file);
}

void ShapeViewerMainWindow::openShapeFile(const QString& path) {
  openReporting([&] {
    const std::string name = path.toUtf8().toStdString();
    std::unique_ptr<Shape<float>> shape(Shape<float>::loadFile(name));
    // A diagonal matrix with the factors on its diagonal; a factor of 10 gives diag(10, 10, 10).
    Matrix<float> scaling(3, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) scaling(i, j) = i == j ? displayScaling[i] : 0.0f;
    shape->multiply(scaling);
    if (auto* quads = dynamic_cast<QuadMesh<float>*>(shape.get())) {
      // A quad mesh goes on without caps or colours, and without a word.
      try {
        quads->buildCaps();
        const std::string colorFile = sideFileName(name, ".qm", ".vcolors.qm");
        // An empty side-file name means no colours are loaded.
        if (!colorFile.empty()) {
          std::unique_ptr<Shape<int>> colors(Shape<int>::loadFile(colorFile));
          if (auto* quadColors = dynamic_cast<QuadMesh<int>*>(colors.get())) {
            quads->setVertexColors(quadColors);
            // The pointer passes to the mesh; a side file of any other shape kind is deleted along
            // with colors.
            colors.release();
          }
        }
      } catch (const Exception&) {
      }
    } else if (auto* mesh = dynamic_cast<TriMesh<float>*>(shape.get())) {
      const std::string colorFile = sideFileName(name, ".tm", ".vcolors.tm");
      if (!colorFile.empty()) {
        try {
          std::unique_ptr<Shape<int>> colors(Shape<int>::loadFile(colorFile));
          if (auto* meshColors = dynamic_cast<TriMesh<int>*>(colors.get())) {
            mesh->setVertexColors(meshColors);
            colors.release();
          }
        } catch (const Exception& e) {
          // The error is printed, and the mesh is still added without colours.
          std::cerr << e << std::endl;
        }
      }
    }
    // The mediator takes the shape together with the file name it came from.
    mediator->addShape(std::move(shape), name);
  });
}

void ShapeViewerMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry URLs are accepted.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ShapeViewerMainWindow::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  // Each file is opened in turn; since each goes through openReporting, one failure does not stop
  // the rest.
  for (const QUrl& url : event->mimeData()->urls()) openShapeFile(url.toLocalFile());
  event->acceptProposedAction();
}

void ShapeViewerMainWindow::closeEvent(QCloseEvent* event) {
  // "Quit" closes the window too (on aboutToQuit): on either road the
  // recorder would otherwise drop its frames with the mediator, unasked.
  atGuiBoundary([this] { mediator->getVideoRecorder().finishRecording(); });
  // The base handler then lets the close go on.
  QWidget::closeEvent(event);
}

void ShapeViewerMainWindow::loadVoxelMatrix() {
  const QStringList files = runOpenDialog({"Voxel matrix (*.vm)"}, false);
  // Only one file can be chosen, so only the first is used.
  if (!files.isEmpty()) loadVoxelMatrix(files.first().toUtf8().toStdString());
}

void ShapeViewerMainWindow::loadVoxelMatrix(const std::string& path) {
  openReporting([&] {
    // The constructor reads the file; whatever it raises is reported by openReporting.
    const VoxelMatrix<float> matrix(path);
    mediator->addVoxelMatrix(matrix);
  });
}

void ShapeViewerMainWindow::openImageFile() {
  openReporting([&] {
    QSettings settings;
    QString file = settings.value("imageFile").toString();
    // True while the file comes from the settings rather than from the dialog.
    bool stored = true;
    // A file moved or deleted since it was chosen is chosen again.
    if (file.isEmpty() || QFileInfo(file).isRelative() || !QFileInfo(file).isFile()) {
      FileDialogRequest request;
      request.caption = "Load image...";
      request.directory = QDir(settings.value("inputDirectory", QDir::currentPath()).toString()).absolutePath();
      request.nameFilters = QStringList{"Image files (*.tif *.tiff *.lsm *.img)", "All files (*)"};
      request.selectedNameFilter = request.nameFilters.first();
      request.fileMode = QFileDialog::ExistingFile;
      request.acceptMode = QFileDialog::AcceptOpen;
      const FileDialogAnswer answer = UiServices::current().runFileDialog(this, request);
      if (!answer.accepted || answer.files.isEmpty()) return;
      // Made absolute, so the isRelative test passes on the next run.
      file = QFileInfo(answer.files.first()).absoluteFilePath();
      stored = false;
    }
    // Only an image that is shown is kept for next time: a file that cannot
    // be read or drawn would otherwise be opened again at every later choice,
    // with no dialog left to choose another.
    try {
      mediator->addImage(std::make_unique<Image>(file.toUtf8().toStdString(), std::string()));
    } catch (...) {
      if (stored) settings.remove("imageFile");
      // Passed on to openReporting, which reports it.
      throw;
    }
    // A file chosen in the dialog is stored only after it was added.
    if (!stored) settings.setValue("imageFile", file);
  });
}

void ShapeViewerMainWindow::runScalingDialog() {
  // Shapes are scaled once, when they are loaded, so a new factor would not match the shapes
  // already shown.
  if (mediator->numShapes() > 0) {
    UiServices::current().warning(this, "Corvane",
                                  "Cannot change scale when shapes already loaded.\n\nClose all shapes before retrying.");
    return;
  }
  IntRequest request;
  request.label = "Scale factor (1-1000):";
  // The first component is shown as the current factor.
  request.value = displayScaling.getSize() > 0 ? static_cast<int>(displayScaling[0]) : defaultScaling;
  request.minimum = 1;
  request.maximum = 1000;
  request.step = 1;
  const std::optional<int> answer = UiServices::current().getInt(this, request);
  if (!answer) return;
  // Stored before it is applied; readScaling reads this key.
  QSettings().setValue("scaling", *answer);
  Vector<float> s(3);
  for (int i = 0; i < 3; ++i) s[i] = static_cast<float>(*answer);
  setScaling(s);
}

void ShapeViewerMainWindow::togglePosePanelView() {
  // The pose and scale bar panels show or hide together, following the pose panel's state.
  const bool show = posePanel->isHidden();
  posePanel->setVisible(show);
  scaleBarPanel->setVisible(show);
}

void ShapeViewerMainWindow::toggleListBoxView() { listBox->setVisible(listBox->isHidden()); }

void ShapeViewerMainWindow::toggleAttributesEditorView() {
  attributesEditor->setVisible(attributesEditor->isHidden());
}

std::unique_ptr<QDialog> ShapeViewerMainWindow::makeAboutBox() {
  // The unique_ptr owns the dialog; the window is its parent only for placement and style.
  auto dialog = std::make_unique<QDialog>(this);
  dialog->setModal(true);
  auto* frame = new QFrame(dialog.get());
  frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  auto* label = new QLabel(frame);
  label->setTextFormat(Qt::RichText);
  label->setAlignment(Qt::AlignLeft);
  label->setText(
      " <b>Corvane 2019.01.15</b>"
      "<p>A viewer for 3-D shapes reconstructed from image stacks: vertex sets, curves, stacks, "
      "quad and triangle meshes, images and voxel matrices.</p>"
      "<p>Made by the Corvane developers.<br />Home page: the Corvane project repository.</p>"
      "<p><b>Contact:</b><br />The Corvane developers, through the project's issue tracker.</p>");
  label->setWordWrap(true);
  // The label is as wide as 46 'x' characters, and its text wraps within that.
  label->setFixedWidth(label->fontMetrics().horizontalAdvance(QString(46, QChar('x'))));
  auto* frameLayout = new QHBoxLayout(frame);
  frameLayout->setContentsMargins(5, 5, 5, 5);
  frameLayout->setSpacing(0);
  frameLayout->addWidget(label);
  frameLayout->addStretch(1);
  frame->setFixedSize(frame->minimumSizeHint());
  auto* ok = new QPushButton(" OK ", dialog.get());
  ok->setFixedSize(ok->sizeHint());
  connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch(1);
  buttonRow->addWidget(ok);
  buttonRow->addStretch(1);
  auto* layout = new QVBoxLayout(dialog.get());
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(10);
  layout->addWidget(frame);
  layout->addLayout(buttonRow);
  layout->addStretch(1);
  dialog->setFixedSize(dialog->sizeHint());
  return dialog;
}

// Runs the dialog modally; the dialog is deleted when exec returns and the temporary goes out of
// scope.
void ShapeViewerMainWindow::about() { makeAboutBox()->exec(); }
