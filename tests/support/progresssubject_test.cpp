/*
 * Tests ProgressSubject, which keeps a list of ProgressMonitor references and passes each notify
 * call to every monitor in list order. While a handler runs, the monitor sees the notifying
 * subject through currentSubject, and it is cleared afterwards even when the handler throws.
 * Handlers may cancel the subject or change the monitor list mid-notification. Copies and
 * assignments from another subject start with no monitors and not canceled; self-assignment keeps
 * both.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/progressmonitor.h"
#include "support/progresssubject.h"

namespace {

// Records every event with whether the notifying subject was current.
class Recorder : public ProgressMonitor {
public:
  using ProgressMonitor::subjectProgressed;
  using ProgressMonitor::subjectStarted;

  explicit Recorder(std::string name = "m") : name(std::move(name)) {}

  void subjectStarted(const std::string& m) override { record("started " + m); }
  void subjectFinished(const std::string& m) override { record("finished " + m); }
  void subjectCanceled(const std::string& m) override { record("canceled " + m); }
  void subjectProgressed(const std::string& m) override { record("progressed " + m); }
  void subjectProgressed(int done, int total) override {
    record("progressed " + std::to_string(done) + "/" + std::to_string(total));
  }
  void subjectWarning(const std::string& m) override { record("warning " + m); }
  void subjectError(const std::string& m) override { record("error " + m); }

  // Prefix that tells monitors apart in the recorded events.
  std::string name;
  std::vector<std::string> events;
  // For each event, the subject the monitor saw as current, or null when it had none.
  std::vector<ProgressSubject*> currents;
  // Optional hook run after each event, used to act from inside a notification.
  std::function<void()> onEvent;

private:
  // Logs the event, captures the current subject, then runs the hook, so the hook runs with the
  // event already recorded.
  void record(const std::string& event) {
    events.push_back(name + " " + event);
    currents.push_back(hasSubject() ? currentSubject() : nullptr);
    if (onEvent) onEvent();
  }
};

// Captures print, which writes the title line and then the monitor count.
std::string printed(const ProgressSubject& s, const std::string& title) {
  std::ostringstream out;
  s.print(out, title);
  return out.str();
}

TEST(Progress, EveryEventReachesEveryMonitorInOrder) {
  ProgressSubject subject;
  Recorder a("a"), b("b");
  subject.addMonitor(a);
  subject.addMonitor(b);
  subject.notifyStarted("go");
  subject.notifyProgressed(3, 10);
  subject.notifyProgressed("half");
  subject.notifyWarning("w");
  subject.notifyError("e");
  subject.notifyCanceled("c");
  // An empty message is passed through, giving "a finished " with a trailing space.
  subject.notifyFinished("");
  const std::vector<std::string> expected = {"a started go",   "a progressed 3/10", "a progressed half",
                                             "a warning w",    "a error e",         "a canceled c",
                                             "a finished "};
  EXPECT_EQ(a.events, expected);
  ASSERT_EQ(b.events.size(), expected.size());
  EXPECT_EQ(b.events[1], "b progressed 3/10");
  // During each call the current subject is this one; once the calls return, the monitor has none.
  for (ProgressSubject* current : a.currents) EXPECT_EQ(current, &subject);
  EXPECT_FALSE(a.hasSubject());
  EXPECT_EQ(a.currentSubject(), nullptr);
}

TEST(Progress, RegistrationAndPrint) {
  ProgressSubject subject;
  Recorder a, b, never;
  EXPECT_EQ(printed(subject, "Reader"), "Reader\nMonitors: 0\n");
  // Notifying with no monitors does nothing.
  subject.notifyStarted("nobody listens");
  subject.addMonitor(a);
  // Adding the same monitor twice keeps one entry, and removing one that was never added changes
  // nothing.
  subject.addMonitor(a);
  EXPECT_EQ(printed(subject, "Reader"), "Reader\nMonitors: 1\n");
  subject.addMonitor(b);
  EXPECT_EQ(printed(subject, "Reader"), "Reader\nMonitors: 2\n");
  subject.removeMonitor(never);
  EXPECT_EQ(printed(subject, "Reader"), "Reader\nMonitors: 2\n");
  subject.removeMonitor(a);
  subject.notifyFinished("x");
  EXPECT_TRUE(a.events.empty());
  EXPECT_EQ(b.events, std::vector<std::string>{"m finished x"});
}

TEST(Progress, HandlerCancelsTheCurrentSubject) {
  ProgressSubject subject;
  Recorder m;
  // The hook reaches the subject only through currentSubject, which is set while the notification
  // runs.
  m.onEvent = [&m] { m.currentSubject()->cancel(); };
  subject.addMonitor(m);
  EXPECT_FALSE(subject.isCanceled());
  subject.notifyProgressed(1, 2);
  EXPECT_TRUE(subject.isCanceled());
  // reset clears the canceled flag.
  subject.reset();
  EXPECT_FALSE(subject.isCanceled());
}

TEST(Progress, HandlersMayChangeTheListDuringANotification) {
  ProgressSubject subject;
  Recorder first("first"), second("second"), late("late");
  first.onEvent = [&] {
    subject.removeMonitor(first);
    subject.addMonitor(late);
  };
  subject.addMonitor(first);
  subject.addMonitor(second);
  subject.notifyStarted("s");
  // first is gone, so second moved to index 0 and the walk resumes at index 1.
  EXPECT_EQ(first.events, std::vector<std::string>{"first started s"});
  EXPECT_TRUE(second.events.empty());
  // late, appended during the walk, sits at index 1 and so is reached in the same notification.
  EXPECT_EQ(late.events, std::vector<std::string>{"late started s"});
  // The list ends as second and late.
  EXPECT_EQ(printed(subject, "t"), "t\nMonitors: 2\n");
}

TEST(Progress, CurrentSubjectIsClearedWhenAHandlerThrows) {
  ProgressSubject subject;
  Recorder m;
  // The handler throws an int, and notifyError lets it pass out unchanged.
  m.onEvent = [] { throw 1; };
  subject.addMonitor(m);
  EXPECT_THROW(subject.notifyError("boom"), int);
  // The current subject was still cleared on the way out.
  EXPECT_FALSE(m.hasSubject());
}

TEST(Progress, CopiesStartAfresh) {
  ProgressSubject subject;
  Recorder m;
  subject.addMonitor(m);
  subject.cancel();
  // Copy construction copies neither the monitors nor the canceled flag.
  ProgressSubject copy(subject);
  EXPECT_FALSE(copy.isCanceled());
  EXPECT_EQ(printed(copy, "c"), "c\nMonitors: 0\n");

  ProgressSubject target;
  Recorder other;
  target.addMonitor(other);
  target.cancel();
  target = ProgressSubject();
  EXPECT_FALSE(target.isCanceled());
  EXPECT_EQ(printed(target, "t"), "t\nMonitors: 0\n");

  ProgressSubject& self = subject;
  // Self-assignment keeps the monitor and the canceled flag.
  subject = self;
  EXPECT_TRUE(subject.isCanceled());
  EXPECT_EQ(printed(subject, "s"), "s\nMonitors: 1\n");
}

// The image reader derives from the subject as a virtual base.
struct Reader : virtual ProgressSubject {};
// Both paths to ProgressSubject are virtual, so there is one shared subobject, and the monitor
// sees the same address as a cast of reader.
struct TiffReader : Reader, virtual ProgressSubject {};

TEST(Progress, WorksAsVirtualBase) {
  TiffReader reader;
  Recorder m;
  reader.addMonitor(m);
  reader.notifyProgressed(5, 6);
  EXPECT_EQ(m.events, std::vector<std::string>{"m progressed 5/6"});
  EXPECT_EQ(m.currents[0], static_cast<ProgressSubject*>(&reader));
}

}  // namespace
