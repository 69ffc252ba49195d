/*
 * Tests LandmarksDelegate on a live canvas. Each mesh added as a painter through a
 * ShapeViewerPainterGL wrapper becomes a pick query. A pick at a window point adds the nearest
 * surface point as a landmark, and the X and Ctrl+Z keys add and undo landmarks through the
 * delegate's event filter. Saving asks the test UI for a name, completes it with ".vx", confirms
 * overwrites and reports write failures. A test that picks must show the canvas, require a GL
 * context and paint first, so that the pick has a drawn frame to read.
 */
#include "viewer/landmarksdelegate.h"

#include <QCursor>
#include <fstream>
#include <memory>
#include <sstream>

#include "tests/tempdir.h"
#include "tests/viewer/viewercanvastesting.h"
#include "viewer/shapeviewerpaintergl.h"

namespace {

// Stands in for the mesh painter: holds the mesh and counts the paints.
class MeshPainter : public ShapePainterGL<float> {
public:
  // Keeps a reference to the fixture's counter, so the fixture must outlive every MeshPainter it
  // makes.
  explicit MeshPainter(int& d) : draws(d) {}
  void glDrawShape() const override { ++draws; }
  int& draws;
};

// A flat square of side 2 facing the camera, centred on the axis, at depth z.
std::unique_ptr<TriMesh<float>> square(float z) {
  auto mesh = std::make_unique<TriMesh<float>>(3, 0, 0, 0);
  mesh->append(make<float>({-1, -1, z}));
  mesh->append(make<float>({1, -1, z}));
  mesh->append(make<float>({1, 1, z}));
  mesh->append(make<float>({-1, 1, z}));
  // Four corners at (±1, ±1, z), split into triangles 0-1-2 and 0-2-3, so a pick at the window
  // centre should land near (0, 0, z).
  mesh->addTriangle(0, 1, 2);
  mesh->addTriangle(0, 2, 3);
  return mesh;
}

class LandmarksTest : public CanvasTest {
protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // The delegate is built on the canvas made by the base SetUp, so it sees every painter added
    // later.
    delegate = std::make_unique<LandmarksDelegate>(canvas.get());
  }
  void TearDown() override {
    // Teardown runs in reverse: the delegate goes first, then the wrapped painters, and the base
    // tears down the canvas last.
    delegate.reset();
    wrappers.clear();
    CanvasTest::TearDown();
  }
  ShapeViewerPainterGL& addMesh(const TriMesh<float>& mesh) {
    // The wrapper is kept in wrappers for the rest of the test, and the reference returned stays
    // valid as the vector grows because only the unique_ptr moves.
    auto wrapper = std::make_unique<ShapeViewerPainterGL>();
    auto* proxy = new MeshPainter(draws);
    proxy->setShape(mesh);
    wrapper->setProxy(proxy);
    canvas->addPainter(*wrapper);
    wrappers.push_back(std::move(wrapper));
    return *wrappers.back();
  }
  // Frames and paints, so that picks see the matrices of a drawn frame.
  void paint() {
    canvas->initializeGL();
    canvas->repaint();
    // repaint() may leave the frame to a later pass of the event loop; a grab
    // draws one now.
    canvas->grabFramebuffer();
  }
  QPoint centre() const { return QPoint(canvas->width() / 2, canvas->height() / 2); }
  // Reads 0 both when no landmark set exists yet (null) and when it is empty.
  int count() const { return delegate->getLandmarks() ? delegate->getLandmarks()->getNumVertices() : 0; }
  bool painterShown() const {
    const auto& list = canvas->getPainters();
    // True only while the delegate's landmark painter is registered with the canvas.
    return std::find(list.begin(), list.end(), &delegate->getLandmarkPainter()) != list.end();
  }
  std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::unique_ptr<LandmarksDelegate> delegate;
  std::vector<std::unique_ptr<ShapeViewerPainterGL>> wrappers;
  int draws = 0;
};

// The tests that place the mouse pointer: the build runs them one at a time.
using LandmarksPointerTest = LandmarksTest;

TEST_F(LandmarksTest, APickLandsOnTheSurfaceAndBackgroundAddsNothing) {
  const auto mesh = square(0);
  addMesh(*mesh);
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  paint();
  // One query per mesh added to the canvas.
  EXPECT_EQ(delegate->getNumQueries(), 1);

  // Reset so that only paints after the landmark is added are counted.
  draws = 0;
  // Point (1, 1) is a corner of the window, off the square: nothing is added, no painter appears
  // and nothing is redrawn.
  delegate->addLandmarkEvent(QPoint(1, 1));
  EXPECT_EQ(count(), 0);
  EXPECT_FALSE(painterShown());
  EXPECT_EQ(draws, 0);

  delegate->addLandmarkEvent(centre());
  ASSERT_EQ(count(), 1);
  const Vector<float>& v = (*delegate->getLandmarks())[0];
  // x and y must be within 0.05 of the centre, while z must match the square's plane to 1e-5.
  EXPECT_NEAR(v[0], 0, 0.05);
  EXPECT_NEAR(v[1], 0, 0.05);
  EXPECT_NEAR(v[2], 0, 1e-5);
  EXPECT_TRUE(painterShown());
  // Qt paints the requested frame inside repaint() or in a later pass of the
  // event loop, depending on the window's state: wait for it, bounded.
  EXPECT_TRUE(QTest::qWaitFor([&] { return draws > 0; }, 5000));
  // A picked landmark is drawn as cyan spheres of size 2 in symbol mode.
  const ShapePainterAttributesGL& a = delegate->getLandmarkPainter().getAttributes();
  EXPECT_EQ(a.getVertexSymbol(), SymbolSphere);
  EXPECT_EQ(a.getSymbolSize(), 2.0f);
  EXPECT_EQ(values(a.getColor()), std::vector<int>({0, 255, 255}));
  EXPECT_EQ(a.getDisplayMode(), DisplaySymbol);
}

TEST_F(LandmarksTest, TheFrontSurfaceWinsWhicheverMeshCameFirst) {
  // Both orders are tried, so the square at z 0.5 must win by depth and not by the order the
  // painters were added.
  for (const bool frontFirst : {false, true}) {
    SCOPED_TRACE(frontFirst ? "front first" : "back first");
    const auto back = square(0);
    const auto front = square(0.5f);
    addMesh(frontFirst ? *front : *back);
    addMesh(frontFirst ? *back : *front);
    show();
    REQUIRE_GL_CONTEXT(*canvas);
    paint();
    delegate->addLandmarkEvent(centre());
    ASSERT_EQ(count(), 1);
    EXPECT_NEAR((*delegate->getLandmarks())[0][2], 0.5f, 1e-5);
    // Landmarks, painters and wrappers are all cleared, so the next pass starts from an empty
    // canvas.
    delegate->clearLandmarks();
    canvas->removePainters();
    wrappers.clear();
  }
}

TEST_F(LandmarksPointerTest, KeysPickAndUndo) {
  const auto mesh = square(0);
  addMesh(*mesh);
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  paint();
  // Keys pick at the pointer, so the pointer is moved to the window centre in screen coordinates.
  QCursor::setPos(canvas->mapToGlobal(centre()));
  // Shift+X and plain X each add a landmark, while Ctrl+Shift+Z and plain Z undo nothing.
  QTest::keyClick(canvas.get(), Qt::Key_X, Qt::ShiftModifier);
  QTest::keyClick(canvas.get(), Qt::Key_X);
  ASSERT_EQ(count(), 2);
  QTest::keyClick(canvas.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(canvas.get(), Qt::Key_Z);
  EXPECT_EQ(count(), 2);
  QTest::keyClick(canvas.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(count(), 1);
  QTest::keyClick(canvas.get(), Qt::Key_Z, Qt::ControlModifier);
  // Undoing the last landmark leaves no landmark set and takes the painter off the canvas, and the
  // next X puts it back.
  EXPECT_EQ(delegate->getLandmarks(), nullptr);
  EXPECT_FALSE(painterShown());
  QTest::keyClick(canvas.get(), Qt::Key_X);
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(painterShown());
}

TEST_F(LandmarksTest, FilterSwallowsOnlyItsKeys) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool swallowed;
  };
  // X is swallowed with any of the modifiers tried, while Z is swallowed only with Ctrl alone.
  const std::vector<Case> cases = {{Qt::Key_X, Qt::NoModifier, true},
                                   {Qt::Key_X, Qt::AltModifier, true},
                                   {Qt::Key_Z, Qt::ControlModifier, true},
                                   {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, false},
                                   {Qt::Key_Z, Qt::NoModifier, false},
                                   {Qt::Key_R, Qt::NoModifier, false}};
  for (const Case& c : cases) {
    QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    EXPECT_EQ(delegate->eventFilter(canvas.get(), &event), c.swallowed) << c.key;
  }
  QMouseEvent mouse(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // Mouse events always pass through to the canvas.
  EXPECT_FALSE(delegate->eventFilter(canvas.get(), &mouse));
}

TEST_F(LandmarksTest, ARemovedMeshIsNoLongerPickedAndItsLandmarksStay) {
  const auto mesh = square(0);
  ShapeViewerPainterGL& wrapper = addMesh(*mesh);
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  paint();
  delegate->addLandmarkEvent(centre());
  // Removing the painter drops its query, so the second pick finds no surface, while the landmark
  // already placed stays.
  canvas->removePainter(wrapper);
  EXPECT_EQ(delegate->getNumQueries(), 0);
  delegate->addLandmarkEvent(centre());
  EXPECT_EQ(count(), 1);
  // The landmark painter coming back from the canvas is ignored.
  delegate->clearLandmarks();
  EXPECT_EQ(delegate->getLandmarks(), nullptr);
}

TEST_F(LandmarksTest, RemovingAMeshDropsEveryQueryOnIt) {
  const auto a = square(0);
  const auto b = square(1);
  // The same mesh added twice gives two queries, and removing it drops both, which takes the count
  // from 3 to 1.
  delegate->addTriMesh(*a);
  delegate->addTriMesh(*b);
  delegate->addTriMesh(*a);
  delegate->removeTriMesh(*a);
  EXPECT_EQ(delegate->getNumQueries(), 1);
}

TEST_F(LandmarksTest, AMeshIsBoundAtTheFirstPickAsItIsThen) {
  // Shown without triangles; they come after it was added, before any pick.
  auto mesh = square(0);
  // bare is given the square's points but no triangles before it is shown.
  TriMesh<float> bare(3, 0, 0, 0);
  bare.append(*mesh);
  addMesh(bare);
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  paint();
  // The triangles are added after painting but before any pick, and the pick still lands on them.
  bare.addTriangle(0, 1, 2);
  bare.addTriangle(0, 2, 3);
  delegate->addLandmarkEvent(centre());
  ASSERT_EQ(count(), 1);
  EXPECT_NEAR((*delegate->getLandmarks())[0][2], 0, 1e-5);
}

TEST_F(LandmarksTest, AMeshRemovedBeforeAnyPickIsNeverPicked) {
  const auto front = square(0.5f);
  const auto back = square(0);
  ShapeViewerPainterGL& wrapper = addMesh(*front);
  addMesh(*back);
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  paint();
  // The front square leaves before any pick, so its query goes from 2 to 1 and the pick lands on
  // the back square at z 0.
  canvas->removePainter(wrapper);
  EXPECT_EQ(delegate->getNumQueries(), 1);
  delegate->addLandmarkEvent(centre());
  ASSERT_EQ(count(), 1);
  EXPECT_NEAR((*delegate->getLandmarks())[0][2], 0, 1e-5);
}

TEST_F(LandmarksPointerTest, AMeshThatCannotBeBoundIsReportedAtThePickAndLeaves) {
  const TriMesh<float> flat = [] {
    // A two-dimensional mesh that is accepted silently and only fails when a pick first binds it.
    TriMesh<float> m(2, 3, 0, 0);
    m.addTriangle(0, 1, 2);
    return m;
  }();
  const auto mesh = square(0);
  {
    CerrCapture err;
    delegate->addTriMesh(flat);
    EXPECT_EQ(err.text(), "");
  }
  addMesh(*mesh);
  EXPECT_EQ(delegate->getNumQueries(), 2);
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  paint();
  QCursor::setPos(canvas->mapToGlobal(centre()));
  {
    // The other mesh is picked all the same.
    CerrCapture err;
    // The failing mesh is reported and its query dropped (2 to 1), while this same pick still adds
    // a landmark from the square.
    QTest::keyClick(canvas.get(), Qt::Key_X);
    EXPECT_NE(err.text().find("Mesh is not three-dimensional"), std::string::npos);
  }
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(delegate->getNumQueries(), 1);
  CerrCapture err;
  QTest::keyClick(canvas.get(), Qt::Key_X);
  EXPECT_EQ(err.text(), "");
  EXPECT_EQ(count(), 2);
}

TEST_F(LandmarksTest, SavingNamesAndAsks) {
  const auto mesh = square(0);
  addMesh(*mesh);
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  paint();
  TempDir dir;

  // No answer is queued here; this save still makes the first of the four dialog requests counted
  // below.
  delegate->saveLandmarks();  // nothing to save: no file, and no error
  delegate->addLandmarkEvent(centre());
  delegate->addLandmarkEvent(centre());

  struct Case {
    std::string answer;
    std::string written;
  };
  // A name without an extension gets ".vx", a name ending ".vx" is kept, and any other extension
  // gets ".vx" appended.
  const std::vector<Case> cases = {{"a", "a.vx"}, {"b.vx", "b.vx"}, {"c.txt", "c.txt.vx"}};
  for (const Case& c : cases) {
    ui.saveFileAnswers.push_back(QString::fromStdString(dir.path(c.answer)));
    delegate->saveLandmarks();
    EXPECT_TRUE(std::filesystem::exists(dir.path(c.written))) << c.answer;
  }
  ASSERT_EQ(ui.saveFileRequests.size(), 4u);
  EXPECT_EQ(ui.saveFileRequests[0].caption, "Save landmarks...");
  EXPECT_EQ(ui.saveFileRequests[0].directory, "");
  EXPECT_EQ(ui.saveFileRequests[0].filter, "");
  EXPECT_TRUE(ui.messages.empty());

  std::istringstream text(read(dir.path("a.vx")));
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(text, line)) lines.push_back(line);
  ASSERT_GE(lines.size(), 5u);
  // Header lines of the file written for two landmarks.
  EXPECT_EQ(lines[0], "# 6");
  EXPECT_EQ(lines[1], "# 3");
  EXPECT_EQ(lines[2], "# 2");

  // The completed name exists: the user is asked, and No writes nothing.
  std::ofstream(dir.path("c.txt.vx")) << "keep";
  ui.saveFileAnswers.push_back(QString::fromStdString(dir.path("c.txt")));
  ui.messageAnswers.push_back(QMessageBox::No);
  delegate->saveLandmarks();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "Save landmarks...");
  EXPECT_EQ(ui.messages[0].text, QString::fromStdString(dir.path("c.txt.vx")) +
                                     " already exists.\nDo you want to replace it?");
  EXPECT_EQ(read(dir.path("c.txt.vx")), "keep");
  ui.saveFileAnswers.push_back(QString::fromStdString(dir.path("c.txt")));
  ui.messageAnswers.push_back(QMessageBox::Yes);
  delegate->saveLandmarks();
  EXPECT_NE(read(dir.path("c.txt.vx")), "keep");
  std::filesystem::remove(dir.path("c.txt"));

  // The name the dialog confirmed is not asked about again.
  ui.saveFileAnswers.push_back(QString::fromStdString(dir.path("b.vx")));
  // b.vx exists, but no second confirmation is shown; the message count stays at 2, from the No
  // and Yes asked about c.txt.vx.
  delegate->saveLandmarks();
  EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(LandmarksTest, AnUnwritableFileIsReportedAndTheLandmarksStay) {
  const auto mesh = square(0);
  addMesh(*mesh);
  show();
  REQUIRE_GL_CONTEXT(*canvas);
  paint();
  delegate->addLandmarkEvent(centre());
  TempDir dir;
  // The directory "missing" does not exist, so writing a.vx there fails.
  ui.saveFileAnswers.push_back(QString::fromStdString(dir.path("missing/a")));
  CerrCapture err;
  delegate->saveLandmarks();
  // The failure goes to cerr with the completed path, and the landmarks are kept.
  EXPECT_NE(err.text().find("Exception raised:"), std::string::npos);
  EXPECT_NE(err.text().find("missing/a.vx"), std::string::npos);
  EXPECT_EQ(count(), 1);
  // The user is told too, as for a snapshot that cannot be written.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(ui.messages[0].title, "");
  EXPECT_EQ(ui.messages[0].text, "Could not write file\n\n" + QString::fromStdString(dir.path("missing/a.vx")));
  EXPECT_EQ(ui.messages[0].buttonTexts, QStringList{"OK"});

  // Saving by name tells the same; a later save to a good place still works.
  ui.messages.clear();
  // The overload taking a name asks no dialog but still completes the name (c becomes c.vx) and
  // reports failure the same way.
  delegate->saveLandmarks(dir.path("missing/b.vx"));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Could not write file\n\n" + QString::fromStdString(dir.path("missing/b.vx")));
  EXPECT_EQ(count(), 1);
  delegate->saveLandmarks(dir.path("c"));
  EXPECT_TRUE(std::filesystem::exists(dir.path("c.vx")));
  EXPECT_EQ(ui.messages.size(), 1u);
}

}  // namespace
