// ImageReader: recognises IMG, TIFF and LSM files, reads their headers into
// an ImageHeader and their pixels into an Image, reporting progress to its
// monitors and stopping when cancelled. Every file is outside input: each
// count is checked before it sizes anything, and a failed read leaves the
// caller's header or image as it was. Image::readFile and the image sources
// read through it.
#ifndef CORVANE_IMAGES_IMAGEREADER_H
#define CORVANE_IMAGES_IMAGEREADER_H

#include <tiffio.h>

#include <cstdint>
#include <string>

#include "support/progresssubject.h"

class Image;
class ImageHeader;
class ImageMosaic;
class ImageSource;
class ImageSourceFile;
class ImageSourceFileMosaic;
class ImageSourceLSMStackPlane;
class ImageSourceTiffStackPlane;
class ImageSourceVoxelMatrixFilePlane;
class ImageSourceVoxelMatrixPlane;

class ImageReader : public virtual ProgressSubject {
public:
  ImageReader();
  ~ImageReader() override;

  // Recognises the file and fills header (every field) on success.
  void read(ImageHeader& header, const std::string& path);
  // Header and pixels of IMG and TIFF files; for LSM files a zero raster.
  // Errors carry the call "void ImageReader::read(...)". An image's 8- and
  // 16-bit pixels are unsigned, so a TIFF of signed samples is refused here
  // and by the stack-plane sources; only voxel matrices read it.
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
  // The directories that can be read, the last one counted also when the
  // file ends before its link to a next one. The current directory stays.
  // A chain that cannot be followed to its end (a link beyond the file, to a
  // directory cut off or back into the chain) is a FileFormatError: the file
  // was cut short, and its missing pages must not go unnoticed.
  unsigned int readTiffNumPlanes(TIFF* tif);

  // The length of the open file, and the fewest of its bytes that the
  // pixels of the current directory can be stored in: what the pixel
  // readers decode, divided by the most that the directory's codec can make
  // of one stored byte (0 for codecs without such a bound). A header that
  // needs more than the file holds is a lie, refused before anything of its
  // size is made.
  static std::uint64_t fileBytes(TIFF* tif);
  static std::uint64_t leastStoredBytes(TIFF* tif);

  // LSM files interleave reduced-resolution thumbnails (NewSubfileType bit 0)
  // with their planes: the number of full-resolution directories, and the
  // directory index of full-resolution plane `plane` (-1 when there is none).
  // Both leave the file at directory 0.
  static int lsmPlaneCount(TIFF* tif);
  static int lsmPlaneDirectory(TIFF* tif, int plane);

  // Reading from image sources. Every form reads aside and swaps the result
  // in, so a failed read leaves image as it was; plane and frame indices are
  // checked (SizeError) before anything is read. A source of no known kind
  // leaves image untouched.
  void read(Image& image, const ImageSource& source);
  void read(Image& image, const ImageSourceFile& source);
  void read(Image& image, const ImageSourceFileMosaic& source);
  // 16 bits per pixel; UsageError without a matrix with data.
  void read(Image& image, const ImageSourceVoxelMatrixPlane& source);
  // 8 bits per pixel; loads the whole file for each call.
  void read(Image& image, const ImageSourceVoxelMatrixFilePlane& source);
  void read(Image& image, const ImageSourceTiffStackPlane& source);
  void read(Image& image, const ImageSourceLSMStackPlane& source);
  // A one-cell mosaic's errors arrive as plain Exceptions; those of larger
  // ones keep their class.
  void read(Image& image, const ImageMosaic& mosaic);

  // What every page of a stack must share with its first page.
  struct PageLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t samplesPerPixel = 0;
    std::uint16_t planarConfig = 0;
    // SAMPLEFORMAT_UINT for files without the tag.
    std::uint16_t sampleFormat = 0;
    bool operator==(const PageLayout& o) const {
      return width == o.width && height == o.height && bitsPerSample == o.bitsPerSample &&
             samplesPerPixel == o.samplesPerPixel && planarConfig == o.planarConfig && sampleFormat == o.sampleFormat;
    }
  };
  // The layout of the current directory.
  static PageLayout pageLayout(TIFF* tif);
  // The current directory into image (already sized to the first page):
  // FileFormatError "TIFF stack pages differ in size or depth" unless its
  // layout is first's, then the pixel reader's own checks. With lsm the
  // sample plane frame is read.
  void readStackPage(Image& image, TIFF* tif, const PageLayout& first, const char* where, bool lsm = false,
                     int frame = 0);

private:
  void readPixels(Image& image, TIFF* tif, int sample, bool lsm);
  // Page plane of a stack (an LSM file's plane-th full-resolution directory
  // when lsm) into an image of the source's size and depth.
  void readStackPlane(Image& image, const ImageSource& source, const std::string& path, int plane, int planes,
                      const char* where, bool lsm, int frame);
};

#endif
