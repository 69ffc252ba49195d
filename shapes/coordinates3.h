// Raw three-coordinate arithmetic for the per-triangle loops of the mesh
// measures and queries, which read millions of faces and must not allocate
// a Vector<T> for each. The sums run as Vector<T>'s own do (dot products
// from 0 in index order, the cross product's terms as vectorProduct forms
// them), so results stay bit-equal to the vector forms.
#ifndef CORVANE_SHAPES_COORDINATES3_H
#define CORVANE_SHAPES_COORDINATES3_H

namespace coordinates3 {

template <typename T>
T dot(const T* x, const T* y) {
  T sum = T(0);
  for (int i = 0; i < 3; ++i) sum += x[i] * y[i];
  return sum;
}

template <typename T>
void difference(const T* x, const T* y, T* out) {
  for (int i = 0; i < 3; ++i) out[i] = x[i] - y[i];
}

template <typename T>
void cross(const T* a, const T* b, T* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// The first smallest (largest) of three values, as a vertex list's findMin
// (findMax) and a shape's bounding box pick it.
template <typename T>
T lowest(T a, T b, T c) {
  T m = a;
  if (b < m) m = b;
  if (c < m) m = c;
  return m;
}

template <typename T>
T highest(T a, T b, T c) {
  T m = a;
  if (b > m) m = b;
  if (c > m) m = c;
  return m;
}

}  // namespace coordinates3

#endif
