/*
 * Tests writeWholeFile, which creates a file or truncates one when overwrite is set, and
 * FileWriter, which opens a file once and appends blocks until it is closed. Each failure must
 * raise FileWriteError carrying the caller's where text, one of the caller's messages from
 * FileWriteTexts, and the file name. Open descriptors are found through /proc/self/fd, which
 * checks both the close-on-exec flag and that nothing stays open. The lower-level openForWriting
 * is tested last, outside the anonymous namespace.
 */
#include "support/filewriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "support/filewriteerror.h"
#include "tests/tempdir.h"
#include "tests/testing.h"

namespace {

// Fixed texts, so each expectation can name the message it expects; the writer reports whatever
// messages the caller supplies.
FileWriteTexts texts() {
  FileWriteTexts t;
  t.where = "void Thing::save(const string&) const";
  t.exists = "exists";
  t.cannotOpen = "cannot open";
  t.cannotWrite = "cannot write";
  return t;
}

// The descriptor flags of the open file that names path; -1 when none does.
int descriptorFlagsOf(const std::string& path) {
  // Each entry in /proc/self/fd is a link named by a descriptor number, and its target is the open
  // file. Errors reading a link are ignored, so a descriptor that vanished simply doesn't match.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored) == path)
      return fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
  }
  return -1;
}

TEST(FileWriter, WholeFileCreatesRefusesOrTruncates) {
  TempDir dir;
  const std::string path = dir.expect("out.txt");
  // With overwrite false, a new file is created.
  writeWholeFile(path, "first text\n", false, texts());
  EXPECT_EQ(TempDir::read(path), "first text\n");
  // A refusal leaves the old contents in place, as the next check shows.
  expectError<FileWriteError>([&] { writeWholeFile(path, "other", false, texts()); }, texts().where, "exists", path);
  EXPECT_EQ(TempDir::read(path), "first text\n");
  writeWholeFile(path, "short", true, texts());
  EXPECT_EQ(TempDir::read(path), "short");
  // Writing empty text with overwrite truncates the file to zero bytes.
  writeWholeFile(path, "", true, texts());
  EXPECT_EQ(TempDir::read(path), "");
}

TEST(FileWriter, EveryFailureIsReportedWithTheFileName) {
  TempDir dir;
  const std::string sub = dir.directory("sub");
  const std::string locked = dir.file("locked.txt", "kept");
  ASSERT_EQ(chmod(locked.c_str(), 0400), 0);
  const bool privileged = geteuid() == 0;  // root opens a read-only file anyway
  const struct {
    std::string path;
    bool overwrite;
    const char* what;
  } cases[] = {
      {dir.path("missing/out.txt"), false, "cannot open"},
      {dir.path("missing/out.txt"), true, "cannot open"},
      {sub, true, "cannot open"},
      {sub, false, "exists"},
      {locked, false, "exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    expectError<FileWriteError>([&] { writeWholeFile(c.path, "text", c.overwrite, texts()); }, texts().where, c.what,
                                c.path);
  }
  // Without root, overwriting a read-only file fails at the open step, and the file keeps its
  // contents in every case.
  if (!privileged)
    expectError<FileWriteError>([&] { writeWholeFile(locked, "text", true, texts()); }, texts().where,
                                "cannot open", locked);
  EXPECT_EQ(TempDir::read(locked), "kept");
  // /dev/full opens but fails every write, which drives the "cannot write" path. The check is
  // skipped where the device is not writable.
  if (access("/dev/full", W_OK) == 0)
    expectError<FileWriteError>([&] { writeWholeFile("/dev/full", "text", true, texts()); }, texts().where,
                                "cannot write", "/dev/full");
}

TEST(FileWriter, BlocksFollowOneAnotherAndTheFileClosesOnExec) {
  TempDir dir;
  const std::string path = dir.expect("blocks.bin");
  {
    FileWriter file(path, false, texts());
    EXPECT_EQ(file.getPath(), path);
    const int flags = descriptorFlagsOf(path);
    ASSERT_NE(flags, -1);
    // The descriptor must carry close-on-exec, so a child process started while writing does not
    // inherit it.
    EXPECT_TRUE(flags & FD_CLOEXEC);
    // A 100000-byte block, then five bytes with an embedded zero written with an explicit length.
    // This checks that blocks append in order and that text is not cut at the zero.
    const std::string block(100000, 'x');
    file.write(block);
    file.write("\0tail", 5);
    file.close();
    // After close, no descriptor in the process names the file.
    EXPECT_EQ(descriptorFlagsOf(path), -1);
    // Writing or closing after the close is a fault of the caller, reported, not a crash.
    expectError<FileWriteError>([&] { file.write("late"); }, texts().where, "cannot write", path);
    expectError<FileWriteError>([&] { file.close(); }, texts().where, "cannot write", path);
  }
  EXPECT_EQ(TempDir::read(path), std::string(100000, 'x') + std::string("\0tail", 5));
}

TEST(FileWriter, AnAbandonedWriterReleasesItsFile) {
  TempDir dir;
  const std::string path = dir.expect("abandoned.txt");
  try {
    // The writer is destroyed during unwinding without close being called. Its destructor must
    // still release the descriptor, and the bytes already written stay in the file.
    FileWriter file(path, false, texts());
    file.write("partial");
    throw std::runtime_error("rendering failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(descriptorFlagsOf(path), -1);
  EXPECT_EQ(TempDir::read(path), "partial");
}

}  // namespace

// openForWriting returns a raw descriptor. When its fourth argument is true, the file is open for
// reading too. With only where set in the texts, the refusal reports "File exists".
TEST(FileWriter, TheOpenStepAloneCanReadBackWhatItWrote) {
  TempDir dir;
  const std::string path = dir.file("old", "old bytes");
  FileWriteTexts texts;
  texts.where = "w";
  expectError<FileWriteError>([&] { openForWriting(path, false, texts, true); }, "w", "File exists", path);
  const int fd = openForWriting(path, true, texts, true);
  ASSERT_EQ(::write(fd, "abc", 3), 3);
  char back[4] = {};
  // pread reads at offset 0 without moving the file position, so the three bytes just written come
  // back.
  EXPECT_EQ(::pread(fd, back, 3, 0), 3);
  EXPECT_STREQ(back, "abc");
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(::close(fd), 0);
  const int writeOnly = openForWriting(path, true, texts);
  // Without the fourth argument the descriptor is write-only, so the read fails with a negative
  // result.
  EXPECT_LT(::pread(writeOnly, back, 1, 0), 0);
  ::close(writeOnly);
}
