// ImageSourceFile: one image file, read whole. Setting the file name reads
// the file's header, so size, depth and colormap are known before any pixel.
// The file mosaic holds one per set cell.
#ifndef CORVANE_IMAGES_IMAGESOURCEFILE_H
#define CORVANE_IMAGES_IMAGESOURCEFILE_H

#include <memory>
#include <string>

#include "images/imagesource.h"

class ImageHeader;
class PixelCalibration;

class ImageSourceFile : public ImageSource {
public:
  ImageSourceFile();
  // Copies take a header of their own.
  ImageSourceFile(const ImageSourceFile& other);
  ImageSourceFile& operator=(const ImageSourceFile& other);
  ~ImageSourceFile() override;

  ImageSourceFile* clone() const override;
  int getType() const override { return 0; }
  bool isDefined() const override { return !filename.empty(); }
  int getSize1() const override;
  int getSize2() const override;
  int getDepth() const override;
  const Colormap* getColormap() const override;

  // Reads the file's header; on failure the reader's error gets this call
  // added and the source stays as it was.
  void setFilename(const std::string& name);
  const std::string& getFilename() const { return filename; }
  // Only valid once a file name has been set.
  const PixelCalibration& getPixelCalibration() const;

private:
  std::string filename;
  std::unique_ptr<ImageHeader> header;
};

#endif
