/*
 * Tests ShapeViewerListBox, a list widget with one row per painter. The add helper builds each
 * painter from a three-point shape, an optional colour, a name counter, a selection state and a
 * path. The fixture keeps every shape and painter for the test's lifetime and passes raw pointers
 * through setPainters. The tests check row texts, tooltips, preselection, colour swatch icons and
 * which keys become requests.
 */
#include "app/shapeviewerlistbox.h"

#include <QPainter>
#include <QSignalSpy>
#include <memory>

#include "painters/shapepaintergl.h"
#include "shapes/vertices.h"
#include "tests/guitesting.h"
#include "tests/testing.h"
#include "viewer/shapeviewerpaintergl.h"

namespace {

// The smallest concrete painter; its drawing is empty because these tests never render.
class PlainPainter : public ShapePainterGL<float> {
public:
  void glDrawShape() const override {}
};

class ShapeViewerListBoxTest : public GuiTest {
protected:
  // The attributes are cleared first, so a row without a given colour has no colour defined.
  ShapeViewerPainterGL* add(const std::string& name, int counter, const std::vector<int>& color, bool selected) {
    auto shape = std::make_unique<Vertices<float>>(3, 0, 0, 0);
    shape->setName(name);
    auto* proxy = new PlainPainter;
    proxy->setShape(*shape);
    ShapePainterAttributesGL a = proxy->getAttributes();
    a.clear();
    if (!color.empty()) a.setColor(Vector<int>(color));
    proxy->setAttributes(a);
    auto painter = std::make_unique<ShapeViewerPainterGL>();
    painter->setProxy(proxy);
    painter->setNameCounter(counter);
    painter->setSelected(selected);
    painter->setDescription("/d/" + name + ".vx");
    shapes.push_back(std::move(shape));
    painters.push_back(std::move(painter));
    return painters.back().get();
  }
  std::vector<ShapeViewerPainterGL*> all() const {
    std::vector<ShapeViewerPainterGL*> result;
    for (const auto& p : painters) result.push_back(p.get());
    return result;
  }
  QColor swatchCentre(int row) const {
    // Renders the row's icon at swatch size, which is taken from a throwaway swatch, and samples
    // its centre pixel, away from the outline.
    const QImage image = list.item(row)->icon().pixmap(list.buildListItemPixmap(make<int>({0, 0, 0})).size()).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
  }

  std::vector<std::unique_ptr<Vertices<float>>> shapes;
  std::vector<std::unique_ptr<ShapeViewerPainterGL>> painters;
  ShapeViewerListBox list{nullptr};
};

}  // namespace

TEST_F(ShapeViewerListBoxTest, RowsShowNamesCountersSwatchesAndPaths) {
  add("a", 1, {255, 0, 0}, false);
  add("a", 2, {0, 170, 0}, true);
  add("Pâté", 1, {}, false);
  QSignalSpy selection(&list, &QListWidget::itemSelectionChanged);
  list.setPainters(all());
  // Filling the list with a preselected painter selects its row without emitting
  // itemSelectionChanged.
  EXPECT_EQ(selection.count(), 0);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.item(0)->text(), "a");
  // A counter of 1 shows the bare name, and a counter of 2 appends "[2]"; the tooltip is the
  // painter's description.
  EXPECT_EQ(list.item(1)->text(), "a[2]");
  EXPECT_EQ(list.item(2)->text(), QString::fromUtf8("Pâté"));
  EXPECT_EQ(list.item(1)->toolTip(), "/d/a.vx");
  EXPECT_EQ(list.item(2)->toolTip(), QString::fromUtf8("/d/Pâté.vx"));
  EXPECT_FALSE(list.item(0)->isSelected());
  EXPECT_TRUE(list.item(1)->isSelected());
  EXPECT_EQ(swatchCentre(0), QColor(255, 0, 0));
  EXPECT_EQ(swatchCentre(1), QColor(0, 170, 0));
  // A painter with no colour defined gets a mid-grey 128 swatch.
  EXPECT_EQ(swatchCentre(2), QColor(128, 128, 128));
  EXPECT_EQ(list.selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(ShapeViewerListBoxTest, SwatchIsFilledWithABlackOutline) {
  const QImage image = list.buildListItemPixmap(make<int>({10, 20, 30})).toImage();
  QPixmap probe(10, 10);
  QPainter painter(&probe);
  // The swatch is square, its side the font's line spacing minus 4, with black edge pixels around
  // the fill colour.
  EXPECT_EQ(image.width(), painter.fontMetrics().lineSpacing() - 4);
  EXPECT_EQ(image.height(), image.width());
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() / 2), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(10, 20, 30));
}

TEST_F(ShapeViewerListBoxTest, DeleteAndVAskTheMediatorOtherKeysMoveTheSelection) {
  add("a", 1, {1, 2, 3}, false);
  add("b", 1, {1, 2, 3}, true);
  list.setPainters(all());
  QSignalSpy deletion(&list, &ShapeViewerListBox::deletionRequested);
  QSignalSpy visibility(&list, &ShapeViewerListBox::toggleVisibilityRequested);
  QTest::keyClick(&list, Qt::Key_Delete);
  // Delete, Shift+V and plain V only emit requests; the list leaves deletion and visibility to
  // whatever receives them.
  QTest::keyClick(&list, Qt::Key_V, Qt::ShiftModifier);
  QTest::keyClick(&list, Qt::Key_V);
  EXPECT_EQ(deletion.count(), 1);
  EXPECT_EQ(visibility.count(), 2);
  list.setCurrentRow(1);
  QTest::keyClick(&list, Qt::Key_Up);
  // Other keys keep the normal list navigation, so Up moves the current row from 1 to 0.
  EXPECT_EQ(list.currentRow(), 0);
}
