#include "images/colormap.h"

#include "support/arithmetic.h"

Colormap::Colormap() = default;

Colormap::Colormap(int n) { setSize(n); }

void Colormap::setSize(int n) {
  if (n < 0) n = 0;
  if (n == getSize()) return;
  red.setSize(n);
  green.setSize(n);
  blue.setSize(n);
}

Vector<int> Colormap::getColor(int i) const {
  Vector<int> color(3);
  color[0] = red[i];
  color[1] = green[i];
  color[2] = blue[i];
  return color;
}

void Colormap::makeGrayscale() {
  const int n = getSize();
  for (int i = 0; i < n; ++i) {
    // float operands, double arithmetic; one entry gives 0 / 0, NaN, then 0.
    const double value = static_cast<double>(static_cast<float>(i)) * 255.0 /
                         static_cast<double>(static_cast<float>(n - 1));
    const auto v = static_cast<unsigned char>(floatToInt(value) & 0xFF);
    red[i] = green[i] = blue[i] = v;
  }
}

void Colormap::convertToGrayscale() {
  for (int i = 0; i < getSize(); ++i) {
    const auto g = static_cast<unsigned char>((red[i] + green[i] + blue[i]) / 3);
    red[i] = green[i] = blue[i] = g;
  }
}

bool Colormap::isIdentity() const {
  for (int i = 0; i < getSize(); ++i)
    if (red[i] != i || green[i] != i || blue[i] != i) return false;
  return true;
}

bool Colormap::isGrayscale() const {
  for (int i = 0; i < getSize(); ++i)
    if (red[i] != green[i] || red[i] != blue[i]) return false;
  return true;
}

bool Colormap::isRedOnly() const {
  for (int i = 0; i < getSize(); ++i)
    if (green[i] != 0 || blue[i] != 0) return false;
  return true;
}

bool Colormap::isGreenOnly() const {
  for (int i = 0; i < getSize(); ++i)
    if (red[i] != 0 || blue[i] != 0) return false;
  return true;
}

bool Colormap::isBlueOnly() const {
  for (int i = 0; i < getSize(); ++i)
    if (red[i] != 0 || green[i] != 0) return false;
  return true;
}

bool Colormap::operator==(const Colormap& other) const {
  if (getSize() != other.getSize()) return false;
  for (int i = 0; i < getSize(); ++i)
    if (red[i] != other.red[i] || green[i] != other.green[i] || blue[i] != other.blue[i]) return false;
  return true;
}
