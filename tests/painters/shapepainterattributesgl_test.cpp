/*
 * Checks ShapePainterAttributesGL, a set of twelve painter attributes in which each attribute has
 * its own defined flag next to its value. The helpers give three reference sets and read the flags
 * back as a twelve-entry vector, so each test can compare definitions and values separately. The
 * three sets are a new one, a cleared one with nothing defined, and full(), which defines
 * everything away from its defaults. The tests cover construction, copying, assignment and clear,
 * update, intersection and equality, getters that raise on undefined attributes, and print.
 */
#include "painters/shapepainterattributesgl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/programerror.h"
#include "tests/testing.h"

namespace {

using Set = ShapePainterAttributesGL;

// Which of the twelve attributes a set defines, in field order.
std::vector<bool> defined(const Set& s) {
  // The order here fixes the index used in every expected vector below, for example 0 colour, 2
  // line width, 4 shininess, 6 normals smoothing and 11 end cap.
  return {s.useColor(),        s.useDisplayMode(),       s.useLineWidth(),        s.useTransparency(),
          s.useShininess(),    s.useVerticesSmoothing(), s.useNormalsSmoothing(), s.useSymbolSize(),
          s.useVertexSymbol(), s.useVisibility(),        s.hasBeginCapFlag(),     s.hasEndCapFlag()};
}

// A new set defines display mode, line width, transparency, shininess, symbol size, vertex symbol
// and visibility. It does not define colour, either smoothing count or the cap flags.
const std::vector<bool> kDefaults = {false, true, true, true, true, false, false, true, true, true, false, false};
const std::vector<bool> kNone(12, false);
const std::vector<bool> kAll(12, true);

// Colour, the smoothing counts and the cap flags are left out because a new set does not define
// them, and the cap getters raise when undefined.
void expectDefaultValues(const Set& s) {
  EXPECT_EQ(s.getDisplayMode(), DisplayNone);
  EXPECT_EQ(s.getLineWidth(), 1.0f);
  EXPECT_EQ(s.getTransparency(), 255.0f);
  EXPECT_EQ(s.getShininess(), 32.0f);
  EXPECT_EQ(s.getSymbolSize(), 10.0f);
  EXPECT_EQ(s.getVertexSymbol(), SymbolDot);
  EXPECT_TRUE(s.getVisibility());
}

Set cleared() {
  Set s;
  s.clear();
  return s;
}

// Every attribute defined, none at its default.
Set full() {
  Set s;
  s.setColor(make<int>({1, 2, 3}));
  s.setDisplayMode(DisplaySurface);
  s.setLineWidth(2.5f);
  s.setTransparency(128.0f);
  s.setShininess(64.0f);
  s.setVerticesSmoothing(3);
  s.setNormalsSmoothing(4);
  s.setSymbolSize(7.0f);
  s.setVertexSymbol(SymbolCube);
  s.setVisibility(false);
  s.setBeginCapFlag(true);
  // Setting the end cap to false still defines it, since definition and value are kept apart.
  s.setEndCapFlag(false);
  return s;
}

void expectFullValues(const Set& s) {
  EXPECT_EQ(values(s.getColor()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.getDisplayMode(), DisplaySurface);
  EXPECT_EQ(s.getLineWidth(), 2.5f);
  EXPECT_EQ(s.getTransparency(), 128.0f);
  EXPECT_EQ(s.getShininess(), 64.0f);
  EXPECT_EQ(s.getVerticesSmoothing(), 3);
  EXPECT_EQ(s.getNormalsSmoothing(), 4);
  EXPECT_EQ(s.getSymbolSize(), 7.0f);
  EXPECT_EQ(s.getVertexSymbol(), SymbolCube);
  EXPECT_FALSE(s.getVisibility());
  EXPECT_TRUE(s.getBeginCapFlag());
  EXPECT_FALSE(s.getEndCapFlag());
}

// The numeric values matter because print shows modes and symbols as integers: "Symbol type  = 1"
// is SymbolDot.
TEST(ShapePainterAttributesGL, EnumerationValues) {
  EXPECT_EQ(
      (std::vector<int>{DisplayNone, DisplaySymbol, DisplayCurve, DisplaySymbolCurve, DisplayMesh, DisplaySurface}),
      (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ((std::vector<int>{SymbolNone, SymbolDot, SymbolSphere, SymbolCube, SymbolTetrahedron, SymbolDiamond}),
            (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(ShapePainterAttributesGL, DefinitionAfterConstructionCopyAssignmentAndClear) {
  const Set fresh;
  const Set empty = cleared();
  // Starting from full() means assigning a cleared set must undefine all twelve attributes, which
  // shows that assignment copies the flags as well as the values.
  Set assignedEmpty = full();
  assignedEmpty = empty;
  Set assignedFresh = full();
  assignedFresh = fresh;
  const struct {
    const char* name;
    Set set;
    std::vector<bool> expected;
  } cases[] = {
      {"new", fresh, kDefaults},
      {"copy of new", Set(fresh), kDefaults},
      {"copy of cleared", Set(empty), kNone},
      {"cleared", empty, kNone},
      {"full assigned a cleared set", assignedEmpty, kNone},
      {"full assigned a new set", assignedFresh, kDefaults},
      {"copy of full", Set(full()), kAll},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(defined(c.set), c.expected);
  }
  // Values are checked only where defaults are defined; a cleared set's stored values are covered
  // by the unchecked-getter test.
  expectDefaultValues(fresh);
  expectDefaultValues(Set(fresh));
  expectDefaultValues(assignedFresh);
  expectFullValues(Set(full()));
}

TEST(ShapePainterAttributesGL, CopiesShareNoValues) {
  Set a = full();
  Set b(a);
  Set c;
  c = a;
  // Both copies were taken before the colour shrank to two elements and the line width changed, so
  // b and c must still read full()'s values.
  a.setColor(make<int>({9, 9}));
  a.setLineWidth(9.0f);
  expectFullValues(b);
  expectFullValues(c);
}

TEST(ShapePainterAttributesGL, SelfAssignmentKeepsEveryValue) {
  Set s = full();
  Set& same = s;
  // Assigning the set to itself through a reference must keep all twelve flags and values.
  s = same;
  EXPECT_EQ(defined(s), kAll);
  expectFullValues(s);
}

TEST(ShapePainterAttributesGL, SetColorResizesAndAcceptsItsOwnColour) {
  Set s;
  s.setColor(make<int>({1, 2, 3, 4}));
  // Shrinking from four elements to two leaves exactly two, with no stale elements left over.
  s.setColor(make<int>({5, 6}));
  EXPECT_EQ(values(s.getColor()), (std::vector<int>{5, 6}));
  s.setColor(make<int>({7, 8, 9}));
  // Passing the set's own colour back in must still yield 7, 8, 9.
  s.setColor(s.getColor());
  EXPECT_EQ(values(s.getColor()), (std::vector<int>{7, 8, 9}));
}

TEST(ShapePainterAttributesGL, UpdateTakesOnlyWhatTheOtherDefines) {
  Set s = full();
  // A cleared source defines nothing, so update leaves every flag and value of full() as it was.
  s.update(cleared());
  EXPECT_EQ(defined(s), kAll);
  expectFullValues(s);

  Set colourOnly = cleared();
  colourOnly.setColor(make<int>({12, 34, 56}));
  Set fresh;
  fresh.update(colourOnly);
  // Only index 0, the colour, is added; the seven defaults stay defined with their default values.
  std::vector<bool> expected = kDefaults;
  expected[0] = true;
  EXPECT_EQ(defined(fresh), expected);
  EXPECT_EQ(values(fresh.getColor()), (std::vector<int>{12, 34, 56}));
  expectDefaultValues(fresh);

  Set target = cleared();
  target.update(full());
  expectFullValues(target);
}

TEST(ShapePainterAttributesGL, IntersectionDefinesOnlyMatchingAttributes) {
  // Builds full() and applies one change, so each such case differs from full() in exactly one
  // attribute.
  auto with = [](void (*change)(Set&)) {
    Set s = full();
    change(s);
    return s;
  };
  // An attribute stays defined in the intersection only when both sets define it with equal
  // values. Colours of sizes 3 and 4 differ even though their first three elements match, and two
  // empty colours match. NaN line widths never compare equal, so index 2 is dropped although both
  // sets hold NaN.
  const struct {
    const char* name;
    Set a, b;
    std::vector<bool> expected;
  } cases[] = {
      {"two new sets", Set(), Set(), kDefaults},
      {"two full sets", full(), full(), kAll},
      {"new and cleared", Set(), cleared(), kNone},
      {"shininess 64 vs 32",
       full(),
       with([](Set& s) { s.setShininess(32.0f); }),
       {true, true, true, true, false, true, true, true, true, true, true, true}},
      {"colour of 3 vs 4",
       full(),
       with([](Set& s) {
         // Same first three elements as full(), plus a fourth, which is enough to make the colours
         // differ.
         s.setColor(make<int>({1, 2, 3, 4}));
       }),
       {false, true, true, true, true, true, true, true, true, true, true, true}},
      {"two empty colours", with([](Set& s) { s.setColor(Vector<int>()); }),
       with([](Set& s) { s.setColor(Vector<int>()); }), kAll},
      {"NaN line width in both",
       with([](Set& s) { s.setLineWidth(std::nanf("")); }),
       with([](Set& s) { s.setLineWidth(std::nanf("")); }),
       {true, true, false, true, true, true, true, true, true, true, true, true}},
      {"end cap differs",
       full(),
       with([](Set& s) { s.setEndCapFlag(true); }),
       {true, true, true, true, true, true, true, true, true, true, true, false}},
      {"smoothing differs",
       full(),
       with([](Set& s) { s.setNormalsSmoothing(5); }),
       {true, true, true, true, true, true, false, true, true, true, true, true}},
  };
  // Each case is checked both ways round. == holds exactly when the intersection keeps all twelve
  // attributes, so equality means every flag and value match.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(defined(c.a.intersection(c.b)), c.expected);
    EXPECT_EQ(defined(c.b.intersection(c.a)), c.expected);
    const bool all = c.expected == kAll;
    EXPECT_EQ(c.a == c.b, all);
    EXPECT_EQ(c.a != c.b, !all);
  }
  // The result holds this set's values.
  EXPECT_EQ(values(full().intersection(full()).getColor()), (std::vector<int>{1, 2, 3}));
}

// Visibility and the two cap flags raise ProgramError naming the function and the attribute when
// undefined. A new set leaves both caps undefined; a cleared set also leaves visibility undefined.
TEST(ShapePainterAttributesGL, CheckedGettersRaiseWhenUndefined) {
  const Set empty = cleared();
  const Set fresh;
  expectError<ProgramError>([&] { (void)empty.getVisibility(); },
                            "bool ShapePainterAttributesGL::getVisibility() const", "Visibility: undefined attribute");
  expectError<ProgramError>([&] { (void)fresh.getBeginCapFlag(); },
                            "bool ShapePainterAttributesGL::getBeginCapFlag() const",
                            "Begin cap flag: undefined attribute");
  expectError<ProgramError>([&] { (void)fresh.getEndCapFlag(); },
                            "bool ShapePainterAttributesGL::getEndCapFlag() const",
                            "End cap flag: undefined attribute");
  // The failed reads leave every flag as it was.
  EXPECT_EQ(defined(fresh), kDefaults);
}

// These getters do not raise: on a cleared set they return the stored defaults, namely an empty
// colour, DisplayNone, SymbolDot and 255.
TEST(ShapePainterAttributesGL, UncheckedGettersReadDefaultsWhenUndefined) {
  const Set empty = cleared();
  EXPECT_EQ(empty.getColor().getSize(), 0);
  EXPECT_EQ(empty.getDisplayMode(), DisplayNone);
  EXPECT_EQ(empty.getVertexSymbol(), SymbolDot);
  EXPECT_EQ(empty.getTransparency(), 255.0f);
}

// Splits on '\n' and drops only an empty last piece: "a\nb\n" gives {"a", "b"}, while "a\n\nb"
// gives {"a", "", "b"}.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(text.substr(start, end - start));
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

// The part of a line before " at " (the address is not checked).
std::string beforeAddress(const std::string& line) { return line.substr(0, line.find(" at ")); }

// print writes a title line, then seven attribute lines, each value followed by " at " and an
// address. Smoothing, visibility and the cap flags are not printed.
TEST(ShapePainterAttributesGL, PrintShowsSevenLabelledLines) {
  Set s;
  s.setColor(make<int>({1, 2, 3}));
  s.setLineWidth(2.5f);
  testing::internal::CaptureStdout();
  s.print("Title");
  std::vector<std::string> out = lines(testing::internal::GetCapturedStdout());
  // One title line plus seven attribute lines.
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[0], "Title");
  EXPECT_EQ(out[1].rfind("Color        = ", 0), 0u);
  EXPECT_EQ(out[1].find("(none)"), std::string::npos);
  // Display mode 0 and symbol type 1 are DisplayNone and SymbolDot, the new set's defaults.
  const std::vector<std::string> expected = {"Display mode = 0",  "LineWidth    = 2.5", "Transparency = 255",
                                             "Shininess    = 32", "Symbol size  = 10",  "Symbol type  = 1"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(beforeAddress(out[i + 2]), expected[i]);
    EXPECT_NE(out[i + 2].find(" at "), std::string::npos);
  }

  testing::internal::CaptureStdout();
  cleared().print("");
  out = lines(testing::internal::GetCapturedStdout());
  // An empty title prints no line at all, so only the seven attribute lines appear, each reading
  // (none) for an undefined attribute.
  ASSERT_EQ(out.size(), 7u);
  const std::vector<std::string> none = {"Color        = (none)", "Display mode = (none)", "LineWidth    = (none)",
                                         "Transparency = (none)", "Shininess    = (none)", "Symbol size  = (none)",
                                         "Symbol type  = (none)"};
  for (std::size_t i = 0; i < none.size(); ++i) EXPECT_EQ(beforeAddress(out[i]), none[i]);
}

}  // namespace
