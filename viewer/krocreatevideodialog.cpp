/*
 * Builds the recorder's dialog and keeps its buttons in step with the recording. It is idle when "
 * Record " is enabled and " Stop " disabled, and recording the other way round. recordClicked
 * emits videoStartClicked and switches to recording only if no slot called refuseRecording during
 * that emit. " Stop " emits videoStopClicked before stopClicked returns to idle, and frame-rate
 * edits are forwarded as frameChanged. setFrameRecord updates the counters while frames arrive.
 */
#include "viewer/krocreatevideodialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "viewer/qinputbox.h"

KroCreateVideoDialog::KroCreateVideoDialog(QWidget* parent)
    : QDialog(parent),
      recordButton(nullptr),
      stopButton(nullptr),
      cancelButton(nullptr),
      frameRateBox(nullptr),
      frameCountLabel(nullptr),
      durationLabel(nullptr),
      recordingRefused(false) {
  auto* inner = new QFrame(this);
  inner->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  auto* innerLayout = new QVBoxLayout(inner);
  innerLayout->setContentsMargins(10, 10, 10, 10);
  innerLayout->setSpacing(10);

  auto* rateGroup = new QGroupBox("Frame per seconds", inner);
  auto* rateLayout = new QVBoxLayout(rateGroup);
  rateLayout->setContentsMargins(2, 2, 2, 2);
  rateLayout->setSpacing(5);
  // The rate box allows 15 to 30 fps and starts at 20; the recorder reads it when the dialog
  // opens.
  frameRateBox = new QInputBox("", rateGroup, 15, 30, " fps");
  frameRateBox->setValue(20);
  rateLayout->addWidget(frameRateBox);
  innerLayout->addWidget(rateGroup);

  auto* infoGroup = new QGroupBox("Informations", inner);
  auto* infoLayout = new QGridLayout(infoGroup);
  infoLayout->setContentsMargins(2, 2, 2, 2);
  infoLayout->setSpacing(5);
  frameCountLabel = new QLabel("0", infoGroup);
  durationLabel = new QLabel("0", infoGroup);
  infoLayout->addWidget(new QLabel("Number of frames: ", infoGroup), 1, 0);
  infoLayout->addWidget(frameCountLabel, 1, 1);
  infoLayout->addWidget(new QLabel(" duration (seconds): ", infoGroup), 2, 0);
  infoLayout->addWidget(durationLabel, 2, 1);
  innerLayout->addWidget(infoGroup);

  recordButton = new QPushButton(" Record ", this);
  stopButton = new QPushButton(" Stop ", this);
  cancelButton = new QPushButton(" Cancel ", this);
  // Every button is made a default button; the Stop button starts disabled because nothing is
  // recording yet.
  for (QPushButton* button : {recordButton, stopButton, cancelButton}) button->setDefault(true);
  stopButton->setEnabled(false);
  recordButton->setFocusPolicy(Qt::StrongFocus);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(10);
  buttons->addWidget(cancelButton);
  buttons->addWidget(recordButton);
  buttons->addWidget(stopButton);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(10);
  layout->addWidget(inner);
  layout->addLayout(buttons);

  // The recorder's slots, connected to the signals, run before the buttons
  // change state.
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::rejected);
  connect(recordButton, &QPushButton::clicked, this, &KroCreateVideoDialog::recordClicked);
  connect(stopButton, &QPushButton::clicked, this, &KroCreateVideoDialog::videoStopClicked);
  connect(stopButton, &QPushButton::clicked, this, &KroCreateVideoDialog::stopClicked);
  // Each change of the rate box goes to the recorder at once.
  connect(frameRateBox, &QInputBox::valueChanged, this, &KroCreateVideoDialog::frameChanged);

  setWindowTitle("Create Video Dialog");
  // The dialog is non-modal, so the canvas stays usable while recording.
  setModal(false);
}

KroCreateVideoDialog::~KroCreateVideoDialog() = default;

int KroCreateVideoDialog::getFrame() const { return frameRateBox->getValue(); }

void KroCreateVideoDialog::setFrameRecord(int n) {
  // The duration is whole seconds by integer division: 45 frames at 20 fps show 2.
  frameCountLabel->setNum(n);
  // The rate box never goes below 15.
  durationLabel->setNum(n / getFrame());
}

void KroCreateVideoDialog::refuseRecording() {
  // recordClicked reads this flag after its emit; the buttons go back to idle here as well.
  recordingRefused = true;
  recordButton->setEnabled(true);
  stopButton->setEnabled(false);
  cancelButton->setEnabled(true);
}

void KroCreateVideoDialog::recordClicked() {
  // The recorder answers the signal first and may refuse the recording.
  recordingRefused = false;
  emit videoStartClicked();
  // A slot that calls refuseRecording during the emit has set the flag by the time it is read
  // here.
  if (!recordingRefused) startClicked();
}

void KroCreateVideoDialog::startClicked() {
  recordButton->setEnabled(false);
  stopButton->setEnabled(true);
  cancelButton->setEnabled(true);
  // Both counters restart at zero for each new recording.
  frameCountLabel->setNum(0);
  durationLabel->setNum(0);
  stopButton->setFocusPolicy(Qt::StrongFocus);
}

void KroCreateVideoDialog::stopClicked() {
  recordButton->setEnabled(true);
  // Focus moves to Cancel once the recording stops.
  cancelButton->setFocusPolicy(Qt::StrongFocus);
  stopButton->setEnabled(false);
  cancelButton->setEnabled(true);
}
