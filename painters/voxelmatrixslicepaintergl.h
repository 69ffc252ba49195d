// VoxelMatrixSlicePainterGL<T, V>: shows one slice (one plane of constant
// third index) of a VoxelMatrix<V> as an 8-bit grey image on the slice's
// rectangle, through an image painter of its own. A volume whose finite
// values are all whole numbers from 0 to 255 shows each value as its grey
// level; any other volume is mapped linearly, its smallest finite value
// black and its largest white, the same map for every slice. It owns the
// image of the slice it shows; the volume is not owned and must outlive its
// use here. The application adds one per loaded volume and moves them all
// with its slice box. Built for <float, float> only.
#ifndef CORVANE_PAINTERS_VOXELMATRIXSLICEPAINTERGL_H
#define CORVANE_PAINTERS_VOXELMATRIXSLICEPAINTERGL_H

#include <memory>

#include "images/voxelmatrix.h"
#include "painters/imagepaintergl.h"

template <typename T, typename V>
class VoxelMatrixSlicePainterGL : public PainterGL<T> {
 public:
  // No volume, origin (0, 0, 0), direction 2, no slice shown (-1).
  VoxelMatrixSlicePainterGL();
  // The image painter lets go of the slice image before it is released.
  ~VoxelMatrixSlicePainterGL() override;
  VoxelMatrixSlicePainterGL(const VoxelMatrixSlicePainterGL&) = delete;
  VoxelMatrixSlicePainterGL& operator=(const VoxelMatrixSlicePainterGL&) = delete;

  // Also handed to the image painter.
  void setContextGuard(GLContextGuard* g);
  GLContextGuard* getContextGuard() const { return guard; }

  // Attaches the volume, takes its slice calibration and the grey map of
  // the values it holds now (one pass over the volume), and shows its slice
  // 0. UsageError for a matrix that holds a file header only; the painter is
  // then unchanged.
  void setVoxelMatrix(const VoxelMatrix<V>& matrix);
  bool hasVoxelMatrix() const { return voxelMatrix != nullptr; }
  const VoxelMatrix<V>& getVoxelMatrix() const { return *voxelMatrix; }
  // Shows slice 0; nothing without a volume.
  void glInit();
  // Shows slice k under the grey map taken when the volume was attached;
  // nothing without a volume, for a volume reduced to a file header, for the
  // current slice or for k outside 0 to size3 - 1.
  void setCurrentSlice(int k);
  int getCurrentSlice() const { return currentSlice; }
  // 0 lays the slices across the first scene axis; any other value along
  // the third. Applies from the next slice change.
  void setDirection(int d) { direction = d; }
  int getDirection() const { return direction; }
  void setOrigin(const Vector<T>& o) { origin = o; }
  const Vector<T>& getOrigin() const { return origin; }
  const ImagePainterGL<T>& getImagePainter() const { return imagePainter; }

  // The whole volume from the origin, axes in the order the direction lays
  // them; empty without a volume. SizeError for an origin of other than
  // three components.
  BoundingBox<T> boundingBox() const override;
  void glDraw() const override { imagePainter.glDraw(); }

 private:
  const VoxelMatrix<V>* voxelMatrix;
  ImagePainterGL<T> imagePainter;
  Vector<T> origin;
  int direction;
  int currentSlice;
  std::unique_ptr<Image> sliceImage;
  GLContextGuard* guard;
  // The grey map of the attached volume. Byte-sized volumes keep the
  // low-byte conversion, so that they look as they always have; the others
  // map lowest..highest, their finite range, onto 0..255.
  bool byteSized;
  V lowest;
  V highest;
};

#endif
