// What the compound inputs (QInputBox, QDoubleCompositeBox) share: their row
// of caption, slider, spin box and suffix, and setting their children one
// after the other with signals blocked, so that a value given from outside is
// never sent back.
#ifndef CORVANE_VIEWER_COMPOUNDINPUT_H
#define CORVANE_VIEWER_COMPOUNDINPUT_H

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QString>
#include <QWidget>

// Caption and suffix labels around the slider and the spin box, in a row
// without margins.
inline void layOutCompoundInput(QWidget& box, const QString& caption, QWidget* slider, QWidget* spinBox,
                                const QString& suffix) {
  auto* layout = new QHBoxLayout(&box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(caption, &box));
  layout->addWidget(slider);
  layout->addWidget(spinBox);
  layout->addWidget(new QLabel(suffix, &box));
}

template <typename Set, typename... Widgets>
void setSilently(Set&& set, Widgets*... widgets) {
  auto one = [&set](auto* widget) {
    const QSignalBlocker block(widget);
    set(widget);
  };
  (one(widgets), ...);
}

#endif
