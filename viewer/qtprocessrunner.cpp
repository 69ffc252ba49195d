#include "viewer/qtprocessrunner.h"

#include <QElapsedTimer>
#include <QProcess>

namespace {
// Enough of an encoder's error output to show what went wrong.
constexpr int errorTailBytes = 4096;
}

ProcessResult QtProcessRunner::run(const QString& program, const QStringList& arguments, int timeLimitMs) {
  ProcessResult result;
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, arguments, QIODevice::ReadOnly);
  if (!process.waitForStarted()) return result;
  result.started = true;
  // The error output is read as it comes, keeping only its tail, so that a
  // talkative program neither blocks on a full pipe nor fills the memory.
  QByteArray tail;
  QElapsedTimer clock;
  clock.start();
  bool finished = false;
  while (!finished) {
    const qint64 left = timeLimitMs - clock.elapsed();
    if (left <= 0) break;
    finished = process.waitForFinished(static_cast<int>(qMin<qint64>(left, 100))) ||
               process.state() == QProcess::NotRunning;
    tail += process.readAllStandardError();
    if (tail.size() > errorTailBytes) tail = tail.right(errorTailBytes);
  }
  if (!finished) {
    process.kill();
    process.waitForFinished();
    return result;
  }
  result.exitedNormally = process.exitStatus() == QProcess::NormalExit;
  result.exitCode = process.exitCode();
  result.errorTail = QString::fromLocal8Bit(tail);
  return result;
}
