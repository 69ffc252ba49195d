// What the mesh benchmarks share: the closed latitude-longitude sphere they
// open, and reading a whole file.
#ifndef CORVANE_BENCH_MESHFIXTURES_H
#define CORVANE_BENCH_MESHFIXTURES_H

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace meshfixtures {

// A closed latitude-longitude sphere of 2 + s (r - 1) unit vertices and
// 2 s (r - 1) outward triangles: (s, r) = (1000, 501) gives 1,000,000 and
// (250, 201) gives 100,000. vertex(v, x, y, z) is called for every vertex in
// order, then face(a, b, c) for every triangle in order.
template <typename Vertex, typename Face>
void latitudeSphere(int s, int r, Vertex vertex, Face face) {
  const int n = 2 + s * (r - 1);
  const double pi = 3.141592653589793;
  vertex(0, 0.0, 0.0, 1.0);
  for (int ring = 1; ring < r; ++ring) {
    const double theta = pi * ring / r;
    for (int k = 0; k < s; ++k) {
      const double phi = 2 * pi * k / s;
      vertex(1 + (ring - 1) * s + k, std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
             std::cos(theta));
    }
  }
  vertex(n - 1, 0.0, 0.0, -1.0);
  auto at = [s](int ring, int k) { return 1 + (ring - 1) * s + (k % s); };
  for (int k = 0; k < s; ++k) face(0, at(1, k), at(1, k + 1));
  for (int ring = 1; ring < r - 1; ++ring)
    for (int k = 0; k < s; ++k) {
      face(at(ring, k), at(ring + 1, k), at(ring + 1, k + 1));
      face(at(ring, k), at(ring + 1, k + 1), at(ring, k + 1));
    }
  for (int k = 0; k < s; ++k) face(n - 1, at(r - 1, k + 1), at(r - 1, k));
}

inline std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace meshfixtures

#endif
