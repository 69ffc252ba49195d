/*
 * Drives the video recorder through its dialog as a user would. Record makes a private frame
 * directory, each saveImage call writes a numbered PNG of the canvas, and Stop asks for an output
 * name. The name comes from the fixture's queued file dialog answers, and ffmpeg is run through
 * its queued process results, whose calls are recorded. Cancelling, a declined save or a finished
 * encoding removes the frames, while a failed encoding keeps them and says where. The worker
 * thread is also run on its own, once with the installed ffmpeg.
 */
#include "viewer/krorenderingvideo.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <filesystem>

#include "tests/tempdir.h"
#include "tests/viewer/viewercanvastesting.h"
#include "viewer/qinputbox.h"

namespace {

namespace fs = std::filesystem;

// A result of a process that started and exited normally with the given code and error output.
ProcessResult exited(int code, const QString& errorTail = QString()) {
  ProcessResult r;
  r.started = true;
  r.exitedNormally = true;
  r.exitCode = code;
  r.errorTail = errorTail;
  return r;
}

// An accepted save dialog answer naming one file and the filter the user picked.
FileDialogAnswer saveAs(const QString& name, const QString& filter) {
  FileDialogAnswer a;
  a.accepted = true;
  a.files = QStringList{name};
  a.selectedNameFilter = filter;
  return a;
}

// Names of the plain files in dir, sorted by name; subdirectories are left out.
std::vector<std::string> filesIn(const QString& dir) {
  std::vector<std::string> names;
  for (const QString& n : QDir(dir).entryList(QDir::Files, QDir::Name)) names.push_back(n.toStdString());
  return names;
}

class VideoTest : public CanvasTest {
protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // Frames and the save dialog's start directory both go below the fixture's own temporary
    // directory, which removes whatever is left at the end.
    recorder = std::make_unique<KroRenderingVideo>();
    recorder->setTemporaryRoot(QString::fromStdString(root.path()));
    recorder->setHomeDir(QString::fromStdString(root.path()));
  }
  void TearDown() override {
    recorder.reset();
    CanvasTest::TearDown();
  }
  // Shows the canvas and opens the recorder's dialog on it.
  KroCreateVideoDialog& open(int w = 160, int h = 120) {
    show(w, h);
    recorder->initialize(*canvas);
    return *recorder->getDialog();
  }
  void tick(int n = 1) {
    // Calls the recorder's saveImage slot by name; each call should add one frame, and an unknown
    // slot fails the test.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(QMetaObject::invokeMethod(recorder.get(), "saveImage"));
  }
  std::vector<std::string> frameDirectories() const {
    std::vector<std::string> dirs;
    // Only directories directly below the temporary root count, which is where the recorder puts
    // its frame directories.
    for (const auto& e : fs::directory_iterator(root.path()))
      if (e.is_directory()) dirs.push_back(e.path().string());
    return dirs;
  }

  TempDir root;
  std::unique_ptr<KroRenderingVideo> recorder;
};

TEST_F(VideoTest, DialogAsTheUserSeesIt) {
  KroCreateVideoDialog dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Create Video Dialog");
  EXPECT_FALSE(dialog.isModal());
  QStringList groups;
  for (auto* g : dialog.findChildren<QGroupBox*>()) groups << g->title();
  EXPECT_EQ(groups, QStringList({"Frame per seconds", "Informations"}));
  auto* rate = dialog.getFrameRateBox()->findChild<QSpinBox*>();
  EXPECT_EQ(rate->minimum(), 15);
  EXPECT_EQ(rate->maximum(), 30);
  EXPECT_EQ(dialog.getFrame(), 20);
  QStringList labels;
  for (auto* l : dialog.findChildren<QLabel*>()) labels << l->text();
  EXPECT_TRUE(labels.contains(" fps"));
  EXPECT_TRUE(labels.contains("Number of frames: "));
  EXPECT_TRUE(labels.contains(" duration (seconds): "));
  EXPECT_EQ(dialog.getFrameCountLabel()->text(), "0");
  EXPECT_EQ(dialog.getDurationLabel()->text(), "0");
  EXPECT_EQ(dialog.getCancelButton()->text(), " Cancel ");
  EXPECT_EQ(dialog.getRecordButton()->text(), " Record ");
  EXPECT_EQ(dialog.getStopButton()->text(), " Stop ");
  EXPECT_FALSE(dialog.getStopButton()->isEnabled());
  // Laid out as " Cancel ", " Record ", " Stop ".
  dialog.show();
  EXPECT_LT(dialog.getCancelButton()->x(), dialog.getRecordButton()->x());
  EXPECT_LT(dialog.getRecordButton()->x(), dialog.getStopButton()->x());

  struct Case {
    int rate;
    int frames;
    QString duration;
  };
  // The duration is the frame count divided by the rate, truncated: 44 frames at 15 fps give 2,
  // and 59 frames at 30 fps give 1.
  for (const Case& c : std::vector<Case>{{15, 45, "3"}, {15, 44, "2"}, {30, 59, "1"}}) {
    rate->setValue(c.rate);
    dialog.setFrameRecord(c.frames);
    EXPECT_EQ(dialog.getFrameCountLabel()->text(), QString::number(c.frames));
    EXPECT_EQ(dialog.getDurationLabel()->text(), c.duration);
  }
}

TEST_F(VideoTest, OpeningMakesTheCanvasSizeEven) {
  // Odd sides are rounded up to the next even number, so 801 by 599 becomes 802 by 600; even sizes
  // stay as they are.
  for (const auto& [w, h, ew, eh] : std::vector<std::array<int, 4>>{{801, 599, 802, 600}, {800, 600, 800, 600}}) {
    open(w, h);
    EXPECT_EQ(canvas->size(), QSize(ew, eh));
  }
}

TEST_F(VideoTest, TheFrameRateSetsTheInterval) {
  KroCreateVideoDialog& dialog = open();
  dialog.getFrameRateBox()->findChild<QSpinBox*>()->setValue(15);
  dialog.getRecordButton()->click();
  // 15 fps gives 1000 / 15 = 66 milliseconds between frames, truncated.
  EXPECT_EQ(recorder->timerInterval(), 66);
  EXPECT_FALSE(dialog.getRecordButton()->isEnabled());
  EXPECT_TRUE(dialog.getStopButton()->isEnabled());
}

TEST_F(VideoTest, FramesAreNumberedFromZeroInEveryRecording) {
  KroCreateVideoDialog& dialog = open();
  REQUIRE_GL_CONTEXT(*canvas);
  dialog.getRecordButton()->click();
  const QString first = recorder->getTmpDir();
  tick(3);
  // Frames are named with four zero-padded digits from 0000, and each one has the canvas size in
  // device pixels.
  EXPECT_EQ(filesIn(first), (std::vector<std::string>{"0000.png", "0001.png", "0002.png"}));
  EXPECT_EQ(dialog.getFrameCountLabel()->text(), "3");
  EXPECT_EQ(QImage(first + "/0000.png").size(), canvas->size() * canvas->devicePixelRatioF());

  // Stop with the save dialog cancelled removes the frames like " Cancel ".
  dialog.getStopButton()->click();
  EXPECT_FALSE(QFileInfo::exists(first));
  // The count is reset, so the next recording starts again at 0000.
  EXPECT_EQ(recorder->getFrameCount(), 0);

  dialog.getRecordButton()->click();
  tick(2);
  EXPECT_EQ(filesIn(recorder->getTmpDir()), (std::vector<std::string>{"0000.png", "0001.png"}));

  dialog.getCancelButton()->click();
  EXPECT_TRUE(frameDirectories().empty());
  EXPECT_FALSE(dialog.isVisible());
  // "Record" again opens a new dialog.
  recorder->initialize(*canvas);
  recorder->getDialog()->getRecordButton()->click();
  tick();
  EXPECT_EQ(filesIn(recorder->getTmpDir()), std::vector<std::string>{"0000.png"});
  EXPECT_EQ(recorder->getDialog()->getFrameCountLabel()->text(), "1");
}

TEST_F(VideoTest, OutputNamesAndTheEncoderArguments) {
  struct Case {
    QString answer;
    QString filter;
    QString written;
  };
  const QString home = QString::fromStdString(root.path());
  // Each row gives the name the user typed, the filter picked and the file passed to ffmpeg. The
  // filter's suffix is added unless the name already ends in it, in any case, so x.avi.d/clip
  // still gets .avi and clip.mov with *.mpg becomes clip.mov.mpg.
  const std::vector<Case> cases = {{home + "/clip", "*.avi", home + "/clip.avi"},
                                   {home + "/clip.avi", "*.avi", home + "/clip.avi"},
                                   {home + "/clip.AVI", "*.avi", home + "/clip.AVI"},
                                   {home + "/x.avi.d/clip", "*.avi", home + "/x.avi.d/clip.avi"},
                                   {home + "/clip.mov", "*.mpg", home + "/clip.mov.mpg"}};
  KroCreateVideoDialog& dialog = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.toStdString());
    dialog.getRecordButton()->click();
    const QString frames = recorder->getTmpDir();
    // One save answer and one process result are queued for each Stop.
    ui.fileDialogAnswers.push_back(saveAs(c.answer, c.filter));
    processes.results.push_back(exited(0));
    dialog.getStopButton()->click();
    ASSERT_FALSE(processes.calls.empty());
    const ProcessCall& call = processes.calls.back();
    EXPECT_EQ(call.program, "ffmpeg");
    QString pattern = frames;
    // A percent sign in the frame path is doubled, since ffmpeg reads the input pattern with %04d
    // standing for the frame number.
    pattern.replace("%", "%%");
    // The rate 20 is the dialog's default, and it is passed as both the input and the output rate.
    EXPECT_EQ(call.arguments, QStringList({"-framerate", "20", "-i", pattern + "/%04d.png", "-an", "-r", "20", "-y",
                                           "-crf", "20", "-vcodec", "libx264", c.written}));
    // A successful encoding removes the frame directory.
    EXPECT_FALSE(QFileInfo::exists(frames));
  }
  // Checks the first save dialog: its caption, its start directory, its filters in order, its
  // size, and overwrite confirmation left on.
  const FileDialogRequest& request = ui.fileDialogRequests.front();
  EXPECT_EQ(request.caption, "Save stack as...");
  EXPECT_EQ(request.directory, home);
  EXPECT_EQ(request.nameFilters, QStringList({"*.mpg", "*.avi", "*.mov", "*.flv"}));
  EXPECT_EQ(request.size, QSize(400, 300));
  EXPECT_EQ(request.acceptMode, QFileDialog::AcceptSave);
  EXPECT_FALSE(request.options.testFlag(QFileDialog::DontConfirmOverwrite));
}

TEST_F(VideoTest, APercentInTheFrameDirectoryIsDoubled) {
  const QString odd = QString::fromStdString(root.path()) + "/50%";
  ASSERT_TRUE(QDir().mkpath(odd));
  recorder->setTemporaryRoot(odd);
  KroCreateVideoDialog& dialog = open();
  dialog.getRecordButton()->click();
  ASSERT_TRUE(recorder->getTmpDir().startsWith(odd + "/"));
  ui.fileDialogAnswers.push_back(saveAs(odd + "/clip.avi", "*.avi"));
  processes.results.push_back(exited(0));
  dialog.getStopButton()->click();
  ASSERT_EQ(processes.calls.size(), 1u);
  // Argument 3 is the input pattern after -framerate 20 -i, and the 50% directory appears in it as
  // 50%%.
  EXPECT_TRUE(processes.calls[0].arguments[3].startsWith(QString::fromStdString(root.path()) + "/50%%/"));
}

TEST_F(VideoTest, AnExistingCompletedNameNeedsConsent) {
  const QString home = QString::fromStdString(root.path());
  // An empty clip.avi already exists, so the completed name, clip plus .avi, needs consent.
  std::ofstream((root.path("clip.avi")));
  KroCreateVideoDialog& dialog = open();
  dialog.getRecordButton()->click();
  ui.fileDialogAnswers.push_back(saveAs(home + "/clip", "*.avi"));
  // The first answer is No, which opens the save dialog again; the second is Yes, and encoding
  // goes ahead to the existing name.
  ui.messageAnswers.push_back(QMessageBox::No);
  ui.fileDialogAnswers.push_back(saveAs(home + "/clip", "*.avi"));
  ui.messageAnswers.push_back(QMessageBox::Yes);
  processes.results.push_back(exited(0));
  dialog.getStopButton()->click();
  EXPECT_EQ(ui.fileDialogRequests.size(), 2u);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, home + "/clip.avi already exists.\nDo you want to replace it?");
  ASSERT_EQ(processes.calls.size(), 1u);
  EXPECT_EQ(processes.calls[0].arguments.last(), home + "/clip.avi");
}

TEST_F(VideoTest, AFailedEncoderKeepsTheFramesAndSaysWhere) {
  KroCreateVideoDialog& dialog = open();
  REQUIRE_GL_CONTEXT(*canvas);
  const QString home = QString::fromStdString(root.path());
  // Two failures: a non-zero exit with error output, and a default result whose empty error tail
  // becomes the message's empty detailed text.
  for (const ProcessResult& failure : {exited(1, "codec missing"), ProcessResult()}) {
    dialog.getRecordButton()->click();
    tick(2);
    const QString frames = recorder->getTmpDir();
    ui.fileDialogAnswers.push_back(saveAs(home + "/clip.avi", "*.avi"));
    processes.results.push_back(failure);
    ui.messages.clear();
    dialog.getStopButton()->click();
    EXPECT_EQ(filesIn(frames), (std::vector<std::string>{"0000.png", "0001.png"}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(ui.messages[0].title, "");
    // The message names the output file and the kept frame directory, each on lines of their own.
    EXPECT_EQ(ui.messages[0].text,
              "Could not write file\n\n" + home + "/clip.avi\n\nThe frames are kept in\n" + frames);
    EXPECT_EQ(ui.messages[0].detailedText, failure.errorTail);
    EXPECT_EQ(ui.messages[0].buttonTexts, QStringList{"OK"});
    EXPECT_FALSE(recorder->isRecording());
    // The recording still ends and its count resets, even though the frames stay.
    EXPECT_EQ(recorder->getFrameCount(), 0);
  }
  // Kept after the recorder has gone, too.
  const auto kept = frameDirectories();
  recorder.reset();
  EXPECT_EQ(frameDirectories(), kept);
}

TEST_F(VideoTest, RecordersKeepTheirFramesApartAndCleanUpWhenDestroyed) {
  KroCreateVideoDialog& dialog = open();
  // A second recorder sharing the temporary root must get a directory of its own.
  KroRenderingVideo other;
  other.setTemporaryRoot(QString::fromStdString(root.path()));
  other.initialize(*canvas);
  dialog.getRecordButton()->click();
  other.getDialog()->getRecordButton()->click();
  const QString mine = recorder->getTmpDir();
  const QString theirs = other.getTmpDir();
  EXPECT_NE(mine, theirs);
  // The frame directory must not be readable by group or others.
  EXPECT_EQ(QFileInfo(mine).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
  other.getDialog()->getCancelButton()->click();
  EXPECT_FALSE(QFileInfo::exists(theirs));
  EXPECT_TRUE(QFileInfo::exists(mine));
  tick();
  // Destroying a recorder that is still recording removes its frames.
  recorder.reset();
  EXPECT_FALSE(QFileInfo::exists(mine));
}

TEST_F(VideoTest, RecordingAgainFromAnOlderDialogAbandonsTheRunningOne) {
  KroCreateVideoDialog& older = open();
  older.getRecordButton()->click();
  const QString first = recorder->getTmpDir();
  recorder->initialize(*canvas);
  // No save answer is queued here, so the first recording's frames are not encoded; once the
  // second recording starts, only its directory remains.
  recorder->getDialog()->getRecordButton()->click();
  EXPECT_FALSE(QFileInfo::exists(first));
  EXPECT_EQ(frameDirectories().size(), 1u);
}

TEST_F(VideoTest, NoFrameDirectoryMeansNoRecording) {
  // A temporary root that does not exist makes creating the frame directory fail.
  recorder->setTemporaryRoot(QString::fromStdString(root.path("missing")));
  KroCreateVideoDialog& dialog = open();
  dialog.getRecordButton()->click();
  EXPECT_FALSE(recorder->isRecording());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Could not create a temporary directory");
  EXPECT_EQ(ui.messages[0].title, "");
  EXPECT_EQ(ui.messages[0].buttonTexts, QStringList{"OK"});
  // The dialog stays idle, and Record works once the directory can be made.
  EXPECT_TRUE(dialog.getRecordButton()->isEnabled());
  EXPECT_FALSE(dialog.getStopButton()->isEnabled());
  recorder->setTemporaryRoot(QString::fromStdString(root.path()));
  dialog.getRecordButton()->click();
  EXPECT_TRUE(recorder->isRecording());
  EXPECT_FALSE(dialog.getRecordButton()->isEnabled());
  EXPECT_TRUE(dialog.getStopButton()->isEnabled());
}

TEST_F(VideoTest, AnOlderDialogNoLongerReachesTheRecording) {
  QPointer<KroCreateVideoDialog> older = &open();
  REQUIRE_GL_CONTEXT(*canvas);
  recorder->initialize(*canvas);
  KroCreateVideoDialog* newer = recorder->getDialog();
  ASSERT_NE(newer, older.data());
  // Opening again either deletes the older dialog or hides it; in the first case the QPointer
  // turns null.
  EXPECT_TRUE(older.isNull() || !older->isVisible());
  newer->getRecordButton()->click();
  tick(2);
  const QString frames = recorder->getTmpDir();
  // Whatever is left of the older dialog cannot end the newer recording.
  if (older != nullptr) {
    older->getStopButton()->click();
    older->getCancelButton()->click();
    older->close();
  }
  EXPECT_TRUE(recorder->isRecording());
  EXPECT_EQ(filesIn(frames), (std::vector<std::string>{"0000.png", "0001.png"}));
  // No save dialog was asked for, so the older dialog's buttons did not reach the recording.
  EXPECT_TRUE(ui.fileDialogRequests.empty());
  EXPECT_TRUE(newer->getStopButton()->isEnabled());

  const QString home = QString::fromStdString(root.path());
  ui.fileDialogAnswers.push_back(saveAs(home + "/clip.avi", "*.avi"));
  processes.results.push_back(exited(0));
  newer->getStopButton()->click();
  ASSERT_EQ(processes.calls.size(), 1u);
  EXPECT_EQ(processes.calls[0].arguments.last(), home + "/clip.avi");
  EXPECT_FALSE(QFileInfo::exists(frames));
}

TEST_F(VideoTest, ANewDialogFinishesTheRunningRecordingAsStopWould) {
  open();
  REQUIRE_GL_CONTEXT(*canvas);
  recorder->getDialog()->getRecordButton()->click();
  tick(2);
  const QString frames = recorder->getTmpDir();
  const QString home = QString::fromStdString(root.path());
  ui.fileDialogAnswers.push_back(saveAs(home + "/clip.avi", "*.avi"));
  processes.results.push_back(exited(0));
  // Reopening while recording asks for the save name and encodes with the queued answers, and only
  // then is the new dialog shown idle.
  recorder->initialize(*canvas);
  // The user is asked where the recording goes, and it is written there.
  ASSERT_EQ(ui.fileDialogRequests.size(), 1u);
  EXPECT_EQ(ui.fileDialogRequests[0].caption, "Save stack as...");
  ASSERT_EQ(processes.calls.size(), 1u);
  EXPECT_EQ(processes.calls[0].arguments.last(), home + "/clip.avi");
  EXPECT_FALSE(QFileInfo::exists(frames));
  EXPECT_FALSE(recorder->isRecording());
  KroCreateVideoDialog* newer = recorder->getDialog();
  EXPECT_TRUE(newer->isVisible());
  EXPECT_TRUE(newer->getRecordButton()->isEnabled());
  EXPECT_FALSE(newer->getStopButton()->isEnabled());

  // A failed encoding of the finished recording is told like any other.
  newer->getRecordButton()->click();
  tick();
  const QString second = recorder->getTmpDir();
  ui.fileDialogAnswers.push_back(saveAs(home + "/other.avi", "*.avi"));
  processes.results.push_back(exited(1, "broken"));
  recorder->initialize(*canvas);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].icon, QMessageBox::Critical);
  // The failed encoding keeps the second recording's single frame.
  EXPECT_EQ(filesIn(second), std::vector<std::string>{"0000.png"});
}

TEST_F(VideoTest, FramesPastTenThousandTakeMoreDigits) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  // The worker writes one frame, named by its index, into the given directory; at index 10000 the
  // name widens to five digits rather than being cut.
  KroRenderingVideoThread worker;
  const QString dir = QString::fromStdString(root.path());
  worker.setTmpDir(dir);
  worker.setImage(image);
  worker.setFrameIndex(10000);
  worker.start();
  worker.wait();
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"10000.png"});
}

TEST_F(VideoTest, TheRealEncoderWritesEveryContainer) {
  if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) GTEST_SKIP() << "ffmpeg is not installed";
  // Installing no runner drops the fixture's recorded one, so makeVideo runs the installed ffmpeg.
  ProcessRunner::install(nullptr);
  for (const char* suffix : {".mpg", ".avi", ".mov", ".flv"}) {
    SCOPED_TRACE(suffix);
    TempDir frames;
    KroRenderingVideoThread worker;
    const QString dir = QString::fromStdString(frames.path());
    worker.setTmpDir(dir);
    for (unsigned int i = 0; i < 5; ++i) {
      // The fifth frame is 65 by 49, odd-sized and larger than the others, and every container
      // must still encode.
      QImage image(i == 4 ? QSize(65, 49) : QSize(64, 48), QImage::Format_RGB32);
      image.fill(QColor(50 * static_cast<int>(i), 100, 200));
      worker.setImage(image);
      worker.setFrameIndex(i);
      worker.start();
      worker.wait();
    }
    const QString output = QString::fromStdString(root.path(std::string("clip") + suffix));
    // The frame rate and the output name are set before makeVideo; cleanTempDirectory then removes
    // the frame directory.
    worker.setFrameRecord(20);
    worker.setFileName(output);
    const ProcessResult result = worker.makeVideo();
    EXPECT_TRUE(result.started && result.exitedNormally && result.exitCode == 0) << result.errorTail.toStdString();
    EXPECT_GT(QFileInfo(output).size(), 0);
    worker.cleanTempDirectory();
    EXPECT_FALSE(QFileInfo::exists(dir));
  }
}

}  // namespace
