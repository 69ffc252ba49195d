/*
 * Tests ShapeViewerAttributesEditor, which shows a set of painter attributes in which each
 * attribute may be undefined. The fixture switches the editor to immediate mode, enables it, and
 * collects its spin boxes, check boxes and combos in the child order named on the fields. defined
 * renders a set as text, so two sets compare field by field and the values of undefined fields
 * never matter. The tests cover the start state, the conversion between codes and texts, showing
 * and reading back without signals, announcements in immediate mode, the colour dialog through the
 * ui stub, and Apply and Cancel outside immediate mode.
 */
#include "app/shapeviewerattributeseditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <sstream>

#include "tests/guitesting.h"
#include "tests/testing.h"

namespace {

// clear leaves every attribute undefined, so each test defines only what it sets.
ShapePainterAttributesGL undefined() {
  ShapePainterAttributesGL a;
  a.clear();
  return a;
}

// The defined attributes as text, undefined ones as "-".
std::string defined(const ShapePainterAttributesGL& a) {
  std::ostringstream out;
  // The lambda is generic so that one helper prints numbers, enums and strings; when use is false
  // it prints "-" whatever the value is.
  auto field = [&out](bool use, auto value) {
    if (use)
      out << value << ' ';
    else
      out << "- ";
  };
  // getColor is called only when the colour is defined, and the colour is printed as its list of
  // components.
  field(a.useColor(), a.useColor() ? testing::PrintToString(values(a.getColor())) : "");
  field(a.useDisplayMode(), a.getDisplayMode());
  field(a.useLineWidth(), a.getLineWidth());
  field(a.useTransparency(), a.getTransparency());
  field(a.useShininess(), a.getShininess());
  field(a.useVerticesSmoothing(), a.getVerticesSmoothing());
  field(a.useNormalsSmoothing(), a.getNormalsSmoothing());
  field(a.useSymbolSize(), a.getSymbolSize());
  field(a.useVertexSymbol(), a.getVertexSymbol());
  field(a.useVisibility(), a.useVisibility() && a.getVisibility());
  field(a.hasBeginCapFlag(), a.hasBeginCapFlag() && a.getBeginCapFlag());
  field(a.hasEndCapFlag(), a.hasEndCapFlag() && a.getEndCapFlag());
  return out.str();
}

class AttributesEditorTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // In immediate mode each edit emits attributesChanged at once; a fresh editor starts with this
    // mode off and disabled.
    editor.setImmediate(true);
    editor.setEnabled(true);
    spins = editor.findChildren<QSpinBox*>();
    checks = editor.findChildren<QCheckBox*>();
    combos = editor.findChildren<QComboBox*>();
  }
  QSpinBox* spin(int i) const { return spins.at(i); }
  QPushButton* button(const QString& text) const {
    for (QPushButton* b : editor.findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }

  ShapeViewerAttributesEditor editor{nullptr};
  QList<QSpinBox*> spins;  // symbol size, line width, opacity, shininess, V- and N-smoothing
  QList<QCheckBox*> checks;  // begin cap, end cap, visible
  QList<QComboBox*> combos;  // display mode, vertex symbol
};

}  // namespace

TEST_F(AttributesEditorTest, RowsRangesAndStartState) {
  ASSERT_EQ(spins.size(), 6);
  ASSERT_EQ(checks.size(), 3);
  // Every spin box reaches down to −1, which it shows as a blank; this is how an undefined value
  // appears, which is why all six start showing " ".
  const int maxima[] = {1000, 100, 255, 128, 25, 25};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(spin(i)->minimum(), -1);
    EXPECT_EQ(spin(i)->maximum(), maxima[i]);
    EXPECT_EQ(spin(i)->text(), " ");
  }
  EXPECT_EQ(checks[0]->text(), "Off");
  EXPECT_EQ(checks[2]->text(), "On");
  // All three tri-state boxes start partially checked, the state that stands for an undefined
  // flag.
  for (QCheckBox* c : checks) EXPECT_EQ(c->checkState(), Qt::PartiallyChecked);
  ShapeViewerAttributesEditor fresh(nullptr);
  EXPECT_FALSE(fresh.isEnabled());
  EXPECT_FALSE(fresh.isImmediate());
  // The Apply button is hidden in immediate mode.
  EXPECT_FALSE(button("Apply")->isVisibleTo(&editor));
}

TEST_F(AttributesEditorTest, CodesAndTexts) {
  const char* modes[] = {"", "Symbol", "Curve", "Symbol+Curve", "Mesh", "Surface"};
  const char* symbols[] = {"", "Dot", "Sphere", "Cube", "Tetrahedron", "Diamond"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(editor.displayModeString(static_cast<DisplayModeGL>(i)), modes[i]);
    EXPECT_EQ(editor.displayModeCode(modes[i]), i);
    EXPECT_EQ(editor.vertexSymbolString(static_cast<VertexSymbolGL>(i)), symbols[i]);
    EXPECT_EQ(editor.vertexSymbolCode(symbols[i]), i);
  }
  // Codes outside 0 to 5 give a null QString. Unknown text gives code 0, the same as the empty
  // item, and matching is case-sensitive, so "dot" is unknown.
  EXPECT_TRUE(editor.displayModeString(static_cast<DisplayModeGL>(6)).isNull());
  EXPECT_TRUE(editor.vertexSymbolString(static_cast<VertexSymbolGL>(-1)).isNull());
  EXPECT_EQ(editor.displayModeCode("Wire"), 0);
  EXPECT_EQ(editor.vertexSymbolCode("dot"), 0);
}

TEST_F(AttributesEditorTest, ShowsDefinedValuesAndReturnsThemWithoutAnnouncing) {
  QSignalSpy changed(&editor, &ShapeViewerAttributesEditor::attributesChanged);
  ShapePainterAttributesGL a = undefined();
  a.setSymbolSize(2.7f);
  a.setTransparency(128);
  a.setVerticesSmoothing(3);
  a.setColor(make<int>({1, 2, 3}));
  a.setEndCapFlag(false);
  a.setVisibility(true);
  a.setDisplayMode(DisplaySurface);
  a.setVertexSymbol(SymbolCube);
  editor.setAttributes(a);
  // setAttributes only shows the values; it never announces them.
  EXPECT_EQ(changed.count(), 0);
  // The symbol size 2.7 is shown as 2 by the integer spin box, and getAttributes returns 2, as the
  // expected value below records.
  EXPECT_EQ(spin(0)->value(), 2);
  EXPECT_EQ(spin(1)->text(), " ");
  EXPECT_EQ(combos[0]->currentText(), "Surface");
  EXPECT_EQ(combos[1]->currentText(), "Cube");
  // The begin-cap flag was never set, so it stays partial; a flag set to false shows as unchecked.
  EXPECT_EQ(checks[0]->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(checks[1]->checkState(), Qt::Unchecked);
  EXPECT_EQ(checks[2]->checkState(), Qt::Checked);

  const ShapePainterAttributesGL back = editor.getAttributes();
  ShapePainterAttributesGL expected = a;
  expected.setSymbolSize(2);
  EXPECT_EQ(defined(back), defined(expected));
  EXPECT_FALSE(back.useLineWidth());
  EXPECT_FALSE(back.hasBeginCapFlag());

  // clear returns the editor to all-undefined, also without announcing.
  editor.clear();
  EXPECT_EQ(defined(editor.getAttributes()), defined(undefined()));
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(AttributesEditorTest, ImmediateEditsAnnounceAtOnceSmoothingOnEnter) {
  editor.setAttributes(undefined());
  QSignalSpy changed(&editor, &ShapeViewerAttributesEditor::attributesChanged);
  // Selecting the blank first makes the typed digit replace it.
  spin(0)->selectAll();
  QTest::keyClicks(spin(0), "5");
  EXPECT_EQ(changed.count(), 1);
  ShapePainterAttributesGL expected = undefined();
  expected.setSymbolSize(5);
  EXPECT_EQ(defined(editor.getAttributes()), defined(expected));

  changed.clear();
  spin(4)->selectAll();
  QTest::keyClicks(spin(4), "10");
  // The smoothing spin (index 4) does not announce while text is typed; Enter announces once, and
  // each arrow step announces, so two Up steps take 10 to 12 and the count to 3.
  EXPECT_EQ(changed.count(), 0);
  QTest::keyClick(spin(4), Qt::Key_Enter);
  EXPECT_EQ(changed.count(), 1);
  QTest::keyClick(spin(4), Qt::Key_Up);
  QTest::keyClick(spin(4), Qt::Key_Up);
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(editor.getAttributes().getVerticesSmoothing(), 12);

  // Checking "Visible" out of its partial state defines visibility.
  changed.clear();
  // A state set from code also counts as an edit and defines the flag.
  checks[2]->setCheckState(Qt::Checked);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(editor.getAttributes().useVisibility());
  EXPECT_TRUE(editor.getAttributes().getVisibility());

  // The empty display-mode item leaves the mode undefined.
  emit combos[0]->activated(0);
  // Activating the empty item at index 0 makes the display mode undefined again.
  EXPECT_FALSE(editor.getAttributes().useDisplayMode());
}

TEST_F(AttributesEditorTest, ColourDialogAnswersAreTakenOnlyWhenAccepted) {
  ShapePainterAttributesGL a = undefined();
  a.setColor(make<int>({10, 20, 30}));
  editor.setAttributes(a);
  QSignalSpy changed(&editor, &ShapeViewerAttributesEditor::attributesChanged);
  button("Select...")->click();
  // ui records each colour request. With no answer queued, the dialog counts as cancelled, so the
  // colour and the signal count stay unchanged.
  ASSERT_EQ(ui.colorRequests.size(), 1u);
  EXPECT_EQ(ui.colorRequests[0].initial, QColor(10, 20, 30));
  // The request uses the current colour as the initial one, an empty title and the default
  // options.
  EXPECT_EQ(ui.colorRequests[0].title, "");
  EXPECT_EQ(ui.colorRequests[0].options, QColorDialog::ColorDialogOptions());
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(values(editor.getAttributes().getColor()), (std::vector<int>{10, 20, 30}));

  editor.clear();
  ui.colorAnswers.push_back(QColor(200, 100, 50));
  button("Select...")->click();
  // After clear the colour is undefined, so the initial colour is invalid; the queued answer is
  // accepted and announced once.
  EXPECT_FALSE(ui.colorRequests[1].initial.isValid());
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(values(editor.getAttributes().getColor()), (std::vector<int>{200, 100, 50}));
}

TEST_F(AttributesEditorTest, OutsideImmediateModeOnlyApplyAnnouncesAndCancelRestores) {
  // Outside immediate mode, edits wait for Apply and the Apply button is visible.
  ShapeViewerAttributesEditor buttons(nullptr);
  buttons.setEnabled(true);
  ShapePainterAttributesGL a = undefined();
  a.setLineWidth(3);
  buttons.setAttributes(a);
  QSignalSpy changed(&buttons, &ShapeViewerAttributesEditor::attributesChanged);
  // Index 1 is the line width, following the field order noted in the fixture.
  QSpinBox* width = buttons.findChildren<QSpinBox*>().at(1);
  width->setValue(7);
  EXPECT_EQ(changed.count(), 0);
  QPushButton* cancel = nullptr;
  QPushButton* apply = nullptr;
  for (QPushButton* b : buttons.findChildren<QPushButton*>()) {
    if (b->text() == "Cancel") cancel = b;
    if (b->text() == "Apply") apply = b;
  }
  EXPECT_TRUE(apply->isVisibleTo(&buttons));
  // Cancel restores the attributes last set without announcing; after Apply, the applied 9 becomes
  // the value that Cancel restores.
  cancel->click();
  EXPECT_EQ(width->value(), 3);
  EXPECT_EQ(changed.count(), 0);
  width->setValue(9);
  apply->click();
  EXPECT_EQ(changed.count(), 1);
  width->setValue(1);
  cancel->click();
  EXPECT_EQ(width->value(), 9);
}
