/*
 * Checks the ImageSource family. There are six kinds with type codes 0 to 5, and each reports a
 * size as two values, a depth and an optional colormap. A new source is undefined and empty. A
 * file source becomes defined once its filename is set, while stack and voxel-matrix plane sources
 * also need setPlane. The tests pin down copy rules: a file source copies its colormap deeply on
 * clone and on assignment, a stack-plane clone shares the header pointer, and a voxel-matrix plane
 * clone points at the same matrix. A setter that fails to open a file throws FileReadError and
 * leaves the source as it was.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "images/imageheader.h"
#include "images/imagesourcefile.h"
#include "images/imagesourcefilemosaic.h"
#include "images/imagesourcelsmstackplane.h"
#include "images/imagesourcetiffstackplane.h"
#include "images/imagesourcevoxelmatrixfileplane.h"
#include "images/imagesourcevoxelmatrixplane.h"
#include "images/voxelmatrix.h"
#include "support/filereaderror.h"
#include "tests/images/sourcetesting.h"
#include "tests/images/voxeltesting.h"
#include "tests/testing.h"

namespace {

TEST(ImageSources, NewSourcesAreUndefinedAndEmpty) {
  struct Case {
    std::function<ImageSource*()> make;
    int type;
    int depth;
  };
  // Voxel-matrix planes report depth 32 before any matrix is set; the others report 0.
  const Case cases[] = {
      {[] { return new ImageSourceFile; }, 0, 0},
      {[] { return new ImageSourceFileMosaic(2, 2); }, 1, 0},
      {[] { return new ImageSourceVoxelMatrixPlane; }, 2, 32},
      {[] { return new ImageSourceVoxelMatrixFilePlane; }, 3, 32},
      {[] { return new ImageSourceTiffStackPlane; }, 4, 0},
      {[] { return new ImageSourceLSMStackPlane; }, 5, 0},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ImageSource> source(c.make());
    SCOPED_TRACE(c.type);
    EXPECT_EQ(source->getType(), c.type);
    EXPECT_FALSE(source->isDefined());
    EXPECT_EQ(values(source->getSize()), (std::vector<int>{0, 0}));
    EXPECT_EQ(source->getDepth(), c.depth);
    EXPECT_EQ(source->getColormap(), nullptr);
    // A clone of an undefined source keeps its type and stays undefined.
    const std::unique_ptr<ImageSource> copy(source->clone());
    EXPECT_EQ(copy->getType(), c.type);
    EXPECT_FALSE(copy->isDefined());
  }
}

TEST(ImageSources, FileSourceReadsTheHeaderAndCopiesItDeeply) {
  TempDir dir;
  const Colormap map = palette(7);
  const std::string path = writeImage(dir, "a.tif", 30, 20, 8, 1, &map);
  auto source = std::make_unique<ImageSourceFile>();
  source->setFilename(path);
  EXPECT_TRUE(source->isDefined());
  EXPECT_EQ(source->getFilename(), path);
  EXPECT_EQ(values(source->getSize()), (std::vector<int>{20, 30}));
  EXPECT_EQ(source->getDepth(), 8);
  ASSERT_NE(source->getColormap(), nullptr);
  // Colormap is compared only through "!=", so equality is written as its negation.
  EXPECT_FALSE(*source->getColormap() != map);

  const std::unique_ptr<ImageSource> clone(source->clone());
  ImageSourceFile assigned;
  assigned = *source;
  const Colormap* original = source->getColormap();
  // The original is destroyed before the copies are checked. The copies must own their colormaps,
  // which is why their pointers differ from the original's.
  source.reset();
  for (const ImageSource* copy : {static_cast<const ImageSource*>(clone.get()), static_cast<const ImageSource*>(&assigned)}) {
    EXPECT_EQ(copy->getSize1(), 20);
    ASSERT_NE(copy->getColormap(), nullptr);
    EXPECT_NE(copy->getColormap(), original);
    EXPECT_FALSE(*copy->getColormap() != map);
  }
}

TEST(ImageSources, FailedFileSettersLeaveTheSourceAsItWas) {
  TempDir dir;
  const std::string good = writeImage(dir, "good.tif", 6, 4, 16);
  const std::string missing = dir.path("missing.tif");
  struct Case {
    std::string name;
    std::function<void(ImageSource&, const std::string&)> set;
    std::function<ImageSource*()> make;
    std::string call;
  };
  const Case cases[] = {
      {"file", [](ImageSource& s, const std::string& p) { static_cast<ImageSourceFile&>(s).setFilename(p); },
       [] { return new ImageSourceFile; }, "void ImageSourceFile::setFilename(const string&)"},
      {"tiff",
       [](ImageSource& s, const std::string& p) { static_cast<ImageSourceTiffStackPlane&>(s).setTiffStackFilename(p); },
       [] { return new ImageSourceTiffStackPlane; },
       "void ImageSourceTiffStackPlane::setTiffStackFilename(const string&)"},
      {"lsm",
       [](ImageSource& s, const std::string& p) { static_cast<ImageSourceLSMStackPlane&>(s).setLSMStackFilename(p); },
       [] { return new ImageSourceLSMStackPlane; }, "void ImageSourceLSMStackPlane::setLSMStackFilename(const string&)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<ImageSource> fresh(c.make());
    try {
      c.set(*fresh, missing);
      ADD_FAILURE() << "no error";
    } catch (const FileReadError& e) {
      EXPECT_EQ(e.getWhat(), "Cannot open file for reading");
      EXPECT_EQ(e.getFilename(), missing);
      // The setter must appear as frame "[1]" of the error's call stack.
      EXPECT_NE(e.callStack().find("[1] " + c.call), std::string::npos) << e.callStack();
    }
    EXPECT_FALSE(fresh->isDefined());
    EXPECT_EQ(values(fresh->getSize()), (std::vector<int>{0, 0}));

    const std::unique_ptr<ImageSource> set(c.make());
    c.set(*set, good);
    // Once defined, a source keeps the good file's size and depth after a failed setter.
    EXPECT_THROW(c.set(*set, missing), FileReadError);
    EXPECT_EQ(values(set->getSize()), (std::vector<int>{4, 6}));
    EXPECT_EQ(set->getDepth(), 16);
  }
}

TEST(ImageSources, StackPlanesNeedAPlaneAndShareTheirHeaderWithClones) {
  TempDir dir;
  const std::string first = writeImage(dir, "a.tif", 6, 4, 8);
  const std::string second = writeImage(dir, "b.tif", 10, 12, 16);
  ImageSourceTiffStackPlane tiff;
  tiff.setTiffStackFilename(first);
  EXPECT_FALSE(tiff.isDefined());
  tiff.setPlane(0);
  EXPECT_TRUE(tiff.isDefined());
  EXPECT_EQ(tiff.getNumImages(), 1);
  const std::unique_ptr<ImageSourceTiffStackPlane> clone(tiff.clone());
  // The clone shares the header pointer, but setting a new filename on the original must not
  // change the clone's size or filename.
  EXPECT_EQ(clone->getHeader(), tiff.getHeader());
  EXPECT_EQ(clone->getPlane(), 0);
  tiff.setTiffStackFilename(second);
  EXPECT_EQ(values(tiff.getSize()), (std::vector<int>{12, 10}));
  EXPECT_EQ(values(clone->getSize()), (std::vector<int>{4, 6}));
  EXPECT_EQ(clone->getTiffStackFilename(), first);

  ImageSourceLSMStackPlane lsm;
  EXPECT_EQ(lsm.getFrame(), 0);
  lsm.setLSMStackFilename(first);
  // Setting a frame without a plane still leaves the source undefined. The LSM source also accepts
  // a plain TIFF file here.
  lsm.setFrame(3);
  EXPECT_FALSE(lsm.isDefined());
  lsm.setPlane(0);
  EXPECT_TRUE(lsm.isDefined());
  const std::unique_ptr<ImageSourceLSMStackPlane> lsmClone(lsm.clone());
  EXPECT_EQ(lsmClone->getFrame(), 3);
  EXPECT_EQ(lsmClone->getLsmStackFilename(), first);
  EXPECT_EQ(values(lsmClone->getSize()), (std::vector<int>{4, 6}));
}

TEST(ImageSources, VoxelMatrixPlanes) {
  VoxelMatrix<float> m(64, 32, 10);
  ImageSourceVoxelMatrixPlane plane;
  plane.setVoxelMatrix(m);
  EXPECT_FALSE(plane.isDefined());
  plane.setPlane(3);
  EXPECT_TRUE(plane.isDefined());
  EXPECT_EQ(values(plane.getSize()), (std::vector<int>{64, 32}));
  EXPECT_EQ(plane.getDepth(), 32);
  EXPECT_EQ(plane.getColormap(), nullptr);
  const std::unique_ptr<ImageSourceVoxelMatrixPlane> clone(plane.clone());
  // The clone stores the address of the same matrix, so the matrix must outlive both the plane and
  // its clone.
  EXPECT_EQ(clone->getVoxelMatrix(), &m);
  EXPECT_EQ(clone->getPlane(), 3);

  TempDir dir;
  const std::string path = dir.path("v.vm");
  numbered<float>(5, 7, 3).save(path, false);
  ImageSourceVoxelMatrixFilePlane file;
  file.setVoxelMatrixFilename(path);
  file.setPlane(0);
  EXPECT_TRUE(file.isDefined());
  EXPECT_EQ(values(file.getSize()), (std::vector<int>{5, 7}));
  // A failed reload keeps the previous filename and size.
  EXPECT_THROW(file.setVoxelMatrixFilename(dir.path("absent.vm")), FileReadError);
  EXPECT_EQ(file.getVoxelMatrixFilename(), path);
  EXPECT_EQ(values(file.getSize()), (std::vector<int>{5, 7}));
  const std::unique_ptr<ImageSourceVoxelMatrixFilePlane> fileClone(file.clone());
  EXPECT_EQ(fileClone->getVoxelMatrixFilename(), path);
  EXPECT_EQ(fileClone->getSize1(), 5);
}

}  // namespace
