// Films the canvas: while recording it grabs the framebuffer at the chosen
// frame rate into numbered PNG frames in a private temporary directory; on
// Stop it asks for the output file and has the external encoder make the
// video. Frames are removed after encoding and when a recording is
// abandoned, and kept (with their place named) when the encoder fails.
#ifndef CORVANE_VIEWER_KRORENDERINGVIDEO_H
#define CORVANE_VIEWER_KRORENDERINGVIDEO_H

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "viewer/krocreatevideodialog.h"
#include "viewer/krorenderingvideothread.h"

class QOpenGLWidget;
class QTemporaryDir;
class QTimer;

class KroRenderingVideo : public QWidget {
  Q_OBJECT

public:
  KroRenderingVideo();
  ~KroRenderingVideo() override;

  void initialize(QOpenGLWidget& canvas);
  // Opens a new dialog; the previous one is closed first, and a recording it
  // still runs is finished as its " Stop " would.
  void startDialog();
  // Makes the recording's private frame directory; false when it cannot.
  bool createTempDirectory();
  // A recording still running is finished as its " Stop " would: the user
  // is asked where it goes (or drops it) instead of losing it unasked, as
  // when the program closes.
  void finishRecording();

  // Where frame directories are made; the system's temporary directory when
  // empty.
  void setTemporaryRoot(const QString& root) { temporaryRoot = root; }
  void setHomeDir(const QString& dir) { homeDir = dir; }
  KroCreateVideoDialog* getDialog() const { return dialog; }
  const QString& getTmpDir() const { return tmpDir; }
  int getFrameCount() const { return frameCount; }
  int getFrameRate() const { return frameRate; }
  bool isRecording() const { return worker != nullptr; }
  int timerInterval() const;

protected slots:
  void runVideo();
  void saveImage();
  void stopVideo();
  void cleanVideo();
  void setFrame(int rate);

private:
  // The output name the user agreed to, or empty when the save was cancelled.
  QString askOutputName();
  void releaseRecording();
  void retireDialog();

  QTimer* timer;
  QPointer<KroCreateVideoDialog> dialog;
  QPointer<QOpenGLWidget> canvas;
  std::unique_ptr<KroRenderingVideoThread> worker;
  std::unique_ptr<QTemporaryDir> frameDirectory;
  QString tmpDir;
  QString homeDir;
  QString temporaryRoot;
  int frameCount;
  int frameRate;
  bool timerConnected;
};

#endif
