/*
 * Tests of the quad mesh as a container: construction from sizes, stacks and files, vertex
 * colours, copying, curve insertion and arithmetic. A mesh keeps curves of one width, optional
 * begin and end caps, and a colour mesh of the same height and width. Each test checks that
 * operations keep the width constant and that a refused change leaves curves, caps and colours as
 * they were. After each change that can add or drop a cap, listed(mesh) is compared with
 * caps(mesh), so the extensions set must hold exactly the present caps, begin cap first.
 */
#include "shapes/quadmesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "shapes/shapeset.h"
#include "support/fileformaterror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/quadmeshtesting.h"
#include "tests/tempdir.h"
#include "tests/testing.h"

namespace {

using namespace quadmeshtesting;

// Two closed square rings, at z = 0 and z = 1.
QuadMesh<double> tube() { return meshOf<double>({square(0), square(1)}); }

// The caps expected in the extensions set: the begin cap, then the end cap, each only if present.
std::vector<const Shape<double>*> caps(const QuadMesh<double>& mesh) {
  std::vector<const Shape<double>*> out;
  if (mesh.hasBeginCap()) out.push_back(mesh.getBeginCap());
  if (mesh.hasEndCap()) out.push_back(mesh.getEndCap());
  return out;
}

TEST(QuadMeshTest, EmptyMeshSizedMeshAndStackConstructor) {
  QuadMesh<float> empty;
  EXPECT_EQ(empty.getWidth(), 0);
  EXPECT_EQ(empty.getShapeType(), ShapeType::ClosedQuadMesh);
  EXPECT_FALSE(empty.hasAnyCap() || empty.hasVertexColors());
  // An empty mesh takes its width from the first curve appended, here 3.
  empty.append(curveOf<float>({{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_EQ(empty.getWidth(), 3);

  // The last constructor argument makes the mesh and each of its curves open.
  const QuadMesh<int> open(2, 3, 4, 0, 0, true);
  EXPECT_EQ(open.getShapeType(), ShapeType::OpenQuadMesh);
  EXPECT_EQ(open.getHeight(), 3);
  EXPECT_EQ(open.getWidth(), 4);
  EXPECT_TRUE(open[2].isOpen());

  // Stacks of height 0 and 1 convert, as there is no second width to disagree with.
  for (int height : {0, 1}) {
    const CurveStack<double> stack(3, height, 5, 0, 0, false);
    EXPECT_EQ(QuadMesh<double>(stack).getHeight(), height);
  }
  // Two curves of 5 vertices and one of 4, so the conversion refuses the stack.
  CurveStack<double> uneven(3, 2, 5, 0, 0, false);
  Curve<double> four(3, 4, 0, 0, false);
  uneven.append(four);
  expectError<SizeError>([&] { QuadMesh<double>{uneven}; }, "QuadMesh<T>::QuadMesh(const Curvestack<T>&)",
                         "Curve size is not constant along the curve stack");
}

TEST(QuadMeshTest, ReadsQuadMeshFiles) {
  TempDir dir;
  const std::string body = "# 3\n# 2\n\n\n# 3\n0 0 0\n1 0 0\n0 1 0\n\n\n# 3\n0 0 1\n1 0 1\n0 1 1\n";
  // Only the first code line differs: 4 reads a closed mesh, 5 an open one, and each curve follows
  // the mesh.
  for (int code : {4, 5}) {
    const QuadMesh<double> mesh(dir.file("m" + std::to_string(code) + ".qm", "# " + std::to_string(code) + "\n" + body));
    EXPECT_EQ(mesh.getHeight(), 2);
    EXPECT_EQ(mesh.getWidth(), 3);
    EXPECT_EQ(mesh.isOpen(), code == 5);
    EXPECT_EQ(mesh[0].isOpen(), code == 5);
    EXPECT_EQ(mesh[1].isOpen(), code == 5);
    EXPECT_EQ(mesh[1][2][2], 1.0);
  }

  QuadMesh<double> mesh = tube();
  mesh.buildCaps();
  auto* colors = new QuadMesh<int>(3, 2, 4, 0, 0, false);
  mesh.setVertexColors(colors);
  const std::string uneven =
      dir.file("uneven.qm", "# 4\n# 3\n# 3\n\n\n# 3\n0 0 0\n1 0 0\n0 1 0\n\n\n# 3\n0 0 1\n1 0 1\n0 1 1\n\n\n# 2\n0 0 2\n1 0 2\n");
  expectError<FileFormatError>([&] { mesh.load(uneven); }, "int QuadMesh<T>::read(istream&)",
                               "Curve size is not constant along the curve stack (line 18)", uneven);
  // A failed load leaves the curves, the caps and the same colour object in place.
  EXPECT_EQ(curvesOf(mesh), (std::vector<Points>{square(0), square(1)}));
  EXPECT_TRUE(mesh.hasAllCaps());
  EXPECT_EQ(mesh.getVertexColors(), colors);

  // A successful read keeps caps and colours as they were.
  mesh.load(dir.file("four.qm", "# 4\n" + body));
  EXPECT_EQ(mesh.getWidth(), 3);
  EXPECT_TRUE(mesh.hasAllCaps());
  EXPECT_EQ(mesh.getVertexColors(), colors);
}

TEST(QuadMeshTest, VertexColorsAreCheckedBeforeAnythingChanges) {
  QuadMesh<float> mesh(3, 2, 4, 0, 0, false);
  auto* first = new QuadMesh<int>(3, 2, 4, 0, 0, false);
  mesh.setVertexColors(first);
  EXPECT_EQ(mesh.getVertexColors(), first);
  // Setting the same colour mesh again keeps it rather than dropping it.
  mesh.setVertexColors(first);
  EXPECT_EQ(mesh.getVertexColors(), first);

  // Each pair is height and width against the mesh's 2 by 4, so each is wrong in height or width.
  for (auto sizes : {std::make_pair(2, 3), std::make_pair(3, 4), std::make_pair(1, 4)}) {
    // Held by unique_ptr, which frees it after the refusal.
    std::unique_ptr<QuadMesh<int>> wrong(new QuadMesh<int>(3, sizes.first, sizes.second, 0, 0, false));
    expectError<SizeError>([&] { mesh.setVertexColors(wrong.get()); }, "void QuadMesh<T>::setVertexColors(...)",
                           "Incompatible color array dimensions");
    EXPECT_EQ(mesh.getVertexColors(), first);
  }
  // A different, valid colour mesh replaces the first; nullptr then removes colours altogether.
  mesh.setVertexColors(new QuadMesh<int>(3, 2, 4, 0, 0, false));
  EXPECT_NE(mesh.getVertexColors(), first);
  mesh.setVertexColors(nullptr);
  EXPECT_FALSE(mesh.hasVertexColors());
}

TEST(QuadMeshTest, CopiesOwnTheirCapsAndColours) {
  auto source = std::make_unique<QuadMesh<double>>(tube());
  source->buildCaps();
  source->setVertexColors(new QuadMesh<int>(3, 2, 4, 0, 0, false));
  (*source->getVertexColors())[1][3][0] = 7;

  QuadMesh<double> copy(*source);
  ASSERT_TRUE(copy.hasAllCaps());
  // The copy's caps and colours are objects of its own, at other addresses than the source's.
  EXPECT_NE(copy.getBeginCap(), source->getBeginCap());
  EXPECT_EQ(listed(copy), caps(copy));
  ASSERT_TRUE(copy.hasVertexColors());
  EXPECT_NE(copy.getVertexColors(), source->getVertexColors());

  std::unique_ptr<Shape<double>> clone(source->clone());
  EXPECT_EQ(listed(dynamic_cast<QuadMesh<double>&>(*clone)), caps(dynamic_cast<QuadMesh<double>&>(*clone)));

  QuadMesh<double> assigned = meshOf<double>({square(5)});
  assigned.setVertexColors(new QuadMesh<int>(3, 1, 4, 0, 0, false));
  const QuadMesh<int>* own = assigned.getVertexColors();
  // Assignment keeps assigned's own colour object, the same pointer as before, while its caps are
  // new objects.
  assigned = *source;
  EXPECT_EQ(assigned.getHeight(), 2);
  EXPECT_EQ(assigned.getVertexColors(), own);
  EXPECT_EQ(listed(assigned), caps(assigned));
  EXPECT_NE(assigned.getEndCap(), source->getEndCap());
  const QuadMesh<double>& self = assigned;
  // Self-assignment must leave the extensions set pointing at assigned's own caps.
  assigned = self;
  EXPECT_EQ(listed(assigned), caps(assigned));

  const Points boundary = pointsOf((*source->getEndCap())[0]);
  // With the source destroyed, the copy's cap boundary and its colour value 7 are still intact.
  source.reset();
  EXPECT_EQ(pointsOf((*copy.getEndCap())[0]), boundary);
  EXPECT_EQ((*copy.getVertexColors())[1][3][0], 7);
  EXPECT_EQ(pointsOf((*assigned.getBeginCap())[9]), pointsOf((*copy.getBeginCap())[9]));

  // A detached copy no longer moves with its source.
  QuadMesh<double> detached(copy);
  // After detach, writes to this mesh's curves or caps no longer reach copy.
  detached.detach();
  detached[0][0][0] = 42;
  (*detached.getBeginCap())[9][0][0] = 42;
  EXPECT_EQ(copy[0][0][0], 1.0);
  EXPECT_NE((*copy.getBeginCap())[9][0][0], 42.0);
}

TEST(QuadMeshTest, CurveInsertionsKeepTheWidthAndDropTheCapOfTheirEnd) {
  struct Case {
    const char* name;
    std::function<void(QuadMesh<double>&, const Curve<double>&)> insert;
    bool beginKept;
    bool endKept;
  };
  // Inserting at level 0, by index or prepend, drops the begin cap; inserting at the height, by
  // index or append, drops the end cap; inserting between levels keeps both.
  const std::vector<Case> cases = {
      {"insert at 0", [](QuadMesh<double>& m, const Curve<double>& c) { m.insert(0, c); }, false, true},
      {"insert between", [](QuadMesh<double>& m, const Curve<double>& c) { m.insert(1, c); }, true, true},
      {"insert at height", [](QuadMesh<double>& m, const Curve<double>& c) { m.insert(2, c); }, true, false},
      {"prepend", [](QuadMesh<double>& m, const Curve<double>& c) { m.prepend(c); }, false, true},
      {"append", [](QuadMesh<double>& m, const Curve<double>& c) { m.append(c); }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuadMesh<double> mesh = tube();
    mesh.buildCaps();
    c.insert(mesh, curveOf<double>(square(9)));
    EXPECT_EQ(mesh.getHeight(), 3);
    EXPECT_EQ(mesh.hasBeginCap(), c.beginKept);
    EXPECT_EQ(mesh.hasEndCap(), c.endKept);
    EXPECT_EQ(listed(mesh), caps(mesh));
  }

  QuadMesh<double> mesh = tube();
  mesh.buildCaps();
  // Three vertices against the mesh's width of 4.
  const Curve<double> three = curveOf<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  expectError<SizeError>([&] { mesh.prepend(three); }, "void QuadMesh<T>::prepend(const Curve<T>&)",
                         "Incompatible curve size");
  expectError<SizeError>([&] { mesh.append(three); }, "void QuadMesh<T>::append(const Curve<T>&)",
                         "Incompatible curve size");
  const char* insertWhere = "void QuadMesh<T>::insert(const unsigned int,const Curve<T>&)";
  expectError<SizeError>([&] { mesh.insert(1, three); }, insertWhere, "Incompatible curve size");
  // Index 2, the height, is allowed; 3 and -1 are out of range.
  for (int index : {3, -1})
    expectError<UsageError>([&] { mesh.insert(index, curveOf<double>(square(9))); }, insertWhere,
                            "Level index out of range");
  // All five refusals leave the height and both caps as they were.
  EXPECT_EQ(mesh.getHeight(), 2);
  EXPECT_TRUE(mesh.hasAllCaps());

  // The stack insertions, reached through the base, check the closure only.
  CurveStack<double>& stack = mesh;
  // Through the base, the three-vertex curve goes in and no cap is dropped.
  stack.append(three);
  EXPECT_EQ(mesh.getHeight(), 3);
  EXPECT_TRUE(mesh.hasAllCaps());
  // An open curve is refused by CurveStack's closure check.
  expectError<TypeError>([&] { mesh.append(curveOf<double>(square(9), true)); }, "void CurveStack<T>::insert(...)",
                         "Closure mismatch");
}

TEST(QuadMeshTest, ArithmeticCombinesCurvesAndMatchingCaps) {
  QuadMesh<double> capped = tube();
  capped.buildCaps();
  const QuadMesh<double> twice = [&] {
    QuadMesh<double> m(capped);
    m.detach();
    m += capped;
    return m;
  }();
  // Adding a mesh to itself doubles every coordinate: square(1) becomes square(2, 2), and the
  // begin cap boundary square(0) becomes square(0, 2).
  EXPECT_EQ(curvesOf(twice)[1], square(2, 2));
  EXPECT_EQ(pointsOf((*twice.getBeginCap())[0]), square(0, 2));

  QuadMesh<double> noBegin(capped);
  noBegin.detach();
  noBegin.destroyBeginCap();
  QuadMesh<double> mesh(capped);
  mesh.detach();
  // The right side lacks a begin cap, so the result loses its own and keeps the end cap.
  mesh -= noBegin;
  EXPECT_FALSE(mesh.hasBeginCap());
  EXPECT_TRUE(mesh.hasEndCap());
  EXPECT_EQ(listed(mesh), caps(mesh));
  // square(0) minus square(0) leaves every coordinate at 0.
  EXPECT_EQ(curvesOf(mesh)[0], square(0, 0));

  QuadMesh<double> bare = tube();
  // A cap that only the right side has is not added to a mesh without one.
  bare += capped;
  EXPECT_FALSE(bare.hasAnyCap());

  // Failures leave every curve and cap as it was.
  QuadMesh<double> target = tube();
  target.buildCaps();
  const std::vector<Points> before = curvesOf(target);
  const std::vector<Points> capBefore = curvesOf(*target.getBeginCap());
  const std::vector<Points> endBefore = curvesOf(*target.getEndCap());
  const char* plusWhere = "void QuadMesh<T>::operator+=(const QuadMesh&)";
  expectError<SizeError>([&] { target += meshOf<double>({square(0)}); }, plusWhere, "Incompatible mesh heights");
  expectError<SizeError>([&] { target -= meshOf<double>({square(0)}); },
                         "void QuadMesh<T>::operator-=(const QuadMesh&)", "Incompatible mesh heights");
  const Points five = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
  const QuadMesh<double> wider = meshOf<double>({five, five});
  // Width 5 against 4 fails in Shape's operator+=, reached from QuadMesh's.
  expectError<Exception>([&] { target += wider; },
                         ErrorTexts{"void Shape<T>::operator+=(const Shape&)", "Shapes are not compatible for addition",
                                    std::nullopt, "[0] void Shape<T>::operator+=(const Shape&)\n[1] " +
                                                      std::string(plusWhere)});
  // The error thrown is the generic Exception, not a UsageError.
  try {
    target += wider;
  } catch (const UsageError&) {
    ADD_FAILURE() << "the class should be lost";
  } catch (const Exception&) {
  }
  // Curves and begin caps alike, an end-cap curve of another size: the
  // error of the cap, one call deeper, and nothing combined before it.
  QuadMesh<double> odd = tube();
  odd.buildCaps();
  (*odd.getEndCap())[3].remove(0);
  expectError<Exception>([&] { target += odd; },
                         ErrorTexts{"void Shape<T>::operator+=(const Shape&)", "Shapes are not compatible for addition",
                                    std::nullopt, "[0] void Shape<T>::operator+=(const Shape&)\n[1] " +
                                                      std::string(plusWhere) + "\n[2] " + plusWhere});
  EXPECT_EQ(curvesOf(*target.getEndCap()), endBefore);
  EXPECT_EQ(curvesOf(target), before);
  EXPECT_EQ(curvesOf(*target.getBeginCap()), capBefore);
  // A plain CurveStack cannot be cast to a quad mesh, so += throws std::bad_cast.
  EXPECT_THROW(target += CurveStack<double>(3, 2, 4, 0, 0, false), std::bad_cast);

  // Division scales the caps too: the begin cap boundary goes from square(0) to square(0, 0.5).
  target /= 2.0;
  EXPECT_EQ(pointsOf((*target.getBeginCap())[0]), square(0, 0.5));
  // Multiplication scales the curves only: curve 1 goes from square(0.5, 0.5) times 4 to square(2,
  // 2), while the begin cap stays at square(0, 0.5).
  target *= 4.0;
  EXPECT_EQ(curvesOf(target)[1], square(2, 2));
  EXPECT_EQ(pointsOf((*target.getBeginCap())[0]), square(0, 0.5));
}

}  // namespace
