// Shared by the GUI test programs (test_viewer, test_app): the metatypes the
// signal spies need, fakes of the dialog and process seams that record each
// request and replay scripted answers, a fixture that starts every test with
// empty settings and fresh fakes, and helpers for GL widgets, drags and the
// standard error stream.
#ifndef CORVANE_TESTS_GUITESTING_H
#define CORVANE_TESTS_GUITESTING_H

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaType>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QSettings>
#include <QTest>
#include <deque>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "linalg/vremivector.h"
#include "shapes/boundingbox.h"
#include "viewer/backgroundgl.h"
#include "viewer/pose.h"
#include "viewer/processrunner.h"
#include "viewer/projectiongl.h"
#include "viewer/uiservices.h"

Q_DECLARE_METATYPE(Pose)
Q_DECLARE_METATYPE(BackgroundGL)
Q_DECLARE_METATYPE(ProjectionGL)
Q_DECLARE_METATYPE(BoundingBox<float>)
Q_DECLARE_METATYPE(Vector<float>)
Q_DECLARE_METATYPE(Vector<int>)

inline void registerGuiTestTypes() {
  qRegisterMetaType<Pose>("Pose");
  qRegisterMetaType<BackgroundGL>("BackgroundGL");
  qRegisterMetaType<ProjectionGL>("ProjectionGL");
  qRegisterMetaType<BoundingBox<float>>("BoundingBox<float>");
  qRegisterMetaType<Vector<float>>("Vector<float>");
  qRegisterMetaType<Vector<int>>("Vector<int>");
}

struct SaveFileRequest {
  QString caption;
  QString directory;
  QString filter;
};

struct ColorRequest {
  QColor initial;
  QString title;
  QColorDialog::ColorDialogOptions options;
  bool hasParent = false;
};

// Answers are taken from the front of each queue; an empty queue answers as a
// cancelled dialog (empty name, rejected dialog, no number, invalid colour)
// and a message box as if its default button were clicked.
class FakeUiServices : public UiServices {
public:
  std::vector<SaveFileRequest> saveFileRequests;
  std::vector<FileDialogRequest> fileDialogRequests;
  std::vector<IntRequest> intRequests;
  std::vector<ColorRequest> colorRequests;
  std::vector<MessageRequest> messages;

  std::deque<QString> saveFileAnswers;
  std::deque<FileDialogAnswer> fileDialogAnswers;
  std::deque<std::optional<int>> intAnswers;
  std::deque<QColor> colorAnswers;
  std::deque<int> messageAnswers;

  QString getSaveFileName(QWidget*, const QString& caption, const QString& directory,
                          const QString& filter) override {
    saveFileRequests.push_back({caption, directory, filter});
    return take(saveFileAnswers, QString());
  }
  FileDialogAnswer runFileDialog(QWidget*, const FileDialogRequest& request) override {
    fileDialogRequests.push_back(request);
    return take(fileDialogAnswers, FileDialogAnswer());
  }
  std::optional<int> getInt(QWidget*, const IntRequest& request) override {
    intRequests.push_back(request);
    return take(intAnswers, std::optional<int>());
  }
  QColor getColor(const QColor& initial, QWidget* parent, const QString& title,
                  QColorDialog::ColorDialogOptions options) override {
    colorRequests.push_back({initial, title, options, parent != nullptr});
    return take(colorAnswers, QColor());
  }
  int message(QWidget*, const MessageRequest& request) override {
    messages.push_back(request);
    const int fallback = request.buttonTexts.isEmpty() ? static_cast<int>(request.defaultButton) : request.defaultIndex;
    return take(messageAnswers, fallback);
  }

private:
  template <typename T>
  static T take(std::deque<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    T answer = queue.front();
    queue.pop_front();
    return answer;
  }
};

struct ProcessCall {
  QString program;
  QStringList arguments;
  int timeLimitMs = 0;
};

// Replays scripted results; with none left, the program is not found.
class FakeProcessRunner : public ProcessRunner {
public:
  std::vector<ProcessCall> calls;
  std::deque<ProcessResult> results;

  ProcessResult run(const QString& program, const QStringList& arguments, int timeLimitMs) override {
    calls.push_back({program, arguments, timeLimitMs});
    if (results.empty()) return ProcessResult();
    ProcessResult result = results.front();
    results.pop_front();
    return result;
  }
};

// Every GUI test starts with empty settings and fresh fakes installed.
class GuiTest : public ::testing::Test {
protected:
  void SetUp() override {
    QSettings().clear();
    UiServices::install(&ui);
    ProcessRunner::install(&processes);
  }
  void TearDown() override {
    UiServices::install(nullptr);
    ProcessRunner::install(nullptr);
    QSettings().clear();
  }

  FakeUiServices ui;
  FakeProcessRunner processes;
};

// Collects what is written on std::cerr while it lives.
class CerrCapture {
public:
  CerrCapture() : saved(std::cerr.rdbuf(buffer.rdbuf())) {}
  CerrCapture(const CerrCapture&) = delete;
  CerrCapture& operator=(const CerrCapture&) = delete;
  ~CerrCapture() { std::cerr.rdbuf(saved); }
  std::string text() const { return buffer.str(); }

private:
  std::ostringstream buffer;
  std::streambuf* saved;
};

// Shows a top-level widget and waits until it is on screen; a QOpenGLWidget
// gets its context then.
inline bool showAndExpose(QWidget& widget) {
  widget.show();
  return QTest::qWaitForWindowExposed(&widget);
}

inline bool inContinuousIntegration() { return qEnvironmentVariableIsSet("CI"); }

// A GL widget without a context fails the test in CI and skips it elsewhere.
#define REQUIRE_GL_CONTEXT(widget)                                                          \
  do {                                                                                      \
    if ((widget).context() == nullptr || !(widget).context()->isValid()) {                  \
      if (inContinuousIntegration()) FAIL() << "no OpenGL context for the widget";          \
      GTEST_SKIP() << "no OpenGL context for the widget";                                   \
    }                                                                                       \
  } while (false)

// Mouse input the way the user makes it. QTest::mouseMove does not carry
// held buttons in Qt 5, so moves are sent as events.
inline void sendMouse(QWidget& widget, QEvent::Type type, QPoint position, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, position, widget.mapToGlobal(position), button, buttons, modifiers);
  QCoreApplication::sendEvent(&widget, &event);
}

inline void press(QWidget& widget, QPoint position, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  sendMouse(widget, QEvent::MouseButtonPress, position, Qt::LeftButton, Qt::LeftButton, modifiers);
}

inline void moveHeld(QWidget& widget, QPoint position, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     Qt::MouseButtons buttons = Qt::LeftButton) {
  sendMouse(widget, QEvent::MouseMove, position, Qt::NoButton, buttons, modifiers);
}

inline void release(QWidget& widget, QPoint position) {
  sendMouse(widget, QEvent::MouseButtonRelease, position, Qt::LeftButton, Qt::NoButton);
}

#endif
