// The recorder's non-modal dialog: the frame rate, the frame and duration
// counters, and " Cancel ", " Record " and " Stop ".
#ifndef CORVANE_VIEWER_KROCREATEVIDEODIALOG_H
#define CORVANE_VIEWER_KROCREATEVIDEODIALOG_H

#include <QDialog>

class QInputBox;
class QLabel;
class QPushButton;

class KroCreateVideoDialog : public QDialog {
  Q_OBJECT

public:
  explicit KroCreateVideoDialog(QWidget* parent);
  ~KroCreateVideoDialog() override;

  int getFrame() const;
  // The frame counter, and the whole seconds it makes at the chosen rate.
  void setFrameRecord(int n);
  // The recording asked for by " Record " did not start: the dialog stays
  // (or goes back to) idle, " Record " enabled and " Stop " disabled.
  void refuseRecording();

  QPushButton* getRecordButton() const { return recordButton; }
  QPushButton* getStopButton() const { return stopButton; }
  QPushButton* getCancelButton() const { return cancelButton; }
  QInputBox* getFrameRateBox() const { return frameRateBox; }
  QLabel* getFrameCountLabel() const { return frameCountLabel; }
  QLabel* getDurationLabel() const { return durationLabel; }

signals:
  void videoStartClicked();
  void videoStopClicked();
  void frameChanged(int rate);

private slots:
  void recordClicked();
  void startClicked();
  void stopClicked();

private:
  QPushButton* recordButton;
  QPushButton* stopButton;
  QPushButton* cancelButton;
  QInputBox* frameRateBox;
  QLabel* frameCountLabel;
  QLabel* durationLabel;
  bool recordingRefused;
};

#endif
