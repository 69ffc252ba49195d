/*
 * Tests ViewerPosePanel through its widget tree, acting as a user would. The fixture finds group
 * boxes by title and input boxes by a caption label inside a group, then reads or sets their spin
 * boxes and picks combo entries. The tests check the layout, ranges and first values, and that the
 * setters show values without emitting any of the panel's signals. They also check that user edits
 * emit whole vectors or single values, and how the background colour dialog, the projection
 * strength and the bounding-box switch behave. A new panel with no parent is built for every test.
 */
#include "viewer/viewerposepanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include "tests/guitesting.h"
#include "tests/testing.h"
#include "viewer/qinputbox.h"

namespace {

class ViewerPosePanelTest : public GuiTest {
protected:
  ViewerPosePanel panel{nullptr};

  // Returns the first group whose title matches exactly; on a miss it records a non-fatal failure
  // and returns nullptr.
  QGroupBox* groupBox(const QString& title) {
    for (QGroupBox* g : panel.findChildren<QGroupBox*>())
      if (g->title() == title) return g;
    ADD_FAILURE() << "no group " << title.toStdString();
    return nullptr;
  }
  // The input box of a group with this caption.
  QInputBox* inputBox(const QString& title, const QString& caption) {
    // The search stays inside one group because captions repeat across groups ("x " is in both
    // Rotation and Translation). A caption matches any label of the box, and trailing spaces
    // count.
    for (QInputBox* box : groupBox(title)->findChildren<QInputBox*>())
      for (QLabel* label : box->findChildren<QLabel*>())
        if (label->text() == caption) return box;
    ADD_FAILURE() << "no box " << caption.toStdString() << " in " << title.toStdString();
    return nullptr;
  }
  QComboBox* combo(const QString& title) { return groupBox(title)->findChild<QComboBox*>(); }
  QCheckBox* showBox() { return groupBox("Bounding box")->findChild<QCheckBox*>(); }
  // The value the panel currently shows, read from the box's spin box.
  static int shown(QInputBox* box) { return box->findChild<QSpinBox*>()->value(); }
  // A change made by the user in the box's spin box.
  static void userSets(QInputBox* box, int value) { box->findChild<QSpinBox*>()->setValue(value); }
  // Setting the index alone does not emit textActivated, which Qt sends only for a user's choice,
  // so the pick is completed by emitting it by hand.
  static void userPicks(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text));
    emit combo->textActivated(text);
  }

  // Every signal of the panel, counted.
  std::vector<std::unique_ptr<QSignalSpy>> spyOnAll() {
    // Only the methods from methodOffset onwards are scanned, so the spies cover the signals
    // declared by ViewerPosePanel itself and none inherited from QWidget or QObject.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject* meta = panel.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
      if (meta->method(i).methodType() == QMetaMethod::Signal)
        spies.push_back(std::make_unique<QSignalSpy>(&panel, ("2" + meta->method(i).methodSignature()).constData()));
    return spies;
  }
  // The sum of emissions over all spies, so a single zero check covers every signal.
  static int total(const std::vector<std::unique_ptr<QSignalSpy>>& spies) {
    int n = 0;
    for (const auto& s : spies) n += s->count();
    return n;
  }
};

// Each row names a box by group and caption, then gives its range, the suffix label it must carry
// and the value shown before any setter runs.
TEST_F(ViewerPosePanelTest, GroupsCaptionsRangesAndSuffixes) {
  struct Box {
    const char* group;
    const char* caption;
    int minimum, maximum;
    const char* suffix;
    int first;
  };
  const Box boxes[] = {
      {"Rotation", "x ", -180, 180, " deg.", 0},      {"Rotation", "y ", -180, 180, " deg.", 0},
      {"Rotation", "z ", -180, 180, " deg.", 0},      {"Translation", "x ", -100, 100, " %", 0},
      {"Translation", "y ", -100, 100, " %", 0},      {"Zoom", "", 5, 1000, " %", 100},
      {"Light", "Ambient  ", 0, 255, " ", 0},         {"Light", "Diffuse  ", 0, 255, " ", 0},
      {"Light", "Specular ", 0, 255, " ", 0},         {"Projection", "Strength ", 1, 5, " ", 1},
      {"Bounding box", "Scaling", 100, 110, "%", 100},
  };
  for (const Box& b : boxes) {
    QInputBox* box = inputBox(b.group, b.caption);
    ASSERT_NE(box, nullptr);
    const auto* spin = box->findChild<QSpinBox*>();
    EXPECT_EQ(spin->minimum(), b.minimum) << b.caption;
    EXPECT_EQ(spin->maximum(), b.maximum) << b.caption;
    // The Zoom box starts at 100, and the Projection strength and bounding-box scaling start at
    // their minimum.
    EXPECT_EQ(shown(box), b.first) << b.caption;
    QStringList labels;
    for (QLabel* l : box->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains(b.suffix)) << b.caption;
  }

  QStringList titles;
  for (QGroupBox* g : panel.findChildren<QGroupBox*>()) titles << g->title();
  // The titles come in the order findChildren yields, so this also fixes the order of the groups.
  EXPECT_EQ(titles, (QStringList{"Rotation", "Translation", "Zoom", "Light", "Background", "Projection",
                                 "Bounding box"}));
  QStringList backgroundLabels;
  for (QLabel* l : groupBox("Background")->findChildren<QLabel*>()) backgroundLabels << l->text();
  EXPECT_EQ(backgroundLabels, (QStringList{"Color ", "Type "}));
  EXPECT_EQ(groupBox("Background")->findChild<QPushButton*>()->text(), "Select...");
  // Every item text of a combo, in index order.
  auto items = [](QComboBox* c) {
    QStringList list;
    for (int i = 0; i < c->count(); ++i) list << c->itemText(i);
    return list;
  };
  EXPECT_EQ(items(combo("Background")), (QStringList{"Gradient", "Uniform"}));
  EXPECT_EQ(items(combo("Projection")), (QStringList{"Perspective", "Orthographic"}));
  // Perspective is chosen at start, and the check box below starts checked.
  EXPECT_EQ(combo("Projection")->currentIndex(), 0);
  EXPECT_EQ(showBox()->text(), "Show bounding box");
  EXPECT_TRUE(showBox()->isChecked());
}

TEST_F(ViewerPosePanelTest, SettersShowValuesAndEmitNothing) {
  const auto spies = spyOnAll();
  // Ten signals are expected, so any signal added to or removed from the panel shows up here
  // first.
  ASSERT_EQ(spies.size(), 10u);

  // Display values are whole degrees: 12.5 shows 13, -0.5 shows 0 and 179.6 shows 180.
  panel.setRotation(make<float>({12.5f, -0.5f, 179.6f}));
  EXPECT_EQ(shown(inputBox("Rotation", "x ")), 13);
  EXPECT_EQ(shown(inputBox("Rotation", "y ")), 0);
  EXPECT_EQ(shown(inputBox("Rotation", "z ")), 180);
  // 200 is outside the -180..180 range, so the spin box shows its maximum, 180.
  panel.setRotation(make<float>({200.0f, 0.0f, 0.0f}));
  EXPECT_EQ(shown(inputBox("Rotation", "x ")), 180);

  // The scaling is set before setPose, and the expected table shows that setPose leaves it at 105.
  panel.setBoundingBoxScaling(105);
  Pose pose;
  pose.setRotation(make<float>({10, 20, 30}));
  pose.setTranslation(make<int>({-5, 6}));
  pose.setZoom(250);
  pose.setAmbientLight(80);
  pose.setDiffuseLight(128);
  pose.setSpecularLight(129);
  panel.setPose(pose);
  // Each box paired with the pose value it must show.
  const std::pair<QInputBox*, int> expected[] = {
      {inputBox("Rotation", "x "), 10},         {inputBox("Rotation", "y "), 20},
      {inputBox("Rotation", "z "), 30},         {inputBox("Translation", "x "), -5},
      {inputBox("Translation", "y "), 6},       {inputBox("Zoom", ""), 250},
      {inputBox("Light", "Ambient  "), 80},     {inputBox("Light", "Diffuse  "), 128},
      {inputBox("Light", "Specular "), 129},    {inputBox("Bounding box", "Scaling"), 105},
  };
  for (const auto& [box, value] : expected) EXPECT_EQ(shown(box), value);

  BackgroundGL red;
  red.setColor(make<int>({255, 0, 0}));
  red.setGradientEnabled(false);
  panel.setBackground(red);
  EXPECT_EQ(combo("Background")->currentText(), "Uniform");
  // None of the setters above, setBackground included, emitted any spied signal.
  EXPECT_EQ(total(spies), 0);
}

TEST_F(ViewerPosePanelTest, UserChangesSendWholeValues) {
  std::vector<std::vector<float>> rotations;
  std::vector<std::vector<int>> translations;
  // The lambdas store the plain components of each vector sent, so whole vectors can be compared.
  QObject::connect(&panel, &ViewerPosePanel::rotationChanged, [&](const Vector<float>& r) { rotations.push_back(values(r)); });
  QObject::connect(&panel, &ViewerPosePanel::translationChanged,
          [&](const Vector<int>& t) { translations.push_back(values(t)); });
  QSignalSpy zoom(&panel, &ViewerPosePanel::zoomChanged);
  QSignalSpy specular(&panel, &ViewerPosePanel::specularLightChanged);
  QSignalSpy scaling(&panel, &ViewerPosePanel::boundingBoxScalingChanged);

  // The setter provides the other components: changing y alone to 45 sends {1, 45, 3}.
  panel.setRotation(make<float>({1, 2, 3}));
  userSets(inputBox("Rotation", "y "), 45);
  ASSERT_EQ(rotations.size(), 1u);
  EXPECT_EQ(rotations[0], (std::vector<float>{1, 45, 3}));
  userSets(inputBox("Translation", "x "), -30);
  ASSERT_EQ(translations.size(), 1u);
  // The untouched translation y is still 0, so the sent vector is {-30, 0}.
  EXPECT_EQ(translations[0], (std::vector<int>{-30, 0}));
  userSets(inputBox("Zoom", ""), 300);
  userSets(inputBox("Light", "Specular "), 7);
  userSets(inputBox("Bounding box", "Scaling"), 104);
  ASSERT_EQ(zoom.count(), 1);
  EXPECT_EQ(zoom[0][0].toInt(), 300);
  ASSERT_EQ(specular.count(), 1);
  EXPECT_EQ(specular[0][0].toInt(), 7);
  ASSERT_EQ(scaling.count(), 1);
  EXPECT_EQ(scaling[0][0].toInt(), 104);
}

TEST_F(ViewerPosePanelTest, BackgroundTypeAndColour) {
  std::vector<BackgroundGL> sent;
  QObject::connect(&panel, &ViewerPosePanel::backgroundChanged, [&](const BackgroundGL& b) { sent.push_back(b); });

  BackgroundGL red;
  // A four-element colour, so alpha 200 is part of the background the panel starts from.
  red.setColor(make<int>({255, 0, 0, 200}));
  panel.setBackground(red);
  userPicks(combo("Background"), "Uniform");
  // Picking the choice that is already current still sends, which is why two backgrounds arrive.
  userPicks(combo("Background"), "Uniform");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(values(sent[0].getColor()), (std::vector<int>{255, 0, 0, 200}));
  EXPECT_FALSE(sent[0].isGradientEnabled());
  EXPECT_FALSE(sent[1].isGradientEnabled());

  auto* select = groupBox("Background")->findChild<QPushButton*>();
  // No colour answer is queued, so this dialog round yields no colour.
  QTest::mouseClick(select, Qt::LeftButton);
  EXPECT_EQ(sent.size(), 2u) << "a cancelled dialog sends nothing";
  ASSERT_EQ(ui.colorRequests.size(), 1u);
  // The dialog opens on the opaque colour (alpha 255), even though the background's alpha is 200.
  EXPECT_EQ(ui.colorRequests[0].initial, QColor(255, 0, 0, 255));
  EXPECT_EQ(ui.colorRequests[0].title, "");
  EXPECT_EQ(ui.colorRequests[0].options, QColorDialog::DontUseNativeDialog);
  EXPECT_TRUE(ui.colorRequests[0].hasParent);

  // Queues the colour the next dialog round returns.
  ui.colorAnswers.push_back(QColor(1, 2, 3));
  QTest::mouseClick(select, Qt::LeftButton);
  ASSERT_EQ(sent.size(), 3u);
  // The chosen red, green and blue replace the old ones while alpha stays at 200.
  EXPECT_EQ(values(sent[2].getColor()), (std::vector<int>{1, 2, 3, 200}));
  EXPECT_FALSE(sent[2].isGradientEnabled());
  userPicks(combo("Background"), "Gradient");
  ASSERT_EQ(sent.size(), 4u);
  // Switching to Gradient keeps the colour chosen before.
  EXPECT_EQ(values(sent[3].getColor()), (std::vector<int>{1, 2, 3, 200}));
  EXPECT_TRUE(sent[3].isGradientEnabled());
}

TEST_F(ViewerPosePanelTest, ProjectionTypeAndStrength) {
  std::vector<ProjectionGL> sent;
  QObject::connect(&panel, &ViewerPosePanel::projectionChanged, [&](const ProjectionGL& p) { sent.push_back(p); });
  QInputBox* strength = inputBox("Projection", "Strength ");

  // The sequence sends four projections: strength 3, then orthographic with strength 1, then
  // perspective with 3 again, then 4.
  userSets(strength, 3);
  userPicks(combo("Projection"), "Orthographic");
  // Orthographic disables the strength box, and Perspective enables it again with its earlier
  // value.
  EXPECT_FALSE(strength->isEnabled());
  userPicks(combo("Projection"), "Perspective");
  EXPECT_TRUE(strength->isEnabled());
  userSets(strength, 4);
  ASSERT_EQ(sent.size(), 4u);
  const std::pair<bool, float> expected[] = {{true, 3.0f}, {false, 1.0f}, {true, 3.0f}, {true, 4.0f}};
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].isPerspective(), expected[i].first) << i;
    EXPECT_EQ(sent[i].getPerspectiveStrength(), expected[i].second) << i;
  }
}

TEST_F(ViewerPosePanelTest, ShowBoundingBoxDrivesScaling) {
  QSignalSpy toggled(&panel, &ViewerPosePanel::boundingBoxToggled);
  QInputBox* scaling = inputBox("Bounding box", "Scaling");
  // The click lands 5 pixels from the left edge at mid height, inside the check box. The box
  // starts checked, so the first click sends false and disables scaling.
  QTest::mouseClick(showBox(), Qt::LeftButton, Qt::NoModifier, QPoint(5, showBox()->height() / 2));
  ASSERT_EQ(toggled.count(), 1);
  EXPECT_FALSE(toggled[0][0].toBool());
  EXPECT_FALSE(scaling->isEnabled());
  QTest::mouseClick(showBox(), Qt::LeftButton, Qt::NoModifier, QPoint(5, showBox()->height() / 2));
  ASSERT_EQ(toggled.count(), 2);
  EXPECT_TRUE(toggled[1][0].toBool());
  EXPECT_TRUE(scaling->isEnabled());
}

}  // namespace
