// ImageHeader: what describes one image raster (size, depth, the kind of
// file it came from and its page count, an owned palette for 8-bit images,
// the pixel calibration) plus the few values only LSM files and TIFF stacks
// supply. Every Image holds one; the image reader fills it.
#ifndef CORVANE_IMAGES_IMAGEHEADER_H
#define CORVANE_IMAGES_IMAGEHEADER_H

#include "images/pixelcalibration.h"

class Colormap;

// The kind of file an image header was read from.
enum ImageFormat { FormatNone = 0, FormatUnknown = 1, FormatIMG = 2, FormatTiff = 3, FormatLSM = 4 };

// A colour channel: the byte position of a sample inside a 24- or 32-bit pixel.
enum ImageChannel { ChannelRed = 0, ChannelGreen = 1, ChannelBlue = 2, ChannelExtra = 3 };

class ImageHeader {
public:
  ImageHeader();
  // Copies format, size, planes, depth and calibration, and the source's
  // colormap when it has one; a source without colormap leaves the target's.
  // channels, newSubFileType and the voxel sizes are not copied.
  ImageHeader(const ImageHeader& other);
  ImageHeader& operator=(const ImageHeader& other);
  ~ImageHeader();

  // Zero size, no colormap, default calibration, FormatNone; leaves
  // channels, newSubFileType and the voxel sizes alone.
  void clear();
  // Exchanges what clear() resets, the colormap pointer included.
  void swap(ImageHeader& other);

  // The colormap, channels, newSubFileType and voxel sizes take no part.
  bool operator==(const ImageHeader& other) const;
  bool operator!=(const ImageHeader& other) const { return !(*this == other); }

  // Takes a copy only while the depth is 8; at other depths nothing happens.
  void setColormap(const Colormap& map);
  Colormap* getColormap() { return colormap; }
  const Colormap* getColormap() const { return colormap; }
  bool hasColormap() const { return colormap != nullptr; }
  void deleteColormap();

  void setPixelCalibration(const PixelCalibration& c) { pixelCalibration = c; }
  const PixelCalibration& getPixelCalibration() const { return pixelCalibration; }

  void setImageFormat(ImageFormat f) { format = f; }
  ImageFormat getImageFormat() const { return format; }
  void setHeight(int h) { height = h; }
  int getHeight() const { return height; }
  void setWidth(int w) { width = w; }
  int getWidth() const { return width; }
  void setPlanes(int p) { planes = p; }
  int getPlanes() const { return planes; }
  void setDepth(int d) { depth = d; }
  int getDepth() const { return depth; }
  void setChannels(int c) { channels = c; }
  int getChannels() const { return channels; }
  void setNewSubFileType(int t) { newSubFileType = t; }
  int getNewSubFileType() const { return newSubFileType; }
  void setVoxelSizeX(float s) { voxelSizeX = s; }
  float getVoxelSizeX() const { return voxelSizeX; }
  void setVoxelSizeY(float s) { voxelSizeY = s; }
  float getVoxelSizeY() const { return voxelSizeY; }
  void setVoxelSizeZ(float s) { voxelSizeZ = s; }
  float getVoxelSizeZ() const { return voxelSizeZ; }

  // The printed name of a format: "None", "Unknwon", "IMG", "Tiff", "LSM".
  static const char* formatName(ImageFormat f);

private:
  ImageFormat format;
  int height;
  int width;
  int planes;
  int depth;
  Colormap* colormap;
  PixelCalibration pixelCalibration;
  // Only LSM files and TIFF stacks set these; a single-page stack then has
  // the depth 1 that voxel calibrations expect.
  int channels = 0;
  int newSubFileType = 0;
  float voxelSizeX = 1.0f;
  float voxelSizeY = 1.0f;
  float voxelSizeZ = 1.0f;
};

#endif
