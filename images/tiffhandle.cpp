#include "images/tiffhandle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "support/filewriteerror.h"
#include "support/filewriter.h"
#include "support/raise.h"

namespace {

const char* const kClientName = "corvane-tiffhandle";

TIFFExtendProc previousExtender = nullptr;

void extendTags(TIFF* tif) {
  static const TIFFFieldInfo lsmInfo[] = {{kLSMInfoTag, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_BYTE, FIELD_CUSTOM, 1, 1,
                                           const_cast<char*>("CZ_LSMInfo")}};
  TIFFMergeFieldInfo(tif, lsmInfo, 1);
  if (previousExtender) previousExtender(tif);
}

}  // namespace

void TiffHandle::registerLSMInfoTag() {
  static std::once_flag once;
  std::call_once(once, [] { previousExtender = TIFFSetTagExtender(extendTags); });
}

TiffHandle::TiffHandle(const std::string& path) { open(path.c_str(), "r", -1); }

TiffHandle::TiffHandle(int fd, const std::string& name, const char* mode) {
  open(name.c_str(), mode, fd);
  if (!tif) ::close(fd);
}

void TiffHandle::open(const char* name, const char* mode, int fd) {
  registerLSMInfoTag();
  // Warnings (unknown tags, odd counts) would only clutter standard error.
  TIFFSetWarningHandler(nullptr);
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return;
  TIFFOpenOptionsSetErrorHandlerExtR(options, &TiffHandle::onError, this);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxImageBytes));
  tif = fd < 0 ? TIFFOpenExt(name, mode, options) : TIFFFdOpenExt(fd, name, mode, options);
  TIFFOpenOptionsFree(options);
  if (tif) TIFFSetClientInfo(tif, this, kClientName);
}

TiffHandle::~TiffHandle() { close(); }

void TiffHandle::close() {
  if (tif) TIFFClose(tif);
  tif = nullptr;
}

int TiffHandle::onError(TIFF*, void* user, const char*, const char* format, va_list args) {
  auto* handle = static_cast<TiffHandle*>(user);
  if (handle && handle->message.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    // The module is most often the file name, which the error carries already.
    handle->message = text;
  }
  return 1;  // handled: libtiff prints nothing
}

std::string TiffHandle::takeMessage() {
  std::string m;
  m.swap(message);
  return m;
}

std::string TiffHandle::takeMessage(TIFF* tif) {
  auto* handle = tif ? static_cast<TiffHandle*>(TIFFGetClientInfo(tif, kClientName)) : nullptr;
  return handle ? handle->takeMessage() : std::string();
}

std::vector<unsigned char> TiffHandle::lsmInfoRecord(TIFF* tif) {
  std::uint32_t count = 0;
  void* bytes = nullptr;
  // Silent on files without the tag; the field is known, so no
  // "unknown tag" message either.
  if (!TIFFGetField(tif, kLSMInfoTag, &count, &bytes) || !bytes) return {};
  const auto* p = static_cast<const unsigned char*>(bytes);
  return std::vector<unsigned char>(p, p + count);
}

void TiffHandle::writeFile(const std::string& path, bool overwrite, const std::string& where,
                           const std::function<bool(TIFF*)>& write) {
  FileWriteTexts texts;
  texts.where = where;
  texts.exists = "File already exists";
  texts.cannotWrite = "Cannot write file";
  // Closes the descriptor on the error paths; the success path closes it
  // itself to see the result.
  struct Descriptor {
    int fd;
    ~Descriptor() {
      if (fd >= 0) ::close(fd);
    }
  } file{openForWriting(path, overwrite, texts, true)};
  // libtiff closes its own copy silently; closing ours reports what the
  // last close of the file reports.
  const int copy = ::fcntl(file.fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) raiseFile<FileWriteError>(where, texts.cannotOpen, path);
  TiffHandle tif(copy, path, "w");
  if (!tif) raiseFile<FileWriteError>(where, texts.cannotOpen, path);
  if (!write(tif.get()) || !TIFFFlush(tif.get())) raiseFile<FileWriteError>(where, texts.cannotWrite, path);
  tif.close();
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) raiseFile<FileWriteError>(where, texts.cannotWrite, path);
}
