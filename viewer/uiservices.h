// Every modal dialog and message box of the viewer and the application goes
// through the installed UiServices, so that tests replace them with a fake
// that records each request and replays scripted answers. The production
// services (QtUiServices) call Qt with the request as given.
#ifndef CORVANE_VIEWER_UISERVICES_H
#define CORVANE_VIEWER_UISERVICES_H

#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// A file dialog set up field by field (QFileDialog's own setters).
struct FileDialogRequest {
  QString caption;
  QString directory;
  QStringList nameFilters;
  QString selectedNameFilter;
  QSize size;  // invalid: Qt's own size
  QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
  QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
  QFileDialog::Options options;
};

struct FileDialogAnswer {
  bool accepted = false;
  QStringList files;
  QString directory;  // the dialog's directory when it closed
  QSize size;         // the dialog's size when it closed
};

struct IntRequest {
  QString title;
  QString label;
  int value = 0;
  int minimum = 0;
  int maximum = 0;
  int step = 1;
};

// Standard buttons, or buttons with texts of their own (then the answer is
// the index of the button clicked, -1 for escape without an escape button).
struct MessageRequest {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
  QString detailedText;
  QMessageBox::StandardButtons buttons = QMessageBox::NoButton;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  QStringList buttonTexts;
  int defaultIndex = -1;
  int escapeIndex = -1;
};

class UiServices {
public:
  virtual ~UiServices();

  // The installed services; the production ones until a test installs others.
  static UiServices& current();
  // Null restores the production services. Not owned.
  static void install(UiServices* services);

  // Qt's save dialog with its confirmation before replacing a file; empty
  // when cancelled.
  virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                  const QString& filter) = 0;
  virtual FileDialogAnswer runFileDialog(QWidget* parent, const FileDialogRequest& request) = 0;
  // Empty when cancelled.
  virtual std::optional<int> getInt(QWidget* parent, const IntRequest& request) = 0;
  // Invalid when cancelled.
  virtual QColor getColor(const QColor& initial, QWidget* parent, const QString& title,
                          QColorDialog::ColorDialogOptions options) = 0;
  // The standard button clicked, or the index of a text button.
  virtual int message(QWidget* parent, const MessageRequest& request) = 0;

  // Shorthands over message().
  int critical(QWidget* parent, const QString& title, const QString& text, const QString& okText);
  int warning(QWidget* parent, const QString& title, const QString& text);
  // Yes or No; true for Yes.
  bool question(QWidget* parent, const QString& title, const QString& text);
};

#endif
