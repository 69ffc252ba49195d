// Writes the sample shapes of samples/ with Corvane's own writers:
//   build/samples/makesamples <folder>
// Kept with the files it made; run it again only to change them.
#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "images/voxelmatrix.h"
#include "shapes/curve.h"
#include "shapes/curvestack.h"
#include "shapes/quadmesh.h"
#include "shapes/trimesh.h"
#include "shapes/vertexstack.h"
#include "shapes/vertices.h"
#include "support/dataset.h"
#include "support/exception.h"

namespace {

// Single-precision pi, used for ring angles and for the latitude conversion to degrees.
const float pi = 3.14159265f;

// Builds a three-entry Vector; point and rgb are its float form for positions and its int form for
// colours.
template <typename T>
Vector<T> triple(T a, T b, T c) {
  Vector<T> v(3);
  v[0] = a;
  v[1] = b;
  v[2] = c;
  return v;
}

Vector<float> point(float x, float y, float z) { return triple(x, y, z); }
Vector<int> rgb(int r, int g, int b) { return triple(r, g, b); }

// Maps -1 to 0, 0 to 128 and 1 to 255. lround rounds the half upwards, so 127.5 becomes 128.
int channel(float x) { return static_cast<int>(std::lround(127.5f + 127.5f * x)); }

// A sphere of radius 2 from an icosahedron split twice: 162 vertices.
void writeSphere(const std::string& folder) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  // The twelve icosahedron corners (0, ±1, ±t), with the coordinates turned cyclically; each has
  // length √(1+t²) ≈ 1.902 before being normalised onto the unit sphere.
  std::vector<Vector<float>> v = {point(-1, t, 0), point(1, t, 0), point(-1, -t, 0), point(1, -t, 0),
                                  point(0, -1, t), point(0, 1, t), point(0, -1, -t), point(0, 1, -t),
                                  point(t, 0, -1), point(t, 0, 1), point(-t, 0, -1), point(-t, 0, 1)};
  // Takes p by value and divides by its length, so the result has length 1.
  auto normalised = [](Vector<float> p) {
    const float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (int i = 0; i < 3; ++i) p[i] /= n;
    return p;
  };
  for (auto& p : v) p = normalised(p);
  // The twenty faces of the icosahedron, as indexes into v.
  std::vector<std::vector<int>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  // Each round splits every triangle into four, giving 20, 80, then 320 faces. Each edge adds one
  // midpoint: 12 + 30 = 42 vertices, then 42 + 120 = 162.
  for (int round = 0; round < 2; ++round) {
    // Rebuilt each round and keyed by the sorted index pair, so the two faces sharing an edge
    // reuse one midpoint rather than adding a duplicate vertex.
    std::map<std::pair<int, int>, int> middles;
    auto middle = [&](int a, int b) {
      const std::pair<int, int> key(std::min(a, b), std::max(a, b));
      const auto found = middles.find(key);
      if (found != middles.end()) return found->second;
      v.push_back(normalised(point((v[a][0] + v[b][0]) / 2, (v[a][1] + v[b][1]) / 2, (v[a][2] + v[b][2]) / 2)));
      return middles[key] = static_cast<int>(v.size()) - 1;
    };
    std::vector<std::vector<int>> split;
    for (const auto& f : faces) {
      const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
      // The three corner triangles keep the parent's vertex order; the fourth is the centre
      // triangle.
      split.push_back({f[0], ab, ca});
      split.push_back({f[1], bc, ab});
      split.push_back({f[2], ca, bc});
      split.push_back({ab, bc, ca});
    }
    // faces is replaced only after the loop, because middle appends to v while the old faces are
    // still being read.
    faces = split;
  }
  const int n = static_cast<int>(v.size());
  TriMesh<float> mesh(3, n, n, 0);
  TriMesh<int> colors(3, n, n, 0);
  std::ostringstream table;
  table << "height\tlatitude\n" << std::fixed << std::setprecision(4);
  for (int i = 0; i < n; ++i) {
    // Scaled to radius 2; the colours below come from the unit-sphere values.
    mesh[i] = point(2 * v[i][0], 2 * v[i][1], 2 * v[i][2]);
    // The colour follows the direction: the top vertex (0, 0, 1) gets (128, 128, 255).
    colors[i] = rgb(channel(v[i][0]), channel(v[i][1]), channel(v[i][2]));
    // One row per vertex, with four decimals: the top vertex writes 2.0000 and 90.0000.
    table << 2 * v[i][2] << '\t' << std::asin(v[i][2]) * 180 / pi << '\n';
  }
  for (const auto& f : faces) mesh.addTriangle(f[0], f[1], f[2]);
  mesh.save(folder + "/sphere", true);
  colors.save(folder + "/sphere.vcolors", true);
  DataSet parameters;
  // The tab-separated text is parsed back through DataSet's stream reader before saving.
  std::istringstream in(table.str());
  in >> parameters;
  parameters.save(folder + "/sphere-parameters.df", true);
}

// A closed tube beside the sphere, 16 points on each of 9 rings, with
// colours running along it.
void writeTube(const std::string& folder) {
  const int rings = 9, around = 16;
  QuadMesh<float> tube(3, rings, around, 0, 0, false);
  QuadMesh<int> colors(3, rings, around, 0, 0, false);
  for (int k = 0; k < rings; ++k) {
    // The radius swells along the tube: ring 0 has 1.0, ring 2 has about 1.40.
    const float r = 1.0f + 0.4f * std::sin(0.8f * k);
    for (int j = 0; j < around; ++j) {
      // j stops at 15, so the point at 2π is not repeated.
      const float a = 2 * pi * j / around;
      // Centred on x = 5, with rings spaced 0.5 apart from z = -2 to z = 2.
      tube[k][j] = point(5 + r * std::cos(a), r * std::sin(a), -2 + 0.5f * k);
      // Integer division: ring 4 gets 255·4/8 = 127, and the ends are (0, 128, 255) and (255, 128,
      // 0).
      colors[k][j] = rgb(255 * k / (rings - 1), 128, 255 - 255 * k / (rings - 1));
    }
  }
  tube.save(folder + "/tube", true);
  colors.save(folder + "/tube.vcolors", true);
}

void writeCurves(const std::string& folder) {
  const int m = 60;
  // The final true makes the helix an open curve, while the ring below passes false and is closed.
  Curve<float> helix(3, m, m, 0, true);
  for (int i = 0; i < m; ++i) {
    // 59 · 0.35 = 20.65 radians, about 3.3 turns, rising from z = -2 to 2.
    const float a = 0.35f * i;
    helix[i] = point(-5 + 1.2f * std::cos(a), 1.2f * std::sin(a), -2 + 4.0f * i / (m - 1));
  }
  helix.save(folder + "/helix", true);
  const int s = 40;
  Curve<float> ring(3, s, s, 0, false);
  for (int i = 0; i < s; ++i) {
    const float a = 2 * pi * i / s;
    ring[i] = point(3 * std::cos(a), 3 * std::sin(a), 3);
  }
  ring.save(folder + "/ring", true);
}

// Rings of points, and rings as curves, stacked beside the scene.
void writeStacks(const std::string& folder) {
  const int levels = 5, size = 12;
  VertexStack<float> dots(3, levels, size, 0, 0);
  CurveStack<float> loops(3, levels, size, 0, 0, false);
  for (int k = 0; k < levels; ++k)
    for (int j = 0; j < size; ++j) {
      const float a = 2 * pi * j / size;
      // Level k lies at height -2 + k, from -2 to 2.
      dots[k][j] = point(-5 + 0.8f * std::cos(a), 5 + 0.8f * std::sin(a), -2.0f + k);
      // The loop radius grows from 0.5 at level 0 to 1.3 at level 4.
      loops[k][j] = point(5 + (0.5f + 0.2f * k) * std::cos(a), 5 + (0.5f + 0.2f * k) * std::sin(a), -2.0f + k);
    }
  dots.save(folder + "/dots", true);
  loops.save(folder + "/loops", true);
}

void writePoints(const std::string& folder) {
  const int m = 24;
  Vertices<float> points(3, m, m, 0);
  for (int i = 0; i < m; ++i) {
    const float a = 2 * pi * i / m;
    points[i] = point(8 * std::cos(a), 8 * std::sin(a), 0);
  }
  points.save(folder + "/points", true);
}

// A small volume: a bright ball in a dim box.
void writeVolume(const std::string& folder) {
  const int n = 24;
  VoxelMatrix<float> volume(n, n, n);
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // Distance from the voxel to the volume centre (12, 12, 12).
        const float d = std::hypot(i - n / 2.0f, j - n / 2.0f, k - n / 2.0f);
        // Inside radius 8 the value falls linearly from 200 at the centre (d = 5 gives 180);
        // outside it is 20.
        volume(i, j, k) = d < n / 3.0f ? 200.0f - 4 * d : 20.0f;
      }
  volume.save(folder + "/ball.vm", true);
}

}  // namespace

int main(int argc, char** argv) {
  // Any argument count but one prints the usage line and exits with 2.
  if (argc != 2) {
    std::cerr << "usage: makesamples <folder>" << std::endl;
    return 2;
  }
  try {
    const std::string folder = argv[1];
    // The writers run in order; an Exception stops the rest, leaves the files already written, and
    // exits with 1.
    writeSphere(folder);
    writeTube(folder);
    writeCurves(folder);
    writeStacks(folder);
    writePoints(folder);
    writeVolume(folder);
  } catch (const Exception& e) {
    std::cerr << e;
    return 1;
  }
  return 0;
}
