// The application's test fixture: a main window built with the fakes, the
// display scaling set, and small shape files in a temporary directory.
#ifndef CORVANE_TESTS_APP_APPTESTING_H
#define CORVANE_TESTS_APP_APPTESTING_H

#include <QListWidget>
#include <string>

#include "app/extendedshapeviewerpaintergl.h"
#include "app/shapeviewerlistbox.h"
#include "app/shapeviewermainwindow.h"
#include "app/shapeviewermediator.h"
#include "tests/guitesting.h"
#include "tests/tempdir.h"
#include "tests/testing.h"

namespace apptesting {

const std::string stackBody = "# 3\n# 2\n\n\n# 3\n0 0 0\n1 0 0\n0 1 0\n\n\n# 3\n0 0 1\n1 0 1\n0 1 1\n";
// One face over three vertices; triangleColors gives those vertices pure red, green and blue
// values.
const std::string triangle = "# 8\n# 3\n# 3\n0 0 0\n1 0 0\n0 1 0\n# 1\n0 1 2\n# 0\n";
const std::string triangleColors = "# 8\n# 3\n# 3\n255 0 0\n0 255 0\n0 0 255\n# 0\n# 0\n";
const std::string point = "# 6\n# 3\n# 1\n1 2 3\n";

// Three equal entries, so setScaling treats every axis alike.
inline Vector<float> uniform(float s) {
  Vector<float> v(3);
  for (int i = 0; i < 3; ++i) v[i] = s;
  return v;
}

class AppTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    window = new ShapeViewerMainWindow;
    // Each test starts from a fresh window with a scaling of one on each axis.
    window->setScaling(uniform(1));
  }
  void TearDown() override {
    // The window goes before GuiTest::TearDown, the reverse of the order SetUp builds them in.
    delete window;
    GuiTest::TearDown();
  }
  ShapeViewerMediator& mediator() const { return window->getMediator(); }
  ShapeViewerListBox& list() const { return *window->findChild<ShapeViewerListBox*>(); }
  ShapePainterGL<float>& proxy(int i) const { return *mediator().getPainters().at(i)->getProxy(); }
  std::vector<int> color(int i) const { return values(proxy(i).getAttributes().getColor()); }
  // Opens a new file holding text; returns its path.
  std::string open(const std::string& name, const std::string& text) {
    // The file stays in dir until the fixture is destroyed, so later steps of a test can reopen
    // it.
    const std::string path = dir.file(name, text);
    window->openShapeFile(QString::fromStdString(path));
    return path;
  }
  std::vector<std::string> lines(const std::string& text) const {
    std::vector<std::string> result;
    std::size_t start = 0;
    // "a\n\nb\n" gives "a", "" and "b"; text after the last newline, or a text with none, is
    // dropped.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      result.push_back(text.substr(start, end - start));
    return result;
  }
  void selectOnly(std::initializer_list<int> rows) {
    // Cleared first, so only the listed rows remain selected.
    list().clearSelection();
    for (int row : rows) list().item(row)->setSelected(true);
  }

  ShapeViewerMainWindow* window = nullptr;
  TempDir dir;
};

}  // namespace apptesting

#endif
