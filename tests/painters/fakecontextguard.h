// A context guard for the painter tests that really holds the fixture's
// context: outside its scopes no context is current, so a GL call that a
// painter makes outside them reaches nothing and its effect is missing when
// the test looks. It counts its calls; one made to report that no context
// exists never makes the context current.
#ifndef CORVANE_TESTS_PAINTERS_FAKECONTEXTGUARD_H
#define CORVANE_TESTS_PAINTERS_FAKECONTEXTGUARD_H

#include <EGL/egl.h>

#include "painters/glcontextguard.h"

class FakeContextGuard : public GLContextGuard {
 public:
  explicit FakeContextGuard(bool contextExists = true)
      : display(eglGetCurrentDisplay()),
        drawSurface(eglGetCurrentSurface(EGL_DRAW)),
        readSurface(eglGetCurrentSurface(EGL_READ)),
        context(eglGetCurrentContext()),
        exists(contextExists) {
    release();
  }
  ~FakeContextGuard() override { restore(); }
  FakeContextGuard(const FakeContextGuard&) = delete;
  FakeContextGuard& operator=(const FakeContextGuard&) = delete;

  bool makeCurrent() override {
    ++makes;
    if (depth++ == 0 && exists) restore();
    return exists;
  }
  void doneCurrent() override {
    ++dones;
    if (--depth == 0) release();
  }

  // The test's own GL calls run between restore and release.
  void restore() { eglMakeCurrent(display, drawSurface, readSurface, context); }
  void release() { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
  void setExists(bool e) { exists = e; }

  int makes = 0;
  int dones = 0;
  int depth = 0;

 private:
  EGLDisplay display;
  EGLSurface drawSurface;
  EGLSurface readSurface;
  EGLContext context;
  bool exists;
};

#endif
