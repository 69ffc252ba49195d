/*
 * Builds colour tables as three parallel byte channels, filled from a tab-separated file, from
 * fixed tables (flag, fire, thermal) or from formulas (a grey ramp and four logarithmic
 * cold-to-hot quarters). Every formula result goes through lowByte, which truncates, keeps the low
 * 8 bits and turns a non-finite value into 0. The predicates and equality walk all entries channel
 * by channel, so each predicate holds for a table without entries. The file constructor checks
 * every colour column's type before reading any value, builds the table in a local Colormap and
 * assigns it only at the end.
 */
#include "images/colormap.h"

#include <cassert>
#include <cmath>
#include <iostream>
#include <vector>

#include "support/arithmetic.h"
#include "support/dataset.h"
#include "support/fileformaterror.h"
#include "support/raise.h"
#include "support/sizeerror.h"

namespace {

// The low byte of a truncated product; a product that is not finite (the
// logarithm of 0, or 0 times an infinite scale) stands for 0, not for the
// saturated integer whose low byte would be 255.
unsigned char lowByte(double x) {
  if (!std::isfinite(x)) return 0;
  // Truncation then masking: 255.9 gives 255, while 256.0 gives 256 & 0xFF = 0, so a ramp that
  // overshoots 255 wraps rather than saturating.
  return static_cast<unsigned char>(floatToInt(x) & 0xFF);
}

// The fire ramp's control values, one every 8 entries; the last repeats.
const int kFireRed[32] = {0,   0,   1,   25,  49,  73,  98,  122, 146, 162, 173, 184, 195, 207, 217, 229,
                          240, 252, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
const int kFireGreen[32] = {0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   14,  35,  57,
                            79,  101, 117, 133, 147, 161, 175, 190, 205, 219, 234, 248, 255, 255, 255, 255};
const int kFireBlue[32] = {0, 61, 96, 130, 165, 192, 220, 227, 210, 181, 151, 122, 93, 64,  35,  5,
                           0, 0,  0,  0,   0,   0,   0,   0,   0,   0,   0,   35, 98, 160, 223, 255};

// RRGGBB per entry.
const unsigned int kThermal[256] = {
    0x460073, 0x460073, 0x460074, 0x460076, 0x460078, 0x46007A, 0x46007C, 0x46007E,
    0x460080, 0x460083, 0x460085, 0x460088, 0x46008B, 0x46008D, 0x460090, 0x460093,
    0x460097, 0x46009A, 0x46009D, 0x4600A0, 0x4600A4, 0x4600A7, 0x4600AA, 0x4600AE,
    0x4600B1, 0x4600B5, 0x4600B8, 0x4600BC, 0x4600C2, 0x4600C8, 0x4600CE, 0x4600D3,
    0x4600D9, 0x4600DE, 0x4600E3, 0x4600E8, 0x4600EC, 0x4600F0, 0x4600F4, 0x4500F8,
    0x4500FB, 0x4400FD, 0x4302FF, 0x4205FF, 0x4009FF, 0x3F0DFF, 0x3D11FF, 0x3B16FF,
    0x391BFF, 0x3720FF, 0x3526FF, 0x332CFF, 0x3032FF, 0x2D39FF, 0x2B3FFF, 0x2846FF,
    0x254DFF, 0x2254FF, 0x1F5BFF, 0x1C62FF, 0x1A6AFF, 0x1771FE, 0x1479FD, 0x1180FC,
    0x0E88FB, 0x0C90FA, 0x0998F8, 0x06A0F7, 0x04A8F6, 0x02B0F5, 0x00B7F3, 0x00BFF2,
    0x00C6F1, 0x00CDF0, 0x00D4EF, 0x00DAEE, 0x00E0ED, 0x00E6EC, 0x00EBEB, 0x00F0EB,
    0x00F5EB, 0x00F9EA, 0x00FDEA, 0x01FFEA, 0x04FFEA, 0x07FFEA, 0x0BFFEB, 0x10FFEC,
    0x15FFED, 0x1BFFEE, 0x20FFEF, 0x27FFF0, 0x2DFFF1, 0x34FFF3, 0x3CFFF4, 0x44FFF6,
    0x4CFFF7, 0x54FFF9, 0x5CFFFA, 0x65FFFC, 0x6DFFFD, 0x75FFFE, 0x7EFFFE, 0x86FFFE,
    0x8FFFFF, 0x98FFFF, 0xA0FFFE, 0xA8FFFE, 0xB0FFFE, 0xB8FFFE, 0xC0FFFE, 0xC7FFFE,
    0xCEFFFF, 0xD5FFFF, 0xDBFFFE, 0xE1FFFE, 0xE7FFFE, 0xECFFFE, 0xF0FFFE, 0xF4FFFE,
    0xF7FFFE, 0xFAFFFE, 0xFCFEFE, 0xFDFEFE, 0xFEFEFE, 0xFEFEFC, 0xFDFEF9, 0xFCFEF6,
    0xFBFFF3, 0xF9FFEF, 0xF6FEEC, 0xF3FEE7, 0xF0FEE3, 0xEDFEDF, 0xE9FEDA, 0xE4FED5,
    0xDFFFD0, 0xDBFFCB, 0xD6FFC6, 0xD0FFC0, 0xCBFFBB, 0xC4FFB5, 0xBEFFAF, 0xB8FFA9,
    0xB2FFA3, 0xABFF9D, 0xA5FF97, 0x9EFF91, 0x97FF8A, 0x90FF84, 0x8AFF7E, 0x81FF76,
    0x78FF6E, 0x70FF66, 0x67FF5E, 0x5FFF57, 0x57FF4F, 0x4FFF48, 0x47FF41, 0x40FF3A,
    0x39FF33, 0x33FF2D, 0x2DFF26, 0x27FF20, 0x23FF1B, 0x1EFF16, 0x1BFF11, 0x18FF0D,
    0x15FF08, 0x14FF05, 0x13FF02, 0x13FF01, 0x15FF01, 0x17FF01, 0x1BFF01, 0x20FF01,
    0x25FF01, 0x2CFF01, 0x33FF01, 0x3BFF01, 0x44FF01, 0x4DFF01, 0x56FF01, 0x61FF03,
    0x6BFF05, 0x76FF08, 0x7DFF0A, 0x83FF0C, 0x89FF0E, 0x90FF10, 0x96FF11, 0x9CFF13,
    0xA2FF15, 0xA8FF17, 0xAEFF19, 0xB4FF1A, 0xB9FF1C, 0xBFFF1E, 0xC5FE1F, 0xCAFE21,
    0xCFFC22, 0xD4FC24, 0xD9FA25, 0xDEF926, 0xE3F827, 0xE7F628, 0xEBF529, 0xEEF32A,
    0xF2F12B, 0xF5EF2B, 0xF8ED2B, 0xFBEB2C, 0xFDE92C, 0xFFE52C, 0xFFE22C, 0xFFDE2B,
    0xFFDA2B, 0xFFD52A, 0xFFD02A, 0xFFCB29, 0xFFC628, 0xFFC028, 0xFFBB27, 0xFFB526,
    0xFFAF25, 0xFFA924, 0xFFA222, 0xFF9C21, 0xFF9520, 0xFF8F1F, 0xFF881E, 0xFF811C,
    0xFF7A1B, 0xFF7419, 0xFF6D18, 0xFF6617, 0xFF5F15, 0xFF5914, 0xFF5213, 0xFF4C11,
    0xFF4610, 0xFF3F0F, 0xFF390D, 0xFF330C, 0xFF2D0B, 0xFF280A, 0xFF2309, 0xFF1D07,
    0xFF1906, 0xFF1406, 0xFF1005, 0xFF0C04, 0xFF0803, 0xFF0503, 0xFF0202, 0xFF0202,
};

}  // namespace

Colormap::Colormap() = default;

// setSize clamps a negative n to 0, so Colormap(-5) is an empty table.
Colormap::Colormap(int n) { setSize(n); }

Colormap::Colormap(const std::string& filename) {
  const DataSet table(filename, '\t');
  // A data set with no rows leaves the table empty, and no column check or value read takes place.
  if (table.numRows() == 0) return;
  const char* const channels[3] = {"Red", "Green", "Blue"};
  const std::vector<std::string>& names = table.variableNames();
  // Every column checked before anything is built.
  for (const char* channel : channels)
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == channel && table.columnType(static_cast<int>(i)) == "%s")
        raiseFile<FileFormatError>("Colormap::Colormap(const string&)",
                                   std::string("Colour column is not numeric: ") + channel, filename);
  const Vector<int>& r = table.getValues<int>("Red");
  const Vector<int>& g = table.getValues<int>("Green");
  const Vector<int>& b = table.getValues<int>("Blue");
  const int n = table.numRows();
  Colormap built(n);
  for (int i = 0; i < n; ++i) {
    // Masking keeps the low byte of any integer: 300 becomes 44, and -1 becomes 255.
    built.red[i] = static_cast<unsigned char>(r[i] & 0xFF);
    built.green[i] = static_cast<unsigned char>(g[i] & 0xFF);
    built.blue[i] = static_cast<unsigned char>(b[i] & 0xFF);
  }
  *this = built;
}

void Colormap::setSize(int n) {
  // Negative sizes clamp to zero rather than reaching the channel vectors.
  if (n < 0) n = 0;
  // The early return is what keeps the entries when the size is unchanged; all three channels are
  // resized together so they stay of equal length.
  if (n == getSize()) return;
  red.setSize(n);
  green.setSize(n);
  blue.setSize(n);
}

Vector<int> Colormap::getColor(int i) const {
  assert(i >= 0 && i < getSize());
  // A fresh three-element copy with the bytes widened to int, in red, green, blue order; the
  // assert is the only bound check.
  Vector<int> color(3);
  color[0] = red[i];
  color[1] = green[i];
  color[2] = blue[i];
  return color;
}

void Colormap::makeGrayscale() {
  const int n = getSize();
  // Example with n = 3: entry 1 gives 1 * 255 / 2 = 127.5, truncated to 127, and entry 2 gives
  // 255. With n = 0 the loop does not run.
  for (int i = 0; i < n; ++i) {
    // float operands, double arithmetic; one entry gives 0 / 0, NaN, then 0.
    const double value = static_cast<double>(static_cast<float>(i)) * 255.0 /
                         static_cast<double>(static_cast<float>(n - 1));
    red[i] = green[i] = blue[i] = lowByte(value);
  }
}

void Colormap::convertToGrayscale() {
  for (int i = 0; i < getSize(); ++i) {
    // The sum is done in int, so 255 + 255 + 255 = 765 cannot wrap before the division; (10, 20,
    // 31) gives 61 / 3 = 20.
    const auto g = static_cast<unsigned char>((red[i] + green[i] + blue[i]) / 3);
    red[i] = green[i] = blue[i] = g;
  }
}

bool Colormap::isIdentity() const {
  // Channels are bytes, so any table longer than 256 entries fails here at entry 256.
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
  // Sizes are compared first so that the loop never indexes past the shorter table.
  if (getSize() != other.getSize()) return false;
  for (int i = 0; i < getSize(); ++i)
    if (red[i] != other.red[i] || green[i] != other.green[i] || blue[i] != other.blue[i]) return false;
  return true;
}

void Colormap::print(const std::string& title) const {
  if (!title.empty()) std::cout << title << "\n";
  for (int i = 0; i < getSize(); ++i)
    std::cout << i << " = " << int(red[i]) << " " << int(green[i]) << " " << int(blue[i]) << "\n";
  // Flushed so the listing appears at once even if later output goes elsewhere.
  std::cout.flush();
}

Colormap Colormap::flag() {
  // Each row is {red, green, blue} for one entry, copied in order.
  static const unsigned char table[16][3] = {
      {0, 0, 0},       {255, 255, 255}, {255, 0, 0},     {85, 0, 255},  {0, 170, 0},   {255, 170, 0},
      {170, 255, 127}, {170, 170, 0},   {0, 170, 255},   {255, 170, 255}, {170, 0, 255}, {170, 170, 255},
      {255, 255, 0},   {170, 85, 0},    {0, 255, 255},   {255, 0, 255}};
  Colormap map(16);
  for (int i = 0; i < 16; ++i) {
    map.red[i] = table[i][0];
    map.green[i] = table[i][1];
    map.blue[i] = table[i][2];
  }
  return map;
}

Colormap Colormap::fire() {
  Colormap map(256);
  // Each control value k covers entries 8k to 8k+7, blended linearly towards control k+1 with
  // integer division. Example: k = 3, j = 4 gives red (4 * 25 + 4 * 49) / 8 = 37. For k = 31, next
  // stays 31, so entries 248 to 255 all equal the last control value.
  for (int k = 0; k < 32; ++k) {
    const int next = k < 31 ? k + 1 : 31;
    for (int j = 0; j < 8; ++j) {
      const int i = 8 * k + j;
      map.red[i] = static_cast<unsigned char>(((8 - j) * kFireRed[k] + j * kFireRed[next]) / 8);
      map.green[i] = static_cast<unsigned char>(((8 - j) * kFireGreen[k] + j * kFireGreen[next]) / 8);
      map.blue[i] = static_cast<unsigned char>(((8 - j) * kFireBlue[k] + j * kFireBlue[next]) / 8);
    }
  }
  return map;
}

Colormap Colormap::thermal() {
  Colormap map(256);
  // Each table word is unpacked by shifting: bits 16 to 23 give red, 8 to 15 green and 0 to 7
  // blue.
  for (int i = 0; i < 256; ++i) {
    map.red[i] = static_cast<unsigned char>((kThermal[i] >> 16) & 0xFF);
    map.green[i] = static_cast<unsigned char>((kThermal[i] >> 8) & 0xFF);
    map.blue[i] = static_cast<unsigned char>(kThermal[i] & 0xFF);
  }
  return map;
}

Colormap Colormap::cold2Hot(const int n) {
  // The multiple-of-4 check runs before the size clamp, so -3 raises while -8 passes and gives an
  // empty table.
  if (n % 4 != 0)
    raise<SizeError>("Colormap Colormap::cold2Hot(const int)", "Colormap dimension is not a multiple of 4");
  Colormap map(n);
  if (n <= 0) return map;
  // Each quarter holds q entries; for n = 0 the early return above already handled q = 0.
  const int q = n / 4;
  // The scales and three of the quarters in single precision, the third
  // quarter in double: entry 191 of 256 is 254.99999... there, 255 in float.
  const float k1 = 255.0f / std::log(static_cast<float>(q));
  const float k2 = 255.0f / std::log(static_cast<float>(q + 1));
  for (int j = 0; j < q; ++j) {
    map.red[j] = 0;
    // Green rises from 0 at j = 0 (ln 0 is minus infinity) towards 255; for n = 256, q = 64, j = 8
    // gives about 255 * ln 8 / ln 64 = 127.5, truncated to 127.
    map.green[j] = lowByte(std::log(static_cast<float>(j)) * k1);
    map.blue[j] = 255;

    map.red[q + j] = 0;
    map.green[q + j] = 255;
    // Blue falls as q - j goes from q down to 1, reaching ln 1 = 0 at j = q - 1.
    map.blue[q + j] = lowByte(std::log(static_cast<float>(q - j)) * k1);

    // Red uses ln(j + 2) over ln(q + 1); for n = 256, j = 0 gives 255 * ln 2 / ln 65, about 42.3,
    // so the third quarter starts at 42, not 0.
    map.red[2 * q + j] = lowByte(std::log(static_cast<double>(j + 2)) * static_cast<double>(k2));
    map.green[2 * q + j] = 255;
    map.blue[2 * q + j] = 0;

    map.red[3 * q + j] = 255;
    // Green falls from ln q / ln(q + 1) of full scale, about 254 for q = 64, down to 0 at j = q -
    // 1.
    map.green[3 * q + j] = lowByte(std::log(static_cast<float>(q - j)) * k2);
    map.blue[3 * q + j] = 0;
  }
  return map;
}
