// Colormap: a table of n colours, each a red, green and blue byte, held in
// three owning channel vectors of equal length. Indexed 8-bit images show
// entry i for pixel value i (image code maps an index beyond a short table to
// black); quad meshes turn per-vertex values into colours through it; the
// viewer takes shape colours from flag() and parametric-map colours from the
// grey, cold-to-hot, fire and thermal tables. A value: copies are deep.
#ifndef CORVANE_IMAGES_COLORMAP_H
#define CORVANE_IMAGES_COLORMAP_H

#include <string>

#include "linalg/vremivector.h"

class Colormap {
public:
  Colormap();
  // n entries left for the caller to fill; a negative n gives no entries.
  explicit Colormap(int n);
  // A tab-separated data-set file with numeric columns "Red", "Green" and
  // "Blue", one entry per row, each value cut to its low 8 bits. A text
  // column raises FileFormatError; the data set's own errors pass on.
  explicit Colormap(const std::string& filename);
  Colormap(const Colormap& other) = default;
  Colormap& operator=(const Colormap& other) = default;
  ~Colormap() = default;

  int getSize() const { return red.getSize(); }
  // A different size discards the entries; the same size keeps them.
  void setSize(int n);
  void clear() { setSize(0); }

  unsigned char* getRed() { return red.data(); }
  unsigned char* getGreen() { return green.data(); }
  unsigned char* getBlue() { return blue.data(); }
  const unsigned char* getRed() const { return red.data(); }
  const unsigned char* getGreen() const { return green.data(); }
  const unsigned char* getBlue() const { return blue.data(); }
  // i in 0 .. n-1, unchecked.
  Vector<int> getColor(int i) const;

  // Entry i of n becomes int(i * 255 / (n - 1)) on every channel.
  void makeGrayscale();
  // Every entry becomes its channel mean, rounded down.
  void convertToGrayscale();

  // The 16 distinct colours new shapes take in turn.
  static Colormap flag();
  static Colormap fire();
  static Colormap thermal();
  // Blue, cyan, green, yellow, red, each quarter a logarithmic ramp. n must
  // be a multiple of 4 (SizeError); a negative multiple gives no entries.
  static Colormap cold2Hot(int n);

  // Each true for a table without entries.
  bool isIdentity() const;
  bool isGrayscale() const;
  bool isRedOnly() const;
  bool isGreenOnly() const;
  bool isBlueOnly() const;

  bool operator==(const Colormap& other) const;
  bool operator!=(const Colormap& other) const { return !(*this == other); }

  // To standard output: the title line when the title is not empty, then
  // "i = r g b" per entry.
  void print(const std::string& title) const;

private:
  Vector<unsigned char> red;
  Vector<unsigned char> green;
  Vector<unsigned char> blue;
};

#endif
