// Defines the recorded GL entry points for the whole painters test program:
// the painters' calls resolve here at link time, are recorded while a
// GLRecorder is alive, and go on to the real library through dlsym.
#include "tests/painters/glrecorder.h"

#include <GL/gl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/gltesting.h"

namespace {

// Points at the live recorder's log, or is null. One pointer serves all recorders: a new one takes
// over, and destroying any recorder stops recording even if another is still alive.
std::vector<GLCall>* active = nullptr;

// With no recorder the call is just dropped; the wrappers forward to GL either way.
void record(const char* name, std::vector<double> args) {
  if (active != nullptr) active->push_back(GLCall{name, std::move(args)});
}

// RTLD_NEXT skips this program's own definitions and finds the next one in lookup order, the GL
// library's. A missing entry point aborts with its name instead of returning a null function.
template <typename F>
F next(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (f == nullptr) {
    std::fprintf(stderr, "GL entry point %s not found\n", name);
    std::abort();
  }
  return reinterpret_cast<F>(f);
}

}  // namespace

GLRecorder::GLRecorder() { active = &recorded; }
GLRecorder::~GLRecorder() { active = nullptr; }

// Keeps the recorded order; names is searched linearly for each call.
std::vector<GLCall> GLRecorder::only(const std::vector<std::string>& names) const {
  std::vector<GLCall> out;
  for (const GLCall& c : recorded)
    if (std::find(names.begin(), names.end(), c.name) != names.end()) out.push_back(c);
  return out;
}

std::vector<std::string> GLRecorder::names() const {
  std::vector<std::string> out;
  for (const GLCall& c : recorded) out.push_back(c.name);
  return out;
}

// real is a static local, so each wrapper resolves its entry point once, on its first call.
// Because the macro declares real, it can be used only once per function.
#define FORWARD(name, type, ...)              \
  static const auto real = next<type>(#name); \
  real(__VA_ARGS__)

extern "C" {

// C linkage and the GL names make the painters' calls, and GLU's, bind to these wrappers; each
// records its arguments and then forwards them.
void glBegin(GLenum mode) {
  record("glBegin", {double(mode)});
  FORWARD(glBegin, void (*)(GLenum), mode);
}

void glEnd() {
  record("glEnd", {});
  FORWARD(glEnd, void (*)());
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  // Floats widen to double exactly, so tests can compare vertex arguments exactly.
  record("glVertex3f", {x, y, z});
  FORWARD(glVertex3f, void (*)(GLfloat, GLfloat, GLfloat), x, y, z);
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
  record("glNormal3f", {x, y, z});
  FORWARD(glNormal3f, void (*)(GLfloat, GLfloat, GLfloat), x, y, z);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  record("glTranslatef", {x, y, z});
  FORWARD(glTranslatef, void (*)(GLfloat, GLfloat, GLfloat), x, y, z);
}

// Colours are recorded as the bytes GL receives, after any conversion by the caller.
void glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
  record("glColor4ub", {double(r), double(g), double(b), double(a)});
  FORWARD(glColor4ub, void (*)(GLubyte, GLubyte, GLubyte, GLubyte), r, g, b, a);
}

void glEnable(GLenum cap) {
  record("glEnable", {double(cap)});
  FORWARD(glEnable, void (*)(GLenum), cap);
}

void glDisable(GLenum cap) {
  record("glDisable", {double(cap)});
  FORWARD(glDisable, void (*)(GLenum), cap);
}

void glPointSize(GLfloat size) {
  record("glPointSize", {size});
  FORWARD(glPointSize, void (*)(GLfloat), size);
}

void glLineWidth(GLfloat width) {
  record("glLineWidth", {width});
  FORWARD(glLineWidth, void (*)(GLfloat), width);
}

void glPushMatrix() {
  record("glPushMatrix", {});
  FORWARD(glPushMatrix, void (*)());
}

void glPopMatrix() {
  record("glPopMatrix", {});
  FORWARD(glPopMatrix, void (*)());
}

void glCallList(GLuint list) {
  record("glCallList", {double(list)});
  FORWARD(glCallList, void (*)(GLuint), list);
}

void glNewList(GLuint list, GLenum mode) {
  record("glNewList", {double(list), double(mode)});
  FORWARD(glNewList, void (*)(GLuint, GLenum), list, mode);
}

void glDeleteLists(GLuint list, GLsizei range) {
  record("glDeleteLists", {double(list), double(range)});
  FORWARD(glDeleteLists, void (*)(GLuint, GLsizei), list, range);
}

}  // extern "C"

namespace {

using gltesting::GLTest;

class GLRecorderTest : public GLTest {};

// The recorder sees the calls and GL still receives them.
TEST_F(GLRecorderTest, RecordsAndForwards) {
  // drawn lives outside the block, so the recorder is gone before the feedback result shows that
  // GL still received the calls.
  std::vector<gltesting::Primitive> drawn;
  {
    GLRecorder recorder;
    drawn = gltesting::feedback([] {
      glBegin(GL_POINTS);
      glVertex3f(3.0f, 4.0f, 0.0f);
      glEnd();
    });
    ASSERT_EQ(recorder.names(), (std::vector<std::string>{"glBegin", "glVertex3f", "glEnd"}));
    EXPECT_EQ(recorder.calls()[0].args, (std::vector<double>{GL_POINTS}));
    EXPECT_EQ(recorder.calls()[1].args, (std::vector<double>{3.0, 4.0, 0.0}));
  }
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NEAR(drawn[0].vertices[0].x, 3.0f, 1e-3);
  EXPECT_NEAR(drawn[0].vertices[0].y, 4.0f, 1e-3);
  // A recorder holds only calls made after its construction.
  GLRecorder later;
  EXPECT_TRUE(later.calls().empty());
}

// The harness itself: a compatibility context and the state the canvas
// guarantees before each test.
TEST_F(GLRecorderTest, FixtureGivesCompatibilityContextAndCanvasState) {
  // The compatibility profile keeps glBegin and the other immediate-mode calls the painters use,
  // which a core profile drops.
  GLint mask = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  EXPECT_NE(mask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT, 0);
  const gltesting::GLState s = gltesting::snapshot();
  EXPECT_TRUE(s.lighting);
  EXPECT_TRUE(s.depthTest);
  EXPECT_FALSE(s.colorMaterial);
  EXPECT_FALSE(s.cullFace);
  EXPECT_EQ(s.matrixMode, GL_MODELVIEW);
  EXPECT_EQ(s.modelviewStackDepth, 1);
  EXPECT_EQ(s.shadeModel, GL_SMOOTH);
  GLint twoSided = 0;
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
  EXPECT_EQ(twoSided, GL_TRUE);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Nothing drawn yet: the pbuffer is black.
  EXPECT_FALSE(gltesting::Pixels().lit(64, 64));
}

// glNewList and glDeleteLists pass through the wrappers here with no recorder alive, so this also
// shows forwarding without recording.
TEST_F(GLRecorderTest, ObjectHelpersReadListsAndTextures) {
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glEndList();
  EXPECT_TRUE(gltesting::isList(list));
  glDeleteLists(list, 1);
  EXPECT_FALSE(gltesting::isList(list));

  GLuint texture = 0;
  glGenTextures(1, &texture);
  // Two rows of two RGBA texels make 8 bytes a row, a multiple of GL's default unpack alignment of
  // 4, so no row padding comes into play.
  const std::uint8_t texels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  EXPECT_TRUE(gltesting::isTexture(texture));
  const gltesting::TextureInfo info = gltesting::textureInfo(texture);
  EXPECT_EQ(info.width, 2);
  EXPECT_EQ(info.height, 2);
  EXPECT_EQ(info.internalFormat, GL_RGBA8);
  EXPECT_EQ(gltesting::textureImage(texture), std::vector<std::uint8_t>(texels, texels + 16));
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);
}

}  // namespace
