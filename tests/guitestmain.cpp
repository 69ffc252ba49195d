// The main of the GUI test programs. The QApplication is built only after the
// options are parsed, and not at all while CTest lists the tests at build
// time, where there is no display to connect to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <iostream>

#include "tests/guitesting.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  // Tests run in parallel processes: each keeps its settings in a directory
  // of its own, made before any QSettings exists.
  QTemporaryDir settingsDirectory;
  if (!settingsDirectory.isValid()) {
    std::cerr << "cannot make a private settings directory" << std::endl;
    return 1;
  }
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDirectory.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDirectory.path());

  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  QCoreApplication::setOrganizationName("Tavi");
  QCoreApplication::setApplicationName("Corvane");
  registerGuiTestTypes();
  return RUN_ALL_TESTS();
}
