// ImagePainterGL<T>: shows an 8-bit grey-level Image as a texture on a flat
// quadrilateral whose four corners are given in scene coordinates. The image
// is not owned; a power-of-two copy is made (and owned) when GL needs one.
// The application adds one per opened image, and every voxel-slice painter
// holds one for the slice it shows. Built for float only.
#ifndef CORVANE_PAINTERS_IMAGEPAINTERGL_H
#define CORVANE_PAINTERS_IMAGEPAINTERGL_H

#include <memory>

#include "images/image.h"
#include "images/pixelcalibration.h"
#include "painters/glcontextguard.h"
#include "painters/paintergl.h"
#include "shapes/vertices.h"

template <typename T>
class ImagePainterGL : public PainterGL<T> {
 public:
  ImagePainterGL();
  // Deletes the texture (inside the guard); the image is not touched.
  ~ImagePainterGL() override;
  ImagePainterGL(const ImagePainterGL&) = delete;
  ImagePainterGL& operator=(const ImagePainterGL&) = delete;

  // The guard under which every GL call outside glDraw runs; null means the
  // caller makes the context current itself.
  void setContextGuard(GLContextGuard* g) { guard = g; }
  GLContextGuard* getContextGuard() const { return guard; }

  // Drops the current image and texture, attaches image (which must outlive
  // its use here) and makes its texture. DepthError for more than 8 bits per
  // pixel, with the painter unchanged; ProgramError when GL cannot make the
  // texture, with the painter left without an image.
  void setImage(const Image& image);
  bool hasImage() const { return image != nullptr; }
  // ProgramError without an image.
  const Image& getImage() const;
  // True unless both sides are powers of two.
  bool needsScaledImage(const Image& image) const;
  // The copy scaled to power-of-two sides, none above GL_MAX_TEXTURE_SIZE.
  void initScaledImage(const Image& image);
  // Makes the texture of the attached image (or of its scaled copy).
  void glInit();
  // Without an image nothing; else deletes the texture, detaches the image,
  // drops the scaled copy and resets the position.
  void glClear();

  void setCorners(const Vertices<T>& c) { corners = c; }
  const Vertices<T>& getCorners() const { return corners; }
  void setPixelCalibration(const PixelCalibration& c) { pixelCalibration = c; }
  const PixelCalibration& getPixelCalibration() const { return pixelCalibration; }
  void setPosition(float p) { position = p; }
  float getPosition() const { return position; }
  GLuint getTexture() const { return texture; }
  const Image* getScaledImage() const { return scaledImage.get(); }

  // Empty without an image; else (0, 0, 0) to (height x pixel height,
  // width x pixel width, 0).
  BoundingBox<T> boundingBox() const override;
  // The textured quad over corners 0 to 3; nothing without an image, a
  // texture or four corners. Throws nothing.
  void glDraw() const override;

 private:
  // The GL work proper, run with a context current: the scaled copy when
  // needed, then the texture.
  void buildTexture() const;
  void scaleImage(const Image& source) const;
  void makeTexture() const;
  void deleteTexture() const;
  // Whether a side is beyond what this GL takes, so that the copy is needed
  // even for power-of-two sides.
  static bool exceedsTextureSize(const Image& source);
  // Whether the image has pixels that a texture can show.
  static bool hasPixels(const Image& source);

  const Image* image;
  mutable std::unique_ptr<Image> scaledImage;
  mutable GLuint texture;
  float position;
  Vertices<T> corners;
  PixelCalibration pixelCalibration;
  GLContextGuard* guard;
  // Set when the guard had no context to make the scaled copy or the
  // texture: the next glDraw, which runs with one, makes them.
  mutable bool pending;
};

#endif
