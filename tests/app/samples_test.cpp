// The shipped samples open as the README's run command opens them.
#include <fstream>
#include <set>
#include <typeinfo>

#include "app/parameterpanel.h"
#include "painters/curvepaintergl.h"
#include "painters/curvestackpaintergl.h"
#include "painters/quadmeshpaintergl.h"
#include "painters/trimeshpaintergl.h"
#include "painters/vertexstackpaintergl.h"
#include "painters/verticespaintergl.h"
#include "shapes/quadmesh.h"
#include "shapes/trimesh.h"
#include "tests/app/apptesting.h"

using namespace apptesting;

namespace {

// Reads one sample path per non-empty line. A missing list file yields an empty list, which the
// size check then rejects.
std::vector<std::string> sampleList() {
  std::ifstream in(samplePath("list.txt"));
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

using SamplesTest = AppTest;

}  // namespace

TEST_F(SamplesTest, EverySampleOpensWithItsSideFiles) {
  const std::map<std::string, const std::type_info*> painters = {
      {".vx", &typeid(VerticesPainterGL<float>)},   {".cv", &typeid(CurvePainterGL<float>)},
      {".vs", &typeid(VertexStackPainterGL<float>)}, {".cs", &typeid(CurveStackPainterGL<float>)},
      {".qm", &typeid(QuadMeshPainterGL<float>)},    {".tm", &typeid(TriMeshPainterGL<float>)}};
  const std::vector<std::string> names = sampleList();
  // The list must name exactly seven shape files; the voxel matrix is loaded separately below.
  ASSERT_EQ(names.size(), 7u);
  std::set<std::string> kinds;
  CerrCapture errors;
  // Listed paths are relative to the source root. All files are opened before any check, so shape
  // i in the mediator is the i-th listed file.
  for (const std::string& name : names) window->openShapeFile(QString::fromStdString(std::string(CORVANE_SOURCE_ROOT) + "/" + name));
  EXPECT_EQ(errors.text(), "");
  ASSERT_EQ(mediator().numShapes(), static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The kind comes from the last three characters of the name, so each listed name must end in
    // one of the six suffixes, or painters.at throws.
    const std::string suffix = names[i].substr(names[i].size() - 3);
    kinds.insert(suffix);
    // typeid on the proxy reference gives its dynamic type, which must be the painter class for
    // that suffix.
    EXPECT_EQ(typeid(proxy(static_cast<int>(i))), *painters.at(suffix)) << names[i];
    const Shape<float>& shape = proxy(static_cast<int>(i)).getShape();
    if (suffix == ".tm") {
      EXPECT_NE(dynamic_cast<const TriMesh<float>&>(shape).getVertexColors(), nullptr);
    }
    if (suffix == ".qm") {
      EXPECT_NE(dynamic_cast<const QuadMesh<float>&>(shape).getVertexColors(), nullptr);
    }
  }
  // Together with the count of seven, this requires the samples to cover all six kinds.
  EXPECT_EQ(kinds.size(), painters.size());
  const auto& parameters = mediator().getParameters();
  // Across all samples, the parameter side files add up to two named parameters, with latitude
  // reaching 90.
  EXPECT_EQ(parameters.size(), 2u);
  EXPECT_EQ(parameters.at("latitude").getMaximum(), 90);

  // The voxel sample must load without errors and add exactly one slice painter.
  window->loadVoxelMatrix(samplePath("ball.vm"));
  EXPECT_EQ(errors.text(), "");
  EXPECT_EQ(mediator().getSlicePainters().size(), 1u);
}
