// TiffHandle: one open libtiff file, closed on every path. It captures the
// messages libtiff reports for this file (so the image library's errors can
// carry them instead of libtiff printing them), caps libtiff's single
// allocations at kMaxImageBytes, and registers the LSM information tag so
// that its record is fetched with its real byte length. The image reader,
// the TIFF writer and the TIFF-stack code open files through it.
#ifndef CORVANE_IMAGES_TIFFHANDLE_H
#define CORVANE_IMAGES_TIFFHANDLE_H

#include <tiffio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The largest raster, in bytes, that an image file may announce.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t(4) << 30;

// The LSM information record's tag.
constexpr ttag_t kLSMInfoTag = 34412;

class TiffHandle {
public:
  // Opens path in read mode; test the handle for success.
  explicit TiffHandle(const std::string& path);
  // Hands fd to libtiff in mode ("w" to write). fd is closed when libtiff
  // cannot adopt it, and with the handle otherwise.
  TiffHandle(int fd, const std::string& name, const char* mode);
  TiffHandle(const TiffHandle&) = delete;
  TiffHandle& operator=(const TiffHandle&) = delete;
  ~TiffHandle();

  TIFF* get() const { return tif; }
  explicit operator bool() const { return tif != nullptr; }
  void close();

  // The first message libtiff reported since the last call, for a file
  // opened here (empty otherwise); open failures read it from the handle.
  static std::string takeMessage(TIFF* tif);
  std::string takeMessage();

  // Writes a TIFF file at path with write, which returns false on any libtiff
  // failure. The file is created exclusively unless overwrite, read-write
  // (libtiff reads each directory back to link the next). FileWriteError with
  // where and the file name: "File already exists", "Cannot open file for
  // writing", or "Cannot write file" for a failed write, flush or close.
  static void writeFile(const std::string& path, bool overwrite, const std::string& where,
                        const std::function<bool(TIFF*)>& write);

  // Registers tag 34412 (bytes, 32-bit count) for every file opened after.
  static void registerLSMInfoTag();
  // The record's bytes; empty when the tag is absent.
  static std::vector<unsigned char> lsmInfoRecord(TIFF* tif);

private:
  static int onError(TIFF* tif, void* user, const char* module, const char* format, va_list args);
  void open(const char* name, const char* mode, int fd);

  TIFF* tif = nullptr;
  std::string message;
};

#endif
