// Sets the child widgets of a compound input one after the other, each with
// its signals blocked, so that a value given from outside is never sent back.
#ifndef CORVANE_VIEWER_SILENTLY_H
#define CORVANE_VIEWER_SILENTLY_H

#include <QSignalBlocker>

template <typename Set, typename... Widgets>
void setSilently(Set&& set, Widgets*... widgets) {
  auto one = [&set](auto* widget) {
    const QSignalBlocker block(widget);
    set(widget);
  };
  (one(widgets), ...);
}

#endif
