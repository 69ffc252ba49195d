/*
 * openForWriting builds the open flags once and retries opens interrupted by signals. A FileWriter
 * holds the descriptor from its constructor until close or fail, and it clears fd before any error
 * is raised, so the destructor never closes a descriptor twice. writeWholeFile opens, writes and
 * closes in that order.
 */
#include "support/filewriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "support/filewriteerror.h"
#include "support/raise.h"

int openForWriting(const std::string& path, bool overwrite, const FileWriteTexts& texts, bool readBack) {
  // Without overwrite, O_EXCL makes an existing file fail with EEXIST, which selects the exists
  // text. The mode 0666 is still reduced by the process umask.
  const int flags = (readBack ? O_RDWR : O_WRONLY) | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) raiseFile<FileWriteError>(texts.where, !overwrite && errno == EEXIST ? texts.exists : texts.cannotOpen, path);
  return fd;
}

FileWriter::FileWriter(const std::string& path_, bool overwrite, FileWriteTexts texts_)
    : path(path_), texts(std::move(texts_)), fd(-1) {
  fd = openForWriting(path, overwrite, texts);
}

FileWriter::~FileWriter() {
  if (fd >= 0) ::close(fd);
}

void FileWriter::fail(const std::string& what) {
  if (fd >= 0) ::close(fd);
  // Cleared so that the destructor, which runs while the error propagates, does not close the
  // descriptor again.
  fd = -1;
  raiseFile<FileWriteError>(texts.where, what, path);
}

void FileWriter::write(const char* data, std::size_t size) {
  if (fd < 0) fail(texts.cannotWrite);
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of nothing would repeat forever.
    if (n <= 0) fail(texts.cannotWrite);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void FileWriter::close() {
  if (fd < 0) fail(texts.cannotWrite);
  const int closing = fd;
  // Cleared before closing, so a failed close leaves nothing for the destructor to close.
  fd = -1;
  // Never retried: after an interrupted close the descriptor is gone anyway.
  if (::close(closing) != 0) raiseFile<FileWriteError>(texts.where, texts.cannotWrite, path);
}

void writeWholeFile(const std::string& path, std::string_view bytes, bool overwrite, const FileWriteTexts& texts) {
  FileWriter file(path, overwrite, texts);
  // If this write raises, the destructor closes the descriptor, and the file remains created or
  // truncated with whatever part was written.
  file.write(bytes);
  file.close();
}
