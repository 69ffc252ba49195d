/*
 * Drives the viewer animation, which steps a window of loaded shapes through a painter list and
 * shows only the shapes in that window. The fixture builds wrapper painters around vertices
 * painters, gives their list to the animation and configures step, repeat, circular mode and
 * timeout. It then starts the animation with toggle and calls the makeOneStep slot by name instead
 * of waiting for the timer. The tests record the emitted indexes and which proxies are visible.
 * They also check painter removal, timer interval updates and the setup dialog's clamping.
 */
#include "viewer/vieweranimation.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <memory>

#include "painters/verticespaintergl.h"
#include "tests/guitesting.h"
#include "viewer/shapeviewerpaintergl.h"
#include "viewer/vieweranimationdialog.h"
#include "viewer/vieweranimationeditor.h"

namespace {

// A painter that is no loaded shape.
class PlainPainter : public PainterGL<float> {
public:
  // Empty box, opaque, draws nothing: only its place in the list matters.
  BoundingBox<float> boundingBox() const override { return BoundingBox<float>(); }
  bool isOpaque() const override { return true; }
  void glDraw() const override {}
};

class AnimationTest : public GuiTest {
protected:
  // n loaded shapes, each a wrapper around a vertices painter.
  void makeShapes(int n) {
    for (int i = 0; i < n; ++i) {
      auto wrapper = std::make_unique<ShapeViewerPainterGL>();
      wrapper->setProxy(new VerticesPainterGL<float>);
      // The unique_ptr keeps ownership in wrappers while the animation only gets raw pointers
      // through list.
      list.push_back(wrapper.get());
      wrappers.push_back(std::move(wrapper));
    }
    // The whole list is handed over again, so shapes from earlier calls stay in it.
    animation.setPainters(list);
  }
  void configure(int step, bool autoRepeat, bool circular, int timeout = 100000) {
    ViewerAnimationConfig config;
    config.setStepSize(step);
    config.setAutoRepeat(autoRepeat);
    config.setCircular(circular);
    config.setTimeout(timeout);
    animation.setConfig(config);
  }
  // The positions shown, and what each tick announced: starts, then ticks.
  std::vector<int> run(int ticks, std::vector<std::vector<int>>* shown = nullptr) {
    // The spy exists before toggle, so the index announced at the start is the first entry.
    QSignalSpy emitted(&animation, &ViewerAnimation::currentIndexChanged);
    animation.toggle();
    if (shown != nullptr) shown->push_back(visible());
    for (int i = 0; i < ticks; ++i) {
      // invokeMethod finds makeOneStep by name through the meta-object and returns false if no
      // such invokable method exists.
      EXPECT_TRUE(QMetaObject::invokeMethod(&animation, "makeOneStep"));
      if (shown != nullptr) shown->push_back(visible());
    }
    std::vector<int> indexes;
    for (const QList<QVariant>& args : emitted) indexes.push_back(args[0].toInt());
    return indexes;
  }
  std::vector<int> visible() const {
    std::vector<int> out;
    for (std::size_t k = 0; k < list.size(); ++k) {
      auto* wrapper = dynamic_cast<ShapeViewerPainterGL*>(list[k]);
      // Painters that are not wrappers are skipped; wrappers built by makeShapes always have a
      // proxy, so getProxy is not null-checked.
      if (wrapper != nullptr && wrapper->getProxy()->isVisible()) out.push_back(static_cast<int>(k));
    }
    return out;
  }

  ViewerAnimation animation;
  std::vector<std::unique_ptr<ShapeViewerPainterGL>> wrappers;
  std::vector<PainterGL<float>*> list;
};

TEST_F(AnimationTest, WindowSequences) {
  struct Case {
    const char* name;
    int n;
    int step;
    bool autoRepeat;
    bool circular;
    int ticks;
    std::vector<int> expected;
  };
  // Back and forth turns at 4 without repeating it, but shows 0 twice at the start. Without
  // repeat, ticks after reaching 4 emit nothing. Step 2 moves by two and wraps to 0. With one
  // shape or none, every tick announces 0.
  const std::vector<Case> cases = {
      {"circular", 5, 1, true, true, 6, {0, 1, 2, 3, 4, 0, 1}},
      {"back and forth", 5, 1, true, false, 11, {0, 1, 2, 3, 4, 3, 2, 1, 0, 0, 1, 2}},
      {"once", 5, 1, false, true, 6, {0, 1, 2, 3, 4}},
      {"step 2", 5, 2, true, true, 3, {0, 2, 4, 0}},
      {"one shape back and forth", 1, 1, true, false, 4, {0, 0, 0, 0, 0}},
      {"empty list", 0, 1, true, true, 3, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wrappers.clear();
    list.clear();
    makeShapes(c.n);
    configure(c.step, c.autoRepeat, c.circular);
    EXPECT_EQ(run(c.ticks), c.expected);
    // Stop an animation that is still running, so the next case starts afresh with toggle.
    if (animation.isRunning()) animation.toggle();
  }
}

TEST_F(AnimationTest, ShowsOnlyTheWindow) {
  makeShapes(5);
  configure(2, true, true);
  std::vector<std::vector<int>> shown;
  run(3, &shown);
  // Step 2 shows two shapes at a time; the last window holds only shape 4 before wrapping.
  EXPECT_EQ(shown, (std::vector<std::vector<int>>{{0, 1}, {2, 3}, {4}, {0, 1}}));
}

TEST_F(AnimationTest, WithoutRepeatItStopsOnTheLastShape) {
  makeShapes(5);
  configure(1, false, true);
  run(5);
  EXPECT_FALSE(animation.isRunning());
  // The fifth tick stops it, and shape 4 stays the only visible one.
  EXPECT_EQ(visible(), std::vector<int>({4}));
}

TEST_F(AnimationTest, AStepLargerThanTheListShowsEverything) {
  makeShapes(3);
  configure(10, true, true);
  std::vector<std::vector<int>> shown;
  run(2, &shown);
  // A step of 10 over 3 shapes covers all of them at every position.
  for (const auto& s : shown) EXPECT_EQ(s, std::vector<int>({0, 1, 2}));
}

TEST_F(AnimationTest, OtherPaintersCountButKeepTheirVisibility) {
  makeShapes(3);
  PlainPainter plain;
  list.insert(list.begin() + 1, &plain);
  animation.setPainters(list);
  configure(1, true, true);
  std::vector<std::vector<int>> shown;
  // The plain painter at index 1 takes a step of its own and is announced, but nothing becomes
  // visible there; the wrappers sit at positions 0, 2 and 3.
  EXPECT_EQ(run(3, &shown), std::vector<int>({0, 1, 2, 3}));
  EXPECT_EQ(shown, (std::vector<std::vector<int>>{{0}, {}, {2}, {3}}));
}

TEST_F(AnimationTest, ARemovedPainterIsDropped) {
  makeShapes(4);
  configure(1, true, true);
  run(1);
  // It is removed from the animation before the wrapper is destroyed, so later steps never reach
  // the destroyed painter.
  animation.removePainter(*list[2]);
  wrappers[2].reset();
  EXPECT_EQ(animation.getPainters().size(), 3u);
  // Runs on over the remaining shapes (clean under the address sanitizer).
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(QMetaObject::invokeMethod(&animation, "makeOneStep"));
  // One step left the index at 1; four more over the three remaining painters run 2, 0, 1, 2.
  EXPECT_EQ(animation.getCurrentIndex(), 2);
}

TEST_F(AnimationTest, ANewTimeoutReachesARunningTimerOnly) {
  configure(1, true, true, 1000);
  animation.setConfig(animation.getConfig());
  animation.toggle();
  // Starting uses the configured 1000; a config set while running changes the live interval to
  // 250.
  EXPECT_EQ(animation.timerInterval(), 1000);
  configure(1, true, true, 250);
  EXPECT_EQ(animation.timerInterval(), 250);
  animation.toggle();
  configure(1, true, true, 400);
  // After stopping, a new timeout does not reach the idle timer until the next start.
  EXPECT_EQ(animation.timerInterval(), 250);
  animation.toggle();
  EXPECT_EQ(animation.timerInterval(), 400);
}

TEST_F(AnimationTest, EditorClampsAndDialogForwards) {
  ViewerAnimationConfig config;
  config.setTimeout(0);
  config.setStepSize(0);
  config.setAutoRepeat(false);
  config.setCircular(false);
  ViewerAnimationDialog dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Animation setup");
  dialog.setConfig(config);
  const ViewerAnimationConfig shown = dialog.getConfig();
  // Zero timeout and zero step are raised to the editor's minima, 10 and 1.
  EXPECT_EQ(shown.getTimeout(), 10);
  EXPECT_EQ(shown.getStepSize(), 1);
  EXPECT_FALSE(shown.isAutoRepeat());
  EXPECT_FALSE(shown.isCircular());

  auto spins = dialog.findChildren<QSpinBox*>();
  ASSERT_EQ(spins.size(), 2);
  EXPECT_EQ(std::make_pair(spins[0]->minimum(), spins[0]->maximum()), std::make_pair(10, 5000));
  EXPECT_EQ(std::make_pair(spins[1]->minimum(), spins[1]->maximum()), std::make_pair(1, 100));
  QStringList checks;
  for (auto* c : dialog.findChildren<QCheckBox*>()) checks << c->text();
  EXPECT_EQ(checks, QStringList({"Automatically repeat", "Circular animation"}));
  QStringList buttons;
  for (auto* b : dialog.findChildren<QPushButton*>()) buttons << b->text();
  EXPECT_EQ(buttons, QStringList({"Start", "Cancel"}));
  // The first button is Start, and clicking it accepts the dialog.
  dialog.findChildren<QPushButton*>()[0]->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
