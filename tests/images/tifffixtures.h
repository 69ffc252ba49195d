// Crafted image files for the image tests, written with libtiff: TIFF pages
// of any sample layout, compression, palette, resolution and description,
// tiled files, LSM-like files (an information record in directory 0,
// thumbnails between the planes) and raw IMG files, plus helpers that cut or
// overwrite bytes of a written file. Pixel bytes follow fixtureByte, so reads
// compare exactly.
#ifndef CORVANE_TESTS_IMAGES_TIFFFIXTURES_H
#define CORVANE_TESTS_IMAGES_TIFFFIXTURES_H

#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "images/tiffhandle.h"

// Byte k of row r of sample plane s of page p.
inline unsigned char fixtureByte(int page, int plane, int row, std::size_t k) {
  return static_cast<unsigned char>((row * 64 + k + 13 * plane + 29 * page) % 256);
}

struct TiffPage {
  std::uint32_t width = 8;
  std::uint32_t height = 4;
  std::uint16_t bitsPerSample = 8;
  std::uint16_t samplesPerPixel = 1;
  std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  std::uint16_t compression = COMPRESSION_NONE;
  std::uint32_t rowsPerStrip = 0;  // 0: libtiff's choice
  bool tiled = false;
  // 2^bitsPerSample entries per channel when set.
  std::vector<std::uint16_t> red, green, blue;
  std::optional<std::uint16_t> resolutionUnit;
  std::optional<float> xResolution, yResolution;
  std::optional<std::string> description;
  std::optional<std::uint32_t> newSubfileType;
  std::vector<unsigned char> lsmRecord;  // tag 34412 when not empty
  std::optional<std::uint16_t> sampleFormat;
  // When set: the scanlines of a contiguous page, one after the other, in
  // place of fixtureByte.
  std::vector<unsigned char> raster;
};

// A palette page whose entry i is (i * 257, (255 - i) * 256, (i / 2) * 256 + 7).
inline TiffPage palettePage() {
  TiffPage page;
  page.photometric = PHOTOMETRIC_PALETTE;
  for (int i = 0; i < 256; ++i) {
    page.red.push_back(static_cast<std::uint16_t>(i * 257));
    page.green.push_back(static_cast<std::uint16_t>((255 - i) * 256));
    page.blue.push_back(static_cast<std::uint16_t>((i / 2) * 256 + 7));
  }
  return page;
}

namespace tifffixtures_detail {

inline void check(int ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("fixture: libtiff refused ") + what);
}

inline void writePage(TIFF* tif, const TiffPage& p, int index) {
  check(TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width), "width");
  check(TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height), "length");
  check(TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, p.bitsPerSample), "bits");
  check(TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, p.samplesPerPixel), "samples");
  check(TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.photometric), "photometric");
  check(TIFFSetField(tif, TIFFTAG_PLANARCONFIG, p.planar), "planar");
  check(TIFFSetField(tif, TIFFTAG_COMPRESSION, p.compression), "compression");
  if (!p.red.empty()) check(TIFFSetField(tif, TIFFTAG_COLORMAP, p.red.data(), p.green.data(), p.blue.data()), "colormap");
  if (p.resolutionUnit) check(TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, *p.resolutionUnit), "unit");
  if (p.xResolution) check(TIFFSetField(tif, TIFFTAG_XRESOLUTION, double(*p.xResolution)), "x resolution");
  if (p.yResolution) check(TIFFSetField(tif, TIFFTAG_YRESOLUTION, double(*p.yResolution)), "y resolution");
  if (p.description) check(TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, p.description->c_str()), "description");
  if (p.newSubfileType) check(TIFFSetField(tif, TIFFTAG_SUBFILETYPE, *p.newSubfileType), "subfile type");
  if (p.sampleFormat) check(TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, *p.sampleFormat), "sample format");
  if (!p.lsmRecord.empty())
    check(TIFFSetField(tif, kLSMInfoTag, static_cast<std::uint32_t>(p.lsmRecord.size()), p.lsmRecord.data()), "lsm");
  const int planes = p.planar == PLANARCONFIG_SEPARATE ? p.samplesPerPixel : 1;
  if (p.tiled) {
    check(TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u), "tile width");
    check(TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u), "tile length");
    std::vector<unsigned char> tile(static_cast<std::size_t>(TIFFTileSize(tif)));
    for (std::size_t k = 0; k < tile.size(); ++k) tile[k] = static_cast<unsigned char>(k);
    for (std::uint32_t y = 0; y < p.height; y += 16)
      for (std::uint32_t x = 0; x < p.width; x += 16) check(TIFFWriteTile(tif, tile.data(), x, y, 0, 0) >= 0, "tile");
  } else {
    if (p.rowsPerStrip) check(TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, p.rowsPerStrip), "rows per strip");
    std::vector<unsigned char> line(static_cast<std::size_t>(TIFFScanlineSize(tif)));
    for (int s = 0; s < planes; ++s)
      for (std::uint32_t r = 0; r < p.height; ++r) {
        for (std::size_t k = 0; k < line.size(); ++k)
          line[k] = p.raster.empty() ? fixtureByte(index, s, static_cast<int>(r), k) : p.raster.at(r * line.size() + k);
        check(TIFFWriteScanline(tif, line.data(), r, static_cast<std::uint16_t>(s)) >= 0, "scanline");
      }
  }
  check(TIFFWriteDirectory(tif), "directory");
}

inline void putLE(std::vector<unsigned char>& bytes, std::size_t offset, const void* value, std::size_t size) {
  // Built byte by byte: the record is little-endian on every machine.
  unsigned char raw[8];
  std::memcpy(raw, value, size);
  const std::uint16_t probe = 1;
  const bool little = *reinterpret_cast<const unsigned char*>(&probe) == 1;
  for (std::size_t i = 0; i < size; ++i) bytes[offset + i] = raw[little ? i : size - 1 - i];
}

}  // namespace tifffixtures_detail

inline void writeTiff(const std::string& path, const std::vector<TiffPage>& pages) {
  TiffHandle::registerLSMInfoTag();
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) throw std::runtime_error("fixture: cannot create " + path);
  try {
    for (std::size_t i = 0; i < pages.size(); ++i) tifffixtures_detail::writePage(tif, pages[i], static_cast<int>(i));
  } catch (...) {
    TIFFClose(tif);
    throw;
  }
  TIFFClose(tif);
}

// The expected raster of a fixture page: scanline bytes of sample plane 0,
// cut to the image's bytes per line.
inline std::vector<unsigned char> fixtureRaster(int page, int rows, int bytesPerLine) {
  std::vector<unsigned char> out;
  for (int r = 0; r < rows; ++r)
    for (int k = 0; k < bytesPerLine; ++k) out.push_back(fixtureByte(page, 0, r, static_cast<std::size_t>(k)));
  return out;
}

struct LsmRecord {
  std::uint32_t magic = 0x0400494C;
  std::int32_t countX = 512, countY = 256, countZ = 10, channels = 2;
  double sizeX = 2e-7, sizeY = 3e-7, sizeZ = 2e-6;
  std::size_t size = 64;  // bytes actually stored
};

inline std::vector<unsigned char> lsmRecordBytes(const LsmRecord& r) {
  std::vector<unsigned char> bytes(std::max<std::size_t>(r.size, 64), 0);
  using tifffixtures_detail::putLE;
  putLE(bytes, 0, &r.magic, 4);
  putLE(bytes, 8, &r.countX, 4);
  putLE(bytes, 12, &r.countY, 4);
  putLE(bytes, 16, &r.countZ, 4);
  putLE(bytes, 20, &r.channels, 4);
  putLE(bytes, 40, &r.sizeX, 8);
  putLE(bytes, 48, &r.sizeY, 8);
  putLE(bytes, 56, &r.sizeZ, 8);
  bytes.resize(r.size);
  return bytes;
}

// An LSM-like file: `planes` full-resolution directories of `plane` (the
// first carrying the record), each but the last followed by a half-size
// thumbnail directory (NewSubfileType 1).
inline void writeLsm(const std::string& path, const LsmRecord& record, int planes, TiffPage plane) {
  std::vector<TiffPage> pages;
  plane.newSubfileType = 0;
  for (int i = 0; i < planes; ++i) {
    TiffPage full = plane;
    if (i == 0) full.lsmRecord = lsmRecordBytes(record);
    pages.push_back(full);
    if (i + 1 < planes) {
      TiffPage thumb;
      thumb.width = std::max<std::uint32_t>(1, plane.width / 2);
      thumb.height = std::max<std::uint32_t>(1, plane.height / 2);
      thumb.samplesPerPixel = 3;
      thumb.photometric = PHOTOMETRIC_RGB;
      thumb.newSubfileType = FILETYPE_REDUCEDIMAGE;
      pages.push_back(thumb);
    }
  }
  writeTiff(path, pages);
}

// "0000", eight more header bytes, then 512 x 512 pixel bytes (i mod 251),
// the whole cut to `length` bytes when given.
inline std::string imgBytes(std::size_t length = 12 + 512 * 512) {
  std::string bytes = "0000abcdefgh";
  for (int i = 0; i < 512 * 512; ++i) bytes.push_back(static_cast<char>(i % 251));
  bytes.resize(length);
  return bytes;
}

inline void truncateFile(const std::string& path, long offset) {
  if (truncate(path.c_str(), offset) != 0) throw std::runtime_error("fixture: cannot truncate " + path);
}

inline void overwriteBytes(const std::string& path, long offset, const std::string& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(offset);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("fixture: cannot overwrite " + path);
}

namespace tifffixtures_detail {

inline std::uint32_t readLE(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return v;
}

inline void writeLE(std::string& bytes, std::size_t at, std::uint32_t v, int size) {
  for (int i = 0; i < size; ++i) bytes.at(at + i) = static_cast<char>(v >> (8 * i));
}

// Hands the bytes of a little-endian file and the offset of tag's entry in
// its directory `directory` to edit, then writes the bytes back.
template <typename Edit>
void editTagEntry(const std::string& path, std::uint16_t tag, Edit edit, int directory = 0) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (bytes.substr(0, 2) != "II") throw std::runtime_error("fixture: not a little-endian TIFF " + path);
  std::uint32_t ifd = readLE(bytes, 4, 4);
  for (int d = 0; d < directory && ifd != 0; ++d) ifd = readLE(bytes, ifd + 2 + 12 * readLE(bytes, ifd, 2), 4);
  if (ifd == 0) throw std::runtime_error("fixture: no such directory in " + path);
  for (std::uint32_t e = 0; e < readLE(bytes, ifd, 2); ++e) {
    const std::size_t entry = ifd + 2 + 12 * e;
    if (readLE(bytes, entry, 2) != tag) continue;
    edit(bytes, entry);
    f.clear();
    f.seekp(0);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("fixture: cannot patch " + path);
    return;
  }
  throw std::runtime_error("fixture: no such tag in " + path);
}

}  // namespace tifffixtures_detail

// Points strip `strip` of the first directory of a little-endian file at its
// last `keep` bytes, so that the strip's data runs past the end of the file.
inline void cutStrip(const std::string& path, int strip, std::uint32_t keep) {
  using namespace tifffixtures_detail;
  editTagEntry(path, TIFFTAG_STRIPOFFSETS, [&](std::string& bytes, std::size_t entry) {
    const int size = readLE(bytes, entry + 2, 2) == TIFF_SHORT ? 2 : 4;
    const bool inline_ = readLE(bytes, entry + 4, 4) * size <= 4;
    const std::size_t at = (inline_ ? entry + 8 : readLE(bytes, entry + 8, 4)) + std::size_t(strip) * size;
    writeLE(bytes, at, static_cast<std::uint32_t>(bytes.size() - keep), size);
  });
}

// The offset of the next-directory link of the last directory of a
// little-endian file: cutting the file there leaves that directory whole
// but without its link.
inline std::uint32_t lastDirectoryLink(const std::string& path) {
  using namespace tifffixtures_detail;
  std::ifstream f(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (bytes.substr(0, 2) != "II") throw std::runtime_error("fixture: not a little-endian TIFF " + path);
  std::uint32_t ifd = readLE(bytes, 4, 4);
  for (int guard = 0; guard < 1000; ++guard) {
    const std::uint32_t link = ifd + 2 + 12 * readLE(bytes, ifd, 2);
    const std::uint32_t next = readLE(bytes, link, 4);
    if (next == 0) return link;
    ifd = next;
  }
  throw std::runtime_error("fixture: directory chain too long in " + path);
}

// Sets tag `tag` of directory `directory` (the first by default) of a
// little-endian file to one LONG.
inline void patchTag(const std::string& path, std::uint16_t tag, std::uint32_t value, int directory = 0) {
  using namespace tifffixtures_detail;
  editTagEntry(
      path, tag,
      [&](std::string& bytes, std::size_t entry) {
        writeLE(bytes, entry + 2, TIFF_LONG, 2);
        writeLE(bytes, entry + 4, 1, 4);
        writeLE(bytes, entry + 8, value, 4);
      },
      directory);
}

#endif
