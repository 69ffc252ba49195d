// Painters that create or delete GL objects outside drawing (display lists,
// textures) take a guard from their owner so that those calls run with the
// right context current; the viewer's canvas supplies one. No toolkit types:
// a guard is two functions.
#ifndef CORVANE_PAINTERS_GLCONTEXTGUARD_H
#define CORVANE_PAINTERS_GLCONTEXTGUARD_H

class GLContextGuard {
public:
  virtual ~GLContextGuard();
  // Makes the context current; false while no context exists yet. Every
  // call is paired with one doneCurrent, whatever it returned.
  virtual bool makeCurrent() = 0;
  virtual void doneCurrent() = 0;
};

// Holds a guard's context current for one scope. A null guard means the
// caller already made a context current: the scope then does nothing and
// reports a context. Nesting is the guard's business.
class GLContextScope {
public:
  explicit GLContextScope(GLContextGuard* g) : guard(g), current(g == nullptr || g->makeCurrent()) {}
  GLContextScope(const GLContextScope&) = delete;
  GLContextScope& operator=(const GLContextScope&) = delete;
  ~GLContextScope() {
    if (guard != nullptr) guard->doneCurrent();
  }
  bool hasContext() const { return current; }

private:
  GLContextGuard* guard;
  bool current;
};

#endif
