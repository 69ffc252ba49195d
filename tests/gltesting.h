// The offscreen GL test harness shared by every test program that draws:
// one EGL context on Mesa's surfaceless platform with a fixed-size pbuffer,
// made current once per program by a GoogleTest environment; the GLTest
// fixture that resets the state the canvas guarantees before each test; and
// read-back helpers for pixels, a snapshot of GL state, feedback-mode
// geometry and GL objects.
//
// The context is created in the environment's SetUp, never before: CTest
// lists the tests of each program at build time, outside any display.
// Without a context the tests fail when CI=true and are skipped elsewhere.
#ifndef CORVANE_TESTS_GLTESTING_H
#define CORVANE_TESTS_GLTESTING_H

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/eglcontext.h"
#include "tests/gltexture.h"

namespace gltesting {

// The pbuffer is kSize x kSize pixels; the fixture's projection maps the
// scene x and y in [0, kSize] straight onto window coordinates, z in
// [-kDepth, kDepth] onto the depth range (nearer is larger z).
constexpr int kSize = 128;
constexpr double kDepth = 1000.0;

class GLEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    problem = eglcontext::makeCurrent(kSize, context);
    ready = problem.empty();
  }

  // The context stays current until the process ends. Destroying it makes
  // Mesa free part of a feedback context and leave the rest unreachable,
  // which LeakSanitizer reports without a usable stack (Mesa is built
  // without frame pointers), so no suppression by library could name it.
  void TearDown() override {}

  bool isReady() const { return ready; }
  const std::string& whatIsMissing() const { return problem; }

 private:
  eglcontext::Context context;
  bool ready = false;
  std::string problem = "the GL environment was not set up";
};

// One environment per test program; GoogleTest owns it and runs its SetUp
// after the tests are listed, before the first one runs.
inline GLEnvironment* const environment =
    static_cast<GLEnvironment*>(::testing::AddGlobalTestEnvironment(new GLEnvironment));

inline bool inCI() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

// ----- state snapshot -----

struct GLState {
  bool lighting, colorMaterial, cullFace, texture2D, depthTest, blend;
  GLint shadeModel, cullFaceMode, textureBinding2D, matrixMode, modelviewStackDepth;
  GLfloat pointSize, lineWidth, currentColor[4], specular[4], shininess;
};

inline GLState snapshot() {
  GLState s{};
  s.lighting = glIsEnabled(GL_LIGHTING);
  s.colorMaterial = glIsEnabled(GL_COLOR_MATERIAL);
  s.cullFace = glIsEnabled(GL_CULL_FACE);
  s.texture2D = glIsEnabled(GL_TEXTURE_2D);
  s.depthTest = glIsEnabled(GL_DEPTH_TEST);
  s.blend = glIsEnabled(GL_BLEND);
  glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
  glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFaceMode);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.textureBinding2D);
  glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelviewStackDepth);
  glGetFloatv(GL_POINT_SIZE, &s.pointSize);
  glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
  glGetFloatv(GL_CURRENT_COLOR, s.currentColor);
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, s.specular);
  glGetMaterialfv(GL_FRONT, GL_SHININESS, &s.shininess);
  return s;
}

// The GL names of the snapshot entries that differ, in snapshot order.
inline std::vector<std::string> diff(const GLState& a, const GLState& b) {
  std::vector<std::string> out;
  auto check = [&out](bool differs, const char* name) {
    if (differs) out.emplace_back(name);
  };
  auto differ4 = [](const GLfloat* x, const GLfloat* y) { return std::memcmp(x, y, 4 * sizeof(GLfloat)) != 0; };
  check(a.lighting != b.lighting, "GL_LIGHTING");
  check(a.colorMaterial != b.colorMaterial, "GL_COLOR_MATERIAL");
  check(a.cullFace != b.cullFace, "GL_CULL_FACE");
  check(a.texture2D != b.texture2D, "GL_TEXTURE_2D");
  check(a.depthTest != b.depthTest, "GL_DEPTH_TEST");
  check(a.blend != b.blend, "GL_BLEND");
  check(a.shadeModel != b.shadeModel, "GL_SHADE_MODEL");
  check(a.pointSize != b.pointSize, "GL_POINT_SIZE");
  check(a.lineWidth != b.lineWidth, "GL_LINE_WIDTH");
  check(differ4(a.currentColor, b.currentColor), "GL_CURRENT_COLOR");
  check(a.cullFaceMode != b.cullFaceMode, "GL_CULL_FACE_MODE");
  check(a.textureBinding2D != b.textureBinding2D, "GL_TEXTURE_BINDING_2D");
  check(a.matrixMode != b.matrixMode, "GL_MATRIX_MODE");
  check(a.modelviewStackDepth != b.modelviewStackDepth, "GL_MODELVIEW_STACK_DEPTH");
  check(differ4(a.specular, b.specular), "GL_SPECULAR");
  check(a.shininess != b.shininess, "GL_SHININESS");
  return out;
}

// ----- feedback mode -----

struct FeedbackVertex {
  float x, y, z;     // window coordinates
  float r, g, b, a;  // colour, 0 to 1
};

enum class Token { Point, Line, LineReset, Polygon, Bitmap, DrawPixel, CopyPixel, PassThrough };

struct Primitive {
  Token token;
  std::vector<FeedbackVertex> vertices;  // one point, two line ends, or the polygon's corners
};

// Runs draw in feedback mode (GL_3D_COLOR) and decodes the buffer. The buffer
// grows until everything fits, within a bound.
inline std::vector<Primitive> feedback(const std::function<void()>& draw) {
  std::vector<GLfloat> buffer;
  GLint used = -1;
  for (std::size_t capacity = 4096; used < 0 && capacity <= (std::size_t(1) << 24); capacity *= 4) {
    buffer.assign(capacity, 0.0f);
    glFeedbackBuffer(static_cast<GLsizei>(capacity), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    used = glRenderMode(GL_RENDER);
  }
  std::vector<Primitive> out;
  if (used < 0) {
    ADD_FAILURE() << "feedback buffer overflow";
    return out;
  }
  auto vertexAt = [&buffer](GLint& i) {
    FeedbackVertex v{buffer[i],     buffer[i + 1], buffer[i + 2], buffer[i + 3],
                     buffer[i + 4], buffer[i + 5], buffer[i + 6]};
    i += 7;
    return v;
  };
  GLint i = 0;
  while (i < used) {
    const GLint token = static_cast<GLint>(buffer[i++]);
    Primitive p{Token::PassThrough, {}};
    switch (token) {
      case GL_POINT_TOKEN:
        p.token = Token::Point;
        p.vertices.push_back(vertexAt(i));
        break;
      case GL_LINE_TOKEN:
      case GL_LINE_RESET_TOKEN:
        p.token = token == GL_LINE_TOKEN ? Token::Line : Token::LineReset;
        p.vertices.push_back(vertexAt(i));
        p.vertices.push_back(vertexAt(i));
        break;
      case GL_POLYGON_TOKEN: {
        p.token = Token::Polygon;
        const GLint n = static_cast<GLint>(buffer[i++]);
        for (GLint k = 0; k < n && i < used; ++k) p.vertices.push_back(vertexAt(i));
        break;
      }
      case GL_BITMAP_TOKEN:
      case GL_DRAW_PIXEL_TOKEN:
      case GL_COPY_PIXEL_TOKEN:
        p.token = token == GL_BITMAP_TOKEN       ? Token::Bitmap
                  : token == GL_DRAW_PIXEL_TOKEN ? Token::DrawPixel
                                                 : Token::CopyPixel;
        p.vertices.push_back(vertexAt(i));
        break;
      case GL_PASS_THROUGH_TOKEN:
        ++i;
        break;
      default:
        ADD_FAILURE() << "unknown feedback token " << token;
        return out;
    }
    out.push_back(std::move(p));
  }
  return out;
}

inline int countTokens(const std::vector<Primitive>& ps, Token t) {
  int n = 0;
  for (const Primitive& p : ps) n += p.token == t ? 1 : 0;
  return n;
}

// Line segments of either line token, in order.
inline int countSegments(const std::vector<Primitive>& ps) {
  return countTokens(ps, Token::Line) + countTokens(ps, Token::LineReset);
}

// Signed area of a polygon in window coordinates: positive when its corners
// run counter-clockwise on the screen.
inline double signedArea(const Primitive& p) {
  double a = 0.0;
  const std::size_t n = p.vertices.size();
  for (std::size_t k = 0; k < n; ++k) {
    const FeedbackVertex& u = p.vertices[k];
    const FeedbackVertex& v = p.vertices[(k + 1) % n];
    a += double(u.x) * v.y - double(v.x) * u.y;
  }
  return a / 2.0;
}

// ----- pixels -----

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// The pbuffer's pixels, row 0 at the bottom.
class Pixels {
 public:
  Pixels() : bytes(std::size_t(kSize) * kSize * 4) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  }
  Rgba at(int x, int y) const {
    const std::uint8_t* p = &bytes[(std::size_t(y) * kSize + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
  }
  // Whether any colour channel of (x, y) differs from the black background.
  bool lit(int x, int y) const {
    const Rgba c = at(x, y);
    return c.r != 0 || c.g != 0 || c.b != 0;
  }
  // Saves the image as a binary PPM (top row first) so that a failing
  // comparison can be looked at; returns the path.
  std::string save(const std::string& name) const {
    const std::string path = ::testing::TempDir() + name + ".ppm";
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kSize << " " << kSize << "\n255\n";
    for (int y = kSize - 1; y >= 0; --y)
      for (int x = 0; x < kSize; ++x)
        out.write(reinterpret_cast<const char*>(&bytes[(std::size_t(y) * kSize + x) * 4]), 3);
    return path;
  }

 private:
  std::vector<std::uint8_t> bytes;
};

// ----- GL objects -----

inline bool isList(GLuint list) { return glIsList(list) == GL_TRUE; }
inline bool isTexture(GLuint texture) { return glIsTexture(texture) == GL_TRUE; }

// ----- the fixture -----

// Every drawing test derives from this: the context is current, the state
// is the one the canvas guarantees, and the pbuffer is cleared to black.
class GLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!environment->isReady()) {
      if (inCI()) FAIL() << "no offscreen OpenGL context: " << environment->whatIsMissing();
      GTEST_SKIP() << "no offscreen OpenGL context: " << environment->whatIsMissing();
    }
    resetState();
  }

  // Every test ends without a pending GL error.
  void TearDown() override {
    if (!environment->isReady()) return;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glRenderMode(GL_RENDER);
  }

  static void resetState() {
    glRenderMode(GL_RENDER);
    // Leftovers of a failed test: bounded by the stack depths GL allows.
    GLint depth = 1;
    glMatrixMode(GL_MODELVIEW);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    for (; depth > 1; --depth) glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    for (; depth > 1; --depth) glPopMatrix();
    glLoadIdentity();
    glOrtho(0.0, kSize, 0.0, kSize, -kDepth, kDepth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, kSize, kSize);

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glShadeModel(GL_SMOOTH);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glPointSize(1.0f);
    glLineWidth(1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glNormal3f(0.0f, 0.0f, 1.0f);
    const GLfloat specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int k = 0; k < 16 && glGetError() != GL_NO_ERROR; ++k) {
    }
  }
};

}  // namespace gltesting

#endif
