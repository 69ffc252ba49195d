// ImageWriter: stores one Image as a single-page, uncompressed TIFF file
// with its palette and pixel calibration, in the form the image reader reads
// back. An existing file is refused unless overwriting is asked for, and
// every failure on the way to the disk is reported, a full disk included.
#ifndef CORVANE_IMAGES_IMAGEWRITER_H
#define CORVANE_IMAGES_IMAGEWRITER_H

#include <tiffio.h>

#include <string>

class Image;
class ImageHeader;

class ImageWriter {
public:
  ImageWriter();
  ~ImageWriter();

  // FileWriteError "File already exists", "Cannot open file for writing"
  // or "Cannot write file", where "void ImageWriter::write(...)".
  void write(const Image& image, const std::string& path, bool overwrite);

  // Each returns false when libtiff refused a tag or a row.
  bool writeTIFF(const Image& image, TIFF* tif);
  bool writeTIFFHeader(const ImageHeader& header, TIFF* tif);
  bool writeTIFFPixels(const Image& image, TIFF* tif);
  bool writeTIFFColormap(const ImageHeader& header, TIFF* tif);
  bool writeTiffCalibration(const ImageHeader& header, TIFF* tif);
};

#endif
