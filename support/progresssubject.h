// The observed side of a long operation: keeps its progress monitors (not
// owned) and a cancel flag that the operation polls, and tells every monitor
// about each stage. Usable as a virtual base.
#ifndef CORVANE_SUPPORT_PROGRESSSUBJECT_H
#define CORVANE_SUPPORT_PROGRESSSUBJECT_H

#include <ostream>
#include <string>
#include <vector>

class ProgressMonitor;

class ProgressSubject {
public:
  ProgressSubject();
  // Monitors and the cancel flag belong to one operation: copies start afresh.
  ProgressSubject(const ProgressSubject& other);
  ProgressSubject& operator=(const ProgressSubject& other);
  virtual ~ProgressSubject();

  virtual void addMonitor(ProgressMonitor& monitor);
  virtual void removeMonitor(ProgressMonitor& monitor);
  virtual void cancel();
  virtual void notifyStarted(const std::string& message);
  virtual void notifyFinished(const std::string& message);
  virtual void notifyCanceled(const std::string& message);
  virtual void notifyProgressed(int done, int total);
  virtual void notifyProgressed(const std::string& message);
  virtual void notifyWarning(const std::string& message);
  virtual void notifyError(const std::string& message);

  bool isCanceled() const { return canceled; }
  void reset() { canceled = false; }
  void print(std::ostream& out, const std::string& title) const;

private:
  std::vector<ProgressMonitor*> monitors;
  bool canceled;
};

#endif
