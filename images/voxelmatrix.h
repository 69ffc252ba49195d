// VoxelMatrix<T>: a volume of size1 rows by size2 columns by size3 slices,
// each slice a PixelMatrix<T> with one buffer per row, and the physical voxel
// size. The application opens every volume as VoxelMatrix<float>(path); the
// slice painter and the image sources read its slices. ".vm" files, read and
// written here, are a header and the rows, slice after slice, little-endian.
// Built for char, unsigned char, short, unsigned short, int, unsigned int,
// float, double and long double.
#ifndef CORVANE_IMAGES_VOXELMATRIX_H
#define CORVANE_IMAGES_VOXELMATRIX_H

#include <iosfwd>
#include <string>
#include <vector>

#include "images/pixelmatrix.h"
#include "images/voxelcalibration.h"
#include "linalg/vremivector.h"

template <typename T>
class VoxelMatrix {
public:
  VoxelMatrix();
  VoxelMatrix(int s1, int s2, int s3);
  VoxelMatrix(const VoxelMatrix& m);
  // Reads a ".vm" file (any other suffix than tif or tiff).
  explicit VoxelMatrix(const std::string& filename);
  ~VoxelMatrix();

  // Sizes are stored as given; zero or negative ones give no elements along
  // that axis. Equal sizes keep storage, values and slice calibrations; any
  // change gives fresh, uninitialised storage with default slice calibrations.
  // The voxel calibration is never touched. Should allocation fail, the
  // matrix is left empty (0, 0, 0) and the failure propagates.
  void setSize(int s1, int s2, int s3);
  // SizeError for fewer than three elements.
  void setSize(const Vector<int>& size);
  VoxelMatrix& operator=(const VoxelMatrix& m);
  // Constant time: storage, sizes, calibrations and the header-only mark.
  void swap(VoxelMatrix& m);
  void setVoxelCalibration(const VoxelCalibration& c);
  const VoxelCalibration& getVoxelCalibration() const { return voxelCalibration; }

  int getSize1() const { return size1; }
  int getSize2() const { return size2; }
  int getSize3() const { return size3; }
  Vector<int> getSize() const;
  // ValueError for a dimension other than 1, 2 or 3.
  unsigned int getSize(int dimension) const;
  bool sameSizeAs(const VoxelMatrix& m) const;
  // True after loadHeader has given the sizes of a file without its data:
  // then only the sizes, the calibration, contains, setSize, assignment to
  // it, load, loadHeader and swap are allowed; everything that walks voxels
  // raises UsageError.
  bool isHeaderOnly() const { return headerOnly; }

  // Access without bounds checks; contains is the check.
  PixelMatrix<T>& operator[](int k) { return slices[k]; }
  const PixelMatrix<T>& operator[](int k) const { return slices[k]; }
  T& operator()(int i, int j, int k) { return slices[k][i][j]; }
  const T& operator()(int i, int j, int k) const { return slices[k][i][j]; }
  // SizeError for an index vector of fewer than three elements.
  T& operator()(const Vector<int>& index);
  const T& operator()(const Vector<int>& index) const;
  bool contains(int i, int j, int k) const {
    return i >= 0 && i < size1 && j >= 0 && j < size2 && k >= 0 && k < size3;
  }
  bool contains(const Vector<int>& index) const;

  // Whole-matrix operations, in storage order (slice, row, column).
  void setZeros();
  void setOnes();
  void fill(const T& value);
  // f is called once per voxel, each result stored before the next call.
  void apply(T (*f)(T));
  // Reverses the slice order; slice calibrations stay where they are.
  void reverse();

  // The value is read again at the start of every slice, so a voxel of this
  // matrix passed as value acts with its new value on later slices. Integers
  // wrap; integer division by zero raises MathError before anything changes.
  void operator+=(const T& value);
  void operator-=(const T& value);
  void operator*=(const T& value);
  void operator/=(const T& value);

  // Equal sizes and voxels under T's ==; calibrations take no part.
  bool operator==(const VoxelMatrix& m) const;
  bool operator!=(const VoxelMatrix& m) const { return !(*this == m); }
  // To standard output: the title line unless empty, then per slice
  // "-- Plane k" and its rows.
  void print(const std::string& title) const;

  // Files. dataTypeId: int 2, unsigned int 3, float 5, double 6, long double
  // 7, the narrow integer types 0.
  int dataTypeId() const;
  // The layouts alone, at the stream's position; stream failures are left in
  // the stream's state for the caller to check.
  void saveUnderFormat0(std::ostream& out) const;
  void saveUnderFormat1(std::ostream& out) const;
  // Reads either format. Every count of the header is checked against the
  // file's length before anything is allocated; on any error the matrix
  // stays as it was.
  void load(const std::string& filename);
  // A format-1 file positioned just after its three zero words.
  void load(std::ifstream& stream);
  // Sizes (and for format 1 the calibration) of a file, without its data;
  // marks the matrix header-only unless its storage already has these sizes.
  void loadHeader(const std::string& filename);
  // Format 1, under filename with ".vm" appended unless its suffix is "vm".
  // Without overwrite the file is created exclusively ("File already
  // exists"); every open, write and close failure raises FileWriteError.
  void save(const std::string& filename, bool overwrite) const;
  // An 8-bit TIFF stack under path as named, one page per slice, each value
  // truncated to int with its low eight bits kept (as convertToImage(image,
  // 8)); calibrated through the resolutions and an ImageJ-style description.
  // UsageError for a matrix without voxels; without overwrite the file is
  // created exclusively ("File already exists"); every libtiff and close
  // failure raises FileWriteError.
  void saveAsTiff(const std::string& path, bool compress, bool overwrite) const;
  // Replaces sizes, values and calibration by those of a TIFF stack of 8- or
  // 16-bit grey (or palette index) pages, all like the first. On any error
  // the matrix stays as it was.
  void loadTiffStackFile(const std::string& path);

  // Statistics over all voxels.
  Vector<T> range() const;
  Vector<unsigned int> histogram(T origin, T width, unsigned int nbins) const;
  Vector<unsigned int> histogram(T origin, T width, unsigned int nbins, const VoxelMatrix& mask) const;

  // Rows i1..i2, columns j1..j2, slices k1..k2, inclusive. An axis whose last
  // index is below its first stays empty; any other axis must lie inside.
  VoxelMatrix copy(int i1, int i2, int j1, int j2, int k1, int k2) const;
  // Projections along the slices.
  PixelMatrix<T> sum() const;
  PixelMatrix<T> min() const;
  PixelMatrix<T> max() const;
  // Between unsigned char, int, float, double and long double.
  template <typename U>
  VoxelMatrix<U> toType() const;

  // Voxel (r, c, s) of m lands on (i + r, j + c, k + s); the whole box must
  // lie inside this matrix.
  void paste(int i, int j, int k, const VoxelMatrix& m);
  void operator+=(const VoxelMatrix& m);
  void operator-=(const VoxelMatrix& m);
  // Voxel by voxel.
  void operator*=(const VoxelMatrix& m);
  // All voxels in file order: slice after slice, row after row.
  Vector<T> cat() const;

private:
  void requireData(const char* where) const;
  // Whether every slice still has size1 rows of size2 values: a slice or row
  // resized through operator[] would be read or written past its end by the
  // loops that walk the matrix by its sizes.
  bool slicesKeepTheirSizes() const;
  void writeBody(std::ostream& out) const;

  int size1;
  int size2;
  int size3;
  // Owns its own count: nothing walks or frees the slices by size3.
  std::vector<PixelMatrix<T>> slices;
  VoxelCalibration voxelCalibration;
  bool headerOnly;
};

#endif
