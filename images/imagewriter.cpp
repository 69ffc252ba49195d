/*
 * Writes an Image to a TIFF file in two stages: first a check that the image is storable, then
 * TiffHandle::writeFile, which receives writeTIFF as the step that fills the open file. writeTIFF
 * sets the header tags, writes every row, adds the palette when the header has one and ends with
 * the calibration tags. Each step returns false as soon as libtiff refuses a tag or a row, and the
 * steps after it are skipped.
 */
#include "images/imagewriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "images/colormap.h"
#include "images/image.h"
#include "images/imageheader.h"
#include "images/tiffhandle.h"
#include "support/filewriteerror.h"
#include "support/raise.h"

namespace {

const char* const kWhere = "void ImageWriter::write(...)";

// Raises FileWriteError with kWhere and the path. It never returns, so write can call it inside a
// plain if.
[[noreturn]] void fail(const std::string& path, const std::string& what) {
  raiseFile<FileWriteError>(kWhere, what, path);
}

// Rejects NaN, both infinities, zero and negatives. Only a size passing this gets a resolution
// tag.
bool isPositiveFinite(float x) { return std::isfinite(x) && x > 0; }

}  // namespace

ImageWriter::ImageWriter() = default;

ImageWriter::~ImageWriter() = default;

void ImageWriter::write(const Image& image, const std::string& path, bool overwrite) {
  const int depth = image.getDepth();
  // Nothing a TIFF can hold: refused before any file is made.
  if (!image.getData() || image.getWidth() <= 0 || image.getHeight() <= 0 ||
      (depth != 8 && depth != 16 && depth != 24 && depth != 32))
    fail(path, "Cannot write file");
  // The lambda captures image by reference; writeFile supplies the open TIFF handle.
  TiffHandle::writeFile(path, overwrite, kWhere, [&](TIFF* tif) { return writeTIFF(image, tif); });
}

bool ImageWriter::writeTIFF(const Image& image, TIFF* tif) {
  const ImageHeader& header = image.getHeader();
  // The header tags go first because TIFFScanlineSize, used when writing the pixels, is derived
  // from width, samples per pixel and bits per sample.
  if (!writeTIFFHeader(header, tif) || !writeTIFFPixels(image, tif)) return false;
  if (header.hasColormap() && !writeTIFFColormap(header, tif)) return false;
  return writeTiffCalibration(header, tif);
}

bool ImageWriter::writeTIFFHeader(const ImageHeader& header, TIFF* tif) {
  const int depth = header.getDepth();
  // Defaults that hold for 24 and 32 bits: RGB with depth/8 samples of 8 bits, so 24 gives 3
  // samples and 32 gives 4. Depth 8 keeps 1 sample of 8 bits.
  std::uint16_t photometric = PHOTOMETRIC_RGB;
  std::uint16_t samples = static_cast<std::uint16_t>(depth / 8);
  std::uint16_t bits = 8;
  if (depth == 8) {
    photometric = header.hasColormap() ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_MINISBLACK;
  } else if (depth == 16) {
    // One 16-bit grey sample: what the reader takes a 16-bit image to be.
    photometric = PHOTOMETRIC_MINISBLACK;
    samples = 1;
    bits = 16;
  }
  return TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples) &&
         TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits) &&
         TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(header.getHeight())) &&
         TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(header.getWidth())) &&
         TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
}

bool ImageWriter::writeTIFFPixels(const Image& image, TIFF* tif) {
  // libtiff's row length in bytes. For example, width 100 at depth 24 gives 300.
  const tmsize_t size = TIFFScanlineSize(tif);
  if (size <= 0) return false;
  std::vector<unsigned char> scanline(static_cast<std::size_t>(size));
  // Copies the shorter of libtiff's row and the image's own row, so neither buffer is read or
  // written past its end when the two lengths differ.
  const std::size_t line = std::min<std::size_t>(scanline.size(), static_cast<std::size_t>(image.bytesPerLine()));
  unsigned char** rows = image.getPixels();
  for (int r = 0; r < image.getHeight(); ++r) {
    // Zeroed each time: no stale or uninitialised byte reaches the file.
    std::fill(scanline.begin(), scanline.end(), 0);
    std::memcpy(scanline.data(), rows[r], line);
    // The third argument is the row index. Sample 0 is the only one needed with
    // PLANARCONFIG_CONTIG.
    if (TIFFWriteScanline(tif, scanline.data(), static_cast<std::uint32_t>(r), 0) == -1) return false;
  }
  return true;
}

bool ImageWriter::writeTIFFColormap(const ImageHeader& header, TIFF* tif) {
  // An 8-bit ColorMap has exactly 256 entries per channel.
  const int entries = 256;
  std::vector<std::uint16_t> red(entries, 0), green(entries, 0), blue(entries, 0);
  const Colormap* map = header.getColormap();
  // At most 256 entries are copied; entries past the map's own size stay 0 (black).
  const int n = map ? std::min(map->getSize(), entries) : 0;
  for (int i = 0; i < n; ++i) {
    // Each entry is multiplied by 256 into TIFF's 16-bit scale; for example, 255 becomes 65280.
    red[i] = static_cast<std::uint16_t>(map->getRed()[i] * 256);
    green[i] = static_cast<std::uint16_t>(map->getGreen()[i] * 256);
    blue[i] = static_cast<std::uint16_t>(map->getBlue()[i] * 256);
  }
  return TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data()) != 0;
}

bool ImageWriter::writeTiffCalibration(const ImageHeader& header, TIFF* tif) {
  const PixelCalibration& calibration = header.getPixelCalibration();
  const float width = calibration.getPixelWidth();
  const float height = calibration.getPixelHeight();
  // A size that is not a positive number has no resolution: the tag is left out.
  if (isPositiveFinite(width) && !TIFFSetField(tif, TIFFTAG_XRESOLUTION, 1.0 / width)) return false;
  if (isPositiveFinite(height) && !TIFFSetField(tif, TIFFTAG_YRESOLUTION, 1.0 / height)) return false;
  // Only a unit of scale -2 maps onto TIFF's centimetre. Every other unit is written as
  // RESUNIT_NONE and named in the description instead.
  const bool centimetre = calibration.getLengthUnit().getScale() == -2;
  if (!TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, static_cast<std::uint16_t>(centimetre ? RESUNIT_CENTIMETER : RESUNIT_NONE)))
    return false;
  if (centimetre) return true;
  // "unit=" plus the unit's symbol is written so that the unit can be recovered when the file is
  // read back.
  const std::string description = "unit=" + calibration.getLengthUnit().symbol();
  return TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, description.c_str()) != 0;
}
