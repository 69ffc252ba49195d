/*
 * Carries out each UiServices request with Qt's standard dialogs: it builds a dialog from the
 * request's fields and turns the dialog's result into the answer type. Fields left empty or
 * invalid in a request keep Qt's own defaults. Message boxes take one of two paths. With standard
 * buttons, the value from exec() is returned; with button texts, the index of the clicked button
 * is returned.
 */
#include "viewer/qtuiservices.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QPushButton>

QString QtUiServices::getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                      const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, directory, filter);
}

FileDialogAnswer QtUiServices::runFileDialog(QWidget* parent, const FileDialogRequest& request) {
  QFileDialog dialog(parent);
  dialog.setWindowTitle(request.caption);
  // The default invalid size leaves the dialog at the size Qt chooses.
  if (request.size.isValid()) dialog.resize(request.size);
  dialog.setFileMode(request.fileMode);
  dialog.setAcceptMode(request.acceptMode);
  dialog.setOptions(request.options);
  if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
  if (!request.nameFilters.isEmpty()) dialog.setNameFilters(request.nameFilters);
  if (!request.selectedNameFilter.isEmpty()) dialog.selectNameFilter(request.selectedNameFilter);
  FileDialogAnswer answer;
  answer.accepted = dialog.exec() == QDialog::Accepted;
  if (answer.accepted) answer.files = dialog.selectedFiles();
  // The directory and size are filled in whether or not the dialog was accepted.
  answer.directory = dialog.directory().absolutePath();
  answer.size = dialog.size();
  return answer;
}

std::optional<int> QtUiServices::getInt(QWidget* parent, const IntRequest& request) {
  bool ok = false;
  const int value = QInputDialog::getInt(parent, request.title, request.label, request.value, request.minimum,
                                         request.maximum, request.step, &ok);
  // A cancelled dialog gives std::nullopt instead of whatever value the dialog reported.
  if (!ok) return std::nullopt;
  return value;
}

QColor QtUiServices::getColor(const QColor& initial, QWidget* parent, const QString& title,
                              QColorDialog::ColorDialogOptions options) {
  return QColorDialog::getColor(initial, parent, title, options);
}

int QtUiServices::message(QWidget* parent, const MessageRequest& request) {
  QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
  if (!request.detailedText.isEmpty()) box.setDetailedText(request.detailedText);
  // Without button texts the standard buttons from request.buttons are used, and exec() returns
  // the StandardButton that was clicked.
  if (request.buttonTexts.isEmpty()) {
    if (request.defaultButton != QMessageBox::NoButton) box.setDefaultButton(request.defaultButton);
    return box.exec();
  }
  QList<QPushButton*> buttons;
  // Each text becomes an ActionRole button in order, so a button's index in buttons is its text's
  // index in buttonTexts.
  for (const QString& text : request.buttonTexts) buttons.append(box.addButton(text, QMessageBox::ActionRole));
  // Out-of-range indexes, including the default -1, set no default or escape button.
  if (request.defaultIndex >= 0 && request.defaultIndex < buttons.size())
    box.setDefaultButton(buttons[request.defaultIndex]);
  if (request.escapeIndex >= 0 && request.escapeIndex < buttons.size())
    box.setEscapeButton(buttons[request.escapeIndex]);
  box.exec();
  // A clicked button that is not in the list, or no button at all, gives indexOf's -1.
  return buttons.indexOf(static_cast<QPushButton*>(box.clickedButton()));
}
