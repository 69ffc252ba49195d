#include "app/extendedshapeviewerpaintergl.h"

#include <gtest/gtest.h>

#include <sstream>

#include "painters/shapepaintergl.h"
#include "shapes/curve.h"
#include "shapes/trimesh.h"
#include "tests/testing.h"

namespace {

// Counts the shapes handed to it, which is how the real mesh painter learns
// to rebuild its drawing.
class RecordingPainter : public ShapePainterGL<float> {
public:
  explicit RecordingPainter(int* handovers) : handovers(handovers) {}
  void setShape(const Shape<float>& s) override {
    ShapePainterGL<float>::setShape(s);
    ++*handovers;
  }
  void glDrawShape() const override {}

private:
  int* handovers;
};

DataSet table(const std::string& text) {
  DataSet set;
  set.setFieldSeparator('\t');
  std::istringstream in(text);
  in >> set;
  return set;
}

// Three vertices, with side-file colours that a map replaces.
std::unique_ptr<TriMesh<float>> meshWithColors() {
  auto mesh = std::make_unique<TriMesh<float>>(3, 3, 3, 0);
  for (int i = 0; i < 3; ++i) (*mesh)[i] = make<float>({float(i), 0, 0});
  auto colors = std::make_unique<TriMesh<int>>(3, 3, 3, 0);
  for (int i = 0; i < 3; ++i) (*colors)[i] = make<int>({1, 2, 3});
  mesh->setVertexColors(colors.release());
  return mesh;
}

struct Wrapped {
  Wrapped(const Shape<float>& shape, const DataSet& data) {
    auto* proxy = new RecordingPainter(&handovers);
    proxy->setShape(shape);
    handovers = 0;
    painter.setProxy(proxy);
    painter.setDataSet(data);
  }
  int handovers = 0;
  ExtendedShapeViewerPainterGL painter;
};

ParameterData map(const std::string& name) {
  ParameterData p;
  p.setName(name);
  p.updateMinimum(0);
  p.updateMaximum(10);
  return p;
}

// Empty for a mesh without colours.
std::vector<int> colorOf(const TriMesh<float>& mesh, int i) {
  return mesh.getVertexColors() != nullptr ? values((*mesh.getVertexColors())[i]) : std::vector<int>{};
}

const char* threeRows = "T\tU\n0\t1\n5\t1\n10\t1\n";

}  // namespace

TEST(ExtendedShapeViewerPainterGL, KeepsItsOwnDataSet) {
  ExtendedShapeViewerPainterGL painter;
  EXPECT_EQ(painter.getDataSet().numRows(), 0);
  DataSet data = table(threeRows);
  painter.setDataSet(data);
  data.clear();
  EXPECT_EQ(painter.getDataSet().numRows(), 3);
}

TEST(ExtendedShapeViewerPainterGL, ColoursAMeshByAParameterAndRebuildsItsDrawing) {
  auto mesh = meshWithColors();
  Wrapped w(*mesh, table(threeRows));
  w.painter.setParameterData(map("T"));
  EXPECT_EQ(colorOf(*mesh, 0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(colorOf(*mesh, 1), (std::vector<int>{128, 128, 128}));
  EXPECT_EQ(colorOf(*mesh, 2), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(w.handovers, 1);

  w.painter.setParameterData(map(""));
  EXPECT_EQ(colorOf(*mesh, 2), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(w.handovers, 2);
}

// A map covers the mesh's own colours (its side file's, or none) only while
// it is shown: removing it, however many maps came between, gives them back.
TEST(ExtendedShapeViewerPainterGL, RemovingTheMapGivesBackTheMeshsOwnColours) {
  for (const bool sideFile : {true, false}) {
    SCOPED_TRACE(sideFile ? "with side-file colours" : "without colours");
    auto mesh = meshWithColors();
    if (!sideFile) mesh->setVertexColors(nullptr);
    const std::vector<int> own{1, 2, 3};
    auto expectOwn = [&] {
      if (sideFile)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(colorOf(*mesh, i), own) << i;
      else
        EXPECT_EQ(mesh->getVertexColors(), nullptr);
    };
    Wrapped w(*mesh, table(threeRows));
    // No map shown yet: the empty entry (a panel refilled) changes nothing.
    w.painter.setParameterData(map(""));
    expectOwn();
    EXPECT_EQ(w.handovers, 0);
    for (int round = 0; round < 2; ++round) {
      w.painter.setParameterData(map("T"));
      w.painter.setParameterData(map("Missing"));
      w.painter.setParameterData(map("U"));
      EXPECT_EQ(colorOf(*mesh, 0), (std::vector<int>{26, 26, 26}));
      w.painter.setParameterData(map(""));
      expectOwn();
      w.painter.setParameterData(map(""));
      expectOwn();
    }
    EXPECT_EQ(w.handovers, 6);
  }
}

TEST(ExtendedShapeViewerPainterGL, LeavesWhatItCannotColour) {
  // A parameter the mesh lacks, and a mesh without parameters, keep their
  // side-file colours, even when the map is removed.
  auto known = meshWithColors();
  Wrapped other(*known, table(threeRows));
  other.painter.setParameterData(map("Missing"));
  EXPECT_EQ(colorOf(*known, 0), (std::vector<int>{1, 2, 3}));

  auto bare = meshWithColors();
  Wrapped without(*bare, DataSet());
  for (const char* name : {"T", ""}) without.painter.setParameterData(map(name));
  EXPECT_EQ(colorOf(*bare, 2), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(without.handovers + other.handovers, 0);

  // Too few rows for the vertices.
  auto shortMesh = meshWithColors();
  Wrapped shortRows(*shortMesh, table("T\n0\n1\n"));
  shortRows.painter.setParameterData(map("T"));
  EXPECT_EQ(colorOf(*shortMesh, 0), (std::vector<int>{1, 2, 3}));
}

TEST(ExtendedShapeViewerPainterGL, OtherKindsAreNeverColoured) {
  Vertices<float> points(3, 3, 3, 0);
  Curve<float> curve(3, 3, 3, 0, true);
  for (const Shape<float>* shape : {static_cast<const Shape<float>*>(&points), static_cast<const Shape<float>*>(&curve)}) {
    Wrapped w(*shape, table(threeRows));
    w.painter.setParameterData(map("T"));
    w.painter.setParameterData(map(""));
    EXPECT_EQ(w.handovers, 0);
  }
  ExtendedShapeViewerPainterGL noProxy;
  noProxy.setDataSet(table(threeRows));
  noProxy.setParameterData(map("T"));
}
