/*
 * Tests the rotation helpers in Maths. They check the element layout and sign conventions of the
 * 2D and 3D rotation builders for float, double and long double, and round trips through
 * rotationMatrix and rotationAngle. They also pin the rounding that shows at a quarter turn and
 * the angle triple decomposeRotationMatrix3D chooses, including the cases where the middle angle
 * is ±90°. Finally they check its strict epsilon threshold and that too-small input raises
 * SizeError before any output is written. composed() builds Rx·Ry·Rz, the product that the
 * decomposition is expected to invert.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "linalg/maths.h"
#include "linalg/vremimatrix.h"
#include "support/sizeerror.h"
#include "tests/testing.h"

namespace {

float rad(float degrees) { return Maths::toRadians(degrees); }

// The product order is X·Y·Z. Every expected triple in the decomposition tests assumes this order,
// so reordering the product changes which angles are correct.
Matrix<float> composed(float ax, float ay, float az) {
  return Maths::xRotationMatrix3D(ax) * Maths::yRotationMatrix3D(ay) * Maths::zRotationMatrix3D(az);
}

// Compares the raw bits, so 0.0f and -0.0f count as different even though == treats them as equal.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <typename T>
class MathsRotationBuilders : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(MathsRotationBuilders, FloatingTypes);

TYPED_TEST(MathsRotationBuilders, LayoutAndSigns) {
  using T = TypeParam;
  const T a = T(0.3);
  const T c = std::cos(a), s = std::sin(a);
  // The usual right-handed forms: -s sits above the diagonal for x and z, and below it for y.
  const T x[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
  const T y[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
  const T z[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
  // Pairs each built matrix with a pointer to the rows of its expected 3x3 table, so one loop
  // checks all three builders.
  const struct {
    Matrix<T> m;
    const T (*expected)[3];
  } cases[] = {{Maths::xRotationMatrix3D(a), x}, {Maths::yRotationMatrix3D(a), y}, {Maths::zRotationMatrix3D(a), z}};
  for (const auto& k : cases) {
    ASSERT_EQ(k.m.getSize1(), 3);
    ASSERT_EQ(k.m.getSize2(), 3);
    // The builders' results must report isOwner() as false, like the 2D matrix checked below.
    EXPECT_FALSE(k.m.isOwner());
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(k.m[i][j], k.expected[i][j]) << i << "," << j;
  }

  const Matrix<T> r = Maths::rotationMatrix(a);
  ASSERT_EQ(r.getSize1(), 2);
  ASSERT_EQ(r.getSize2(), 2);
  EXPECT_FALSE(r.isOwner());
  EXPECT_EQ(r[0][0], c);
  EXPECT_EQ(r[0][1], -s);
  EXPECT_EQ(r[1][0], s);
  EXPECT_EQ(r[1][1], c);
}

TYPED_TEST(MathsRotationBuilders, AngleOfPlaneRotationRoundTrips) {
  using T = TypeParam;
  const Matrix<T> identity = Maths::rotationMatrix(T(0));
  EXPECT_EQ(identity[0][0], T(1));
  EXPECT_EQ(identity[0][1], T(0));
  EXPECT_EQ(identity[1][0], T(0));
  EXPECT_EQ(identity[1][1], T(1));
  // The rounded pi of T lies above pi: keep inside (-pi, pi].
  const T pi = std::nextafter(std::acos(T(-1)), T(0));
  // The list includes ±3 and the largest value of T below pi. Each must survive the round trip to
  // within 8 epsilon of T.
  for (T a : {T(0), T(0.5), T(-1), T(3), -T(3), pi, -pi})
    EXPECT_NEAR(Maths::rotationAngle(Maths::rotationMatrix(a)), a, 8 * Maths::epsilon<T>()) << a;
}

TEST(MathsRotation, QuarterTurnKeepsTheRoundedCosine) {
  // At a quarter turn the cosine is not snapped to zero. In double, cos(M_PI/2) is about 6.12e-17.
  // In float, the rounded pi/2 lies above pi/2, so the cosine is about -4.37e-8. The sines are
  // exactly ±1.
  const Matrix<double> d = Maths::xRotationMatrix3D(M_PI / 2);
  EXPECT_NEAR(d[1][1], 6.123233995736766e-17, 1e-30);
  EXPECT_EQ(d[1][2], -1.0);
  EXPECT_EQ(d[2][1], 1.0);
  const Matrix<float> f = Maths::xRotationMatrix3D(static_cast<float>(M_PI / 2));
  EXPECT_NEAR(f[1][1], -4.371139e-8f, 1e-14f);
  EXPECT_NE(f[1][1], 0.0f);

  // The negated sines are exact negations, for angles where the sine is not 1.
  for (float a : {0.1f, 1.3f, -2.7f}) {
    const Matrix<float> x = Maths::xRotationMatrix3D(a);
    const Matrix<float> y = Maths::yRotationMatrix3D(a);
    const Matrix<float> z = Maths::zRotationMatrix3D(a);
    EXPECT_TRUE(sameBits(x[2][1], -x[1][2]));
    EXPECT_TRUE(sameBits(y[2][0], -y[0][2]));
    EXPECT_TRUE(sameBits(z[0][1], -z[1][0]));
  }
}

// For most inputs the same angles come back. For {170, -10, 5}, the equivalent triple {-10, -170,
// -175} is returned instead. At y = ±90° x is set to 0 and z takes up the rest: {30, 90, 20} gives
// z = 30 + 20 = 50, and {30, -90, 20} gives z = 20 - 30 = -10.
TEST(MathsRotation, DecomposeChoosesTheDocumentedTriple) {
  const struct {
    float x, y, z;     // built from these angles, in degrees
    float ax, ay, az;  // decomposed into these
  } cases[] = {
      {10, 20, 30, 10, 20, 30},         {100, 30, -60, 100, 30, -60},  {170, -10, 5, -10, -170, -175},
      {0, 90, 0, 0, 90, 0},             {0, 0, 45, 0, 0, 45},          {30, 90, 20, 0, 90, 50},
      {30, -90, 20, 0, -90, -10},       {0, 0, 0, 0, 0, 0},            {-40, 5, 170, -40, 5, 170},
  };
  for (const auto& c : cases) {
    // The value 99 is a sentinel, so an angle the function forgets to write fails the comparison.
    float ax = 99, ay = 99, az = 99;
    Maths::decomposeRotationMatrix3D(composed(rad(c.x), rad(c.y), rad(c.z)), ax, ay, az);
    EXPECT_NEAR(ax, rad(c.ax), 2e-5f) << c.x << " " << c.y << " " << c.z;
    EXPECT_NEAR(ay, rad(c.ay), 2e-5f) << c.x << " " << c.y << " " << c.z;
    EXPECT_NEAR(az, rad(c.az), 2e-5f) << c.x << " " << c.y << " " << c.z;
  }
}

// Identity except m[1][2]. One ulp below Vector<float>::epsilon() the first branch still yields ax
// exactly 0, but at epsilon itself ax becomes about -eps, so the threshold test is strict.
TEST(MathsRotation, DecomposeFirstBranchIsStrictlyBelowEpsilon) {
  const float eps = Vector<float>::epsilon();
  Matrix<float> m(3, 3);
  m.setZeros();
  m[0][0] = 1;
  m[1][1] = 1;
  m[2][2] = 1;
  float ax, ay, az;
  m[1][2] = std::nextafter(eps, 0.0f);
  Maths::decomposeRotationMatrix3D(m, ax, ay, az);
  EXPECT_EQ(ax, 0.0f);
  m[1][2] = eps;
  Maths::decomposeRotationMatrix3D(m, ax, ay, az);
  EXPECT_NE(ax, 0.0f);
  EXPECT_NEAR(ax, -eps, 1e-12f);
}

TEST(MathsRotation, DecomposeRebuildsRandomRotations) {
  // A fixed seed keeps the 500 trials reproducible. y stays within ±89° to avoid the degenerate
  // ±90° case, each returned angle must lie in [-pi, pi], and rebuilding from them must reproduce
  // m to 1e-5.
  std::mt19937 engine(12345);
  std::uniform_real_distribution<float> wide(-180.0f, 180.0f), narrow(-89.0f, 89.0f);
  for (int trial = 0; trial < 500; ++trial) {
    const Matrix<float> m = composed(rad(wide(engine)), rad(narrow(engine)), rad(wide(engine)));
    float ax, ay, az;
    Maths::decomposeRotationMatrix3D(m, ax, ay, az);
    const float pi = static_cast<float>(M_PI);
    for (float a : {ax, ay, az}) {
      EXPECT_GE(a, -pi);
      EXPECT_LE(a, pi);
    }
    const Matrix<float> back = composed(ax, ay, az);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) ASSERT_NEAR(back[i][j], m[i][j], 1e-5f) << trial << ": " << i << "," << j;
  }
}

// rotationAngle needs at least a 2x2 matrix. The 1x1, empty and 2x0 inputs all throw SizeError
// with the stated function name and message.
TEST(MathsRotation, SmallMatricesAreRefusedBeforeAnythingIsWritten) {
  const Matrix<float> one(1, 1), empty;
  for (const Matrix<float>* m : {&one, &empty}) {
    expectError<SizeError>([&] { Maths::rotationAngle(*m); }, "T Maths::rotationAngle(const Matrix<T>&)",
                           "Incompatible matrix dimensions");
  }
  EXPECT_THROW(Maths::rotationAngle(Matrix<double>(2, 0)), SizeError);

  Matrix<float> two(2, 2), wide(2, 3), flat(3, 2);
  // The 2x2, 2x3 and 3x2 inputs are refused by the decomposition. The outputs keep 7, 8 and 9,
  // which proves the size check runs before anything is written.
  for (Matrix<float>* m : {&two, &wide, &flat}) {
    m->setZeros();
    float ax = 7, ay = 8, az = 9;
    expectError<SizeError>([&] { Maths::decomposeRotationMatrix3D(*m, ax, ay, az); },
                           "void Maths::decomposeRotationMatrix3D(const Matrix<float>&, float&, float&, float&)",
                           "Incompatible matrix dimensions");
    EXPECT_EQ(ax, 7);
    EXPECT_EQ(ay, 8);
    EXPECT_EQ(az, 9);
  }
}

}  // namespace
