#include "painters/imagepaintergl.h"

#include <GL/glu.h>

#include <algorithm>

#include "images/deptherror.h"
#include "linalg/maths.h"
#include "support/programerror.h"
#include "support/raise.h"

namespace {

const char* const kTextureWhere = "void ImagePainterGL<T>::glInit()";
const char* const kTextureWhat = "Cannot create the image texture";

// The largest side a texture may have here. nextPowerOfTwo refuses sides
// beyond 2^30, so the cap never exceeds that either.
int maxTextureSide() {
  GLint side = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
  return std::clamp(side, 1, 1 << 30);
}

// The power-of-two side a texture gets for n pixels, at most max.
int textureSide(int n, int max) {
  const int capped = std::min(std::max(n, 1), max);
  int side = Maths::isPowerOfTwo(capped) ? capped : Maths::nextPowerOfTwo(capped);
  // A maximum that is not itself a power of two: the largest one below it.
  while (side > max) side /= 2;
  return side;
}

// GL and GLU read and write client pixels as the pixel store says, and by
// default it pads every row to 4 bytes, while an Image's rows are packed,
// bytesPerLine() bytes each: a copy row of 1 or 2 bytes written at a stride
// of 4 runs past the copy's end. For the life of the guard pixels are read
// and written as packed rows from the first pixel on, whatever the caller
// left; the caller's pixel store comes back at the end, so that no one
// else's reads and writes change.
class PackedRows {
public:
  PackedRows() {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    for (const bool pack : {true, false}) {
      glPixelStorei(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT, 1);
      glPixelStorei(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH, 0);
      glPixelStorei(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS, 0);
      glPixelStorei(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS, 0);
      glPixelStorei(pack ? GL_PACK_SWAP_BYTES : GL_UNPACK_SWAP_BYTES, GL_FALSE);
      glPixelStorei(pack ? GL_PACK_LSB_FIRST : GL_UNPACK_LSB_FIRST, GL_FALSE);
    }
  }
  ~PackedRows() { glPopClientAttrib(); }
  PackedRows(const PackedRows&) = delete;
  PackedRows& operator=(const PackedRows&) = delete;
};

}  // namespace

template <typename T>
ImagePainterGL<T>::ImagePainterGL()
    : image(nullptr), texture(0), position(0.0f), corners(), pixelCalibration(), guard(nullptr), pending(false) {}

template <typename T>
ImagePainterGL<T>::~ImagePainterGL() {
  glClear();
}

template <typename T>
bool ImagePainterGL<T>::hasPixels(const Image& source) {
  return source.getData() != nullptr && source.getWidth() > 0 && source.getHeight() > 0;
}

template <typename T>
void ImagePainterGL<T>::setImage(const Image& newImage) {
  // Every pixel is read as one byte: a deeper image would show the wrong
  // bytes.
  if (newImage.getDepth() > 8)
    raise<DepthError>("void ImagePainterGL<T>::setImage(const Image&)", "Only 8-bit images can be drawn");
  GLContextScope scope(guard);
  glClear();
  image = &newImage;
  try {
    if (!scope.hasContext()) {
      pending = true;
      return;
    }
    buildTexture();
  } catch (...) {
    glClear();
    throw;
  }
}

template <typename T>
const Image& ImagePainterGL<T>::getImage() const {
  if (image == nullptr)
    raise<ProgramError>("const Image & ImagePainterGL<T>::getImage() const", "No image is associated to this painter");
  return *image;
}

template <typename T>
bool ImagePainterGL<T>::needsScaledImage(const Image& source) const {
  return !Maths::isPowerOfTwo(source.getWidth()) || !Maths::isPowerOfTwo(source.getHeight());
}

template <typename T>
bool ImagePainterGL<T>::exceedsTextureSize(const Image& source) {
  const int max = maxTextureSide();
  return source.getWidth() > max || source.getHeight() > max;
}

template <typename T>
void ImagePainterGL<T>::initScaledImage(const Image& source) {
  GLContextScope scope(guard);
  if (!scope.hasContext()) {
    pending = true;
    return;
  }
  if (hasPixels(source)) scaleImage(source);
}

template <typename T>
void ImagePainterGL<T>::scaleImage(const Image& source) const {
  const int w = source.getWidth();
  const int h = source.getHeight();
  const int max = maxTextureSide();
  const int W = textureSide(w, max);
  const int H = textureSide(h, max);
  scaledImage.reset();
  if (W == w && H == h) return;
  auto copy = std::make_unique<Image>(W, H, source.getDepth());
  {
    const PackedRows packed;
    if (gluScaleImage(GL_LUMINANCE, w, h, GL_UNSIGNED_BYTE, source.getData(), W, H, GL_UNSIGNED_BYTE,
                      copy->getData()) != 0)
      raise<ProgramError>(kTextureWhere, kTextureWhat);
  }
  scaledImage = std::move(copy);
}

template <typename T>
void ImagePainterGL<T>::buildTexture() const {
  if (hasPixels(*image) && (needsScaledImage(*image) || exceedsTextureSize(*image))) scaleImage(*image);
  makeTexture();
}

template <typename T>
void ImagePainterGL<T>::glInit() {
  GLContextScope scope(guard);
  if (!scope.hasContext()) {
    pending = true;
    return;
  }
  makeTexture();
}

template <typename T>
void ImagePainterGL<T>::makeTexture() const {
  pending = false;
  deleteTexture();
  if (image == nullptr) return;
  const Image& source = scaledImage != nullptr ? *scaledImage : *image;
  if (!hasPixels(source)) return;
  // The flat shading the texture is drawn with is the painter's business
  // only: the canvas's smooth shading of meshes stays.
  GLint shadeModel = GL_SMOOTH;
  glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
  glShadeModel(GL_FLAT);
  glEnable(GL_DEPTH_TEST);
  // Errors left by earlier calls must not be taken for the upload's; the
  // bound stops a context that keeps reporting.
  for (int k = 0; k < 32 && glGetError() != GL_NO_ERROR; ++k) {
  }
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  {
    const PackedRows packed;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, source.getWidth(), source.getHeight(), 0, GL_LUMINANCE,
                 GL_UNSIGNED_BYTE, source.getData());
  }
  const bool failed = glGetError() != GL_NO_ERROR || texture == 0;
  glShadeModel(static_cast<GLenum>(shadeModel));
  if (failed) {
    deleteTexture();
    raise<ProgramError>(kTextureWhere, kTextureWhat);
  }
}

template <typename T>
void ImagePainterGL<T>::deleteTexture() const {
  if (texture != 0) glDeleteTextures(1, &texture);
  texture = 0;
}

template <typename T>
void ImagePainterGL<T>::glClear() {
  if (image == nullptr) return;
  {
    GLContextScope scope(guard);
    // Without a context no texture can have been made.
    if (scope.hasContext()) deleteTexture();
  }
  texture = 0;
  image = nullptr;
  scaledImage.reset();
  position = 0.0f;
  pending = false;
}

template <typename T>
BoundingBox<T> ImagePainterGL<T>::boundingBox() const {
  if (image == nullptr) return BoundingBox<T>();
  Vector<T> low(3);
  Vector<T> high(3);
  low.setZeros();
  high[0] = static_cast<float>(image->getHeight()) * pixelCalibration.getPixelHeight();
  high[1] = static_cast<float>(image->getWidth()) * pixelCalibration.getPixelWidth();
  high[2] = 0.0f;
  return BoundingBox<T>(low, high);
}

template <typename T>
void ImagePainterGL<T>::glDraw() const {
  if (image == nullptr) return;
  if (pending) {
    // Drawing runs inside the paint pass, which must not see an exception:
    // a texture that cannot be made leaves the image undrawn.
    try {
      buildTexture();
    } catch (...) {
      scaledImage.reset();
      deleteTexture();
      pending = false;
    }
  }
  if (texture == 0 || corners.getNumVertices() < 4) return;
  // Texture coordinate s runs along the image's columns, t along its rows.
  static const GLfloat st[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
  glDisable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  for (int k = 0; k < 4; ++k) {
    glTexCoord2f(st[k][0], st[k][1]);
    glVertexOf(corners[k]);
  }
  glEnd();
  glFlush();
  glDisable(GL_TEXTURE_2D);
}

template class ImagePainterGL<float>;
