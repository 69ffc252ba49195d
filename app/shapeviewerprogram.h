// The body of the corvane program, apart from main so that tests run it.
#ifndef CORVANE_APP_SHAPEVIEWERPROGRAM_H
#define CORVANE_APP_SHAPEVIEWERPROGRAM_H

#include <QStringList>
#include <functional>

class QApplication;
class ShapeViewerMainWindow;

// Names the application, fixes the numeric locale, builds the window, applies
// the display scaling and opens every file as a shape, in one refresh.
ShapeViewerMainWindow* startShapeViewer(QApplication& application, const QStringList& files);

// Runs body; an error that reaches here is reported (where, what and calls
// for ours, what() for a standard one) and gives the exit status 1.
int runReportingErrors(const std::function<int()>& body);

#endif
