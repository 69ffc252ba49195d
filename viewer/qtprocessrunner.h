// The production ProcessRunner over QProcess.
#ifndef CORVANE_VIEWER_QTPROCESSRUNNER_H
#define CORVANE_VIEWER_QTPROCESSRUNNER_H

#include "viewer/processrunner.h"

class QtProcessRunner : public ProcessRunner {
public:
  // Without a start, started stays false; past timeLimitMs the program is killed and the exit
  // fields are left unset.
  ProcessResult run(const QString& program, const QStringList& arguments, int timeLimitMs) override;
};

#endif
