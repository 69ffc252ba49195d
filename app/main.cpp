#include <QApplication>

#include "app/shapeviewerprogram.h"

int main(int argc, char** argv) {
  // The canvas keeps its context, display lists and textures when it is
  // reparented.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  return runReportingErrors([&] {
    QStringList files;
    for (int i = 1; i < argc; ++i) files << QString::fromUtf8(argv[i]);
    startShapeViewer(application, files);
    return application.exec();
  });
}
