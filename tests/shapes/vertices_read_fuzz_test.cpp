// Mutated small vertices files, read by every instance: each is either read
// whole (and then writes back and rereads to the same text) or refused with
// FileFormatError naming a line inside the input, leaving the list as it was.
// Deterministic: a fixed seed and a fixed number of mutations.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shapes/vertices.h"
#include "support/fileformaterror.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::indexesOf;
using shapetesting::numbered;

namespace {

const char* const kSeeds[] = {
    "# 6\n# 2\n# 2\n0.5 1\n2 3.25\n",
    "# 1\n# 3\n# 1\n-1e3 nan -inf\n",
    "#6\r\n#1\r\n#0\r\n",
    "# 6\n# 2\n# 3\n1 -2\n3 4\n+5 6\ntrailing",
    "x 0 y 1 z 2 .5 -7e-2",
};

// Characters that matter to the grammar, and a few that do not.
const char kAlphabet[] = "0123456789+-.eE#naif \t\r\n\v\fx*";

std::string mutate(std::string text, std::mt19937& random) {
  const int edits = 1 + static_cast<int>(random() % 3);
  for (int e = 0; e < edits; ++e) {
    const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    const char c = kAlphabet[random() % (sizeof kAlphabet - 1)];
    switch (random() % 4) {
      case 0:
        if (at < text.size()) text[at] = c;
        break;
      case 1:
        text.insert(at, 1, c);
        break;
      case 2:
        if (at < text.size()) text.erase(at, 1 + random() % 3);
        break;
      default:
        if (at < text.size()) text.insert(at, text.substr(at, 1 + random() % 6));
        break;
    }
  }
  return text;
}

template <typename T>
std::string written(const Vertices<T>& list) {
  std::ostringstream out;
  list.write(out);
  return out.str();
}

template <typename T>
void readOne(const std::string& text) {
  SCOPED_TRACE(::testing::Message() << '"' << text << '"');
  static const std::regex refusal(
      "(Invalid shape header|Invalid space dimension|Invalid vertex count|Invalid or missing coordinate) "
      "\\(line ([0-9]+)\\)");
  Vertices<T> list = numbered<T>(2, 3);
  VertexServer<T>* before = list.getServer();
  std::istringstream in(text);
  try {
    list.read(in);
  } catch (const FileFormatError& e) {
    std::smatch parts;
    const std::string what = e.getWhat();
    ASSERT_TRUE(std::regex_match(what, parts, refusal)) << what;
    const long line = std::stol(parts[2].str());
    EXPECT_GE(line, 1);
    EXPECT_LE(line, 1 + std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(list.getServer(), before);
    EXPECT_EQ(indexesOf(list), (std::vector<int>{0, 1, 2}));
    return;
  }
  ASSERT_NE(list.getServer(), nullptr);
  EXPECT_EQ(list.getServer()->getSize(), list.getNumVertices());
  const std::string once = written(list);
  std::istringstream again(once);
  Vertices<T> back;
  back.read(again);
  EXPECT_EQ(written(back), once);
}

template <typename T>
class VerticesReadFuzz : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(VerticesReadFuzz, ShapeTypes);

TYPED_TEST(VerticesReadFuzz, MutatedFilesAreReadWholeOrRefusedCleanly) {
  std::mt19937 random(20240611u);
  for (const char* seed : kSeeds) {
    readOne<TypeParam>(seed);
    for (int k = 0; k < 400; ++k) {
      readOne<TypeParam>(mutate(seed, random));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
