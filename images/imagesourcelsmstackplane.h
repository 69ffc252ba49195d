// ImageSourceLSMStackPlane: one plane of an LSM file, and within its
// directory one sample plane (the frame, the channel). Plane p is the p-th
// directory that is not a thumbnail. The header is shared with clones.
#ifndef CORVANE_IMAGES_IMAGESOURCELSMSTACKPLANE_H
#define CORVANE_IMAGES_IMAGESOURCELSMSTACKPLANE_H

#include <memory>
#include <string>

#include "images/imagesource.h"

class PixelCalibration;

class ImageSourceLSMStackPlane : public ImageSource {
public:
  ImageSourceLSMStackPlane();

  ImageSourceLSMStackPlane* clone() const override;
  int getType() const override { return 5; }
  // The frame takes no part.
  bool isDefined() const override { return !lsmStackFilename.empty() && plane >= 0; }
  int getSize1() const override;
  int getSize2() const override;
  int getDepth() const override;
  const Colormap* getColormap() const override;

  // As ImageSourceTiffStackPlane::setTiffStackFilename.
  void setLSMStackFilename(const std::string& path);
  const std::string& getLsmStackFilename() const { return lsmStackFilename; }
  void setPlane(int p) { plane = p; }
  int getPlane() const { return plane; }
  // Starts at 0, the first channel.
  void setFrame(int f) { frame = f; }
  int getFrame() const { return frame; }
  // Planes that are not thumbnails; 0 without a header.
  int getNumImages() const;
  int getChannel() const;
  // Valid once a file name has been set.
  const PixelCalibration& getPixelCalibration() const;
  int getNewSubFileType() const;
  float getVoxelSizeZ() const;

private:
  std::shared_ptr<const ImageHeader> header;
  std::string lsmStackFilename;
  int plane = -1;
  int frame = 0;
};

#endif
