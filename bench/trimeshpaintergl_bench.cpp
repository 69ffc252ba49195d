// Drawing a million-triangle mesh through TriMeshPainterGL<float> in an
// offscreen GL context: the first frame after attaching (the display list
// recorded, then replayed), a repeated frame (the list replayed), and as
// reference the bare immediate-mode draw of the same triangles, normals and
// colours from flat arrays, in the same context. Targets: the first frame at
// most twice the bare draw, a repeated frame faster than the first.
// Where the first frame's time goes: the painter's walk without lists, and
// Mesa's own list of the bare data, recorded alone and replayed alone.
// The box the painter frames the scene with (finite vertices only) against
// the shape's own box as reference: target at most 1.5 times the reference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "painters/trimeshpaintergl.h"
#include "tests/eglcontext.h"

namespace {

constexpr int kSize = 512;
// A torus of kAround x kAlong quads, two triangles each: 1,000,000 triangles.
constexpr int kAround = 500;
constexpr int kAlong = 1000;

struct Scene {
  TriMesh<float> mesh{3, kAround * kAlong, 0, 0};
  // The same triangles as the mesh, corner by corner, for the bare draw.
  std::vector<float> positions, normals;
  std::vector<unsigned char> colors;

  Scene() {
    const double pi = 3.141592653589793;
    auto at = [](int i, int j) { return (i % kAlong) * kAround + (j % kAround); };
    for (int i = 0; i < kAlong; ++i)
      for (int j = 0; j < kAround; ++j) {
        const double u = 2 * pi * i / kAlong, v = 2 * pi * j / kAround;
        Vector<float>& p = mesh[at(i, j)];
        p[0] = static_cast<float>((1.0 + 0.4 * std::cos(v)) * std::cos(u));
        p[1] = static_cast<float>((1.0 + 0.4 * std::cos(v)) * std::sin(u));
        p[2] = static_cast<float>(0.4 * std::sin(v));
      }
    std::vector<Vector<int>> triangles;
    triangles.reserve(std::size_t(2) * kAround * kAlong);
    for (int i = 0; i < kAlong; ++i)
      for (int j = 0; j < kAround; ++j) {
        triangles.push_back(Vector<int>(std::vector<int>{at(i, j), at(i + 1, j), at(i + 1, j + 1)}));
        triangles.push_back(Vector<int>(std::vector<int>{at(i, j), at(i + 1, j + 1), at(i, j + 1)}));
      }
    mesh.setTriangles(triangles);
    mesh.computeNormals();
    const int n = mesh.getNumVertices();
    auto* c = new TriMesh<int>(3, n, 0, 0);
    for (int k = 0; k < n; ++k)
      for (int e = 0; e < 3; ++e) (*c)[k][e] = (k * (e + 3)) & 255;
    mesh.setVertexColors(c);
    for (int t = 0; t < mesh.getNumTriangles(); ++t)
      for (int e = 0; e < 3; ++e) {
        const int k = mesh.getTriangleIndexes(t)[e];
        for (int d = 0; d < 3; ++d) {
          positions.push_back(mesh[k][d]);
          normals.push_back(mesh.getNormal(k)[d]);
          colors.push_back(static_cast<unsigned char>((*c)[k][d]));
        }
      }
  }
};

Scene& scene() {
  static Scene* s = [] {
    static eglcontext::Context context;
    const std::string problem = eglcontext::makeCurrent(kSize, context);
    if (!problem.empty()) {
      std::fprintf(stderr, "no offscreen OpenGL context: %s\n", problem.c_str());
      std::exit(1);
    }
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1.5, 1.5, -1.5, 1.5, -2.0, 2.0);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    return new Scene;
  }();
  return *s;
}

void frame(const PainterGL<float>& painter) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  painter.glDraw();
  glFinish();
}

// The mesh's triangles straight from the flat arrays.
void bareTriangles(const Scene& s) {
  const std::size_t corners = s.positions.size() / 3;
    glBegin(GL_TRIANGLES);
    for (std::size_t k = 0; k < corners; ++k) {
      glColor4ub(s.colors[3 * k], s.colors[3 * k + 1], s.colors[3 * k + 2], 255);
      glNormal3fv(&s.normals[3 * k]);
      glVertex3fv(&s.positions[3 * k]);
    }
    glEnd();
}

void BM_BareImmediateDraw(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    bareTriangles(s);
    glFinish();
  }
  state.counters["triangles"] = static_cast<double>(s.positions.size() / 9);
}

void BM_FirstFrame(benchmark::State& state) {
  Scene& s = scene();
  std::unique_ptr<TriMeshPainterGL<float>> painter;
  for (auto _ : state) {
    // A new painter per frame, as the application makes one per loaded
    // mesh; the previous one (and its list) goes outside the timing.
    state.PauseTiming();
    painter = std::make_unique<TriMeshPainterGL<float>>();
    glFinish();
    state.ResumeTiming();
    painter->setShape(s.mesh);
    frame(*painter);
  }
}

void BM_RepeatedFrame(benchmark::State& state) {
  Scene& s = scene();
  TriMeshPainterGL<float> painter;
  painter.setShape(s.mesh);
  frame(painter);
  for (auto _ : state) frame(painter);
}

// The painter's own walk over the mesh: lists off, so every frame is the
// immediate-mode draw the reference makes from flat arrays.
void BM_PainterWithoutLists(benchmark::State& state) {
  Scene& s = scene();
  TriMeshPainterGL<float> painter;
  painter.enableDisplayLists(false);
  painter.setShape(s.mesh);
  for (auto _ : state) frame(painter);
}

// Mesa's own cost of a list of the same triangles, as the floor of the first
// frame: compiled and executed at once (as first specified), recorded then
// replayed (as the painter does), and recorded alone (nothing drawn).
enum class ListUse { CompileAndExecute, RecordThenReplay, RecordOnly };

void bareList(benchmark::State& state, ListUse use) {
  Scene& s = scene();
  GLuint list = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (list != 0) glDeleteLists(list, 1);
    glFinish();
    state.ResumeTiming();
    list = glGenLists(1);
    if (use != ListUse::RecordOnly) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glNewList(list, use == ListUse::CompileAndExecute ? GL_COMPILE_AND_EXECUTE : GL_COMPILE);
    bareTriangles(s);
    glEndList();
    if (use == ListUse::RecordThenReplay) glCallList(list);
    glFinish();
  }
}

// The other half of the recorded-then-replayed list: replaying alone.
void BM_BareListReplay(benchmark::State& state) {
  Scene& s = scene();
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  bareTriangles(s);
  glEndList();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glCallList(list);
    glFinish();
  }
  glDeleteLists(list, 1);
}

void BM_ShapeBoundingBox(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) benchmark::DoNotOptimize(s.mesh.boundingBox());
}

void BM_PainterBoundingBox(benchmark::State& state) {
  Scene& s = scene();
  TriMeshPainterGL<float> painter;
  painter.setShape(s.mesh);
  for (auto _ : state) benchmark::DoNotOptimize(painter.boundingBox());
}

void BM_BareCompileAndExecute(benchmark::State& state) { bareList(state, ListUse::CompileAndExecute); }
void BM_BareCompileThenReplay(benchmark::State& state) { bareList(state, ListUse::RecordThenReplay); }
void BM_BareListRecordOnly(benchmark::State& state) { bareList(state, ListUse::RecordOnly); }

BENCHMARK(BM_BareImmediateDraw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RepeatedFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PainterWithoutLists)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShapeBoundingBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PainterBoundingBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCompileAndExecute)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareCompileThenReplay)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareListRecordOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareListReplay)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
