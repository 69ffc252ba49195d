/*
 * Reads images and their headers from IMG, TIFF and LSM files and from the other image sources.
 * read(ImageHeader&, path) sniffs the first bytes to pick a format, fills a local header through
 * readTiffHeader, readLSMHeader or the fixed IMG size, and copies it out only on success;
 * read(Image&, path) builds on it, sizing a fresh image from that header and filling its pixels
 * before swapping it into the caller's. The source overloads dispatch by dynamic type; the stack
 * and voxel plane readers likewise fill a local image and swap. Sizes are checked against the file
 * length and kMaxImageBytes before any raster or row buffer is allocated, and readPixels reports
 * progress and cancellation through the notify calls.
 */
#include "images/imagereader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <type_traits>
#include <iostream>
#include <vector>

#include "images/colormap.h"
#include "images/image.h"
#include "images/imageheader.h"
#include "images/imagemosaic.h"
#include "images/imagesourcefile.h"
#include "images/imagesourcefilemosaic.h"
#include "images/imagesourcelsmstackplane.h"
#include "images/imagesourcetiffstackplane.h"
#include "images/imagesourcevoxelmatrixfileplane.h"
#include "images/imagesourcevoxelmatrixplane.h"
#include "images/mosaicassembly.h"
#include "images/voxelmatrix.h"
#include "images/tiffhandle.h"
#include "support/fileformaterror.h"
#include "support/fileinfo.h"
#include "support/filereaderror.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"

namespace {

const char* const kHeaderWhere = "void ImageReader::readHeader(ImageHeader&,const string&)";
const char* const kReadWhere = "void ImageReader::read(Image&, const string&)";
const char* const kTiffHeaderWhere = "void ImageReader::readTiffHeader(ImageHeader&, TIFF*)";
const char* const kLSMHeaderWhere = "void LSMReader::readTiffHeader(ImageHeader&, TIFF*)";
const char* const kPixelsWhere = "void Image::readTiffPixels(Image&, TIFF*)";

const std::uint32_t kLSMMagic3 = 0x0300494C;
const std::uint32_t kLSMMagic4 = 0x0400494C;
// The header reader needs the record up to its last field, a double at offset 56, which ends at
// byte 64.
const std::size_t kLSMRecordSize = 64;

// IMG files are read as 512 by 512 pixels of 8 bits following a 12-byte header: 262,144 bytes of
// pixels.
const int kImgSide = 512;
const int kImgHeaderBytes = 12;

// A format error about an open TIFF file, with libtiff's own message when it
// reported one.
[[noreturn]] void raiseTiff(TIFF* tif, const char* where, std::string what) {
  // libtiff's message, when one is stored, follows the text after a colon.
  const std::string message = TiffHandle::takeMessage(tif);
  if (!message.empty()) what += ": " + message;
  raiseFile<FileFormatError>(where, what, TIFFFileName(tif));
}

std::string withNumber(const char* format, long long value) {
  char text[80];
  // snprintf truncates a text beyond 79 characters; values reach it as long long to match %lld.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A field of the record, assembled from little-endian bytes on any machine.
template <typename T>
T littleEndian(const std::vector<unsigned char>& bytes, std::size_t offset) {
  static_assert(sizeof(T) == 4 || sizeof(T) == 8, "4- or 8-byte fields");
  using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  Bits value = 0;
  // Bytes are taken from the highest offset down, so bytes 01 02 03 04 give 0x04030201 whatever
  // the host's byte order.
  for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<Bits>((value << 8) | bytes[offset + i]);
  T result;
  // memcpy gives the same bits as a T, which reads signed integers and doubles too.
  std::memcpy(&result, &value, sizeof result);
  return result;
}

bool isLSMMagic(std::uint32_t magic) { return magic == kLSMMagic3 || magic == kLSMMagic4; }

// The number of a "spacing=" entry: white space, an optional sign, then as
// much as parses; nullopt-like false when nothing parses or the value does
// not fit in a float.
bool parseSpacing(const std::string& text, std::size_t from, float& value) {
  const char* p = text.data() + from;
  const char* end = text.data() + text.size();
  while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
  // from_chars takes a leading '-' but no '+', so a '+' is skipped here and '+-' refused: " +2.5"
  // gives 2.5, "+-2" fails.
  if (p < end && *p == '+') {
    ++p;
    if (p < end && *p == '-') return false;
  }
  double parsed = 0;
  const std::from_chars_result r = std::from_chars(p, end, parsed, std::chars_format::general);
  // Infinities, NaN and values beyond float range such as 1e39 are refused, leaving value
  // unchanged.
  if (r.ec != std::errc() || !std::isfinite(parsed) || std::fabs(parsed) > FLT_MAX) return false;
  value = static_cast<float>(parsed);
  return true;
}

// Refuses sizes no image can hold before anything is allocated.
void checkRasterSize(TIFF* tif, const char* where, std::uint32_t width, std::uint32_t height, int depth) {
  // Image sizes are int, so each side must fit in one.
  if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
    raiseTiff(tif, where, "Invalid TIFF image size");
  // Bytes per pixel round up: depth 24 gives 3, depth 1 gives 1; a 1000 by 1000 image of depth 24
  // needs 3,000,000 bytes.
  const std::uint64_t bytes = std::uint64_t(width) * height * static_cast<std::uint64_t>((depth + 7) / 8);
  if (bytes > kMaxImageBytes) raiseTiff(tif, where, "Image too large");
}

// FileFormatError unless the pixels of the current directory fit in the file.
void checkPixelsFitFile(TIFF* tif, const char* where) {
  // leastStoredBytes is 0 for a compression with no known bound, which always passes.
  if (ImageReader::leastStoredBytes(tif) > ImageReader::fileBytes(tif))
    raiseTiff(tif, where, "TIFF pixel data cannot fit in the file");
}

// An image's pixels are unsigned: signed samples would show other values.
void refuseSignedSamples(TIFF* tif, const ImageReader::PageLayout& layout, const char* where) {
  if (layout.sampleFormat == SAMPLEFORMAT_INT)
    raiseTiff(tif, where, "Cannot read TIFF with signed samples");
}

// Every field, those that copying and swapping skip included.
void assignAll(ImageHeader& target, const ImageHeader& source) {
  // operator= keeps the target's colormap when the source has none and skips the extras, so both
  // are set right after.
  target = source;
  if (!source.hasColormap()) target.deleteColormap();
  target.setChannels(source.getChannels());
  target.setNewSubFileType(source.getNewSubFileType());
  target.setVoxelSizeX(source.getVoxelSizeX());
  target.setVoxelSizeY(source.getVoxelSizeY());
  target.setVoxelSizeZ(source.getVoxelSizeZ());
}

}  // namespace

ImageReader::ImageReader() = default;

ImageReader::~ImageReader() = default;

void ImageReader::read(ImageHeader& header, const std::string& path) {
  // Working on a local header leaves the caller's untouched on any error; the extras are seeded
  // from it so that, unless the LSM reader sets them, assignAll hands them back as they were.
  ImageHeader local;
  local.setChannels(header.getChannels());
  local.setNewSubFileType(header.getNewSubFileType());
  local.setVoxelSizeX(header.getVoxelSizeX());
  local.setVoxelSizeY(header.getVoxelSizeY());
  local.setVoxelSizeZ(header.getVoxelSizeZ());
  // Stays FormatUnknown when no test matches or the TIFF cannot be opened, which ends in the
  // format error below.
  local.setImageFormat(FormatUnknown);
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) raiseFile<FileReadError>(kHeaderWhere, "Cannot open file for reading", path);
    // Zeroed so that a file shorter than four bytes matches no magic.
    char magic[4] = {0, 0, 0, 0};
    in.read(magic, 4);
    const std::streamsize got = in.gcount();
    const std::string suffix = FileInfo::suffixName(path);
    // IMG needs both the text 0000 at the start and an img or IMG suffix.
    if (got == 4 && std::memcmp(magic, "0000", 4) == 0 && (suffix == "img" || suffix == "IMG")) {
      local.setImageFormat(FormatIMG);
    } else if ((got >= 3 && magic[0] == 'I' && magic[1] == 'I' && magic[2] == '*') ||
               (got == 4 && magic[0] == 'M' && magic[1] == 'M' && magic[3] == '*')) {
      TiffHandle tif(path);
      if (tif) {
        // A TIFF without an LSM record is plain TIFF; one whose record starts with an LSM magic
        // value is LSM; any other record stays unknown.
        const std::vector<unsigned char> record = TiffHandle::lsmInfoRecord(tif.get());
        if (record.empty())
          local.setImageFormat(FormatTiff);
        else if (record.size() >= 4 && isLSMMagic(littleEndian<std::uint32_t>(record, 0)))
          local.setImageFormat(FormatLSM);
      }
    }
  }
  switch (local.getImageFormat()) {
    case FormatTiff:
    case FormatLSM: {
      // A new handle: the one used for sniffing went out of scope with its block.
      TiffHandle tif(path);
      if (!tif) raiseFile<FileReadError>(kHeaderWhere, "Cannot open file for reading", path);
      if (local.getImageFormat() == FormatTiff)
        readTiffHeader(local, tif.get());
      else
        readLSMHeader(local, tif.get());
      break;
    }
    case FormatIMG:
      local.setHeight(kImgSide);
      local.setWidth(kImgSide);
      local.setDepth(8);
      break;
    default:
      raiseFile<FileFormatError>(std::string(kHeaderWhere) + " const", "Unrecognized image file format", path);
  }
  // Reached only when the header read in full.
  assignAll(header, local);
}

void ImageReader::read(Image& image, const std::string& path) {
  try {
    ImageHeader header;
    read(header, path);
    // The pixels go into a local image swapped in at the end, so image keeps its old content when
    // reading fails.
    Image result;
    result.init(header.getWidth(), header.getHeight(), header.getDepth());
    result.setHeader(header);
    // setHeader's comparison ignores the colormap, so the palette is set on its own.
    if (header.hasColormap()) result.setColormap(*header.getColormap());
    if (header.getImageFormat() == FormatIMG) {
      if (!readImgPixels(result, path)) raiseFile<FileFormatError>(kReadWhere, "Unexpected end of file", path);
    } else if (header.getImageFormat() == FormatTiff) {
      TiffHandle tif(path);
      if (!tif) raiseFile<FileReadError>(kReadWhere, "Cannot open file for reading", path);
      refuseSignedSamples(tif.get(), pageLayout(tif.get()), kReadWhere);
      readTiffPixels(result, tif.get());
    }
    image.swap(result);
  } catch (Exception& e) {
    // throw; rethrows the same object, so the caller sees the original error class.
    e.addWhere("void ImageReader::read(...)");
    throw;
  }
}

void ImageReader::readTiffHeader(ImageHeader& header, TIFF* tif) {
  std::uint16_t samples = 1, bits = 1, photometric = 0;
  std::uint32_t width = 0, height = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  const bool hasPhotometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) != 0;
  const bool hasWidth = TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) != 0;
  const bool hasHeight = TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) != 0;
  // Only 8 or 16 bits per sample and 1, 3 or 4 samples pass; the depth below is their product,
  // e.g. 8 bits times 3 samples gives 24.
  if (bits != 8 && bits != 16)
    raiseTiff(tif, kTiffHeaderWhere, withNumber("Cannot read TIFF with %lld bits per sample", bits));
  if (samples != 1 && samples != 3 && samples != 4)
    raiseTiff(tif, kTiffHeaderWhere, withNumber("Cannot read TIFF with %lld samples per pixel", samples));
  std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
  // Half floats would read as unrelated integers.
  if (sampleFormat == SAMPLEFORMAT_IEEEFP && bits == 16)
    raiseTiff(tif, kTiffHeaderWhere, withNumber("Cannot read TIFF with sample format %lld", sampleFormat));
  if (!hasWidth || !hasHeight) raiseTiff(tif, kTiffHeaderWhere, "Missing TIFF image size");
  const int depth = bits * samples;
  // The size, tiling and file-length checks all raise before any raster is allocated.
  checkRasterSize(tif, kTiffHeaderWhere, width, height, depth);
  if (TIFFIsTiled(tif)) raiseTiff(tif, kTiffHeaderWhere, "Cannot read tiled TIFF");
  checkPixelsFitFile(tif, kTiffHeaderWhere);
  header.setHeight(static_cast<int>(height));
  header.setWidth(static_cast<int>(width));
  // The plane count comes before the calibration, whose spacing test needs at least two planes.
  const unsigned int planes = readTiffNumPlanes(tif);
  header.setPlanes(planes > INT_MAX ? INT_MAX : static_cast<int>(planes));
  header.setDepth(depth);
  readTiffCalibration(header, tif);
  // A palette is read only when the photometric tag is present and says palette.
  if (hasPhotometric && photometric == PHOTOMETRIC_PALETTE) readTiffColormap(header, tif);
}

void ImageReader::readTiffCalibration(ImageHeader& header, TIFF* tif) {
  PixelCalibration calibration;
  LengthUnit unit;
  unit.setScale(0);
  float factor = 1.0f;
  std::uint16_t resolutionUnit = 0;
  const bool hasUnit = TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &resolutionUnit) != 0;
  // Without a resolution unit the scale stays 0; any unit other than none gives centimetres (-2),
  // inches through the factor 2.54: 300 pixels per inch give 2.54 / 300, about 0.0085 cm per
  // pixel.
  if (hasUnit) {
    unit.setScale(resolutionUnit == RESUNIT_NONE ? 0 : -2);
    if (resolutionUnit == RESUNIT_INCH) factor = 2.54f;
  }
  const char* description = nullptr;
  // The description is consulted only when the file names no physical unit.
  if ((!hasUnit || resolutionUnit == RESUNIT_NONE) && TIFFGetField(tif, TIFFTAG_IMAGEDESCRIPTION, &description) &&
      description) {
    const std::string text(description);
    static const struct {
      const char* key;
      int scale;
    } keys[] = {{"unit=cm", -2},     {"unit=mm", -3}, {"unit=micron", -6},
                {"unit=\xC2\xB5m", -6}, {"unit=um", -6}, {"unit=nm", -9}};
    // Every key is tried in order and a later match wins, so a text holding both unit=cm and
    // unit=nm gets -9.
    for (const auto& k : keys)
      if (text.find(k.key) != std::string::npos) unit.setScale(k.scale);
    const std::size_t at = text.find("spacing");
    float spacing = 0;
    // The number starts right after "spacing=": eight characters on.
    if (header.getPlanes() >= 2 && at != std::string::npos && at + 8 < text.size() &&
        parseSpacing(text, at + 8, spacing))
      header.setVoxelSizeZ(spacing);
  }
  float resolution = 0;
  // A missing, zero, negative or non-finite resolution leaves the calibration's default pixel
  // width; the same holds for the height.
  if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resolution) && std::isfinite(resolution) && resolution > 0)
    calibration.setPixelWidth(factor / resolution);
  resolution = 0;
  if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &resolution) && std::isfinite(resolution) && resolution > 0)
    calibration.setPixelHeight(factor / resolution);
  calibration.setLengthUnit(unit);
  calibration.compute();
  header.setPixelCalibration(calibration);
}

void ImageReader::readTiffColormap(ImageHeader& header, TIFF* tif) {
  // Only 8-bit images keep a colormap: a 16-bit palette is never built.
  if (header.getDepth() != 8) return;
  std::uint16_t bits = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (bits != 8 || !TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) return;
  // libtiff holds 2^BitsPerSample entries per channel.
  const int entries = 1 << bits;
  // With bits 8 that is 256 entries.
  Colormap map(entries);
  for (int i = 0; i < entries; ++i) {
    // Each 16-bit entry keeps its high byte: 65535 becomes 255, 256 becomes 1.
    map.getRed()[i] = static_cast<unsigned char>(red[i] >> 8);
    map.getGreen()[i] = static_cast<unsigned char>(green[i] >> 8);
    map.getBlue()[i] = static_cast<unsigned char>(blue[i] >> 8);
  }
  header.setColormap(map);
}

// LSM palettes are read the same way as TIFF ones.
void ImageReader::readLSMColormap(ImageHeader& header, TIFF* tif) { readTiffColormap(header, tif); }

void ImageReader::readLSMHeader(ImageHeader& header, TIFF* tif) {
  std::uint32_t subFileType = 0, width = 0, height = 0;
  std::uint16_t bits = 1;
  // An absent NewSubfileType is 0; an absent size (0) fails the record check.
  TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &subFileType);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width)) width = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height)) height = 0;
  const std::vector<unsigned char> record = TiffHandle::lsmInfoRecord(tif);
  if (record.size() >= 4) std::cout << "S32MagicNumber : " << littleEndian<std::uint32_t>(record, 0) << std::endl;
  // The record must reach kLSMRecordSize and start with either magic value before any field is
  // read.
  if (record.size() < kLSMRecordSize || !isLSMMagic(littleEndian<std::uint32_t>(record, 0)))
    raiseTiff(tif, kLSMHeaderWhere, "Invalid LSM information record");
  const auto countX = littleEndian<std::int32_t>(record, 8);
  const auto countY = littleEndian<std::int32_t>(record, 12);
  const auto countZ = littleEndian<std::int32_t>(record, 16);
  const auto channels = littleEndian<std::int32_t>(record, 20);
  const auto sizeX = littleEndian<double>(record, 40);
  const auto sizeY = littleEndian<double>(record, 48);
  const auto sizeZ = littleEndian<double>(record, 56);
  // The record's pixel counts must equal the directory's size and the x and y sizes be finite.
  if (countX <= 0 || countY <= 0 || static_cast<std::uint32_t>(countX) != width ||
      static_cast<std::uint32_t>(countY) != height || !std::isfinite(sizeX) || !std::isfinite(sizeY))
    raiseTiff(tif, kLSMHeaderWhere, "Invalid LSM information record");
  // One channel is one image here, so the raster check uses bits per sample as the depth.
  checkRasterSize(tif, kLSMHeaderWhere, width, height, bits);
  checkPixelsFitFile(tif, kLSMHeaderWhere);
  const unsigned int directories = readTiffNumPlanes(tif);
  header.setWidth(countX);
  header.setHeight(countY);
  header.setDepth(bits);
  // Planes count the full-resolution directories, not all of them: see lsmPlaneCount.
  header.setPlanes(lsmPlaneCount(tif));
  header.setChannels(channels);
  header.setNewSubFileType(static_cast<int>(subFileType));
  // The sizes times 1e6, in the micrometre unit set below: a record size of 2e-7 becomes 0.2.
  header.setVoxelSizeX(static_cast<float>(sizeX * 1e6));
  header.setVoxelSizeY(static_cast<float>(sizeY * 1e6));
  // A single slice or a single directory keeps a z size of 1.
  header.setVoxelSizeZ(countZ > 1 && directories > 1 ? static_cast<float>(sizeZ * 1e6) : 1.0f);
  PixelCalibration calibration;
  LengthUnit micrometre;
  micrometre.setScale(-6);
  calibration.setLengthUnit(micrometre);
  calibration.setPixelWidth(static_cast<float>(sizeX * 1e6));
  calibration.setPixelHeight(static_cast<float>(sizeY * 1e6));
  calibration.compute();
  header.setPixelCalibration(calibration);
  if (bits != 8 && bits != 16)
    raiseTiff(tif, kLSMHeaderWhere, withNumber("Cannot read TIFF with %lld bits per sample", bits));
}

unsigned int ImageReader::readTiffNumPlanes(TIFF* tif) {
  // libtiff counts the directories whose link to the next one it could
  // read. A file that ends right after its last directory's entries has no
  // such link, yet that directory opens and its pixels read, so it is a
  // page to every reader; it is the one directory past the links.
  const tdir_t linked = TIFFNumberOfDirectories(tif);
  const tdir_t current = TIFFCurrentDirectory(tif);
  unsigned int count = linked;
  // The chain ends cleanly where a directory links to none. The last
  // linked directory is visited first, so that the step past it is short. One
  // that libtiff counted but cannot open is left to the pixel readers, which
  // name it: the pages before it still read.
  bool checked = false;
  bool linksOn = true;
  // TIFFLastDirectory is 0 when the directory links to a next one.
  if (linked > 0 && TIFFSetDirectory(tif, linked - 1)) {
    checked = true;
    linksOn = TIFFLastDirectory(tif) == 0;
  }
  bool whole = !checked || !linksOn;
  // Both counters are kept from wrapping before the directory past the links is tried. Example:
  // when libtiff counts 3 and the last of them links on to a directory that opens and links
  // nowhere, the count is 4.
  if (linksOn && linked < std::numeric_limits<tdir_t>::max() && count < UINT_MAX && TIFFSetDirectory(tif, linked)) {
    ++count;
    // A missing link reads as none; a link that could be read was counted.
    whole = whole || TIFFLastDirectory(tif) != 0;
  }
  // The handle returns to the directory it started on before any error is raised.
  const bool back = TIFFSetDirectory(tif, current) != 0;
  // The failed step past the last directory says nothing about the file.
  const std::string message = TiffHandle::takeMessage(tif);
  // Reached when the last linked directory points on but the step past it fails or that directory
  // also points on.
  if (!whole) {
    std::string what = "TIFF directory chain is cut short";
    if (!message.empty()) what += ": " + message;
    raiseFile<FileFormatError>(kTiffHeaderWhere, what, TIFFFileName(tif));
  }
  if (!back) raiseTiff(tif, kTiffHeaderWhere, "Cannot read TIFF directory");
  return count;
}

std::uint64_t ImageReader::fileBytes(TIFF* tif) {
  // The length comes from the size procedure libtiff holds for the open file.
  return static_cast<std::uint64_t>(TIFFGetSizeProc(tif)(TIFFClientdata(tif)));
}

std::uint64_t ImageReader::leastStoredBytes(TIFF* tif) {
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  // The most bytes one stored byte can decode to.
  std::uint64_t expansion = 0;
  switch (compression) {
    case COMPRESSION_NONE:
      expansion = 1;
      break;
    case COMPRESSION_PACKBITS:  // two bytes repeat one byte at most 128 times
      expansion = 64;
      break;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:  // a match of 258 bytes takes at least 2 bits
      expansion = 1032;
      break;
    case COMPRESSION_LZW:  // a code of at least 9 bits stands for under 3840 bytes
      expansion = 4096;
      break;
    case COMPRESSION_ZSTD:  // a block of at most 128 KiB takes at least 4 bytes
      expansion = 32768;
      break;
    default:  // no bound known: only the image-size cap applies
      // 0 makes checkPixelsFitFile pass.
      return 0;
  }
  std::uint32_t height = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height)) return 0;
  // Every reader decodes at least one sample plane of every row; both
  // factors are below 2^32, so the product cannot wrap.
  const std::uint64_t decoded = std::uint64_t(height) * std::min<std::uint64_t>(TIFFScanlineSize64(tif), UINT32_MAX);
  // Ceiling of decoded over expansion: 1000 rows of 3000 bytes need 3,000,000 stored bytes
  // uncompressed and 733 with LZW.
  return (decoded + expansion - 1) / expansion;
}

int ImageReader::lsmPlaneCount(TIFF* tif) {
  int count = 0;
  // 0 when the first directory cannot be opened.
  if (!TIFFSetDirectory(tif, 0)) return 0;
  // One pass over the chain: libtiff refuses loops and bounds its length.
  do {
    std::uint32_t type = 0;
    TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &type);
    // Reduced-resolution directories are not planes.
    if (!(type & FILETYPE_REDUCEDIMAGE) && count < INT_MAX) ++count;
  } while (TIFFReadDirectory(tif));
  // The handle is left on directory 0 whatever the walk reached.
  TIFFSetDirectory(tif, 0);
  // A broken later directory ends the walk; its message belongs to no error.
  TiffHandle::takeMessage(tif);
  return count;
}

int ImageReader::lsmPlaneDirectory(TIFF* tif, int plane) {
  if (plane < 0 || !TIFFSetDirectory(tif, 0)) return -1;
  int seen = 0;
  int result = -1;
  do {
    std::uint32_t type = 0;
    TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &type);
    // seen counts full directories before the test: with directories full, reduced, full, plane 1
    // gives directory 2.
    if (!(type & FILETYPE_REDUCEDIMAGE) && seen++ == plane) {
      result = static_cast<int>(TIFFCurrentDirectory(tif));
      break;
    }
  } while (TIFFReadDirectory(tif));
  // Rewound to directory 0 before returning, so a caller must move to the returned directory
  // itself.
  TIFFSetDirectory(tif, 0);
  TiffHandle::takeMessage(tif);
  return result;
}

void ImageReader::readTiffPixels(Image& image, TIFF* tif) { readPixels(image, tif, 0, false); }

void ImageReader::readLSMPixels(Image& image, TIFF* tif, int sample) { readPixels(image, tif, sample, true); }

// An error raised after notifyStarted ends the read without notifyFinished or notifyCanceled.
void ImageReader::readPixels(Image& image, TIFF* tif, int sample, bool lsm) {
  notifyStarted("");
  std::uint32_t width = 0, height = 0;
  std::uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG;
  const bool sized = TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  if (TIFFIsTiled(tif)) raiseTiff(tif, kPixelsWhere, "Cannot read tiled TIFF");
  const int depth = image.getDepth();
  const int line = image.bytesPerLine();
  // A contiguous LSM scanline holds every channel of each pixel.
  const bool interleaved = lsm && planar == PLANARCONFIG_CONTIG && samples > 1;
  // Bytes of one scanline the copy reads: an LSM row of 512 8-bit pixels with 2 interleaved
  // channels needs 1024.
  const std::uint64_t needed = std::uint64_t(line) * (interleaved ? samples : 1);
  const std::uint64_t scanline = TIFFScanlineSize64(tif);
  // An LSM image holds one channel, so its depth is bits per sample; a TIFF image's depth counts
  // every sample.
  const int bitsPerPixel = lsm ? bits : bits * samples;
  if (!sized || width != static_cast<std::uint32_t>(image.getWidth()) ||
      height != static_cast<std::uint32_t>(image.getHeight()) || bitsPerPixel != depth)
    raiseTiff(tif, kPixelsWhere, "TIFF directory does not match the image");
  if (lsm && (sample < 0 || sample >= samples))
    raise<SizeError>("void ImageReader::readLSMPixels(Image&, TIFF*, int)", "Frame index out of range");
  if (depth == 24 || depth == 32) {
    // Colour rows are copied as they are stored, which needs interleaved samples.
    if (planar == PLANARCONFIG_SEPARATE) raiseTiff(tif, kPixelsWhere, "Cannot read TIFF with separate planes");
    if (planar != PLANARCONFIG_CONTIG)
      raiseTiff(tif, kPixelsWhere, withNumber("Cannot read TIFF with planar configuration %lld", planar));
  }
  // A scanline shorter than the bytes copied out of it would overrun buffer.
  if (scanline < needed) raiseTiff(tif, kPixelsWhere, "TIFF directory does not match the image");
  if (scanline > kMaxImageBytes) raiseTiff(tif, kPixelsWhere, "Image too large");
  if (depth == 8 || depth == 16 || depth == 24 || depth == 32) {
    std::vector<unsigned char> buffer(static_cast<std::size_t>(scanline));
    // With separate planes an LSM channel is its own sample plane; otherwise every row comes from
    // plane 0.
    const auto plane = static_cast<std::uint16_t>(lsm && planar == PLANARCONFIG_SEPARATE ? sample : 0);
    const int bytesPerSample = bits / 8;
    const int rows = image.getHeight();
    unsigned char** pixels = image.getPixels();
    // Rows in increasing order: compressed strips are then decoded once.
    for (int r = 0; r < rows && !isCanceled(); ++r) {
      if (TIFFReadScanline(tif, buffer.data(), static_cast<std::uint32_t>(r), plane) < 0)
        raiseTiff(tif, kPixelsWhere, withNumber("Cannot read TIFF scanline %lld", r));
      if (interleaved) {
        const std::size_t stride = std::size_t(samples) * bytesPerSample;
        // The channel starts sample × bytesPerSample into the row and recurs every stride bytes:
        // with 3 samples of 16 bits, channel 2 starts at byte 4 and repeats every 6.
        const unsigned char* from = buffer.data() + std::size_t(sample) * bytesPerSample;
        for (int c = 0; c < image.getWidth(); ++c)
          std::memcpy(pixels[r] + std::size_t(c) * bytesPerSample, from + c * stride, bytesPerSample);
      } else {
        // Only line bytes are copied; the tail of a longer libtiff scanline is dropped.
        std::memcpy(pixels[r], buffer.data(), static_cast<std::size_t>(line));
      }
      notifyProgressed(r + 1, rows);
    }
  }
  // A cancelled read leaves the remaining rows as they were and reports cancellation instead of
  // completion.
  if (isCanceled())
    notifyCanceled("");
  else
    notifyFinished("");
}

bool ImageReader::readImgPixels(Image& image, const std::string& path) {
  const std::int64_t expected = std::int64_t(kImgSide) * kImgSide;
  // false without a raster or with one smaller than 262,144 bytes; the caller turns false into an
  // end-of-file error.
  if (!image.getData() || image.dataLength() < expected) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in.seekg(kImgHeaderBytes)) return false;
  in.read(reinterpret_cast<char*>(image.getData()), static_cast<std::streamsize>(expected));
  // A file ending early reads fewer bytes and returns false.
  return in.gcount() == expected;
}

// ---------------------------------------------------------------- sources

ImageReader::PageLayout ImageReader::pageLayout(TIFF* tif) {
  // Absent sizes read as 0; the other fields take libtiff's defaults.
  PageLayout layout;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &layout.width)) layout.width = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &layout.height)) layout.height = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &layout.bitsPerSample);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &layout.samplesPerPixel);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &layout.planarConfig);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &layout.sampleFormat);
  return layout;
}

void ImageReader::readStackPage(Image& image, TIFF* tif, const PageLayout& first, const char* where, bool lsm,
                                int frame) {
  // The page read must have the layout of the first page.
  if (!(pageLayout(tif) == first)) raiseTiff(tif, where, "TIFF stack pages differ in size or depth");
  // The frame must name one of the first page's samples.
  if (lsm && (frame < 0 || frame >= first.samplesPerPixel)) raise<SizeError>(where, "Frame index out of range");
  if (lsm)
    readLSMPixels(image, tif, frame);
  else
    readTiffPixels(image, tif);
}

namespace {

// A stack whose header was read when its source was named, opened again
// for its pixels.
void requireOpen(const TiffHandle& tif, const char* where, const std::string& path) {
  if (!tif) raiseFile<FileReadError>(where, "Cannot open file for reading", path);
}

void requirePlane(const char* where, int plane, int planes) {
  // Valid planes run from 0 to planes − 1.
  if (plane < 0 || plane >= planes) raise<SizeError>(where, "Plane index out of range");
}

}  // namespace

// A source of any other kind leaves image unchanged and raises nothing.
void ImageReader::read(Image& image, const ImageSource& source) {
  // The order of the kinds is the order of the tests.
  if (auto* file = dynamic_cast<const ImageSourceFile*>(&source))
    read(image, *file);
  else if (auto* mosaic = dynamic_cast<const ImageSourceFileMosaic*>(&source))
    read(image, *mosaic);
  else if (auto* plane = dynamic_cast<const ImageSourceVoxelMatrixPlane*>(&source))
    read(image, *plane);
  else if (auto* filePlane = dynamic_cast<const ImageSourceVoxelMatrixFilePlane*>(&source))
    read(image, *filePlane);
  else if (auto* tiffPlane = dynamic_cast<const ImageSourceTiffStackPlane*>(&source))
    read(image, *tiffPlane);
  else if (auto* lsmPlane = dynamic_cast<const ImageSourceLSMStackPlane*>(&source))
    read(image, *lsmPlane);
}

void ImageReader::read(Image& image, const ImageSourceFile& source) { read(image, source.getFilename()); }

void ImageReader::read(Image& image, const ImageSourceFileMosaic& source) {
  notifyStarted("");
  // getSize2 goes in as the width and getSize1 as the height.
  assembleMosaic(image, source.getSize2(), source.getSize1(), source.getDepth(), source.getColormap(),
                 source.rowHeights(), source.colWidths(), [&](int r, int c, Image& scratch) {
                   const std::string name = source.getFilename(r, c);
                   // An unset cell is reported as false rather than read.
                   if (name.empty()) return false;
                   read(scratch, name);
                   return true;
                 });
  notifyFinished("");
}

void ImageReader::read(Image& image, const ImageMosaic& mosaic) {
  if (mosaic.getRows() == 1 && mosaic.getCols() == 1) {
    try {
      read(image, joinTilePath(mosaic.getItemPathname(0, 0), mosaic.getItemFilename(0, 0)));
    } catch (Exception& e) {
      e.addWhere("void ImageReader::read(Image&, const ImageMosaic&)");
      // As in ImageMosaicItem::load, the error reaches the caller as a plain Exception copied from
      // e.
      throw Exception(static_cast<const Exception&>(e));
    }
    return;
  }
  assembleMosaic(image, mosaic.getWidth(), mosaic.getHeight(), mosaic.getDepth(), mosaic.getColormap(),
                 mosaic.rowHeights(), mosaic.colWidths(), [&](int r, int c, Image& scratch) {
                   const std::string name = mosaic.getItemFilename(r, c);
                   if (name.empty()) return false;
                   // Each tile is read from its directory joined with its name.
                   read(scratch, joinTilePath(mosaic.getItemPathname(r, c), name));
                   return true;
                 });
}

namespace {

// Slice plane of m as an image of depth bits, summarised under title.
void readVoxelPlane(Image& image, const VoxelMatrix<float>& m, int plane, int depth, const char* where,
                    const char* title) {
  if (m.isHeaderOnly()) raise<UsageError>(where, "Voxel matrix holds no data");
  // The plane must lie in the matrix's third dimension.
  requirePlane(where, plane, m.getSize3());
  Image result;
  m[plane].convertToImage(result, depth);
  // The summary is printed to standard output without pixel values.
  result.print(title, true);
  image.swap(result);
}

}  // namespace

void ImageReader::read(Image& image, const ImageSourceVoxelMatrixPlane& source) {
  const char* where = "void ImageReader::read(Image&, const ImageSourceVoxelMatrixPlane&)";
  const VoxelMatrix<float>* m = source.getVoxelMatrix();
  if (!m) raise<UsageError>(where, "Undefined image source");
  notifyStarted("");
  // Planes of an in-memory matrix become 16-bit images; those read from a file become 8-bit ones
  // below.
  readVoxelPlane(image, *m, source.getPlane(), 16, where, "image read from voxel matrix:");
  notifyFinished("");
}

void ImageReader::read(Image& image, const ImageSourceVoxelMatrixFilePlane& source) {
  const char* where = "void ImageReader::read(Image&, const ImageSourceVoxelMatrixFilePlane&)";
  notifyStarted("");
  // The matrix file is read anew on every call.
  const VoxelMatrix<float> m(source.getVoxelMatrixFilename());
  readVoxelPlane(image, m, source.getPlane(), 8, where, "image read from voxel matrix file:");
  notifyFinished("");
}

void ImageReader::readStackPlane(Image& image, const ImageSource& source, const std::string& path, int plane,
                                 int planes, const char* where, bool lsm, int frame) {
  // The plane is checked against the source's count before the file is opened.
  requirePlane(where, plane, planes);
  notifyStarted("");
  TiffHandle tif(path);
  requireOpen(tif, where, path);
  // The layout read straight after opening serves as the first page's for the match in
  // readStackPage.
  const PageLayout first = pageLayout(tif.get());
  // Signed samples are refused for TIFF stacks only.
  if (!lsm) refuseSignedSamples(tif.get(), first, where);
  // A TIFF plane is its directory number; an LSM plane skips reduced-resolution directories.
  const int directory = lsm ? lsmPlaneDirectory(tif.get(), plane) : plane;
  // The file changed since its header was read.
  if (directory < 0) raise<SizeError>(where, "Plane index out of range");
  // lsmPlaneDirectory leaves the handle on directory 0, so the move to the chosen one is always
  // made.
  if (!TIFFSetDirectory(tif.get(), static_cast<tdir_t>(directory)))
    raiseTiff(tif.get(), where, "Cannot read TIFF directory");
  Image result;
  // The raster is sized from the source; readPixels then raises if the directory's size or depth
  // differs.
  result.init(source.getSize2(), source.getSize1(), source.getDepth());
  readStackPage(result, tif.get(), first, where, lsm, frame);
  image.swap(result);
  notifyFinished("");
}

void ImageReader::read(Image& image, const ImageSourceTiffStackPlane& source) {
  readStackPlane(image, source, source.getTiffStackFilename(), source.getPlane(), source.getNumImages(),
                 "void ImageReader::read(Image&, const ImageSourceTiffStackPlane&)", false, 0);
}

void ImageReader::read(Image& image, const ImageSourceLSMStackPlane& source) {
  readStackPlane(image, source, source.getLsmStackFilename(), source.getPlane(), source.getNumImages(),
                 "void ImageReader::read(Image&, const ImageSourceLSMStackPlane&)", true, source.getFrame());
}
