// Colormap: a table of n colours, each a red, green and blue byte, held in
// three channel vectors of equal length. Indexed 8-bit images show entry i
// for pixel value i; image code looks entries up through Image's palette
// helper, which maps an index beyond a short table to black.
#ifndef CORVANE_IMAGES_COLORMAP_H
#define CORVANE_IMAGES_COLORMAP_H

#include "linalg/vremivector.h"

class Colormap {
public:
  Colormap();
  // n entries left for the caller to fill; a negative n gives no entries.
  explicit Colormap(int n);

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

  // Each true for a table without entries.
  bool isIdentity() const;
  bool isGrayscale() const;
  bool isRedOnly() const;
  bool isGreenOnly() const;
  bool isBlueOnly() const;

  bool operator==(const Colormap& other) const;
  bool operator!=(const Colormap& other) const { return !(*this == other); }

private:
  Vector<unsigned char> red;
  Vector<unsigned char> green;
  Vector<unsigned char> blue;
};

#endif
