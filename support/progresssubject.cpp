/*
 * A subject keeps its monitors, which it does not own, in the order they were added and with no
 * duplicates. Each notify method passes *this and the message to every monitor's subject entry.
 * cancel only sets a flag that the operation reads through isCanceled, and reset clears it again.
 */
#include "support/progresssubject.h"

#include <algorithm>

#include "support/progressmonitor.h"

ProgressSubject::ProgressSubject() : monitors(), canceled(false) {}

// The copy starts with no monitors and is not canceled.
ProgressSubject::ProgressSubject(const ProgressSubject&) : monitors(), canceled(false) {}

ProgressSubject& ProgressSubject::operator=(const ProgressSubject& other) {
  // Assigning a subject to itself keeps its monitors and flag.
  if (this != &other) {
    monitors.clear();
    canceled = false;
  }
  return *this;
}

ProgressSubject::~ProgressSubject() = default;

void ProgressSubject::addMonitor(ProgressMonitor& monitor) {
  // A monitor added twice stays in the list once, so it hears each event once.
  if (std::find(monitors.begin(), monitors.end(), &monitor) == monitors.end()) monitors.push_back(&monitor);
}

void ProgressSubject::removeMonitor(ProgressMonitor& monitor) {
  const auto it = std::find(monitors.begin(), monitors.end(), &monitor);
  // Removing a monitor that is not in the list does nothing.
  if (it != monitors.end()) monitors.erase(it);
}

// Only sets the flag: monitors hear of the cancel only when notifyCanceled is called.
void ProgressSubject::cancel() { canceled = true; }

// Handlers may add or remove monitors: walk by index and re-read the size.
void ProgressSubject::notifyStarted(const std::string& message) {
  // A monitor added during the walk is reached in the same walk. If the current monitor removes
  // itself, the next one shifts into index i and is passed over.
  for (std::size_t i = 0; i < monitors.size(); ++i) monitors[i]->subjectStarted(*this, message);
}

void ProgressSubject::notifyFinished(const std::string& message) {
  for (std::size_t i = 0; i < monitors.size(); ++i) monitors[i]->subjectFinished(*this, message);
}

void ProgressSubject::notifyCanceled(const std::string& message) {
  for (std::size_t i = 0; i < monitors.size(); ++i) monitors[i]->subjectCanceled(*this, message);
}

void ProgressSubject::notifyProgressed(int done, int total) {
  for (std::size_t i = 0; i < monitors.size(); ++i) monitors[i]->subjectProgressed(*this, done, total);
}

void ProgressSubject::notifyProgressed(const std::string& message) {
  for (std::size_t i = 0; i < monitors.size(); ++i) monitors[i]->subjectProgressed(*this, message);
}

void ProgressSubject::notifyWarning(const std::string& message) {
  for (std::size_t i = 0; i < monitors.size(); ++i) monitors[i]->subjectWarning(*this, message);
}

void ProgressSubject::notifyError(const std::string& message) {
  for (std::size_t i = 0; i < monitors.size(); ++i) monitors[i]->subjectError(*this, message);
}

void ProgressSubject::print(std::ostream& out, const std::string& title) const {
  out << title << std::endl;
  // Only the number of monitors is printed, not the monitors themselves.
  out << "Monitors: " << monitors.size() << std::endl;
}
