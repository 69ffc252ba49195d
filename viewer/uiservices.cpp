/*
 * Keeps the process-wide choice of UiServices and builds the shorthand message boxes on message().
 * current() returns the installed pointer if there is one, else a static QtUiServices created on
 * first use.
 */
#include "viewer/uiservices.h"

#include "viewer/qtuiservices.h"

namespace {
UiServices* installed = nullptr;
}

UiServices::~UiServices() = default;

UiServices& UiServices::current() {
  static QtUiServices production;
  return installed != nullptr ? *installed : production;
}

void UiServices::install(UiServices* services) { installed = services; }

int UiServices::critical(QWidget* parent, const QString& title, const QString& text, const QString& okText) {
  MessageRequest request;
  request.icon = QMessageBox::Critical;
  request.title = title;
  request.text = text;
  // A single text button, so the answer is 0 when it is clicked and -1 otherwise.
  request.buttonTexts = QStringList{okText};
  request.defaultIndex = 0;
  return message(parent, request);
}

int UiServices::warning(QWidget* parent, const QString& title, const QString& text) {
  MessageRequest request;
  request.icon = QMessageBox::Warning;
  request.title = title;
  request.text = text;
  request.buttons = QMessageBox::Ok;
  return message(parent, request);
}

bool UiServices::question(QWidget* parent, const QString& title, const QString& text) {
  MessageRequest request;
  request.icon = QMessageBox::Question;
  request.title = title;
  request.text = text;
  request.buttons = QMessageBox::Yes | QMessageBox::No;
  // Any answer other than Yes, such as closing the box, counts as false.
  return message(parent, request) == QMessageBox::Yes;
}
