// ImageSourceTiffStackPlane: one page (TIFF directory) of a multi-page TIFF
// file. Naming the file reads its first page's header and page count; the
// header is shared with the source's clones. VoxelMatrix<T>::loadTiffStackFile
// reads stacks through one of these.
#ifndef CORVANE_IMAGES_IMAGESOURCETIFFSTACKPLANE_H
#define CORVANE_IMAGES_IMAGESOURCETIFFSTACKPLANE_H

#include <memory>
#include <string>

#include "images/imagesource.h"

class PixelCalibration;

class ImageSourceTiffStackPlane : public ImageSource {
public:
  ImageSourceTiffStackPlane();

  ImageSourceTiffStackPlane* clone() const override;
  int getType() const override { return 4; }
  bool isDefined() const override { return !tiffStackFilename.empty() && plane >= 0; }
  int getSize1() const override;
  int getSize2() const override;
  int getDepth() const override;
  const Colormap* getColormap() const override;

  // Reads the header into a new one of this source's own; on failure the
  // reader's error gets this call added and the source stays as it was.
  void setTiffStackFilename(const std::string& path);
  const std::string& getTiffStackFilename() const { return tiffStackFilename; }
  // Stored without a check; -1 while none is chosen.
  void setPlane(int p) { plane = p; }
  int getPlane() const { return plane; }
  // The file's directories; 0 without a header.
  int getNumImages() const;
  // Valid once a file name has been set.
  const PixelCalibration& getPixelCalibration() const;
  float getVoxelSizeX() const;
  float getVoxelSizeY() const;
  float getVoxelSizeZ() const;
  const ImageHeader* getHeader() const { return header.get(); }

private:
  std::shared_ptr<const ImageHeader> header;
  std::string tiffStackFilename;
  int plane = -1;
};

#endif
