/*
 * Starts the viewer and wraps a program body. startShapeViewer sets the process-wide application
 * names and numeric locale, then shows one main window and opens each given file with batch mode
 * switched on around the loop. runReportingErrors turns an exception that escapes the body into a
 * message on standard error and exit status 1.
 */
#include "app/shapeviewerprogram.h"

#include <QApplication>
#include <clocale>
#include <exception>
#include <iostream>

#include "app/shapeviewermainwindow.h"
#include "support/exception.h"

ShapeViewerMainWindow* startShapeViewer(QApplication& application, const QStringList& files) {
  QCoreApplication::setOrganizationName("Tavi");
  QCoreApplication::setApplicationName("Corvane");
  // The QApplication constructor sets the locale from the environment; shape
  // files are read and written with a decimal point.
  std::setlocale(LC_NUMERIC, "C");
  // Ties the event loop's end to the last window closing, so the program quits once its windows
  // are closed.
  QObject::connect(&application, &QGuiApplication::lastWindowClosed, &application, &QCoreApplication::quit);
  auto* window = new ShapeViewerMainWindow;
  window->setScaling(ShapeViewerMainWindow::readScaling());
  window->show();
  window->setBatchMode(true);
  for (const QString& file : files) window->openShapeFile(file);
  window->setBatchMode(false);
  return window;
}

int runReportingErrors(const std::function<int()>& body) {
  try {
    return body();
  } catch (const Exception& e) {
    std::cerr << e.getWhere() << std::endl << e.getWhat() << std::endl << e.callStack() << std::endl;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
  }
  return 1;
}
