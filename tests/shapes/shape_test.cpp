/*
 * Unit tests for the base Shape behaviour, run through the ProbeShape test double: copying and
 * assignment, space and type-name lookup, printing, ownership of extension sets, and the default
 * vertex and edge iterators. Each test builds its own probes, so the tests share no state. The
 * checks rest on what can be observed from outside: server identity and its reference count, the
 * probe's assignCalls counter, and the text written to a stream.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "shapes/concreteedgeiterator.h"
#include "shapes/concretevertexiterator.h"
#include "shapes/constvertexiterator.h"
#include "shapes/shapeset.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::ProbeShape;

namespace {

// A copy shares the vertex server, so the count rises to 2. It starts with an empty name and its
// own new extension set rather than the original's.
TEST(Shape, CopySharesTheServerButNotNameOrExtensions) {
  ProbeShape<float> a(3, 2);
  a.setName("named");
  ProbeShape<float> member;
  a.getExtensions()->addShape(&member, false);
  ASSERT_TRUE(a.hasExtensions());

  ProbeShape<float> copy(a);
  EXPECT_EQ(copy.getName(), "");
  EXPECT_FALSE(copy.hasExtensions());
  EXPECT_NE(copy.getExtensions(), a.getExtensions());
  EXPECT_EQ(copy.getServer(), a.getServer());
  EXPECT_EQ(a.getServer()->getRefs(), 2);
}

// Assigning through either base reference, Shape or VertexClient, must reach the probe's own
// assign, which counts its calls. The target keeps its name while taking over the source's server.
TEST(Shape, AssignmentRunsTheMostDerivedAssignAndKeepsTheName) {
  ProbeShape<double> a(2, 1);
  ProbeShape<double> b;
  b.setName("b");
  Shape<double>& asShape = b;
  asShape = a;
  EXPECT_EQ(b.assignCalls, 1);
  EXPECT_EQ(b.getName(), "b");
  EXPECT_EQ(b.getServer(), a.getServer());
  VertexClient<double>& asClient = b;
  asClient = a;
  EXPECT_EQ(b.assignCalls, 2);
}

// A default probe has space 0. Codes 0 to 8 map to the listed names in order, and the out-of-range
// codes -1 and 9 both give the fallback string exactly as spelled here.
TEST(Shape, SpaceAndTypeNames) {
  ProbeShape<int> none;
  EXPECT_EQ(none.getSpace(), 0);
  ProbeShape<int> three(3, 0);
  EXPECT_EQ(three.getSpace(), 3);
  const char* names[] = {"ClosedCurve",    "OpenCurve",    "ClosedCurveStack", "OpenCurveStack", "ClosedQuadMesh",
                         "OpenQuadMesh",   "Vertices",     "VertexStack",      "TriMesh"};
  for (int code = -1; code <= 9; ++code) {
    none.type = static_cast<ShapeType>(code);
    EXPECT_EQ(none.getShapeTypeName(), code >= 0 && code <= 8 ? names[code] : "UnkwownShape") << code;
  }
}

// An empty label prints nothing before the shape line, while a non-empty label gets a line of its
// own first. A probe without a server prints it as (nil).
TEST(Shape, PrintWritesLabelShapeLineAndServer) {
  ProbeShape<float> s;
  s.setName("leaf");
  std::ostringstream out;
  s.print("", out);
  EXPECT_EQ(out.str(), "Shape: leaf\n Server: (nil)\n");
  out.str("");
  s.print("Label", out);
  EXPECT_EQ(out.str(), "Label\nShape: leaf\n Server: (nil)\n");
}

// The member is added with flag true, and destroying the owner must not delete it. It still
// reports one server reference afterwards and is deleted by the test itself.
TEST(Shape, DestroyingAShapeLeavesItsExtensionsAlive) {
  auto* member = new ProbeShape<long double>(2, 1);
  {
    ProbeShape<long double> owner;
    owner.getExtensions()->addShape(member, true);
  }
  EXPECT_EQ(member->getServer()->getRefs(), 1);  // still a live object (ASan would object otherwise)
  delete member;
}

// On a probe of space 2, the base iterators yield nothing: current is null, the server index is -1
// and the locator is empty, and stepping or rewinding keeps it so. The same holds for the const
// edge iterator and for a clone of the vertex iterator, and the caller deletes each iterator
// returned.
TEST(Shape, DefaultIteratorsAreEmpty) {
  ProbeShape<double> s(2, 3);
  ConstVertexIterator<double> it(s);
  EXPECT_EQ(it.current(), nullptr);
  EXPECT_EQ(it.currentServerIndex(), -1);
  EXPECT_EQ(it.locator().getSize(), 0);
  it++;
  it.rewind();
  EXPECT_EQ(it.current(), nullptr);
  ConcreteEdgeIterator<double>* edges = s.edgeIterator();
  EXPECT_EQ(edges->current(), nullptr);
  (*edges)++;
  edges->rewind();
  EXPECT_EQ(edges->current(), nullptr);
  delete edges;
  const Shape<double>& constShape = s;
  std::unique_ptr<ConcreteEdgeIterator<double>> constEdges(constShape.edgeIterator());
  EXPECT_EQ(constEdges->current(), nullptr);
  std::unique_ptr<ConcreteVertexIterator<double>> base(s.vertexIterator());
  std::unique_ptr<ConcreteVertexIterator<double>> copy(base->clone());
  EXPECT_EQ(copy->current(), nullptr);
  EXPECT_EQ(copy->currentServerIndex(), -1);
}

}  // namespace
