/*
 * Exercises Shape<T>::loadFile for every element type: the first number after a '#' picks the
 * kind, and the file yields that concrete class. The shape is named after the file name without
 * its directory and last extension. Headers without a known kind give a format error naming the
 * file, and paths that cannot be read give a read error. A body refused by the kind's own reader
 * is reported from elsewhere but still names the file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "shapes/curve.h"
#include "shapes/curvestack.h"
#include "shapes/quadmesh.h"
#include "shapes/shape.h"
#include "shapes/trimesh.h"
#include "shapes/vertexstack.h"
#include "shapes/vertices.h"
#include "support/fileformaterror.h"
#include "support/filereaderror.h"
#include "tests/tempdir.h"
#include "tests/testing.h"

namespace {

// The location reported for errors raised by loadFile itself.
const char* const kWhere = "Shape<T>* Shape<T>::loadFile(const string&)";
// Shared body for the stack-like kinds: two blocks of two three-coordinate rows, four vertices in
// all.
const std::string kStackBody = "# 3\n# 2\n\n\n# 2\n0 0 0\n1 0 0\n\n\n# 2\n0 0 1\n1 0 1\n";

struct Kind {
  std::string text;
  ShapeType type;
  const std::type_info& cls;
  int vertices;
};

template <typename T>
class ShapeFactoryTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(ShapeFactoryTyped, ShapeTypes);

TYPED_TEST(ShapeFactoryTyped, BuildsTheKindTheHeaderNames) {
  using T = TypeParam;
  TempDir dir;
  // Kinds 0 to 8 map as listed; the untidy fourth entry shows that '#' may touch the number and
  // that any whitespace separates tokens.
  const std::vector<Kind> kinds = {
      {"# 0\n# 2\n# 2\n0 0\n1 1\n", ShapeType::ClosedCurve, typeid(Curve<T>), 2},
      {"# 1\n# 2\n# 2\n0 0\n1 1\n", ShapeType::OpenCurve, typeid(Curve<T>), 2},
      {"#6\n# 2\n# 2\n0 0\n1 1\n", ShapeType::Vertices, typeid(Vertices<T>), 2},
      {"\n\t # 6 # 2 # 2 0 0 1 1", ShapeType::Vertices, typeid(Vertices<T>), 2},
      {"# 2\n" + kStackBody, ShapeType::ClosedCurveStack, typeid(CurveStack<T>), 4},
      {"# 3\n" + kStackBody, ShapeType::OpenCurveStack, typeid(CurveStack<T>), 4},
      {"# 4\n" + kStackBody, ShapeType::ClosedQuadMesh, typeid(QuadMesh<T>), 4},
      {"# 5\n" + kStackBody, ShapeType::OpenQuadMesh, typeid(QuadMesh<T>), 4},
      {"# 7\n" + kStackBody, ShapeType::VertexStack, typeid(VertexStack<T>), 4},
      {"# 8\n# 3\n# 4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n# 2\n0 1 2\n0 2 3\n# 0\n", ShapeType::TriMesh,
       typeid(TriMesh<T>), 4},
  };
  int n = 0;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.text);
    const std::string path = dir.file("shape" + std::to_string(n++) + ".x", kind.text);
    std::unique_ptr<Shape<T>> shape(Shape<T>::loadFile(path));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getShapeType(), kind.type);
    EXPECT_EQ(typeid(*shape), kind.cls);
    EXPECT_EQ(shape->getNumVertices(), kind.vertices);
    // The .x extension is dropped from the name.
    EXPECT_EQ(shape->getName(), "shape" + std::to_string(n - 1));
  }
  std::unique_ptr<Shape<T>> open(Shape<T>::loadFile(dir.file("open.qm", "# 5\n" + kStackBody)));
  const auto* mesh = dynamic_cast<const QuadMesh<T>*>(open.get());
  ASSERT_NE(mesh, nullptr);
  // Kind 5 builds a mesh whose levels are open curves.
  EXPECT_TRUE((*mesh)[1].isOpen());

  dir.directory("dir");
  std::unique_ptr<Shape<T>> named(Shape<T>::loadFile(dir.file("dir/a.b.vx", "# 6\n# 1\n# 1\n5\n")));
  // Only the directory and the last extension go, so a.b stays.
  EXPECT_EQ(named->getName(), "a.b");
}

TEST(ShapeFactoryTest, RefusesFilesWithoutAKind) {
  TempDir dir;
  struct Case {
    std::string text;
    std::string what;
  };
  // Numbers 9 and -1 and one too large to read are unknown kinds; no header, a bare '#', text
  // after '#' or no '#' is a format error.
  const std::vector<Case> cases = {
      {"# 9\n# 2\n# 0\n", "Unknown shape type"},
      {"# -1\n# 2\n# 0\n", "Unknown shape type"},
      {"# 99999999999\n# 2\n# 0\n", "Unknown shape type"},
      {"", "Invalid shape description format"},
      {" \n\n", "Invalid shape description format"},
      {"#", "Invalid shape description format"},
      {"#abc\n# 2\n# 0\n", "Invalid shape description format"},
      {"# x6\n", "Invalid shape description format"},
      {"x 6\n# 2\n# 0\n", "Invalid shape description format"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = dir.file("bad" + std::to_string(n++), c.text);
    expectError<FileFormatError>([&] { delete Shape<float>::loadFile(path); }, kWhere, c.what, path);
  }
  for (const std::string& path : {dir.path("missing.vx"), dir.directory("folder.vx")})
    expectError<FileReadError>([&] { delete Shape<double>::loadFile(path); }, kWhere, "Cannot open file for reading",
                               path);

  // The kind's own reader refuses the body; the error keeps its file name.
  const std::string truncated = dir.file("cut.cv", "# 1\n# 3\n# 2\n0 0 0\n1 1\n");
  try {
    delete Shape<float>::loadFile(truncated);
    ADD_FAILURE() << "truncated body accepted";
  } catch (const FileFormatError& e) {
    EXPECT_EQ(e.getFilename(), truncated);
    // The error comes from the kind's reader, not loadFile, so try/catch checks only the file
    // name.
    EXPECT_NE(e.getWhere(), kWhere);
  }
}

}  // namespace
