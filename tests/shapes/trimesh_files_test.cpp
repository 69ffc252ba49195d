/*
 * Tests how TriMesh writes, reads, saves, loads and exports itself as text. write produces a '# 8'
 * item, then items for the space dimension and the vertex count, then the vertex lines. It then
 * writes the triangle count with one index line per triangle, and finally a normals flag, followed
 * when set by one normal per vertex. read parses the same layout, computing normals when a
 * floating mesh's flag is 0 or missing, and refuses malformed text with its line while leaving the
 * mesh as it was. export2AsciiSTL writes one facet per triangle with its unit normal. The helpers
 * build a one-triangle mesh, capture written or exported text, read a mesh from a string, and list
 * the triangles' index triples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "shapes/trimesh.h"
#include "support/fileformaterror.h"
#include "support/filereaderror.h"
#include "support/filewriteerror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/shapes/shapetesting.h"
#include "tests/tempdir.h"

using shapetesting::values;
using shapetesting::vec;

namespace {

// These are the locations that read, write and the STL export must report in their errors.
const char* const kReadWhere = "int TriMesh<T>::read(istream&)";
const char* const kWriteWhere = "void TriMesh<T>::write(ostream&) const";
const char* const kStlWhere = "void TriMesh<T>::export2AsciiSTL(ostream&) const";

template <typename T>
TriMesh<T> unitTriangle() {
  TriMesh<T> m(3, 3, 0, 0);
  m[0] = vec<T>({0, 0, 0});
  m[1] = vec<T>({1, 0, 0});
  m[2] = vec<T>({0, 1, 0});
  m.addTriangle(0, 1, 2);
  return m;
}

template <typename T>
std::string written(const TriMesh<T>& m) {
  std::ostringstream out;
  m.write(out);
  return out.str();
}

template <typename T>
std::string stl(const TriMesh<T>& m) {
  std::ostringstream out;
  m.export2AsciiSTL(out);
  return out.str();
}

template <typename T>
TriMesh<T> readText(const std::string& text) {
  std::istringstream in(text);
  TriMesh<T> m;
  m.read(in);
  return m;
}

template <typename T>
std::vector<std::vector<int>> slots(const TriMesh<T>& m) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < m.getNumTriangles(); ++i) out.push_back(values(m.getTriangleIndexes(i)));
  return out;
}

// A stream whose every write fails.
struct RefusingBuffer : std::streambuf {
  // No put area is ever set, so every character goes through overflow and fails, and the first
  // write sets the stream bad.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

// Four vertices and two triangles that share the edge from 0 to 2; each test appends its own
// normals part.
const char* const kSquare = "# 8\n# 3\n# 4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n# 2\n0 1 2\n0 2 3\n";

TEST(TriMeshFiles, WritesTheWholeFile) {
  TriMesh<float> m = unitTriangle<float>();
  EXPECT_EQ(written(m), "# 8\n# 3\n# 3\n0 0 0\n1 0 0\n0 1 0\n# 1\n0 1 2\n# 0\n");
  m.computeNormals();
  // After computeNormals the flag is 1 and each of the three vertices gets the normal (0, 0, 1).
  EXPECT_EQ(written(m), "# 8\n# 3\n# 3\n0 0 0\n1 0 0\n0 1 0\n# 1\n0 1 2\n# 1\n0 0 1\n0 0 1\n0 0 1\n");
  // Fewer normals than vertices are not written.
  m.append(vec<float>({2, 2, 2}));
  EXPECT_EQ(written(m), "# 8\n# 3\n# 4\n0 0 0\n1 0 0\n0 1 0\n2 2 2\n# 1\n0 1 2\n# 0\n");
  EXPECT_EQ(written(TriMesh<int>(2, 1, 0, 0)), "# 8\n# 2\n# 1\n0 0\n# 0\n# 0\n");
  EXPECT_EQ(written(TriMesh<double>()), "# 8\n# 0\n# 0\n# 0\n# 0\n");
}

TEST(TriMeshFiles, FieldWidthPadsEveryCoordinate) {
  TriMesh<double> m = unitTriangle<double>();
  m.computeNormals();
  std::ostringstream out;
  out << std::setw(4);
  m.write(out);
  // Only coordinates take the width: the '#' items and the index line print unpadded, and the
  // width applies again to each normal component.
  EXPECT_EQ(out.str(),
            "# 8\n# 3\n# 3\n   0    0    0\n   1    0    0\n   0    1    0\n# 1\n0 1 2\n# 1\n"
            "   0    0    1\n   0    0    1\n   0    0    1\n");
  // The vertices writer keeps its own behaviour: the width goes to the first item.
  Vertices<double> list(2, 1, 0, 0);
  list[0] = vec<double>({0.5, 1});
  std::ostringstream listOut;
  listOut << std::setw(4);
  list.write(listOut);
  EXPECT_EQ(listOut.str(), "  # 6\n# 2\n# 1\n0.5 1\n");
  std::ostringstream stlOut;
  stlOut << std::setw(2);
  m.export2AsciiSTL(stlOut);
  // In the STL export, each coordinate is padded to two characters after its separating space.
  EXPECT_NE(stlOut.str().find("      vertex  1  0  0\n"), std::string::npos) << stlOut.str();
}

TEST(TriMeshFiles, RemovedTrianglesAreSkippedAndRenumbered) {
  TriMesh<double> m = readText<double>(std::string(kSquare) + "# 0\n");
  m.addTriangle(1, 2, 3);
  m.removeTriangle(0);
  const std::string text = written(m);
  // The first triangle is gone, leaving 0 2 3 and the added 1 2 3 under a count of 2; the '# 1'
  // after them is the normals flag, since reading computed normals.
  EXPECT_NE(text.find("# 2\n0 2 3\n1 2 3\n# 1\n"), std::string::npos) << text;
  const TriMesh<double> back = readText<double>(text);
  EXPECT_EQ(slots(back), (std::vector<std::vector<int>>{{0, 2, 3}, {1, 2, 3}}));
  // Read back, the two triangles are numbered 0 and 1, so vertex 2 lies in both and vertex 0 only
  // in the first.
  EXPECT_EQ(back.star(2), (std::vector<int>{0, 1}));
  EXPECT_EQ(back.star(0), (std::vector<int>{0}));
}

TEST(TriMeshFiles, ReadsNormalsOrComputesThem) {
  // Missing flag, "# 0": computed. "# 1": read and made unit, zero stays zero.
  for (const char* tail : {"", "# 0\n", "  \n\t# 0 anything after"}) {
    // The third tail shows that white space before the flag and text after it are not refused.
    const TriMesh<double> m = readText<double>(std::string(kSquare) + tail);
    EXPECT_EQ(m.getNumTriangles(), 2);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(values(m.getNormal(v)), (std::vector<double>{0, 0, 1})) << tail;
  }
  // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8), (0, 0, 2) shortens to (0, 0, 1), and the
  // zero normal stays zero instead of failing.
  const TriMesh<float> m = readText<float>(std::string(kSquare) + "# 1\n0 0 2\n3 0 4\n0 0 0\n-1 0 0\n");
  EXPECT_EQ(values(m.getNormal(0)), (std::vector<float>{0, 0, 1}));
  EXPECT_EQ(values(m.getNormal(1)), (std::vector<float>{0.6f, 0, 0.8f}));
  EXPECT_EQ(values(m.getNormal(2)), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(values(m.getNormal(3)), (std::vector<float>{-1, 0, 0}));
  EXPECT_EQ(m.star(0), (std::vector<int>{0, 1}));
  // The server is counted once for the mesh and once for each triangle, 1 + 2 here.
  EXPECT_EQ(m.getServer()->getRefs(), 1 + m.getNumTriangles());
}

TEST(TriMeshFiles, NonFiniteCoordinatesRoundTrip) {
  TriMesh<float> m = unitTriangle<float>();
  m[1][0] = std::numeric_limits<float>::quiet_NaN();
  m[2][1] = -std::numeric_limits<float>::infinity();
  const std::string text = written(m);
  EXPECT_NE(text.find("nan 0 0\n0 -inf 0\n"), std::string::npos) << text;
  const TriMesh<float> back = readText<float>(text);
  EXPECT_TRUE(std::isnan(back[1][0]));
  EXPECT_EQ(back[2][1], -std::numeric_limits<float>::infinity());
}

TEST(TriMeshFiles, IntegerMeshRefusesNormals) {
  // With flag 0 the int mesh reads; with flag 1 the read normals must be made unit, which int
  // refuses, and kept keeps its three vertices and single triangle.
  const TriMesh<int> m = readText<int>(std::string(kSquare) + "# 0\n");
  EXPECT_EQ(m.getNumTriangles(), 2);
  TriMesh<int> kept = unitTriangle<int>();
  std::istringstream in(std::string(kSquare) + "# 1\n0 0 1\n0 0 1\n0 0 1\n0 0 1\n");
  expectError<TypeError>([&] { kept.read(in); }, "void Vector<int>::normalize()", "Method not available for type 'int'");
  EXPECT_EQ(kept.getNumVertices(), 3);
  EXPECT_EQ(slots(kept), (std::vector<std::vector<int>>{{0, 1, 2}}));
}

TEST(TriMeshFiles, BadBodiesAreRefusedWithTheirLine) {
  const std::string head = "# 8\n# 3\n# 3\n0 0 0\n1 0 0\n0 1 0\n";
  const struct {
    std::string text;
    std::string what;
  } cases[] = {
      {head + "# 1\n0 1 3\n# 0\n", "Triangle vertex number out of range (line 8)"},
      {head + "# 1\n0 -1 2\n# 0\n", "Triangle vertex number out of range (line 8)"},
      {head + "# 2\n0 1 2\n\n0 1\n", "Invalid or missing triangle (line 11)"},
      {head + "# 1\n0 1 x\n", "Invalid or missing triangle (line 8)"},
      {head + "# x\n0 1 2\n", "Invalid triangle count (line 7)"},
      {head + "\n# -1\n", "Invalid triangle count (line 8)"},
      {head + "3\n0 1 2\n", "Invalid triangle count (line 7)"},
      {head, "Invalid triangle count (line 7)"},
      {head + "# 2147483647\n0 1 2\n", "Invalid or missing triangle (line 9)"},
      {head + "# 2147483648\n0 1 2\n", "Invalid triangle count (line 7)"},
      {head + "# 1\n0 1 2\n# x\n", "Invalid normals flag (line 9)"},
      {head + "# 1\n0 1 2\n1\n", "Invalid normals flag (line 9)"},
      {head + "# 1\n0 1 2\n# 1\n0 0 1\n0 0 1\n0 0\n", "Invalid or missing normal component (line 13)"},
      {head + "# 1\n0 1 2\n# 1\n0 0 1\n0 0 1e999\n0 0 1\n", "Invalid or missing normal component (line 11)"},
      {"# 8\n# 3\n# 1\n0 0\n# 0\n", "Invalid or missing coordinate (line 5)"},
  };
  for (const auto& c : cases) {
    TriMesh<double> m = unitTriangle<double>();
    m.computeNormals();
    const std::string before = written(m);
    std::istringstream in(c.text);
    expectError<FileFormatError>([&] { m.read(in); }, kReadWhere, c.what);
    // Each refused read leaves the mesh writing exactly what it wrote before, normals included.
    EXPECT_EQ(written(m), before) << c.text;
  }
}

TEST(TriMeshFiles, SaveAndLoadThroughFiles) {
  TempDir dir;
  TriMesh<double> m = unitTriangle<double>();
  m.computeNormals();
  // save writes mesh.tm, whose bytes match write's text, and the path constructor loads it back.
  m.save(dir.path("mesh"), false);
  EXPECT_EQ(TempDir::read(dir.path("mesh.tm")), written(m));
  const TriMesh<double> loaded(dir.path("mesh.tm"));
  EXPECT_EQ(written(loaded), written(m));

  const std::string bad = dir.file("bad.tm", "# 8\n# 3\n# 3\n0 0 0\n1 0 0\n0 1 0\n# 1\n0 1 7\n");
  TriMesh<double> kept = unitTriangle<double>();
  kept.computeNormals();
  // Loading from a file, expectError is also given the file's path, and kept is left unchanged.
  expectError<FileFormatError>([&] { kept.load(bad); }, kReadWhere, "Triangle vertex number out of range (line 8)", bad);
  EXPECT_EQ(written(kept), written(m));
  EXPECT_THROW(TriMesh<double>(dir.path("none.tm")), FileReadError);
}

TEST(TriMeshFiles, FailedLoadLeavesTheMeshAsItWas) {
  TempDir dir;
  // Two-dimensional, one triangle, no normals: they cannot be computed.
  const char kFlat[] = "# 8#2#3\n0 0\n1 0\n0 1#1\n0 1 2";
  // The '#' items sit right behind the values on the same line, and the 27 bytes end without a
  // line feed.
  ASSERT_EQ(sizeof kFlat - 1, 27u);
  const std::string flat = dir.file("flat.tm", kFlat);
  TriMesh<float> kept = unitTriangle<float>();
  kept.addTriangle(0, 1, 2);
  kept.computeNormals();
  const std::string before = written(kept);
  const VertexServer<float>* server = kept.getServer();
  // The missing normals flag makes the float mesh compute normals, and the cross product of 2-D
  // vectors fails with SizeError.
  expectError<SizeError>([&] { kept.load(flat); }, "Vector vectorProduct(const Vector&) const",
                         "At least one vector have a size different from 3");
  // The failed load keeps the text, the very same server, and vertex 0's star over both triangles.
  EXPECT_EQ(written(kept), before);
  EXPECT_EQ(kept.getServer(), server);
  EXPECT_EQ(kept.star(0), (std::vector<int>{0, 1}));

  // Those that need no computed normal still read.
  const struct {
    std::string text;
    int triangles;
    int normals;
  } readable[] = {
      {"# 8\n# 2\n# 3\n0 0\n1 0\n0 1\n# 1\n0 1 2\n# 1\n0 1\n0 1\n0 1\n", 1, 3},
      {"# 8\n# 2\n# 3\n0 0\n1 0\n0 1\n# 0\n# 0\n", 0, 3},
  };
  // Given normals need no cross product, and with no triangles the computed normals need none
  // either, so both 2-D files read; the second still yields one normal per vertex.
  for (const auto& c : readable) {
    const TriMesh<float> m = readText<float>(c.text);
    EXPECT_EQ(m.getNumTriangles(), c.triangles) << c.text;
    EXPECT_EQ(m.getNumNormals(), c.normals) << c.text;
  }
  // The int mesh computes no normals, so the file is whole for it.
  EXPECT_EQ(readText<int>(kFlat).getNumTriangles(), 1);
}

TEST(TriMeshFiles, WriteFailuresAreReported) {
  TriMesh<double> m = unitTriangle<double>();
  RefusingBuffer refusing;
  std::ostream out(&refusing);
  // RefusingBuffer makes the first character fail, and a stream already in failbit is refused as
  // well.
  expectError<FileWriteError>([&] { m.write(out); }, kWriteWhere, "Undocumented file write error");
  expectError<FileWriteError>([&] { m.export2AsciiSTL(out); }, kStlWhere, "Undocumented file write error");
  std::ostringstream failed;
  failed.setstate(std::ios_base::failbit);
  expectError<FileWriteError>([&] { m.write(failed); }, kWriteWhere, "Undocumented file write error");

  // Vertices or normals of the wrong size: refused before the first byte.
  m.computeNormals();
  // A 2-D normal in a 3-D mesh, and a vertex shrunk to two coordinates, are both found before
  // anything is written, so the text stays empty.
  TriMesh<double> oddNormal(m);
  oddNormal.setNormal(1, vec<double>({1, 0}));
  TriMesh<double> oddVertex = unitTriangle<double>();
  oddVertex[2].setSize(2);
  for (const TriMesh<double>* bad : {&oddNormal, &oddVertex}) {
    std::ostringstream text;
    expectError<FileWriteError>([&] { bad->write(text); }, kWriteWhere,
                                "Vertex dimension differs from the space dimension");
    EXPECT_EQ(text.str(), "");
  }
}

TEST(TriMeshFiles, ExportsAsciiStl) {
  TriMesh<double> m = unitTriangle<double>();
  m.setName("tri");
  m.addTriangle(0, 2, 1);
  m.removeTriangle(0);
  // Only the triangle 0 2 1 remains. Its winding gives the normal (0, 0, -1), its vertices appear
  // in triangle order, and the name follows solid and endsolid.
  EXPECT_EQ(stl(m),
            "solid tri\n"
            "  facet normal 0 0 -1\n"
            "    outer loop\n"
            "      vertex 0 0 0\n"
            "      vertex 0 1 0\n"
            "      vertex 1 0 0\n"
            "    endloop\n"
            "  endfacet\n"
            "endsolid tri\n");
  // With no name and no triangles, only the two framing lines are written, each with a space
  // before its line feed.
  EXPECT_EQ(stl(TriMesh<float>(3, 2, 0, 0)), "solid \nendsolid \n");

  std::ostringstream intOut;
  TriMesh<int> integer = unitTriangle<int>();
  expectError<TypeError>([&] { integer.export2AsciiSTL(intOut); }, "void Vector<int>::normalize()",
                         "Method not available for type 'int'");
  // The header goes out before the first facet's normal fails: normalizing is refused for int, and
  // a 2-D mesh fails in the cross product.
  EXPECT_EQ(intOut.str(), "solid \n");
  TriMesh<double> plane(2, 3, 0, 0);
  plane.addTriangle(0, 1, 2);
  std::ostringstream planeOut;
  expectError<SizeError>([&] { plane.export2AsciiSTL(planeOut); }, "Vector vectorProduct(const Vector&) const",
                         "At least one vector have a size different from 3");
  EXPECT_EQ(planeOut.str(), "solid \n");
}

}  // namespace
