// A recorder of the few GL calls whose facts are visible only as calls (an
// empty glBegin/glEnd pair, exact vertex arguments). The test program defines
// these entry points itself (glrecorder_test.cpp), records them while a
// GLRecorder is alive and forwards every call to the real library. Calls
// that GLU makes are recorded too.
#ifndef CORVANE_TESTS_PAINTERS_GLRECORDER_H
#define CORVANE_TESTS_PAINTERS_GLRECORDER_H

#include <string>
#include <vector>

struct GLCall {
  std::string name;          // "glBegin", "glVertex3f", ...
  std::vector<double> args;  // enums and integers as their values
};

class GLRecorder {
 public:
  GLRecorder();
  ~GLRecorder();
  GLRecorder(const GLRecorder&) = delete;
  GLRecorder& operator=(const GLRecorder&) = delete;

  const std::vector<GLCall>& calls() const { return recorded; }
  // The recorded calls of these names only, in order.
  std::vector<GLCall> only(const std::vector<std::string>& names) const;
  std::vector<std::string> names() const;

 private:
  std::vector<GLCall> recorded;
};

#endif
