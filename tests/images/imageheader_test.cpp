/*
 * Pins down ImageHeader's value rules. A fresh header is zeroed with unit voxel sizes. Copying and
 * equality cover the image description but not channels or voxel size. The colormap is kept only
 * at depth 8, is deep-copied, and moves with swap.
 */
#include <gtest/gtest.h>

#include "images/colormap.h"
#include "images/imageheader.h"

namespace {

Colormap grey(int n) {
  Colormap map(n);
  map.makeGrayscale();
  return map;
}

// Builds an indexed header: depth 8 so the colormap is accepted, plus channels and a Z voxel size
// that copies leave behind.
void fillIndexed(ImageHeader& h) {
  h.setWidth(5);
  h.setHeight(4);
  h.setDepth(8);
  h.setPlanes(2);
  h.setImageFormat(FormatTiff);
  h.setColormap(grey(4));
  h.setChannels(3);
  h.setVoxelSizeZ(7);
}

}  // namespace

TEST(ImageHeader, StartsClearedWithUnitVoxels) {
  ImageHeader h;
  EXPECT_EQ(h.getImageFormat(), FormatNone);
  EXPECT_EQ(h.getWidth() + h.getHeight() + h.getDepth() + h.getPlanes(), 0);
  EXPECT_FALSE(h.hasColormap());
  EXPECT_EQ(h.getChannels(), 0);
  EXPECT_EQ(h.getNewSubFileType(), 0);
  EXPECT_EQ(h.getVoxelSizeX(), 1.0f);
  EXPECT_EQ(h.getVoxelSizeY(), 1.0f);
  EXPECT_EQ(h.getVoxelSizeZ(), 1.0f);
}

TEST(ImageHeader, CopyTakesDescriptionAndPaletteButNotFileValues) {
  ImageHeader source;
  fillIndexed(source);
  ImageHeader copy(source);
  EXPECT_TRUE(copy == source);
  ASSERT_TRUE(copy.hasColormap());
  // The pointers differ but the contents are equal, so the copy owns its own palette.
  EXPECT_NE(copy.getColormap(), source.getColormap());
  EXPECT_FALSE(*copy.getColormap() != *source.getColormap());
  EXPECT_EQ(copy.getChannels(), 0);
  EXPECT_EQ(copy.getVoxelSizeZ(), 1.0f);

  // A source without colormap leaves the target's.
  ImageHeader plain;
  plain.setDepth(8);
  copy = plain;
  EXPECT_TRUE(copy.hasColormap());
  // Self-assignment must keep the palette rather than drop it.
  copy = copy;
  EXPECT_TRUE(copy.hasColormap());
}

TEST(ImageHeader, EqualityIgnoresColormapAndFileValues) {
  ImageHeader a, b;
  fillIndexed(a);
  fillIndexed(b);
  b.setColormap(grey(16));
  b.setChannels(9);
  b.setVoxelSizeZ(3);
  EXPECT_TRUE(a == b);
  b.setPlanes(3);
  EXPECT_TRUE(a != b);
}

TEST(ImageHeader, ColormapOnlyAtDepth8AndSwapAndClear) {
  ImageHeader h;
  h.setDepth(24);
  h.setColormap(grey(4));
  EXPECT_FALSE(h.hasColormap());

  ImageHeader a;
  fillIndexed(a);
  const Colormap* map = a.getColormap();
  ImageHeader b;
  b.swap(a);
  EXPECT_EQ(b.getColormap(), map);
  EXPECT_FALSE(a.hasColormap());
  EXPECT_EQ(b.getWidth(), 5);
  EXPECT_EQ(a.getChannels(), 3);  // not exchanged
  EXPECT_EQ(b.getChannels(), 0);

  a.clear();
  // clear resets the description but leaves the Z voxel size of 7 that fillIndexed set.
  EXPECT_EQ(a.getVoxelSizeZ(), 7.0f);
  b.clear();
  EXPECT_FALSE(b.hasColormap());
  EXPECT_EQ(b.getImageFormat(), FormatNone);
}
