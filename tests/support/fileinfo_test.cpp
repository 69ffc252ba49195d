/*
 * Tests FileInfo's path helpers. These are the static string operations that split a path into
 * file, base, suffix and directory parts, tokenize and rebuild paths, and simplify "." and ".."
 * components; their member forms that act on a stored path; and the file-system queries fileExists
 * and relativePath, run inside a temporary directory. Table-driven tests name each row with
 * SCOPED_TRACE, so a failing case reports its input.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/fileinfo.h"
#include "support/filereaderror.h"
#include "tests/tempdir.h"
#include "tests/testing.h"

namespace {

using Parts = std::vector<std::string>;

// A row of the string table: the static function under test, its name for the trace, and one input
// with its expected result.
struct TextCase {
  std::string (*op)(const std::string&);
  const char* name;
  std::string input;
  std::string expected;
};

TEST(FileInfo, PathPartsTable) {
  // The rows pin edge cases. A trailing slash gives an empty fileName. Only a dot in the last
  // component counts, so "/a.d/file" has no suffix and ".hidden" has an empty base. dirName keeps
  // the trailing slash. simplifyPath ends with a slash and starts with one unless the first part
  // is "..". It returns "" when everything cancels.
  const TextCase cases[] = {
      {FileInfo::fileName, "fileName", "dir/", ""},
      {FileInfo::fileName, "fileName", "name", "name"},
      {FileInfo::fileName, "fileName", "", ""},
      {FileInfo::fileName, "fileName", "/a/b.c", "b.c"},
      {FileInfo::baseName, "baseName", "archive.tar.gz", "archive.tar"},
      {FileInfo::baseName, "baseName", ".hidden", ""},
      {FileInfo::baseName, "baseName", "/a.d/file", "file"},
      {FileInfo::suffixName, "suffixName", "archive.tar.gz", "gz"},
      {FileInfo::suffixName, "suffixName", "file.", ""},
      {FileInfo::suffixName, "suffixName", "/a.d/file", ""},
      {FileInfo::suffixName, "suffixName", "x.IMG", "IMG"},
      {FileInfo::dirName, "dirName", "/x", "/"},
      {FileInfo::dirName, "dirName", "x", ""},
      {FileInfo::dirName, "dirName", "a/b/", "a/b/"},
      {FileInfo::simplifyPath, "simplifyPath", "a/./b", "/a/b/"},
      {FileInfo::simplifyPath, "simplifyPath", "/a/b", "/a/b/"},
      {FileInfo::simplifyPath, "simplifyPath", "../x", "../x/"},
      {FileInfo::simplifyPath, "simplifyPath", "a/..", ""},
      {FileInfo::simplifyPath, "simplifyPath", "/..", "../"},
      {FileInfo::simplifyPath, "simplifyPath", "./a", "/a/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "('" + c.input + "')");
    EXPECT_EQ(c.op(c.input), c.expected);
  }
}

TEST(FileInfo, MembersApplyToStoredPath) {
  // The member forms apply the static operations to the stored path. A relative argument to
  // relativePath comes back unchanged here.
  const FileInfo info("/data/a.d/mesh.tm");
  EXPECT_EQ(info.fileName(), "mesh.tm");
  EXPECT_EQ(info.baseName(), "mesh");
  EXPECT_EQ(info.suffixName(), "tm");
  EXPECT_EQ(info.dirName(), "/data/a.d/");
  EXPECT_TRUE(info.isAbsolutePath());
  EXPECT_FALSE(info.isRelativePath());
  EXPECT_EQ(info.relativePath("rel/x"), "rel/x");
}

TEST(FileInfo, AbsoluteAndRelative) {
  // An empty path counts as relative, not absolute.
  EXPECT_FALSE(FileInfo::isAbsolutePath(""));
  EXPECT_TRUE(FileInfo::isRelativePath(""));
  EXPECT_TRUE(FileInfo::isAbsolutePath("/a"));
  EXPECT_TRUE(FileInfo::isRelativePath("a/b"));
}

// tokenize drops empty and "." parts and cancels each ".." against the part before it. A ".." with
// nothing left to cancel is kept: "a/../../x" gives "..", "x".
TEST(FileInfo, TokenizeSimplifiesComponents) {
  const struct {
    std::string path;
    Parts expected;
  } cases[] = {
      {"//a//b/", {"a", "b"}},
      {"/", {}},
      {"", {}},
      {"///", {}},
      {"a/./b/../c", {"a", "c"}},
      {"../../x", {"..", "..", "x"}},
      {"a/b/../..", {}},
      {"a/../../x", {"..", "x"}},
      {"./././", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileInfo::tokenize(c.path), c.expected);
  }
}

TEST(FileInfo, SimplifyComponentsIsIdempotent) {
  // Trace: the first two ".." cancel b and then a. The third has nothing left and stays. The ".."
  // after "." cancels c. That leaves "..", "d".
  Parts parts = {"a", "b", "..", "..", "..", "c", ".", "..", "d"};
  FileInfo::simplifyPath(parts);
  EXPECT_EQ(parts, (Parts{"..", "d"}));
  const Parts once = parts;
  // A second pass must change nothing, because a leading ".." can never be cancelled.
  FileInfo::simplifyPath(parts);
  EXPECT_EQ(parts, once);
}

TEST(FileInfo, Detokenize) {
  // detokenize does not simplify. A leading "." or ".." is written as is, any other first part
  // gets a leading slash, and every result except the empty one ends in a slash.
  EXPECT_EQ(FileInfo::detokenize({".", "a"}), "./a/");
  EXPECT_EQ(FileInfo::detokenize({"a"}), "/a/");
  EXPECT_EQ(FileInfo::detokenize({"..", "b"}), "../b/");
  EXPECT_EQ(FileInfo::detokenize({}), "");
}

class FileInfoFiles : public ::testing::Test {
protected:
  // Each test of the fixture gets its own fresh temporary directory.
  TempDir dir;
};

TEST_F(FileInfoFiles, FileExists) {
  const std::string file = dir.file("f.txt", "x");
  const std::string sub = dir.directory("sub");
  EXPECT_TRUE(FileInfo::fileExists(file));
  EXPECT_TRUE(FileInfo(file).fileExists());
  EXPECT_TRUE(FileInfo::fileExists(sub));
  EXPECT_FALSE(FileInfo::fileExists(dir.path("missing")));
  // A directory counts as existing; an empty name does not.
  EXPECT_FALSE(FileInfo::fileExists(""));
  // Root can read a file with mode 0, so only other users check that fileExists reports false for
  // a file that is present but not readable.
  if (geteuid() != 0) {
    const std::string locked = dir.file("locked.txt", "y");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    EXPECT_FALSE(FileInfo::fileExists(locked));
  }
}

TEST_F(FileInfoFiles, RelativePath) {
  const std::string a = dir.directory("a");
  const std::string b = dir.directory("a/b");
  const std::string c = dir.directory("a/b/c");
  const std::string d = dir.directory("a/d");
  const std::string f = dir.file("a/b/c/f", "");
  const std::string link = dir.path("link");
  // The link points at a/b. Used as the reference, it must give the same results as b itself.
  ASSERT_EQ(symlink(b.c_str(), link.c_str()), 0);
  dir.expect("link");

  // Results end in a slash. Equal paths give "". Going up uses one ".." per level: from a/b/c to a
  // is "../../".
  EXPECT_EQ(FileInfo::relativePath(b, b), "");
  EXPECT_EQ(FileInfo::relativePath(b, f), "c/f/");
  EXPECT_EQ(FileInfo::relativePath(b, d), "../d/");
  EXPECT_EQ(FileInfo::relativePath(c, a), "../../");
  // Both sides are resolved first, so "b/c/.." acts as b and the trailing slash on d makes no
  // difference.
  EXPECT_EQ(FileInfo::relativePath(b + "/c/..", d + "/"), "../d/");
  EXPECT_EQ(FileInfo::relativePath(link, f), "c/f/");  // links resolve
  EXPECT_EQ(FileInfo(b).relativePath(d), "../d/");
  // With a relative path, the result is that path unchanged, even when the reference does not
  // exist. Two empty strings give "".
  EXPECT_EQ(FileInfo::relativePath(dir.path("missing"), "x/y"), "x/y");
  EXPECT_EQ(FileInfo::relativePath("", ""), "");
}

TEST_F(FileInfoFiles, RelativePathOfMissingNameRaises) {
  const std::string b = dir.directory("b");
  const std::string missing = dir.path("missing");
  const struct {
    std::string reference, path, failing;
  } cases[] = {{b, missing, missing}, {missing, b, missing}};
  for (const auto& c : cases) {
    expectError<FileReadError>([&] { FileInfo::relativePath(c.reference, c.path); },
                               "std::string FileInfo::relativePath(const std::string&, const std::string&)",
                               "Cannot resolve path", c.failing);
  }
}

TEST(FileInfo, SharedTestFilesAreFoundOrNamedWhenMissing) {
  // sharedTestFile throws std::runtime_error with the full path when the file is absent, so a
  // missing data directory fails loudly instead of skipping.
  EXPECT_TRUE(FileInfo::fileExists(sharedTestFile("README.md")));
  try {
    sharedTestFile("no-such-file.tif");
    ADD_FAILURE() << "a missing shared file went unnoticed";
  } catch (const std::runtime_error& e) {
    // The directory comes from a string-literal macro, joined to the surrounding literals at
    // compile time.
    EXPECT_EQ(std::string(e.what()), "missing shared test file " CORVANE_SHARED_TEST_DATA "/no-such-file.tif");
  }
}

TEST(FileInfo, BaseAndSuffixOfDottedNames) {
  // Only the last dot of the last component splits base from suffix; a dot in a directory name
  // never counts.
  EXPECT_EQ(FileInfo::baseName("dir/a.b.vx"), "a.b");
  EXPECT_EQ(FileInfo::baseName("dir/plain"), "plain");
  EXPECT_EQ(FileInfo::suffixName("dir/a.b.vx"), "vx");
  EXPECT_EQ(FileInfo::suffixName("d.x/plain"), "");
}

}  // namespace
