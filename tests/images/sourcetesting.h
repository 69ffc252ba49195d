// Image files with recognisable pixels for the source, mosaic and stack
// tests, written through the TIFF writer into a TempDir.
#ifndef CORVANE_TESTS_IMAGES_SOURCETESTING_H
#define CORVANE_TESTS_IMAGES_SOURCETESTING_H

#include <string>

#include "images/colormap.h"
#include "images/image.h"
#include "tests/tempdir.h"

// Byte k of row r of an image made with seed.
inline unsigned char patternByte(int seed, int row, int k) {
  return static_cast<unsigned char>((row * 31 + k * 7 + seed) % 251 + 1);
}

inline Image patterned(int width, int height, int depth, int seed, const Colormap* map = nullptr) {
  Image image(width, height, depth);
  for (int r = 0; r < height; ++r)
    for (int k = 0; k < image.bytesPerLine(); ++k) image.getPixels()[r][k] = patternByte(seed, r, k);
  if (map) image.setColormap(*map);
  return image;
}

// A grey palette, or with shift an inverted-and-shifted one.
inline Colormap palette(int shift = 0) {
  Colormap map(256);
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<unsigned char>(shift ? (255 - i + shift) % 256 : i);
    map.getRed()[i] = map.getGreen()[i] = map.getBlue()[i] = v;
  }
  return map;
}

// Writes a patterned image under dir and returns its path.
inline std::string writeImage(const TempDir& dir, const std::string& name, int width, int height, int depth,
                              int seed = 0, const Colormap* map = nullptr) {
  patterned(width, height, depth, seed, map).writeFile(name, dir.path(), false);
  return dir.path(name);
}

// True when image holds the pattern of seed in its block at (x, y) of
// width x height pixels.
inline bool holdsPattern(const Image& image, int x, int y, int width, int height, int seed) {
  const int bytes = image.bytesPerPixel();
  for (int r = 0; r < height; ++r)
    for (int k = 0; k < width * bytes; ++k)
      if (image.getPixels()[y + r][x * bytes + k] != patternByte(seed, r, k)) return false;
  return true;
}

inline bool isZero(const Image& image, int x, int y, int width, int height) {
  const int bytes = image.bytesPerPixel();
  for (int r = 0; r < height; ++r)
    for (int k = 0; k < width * bytes; ++k)
      if (image.getPixels()[y + r][x * bytes + k] != 0) return false;
  return true;
}

#endif
