/*
 * Wraps an animation editor in a dialog where Start accepts and Cancel rejects. The config passes
 * straight to and from the editor, so a config read back holds the editor's clamped values.
 */
#include "viewer/vieweranimationdialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "viewer/vieweranimationeditor.h"

ViewerAnimationDialog::ViewerAnimationDialog(QWidget* parent)
    : QDialog(parent),
      editor(new ViewerAnimationEditor(this)),
      startButton(new QPushButton("Start", this)),
      cancelButton(new QPushButton("Cancel", this)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(editor);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cancelButton);
  // Cancel is placed to the left of Start in the button row.
  buttons->addWidget(startButton);
  layout->addLayout(buttons);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(startButton, &QPushButton::clicked, this, &QDialog::accept);
  setWindowTitle("Animation setup");
}

ViewerAnimationDialog::~ViewerAnimationDialog() = default;

void ViewerAnimationDialog::setConfig(const ViewerAnimationConfig& config) { editor->setConfig(config); }

ViewerAnimationConfig ViewerAnimationDialog::getConfig() const { return editor->getConfig(); }
