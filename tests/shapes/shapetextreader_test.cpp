#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "shapes/shapetextreader.h"
#include "support/fileformaterror.h"

namespace {

const char* const kWhere = "int TriMesh<T>::read(istream&)";

std::string failure(const std::string& text, void (*step)(ShapeTextReader&)) {
  std::istringstream in(text);
  ShapeTextReader reader(in, kWhere);
  try {
    step(reader);
  } catch (const FileFormatError& e) {
    EXPECT_EQ(e.getWhere(), kWhere);
    return e.getWhat();
  }
  return "";
}

TEST(ShapeTextReader, ItemsWithAndWithoutAnyMark) {
  std::istringstream in(" x 5\n#\n-3 #+7");
  ShapeTextReader reader(in, kWhere);
  const ShapeTextReader::Item first = reader.readItem("Invalid triangle count");
  EXPECT_EQ(first.value, 5);
  EXPECT_EQ(first.line, 1);
  const ShapeTextReader::Item second = reader.readItem("Invalid triangle count", true);
  EXPECT_EQ(second.value, -3);
  EXPECT_EQ(second.line, 3);
  EXPECT_EQ(reader.readItem("Invalid normals flag", true).value, 7);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.line(), 3);

  EXPECT_EQ(failure("\n\n  x 5", [](ShapeTextReader& r) { r.readItem("Invalid normals flag", true); }),
            "Invalid normals flag (line 3)");
  EXPECT_EQ(failure("# 5 #\n\nabc", [](ShapeTextReader& r) {
              r.readItem("Invalid triangle count", true);
              r.readItem("Invalid triangle count", true);
            }),
            "Invalid triangle count (line 3)");
}

TEST(ShapeTextReader, AtEndSkipsOnlyWhiteSpace) {
  std::istringstream in("1 \r\n\t\v\f 2\n\n");
  ShapeTextReader reader(in, kWhere);
  EXPECT_EQ(reader.readValue<int>("Invalid or missing triangle"), 1);
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ(reader.line(), 2);
  EXPECT_EQ(reader.readValue<int>("Invalid or missing triangle"), 2);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.line(), 4);  // 1 + the line feeds of the input
  EXPECT_EQ(failure("1 2", [](ShapeTextReader& r) {
              r.readValue<int>("Invalid or missing triangle");
              r.readValue<int>("Invalid or missing triangle");
              r.readValue<int>("Invalid or missing triangle");
            }),
            "Invalid or missing triangle (line 1)");
}

TEST(ShapeTextReader, AFailedStreamReadsAsEnded) {
  std::istringstream in("# 6");
  in.setstate(std::ios_base::failbit);
  ShapeTextReader reader(in, kWhere);
  EXPECT_TRUE(reader.atEnd());
}

}  // namespace
