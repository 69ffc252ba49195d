// ImageMosaicItem: one tile of an ImageMosaic: a file name, its directory,
// and the header read from the file when the tile is named.
#ifndef CORVANE_IMAGES_IMAGEMOSAICITEM_H
#define CORVANE_IMAGES_IMAGEMOSAICITEM_H

#include <memory>
#include <string>

class Colormap;
class Image;
class ImageHeader;

class ImageMosaicItem {
public:
  ImageMosaicItem();
  // The header is copied only when the file name is not empty.
  ImageMosaicItem(const ImageMosaicItem& other);
  ImageMosaicItem& operator=(const ImageMosaicItem& other);
  ~ImageMosaicItem();

  const std::string& getFilename() const { return filename; }
  const std::string& getPathname() const { return pathname; }
  // 0 (or null) without a header.
  int getWidth() const;
  int getHeight() const;
  int getDepth() const;
  const Colormap* getColormap() const;
  // The file both setFilename and load read (joinTilePath).
  std::string completeFileName() const;

  // Reads the header; a reader error gets this call added and leaves the
  // tile as it was.
  void setFilename(const std::string& filename, const std::string& pathname);
  // Reads the pixels; a reader error reaches the caller as a plain Exception
  // with the same texts and this call added.
  void load(Image& image) const;

private:
  std::string filename;
  std::string pathname;
  std::unique_ptr<ImageHeader> header;
};

#endif
