// The one way the viewer starts an external program (the video encoder), so
// that tests replace it with a fake that records each call.
#ifndef CORVANE_VIEWER_PROCESSRUNNER_H
#define CORVANE_VIEWER_PROCESSRUNNER_H

#include <QString>
#include <QStringList>

struct ProcessResult {
  bool started = false;
  // False when the program crashed or was stopped at the time limit.
  bool exitedNormally = false;
  int exitCode = -1;
  // The last part of what the program wrote on its standard error stream.
  QString errorTail;
};

class ProcessRunner {
public:
  virtual ~ProcessRunner();

  // The installed runner; the production one until a test installs another.
  static ProcessRunner& current();
  // Null restores the production runner. Not owned.
  static void install(ProcessRunner* runner);

  // Runs program with these arguments (no shell) and waits for it, at most
  // timeLimitMs milliseconds; a program still running then is killed.
  virtual ProcessResult run(const QString& program, const QStringList& arguments, int timeLimitMs) = 0;
};

#endif
