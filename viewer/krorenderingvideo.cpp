/*
 * Records the canvas as a video. A timer grabs the canvas framebuffer at the chosen rate and gives
 * each image to a KroRenderingVideoThread, which stores it in a temporary directory. On " Stop "
 * the user picks an output file and the worker builds the video. The frames are removed on success
 * and kept, with a message, on failure. A recording runs while worker is set; releaseRecording
 * ends it, removes the directory unless it is to be kept, and resets the frame count. Only the
 * newest dialog is connected, and every slot runs through atGuiBoundary.
 */
#include "viewer/krorenderingvideo.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QOpenGLWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "viewer/guiboundary.h"
#include "viewer/uiservices.h"

namespace {
// Each round of the save dialog is one answer of the user; this only keeps
// the loop bounded.
constexpr int maxSaveRounds = 1000;
}

KroRenderingVideo::KroRenderingVideo()
    : timer(new QTimer(this)), homeDir(QDir::homePath()), frameCount(0), frameRate(20), timerConnected(false) {}

KroRenderingVideo::~KroRenderingVideo() {
  // An unfinished recording leaves no frames behind.
  timer->stop();
  if (worker != nullptr) worker->cleanTempDirectory();
  releaseRecording();
  delete dialog.data();
}

// Keeps the canvas for grabbing and opens the first dialog.
void KroRenderingVideo::initialize(QOpenGLWidget& c) {
  canvas = &c;
  startDialog();
}

void KroRenderingVideo::startDialog() {
  retireDialog();
  dialog = new KroCreateVideoDialog(canvas);
  frameRate = dialog->getFrame();
  // The canvas size is rounded up to even numbers, so 801 by 600 becomes 802 by 600.
  if (canvas != nullptr) canvas->resize(canvas->width() + canvas->width() % 2, canvas->height() + canvas->height() % 2);
  connect(dialog, &KroCreateVideoDialog::videoStartClicked, this, &KroRenderingVideo::runVideo);
  connect(dialog, &KroCreateVideoDialog::videoStopClicked, this, &KroRenderingVideo::stopVideo);
  connect(dialog, &QDialog::rejected, this, &KroRenderingVideo::cleanVideo);
  connect(dialog, &KroCreateVideoDialog::frameChanged, this, &KroRenderingVideo::setFrame);
  dialog->show();
  dialog->activateWindow();
}

void KroRenderingVideo::retireDialog() {
  // Only the newest dialog drives the recorder: an older one left connected
  // could end the newer recording behind its dialog's back. A recording
  // still running is never dropped unasked: the user chooses where it goes
  // (or cancels that, which drops it).
  finishRecording();
  if (dialog == nullptr) return;
  KroCreateVideoDialog* old = dialog;
  dialog = nullptr;
  // All connections from the old dialog to the recorder are dropped, so its buttons and rejected
  // can no longer reach it.
  disconnect(old, nullptr, this, nullptr);
  old->hide();
  old->deleteLater();
}

void KroRenderingVideo::finishRecording() {
  if (worker != nullptr) stopVideo();
}

bool KroRenderingVideo::createTempDirectory() {
  const QString root = temporaryRoot.isEmpty() ? QDir::tempPath() : temporaryRoot;
  // QTemporaryDir replaces the XXXXXX with a unique name; the root is temporaryRoot when set, else
  // the system temp path.
  auto directory = std::make_unique<QTemporaryDir>(root + "/corvane-frames-XXXXXX");
  // On failure tmpDir and frameDirectory keep their earlier values.
  if (!directory->isValid()) return false;
  tmpDir = directory->path();
  // The QTemporaryDir owns the directory and removes it when destroyed, unless auto-removal is
  // turned off.
  frameDirectory = std::move(directory);
  return true;
}

int KroRenderingVideo::timerInterval() const { return timer->interval(); }

void KroRenderingVideo::runVideo() {
  bool started = false;
  atGuiBoundary([this, &started] {
    // A recording still running is finished first, as its " Stop " would, so
    // that it is neither lost unasked nor left behind.
    finishRecording();
    if (!createTempDirectory()) {
      UiServices::current().critical(canvas, "", "Could not create a temporary directory", "OK");
      return;
    }
    worker = std::make_unique<KroRenderingVideoThread>();
    worker->setTmpDir(tmpDir);
    // The timeout is connected once only, so later recordings do not call saveImage several times
    // per tick.
    if (!timerConnected) {
      connect(timer, &QTimer::timeout, this, &KroRenderingVideo::saveImage);
      timerConnected = true;
    }
    // The interval is in milliseconds: 20 fps gives 50 and 30 fps gives 33. The max keeps a rate
    // of 0 from dividing by zero.
    timer->start(1000 / std::max(1, frameRate));
    started = true;
  });
  // Whatever kept the recording from starting, its dialog must not show one.
  if (!started && dialog != nullptr) dialog->refuseRecording();
}

void KroRenderingVideo::saveImage() {
  atGuiBoundary([this] {
    if (worker == nullptr || canvas == nullptr) return;
    QImage image = canvas->grabFramebuffer();
    // The dialog shows the count including the frame being saved now.
    if (dialog != nullptr) dialog->setFrameRecord(frameCount + 1);
    worker->setImage(image);
    // The index is taken before the increment, so the first frame is 0.
    worker->setFrameIndex(static_cast<unsigned int>(frameCount));
    worker->start();
    // The call blocks until the thread has written this frame, so frames are written one at a time
    // in order.
    worker->wait();
    ++frameCount;
  });
}

QString KroRenderingVideo::askOutputName() {
  FileDialogRequest request;
  request.caption = "Save stack as...";
  request.directory = homeDir;
  request.nameFilters = QStringList{"*.mpg", "*.avi", "*.mov", "*.flv"};
  request.fileMode = QFileDialog::AnyFile;
  request.acceptMode = QFileDialog::AcceptSave;
  request.size = QSize(400, 300);
  // The loop repeats only when the user refuses to replace an existing file.
  for (int round = 0; round < maxSaveRounds; ++round) {
    const FileDialogAnswer answer = UiServices::current().runFileDialog(this, request);
    // A cancelled dialog or an empty name gives an empty result, which stopVideo treats as
    // discarding the recording.
    if (!answer.accepted || answer.files.isEmpty() || answer.files.first().isEmpty()) return QString();
    const QString chosen = answer.files.first();
    QString name = chosen;
    const QString filter = answer.selectedNameFilter.isEmpty() ? request.nameFilters.first() : answer.selectedNameFilter;
    // The filter "*.avi" gives ".avi". A name "clip" becomes "clip.avi", while "clip.AVI" is kept
    // because the suffix check ignores case.
    const QString extension = filter.mid(1);
    if (QFileInfo(name).suffix().compare(extension.mid(1), Qt::CaseInsensitive) != 0) name += extension;
    name = QFileInfo(name).absoluteFilePath();
    // The dialog confirmed the name it returned, not the completed one.
    if (name == QFileInfo(chosen).absoluteFilePath() || !QFileInfo::exists(name) ||
        UiServices::current().question(this, "", name + " already exists.\nDo you want to replace it?"))
      return name;
  }
  // After maxSaveRounds refusals the result counts as cancelled.
  return QString();
}

void KroRenderingVideo::stopVideo() {
  atGuiBoundary([this] {
    // The timer stops first, so no frame is grabbed while the save dialog is open.
    timer->stop();
    if (worker == nullptr) return;
    const QString name = askOutputName();
    if (name.isEmpty()) {
      cleanVideo();
      return;
    }
    // The worker gets the current rate as the video's frame rate.
    worker->setFrameRecord(frameRate);
    worker->setFileName(name);
    const ProcessResult result = worker->makeVideo();
    // Success needs the process to have started, exited normally and returned 0.
    if (result.started && result.exitedNormally && result.exitCode == 0) {
      worker->cleanTempDirectory();
    } else {
      // Auto-removal is turned off, so the releaseRecording below keeps the frames named in the
      // message.
      frameDirectory->setAutoRemove(false);
      MessageRequest request;
      request.icon = QMessageBox::Critical;
      request.text = "Could not write file\n\n" + name + "\n\nThe frames are kept in\n" + tmpDir;
      request.detailedText = result.errorTail;
      request.buttonTexts = QStringList{"OK"};
      request.defaultIndex = 0;
      UiServices::current().message(canvas, request);
    }
    releaseRecording();
  });
}

void KroRenderingVideo::cleanVideo() {
  atGuiBoundary([this] {
    // Without a recording this does nothing; it is also reached when the dialog is rejected.
    if (worker == nullptr) return;
    timer->stop();
    worker->cleanTempDirectory();
    releaseRecording();
  });
}

void KroRenderingVideo::releaseRecording() {
  // The worker goes first, then the directory, which is removed unless auto-removal was turned
  // off.
  worker.reset();
  frameDirectory.reset();
  frameCount = 0;
}

// The new rate sets the next recording's timer interval and the rate given to the worker at stop;
// a running timer keeps its interval.
void KroRenderingVideo::setFrame(int rate) { frameRate = rate; }
