#include "viewer/krorenderingvideothread.h"

#include <QDir>
#include <QImage>
#include <limits>

KroRenderingVideoThread::KroRenderingVideoThread() : image(nullptr), frameIndex(0), frameRate(20) {}

KroRenderingVideoThread::~KroRenderingVideoThread() { wait(); }

void KroRenderingVideoThread::run() {
  if (image == nullptr) return;
  const QString path = QString("%1/%2.png").arg(tmpDir).arg(frameIndex, 4, 10, QChar('0'));
  image->save(path, "PNG");
}

QStringList KroRenderingVideoThread::encoderArguments() const {
  // The encoder reads "%" in the pattern as its own; a literal one is doubled.
  QString pattern = tmpDir;
  pattern.replace("%", "%%");
  pattern += "/%04d.png";
  const QString rate = QString::number(frameRate);
  return {"-framerate", rate, "-i", pattern, "-an", "-r", rate, "-y", "-crf", "20", "-vcodec", "libx264", fileName};
}

ProcessResult KroRenderingVideoThread::makeVideo() {
  // Encoding a long recording may take its time: no practical limit.
  return ProcessRunner::current().run("ffmpeg", encoderArguments(), std::numeric_limits<int>::max());
}

void KroRenderingVideoThread::cleanTempDirectory() {
  QDir dir(tmpDir);
  if (tmpDir.isEmpty() || !dir.exists()) return;
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) dir.remove(name);
  QDir().rmdir(tmpDir);
}
