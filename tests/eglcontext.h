// One offscreen desktop-GL context on Mesa's surfaceless EGL platform with a
// square RGBA8 pbuffer and a 24-bit depth buffer, made current. The GL test
// harness and the drawing benchmarks both start from it; it needs no test
// framework.
#ifndef CORVANE_TESTS_EGLCONTEXT_H
#define CORVANE_TESTS_EGLCONTEXT_H

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <string>

namespace eglcontext {

struct Context {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
};

// Fills out and makes the context current; returns what is missing, or the
// empty string on success.
inline std::string makeCurrent(int size, Context& out) {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) return "EGL has no eglGetPlatformDisplayEXT";
  out.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (out.display == EGL_NO_DISPLAY) return "no EGL display on Mesa's surfaceless platform";
  EGLint major = 0, minor = 0;
  if (!eglInitialize(out.display, &major, &minor)) return "eglInitialize failed";
  if (!eglBindAPI(EGL_OPENGL_API)) return "EGL cannot bind desktop OpenGL";
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     24,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(out.display, configAttributes, &config, 1, &count) || count < 1)
    return "no EGL config with an RGBA8 pbuffer, a 24-bit depth buffer and desktop OpenGL";
  const EGLint surfaceAttributes[] = {EGL_WIDTH, size, EGL_HEIGHT, size, EGL_NONE};
  out.surface = eglCreatePbufferSurface(out.display, config, surfaceAttributes);
  if (out.surface == EGL_NO_SURFACE) return "eglCreatePbufferSurface failed";
  const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                      EGL_NONE};
  out.context = eglCreateContext(out.display, config, EGL_NO_CONTEXT, contextAttributes);
  if (out.context == EGL_NO_CONTEXT) return "no compatibility-profile OpenGL context";
  if (!eglMakeCurrent(out.display, out.surface, out.surface, out.context)) return "eglMakeCurrent failed";
  GLint mask = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Fixed-function drawing needs the compatibility profile (or a context
  // older than profiles, which reports no mask).
  if ((mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0 && (mask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) == 0)
    return std::string("got a core-profile context: ") + (version ? version : "?");
  return std::string();
}

}  // namespace eglcontext

#endif
