#include "app/shapeviewermainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QUrl>
#include <GL/gl.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/shapeviewerattributeseditor.h"
#include "app/shapeviewerprogram.h"
#include "images/image.h"
#include "images/imagewriter.h"
#include "images/tiffhandle.h"
#include "images/voxelmatrix.h"
#include "painters/imagepaintergl.h"
#include "painters/voxelmatrixslicepaintergl.h"
#include "shapes/quadmesh.h"
#include "shapes/trimesh.h"
#include "support/valueerror.h"
#include "support/raise.h"
#include "tests/app/apptesting.h"
#include "tests/gltexture.h"
#include "viewer/krorenderingvideo.h"
#include "viewer/landmarksdelegate.h"
#include "viewer/qinputbox.h"
#include "viewer/viewercanvasgl.h"
#include "viewer/viewerposepanel.h"
#include "viewer/viewerscalebarpanel.h"

using namespace apptesting;

namespace {

struct Entry {
  QString text;
  QString shortcut;
  bool checkable;
};

std::vector<Entry> entries(QMenu* menu) {
  std::vector<Entry> result;
  for (QAction* a : menu->actions())
    result.push_back({a->isSeparator() ? "-" : a->text(), a->shortcut().toString(), a->isCheckable()});
  return result;
}

QMenu* menuNamed(QMenuBar& bar, const QString& title) {
  for (QAction* a : bar.actions())
    if (a->text() == title) return a->menu();
  return nullptr;
}

using WindowTest = AppTest;
// The tests that place the mouse pointer: the build runs them one at a time.
using WindowPointerTest = AppTest;

}  // namespace

TEST_F(WindowTest, MenuCatalogue) {
  QMenuBar& bar = window->getMenuBar();
  QStringList barTexts;
  for (QAction* a : bar.actions()) barTexts << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(barTexts, (QStringList{"File", "Pose", "View", "-", "About"}));
  EXPECT_EQ(window->windowTitle(), "");

  const std::vector<std::pair<QString, QStringList>> menus = {
      {"File",
       {"Load shape...", "Load image...", "Load voxel matrix...", "Color periodicity...", "Snapshot",
        "Snapshot (cropped)", "Record", "Clear landmarks", "Save landmarks...", "-", "Quit"}},
      {"Pose",
       {"Scaling", "-", "Standard pose 1", "Standard pose 2", "Standard pose 3", "Reverse standard pose 1",
        "Reverse standard pose 2", "Reverse standard pose 3", "-", "Toggle animation", "Toggle random motion",
        "Toggle spinning motion", "Set motion angle...", "Set motion timeout..."}},
      {"View", {"Pose panel", "Shape list", "Attributes"}}};
  for (const auto& m : menus) {
    QMenu* menu = menuNamed(bar, m.first);
    ASSERT_NE(menu, nullptr) << m.first.toStdString();
    QStringList texts;
    for (const Entry& e : entries(menu)) {
      texts << e.text;
      const QString shortcut = e.text == "Load shape..." ? "Ctrl+O" : e.text == "Quit" ? "Ctrl+Q" : "";
      EXPECT_EQ(e.shortcut, shortcut) << e.text.toStdString();
      EXPECT_EQ(e.checkable, m.first == "View") << e.text.toStdString();
    }
    EXPECT_EQ(texts, m.second);
  }
  for (QAction* a : menuNamed(bar, "View")->actions()) EXPECT_TRUE(a->isChecked());
}

TEST_F(WindowTest, AboutBox) {
  const auto box = window->makeAboutBox();
  EXPECT_TRUE(box->isModal());
  EXPECT_EQ(box->windowTitle(), "");
  const auto* label = box->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->text().startsWith(" <b>Corvane 2019.01.15</b>"));
  EXPECT_TRUE(label->text().contains("<p><b>Contact:</b><br />"));
  auto* ok = box->findChild<QPushButton*>();
  EXPECT_EQ(ok->text(), " OK ");
  box->show();
  ok->click();
  EXPECT_EQ(box->result(), QDialog::Accepted);
}

TEST_F(WindowTest, SidePanelsAndViewToggles) {
  QStringList groups;
  for (auto* g : window->findChildren<QGroupBox*>()) groups << g->title();
  EXPECT_TRUE(groups.contains("Parametric maps"));
  EXPECT_TRUE(groups.contains("Scale bar"));
  auto* pose = window->findChild<ViewerPosePanel*>();
  auto* scaleBar = window->findChild<ViewerScaleBarPanel*>();
  QMenu* view = menuNamed(window->getMenuBar(), "View");
  view->actions()[0]->trigger();
  EXPECT_TRUE(pose->isHidden());
  EXPECT_TRUE(scaleBar->isHidden());
  view->actions()[0]->trigger();
  EXPECT_FALSE(pose->isHidden());
  EXPECT_FALSE(scaleBar->isHidden());
  view->actions()[1]->trigger();
  EXPECT_TRUE(list().isHidden());
  view->actions()[2]->trigger();
  EXPECT_TRUE(window->findChild<ShapeViewerAttributesEditor*>()->isHidden());
}

TEST_F(WindowTest, GeometryIsRestoredFromTheLastClose) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(window->size(), QSize(int(screen.width() * 0.7), int(screen.height() * 0.7)));
  window->resize(500, 400);
  window->move(30, 40);
  delete window;
  window = nullptr;
  QSettings settings;
  EXPECT_EQ(settings.value("shapeViewerMainWindow/size").toSize(), QSize(500, 400));
  EXPECT_TRUE(settings.contains("shapeViewerMainWindow/position"));
  window = new ShapeViewerMainWindow;
  EXPECT_EQ(window->size(), QSize(500, 400));
  EXPECT_EQ(window->pos(), QPoint(30, 40));
  delete window;
  settings.setValue("shapeViewerMainWindow/size", "tall");
  window = new ShapeViewerMainWindow;
  EXPECT_EQ(window->size(), QSize(int(screen.width() * 0.7), int(screen.height() * 0.7)));
}

TEST_F(WindowTest, ScalingSettingIsChecked) {
  const struct {
    QVariant stored;
    float factor;
  } cases[] = {{QVariant(), 10}, {3, 3}, {1000, 1000}, {0, 10}, {-5, 10}, {5000, 10}, {"ten", 10}};
  for (const auto& c : cases) {
    QSettings settings;
    settings.remove("scaling");
    if (c.stored.isValid()) settings.setValue("scaling", c.stored);
    EXPECT_EQ(values(ShapeViewerMainWindow::readScaling()), (std::vector<float>{c.factor, c.factor, c.factor}))
        << c.stored.toString().toStdString();
  }
}

TEST_F(WindowTest, OpeningAppliesTheScalingAndReportsInThreeLines) {
  window->setScaling(uniform(10));
  CerrCapture errors;
  open("p.vx", point);
  ASSERT_EQ(mediator().numShapes(), 1);
  EXPECT_EQ(values(dynamic_cast<const Vertices<float>&>(proxy(0).getShape())[0]), (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(errors.text(), "");

  open("flat.vx", "# 6\n# 2\n# 1\n1 2\n");
  const auto report = lines(errors.text());
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[0], "Exception raised:");
  EXPECT_NE(report[2].find("Incompatible vector and matrix dimensions"), std::string::npos);
  EXPECT_EQ(mediator().numShapes(), 1);
}

TEST_F(WindowTest, SideFilesOfMeshes) {
  dir.directory("a.tm");
  dir.file("a.tm/b-parameters.df", "T\n1\n2\n3\n");
  {
    CerrCapture errors;
    open("a.tm/b.tm", triangle);
    const auto report = lines(errors.text());
    EXPECT_EQ(std::count(report.begin(), report.end(), "Exception raised:"), 1);
    EXPECT_NE(errors.text().find(dir.path("a.tm/b.vcolors.tm")), std::string::npos) << errors.text();
    EXPECT_EQ(report.back(), "");
    EXPECT_EQ(mediator().numShapes(), 1);
  }
  {
    // The colours of another kind are ignored; a quad mesh is silent.
    CerrCapture errors;
    dir.file("c-parameters.df", "T\n1\n2\n3\n");
    dir.file("c.vcolors.tm", point);
    open("c.tm", triangle);
    open("q.qm", "# 4\n" + stackBody);
    EXPECT_EQ(errors.text(), "");
    EXPECT_EQ(dynamic_cast<const TriMesh<float>&>(proxy(1).getShape()).getVertexColors(), nullptr);
  }
  {
    CerrCapture errors;
    dir.file("d-parameters.df", "T\n1\n2\n3\n");
    dir.file("d.vcolors.tm", triangleColors);
    open("d.tm", triangle);
    EXPECT_EQ(errors.text(), "");
    const auto* colors = dynamic_cast<const TriMesh<float>&>(proxy(3).getShape()).getVertexColors();
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(values((*colors)[1]), (std::vector<int>{0, 255, 0}));
    // A mesh under another name never reads itself as its side files.
    open("mesh.txt", triangle);
    EXPECT_EQ(errors.text(), "");
  }
}

TEST_F(WindowTest, ClosedQuadMeshCapsShareTheScale) {
  window->setScaling(uniform(10));
  open("tube.qm", "# 4\n" + stackBody);
  const auto& mesh = dynamic_cast<const QuadMesh<float>&>(proxy(0).getShape());
  ASSERT_NE(mesh.getBeginCap(), nullptr);
  const auto& cap = *mesh.getBeginCap();
  ASSERT_EQ(cap[0].getNumVertices(), 3);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(values(cap[0][j]), values(mesh[0][j]));
  EXPECT_EQ(values(mesh[1][1]), (std::vector<float>{10, 0, 10}));
}

TEST_F(WindowTest, ShapeDialogRequestsAndRemembers) {
  const std::string a = dir.file("a.vx", point);
  const std::string b = dir.file("b.vx", point);
  FileDialogAnswer answer;
  answer.accepted = true;
  answer.files = QStringList{QString::fromStdString(b), QString::fromStdString(a)};
  answer.directory = QString::fromStdString(dir.path());
  answer.size = QSize(640, 480);
  ui.fileDialogAnswers.push_back(answer);
  window->openShapeFile();
  ASSERT_EQ(ui.fileDialogRequests.size(), 1u);
  const FileDialogRequest& first = ui.fileDialogRequests[0];
  EXPECT_EQ(first.caption, "");
  EXPECT_EQ(first.directory, QDir::currentPath());
  EXPECT_EQ(first.size, QSize(400, 300));
  EXPECT_EQ(first.fileMode, QFileDialog::ExistingFiles);
  EXPECT_EQ(first.nameFilters,
            (QStringList{"All files (*)", "Vertices files (*.vx)", "Curve files (*.cv)", "VertexStack files (*.vs)",
                         "CurveStack files (*.cs)", "QuadMesh files (*.qm)", "TriMesh files (*.tm)"}));
  EXPECT_EQ(first.selectedNameFilter, "All files (*)");
  EXPECT_EQ(list().item(0)->toolTip().toStdString(), b);
  EXPECT_EQ(list().item(1)->toolTip().toStdString(), a);

  window->loadVoxelMatrix();  // cancelled
  ASSERT_EQ(ui.fileDialogRequests.size(), 2u);
  const FileDialogRequest& second = ui.fileDialogRequests[1];
  EXPECT_EQ(second.directory.toStdString(), dir.path());
  EXPECT_EQ(second.size, QSize(640, 480));
  EXPECT_EQ(second.nameFilters, QStringList{"Voxel matrix (*.vm)"});
  EXPECT_EQ(second.fileMode, QFileDialog::ExistingFile);
  EXPECT_EQ(QSettings().value("openFileDialogSize").toSize(), QSize(640, 480));

  QSettings().setValue("openFileDialogSize", "wide");
  window->openShapeFile();
  EXPECT_EQ(ui.fileDialogRequests[2].size, QSize(400, 300));
}

TEST_F(WindowTest, VoxelMatricesAndImagesReportFailuresInThreeLines) {
  CerrCapture errors;
  window->loadVoxelMatrix(dir.path("missing.vm"));
  EXPECT_EQ(lines(errors.text()), (std::vector<std::string>{"Exception raised:", "void VoxelMatrix<T>::load(const string&)",
                                                             "Cannot open file for reading"}));
  EXPECT_TRUE(mediator().getSlicePainters().empty());

  CerrCapture imageErrors;
  FileDialogAnswer answer;
  answer.accepted = true;
  answer.files = QStringList{QString::fromStdString(dir.file("broken.tif", "not an image"))};
  ui.fileDialogAnswers.push_back(answer);
  window->openImageFile();
  ASSERT_EQ(ui.fileDialogRequests.size(), 1u);
  EXPECT_EQ(ui.fileDialogRequests[0].caption, "Load image...");
  EXPECT_EQ(ui.fileDialogRequests[0].nameFilters,
            (QStringList{"Image files (*.tif *.tiff *.lsm *.img)", "All files (*)"}));
  EXPECT_EQ(lines(imageErrors.text()).size(), 3u);
  EXPECT_EQ(lines(imageErrors.text())[0], "Exception raised:");
}

namespace {

// A stack of 8- or 16-bit grey pages, rows x columns samples each, written
// page by page with the image writer; sample (i, j) of page p is
// value(i, j, p), stored as its low bits. Pages of signed samples say so in
// their sample format.
void writeGreyStack(const std::string& path, int depth, int rows, int columns, int pages,
                    const std::function<std::uint16_t(int, int, int)>& value, bool signedSamples = false) {
  TiffHandle::writeFile(path, false, "writeGreyStack", [&](TIFF* tif) {
    ImageWriter writer;
    Image page(columns, rows, depth);
    for (int p = 0; p < pages; ++p) {
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
          const std::uint16_t sample = value(i, j, p);
          if (depth == 8)
            page.getPixels()[i][j] = static_cast<unsigned char>(sample);
          else
            std::memcpy(page.getPixels()[i] + 2 * j, &sample, sizeof sample);
        }
      // libtiff takes no format change once pixels are written.
      if ((signedSamples && !TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT)) ||
          !writer.writeTIFF(page, tif) || !TIFFWriteDirectory(tif))
        return false;
    }
    return true;
  });
}

}  // namespace

// Stacks of 12-bit samples (nearly all of them above 255) and of signed
// 16-bit samples are shown as the picture their values make: each slice the
// slice box reaches is the one linear map of the volume's range onto the
// grey levels, in the image the slice painter holds and in its texture.
TEST_F(WindowTest, WideVolumeSlicesAreTheLinearMapOfTheirValues) {
  ASSERT_TRUE(showAndExpose(*window));
  ViewerCanvasGL& canvas = *mediator().getCanvas();
  REQUIRE_GL_CONTEXT(canvas);
  struct Case {
    const char* name;
    bool signedSamples;
    float lowest, highest;
    std::function<std::uint16_t(int, int, int)> value;
  };
  const Case cases[] = {
      {"12 bits", false, 0, 4095,
       [](int i, int j, int p) {
         return static_cast<std::uint16_t>(i == 7 && j == 15 && p == 3 ? 4095 : (37 * (16 * i + j) + 611 * p) % 4096);
       }},
      // A difference volume: the negative voxels are the darker ones.
      {"signed 16 bits", true, -3827, 2751,
       [](int i, int j, int p) {
         const int v = i == 0 && j == 0 && p == 0 ? -3827 : (i == 7 && j == 15 && p == 3 ? 2751 : 50 * (i + j + p) - 1000);
         return static_cast<std::uint16_t>(v);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path(std::string(c.name) + ".tif");
    writeGreyStack(path, 16, 8, 16, 4, c.value, c.signedSamples);
    window->loadVoxelMatrix(path);
    const VoxelMatrixSlicePainterGL<float, float>& painter = *mediator().getSlicePainters().back();
    const VoxelMatrix<float>& volume = painter.getVoxelMatrix();
    ASSERT_EQ(values(volume.range()), (std::vector<float>{c.lowest, c.highest}));
    QSpinBox& spin = *window->findChild<QInputBox*>()->findChild<QSpinBox*>();
    ASSERT_EQ(spin.maximum(), volume.getSize3() - 1);
    ASSERT_GE(spin.maximum(), 3);
    for (int k : {2, 0, spin.maximum(), 1}) {
      SCOPED_TRACE(k);
      spin.setValue(k);  // as the user types it
      ASSERT_EQ(painter.getCurrentSlice(), k);
      const Image& image = painter.getImagePainter().getImage();
      const int rows = volume.getSize1(), columns = volume.getSize2();
      ASSERT_EQ(image.getHeight(), rows);
      ASSERT_EQ(image.getWidth(), columns);
      canvas.makeCurrent();
      const std::vector<std::uint8_t> texture = gltesting::textureImage(painter.getImagePainter().getTexture());
      canvas.doneCurrent();
      // Slices of sides 4, 8 or 16 need no scaled copy: the texture is the
      // image itself, its grey in each pixel's red.
      ASSERT_EQ(texture.size(), std::size_t(rows) * columns * 4);
      int wrong = 0;
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
          const int shown = image.getPixels()[i][j];
          const double expected = (volume(i, j, k) - c.lowest) * 255.0 / (c.highest - c.lowest);
          if (std::abs(shown - expected) > 1.0 || texture[std::size_t(i * columns + j) * 4] != shown) ++wrong;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// A stack cut short, as an interrupted copy leaves it, is reported like any
// other file that cannot be read; the volume shown before stays, alone.
TEST_F(WindowTest, AStackCutShortIsReportedAndAddsNothing) {
  const std::string whole = dir.path("whole.tif");
  const std::string cut = dir.path("cut.tif");
  for (const std::string& path : {whole, cut})
    writeGreyStack(path, 16, 20, 30, 10, [](int i, int j, int p) { return std::uint16_t(1000 * p + 30 * i + j); });
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) * 6 / 10);
  window->loadVoxelMatrix(whole);
  ASSERT_EQ(mediator().getSlicePainters().size(), 1u);
  const VoxelMatrix<float>* shown = &mediator().getSlicePainters()[0]->getVoxelMatrix();
  CerrCapture errors;
  window->loadVoxelMatrix(cut);
  const std::vector<std::string> reported = lines(errors.text());
  ASSERT_EQ(reported.size(), 3u) << errors.text();
  EXPECT_EQ(reported[0], "Exception raised:");
  EXPECT_EQ(reported[2].rfind("TIFF directory chain is cut short", 0), 0u) << reported[2];
  ASSERT_EQ(mediator().getSlicePainters().size(), 1u);
  EXPECT_EQ(&mediator().getSlicePainters()[0]->getVoxelMatrix(), shown);
}

namespace {

// The pixels of a painter's scaled copy that do not follow its image, for an
// image whose columns do not fall down the rows and whose width the copy
// keeps: each copy column stays within the range of its image column and
// rises from the second row to the one before last (GLU stretches as if the
// picture repeated, so the first and last rows take some of the opposite
// edge); and the texels of the texture that differ from the copy. A copy
// row written at the wrong place leaves rows of zeros between the others.
int strayPixels(ViewerCanvasGL& canvas, const ImagePainterGL<float>& painter) {
  const Image& image = painter.getImage();
  const Image* copy = painter.getScaledImage();
  if (copy == nullptr || copy->getWidth() != image.getWidth() || copy->getHeight() <= image.getHeight()) {
    ADD_FAILURE() << "no copy stretched down the rows of a " << image.getWidth() << " x " << image.getHeight()
                  << " image";
    return -1;
  }
  const int w = copy->getWidth(), H = copy->getHeight();
  int stray = 0;
  for (int j = 0; j < w; ++j) {
    int low = 255, high = 0;
    for (int i = 0; i < image.getHeight(); ++i) {
      low = std::min(low, int(image.getPixels()[i][j]));
      high = std::max(high, int(image.getPixels()[i][j]));
    }
    for (int i = 0; i < H; ++i) {
      const int g = copy->getPixels()[i][j];
      stray += g < low || g > high || (i >= 2 && i <= H - 2 && g < copy->getPixels()[i - 1][j]) ? 1 : 0;
    }
  }
  canvas.makeCurrent();
  const std::vector<std::uint8_t> texels = gltesting::textureImage(painter.getTexture());
  canvas.doneCurrent();
  if (texels.size() != std::size_t(w) * H * 4) {
    ADD_FAILURE() << "texture of " << texels.size() / 4 << " texels for a copy of " << w << " x " << H;
    return -1;
  }
  for (int i = 0; i < H; ++i)
    for (int j = 0; j < w; ++j) stray += texels[std::size_t(i * w + j) * 4] != copy->getPixels()[i][j] ? 1 : 0;
  return stray;
}

}  // namespace

// A volume of one or two pages is resliced into slices one or two pixels
// wide, each stretched down to a power of two for its texture: every slice
// the slice box reaches shows its own picture, and the heap stays whole up
// to the window's end.
TEST_F(WindowTest, VolumesOfOneOrTwoPagesShowEverySlice) {
  ASSERT_TRUE(showAndExpose(*window));
  ViewerCanvasGL& canvas = *mediator().getCanvas();
  REQUIRE_GL_CONTEXT(canvas);
  struct Case {
    const char* name;
    int depth, rows, columns, pages;
    // Rises along the columns, so that every slice rises down its rows.
    std::function<std::uint16_t(int, int, int)> value;
  };
  const Case cases[] = {
      {"one 16-bit page", 16, 200, 200, 1, [](int i, int j, int) { return std::uint16_t(300 * j + i); }},
      {"two 8-bit pages", 8, 30, 60, 2, [](int, int j, int p) { return std::uint16_t(j + 100 * p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path(std::string(c.name) + ".tif");
    writeGreyStack(path, c.depth, c.rows, c.columns, c.pages, c.value);
    window->loadVoxelMatrix(path);
    const VoxelMatrixSlicePainterGL<float, float>& painter = *mediator().getSlicePainters().back();
    QSpinBox& spin = *window->findChild<QInputBox*>()->findChild<QSpinBox*>();
    ASSERT_EQ(spin.maximum(), c.rows - 1);
    for (int k = spin.maximum(); k >= 0; --k) {
      spin.setValue(k);  // as the user types it
      ASSERT_EQ(painter.getCurrentSlice(), k);
      const Image& image = painter.getImagePainter().getImage();
      ASSERT_EQ(image.getWidth(), c.pages);
      ASSERT_EQ(image.getHeight(), c.columns);
      const int stray = strayPixels(canvas, painter.getImagePainter());
      ASSERT_EQ(stray, 0) << "slice " << k;
    }
  }
  window->close();
}

// "Load image..." on an image two pixels wide: both of its painters show it
// stretched down to 32 rows.
TEST_F(WindowTest, ATwoPixelWideImageIsShownStretched) {
  ASSERT_TRUE(showAndExpose(*window));
  ViewerCanvasGL& canvas = *mediator().getCanvas();
  REQUIRE_GL_CONTEXT(canvas);
  Image narrow(2, 30, 8);
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 2; ++j) narrow.getPixels()[i][j] = static_cast<unsigned char>(20 + 7 * i + 3 * j);
  const std::string path = dir.path("narrow.tif");
  narrow.writeFile(path, "", false);
  FileDialogAnswer answer;
  answer.accepted = true;
  answer.files = QStringList{QString::fromStdString(path)};
  ui.fileDialogAnswers.push_back(answer);
  CerrCapture errors;
  window->openImageFile();
  EXPECT_EQ(errors.text(), "");
  int shown = 0;
  for (PainterGL<float>* p : canvas.getPainters())
    if (const auto* painter = dynamic_cast<const ImagePainterGL<float>*>(p)) {
      ++shown;
      ASSERT_EQ(painter->getImage().getWidth(), 2);
      ASSERT_EQ(painter->getImage().getHeight(), 30);
      EXPECT_EQ(strayPixels(canvas, *painter), 0);
    }
  EXPECT_EQ(shown, 2);
  window->close();
}

namespace {

// An image file of the given depth, written by the image library.
std::string imageFile(TempDir& dir, const std::string& name, int depth) {
  const std::string path = dir.path(name);
  Image(4, 2, depth).writeFile(path, "", false);
  return path;
}

}  // namespace

// Only an image that was shown is kept for the next "Load image...": one
// that cannot be read or drawn leaves the setting as it was, and the next
// choice asks again.
TEST_F(WindowTest, LoadImageKeepsOnlyAFileThatWasShown) {
  struct Case {
    std::string name;
    std::function<std::string()> make;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"16-bit TIFF", [&] { return imageFile(dir, "deep.tif", 16); }, false},
      {"not an image", [&] { return dir.file("text.tif", "not an image"); }, false},
      {"8-bit TIFF", [&] { return imageFile(dir, "grey.tif", 8); }, true}};
  auto stored = [] { return QSettings().value("imageFile"); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.make();
    for (const bool earlier : {false, true}) {
      // The setting before the choice: none, or a file since moved away.
      if (earlier)
        QSettings().setValue("imageFile", QString::fromStdString(dir.path("moved.tif")));
      else
        QSettings().remove("imageFile");
      const QVariant before = stored();
      const std::size_t asked = ui.fileDialogRequests.size();
      const std::size_t painters = mediator().getCanvas()->getPainters().size();
      FileDialogAnswer answer;
      answer.accepted = true;
      answer.files = QStringList{QString::fromStdString(file)};
      ui.fileDialogAnswers.push_back(answer);
      ui.fileDialogAnswers.push_back(answer);
      CerrCapture errors;
      window->openImageFile();
      EXPECT_EQ(ui.fileDialogRequests.size(), asked + 1);
      EXPECT_EQ(stored(), c.shown ? QVariant(QString::fromStdString(file)) : before);
      EXPECT_EQ(mediator().getCanvas()->getPainters().size(), painters + (c.shown ? 2 : 0));
      EXPECT_EQ(lines(errors.text()).size(), c.shown ? 0u : 3u);
      // A shown file opens again unasked; any other is asked again.
      window->openImageFile();
      EXPECT_EQ(ui.fileDialogRequests.size(), asked + (c.shown ? 1 : 2));
      EXPECT_EQ(mediator().getCanvas()->getPainters().size(), painters + (c.shown ? 4 : 0));
      ui.fileDialogAnswers.clear();
    }
  }
}

TEST_F(WindowTest, LoadImageAsksAgainWhenTheStoredFileIsGoneOrNoLongerLoads) {
  auto stored = [] { return QSettings().value("imageFile").toString().toStdString(); };
  auto choose = [this](const std::string& file) {
    FileDialogAnswer answer;
    answer.accepted = true;
    answer.files = QStringList{QString::fromStdString(file)};
    ui.fileDialogAnswers.push_back(answer);
  };
  const std::string first = imageFile(dir, "first.tif", 8);
  QSettings().setValue("imageFile", QString::fromStdString(first));
  CerrCapture errors;
  window->openImageFile();
  EXPECT_TRUE(ui.fileDialogRequests.empty());

  std::filesystem::remove(first);
  window->openImageFile();  // asked, and cancelled: nothing read or stored
  ASSERT_EQ(ui.fileDialogRequests.size(), 1u);
  EXPECT_EQ(ui.fileDialogRequests[0].caption, "Load image...");
  EXPECT_EQ(stored(), first);

  const std::string second = imageFile(dir, "second.tif", 8);
  choose(second);
  window->openImageFile();
  EXPECT_EQ(ui.fileDialogRequests.size(), 2u);
  EXPECT_EQ(stored(), second);
  window->openImageFile();
  EXPECT_EQ(ui.fileDialogRequests.size(), 2u);

  // A directory is no image file either.
  QSettings().setValue("imageFile", QString::fromStdString(dir.directory("folder")));
  choose(second);
  window->openImageFile();
  EXPECT_EQ(ui.fileDialogRequests.size(), 3u);
  EXPECT_EQ(stored(), second);
  EXPECT_EQ(errors.text(), "");

  // The stored file that loaded is replaced by one that does not: reported
  // once, then asked again.
  std::filesystem::remove(second);
  dir.file("second.tif", "not an image any more");
  window->openImageFile();
  EXPECT_EQ(ui.fileDialogRequests.size(), 3u);
  EXPECT_EQ(lines(errors.text()).size(), 3u);
  EXPECT_FALSE(QSettings().contains("imageFile"));
  const std::string third = imageFile(dir, "third.tif", 8);
  choose(third);
  window->openImageFile();
  EXPECT_EQ(ui.fileDialogRequests.size(), 4u);
  EXPECT_EQ(stored(), third);
}

TEST_F(WindowTest, DropsOpenLocalFilesAndReportOthers) {
  const std::string a = dir.file("Ünï.vx", point);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromUtf8(a.c_str())), QUrl("http://example.org/b.vx")});
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  CerrCapture errors;
  QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &drop);
  ASSERT_EQ(mediator().numShapes(), 1);
  EXPECT_EQ(list().item(0)->text(), QString::fromUtf8("Ünï"));
  const auto report = lines(errors.text());
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[0], "Exception raised:");
}

namespace {

// The pixels, one in four, where frame differs from the picture before.
int changedPixels(const QImage& before, const QImage& frame) {
  int changed = 0;
  for (int y = 0; y < frame.height(); y += 2)
    for (int x = 0; x < frame.width(); x += 2)
      if (frame.pixelColor(x, y) != before.pixelColor(x, y)) ++changed;
  return changed;
}

}  // namespace

TEST_F(WindowTest, ShowsTheMeshOnTheCanvas) {
  window->setScaling(uniform(10));
  dir.file("m-parameters.df", "T\n1\n2\n3\n");
  dir.file("m.vcolors.tm", triangleColors);
  ASSERT_TRUE(showAndExpose(*window));
  ViewerCanvasGL& canvas = *mediator().getCanvas();
  REQUIRE_GL_CONTEXT(canvas);
  const QImage empty = canvas.grabFramebuffer();
  open("m.tm", triangle);
  const QImage frame = canvas.grabFramebuffer();
  ASSERT_EQ(frame.size(), empty.size());
  const int covered = changedPixels(empty, frame);
  // The triangle fills a good part of the reframed view, not a few pixels.
  EXPECT_GT(covered, frame.width() * frame.height() / 4 / 20);
}

// A mesh whose first point is lost (NaN) opened before the sphere: the
// sphere is still in view, as it is when the two come the other way round.
TEST_F(WindowTest, AMeshWithALostPointLeavesTheOtherShapesInView) {
  ASSERT_TRUE(showAndExpose(*window));
  ViewerCanvasGL& canvas = *mediator().getCanvas();
  REQUIRE_GL_CONTEXT(canvas);
  const QImage empty = canvas.grabFramebuffer();
  open("lost.tm", "# 8\n# 3\n# 3\nnan nan nan\n1 0 0\n0 1 0\n# 1\n0 1 2\n# 0\n");
  window->openShapeFile(QString::fromStdString(samplePath("sphere.tm")));
  ASSERT_EQ(mediator().numShapes(), 2);
  const QImage frame = canvas.grabFramebuffer();
  ASSERT_EQ(frame.size(), empty.size());
  const int covered = changedPixels(empty, frame);
  EXPECT_GT(covered, frame.width() * frame.height() / 4 / 20);
}

// A sphere whose first point is lost is still drawn after "V-Smoothing" 10:
// the lost point spreads to none of its neighbours.
TEST_F(WindowTest, AMeshWithALostPointIsStillDrawnAfterSmoothing) {
  ASSERT_TRUE(showAndExpose(*window));
  ViewerCanvasGL& canvas = *mediator().getCanvas();
  REQUIRE_GL_CONTEXT(canvas);
  const QImage empty = canvas.grabFramebuffer();
  open("lost.tm", sampleSphereText("nan nan nan"));
  ASSERT_EQ(mediator().numShapes(), 1);
  auto& editor = *window->findChild<ShapeViewerAttributesEditor*>();
  ShapePainterAttributesGL attributes = editor.getAttributes();
  attributes.setVerticesSmoothing(10);
  editor.setAttributes(attributes);
  emit editor.attributesChanged();
  ASSERT_EQ(proxy(0).getAttributes().getVerticesSmoothing(), 10);
  const QImage frame = canvas.grabFramebuffer();
  EXPECT_GT(changedPixels(empty, frame), frame.width() * frame.height() / 4 / 20);
}

// X picks only with the cursor over the canvas: beyond its narrow sides the
// square viewport still holds parts of the sphere that the canvas hides.
TEST_F(WindowPointerTest, XOutsideTheCanvasAddsNoLandmark) {
  ASSERT_TRUE(showAndExpose(*window));
  ViewerCanvasGL& canvas = *mediator().getCanvas();
  REQUIRE_GL_CONTEXT(canvas);
  window->openShapeFile(QString::fromStdString(samplePath("sphere.tm")));
  ASSERT_EQ(mediator().numShapes(), 1);
  canvas.grabFramebuffer();
  const LandmarksDelegate& landmarks = *mediator().getLandmarksDelegate();
  const auto count = [&] { return landmarks.getLandmarks() ? landmarks.getLandmarks()->getNumVertices() : 0; };
  const auto pressXAt = [&](const QPoint& point) {
    QCursor::setPos(canvas.mapToGlobal(point));
    QTest::keyClick(&canvas, Qt::Key_X);
  };
  const int w = canvas.width();
  const int h = canvas.height();
  pressXAt(QPoint(w / 2, h / 2));
  ASSERT_EQ(count(), 1);
  for (const QPoint& outside : {QPoint(-1, h / 2), QPoint(w, h / 2), QPoint(w / 2, -1), QPoint(w / 2, h)}) {
    pressXAt(outside);
    EXPECT_EQ(count(), 1) << outside.x() << ", " << outside.y() << " outside " << w << " x " << h;
  }
  pressXAt(QPoint(w / 2, h / 2));
  EXPECT_EQ(count(), 2);
}

TEST(ShapeViewerProgram, ErrorsThatReachMainEndItWithStatusOne) {
  CerrCapture errors;
  EXPECT_EQ(runReportingErrors([]() -> int { raise<ValueError>("where it failed", "what failed"); }), 1);
  const std::string text = errors.text();
  EXPECT_EQ(text.substr(0, text.find('\n')), "where it failed");
  EXPECT_NE(text.find("what failed\n"), std::string::npos);
  CerrCapture standard;
  EXPECT_EQ(runReportingErrors([]() -> int { throw std::runtime_error("out of luck"); }), 1);
  EXPECT_EQ(standard.text(), "out of luck\n");
  EXPECT_EQ(runReportingErrors([] { return 0; }), 0);
}

TEST_F(WindowTest, ArgumentsOpenInOrderWithOneRefresh) {
  delete window;
  window = nullptr;
  QSettings().setValue("scaling", 3);
  const QStringList files{QString::fromStdString(dir.file("c.vx", point)),
                          QString::fromStdString(dir.file("a.vx", point)),
                          QString::fromStdString(dir.file("b.vx", point))};
  window = startShapeViewer(*qApp, files);
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  ASSERT_EQ(list().count(), 3);
  EXPECT_EQ(list().item(0)->text(), "c");
  EXPECT_EQ(list().item(2)->text(), "b");
  EXPECT_EQ(window->getScaling()[0], 3);
  EXPECT_EQ(values(dynamic_cast<const Vertices<float>&>(proxy(0).getShape())[0]), (std::vector<float>{3, 6, 9}));
}

// Closing the window (also the road of "Quit") must not drop a running
// recording unasked: it is finished as " Stop " would finish it.
TEST_F(WindowTest, ClosingTheWindowFinishesARunningRecordingAsStopWould) {
  KroRenderingVideo& recorder = mediator().getVideoRecorder();
  recorder.setTemporaryRoot(QString::fromStdString(dir.path()));
  recorder.initialize(*window->findChild<ViewerCanvasGL*>());
  recorder.getDialog()->getRecordButton()->click();
  ASSERT_TRUE(recorder.isRecording());
  const QString frames = recorder.getTmpDir();
  ASSERT_TRUE(QFileInfo::exists(frames));

  QCloseEvent close;
  QApplication::sendEvent(window, &close);
  ASSERT_EQ(ui.fileDialogRequests.size(), 1u);
  EXPECT_EQ(ui.fileDialogRequests[0].caption, "Save stack as...");
  // The user cancelled the save: only then are the frames dropped.
  EXPECT_FALSE(recorder.isRecording());
  EXPECT_FALSE(QFileInfo::exists(frames));

  // Nothing running: closing asks nothing.
  QCloseEvent again;
  QApplication::sendEvent(window, &again);
  EXPECT_EQ(ui.fileDialogRequests.size(), 1u);
}
