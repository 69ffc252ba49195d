/*
 * Tests the random and spinning motions step by step. ScriptedEngine replaces the random
 * generator's engine so every uniform draw is fixed in advance, and step is invoked by name
 * through the meta-object system. The random cases trace how each axis moves by the angle, wraps
 * once past ±180 and flips direction on draws below 0.001. The spinning cases check that the turn
 * about y comes before the current rotation. Timer tests cover when the interval changes, and
 * signal spies show which calls emit rotationChanged.
 */
#include <QSignalSpy>
#include <cmath>
#include <deque>

#include "linalg/maths.h"
#include "linalg/vremimatrix.h"
#include "support/randomengine.h"
#include "tests/guitesting.h"
#include "tests/testing.h"
#include "viewer/viewerrandommotion.h"
#include "viewer/viewerspinningmotion.h"

namespace {

// Replays scripted uniform draws; 0.5 (no reversal) once they run out.
class ScriptedEngine : public RandomEngine {
public:
  // Each uniformLF call consumes one draw from the front, so draws pair with the x, y and z axes
  // in that order on each step.
  explicit ScriptedEngine(std::deque<double> d) : draws(std::move(d)) {}
  long init(long seed) override { return seed; }
  long uniformL() override { return 0; }
  double uniformLF() override {
    if (draws.empty()) return 0.5;
    const double u = draws.front();
    draws.pop_front();
    return u;
  }

private:
  std::deque<double> draws;
};

// Step is reached by name, so it must be an invokable method; the assertion fails if the name is
// not found.
void step(ViewerMotion& motion) { ASSERT_TRUE(QMetaObject::invokeMethod(&motion, "step")); }

using MotionTest = GuiTest;

TEST_F(MotionTest, RandomStepsWrapOncePerAxisAndReverseOnRareDraws) {
  struct Case {
    const char* name;
    std::vector<float> from;
    int angle;
    std::deque<double> draws;
    std::vector<float> expected;
  };
  // Some traces: 179.5+1=180.5 wraps to -179.5, while 180 and -181+1=-180 stay. Of the draws 0.5,
  // 0.0009 and 0.001, only 0.0009 is below 0.001, so only y moves by -2. A step of 300 gives
  // 300-360=-60.
  const std::vector<Case> cases = {
      {"wraps past 180", {179.5f, 0, 0}, 1, {}, {-179.5f, 1, 1}},
      {"exactly 180 stays", {179, -181, 0}, 1, {}, {180, -180, 1}},
      {"a draw below 0.001 reverses only y", {0, 0, 0}, 2, {0.5, 0.0009, 0.001}, {2, -2, 2}},
      {"angle 0 keeps the rotation", {10, 20, 30}, 0, {0.0, 0.0, 0.0}, {10, 20, 30}},
      {"large angles wrap once", {0, 0, 0}, 300, {}, {-60, -60, -60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses a new motion so no reversal carries over between cases.
    ViewerRandomMotion motion;
    motion.getGenerator().setRandomEngine(new ScriptedEngine(c.draws));
    motion.setAngle(c.angle);
    motion.setRotation(Vector<float>(c.from));
    QSignalSpy emitted(&motion, &ViewerMotion::rotationChanged);
    step(motion);
    ASSERT_EQ(emitted.count(), 1);
    EXPECT_EQ(values(emitted[0][0].value<Vector<float>>()), c.expected);
  }
}

TEST_F(MotionTest, ARandomReversalLastsUntilTheNextOne) {
  ViewerRandomMotion motion;
  // With the default angle 1 from zero, step 1 draws 0.0, 0.5, 0.5 and reverses x, giving
  // (-1,1,1). Step 2 draws only 0.5s and x keeps going down, giving (-2,2,2). Step 3 draws 0.0 for
  // x again, which turns x back up to -1.
  motion.getGenerator().setRandomEngine(new ScriptedEngine({0.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.0, 0.5, 0.5}));
  step(motion);
  step(motion);
  EXPECT_EQ(values(motion.getRotation()), std::vector<float>({-2, 2, 2}));
  step(motion);
  EXPECT_EQ(values(motion.getRotation()), std::vector<float>({-1, 3, 3}));
}

TEST_F(MotionTest, TimerStartsOnceAndTakesNewIntervals) {
  ViewerRandomMotion motion;
  EXPECT_FALSE(motion.isActive());
  motion.setTimeout(100);
  motion.setActive(true);
  EXPECT_EQ(motion.timerInterval(), 100);
  const int id = motion.timerId();
  // Starting an active motion again, or setting the same timeout, keeps the same timer; a
  // different timeout changes the running interval.
  motion.setActive(true);
  EXPECT_EQ(motion.timerId(), id);
  motion.setTimeout(100);
  EXPECT_EQ(motion.timerId(), id);
  motion.setTimeout(30);
  EXPECT_EQ(motion.timerInterval(), 30);
  EXPECT_TRUE(motion.isActive());
  motion.toggle();
  EXPECT_FALSE(motion.isActive());
  // While idle a new interval waits for the next start.
  motion.setTimeout(70);
  motion.toggle();
  EXPECT_EQ(motion.timerInterval(), 70);
}

TEST_F(MotionTest, SpinningTurnsAboutTheVerticalAxis) {
  ViewerSpinningMotion motion;
  motion.setAngle(10);
  step(motion);
  EXPECT_NEAR(motion.getRotation()[0], 0, 1e-4);
  EXPECT_NEAR(motion.getRotation()[1], 10, 1e-4);
  EXPECT_NEAR(motion.getRotation()[2], 0, 1e-4);
  step(motion);
  EXPECT_NEAR(motion.getRotation()[1], 20, 1e-4);
  motion.setAngle(-5);
  step(motion);
  // A negative angle turns the other way: 20 - 5 = 15.
  EXPECT_NEAR(motion.getRotation()[1], 15, 1e-4);
}

TEST_F(MotionTest, SpinningPutsTheTurnBeforeTheCurrentRotation) {
  ViewerSpinningMotion motion;
  motion.setAngle(10);
  motion.setRotation(make<float>({90, 0, 0}));
  step(motion);
  const Vector<float>& r = motion.getRotation();
  auto rad = [](float d) { return Maths::toRadians(d); };
  // The angles are compared through their rotation matrices, since one orientation has more than
  // one set of angles. The x·y·z product of the result must equal a 10° y turn applied before the
  // original 90° x rotation, and each angle stays within ±180.
  const Matrix<float> result = Maths::xRotationMatrix3D<float>(rad(r[0])) *
                               Maths::yRotationMatrix3D<float>(rad(r[1])) *
                               Maths::zRotationMatrix3D<float>(rad(r[2]));
  const Matrix<float> expected = Maths::yRotationMatrix3D<float>(rad(10)) * Maths::xRotationMatrix3D<float>(rad(90));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(result[i][j], expected[i][j], 1e-5) << i << "," << j;
  for (int i = 0; i < 3; ++i) EXPECT_LE(std::fabs(r[i]), 180.0f);
}

TEST_F(MotionTest, SettingARotationOrPoseReplacesItWithoutAnnouncing) {
  ViewerSpinningMotion motion;
  QSignalSpy emitted(&motion, &ViewerMotion::rotationChanged);
  motion.setRotation(make<float>({1, 2, 3}));
  EXPECT_EQ(values(motion.getRotation()), std::vector<float>({1, 2, 3}));
  // Canonical pose 2's rotation is (0,90,0), the same as "Standard pose 2"; setting a pose, a
  // vector or the same value never emits rotationChanged.
  motion.setRotation(Pose::canonicalPose2());
  EXPECT_EQ(values(motion.getRotation()), std::vector<float>({0, 90, 0}));
  motion.setRotation(motion.getRotation());
  EXPECT_EQ(emitted.count(), 0);
}

}  // namespace
