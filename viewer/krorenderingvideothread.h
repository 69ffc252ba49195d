// The recorder's worker: writes one frame per run as a numbered PNG file in
// the frame directory; in the calling thread it runs the encoder over the
// frames and removes them.
#ifndef CORVANE_VIEWER_KRORENDERINGVIDEOTHREAD_H
#define CORVANE_VIEWER_KRORENDERINGVIDEOTHREAD_H

#include <QString>
#include <QStringList>
#include <QThread>

#include "viewer/processrunner.h"

class QImage;

class KroRenderingVideoThread : public QThread {
public:
  KroRenderingVideoThread();
  ~KroRenderingVideoThread() override;

  void setImage(QImage& i) { image = &i; }
  void setFrameIndex(unsigned int i) { frameIndex = i; }
  void setTmpDir(const QString& d) { tmpDir = d; }
  void setFileName(const QString& f) { fileName = f; }
  // The frame rate handed to the encoder.
  void setFrameRecord(int rate) { frameRate = rate; }

  // The encoder's arguments for the current frames, rate and output.
  QStringList encoderArguments() const;
  // Runs the encoder and waits for it; the caller checks the result.
  ProcessResult makeVideo();
  // Removes the frames directly in the frame directory, then the directory.
  void cleanTempDirectory();

protected:
  void run() override;

private:
  QImage* image;
  QString tmpDir;
  QString fileName;
  unsigned int frameIndex;
  int frameRate;
};

#endif
