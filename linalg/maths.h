// Static numeric functions that belong to no vector: powers of two,
// factorials, the Poisson probability, angle conversion, machine epsilons,
// squares, rounding to the nearest integer or step, and the plane and space
// rotation matrices with which the viewer keeps its orientation.
#ifndef CORVANE_LINALG_MATHS_H
#define CORVANE_LINALG_MATHS_H

template <typename T>
class Vector;
template <typename T>
class Matrix;

class Maths {
  // Keeps the step out of template argument deduction, so that a float
  // value rounds to a double literal step (fround(x, 0.25)) in float.
  template <typename T>
  struct Same {
    using type = T;
  };

public:
  Maths() = delete;

  static bool isPowerOfTwo(int n);
  static int nextPowerOfTwo(int n);

  static float logFactorial(int n);
  static int factorial(int n);
  static float pdfPoisson(float lambda, unsigned int k);

  static float toRadians(float degrees);
  static float toDegrees(float radians);

  // The machine epsilon of T (0 for int), not the comparison tolerance
  // Vector<T>::epsilon().
  template <typename T>
  static T epsilon();

  template <typename T>
  static T sqr(T x);

  // floor(x + 0.5): halves round upwards. NaN gives 0 and values beyond int
  // its limits; with a step the multiple is T(k) · step, so a zero step gives 0.
  template <typename T>
  static int fround(T x);
  template <typename T>
  static T fround(T x, typename Same<T>::type step);
  template <typename T>
  static Vector<int> fround(const Vector<T>& v);
  template <typename T>
  static Vector<T> fround(const Vector<T>& v, typename Same<T>::type step);

  // Angles in radians, counter-clockwise by the right-hand rule, for matrices
  // acting on column vectors. The builders return per-row matrices.
  template <typename T>
  static T rotationAngle(const Matrix<T>& M);
  template <typename T>
  static Matrix<T> rotationMatrix(T angle);
  template <typename T>
  static Matrix<T> xRotationMatrix3D(T angle);
  template <typename T>
  static Matrix<T> yRotationMatrix3D(T angle);
  template <typename T>
  static Matrix<T> zRotationMatrix3D(T angle);
  // Angles with M = Rx(ax) · Ry(ay) · Rz(az); ax is 0 whenever |M[1][2]| is
  // below Vector<float>::epsilon(), which covers ay = ±pi/2.
  static void decomposeRotationMatrix3D(const Matrix<float>& M, float& ax, float& ay, float& az);
};

#endif
