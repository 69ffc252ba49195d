// ImageReader: recognises IMG, TIFF and LSM files, reads their headers into
// an ImageHeader and their pixels into an Image, reporting progress to its
// monitors and stopping when cancelled. Every file is outside input: each
// count is checked before it sizes anything, and a failed read leaves the
// caller's header or image as it was. Image::readFile and the image sources
// read through it.
#ifndef CORVANE_IMAGES_IMAGEREADER_H
#define CORVANE_IMAGES_IMAGEREADER_H

#include <tiffio.h>

#include <string>

#include "support/progresssubject.h"

class Image;
class ImageHeader;

class ImageReader : public virtual ProgressSubject {
public:
  ImageReader();
  ~ImageReader() override;

  // Recognises the file and fills header (every field) on success.
  void read(ImageHeader& header, const std::string& path);
  // Header and pixels of IMG and TIFF files; for LSM files a zero raster.
  // Errors carry the call "void ImageReader::read(...)".
  void read(Image& image, const std::string& path);

  // The header of the current directory of an open TIFF file.
  void readTiffHeader(ImageHeader& header, TIFF* tif);
  void readTiffCalibration(ImageHeader& header, TIFF* tif);
  void readTiffColormap(ImageHeader& header, TIFF* tif);
  void readLSMColormap(ImageHeader& header, TIFF* tif);
  // The pixels of the current directory into an image already sized to it.
  void readTiffPixels(Image& image, TIFF* tif);
  // The header of an LSM file, from its first directory.
  void readLSMHeader(ImageHeader& header, TIFF* tif);
  // Sample plane `sample` (the LSM channel) of the current directory.
  void readLSMPixels(Image& image, TIFF* tif, int sample);
  // True when all 512 x 512 pixel bytes were there.
  bool readImgPixels(Image& image, const std::string& path);
  unsigned int readTiffNumPlanes(TIFF* tif);

  // LSM files interleave reduced-resolution thumbnails (NewSubfileType bit 0)
  // with their planes: the number of full-resolution directories, and the
  // directory index of full-resolution plane `plane` (-1 when there is none).
  // Both leave the file at directory 0.
  static int lsmPlaneCount(TIFF* tif);
  static int lsmPlaneDirectory(TIFF* tif, int plane);

private:
  void readPixels(Image& image, TIFF* tif, int sample, bool lsm);
};

#endif
