// The production dialogs and message boxes behind UiServices.
#ifndef CORVANE_VIEWER_QTUISERVICES_H
#define CORVANE_VIEWER_QTUISERVICES_H

#include "viewer/uiservices.h"

// Every override opens a modal Qt dialog and returns only after the user closes it.
class QtUiServices : public UiServices {
public:
  QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                          const QString& filter) override;
  FileDialogAnswer runFileDialog(QWidget* parent, const FileDialogRequest& request) override;
  std::optional<int> getInt(QWidget* parent, const IntRequest& request) override;
  QColor getColor(const QColor& initial, QWidget* parent, const QString& title,
                  QColorDialog::ColorDialogOptions options) override;
  // Returns the StandardButton clicked, or for text buttons the clicked index or -1.
  int message(QWidget* parent, const MessageRequest& request) override;
};

#endif
