/*
 * Checks the text format of vertex stacks and curve stacks: a header of code, space dimension and
 * level count, then for each level a count line and its vertices, read back and written again.
 * Input comes from string streams, and written() captures write() output so whole files can be
 * compared. A failing read must leave the stack's server, level objects and indexes as they were,
 * and a failing write surfaces as FileWriteError. EvenStack calls the curve stack reader's parse
 * and commit steps separately, so a parse failure commits nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "shapes/curvestack.h"
#include "shapes/shapetextreader.h"
#include "shapes/vertexstack.h"
#include "support/fileformaterror.h"
#include "support/filewriteerror.h"
#include "tests/shapes/shapetesting.h"
#include "tests/tempdir.h"

using shapetesting::indexesOf;
using shapetesting::levelIndexes;
using shapetesting::numbered;

using shapetesting::values;
using shapetesting::vec;

namespace {

// Lines of kExample: 1 to 3 are the header (code 7, space 3, two levels), 4 and 5 are blank, 6
// counts 2 vertices, 7 and 8 hold them, 9 and 10 are blank, 11 counts 1 and 12 holds the last
// vertex; later tests cut and splice the string along these lines.
const char* const kExample = "# 7\n# 3\n# 2\n\n\n# 2\n0 0 0\n1.5 0 0\n\n\n# 1\n0.25 2 1e-05\n";
const char* const kReadWhere = "int VertexStack<T>::read(istream&)";

// Returns exactly what write() produces, blank lines included, so a test can compare the whole
// text.
template <typename S>
std::string written(const S& shape) {
  std::ostringstream out;
  shape.write(out);
  return out.str();
}

TEST(VertexStackFiles, ExampleReadsAndWritesBack) {
  VertexStack<float> stack;
  std::istringstream in(kExample);
  // read returns the code from the first header line, here 7, and puts the three vertices on one
  // server at indexes 0, 1 and 2 in file order.
  EXPECT_EQ(stack.read(in), 7);
  EXPECT_EQ(levelIndexes(stack), (std::vector<std::vector<int>>{{0, 1}, {2}}));
  const VertexServer<float>& server = *stack.getServer();
  EXPECT_EQ(server.getSize(), 3);
  EXPECT_EQ(server.getCapacity(), 4);
  EXPECT_EQ(server.getGrowth(), 2);
  // Three references for a stack of two levels; the Detach test counts the same way, with six once
  // a copy shares the server.
  EXPECT_EQ(server.getRefs(), 3);
  EXPECT_EQ(values(stack[1][0]), (std::vector<float>{0.25f, 2, 1e-05f}));
  EXPECT_EQ(written(stack), kExample);

  // Layout does not matter: one line, or extra blank lines.
  for (const char* text : {"# 7 # 3 # 2 # 2 0 0 0 1.5 0 0 # 1 0.25 2 1e-05",
                           "\n# 7\n\n# 3\n# 2\n\n\n\n\n# 2\n0 0\n0\n1.5 0 0\n# 1\n0.25 2 1e-05\n\n\n"}) {
    // Any whitespace separates tokens and a vertex may span lines ("0 0\n0"), yet writing always
    // restores the layout of kExample.
    VertexStack<float> again;
    std::istringstream other(text);
    EXPECT_EQ(again.read(other), 7) << text;
    EXPECT_EQ(written(again), kExample) << text;
  }
}

TEST(VertexStackFiles, RoundTrips) {
  VertexStack<double> precise(1, 1, 1, 0, 0);
  precise[0][0][0] = 0.123456789;
  // Coordinates are written with six significant digits, so 0.123456789 comes back as 0.123457.
  EXPECT_EQ(written(precise), "# 7\n# 1\n# 1\n\n\n# 1\n0.123457\n");

  // Int coordinates at both ends of the 32-bit range must survive writing and reading unchanged.
  VertexStack<int> integer(2, 2, 1, 0, 0);
  integer[0][0] = vec<int>({-2147483647 - 1, 7});
  integer[1][0] = vec<int>({2147483647, -3});
  VertexStack<int> back;
  std::istringstream in(written(integer));
  back.read(in);
  EXPECT_EQ(values(back[0][0]), (std::vector<int>{-2147483647 - 1, 7}));
  EXPECT_EQ(values(back[1][0]), (std::vector<int>{2147483647, -3}));

  // No levels: the header alone, read back as a server without vertices.
  VertexStack<float> flat(3, 0, 0, 0, 0);
  // Without levels only the three header lines are written, and reading them still gives a server
  // that carries space 3.
  EXPECT_EQ(written(flat), "# 7\n# 3\n# 0\n");
  VertexStack<float> flatBack;
  std::istringstream flatIn("# 7\n# 3\n# 0\n");
  flatBack.read(flatIn);
  EXPECT_EQ(flatBack.getHeight(), 0);
  EXPECT_EQ(flatBack.getServer()->getSpace(), 3);
  EXPECT_EQ(flatBack.getServer()->getSize(), 0);

  // An empty level in the middle, and levels from different servers.
  VertexStack<float> mixed(2, 1, 1, 0, 0);
  // Level 0 is on the stack's server, level 1 has no vertices, and level 2 keeps vertex 2 = (2,
  // 20) of another list. Writing concatenates them, and reading puts them all on one server at
  // indexes 0 and 1.
  mixed[0][0] = vec<float>({1, 2});
  mixed.append(Vertices<float>());
  Vertices<float> outside = numbered<float>(2, 3);
  outside.removeOutside(2, 2);
  mixed.append(outside);
  const std::string text = written(mixed);
  EXPECT_EQ(text, "# 7\n# 2\n# 3\n\n\n# 1\n1 2\n\n\n# 0\n\n\n# 1\n2 20\n");
  VertexStack<float> mixedBack;
  std::istringstream mixedIn(text);
  mixedBack.read(mixedIn);
  EXPECT_EQ(levelIndexes(mixedBack), (std::vector<std::vector<int>>{{0}, {}, {1}}));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(mixedBack[k].getServer(), mixedBack.getServer());
  EXPECT_EQ(written(mixedBack), text);

  // Non-finite coordinates.
  VertexStack<float> odd;
  // Lowercase nan and a signed inf are accepted as coordinates.
  std::istringstream oddIn("# 7\n# 2\n# 1\n\n\n# 1\nnan -inf\n");
  odd.read(oddIn);
  EXPECT_TRUE(std::isnan(odd[0][0][0]));
  EXPECT_EQ(odd[0][0][1], -INFINITY);
}

TEST(VertexStackFiles, SavedAndLoadedByPath) {
  TempDir dir;
  VertexStack<double> stack(2, 2, 2, 0, 0);
  for (int k = 0; k < 4; ++k) stack[k / 2][k % 2] = vec<double>({double(k), 0.5});
  // The ".vs" extension is appended to the bare name. A second save to the completed name without
  // overwrite is refused.
  stack.save(dir.path("s"), false);
  EXPECT_EQ(TempDir::read(dir.path("s.vs")), written(stack));
  VertexStack<double> loaded(dir.path("s.vs"));
  EXPECT_EQ(written(loaded), written(stack));
  EXPECT_THROW(stack.save(dir.path("s.vs"), false), FileWriteError);
  try {
    VertexStack<double> broken(dir.file("b.vs", "# 7\n# 2\n# 1\n\n\n# 2\n1 2\n"));
    ADD_FAILURE() << "accepted";
  } catch (const FileFormatError& e) {
    EXPECT_EQ(e.getFilename(), dir.path("b.vs"));
    EXPECT_EQ(e.getWhat(), "Invalid or missing coordinate (line 8)");
  }
}

TEST(VertexStackFiles, Malformed) {
  const std::string example = kExample;
  const std::string cut = example.substr(0, example.find("\n\n\n# 1") + 1);  // up to line 8 with its line feed
  // Lines count from 1 and name where the faulty token stands or where input ended. Space 0 passes
  // while no level announces a vertex and is refused at the first count line that does. A count
  // too large for the input is noticed only when the coordinates run out, and an empty message
  // marks input that must be accepted.
  const struct {
    std::string text;
    const char* what;
  } cases[] = {
      {cut, "Invalid level header (line 9)"},
      {"# 7\n# 3\n# -1\n", "Invalid level count (line 3)"},
      {"# 7\n# 3\n# 1\n\n\n# -1\n", "Invalid level header (line 6)"},
      {"# 7\n# 3\n# 3\n# 1\n1 2 3\n# 0\n", "Invalid level header (line 7)"},
      {"# 7\n# 3\n# 1\n# x\n", "Invalid level header (line 4)"},
      {"# 7\n# 0\n# 1\n# 0\n", ""},
      {"# 7\n# 0\n# 2\n# 0\n# 1\n", "Invalid space dimension (line 5)"},
      {"# 7\n# 1\n# 1\n# 2\n1\n", "Invalid or missing coordinate (line 6)"},
      {"# 7\n# 1\n# 2\n# 2147483647\n", "Invalid or missing coordinate (line 5)"},
      {"# 7\n# 0\n# 2\n# 2147483647\n# 1\n", "Invalid space dimension (line 4)"},
      {"# 7\n# 65537\n# 0\n", "Invalid space dimension (line 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Two levels of one vertex each, at indexes {0} and {1}, so any partial commit by a failed
    // read would show.
    VertexStack<float> stack(2, 2, 1, 0, 0);
    const VertexServer<float>* server = stack.getServer();
    const Vertices<float>* level = &stack[1];
    std::istringstream in(c.text);
    if (*c.what == '\0') {
      EXPECT_NO_THROW(stack.read(in));
      continue;
    }
    try {
      stack.read(in);
      ADD_FAILURE() << "accepted";
    } catch (const FileFormatError& e) {
      EXPECT_EQ(e.getWhere(), kReadWhere);
      EXPECT_EQ(e.getWhat(), c.what);
    }
    // After a refusal the same server and the same level object must remain, with their indexes
    // unchanged.
    EXPECT_EQ(stack.getServer(), server);
    EXPECT_EQ(&stack[1], level);
    EXPECT_EQ(levelIndexes(stack), (std::vector<std::vector<int>>{{0}, {1}}));
  }
}

// Accepts `room` characters, then fails every write.
class FullBuffer : public std::streambuf {
public:
  explicit FullBuffer(int room) : room(room) {}

protected:
  // Reached for every character because no put area is ever set. not_eof turns an eof argument
  // into a non-eof result, so the stream sees success.
  int_type overflow(int_type c) override {
    if (room <= 0) return traits_type::eof();
    --room;
    return traits_type::not_eof(c);
  }

private:
  // Characters still accepted before every later write fails.
  int room;
};

TEST(VertexStackFiles, WriterFailures) {
  const VertexStack<float> stack = [] {
    VertexStack<float> s;
    std::istringstream in(kExample);
    s.read(in);
    return s;
  }();
  // The example writes 51 characters. These rooms cut it at the first byte, inside the second
  // header line, right after the header, right after the blank lines and inside "1.5 0 0"; each
  // cut must give the same generic error with no where text and no file name.
  for (int room : {0, 5, 12, 14, 30}) {
    FullBuffer buffer(room);
    std::ostream out(&buffer);
    try {
      stack.write(out);
      ADD_FAILURE() << "no error at " << room;
    } catch (const FileWriteError& e) {
      EXPECT_EQ(e.getWhat(), "Undocumented file write error") << room;
      EXPECT_EQ(e.getWhere(), "<unknown>") << room;
      EXPECT_EQ(e.getFilename(), "") << room;
    }
  }

  // Vertices of another size than the space, or no space at all, are refused
  // before the first byte.
  VertexStack<float> odd(2, 2, 1, 0, 0);
  // One vertex becomes 3-D in a 2-D space; both stacks must be refused with nothing written.
  odd[1][0].setSize(3);
  VertexStack<float> spaceless;
  spaceless.append(Vertices<float>());
  spaceless[0].setSize(1, false);
  for (const VertexStack<float>* bad : {&odd, &spaceless}) {
    std::ostringstream out;
    expectError<FileWriteError>([&] { bad->write(out); }, "void VertexStack<T>::write(ostream&) const",
                                "Vertex dimension differs from the space dimension");
    EXPECT_EQ(out.str(), "");
  }
}

TEST(VertexStackFiles, CurveStackCodes) {
  // substr(3) drops the leading "# 7", so any code can be put in front of the same body.
  const std::string body = std::string(kExample).substr(3);
  // Codes 2, 3 and 7 are all read, and only 3 makes the stack and every curve open. Writing emits
  // 3 for an open stack and 2 otherwise, so 7 comes back as 2.
  for (int code : {2, 3, 7}) {
    CurveStack<float> stack;
    std::istringstream in("# " + std::to_string(code) + body);
    EXPECT_EQ(stack.read(in), code);
    EXPECT_EQ(stack.isOpen(), code == 3);
    ASSERT_EQ(stack.getHeight(), 2);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(stack[k].isOpen(), code == 3) << code;
    EXPECT_EQ(written(stack), "# " + std::to_string(code == 3 ? 3 : 2) + body);
  }
}

// A reader in the manner of the quad mesh: its own where text, every level
// of level 0's size, and nothing committed when that fails.
class EvenStack : public CurveStack<float> {
public:
  // "even" becomes the where text of errors. parseBody fills a local Body, and the true argument
  // goes with the constant level size check this test expects. Only after it returns do commitBody
  // and setOpen change the stack, so a parse failure leaves the stack as it was.
  int read(std::istream& in) override {
    ShapeTextReader reader(in, "even");
    Body body;
    parseBody(reader, body, true);
    commitBody(body);
    setOpen(body.code == 5);
    return body.code;
  }
};

TEST(VertexStackFiles, ConstantLevelSize) {
  EvenStack stack;
  std::istringstream even("# 5\n# 1\n# 3\n# 2\n1 2\n# 2\n3 4\n# 2\n5 6\n");
  EXPECT_EQ(stack.read(even), 5);
  EXPECT_EQ(stack.getHeight(), 3);
  EXPECT_TRUE(stack.getLastCurve().isOpen());
  std::istringstream uneven("# 4\n# 1\n# 3\n# 2\n1 2\n# 2\n3 4\n# 1\n5\n");
  expectError<FileFormatError>([&] { stack.read(uneven); }, "even",
                               "Curve size is not constant along the curve stack (line 8)");
  EXPECT_EQ(stack.getHeight(), 3);
  EXPECT_TRUE(stack.isOpen());
}

}  // namespace
