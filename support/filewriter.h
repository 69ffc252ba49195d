// FileWriter: the one way files are written. Small files are rendered to
// memory first and handed to writeWholeFile, so that a refusal while
// rendering neither creates nor truncates anything. Files too large to hold
// in memory (voxel matrices, image stacks) open a FileWriter and write it in
// blocks. Either way the file is created exclusively unless overwriting is
// asked for, is closed on exec, and every open, write and close failure is
// raised as a FileWriteError carrying the caller's texts and the file name.
#ifndef CORVANE_SUPPORT_FILEWRITER_H
#define CORVANE_SUPPORT_FILEWRITER_H

#include <cstddef>
#include <string>
#include <string_view>

// The texts of the raised errors; each writer keeps the ones its users know.
struct FileWriteTexts {
  std::string where;
  std::string exists = "File exists";  // the file is there and may not be overwritten
  std::string cannotOpen = "Cannot open file for writing";
  std::string cannotWrite = "Error while writing";  // a write or the close failed
};

// The open step on its own, for writers that hand the file to a library
// which writes it in its own way: the descriptor of path, created
// exclusively (or truncated when overwrite) and closed on exec; the caller
// closes it. readBack opens it read-write, for libraries that read back what
// they wrote (libtiff links each TIFF directory to the previous one).
// Raises the texts' exists or cannotOpen error.
int openForWriting(const std::string& path, bool overwrite, const FileWriteTexts& texts, bool readBack = false);

class FileWriter {
public:
  // The open step: creates path exclusively, or truncates it when overwrite.
  FileWriter(const std::string& path, bool overwrite, FileWriteTexts texts);
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  // Closes silently when close() was not reached: an error is on its way.
  ~FileWriter();

  // Writes all of the bytes, resuming after interruptions and short writes.
  void write(const char* data, std::size_t size);
  void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
  // Reports a failed close too: buffered data may be lost there.
  void close();

  const std::string& getPath() const { return path; }

private:
  [[noreturn]] void fail(const std::string& what);

  std::string path;
  FileWriteTexts texts;
  int fd;
};

// Creates (or, when overwrite, truncates) path and writes all of bytes.
void writeWholeFile(const std::string& path, std::string_view bytes, bool overwrite, const FileWriteTexts& texts);

#endif
