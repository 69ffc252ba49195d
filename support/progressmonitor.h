// The observing side of a long operation. A subject calls the non-virtual
// entries, which make the subject current while the matching virtual handler
// runs; the handlers do nothing here and are overridden as needed.
#ifndef CORVANE_SUPPORT_PROGRESSMONITOR_H
#define CORVANE_SUPPORT_PROGRESSMONITOR_H

#include <string>

class ProgressSubject;

class ProgressMonitor {
public:
  ProgressMonitor();
  // Its owner removes a monitor from its subjects before destroying it.
  virtual ~ProgressMonitor();

  virtual void subjectStarted(const std::string& message);
  virtual void subjectFinished(const std::string& message);
  virtual void subjectCanceled(const std::string& message);
  virtual void subjectProgressed(const std::string& message);
  virtual void subjectProgressed(int done, int total);
  virtual void subjectWarning(const std::string& message);
  virtual void subjectError(const std::string& message);

  void subjectStarted(ProgressSubject& s, const std::string& message);
  void subjectFinished(ProgressSubject& s, const std::string& message);
  void subjectCanceled(ProgressSubject& s, const std::string& message);
  void subjectProgressed(ProgressSubject& s, const std::string& message);
  void subjectProgressed(ProgressSubject& s, int done, int total);
  void subjectWarning(ProgressSubject& s, const std::string& message);
  void subjectError(ProgressSubject& s, const std::string& message);

  bool hasSubject() const { return subject != nullptr; }
  ProgressSubject* currentSubject() { return subject; }

private:
  // Makes s current for the lifetime of one handler call, even if it throws.
  class Current;

  ProgressSubject* subject;
};

#endif
