/*
 * Each entry that takes a subject binds it as the monitor's current subject through a Current
 * guard, calls the matching virtual handler and unbinds it again. A handler can therefore ask
 * currentSubject() which subject called it. The default handlers do nothing.
 */
#include "support/progressmonitor.h"

class ProgressMonitor::Current {
public:
  // slot refers to the monitor's own subject field, so the guard writes to the monitor directly.
  Current(ProgressSubject*& slot, ProgressSubject& s) : slot(slot) { slot = &s; }
  Current(const Current&) = delete;
  Current& operator=(const Current&) = delete;
  // The slot is reset to null, not to its earlier value. After a nested notification to the same
  // monitor returns, the outer handler therefore sees no subject.
  ~Current() { slot = nullptr; }

private:
  ProgressSubject*& slot;
};

ProgressMonitor::ProgressMonitor() : subject(nullptr) {}

ProgressMonitor::~ProgressMonitor() = default;

void ProgressMonitor::subjectStarted(const std::string&) {}
void ProgressMonitor::subjectFinished(const std::string&) {}
void ProgressMonitor::subjectCanceled(const std::string&) {}
void ProgressMonitor::subjectProgressed(const std::string&) {}
void ProgressMonitor::subjectProgressed(int, int) {}
void ProgressMonitor::subjectWarning(const std::string&) {}
void ProgressMonitor::subjectError(const std::string&) {}

void ProgressMonitor::subjectStarted(ProgressSubject& s, const std::string& message) {
  // The guard lives to the end of the function, and its destructor also runs if the handler
  // throws.
  Current current(subject, s);
  subjectStarted(message);
}

void ProgressMonitor::subjectFinished(ProgressSubject& s, const std::string& message) {
  Current current(subject, s);
  subjectFinished(message);
}

void ProgressMonitor::subjectCanceled(ProgressSubject& s, const std::string& message) {
  Current current(subject, s);
  subjectCanceled(message);
}

void ProgressMonitor::subjectProgressed(ProgressSubject& s, const std::string& message) {
  Current current(subject, s);
  subjectProgressed(message);
}

void ProgressMonitor::subjectProgressed(ProgressSubject& s, int done, int total) {
  Current current(subject, s);
  subjectProgressed(done, total);
}

void ProgressMonitor::subjectWarning(ProgressSubject& s, const std::string& message) {
  Current current(subject, s);
  subjectWarning(message);
}

void ProgressMonitor::subjectError(ProgressSubject& s, const std::string& message) {
  Current current(subject, s);
  subjectError(message);
}
