// Opening a million-triangle mesh as the program does, from the ".tm" file
// to the first finished frame in an offscreen GL context: the shape loader,
// the display scaling, the painter with its wrapper, the framing box and the
// first frame (display list recorded, then replayed). Reference in the same
// run: the same file parsed with std::from_chars into flat arrays, plus one
// bare immediate-mode draw of the same triangles with the same normals under
// the same GL state. Target: the whole open at most twice the reference
// (open_of_ref <= 2). Each stage reports its milliseconds and its share of
// the reference (*_of_ref); the stages inside the loader are measured apart
// through the mesh's public interface.
//
// Memory: the peak resident memory (VmHWM) of a child process that makes the
// context, draws an empty frame, then opens the mesh and draws it, minus
// that of a child that stops after the empty frame; in bytes per triangle,
// with the reference's own figure beside it. Target: at most 256.
//
// The memory benchmark forks before this process makes any GL context (a
// context does not survive a fork), so it is registered first.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/extendedshapeviewerpaintergl.h"
#include "bench/meshfixtures.h"
#include "bench/procmemory.h"
#include "linalg/vremimatrix.h"
#include "painters/trimeshpaintergl.h"
#include "shapes/trimesh.h"
#include "shapes/trimeshquery.h"
#include "support/dataset.h"
#include "support/exception.h"
#include "tests/eglcontext.h"

namespace {

// A closed latitude-longitude unit sphere of 2 s (r - 1) triangles:
// (1000, 501) gives 1,000,000 triangles on 500,002 vertices.
constexpr int kSegments = 1000;
constexpr int kRings = 501;
constexpr int kVertices = 2 + kSegments * (kRings - 1);
constexpr int kTriangles = 2 * kSegments * (kRings - 1);
// The program's default display scaling.
constexpr float kScaling = 10.0f;
constexpr int kSize = 768;

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The ".tm" text of the sphere with its normals (the analytic ones: on a
// unit sphere the position), numbers as a default stream writes them.
std::string sphereText() {
  std::string text;
  text.reserve(std::size_t(64) * kVertices + std::size_t(24) * kTriangles);
  char line[128];
  auto put = [&](const char* format, auto... values) {
    const int length = std::snprintf(line, sizeof line, format, values...);
    text.append(line, static_cast<std::size_t>(length));
  };
  std::vector<double> xyz(std::size_t(3) * kVertices);
  std::string triangles;
  triangles.reserve(std::size_t(24) * kTriangles);
  meshfixtures::latitudeSphere(
      kSegments, kRings,
      [&](int v, double x, double y, double z) {
        xyz[3 * std::size_t(v)] = x;
        xyz[3 * std::size_t(v) + 1] = y;
        xyz[3 * std::size_t(v) + 2] = z;
      },
      [&](int a, int b, int c) {
        const int length = std::snprintf(line, sizeof line, "%d %d %d\n", a, b, c);
        triangles.append(line, static_cast<std::size_t>(length));
      });
  put("# 8\n# 3\n# %d\n", kVertices);
  auto coordinates = [&] {
    for (int v = 0; v < kVertices; ++v)
      put("%g %g %g\n", static_cast<double>(static_cast<float>(xyz[3 * std::size_t(v)])),
          static_cast<double>(static_cast<float>(xyz[3 * std::size_t(v) + 1])),
          static_cast<double>(static_cast<float>(xyz[3 * std::size_t(v) + 2])));
  };
  coordinates();
  put("# %d\n", kTriangles);
  text += triangles;
  put("# 1\n");
  coordinates();
  return text;
}

// Written once per run, removed at exit; the path ends in ".tm" as the
// program's files do, and no side file exists beside it.
const std::string& meshFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/corvane-meshopen-bench-" + std::to_string(getpid()) + ".tm";
    std::remove(p.c_str());
    {
      std::ofstream out(p, std::ios::binary);
      const std::string text = sphereText();
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      if (!out) {
        std::fprintf(stderr, "cannot write %s\n", p.c_str());
        std::exit(1);
      }
    }
    // The text's memory goes back to the system before any child forks.
    malloc_trim(0);
    return p;
  }();
  return path;
}

struct RemoveFile {
  pid_t owner = getpid();
  ~RemoveFile() {
    if (getpid() == owner)
      std::remove(("/tmp/corvane-meshopen-bench-" + std::to_string(owner) + ".tm").c_str());
  }
} removeFile;

// The canvas's fixed GL state (lights, two-sided lighting, colour material,
// smooth shading, depth test) and the light intensities the program starts
// with; an orthographic view framing a sphere of the given radius.
void canvasState(float radius) {
  glViewport(0, 0, kSize, kSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1.2 * radius, 1.2 * radius, -1.2 * radius, 1.2 * radius, -1.2 * radius, 1.2 * radius);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_LIGHTING);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  glEnable(GL_COLOR_MATERIAL);
  const GLfloat position[] = {0.0f, 0.0f, 1.0f, 0.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glEnable(GL_LIGHT0);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  const GLfloat ambient[] = {80.0f / 255, 80.0f / 255, 80.0f / 255, 1.0f};
  const GLfloat diffuse[] = {128.0f / 255, 128.0f / 255, 128.0f / 255, 1.0f};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, diffuse);
}

bool contextMade = false;
// The reference's time per run, for the open's ratio.
double referenceSeconds = 0;

void makeContext() {
  static eglcontext::Context context;
  if (contextMade) return;
  const std::string problem = eglcontext::makeCurrent(kSize, context);
  if (!problem.empty()) {
    std::fprintf(stderr, "no offscreen OpenGL context: %s\n", problem.c_str());
    std::exit(1);
  }
  contextMade = true;
}

// A stage's mean time in milliseconds and, once the reference has run, its
// share of the reference's whole time.
void reportStage(benchmark::State& state, const std::string& name, double totalSeconds) {
  const double perRun = totalSeconds / static_cast<double>(state.iterations());
  state.counters[name + "_ms"] = 1e3 * perRun;
  if (referenceSeconds > 0) state.counters[name + "_of_ref"] = perRun / referenceSeconds;
}

// ---- Reference: flat arrays and one bare immediate-mode draw.

struct FlatMesh {
  std::vector<float> positions, normals;
  std::vector<int> triangles;
};

using meshfixtures::readWholeFile;

struct Cursor {
  const char* p;
  const char* end;
  void skip() {
    while (p < end && (*p == ' ' || *p == '\n' || *p == '#')) ++p;
  }
  template <typename N>
  N next() {
    skip();
    N value{};
    const auto result = std::from_chars(p, end, value);
    p = result.ptr;
    return value;
  }
};

FlatMesh parseFlat(const std::string& path) {
  const std::string text = readWholeFile(path);
  Cursor c{text.data(), text.data() + text.size()};
  c.next<int>();
  c.next<int>();
  const int n = c.next<int>();
  FlatMesh m;
  m.positions.resize(std::size_t(3) * n);
  for (float& x : m.positions) x = c.next<float>();
  const int t = c.next<int>();
  m.triangles.resize(std::size_t(3) * t);
  for (int& i : m.triangles) i = c.next<int>();
  c.next<int>();
  m.normals.resize(std::size_t(3) * n);
  for (float& x : m.normals) x = c.next<float>();
  // The loader makes read normals unit vectors; so does the reference.
  for (std::size_t v = 0; v < m.normals.size(); v += 3) {
    float* u = &m.normals[v];
    const float length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (length > 0)
      for (int k = 0; k < 3; ++k) u[k] /= length;
  }
  return m;
}

void bareDraw(const FlatMesh& m) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // What the painter sets before its geometry: colour and shininess.
  glColor4ub(255, 0, 0, 255);
  const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 32.0f);
  glBegin(GL_TRIANGLES);
  for (int v : m.triangles) {
    glNormal3fv(&m.normals[3 * std::size_t(v)]);
    glVertex3fv(&m.positions[3 * std::size_t(v)]);
  }
  glEnd();
  glFinish();
}

// ---- The program's open.

using procmemory::statusBytes;
long highWaterMark() { return procmemory::peakBytes(); }

struct Opened {
  std::unique_ptr<Shape<float>> shape;
  std::unique_ptr<ExtendedShapeViewerPainterGL> painter;
  ~Opened() {
    painter.reset();
    shape.reset();
  }
};

struct OpenTimes {
  double read = 0, scale = 0, painter = 0, firstFrame = 0;
};

// What a child measured, in bytes: its peak and what it keeps at its end;
// for an open also the peak and what is kept once the shape is read.
struct Figures {
  long peak = -1, readPeak = -1, readResident = -1, resident = -1;
};

// The main window's and the mediator's steps for a ".tm" file given on the
// command line, then the canvas's framing and its first frame; figures, when
// given, receive the memory once the shape is read.
void openMesh(const std::string& path, Opened& o, OpenTimes& times, Figures* figures = nullptr) {
  const auto t0 = Clock::now();
  o.shape.reset(Shape<float>::loadFile(path));
  const auto t1 = Clock::now();
  if (figures != nullptr) {
    figures->readPeak = highWaterMark();
    figures->readResident = statusBytes("VmRSS:");
  }
  Matrix<float> scaling(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) scaling(i, j) = i == j ? kScaling : 0.0f;
  o.shape->multiply(scaling);
  const auto t2 = Clock::now();
  auto& mesh = dynamic_cast<TriMesh<float>&>(*o.shape);
  // No colour side file: the program reports it and goes on.
  try {
    std::unique_ptr<Shape<int>> colors(Shape<int>::loadFile(path.substr(0, path.size() - 3) + ".vcolors.tm"));
    if (auto* c = dynamic_cast<TriMesh<int>*>(colors.get())) {
      mesh.setVertexColors(c);
      colors.release();
    }
  } catch (const Exception&) {
  }
  auto proxy = std::make_unique<TriMeshPainterGL<float>>();
  proxy->setShape(mesh);
  ShapePainterAttributesGL attributes = proxy->getAttributes();
  Vector<int> red(3);
  red[0] = 255;
  red[1] = 0;
  red[2] = 0;
  attributes.setColor(red);
  proxy->setAttributes(attributes);
  o.painter = std::make_unique<ExtendedShapeViewerPainterGL>();
  o.painter->setNameCounter(1);
  o.painter->setSelected(true);
  o.painter->setProxy(proxy.release());
  o.painter->setDescription(path);
  // No parameter file either.
  try {
    DataSet data(path.substr(0, path.size() - 3) + "-parameters.df", '\t');
    o.painter->setDataSet(data);
  } catch (const Exception&) {
  }
  // The canvas frames the scene from the painter's box.
  const BoundingBox<float> box = o.painter->boundingBox();
  benchmark::DoNotOptimize(box.diagonal());
  const auto t3 = Clock::now();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  o.painter->glDraw();
  glFinish();
  const auto t4 = Clock::now();
  times.read = seconds(t0, t1);
  times.scale = seconds(t1, t2);
  times.painter = seconds(t2, t3);
  times.firstFrame = seconds(t3, t4);
}

void replay(const PainterGL<float>& painter) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  painter.glDraw();
  glFinish();
}

// ---- Memory.


// The program also builds the landmark picker's ray query of every mesh
// it adds; the open without it is the figure of the target.
enum class Child { EmptyFrame, Open, OpenWithQuery, Reference };

// A child that makes the context, draws an empty frame and then does what
// it is told.
Figures childFigures(Child what, const std::string& path) {
  int fds[2];
  if (pipe(fds) != 0) return Figures();
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    makeContext();
    canvasState(kScaling);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    Figures f;
    // Both stay alive to the end, as the program keeps them.
    Opened o;
    TriMeshQuery<float> query;
    std::unique_ptr<FlatMesh> m;
    if (what == Child::Open || what == Child::OpenWithQuery) {
      OpenTimes t;
      openMesh(path, o, t, &f);
      if (what == Child::OpenWithQuery) query.setTriMesh(dynamic_cast<const TriMesh<float>&>(*o.shape));
    } else if (what == Child::Reference) {
      m = std::make_unique<FlatMesh>(parseFlat(path));
      bareDraw(*m);
    }
    f.peak = highWaterMark();
    f.resident = statusBytes("VmRSS:");
    if (write(fds[1], &f, sizeof f) != sizeof f) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  Figures f;
  if (read(fds[0], &f, sizeof f) != sizeof f) f = Figures();
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return f;
}

void BM_OpenPeakMemory(benchmark::State& state) {
  if (contextMade) {
    state.SkipWithError("a GL context exists in this process already; run this benchmark first");
    return;
  }
  const std::string& path = meshFile();
  Figures empty, open, withQuery, reference;
  for (auto _ : state) {
    empty = childFigures(Child::EmptyFrame, path);
    open = childFigures(Child::Open, path);
    withQuery = childFigures(Child::OpenWithQuery, path);
    reference = childFigures(Child::Reference, path);
  }
  if (empty.peak < 0 || open.peak < 0 || withQuery.peak < 0 || reference.peak < 0) {
    state.SkipWithError("a child failed");
    return;
  }
  auto perTriangle = [](long bytes) { return static_cast<double>(bytes) / kTriangles; };
  state.counters["open_peak_B_per_tri"] = perTriangle(open.peak - empty.peak);
  // Where the peak builds up: the shape read (its peak, and what it keeps),
  // and what stays once drawn.
  state.counters["read_peak_B_per_tri"] = perTriangle(open.readPeak - empty.peak);
  state.counters["read_kept_B_per_tri"] = perTriangle(open.readResident - empty.resident);
  state.counters["open_kept_B_per_tri"] = perTriangle(open.resident - empty.resident);
  state.counters["with_query_peak_B_per_tri"] = perTriangle(withQuery.peak - empty.peak);
  state.counters["reference_peak_B_per_tri"] = perTriangle(reference.peak - empty.peak);
  state.counters["empty_frame_peak_MiB"] = static_cast<double>(empty.peak) / (1 << 20);
}

// ---- Time.

void BM_Reference(benchmark::State& state) {
  const std::string& path = meshFile();
  makeContext();
  canvasState(1.0f);
  double parse = 0, draw = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto m = std::make_unique<FlatMesh>(parseFlat(path));
    const auto t1 = Clock::now();
    bareDraw(*m);
    const auto t2 = Clock::now();
    parse += seconds(t0, t1);
    draw += seconds(t1, t2);
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
  referenceSeconds = (parse + draw) / static_cast<double>(state.iterations());
  reportStage(state, "parse", parse);
  reportStage(state, "draw", draw);
}

void BM_Open(benchmark::State& state) {
  const std::string& path = meshFile();
  makeContext();
  canvasState(kScaling);
  OpenTimes sum;
  double replayed = 0;
  for (auto _ : state) {
    auto o = std::make_unique<Opened>();
    OpenTimes t;
    openMesh(path, *o, t);
    state.PauseTiming();
    // The second frame replays the list alone: its time, taken from the
    // first frame, leaves the recording.
    const auto r0 = Clock::now();
    replay(*o->painter);
    replayed += seconds(r0, Clock::now());
    // The mesh's release is not part of the open.
    o.reset();
    glFinish();
    state.ResumeTiming();
    sum.read += t.read;
    sum.scale += t.scale;
    sum.painter += t.painter;
    sum.firstFrame += t.firstFrame;
  }
  // read: the loader (parse, mesh build with slots and stars, normals);
  // scale: the display scaling; painter: the painter, its wrapper, the
  // missing side files and the framing box; record and replay: the first
  // frame, the list recorded from the painter's walk (which gathers each
  // vertex once into one block), then replayed.
  reportStage(state, "read", sum.read);
  reportStage(state, "scale", sum.scale);
  reportStage(state, "painter", sum.painter);
  reportStage(state, "record", sum.firstFrame - replayed);
  reportStage(state, "replay", replayed);
  reportStage(state, "open", sum.read + sum.scale + sum.painter + sum.firstFrame);
}

// Inside the loader, by the mesh's public interface on the reference's flat
// arrays: the vertices with the triangle slots and their stars, and the
// normals as computed for a file that carries none (this file's are read).
void BM_StageMeshBuild(benchmark::State& state) {
  const FlatMesh m = parseFlat(meshFile());
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto mesh = std::make_unique<TriMesh<float>>(3, kVertices, 0, 0);
    for (int v = 0; v < kVertices; ++v) {
      Vector<float>& p = (*mesh)[v];
      for (int k = 0; k < 3; ++k) p[k] = m.positions[3 * std::size_t(v) + std::size_t(k)];
    }
    for (int t = 0; t < kTriangles; ++t)
      mesh->addTriangle(m.triangles[3 * std::size_t(t)], m.triangles[3 * std::size_t(t) + 1],
                        m.triangles[3 * std::size_t(t) + 2]);
    benchmark::DoNotOptimize(mesh->getNumTriangles());
    total += seconds(t0, Clock::now());
    state.PauseTiming();
    mesh.reset();
    state.ResumeTiming();
  }
  reportStage(state, "mesh_build", total);
}

void BM_StageComputeNormals(benchmark::State& state) {
  const FlatMesh m = parseFlat(meshFile());
  TriMesh<float> mesh(3, kVertices, 0, 0);
  for (int v = 0; v < kVertices; ++v)
    for (int k = 0; k < 3; ++k) mesh[v][k] = m.positions[3 * std::size_t(v) + std::size_t(k)];
  for (int t = 0; t < kTriangles; ++t)
    mesh.addTriangle(m.triangles[3 * std::size_t(t)], m.triangles[3 * std::size_t(t) + 1],
                     m.triangles[3 * std::size_t(t) + 2]);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    mesh.computeNormals();
    total += seconds(t0, Clock::now());
  }
  reportStage(state, "compute_normals", total);
}

// What the program adds to the open: the landmark picker's ray query of the
// mesh, built when the painter reaches the canvas.
void BM_LandmarkQuery(benchmark::State& state) {
  std::unique_ptr<Shape<float>> shape(Shape<float>::loadFile(meshFile()));
  const auto& mesh = dynamic_cast<const TriMesh<float>&>(*shape);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto query = std::make_unique<TriMeshQuery<float>>();
    query->setTriMesh(mesh);
    benchmark::DoNotOptimize(query.get());
    total += seconds(t0, Clock::now());
    // Its release is not measured.
    state.PauseTiming();
    query.reset();
    state.ResumeTiming();
  }
  reportStage(state, "landmark_query", total);
}

BENCHMARK(BM_OpenPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageMeshBuild)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageComputeNormals)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandmarkQuery)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
