/*
 * Exercises ShapeViewerMediator through the app test fixture: shapes, shape files, volumes and
 * images go in through the mediator or the window, and the tests check list rows, painter classes,
 * colours, parameter ranges, the slice box and GL guard scopes. MediatorTest adds helpers to
 * AppTest that build a named shape, read the list's row texts and reach the single slice input box
 * with its spin box. Dialogs are answered from queues on the fixture's ui object, whose recorded
 * requests are then checked. Error reports are read by capturing std::cerr, and persistent values
 * go through QSettings under "color-cycle-length" and "scaling".
 */
#include "app/shapeviewermediator.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <sstream>
#include <typeinfo>

#include "app/parameterpanel.h"
#include "app/shapeviewerattributeseditor.h"
#include "images/image.h"
#include "images/voxelcalibration.h"
#include "images/voxelmatrix.h"
#include "painters/imagepaintergl.h"
#include "painters/curvepaintergl.h"
#include "painters/curvestackpaintergl.h"
#include "painters/quadmeshpaintergl.h"
#include "painters/trimeshpaintergl.h"
#include "painters/vertexstackpaintergl.h"
#include "painters/verticespaintergl.h"
#include "painters/voxelmatrixslicepaintergl.h"
#include "shapes/vertices.h"
#include "support/sizeerror.h"
#include "tests/app/apptesting.h"
#include "viewer/qinputbox.h"
#include "viewer/vieweranimation.h"
#include "viewer/viewercanvasgl.h"

using namespace apptesting;

namespace {

class MediatorTest : public AppTest {
protected:
  // Builds a small Vertices shape with its first element at the origin and the given name; the
  // name is what the list row shows, before any copy counter.
  std::unique_ptr<Shape<float>> named(const std::string& name) {
    auto shape = std::make_unique<Vertices<float>>(3, 1, 1, 0);
    (*shape)[0] = make<float>({0, 0, 0});
    shape->setName(name);
    return shape;
  }
  // Collects every list row's text in order, so names, counters and ordering can be compared in
  // one expectation.
  QStringList rows() const {
    QStringList texts;
    for (int i = 0; i < list().count(); ++i) texts << list().item(i)->text();
    return texts;
  }
  // Requires the window to hold a QInputBox; findChild returns the first one found, and the tests
  // treat it as the one slice box.
  QInputBox& sliceBox() const { return *window->findChild<QInputBox*>(); }
  QSpinBox& sliceSpin() const { return *sliceBox().findChild<QSpinBox*>(); }
  // Loads the 24-slice sample volume and types slice k in the box.
  void loadBallAtSlice(int k) {
    window->loadVoxelMatrix(samplePath("ball.vm"));
    // These ASSERTs return only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    ASSERT_EQ(mediator().getSlicePainters().size(), 1u);
    // A 24-slice volume gives the spin box the range 0 to 23.
    ASSERT_EQ(sliceSpin().maximum(), 23);
    // Setting the spin box emits its change signal, so the slice reaches the painters by the same
    // route as typing rather than through processSliceChange.
    sliceSpin().setValue(k);  // as the user types it
    ASSERT_EQ(mediator().getSlicePainters()[0]->getCurrentSlice(), k);
  }
};

// A 4 x 4 x 4 volume whose first voxel size is the one given.
VoxelMatrix<float> withFirstVoxelSize(float size) {
  VoxelMatrix<float> m(4, 4, 4);
  VoxelCalibration c;
  // Only the height is set; the rest of the calibration keeps VoxelCalibration's defaults.
  c.setVoxelHeight(size);
  m.setVoxelCalibration(c);
  return m;
}

}  // namespace

TEST_F(MediatorTest, NewShapesCycleThroughTheFlagColours) {
  const std::vector<std::vector<int>> expected = {
      {255, 0, 0},     {85, 0, 255},    {0, 170, 0},   {255, 170, 0}, {170, 255, 127}, {170, 170, 0}, {0, 170, 255},
      {255, 170, 255}, {170, 0, 255},   {170, 170, 255}, {255, 255, 0}, {170, 85, 0},  {0, 255, 255}, {255, 0, 255}};
  // Batch mode keeps the list from being refilled after each of the sixteen adds.
  mediator().setBatchMode(true);
  for (int i = 0; i < 16; ++i) mediator().addShape(named("s"), "s");
  mediator().setBatchMode(false);
  // With the default cycle of 14 colours, shape i takes expected[i % 14]; for example, shape 15
  // takes expected[1].
  for (int i = 0; i < 16; ++i) EXPECT_EQ(color(i), expected[i % 14]) << i;

  // The queued answer 3 is what the integer dialog returns.
  ui.intAnswers.push_back(3);
  mediator().runColorPeriodicityDialog();
  ASSERT_EQ(ui.intRequests.size(), 1u);
  EXPECT_EQ(ui.intRequests[0].title, "Input");
  EXPECT_EQ(ui.intRequests[0].label, "Set color periodicity");
  // The dialog is offered the current length, 14, and caps the answer at 14.
  EXPECT_EQ(ui.intRequests[0].value, 14);
  EXPECT_EQ(ui.intRequests[0].maximum, 14);
  EXPECT_EQ(QSettings().value("color-cycle-length").toInt(), 3);
  mediator().addShape(named("s"), "s");  // shape 16: 16 mod 3 = 1
  EXPECT_EQ(color(16), expected[1]);
  // Shape 0 matches expected[0] under either cycle length, since 0 mod 3 and 0 mod 14 are both 0.
  EXPECT_EQ(color(0), expected[0]);
}

TEST_F(MediatorTest, StoredCycleLengthIsChecked) {
  // Stored lengths below 1 or above 14 are rejected in favour of 14; 0, 15 and -3 cover both
  // sides.
  for (int stored : {0, 15, -3}) {
    QSettings().setValue("color-cycle-length", stored);
    // A fresh mediator reads the stored length when it is built, so each case needs a new one.
    ShapeViewerMediator checked(nullptr);
    EXPECT_EQ(checked.getColorCycleLength(), 14) << stored;
  }
  QSettings().setValue("color-cycle-length", 5);
  EXPECT_EQ(ShapeViewerMediator(nullptr).getColorCycleLength(), 5);
}

TEST_F(MediatorTest, NameCountersTellCopiesApart) {
  // Repeated names get counters from [2] upward, while the first copy keeps the bare name.
  for (int i = 0; i < 3; ++i) mediator().addShape(named("a"), "/d/a.vx");
  mediator().addShape(named("b"), "/d/b.vx");
  EXPECT_EQ(rows(), (QStringList{"a", "a[2]", "a[3]", "b"}));
  selectOnly({1});
  // Delete on the list removes the selected shapes, here "a[2]".
  QTest::keyClick(&list(), Qt::Key_Delete);
  mediator().addShape(named("a"), "/d/a.vx");
  // The counter is not reused after a deletion: the next "a" becomes "a[4]" and is appended after
  // "b".
  EXPECT_EQ(rows(), (QStringList{"a", "a[3]", "b", "a[4]"}));
  // The tooltip carries the path given to addShape.
  EXPECT_EQ(list().item(3)->toolTip(), "/d/a.vx");
}

TEST_F(MediatorTest, PainterClassFollowsTheFileKind) {
  const struct {
    std::string name;
    std::string text;
    const std::type_info& painter;
  } kinds[] = {{"v.vx", point, typeid(VerticesPainterGL<float>)},
               {"open.cv", "# 1\n# 3\n# 2\n0 0 0\n1 1 1\n", typeid(CurvePainterGL<float>)},
               {"closed.cv", "# 0\n# 3\n# 2\n0 0 0\n1 1 1\n", typeid(CurvePainterGL<float>)},
               {"s.vs", "# 7\n" + stackBody, typeid(VertexStackPainterGL<float>)},
               {"s.cs", "# 3\n" + stackBody, typeid(CurveStackPainterGL<float>)},
               {"q.qm", "# 4\n" + stackBody, typeid(QuadMeshPainterGL<float>)},
               {"t.tm", triangle, typeid(TriMeshPainterGL<float>)}};
  // Captured errors are attached to the failure message, so a file that fails to load shows why.
  CerrCapture errors;
  int n = 0;
  for (const auto& kind : kinds) {
    open(kind.name, kind.text);
    // Every file in the table must add exactly one shape; n counts them.
    ASSERT_EQ(mediator().numShapes(), ++n) << kind.name << errors.text();
    // typeid on the polymorphic proxy yields its dynamic painter class, which must match the one
    // listed for that file kind.
    EXPECT_EQ(typeid(proxy(n - 1)), kind.painter) << kind.name;
  }
}

TEST_F(MediatorTest, ParameterFilesFeedThePanel) {
  std::map<std::string, ParameterData> shown;
  // Each time the panel announces a parameter change, the mediator's current parameters are
  // copied.
  QObject::connect(window->findChild<ParameterPanel*>(), &ParameterPanel::parameterDataChanged,
                   [&](const ParameterData&) { shown = mediator().getParameters(); });
  CerrCapture errors;
  dir.file("a-parameters.df", "T\tU\n0\t5\n1\t6\n2\t7\n");
  // The "Name" column holds text, not numbers, which makes loading this file raise an error.
  dir.file("b-parameters.df", "T\tName\n-4\tx\n1\ty\n1\tz\n");
  dir.file("c-parameters.df", "T\n1\n");
  for (const char* name : {"a.vcolors.tm", "b.vcolors.tm", "c.vcolors.tm", "d.vcolors.tm"})
    dir.file(name, triangleColors);
  open("a.tm", triangle);
  open("b.tm", triangle);
  // A report opens with "Exception raised:" and ends with an empty line.
  EXPECT_EQ(lines(errors.text()).at(0), "Exception raised:");
  EXPECT_NE(errors.text().find("Name"), std::string::npos);
  EXPECT_EQ(lines(errors.text()).back(), "");
  const auto& parameters = mediator().getParameters();
  // Only T and U are listed; the text column "Name" does not become a parameter.
  ASSERT_EQ(parameters.size(), 2u);
  // The minimum -4 comes from b's T column and the maximum 2 from a's, so ranges merge across
  // meshes despite b's error.
  EXPECT_EQ(parameters.at("T").getMinimum(), -4);
  EXPECT_EQ(parameters.at("T").getMaximum(), 2);
  EXPECT_EQ(parameters.at("U").getMaximum(), 7);

  CerrCapture shortFile;
  open("c.tm", triangle);
  // c's file has a single row, fewer than the triangle's vertices, and the message names the file.
  EXPECT_NE(shortFile.text().find("Parameter file has fewer rows than the mesh has vertices"), std::string::npos);
  EXPECT_NE(shortFile.text().find("c-parameters.df"), std::string::npos);
  // The third painter belongs to c; its mesh is still added, but with an empty data set.
  EXPECT_EQ(static_cast<ExtendedShapeViewerPainterGL*>(mediator().getPainters()[2])->getDataSet().numRows(), 0);

  CerrCapture missing;
  // d has no parameter file at all.
  open("d.tm", triangle);
  const auto report = lines(missing.text());
  ASSERT_GE(report.size(), 2u);
  EXPECT_EQ(report.front(), "Exception raised:");
  EXPECT_EQ(report.back(), "");
  // The missing file produces exactly one report.
  EXPECT_EQ(std::count(report.begin(), report.end(), "Exception raised:"), 1);
  // The report names the parameter file that was looked for.
  EXPECT_NE(std::find(report.begin(), report.end(), "  Filename: " + dir.path("d-parameters.df")), report.end())
      << missing.text();
  // All four meshes are loaded, despite the errors on b, c and d.
  EXPECT_EQ(mediator().numShapes(), 4);
}

TEST_F(MediatorTest, SelectionShowsWhatTheShapesShare) {
  mediator().addShape(named("a"), "a");
  mediator().addShape(named("b"), "b");
  auto* editor = window->findChild<ShapeViewerAttributesEditor*>();
  // The two shapes got different cycle colours, so the editor shows colour as not shared while the
  // display mode is shared.
  selectOnly({0, 1});
  const ShapePainterAttributesGL shown = editor->getAttributes();
  EXPECT_FALSE(shown.useColor());
  EXPECT_TRUE(shown.useDisplayMode());
  EXPECT_EQ(shown.getDisplayMode(), proxy(0).getAttributes().getDisplayMode());
  EXPECT_TRUE(editor->isEnabled());

  // A colour edit reaches both shapes, their swatches, and keeps them selected.
  ui.colorAnswers.push_back(QColor(1, 2, 3));
  editor->runColorSelection();
  EXPECT_EQ(color(0), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(color(1), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(list().item(0)->isSelected());
  EXPECT_TRUE(list().item(1)->isSelected());

  // V toggles the visibility of the selection only.
  selectOnly({1});
  // V hides only the selected shape 1; shape 0 stays visible.
  QTest::keyClick(&list(), Qt::Key_V);
  EXPECT_TRUE(proxy(0).getAttributes().getVisibility());
  EXPECT_FALSE(proxy(1).getAttributes().getVisibility());
  // The editor follows the selected shape's new visibility.
  EXPECT_FALSE(editor->getAttributes().getVisibility());
}

TEST_F(MediatorTest, KeysWithNothingSelected) {
  mediator().addShape(named("a"), "a");
  // With nothing selected, the editor is disabled and V and Delete act on no shape.
  list().clearSelection();
  auto* editor = window->findChild<ShapeViewerAttributesEditor*>();
  EXPECT_FALSE(editor->isEnabled());
  QTest::keyClick(&list(), Qt::Key_V);
  QTest::keyClick(&list(), Qt::Key_Delete);
  EXPECT_EQ(mediator().numShapes(), 1);
  EXPECT_TRUE(proxy(0).getAttributes().getVisibility());
  EXPECT_FALSE(editor->isEnabled());
}

TEST_F(MediatorTest, DeletingEverythingOffersTheScalingAgain) {
  mediator().addShape(named("a"), "a");
  // With a shape loaded, the scaling dialog gives way to a message and asks for no number.
  window->runScalingDialog();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "Corvane");
  EXPECT_EQ(ui.messages[0].text, "Cannot change scale when shapes already loaded.\n\nClose all shapes before retrying.");
  EXPECT_TRUE(ui.intRequests.empty());
  list().selectAll();
  QTest::keyClick(&list(), Qt::Key_Delete);
  EXPECT_EQ(mediator().numShapes(), 0);
  EXPECT_EQ(mediator().getCanvas()->getPainters().size(), 0u);
  // uniform(7) sets a scaling whose components are all 7, which becomes the value the dialog
  // offers.
  window->setScaling(uniform(7));
  ui.intAnswers.push_back(20);
  // Once every shape is gone, the dialog is offered again with the range 1 to 1000.
  window->runScalingDialog();
  ASSERT_EQ(ui.intRequests.size(), 1u);
  EXPECT_EQ(ui.intRequests[0].label, "Scale factor (1-1000):");
  EXPECT_EQ(ui.intRequests[0].value, 7);
  EXPECT_EQ(ui.intRequests[0].minimum, 1);
  EXPECT_EQ(ui.intRequests[0].maximum, 1000);
  EXPECT_EQ(QSettings().value("scaling").toInt(), 20);
  // The answer 20 is stored in QSettings and becomes the window's scaling; component 2 is checked.
  EXPECT_EQ(window->getScaling()[2], 20);
}

TEST_F(MediatorTest, BatchModeRefillsOnceAtTheEnd) {
  mediator().setBatchMode(true);
  for (const char* name : {"a", "b", "c"}) mediator().addShape(named(name), name);
  // In batch mode the list stays empty while shapes are added.
  EXPECT_EQ(list().count(), 0);
  mediator().setBatchMode(false);
  // Leaving batch mode fills the list once with all three shapes, in the order they were added,
  // and enables the editor.
  EXPECT_EQ(list().count(), 3);
  EXPECT_TRUE(window->findChild<ShapeViewerAttributesEditor*>()->isEnabled());
  EXPECT_EQ(list().item(2)->text(), "c");
}

TEST_F(MediatorTest, AFailingAddLeavesNothingBehind) {
  mediator().addShape(named("a"), "a");
  auto* canvas = mediator().getCanvas();
  // The handler throws from inside addShape, once the canvas reports the new painter.
  const auto connection =
      QObject::connect(canvas, &ViewerCanvasGL::painterAdded, [](PainterGL<float>&) { throw std::bad_alloc(); });
  // The exception must reach the caller, and the mediator must undo the add.
  EXPECT_THROW(mediator().addShape(named("b"), "b"), std::bad_alloc);
  // Disconnecting keeps the throwing handler away from later painter additions.
  QObject::disconnect(connection);
  // Shape count, canvas painters and list rows all stay at the single earlier shape.
  EXPECT_EQ(mediator().numShapes(), 1);
  EXPECT_EQ(canvas->getPainters().size(), 1u);
  EXPECT_EQ(list().count(), 1);
}

TEST_F(MediatorTest, VolumesFollowOneSliceBox) {
  auto volume = [](int slices) {
    // Voxel (i, j, k) holds i + j + k, so every slice differs.
    VoxelMatrix<float> m(slices, 3, 4);
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < slices; ++i)
        for (int j = 0; j < 3; ++j) m(i, j, k) = static_cast<float>(i + j + k);
    return m;
  };
  mediator().addVoxelMatrix(volume(5));
  mediator().addVoxelMatrix(volume(5));
  // Volumes become slice painters, not shapes, so the shape count stays 0.
  EXPECT_EQ(mediator().numShapes(), 0);
  auto* slice = window->findChild<QInputBox*>();
  slice->setValue(3);
  // The slice is passed to the mediator directly, with the same value the box holds.
  mediator().processSliceChange(3);
  for (auto* painter : mediator().getSlicePainters()) EXPECT_EQ(painter->getCurrentSlice(), 3);
  // An empty matrix raises SizeError naming addVoxelMatrix and "This matrix is empty", and no
  // slice painter is added.
  expectError<SizeError>([&] { mediator().addVoxelMatrix(VoxelMatrix<float>(0, 3, 4)); },
              "void ShapeViewerMediator::addVoxelMatrix(const VoxelMatrix<float>&)", "This matrix is empty");
  EXPECT_EQ(mediator().getSlicePainters().size(), 2u);
}

// After a further voxel matrix the box still says what every matrix shows,
// and moves them all.
TEST_F(MediatorTest, AFurtherVolumeShowsSliceZeroInEveryMatrixAndTheBox) {
  // The helper's ASSERTs abort this test too, through ASSERT_NO_FATAL_FAILURE.
  ASSERT_NO_FATAL_FAILURE(loadBallAtSlice(9));
  QInputBox* box = &sliceBox();
  QSpinBox* spin = &sliceSpin();

  VoxelMatrix<float> cube(16, 16, 16);
  for (int k = 0; k < 16; ++k)
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j) cube(i, j, k) = static_cast<float>(i + j + k);
  const std::string file = dir.path("cube.vm");
  cube.save(file, false);
  // The second volume is loaded through the window, as a file would be opened.
  window->loadVoxelMatrix(file);
  ASSERT_EQ(mediator().getSlicePainters().size(), 2u);
  // The new 16-slice cube sets the box maximum to 15.
  EXPECT_EQ(spin->maximum(), 15);
  auto expectShown = [&](int k) {
    EXPECT_EQ(box->getValue(), k);
    for (auto* painter : mediator().getSlicePainters()) EXPECT_EQ(painter->getCurrentSlice(), k);
  };
  // The ball was at slice 9; after the load, both painters and the box read 0.
  expectShown(0);
  // A later change in the box moves every slice painter.
  spin->setValue(5);
  expectShown(5);
}

// A matrix without voxels, or whose voxel size is not finite, is refused
// before anything changes: the slice painters, the box's range and its value
// stay those of the matrices loaded before.
TEST_F(MediatorTest, AVolumeWithoutVoxelsOrWithAVoxelSizeThatIsNotFiniteIsRefused) {
  ASSERT_NO_FATAL_FAILURE(loadBallAtSlice(7));
  QInputBox* box = &sliceBox();
  QSpinBox* spin = &sliceSpin();
  struct Case {
    std::string name;
    VoxelMatrix<float> matrix;
    std::string message;
  };
  const std::string empty = "This matrix is empty";
  const std::string notFinite = "The voxel size is not finite";
  std::vector<Case> cases;
  // Each dimension is zero in turn.
  cases.push_back({"flat3.vm", VoxelMatrix<float>(5, 5, 0), empty});
  cases.push_back({"flat2.vm", VoxelMatrix<float>(5, 0, 5), empty});
  cases.push_back({"flat1.vm", VoxelMatrix<float>(0, 5, 5), empty});
  // Only the non-finite voxel size is wrong in these matrices; they have voxels.
  cases.push_back({"nan.vm", withFirstVoxelSize(std::numeric_limits<float>::quiet_NaN()), notFinite});
  cases.push_back({"inf.vm", withFirstVoxelSize(std::numeric_limits<float>::infinity()), notFinite});
  for (const Case& c : cases) {
    // SCOPED_TRACE tags each failure with the case's file name.
    SCOPED_TRACE(c.name);
    const std::string file = dir.path(c.name);
    c.matrix.save(file, false);
    CerrCapture errors;
    window->loadVoxelMatrix(file);
    // The report is exactly three lines: the header, the function signature and the case's
    // message.
    EXPECT_EQ(lines(errors.text()),
              (std::vector<std::string>{"Exception raised:",
                                        "void ShapeViewerMediator::addVoxelMatrix(const VoxelMatrix<float>&)", c.message}));
    EXPECT_EQ(mediator().getSlicePainters().size(), 1u);
    // The canvas still holds only the ball's slice painter.
    EXPECT_EQ(mediator().getCanvas()->getPainters().size(), 1u);
    EXPECT_EQ(box->getValue(), 7);
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 23);
    EXPECT_EQ(mediator().getSlicePainters()[0]->getCurrentSlice(), 7);
  }
}

// A refused matrix leaves the scene to the shapes opened after it.
TEST_F(MediatorTest, AShapeAfterARefusedVolumeIsFramed) {
  const std::string file = dir.path("nan.vm");
  // A matrix with a NaN voxel size, which loading refuses.
  withFirstVoxelSize(std::numeric_limits<float>::quiet_NaN()).save(file, false);
  {
    CerrCapture errors;
    window->loadVoxelMatrix(file);
    // The refusal is reported in three lines.
    EXPECT_EQ(lines(errors.text()).size(), 3u);
  }
  const std::string sphere = samplePath("sphere.tm");
  window->openShapeFile(QString::fromStdString(sphere));
  ASSERT_EQ(mediator().numShapes(), 1);
  const BoundingBox<float> sphereBox = mediator().getPainters()[0]->boundingBox();
  const BoundingBox<float>& drawn = mediator().getCanvas()->getDrawnBoundingBox();
  ASSERT_EQ(drawn.getVertex1().getSize(), 3);
  for (int i = 0; i < 3; ++i) {
    // The drawn box must be finite in every axis and must enclose the sphere's own box.
    EXPECT_TRUE(std::isfinite(drawn.getVertex1()[i]) && std::isfinite(drawn.getVertex2()[i])) << i;
    EXPECT_LE(drawn.getVertex1()[i], sphereBox.getVertex1()[i]) << i;
    EXPECT_GE(drawn.getVertex2()[i], sphereBox.getVertex2()[i]) << i;
  }
}

// A mesh's side-file colours are its own: opening another mesh with
// parameters, or showing a map and removing it, leaves them as the file has
// them. A mesh without a side file is left without colours.
TEST_F(MediatorTest, SideFileColoursComeBackWhenTheMapGoes) {
  const std::string sphere = samplePath("sphere.tm");
  // The sample side file is loaded separately as the reference for the sphere's own colours.
  std::unique_ptr<Shape<int>> sideFile(Shape<int>::loadFile(samplePath("sphere.vcolors.tm")));
  const auto& ownColors = dynamic_cast<const TriMesh<int>&>(*sideFile);
  // A null colour mesh gives an empty list, so a mesh without colours compares as empty.
  auto colorsOf = [](const TriMesh<int>* colors) {
    std::vector<std::vector<int>> out;
    if (colors != nullptr)
      for (int i = 0; i < colors->getNumVertices(); ++i) out.push_back(values((*colors)[i]));
    return out;
  };
  const std::vector<std::vector<int>> own = colorsOf(&ownColors);
  ASSERT_FALSE(own.empty());

  CerrCapture errors;
  window->openShapeFile(QString::fromStdString(sphere));
  dir.file("m-parameters.df", "T\n0\n5\n10\n");
  // m has a parameter file but no colour side file.
  open("m.tm", triangle);
  ASSERT_EQ(mediator().numShapes(), 2);
  const auto& sphereMesh = dynamic_cast<const TriMesh<float>&>(proxy(0).getShape());
  const auto& plain = dynamic_cast<const TriMesh<float>&>(proxy(1).getShape());
  EXPECT_EQ(colorsOf(sphereMesh.getVertexColors()), own);

  QComboBox* parameterBox = window->findChild<ParameterPanel*>()->findChildren<QComboBox*>().at(0);
  // Choosing the "height" map recolours the sphere.
  parameterBox->setCurrentText("height");
  EXPECT_NE(colorsOf(sphereMesh.getVertexColors()), own);
  parameterBox->setCurrentText("T");
  // Under the T map, m gets vertex colours.
  ASSERT_NE(plain.getVertexColors(), nullptr);
  // Entry 0 is the empty choice; it clears the map, so the sphere gets its side-file colours back
  // and m returns to none.
  parameterBox->setCurrentIndex(0);
  EXPECT_EQ(parameterBox->currentText(), "");
  EXPECT_EQ(colorsOf(sphereMesh.getVertexColors()), own);
  EXPECT_EQ(plain.getVertexColors(), nullptr);
}

// One inf or -inf in a side table (the reader takes them in its last row)
// neither stretches the range nor turns the meshes one colour: the range is
// that of the finite values over every mesh, and inf and -inf take the end
// colours as values beyond the range do.
TEST_F(MediatorTest, InfiniteParameterValuesTakeTheEndColoursOfTheFiniteRange) {
  const std::unique_ptr<Shape<float>> file(Shape<float>::loadFile(dir.file("sphere.tm", sampleSphereText())));
  const auto& vertices = dynamic_cast<const TriMesh<float>&>(*file);
  const int n = vertices.getNumVertices();
  // y and z hold each vertex's y and z, but for inf and -inf in the last row.
  std::vector<std::vector<float>> sphereValues(2);
  std::ostringstream table;
  // Nine significant digits let every float survive the round trip through text.
  table << "y\tz\n" << std::setprecision(9);
  for (int v = 0; v < n; ++v) {
    const bool last = v == n - 1;
    // The last vertex takes inf in y and -inf in z; every other vertex takes its own coordinates.
    sphereValues[0].push_back(last ? std::numeric_limits<float>::infinity() : vertices[v][1]);
    sphereValues[1].push_back(last ? -std::numeric_limits<float>::infinity() : vertices[v][2]);
    table << sphereValues[0].back() << '\t' << sphereValues[1].back() << '\n';
  }
  dir.file("sphere-parameters.df", table.str());
  // m's rows give y = 5, 0, 1 and z = -3, 0, 1.
  dir.file("m-parameters.df", "y\tz\n5\t-3\n0\t0\n1\t1\n");
  window->openShapeFile(QString::fromStdString(dir.path("sphere.tm")));
  open("m.tm", triangle);
  ASSERT_EQ(mediator().numShapes(), 2);
  const auto& sphere = dynamic_cast<const TriMesh<float>&>(proxy(0).getShape());
  const std::vector<std::vector<float>> meshValues = {{5, 0, 1}, {-3, 0, 1}};

  QComboBox* parameterBox = window->findChild<ParameterPanel*>()->findChildren<QComboBox*>().at(0);
  const std::vector<std::string> columns = {"y", "z"};
  for (std::size_t c = 0; c < columns.size(); ++c) {
    SCOPED_TRACE(columns[c]);
    // The range starts at m's first value and widens over the finite values of both meshes,
    // skipping inf and -inf.
    float low = meshValues[c][0];
    float high = low;
    for (const std::vector<float>& list : {sphereValues[c], meshValues[c]})
      for (float x : list)
        if (std::isfinite(x)) {
          low = std::min(low, x);
          high = std::max(high, x);
        }
    // Choosing the column in the panel's combo box applies its map to both meshes.
    parameterBox->setCurrentText(QString::fromStdString(columns[c]));
    const ParameterData& range = mediator().getParameters().at(columns[c]);
    EXPECT_EQ(range.getMinimum(), low);
    EXPECT_EQ(range.getMaximum(), high);
    for (int shape = 0; shape < 2; ++shape) {
      const auto& mesh = dynamic_cast<const TriMesh<float>&>(proxy(shape).getShape());
      const std::vector<float>& list = shape == 0 ? sphereValues[c] : meshValues[c];
      ASSERT_NE(mesh.getVertexColors(), nullptr);
      for (int v = 0; v < mesh.getNumVertices(); ++v)
        EXPECT_EQ(values((*mesh.getVertexColors())[v]), values(range.valueToColor(list[v]))) << shape << ", " << v;
    }
    // inf in y takes white and -inf in z takes black, the same end colours as values beyond the
    // range.
    const std::vector<int> end = c == 0 ? std::vector<int>{255, 255, 255} : std::vector<int>{0, 0, 0};
    EXPECT_EQ(values((*sphere.getVertexColors())[n - 1]), end);
  }
}

// A parameter file as R's write.table writes it with a tab: quoted names
// over quoted row labels, 15 significant digits, small values in exponent
// form, and a last value of 0 written without a decimal point.
TEST_F(MediatorTest, ParameterFilesWrittenByRColourByTheirValues) {
  const std::unique_ptr<Shape<float>> file(Shape<float>::loadFile(dir.file("sphere.tm", sampleSphereText())));
  const auto& vertices = dynamic_cast<const TriMesh<float>&>(*file);
  const int n = vertices.getNumVertices();
  std::vector<std::vector<float>> expected(2);
  std::string table = "\"height\"\t\"tiny\"\n";
  for (int v = 0; v < n; ++v) {
    const bool last = v == n - 1;
    // The last row holds 0 in both columns; z is scaled by 1e-4 so that some cells print in
    // exponent form.
    const double cells[2] = {last ? 0.0 : static_cast<double>(vertices[v][1]),
                             last ? 0.0 : static_cast<double>(vertices[v][2]) * 1e-4};
    // Each row starts with a quoted label counting from 1.
    table += "\"" + std::to_string(v + 1) + "\"";
    for (int c = 0; c < 2; ++c) {
      char text[40];
      // %.15g prints 15 significant digits, switching to exponent form for small values.
      std::snprintf(text, sizeof text, "%.15g", cells[c]);
      table += std::string("\t") + text;
      // The expected values are parsed back from the same text as floats, so they match what the
      // reader sees.
      expected[c].push_back(std::strtof(text, nullptr));
    }
    table += "\n";
  }
  ASSERT_NE(table.find("e-05"), std::string::npos);
  // The table ends with a bare 0, without a decimal point.
  ASSERT_EQ(table.substr(table.size() - 3), "\t0\n");
  dir.file("sphere-parameters.df", table);
  window->openShapeFile(QString::fromStdString(dir.path("sphere.tm")));
  ASSERT_EQ(mediator().numShapes(), 1);
  const auto& sphere = dynamic_cast<const TriMesh<float>&>(proxy(0).getShape());

  QComboBox* parameterBox = window->findChild<ParameterPanel*>()->findChildren<QComboBox*>().at(0);
  const std::vector<std::string> columns = {"height", "tiny"};
  for (std::size_t c = 0; c < columns.size(); ++c) {
    SCOPED_TRACE(columns[c]);
    ASSERT_EQ(mediator().getParameters().count(columns[c]), 1u);
    parameterBox->setCurrentText(QString::fromStdString(columns[c]));
    const ParameterData& range = mediator().getParameters().at(columns[c]);
    EXPECT_EQ(range.getMinimum(), *std::min_element(expected[c].begin(), expected[c].end()));
    EXPECT_EQ(range.getMaximum(), *std::max_element(expected[c].begin(), expected[c].end()));
    // The range must not collapse to a single value.
    EXPECT_LT(range.getMinimum(), range.getMaximum());
    ASSERT_NE(sphere.getVertexColors(), nullptr);
    for (int v = 0; v < n; ++v)
      EXPECT_EQ(values((*sphere.getVertexColors())[v]), values(range.valueToColor(expected[c][v]))) << v;
  }
}

// A parameter without any finite value is listed and, chosen, shows over
// the range 0 to 0; a later mesh with finite values gives it their range.
TEST_F(MediatorTest, AParameterWithoutAFiniteValueShowsOverAnEmptyRange) {
  CerrCapture errors;
  // The table's only value is inf, so w has no finite value.
  dir.file("p-parameters.df", "w\ninf\n");
  open("p.tm", "# 8\n# 3\n# 1\n0 0 0\n# 0\n# 0\n");
  ASSERT_EQ(mediator().numShapes(), 1);
  ASSERT_EQ(mediator().getParameters().count("w"), 1u);
  // No finite value means no minimum is recorded.
  EXPECT_FALSE(mediator().getParameters().at("w").hasMinimum());
  ParameterPanel& panel = *window->findChild<ParameterPanel*>();
  std::vector<ParameterData> sent;
  QObject::connect(&panel, &ParameterPanel::parameterDataChanged, [&](const ParameterData& d) { sent.push_back(d); });
  QComboBox* parameterBox = panel.findChildren<QComboBox*>().at(0);
  const std::string opening = errors.text();
  parameterBox->setCurrentText("w");
  // Choosing w writes nothing to the error stream.
  EXPECT_EQ(errors.text(), opening);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().getName(), "w");
  // The panel sends w with the range 0 to 0.
  EXPECT_EQ(sent.back().getMinimum(), 0.0f);
  EXPECT_EQ(sent.back().getMaximum(), 0.0f);
  const auto& mesh = dynamic_cast<const TriMesh<float>&>(proxy(0).getShape());
  ASSERT_NE(mesh.getVertexColors(), nullptr);
  // On that range, the inf vertex takes white.
  EXPECT_EQ(values((*mesh.getVertexColors())[0]), (std::vector<int>{255, 255, 255}));

  dir.file("q-parameters.df", "w\n3\n4\n3\n");
  open("q.tm", triangle);
  // q's values 3, 4 and 3 give w the range 3 to 4.
  EXPECT_EQ(mediator().getParameters().at("w").getMinimum(), 3.0f);
  EXPECT_EQ(mediator().getParameters().at("w").getMaximum(), 4.0f);
}

TEST_F(MediatorTest, ParametricMapsRecolourTheMeshes) {
  dir.file("m-parameters.df", "T\n0\n5\n10\n");
  dir.file("m.vcolors.tm", triangleColors);
  open("m.tm", triangle);
  ParameterData map;
  map.setName("T");
  map.updateMinimum(0);
  map.updateMaximum(10);
  // The map is passed to the mediator directly, with T over 0 to 10.
  mediator().processParameterChange(map);
  const auto& mesh = dynamic_cast<const TriMesh<float>&>(proxy(0).getShape());
  ASSERT_NE(mesh.getVertexColors(), nullptr);
  // Vertex 1 has value 5, midway in 0 to 10, and takes 128 in each channel.
  EXPECT_EQ(values((*mesh.getVertexColors())[1]), (std::vector<int>{128, 128, 128}));
  // A default ParameterData clears the map, and vertex 1 goes back to its side-file colour.
  mediator().processParameterChange(ParameterData());
  ASSERT_NE(mesh.getVertexColors(), nullptr);
  EXPECT_EQ(values((*mesh.getVertexColors())[1]), (std::vector<int>{0, 255, 0}));
}

TEST_F(MediatorTest, DeletingDuringTheAnimationDropsThePainterFromIt) {
  for (const char* name : {"a", "b", "c"}) mediator().addShape(named(name), name);
  ViewerAnimation& animation = mediator().getAnimation();
  animation.setPainters(std::vector<PainterGL<float>*>(mediator().getPainters().begin(), mediator().getPainters().end()));
  // The animation is started over all three painters.
  animation.toggle();
  ASSERT_TRUE(animation.isRunning());
  selectOnly({1});
  // Deleting shape 1 while the animation runs must remove its painter from the animation.
  QTest::keyClick(&list(), Qt::Key_Delete);
  EXPECT_EQ(animation.getPainters().size(), 2u);
  // Four steps run on the two painters left.
  for (int i = 0; i < 4; ++i) QMetaObject::invokeMethod(&animation, "makeOneStep");
  // Toggling again stops the animation before teardown.
  animation.toggle();
}

namespace {

// Counts the scopes opened on the canvas's guard, which it passes on to.
class CountingGuard : public GLContextGuard {
public:
  explicit CountingGuard(GLContextGuard& real) : real(real) {}
  // Every scope opened is counted; depth goes up on open and down on close, so it returns to 0
  // once every scope is closed.
  bool makeCurrent() override {
    ++opened;
    ++depth;
    return real.makeCurrent();
  }
  void doneCurrent() override {
    --depth;
    real.doneCurrent();
  }
  // The wrapped guard, held by reference and not owned.
  GLContextGuard& real;
  int opened = 0;
  int depth = 0;
};

}  // namespace

TEST_F(MediatorTest, PaintersThatOwnGlObjectsUseTheGuardToTheEnd) {
  // The window must be shown and exposed before a GL context exists.
  ASSERT_TRUE(showAndExpose(*window));
  CountingGuard guard(mediator().getCanvas()->getContextGuard());
  // From here on, the mediator opens its GL scopes through the counting guard.
  mediator().setContextGuard(&guard);
  dir.file("m-parameters.df", "T\n1\n2\n3\n");
  dir.file("m.vcolors.tm", triangleColors);
  open("m.tm", triangle);
  auto image = std::make_unique<Image>(4, 2, 8);
  mediator().addImage(std::move(image));
  VoxelMatrix<float> volume(2, 2, 2);
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) volume(i, j, k) = 1.0f;
  mediator().addVoxelMatrix(volume);

  // Two image painters, with corners on their boxes.
  const auto& onCanvas = mediator().getCanvas()->getPainters();
  // Four painters on the canvas: the mesh, two image painters and one slice painter.
  ASSERT_EQ(onCanvas.size(), 4u);
  const auto* second = dynamic_cast<const ImagePainterGL<float>*>(onCanvas[2]);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getPosition(), 10);
  ASSERT_EQ(second->getCorners().getNumVertices(), 4);
  EXPECT_EQ(values(second->getCorners()[2]), (std::vector<float>{2, 4, 0}));

  const int before = guard.opened;
  // Deleting the window tears down the mediator and its painters, each of which opens a guard
  // scope to release its GL objects.
  delete window;
  window = nullptr;
  // The mesh, both image painters and the slice painter let go of their GL
  // objects inside the guard.
  EXPECT_GE(guard.opened - before, 4);
  // Every scope opened was closed again.
  EXPECT_EQ(guard.depth, 0);
}
