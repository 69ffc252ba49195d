/*
 * Key presses reach the delegate through its filter on the canvas. X casts a ray through the
 * cursor pixel and keeps the nearest intersection with any listed mesh, and Ctrl+Z drops the last
 * landmark. Meshes join the query list as the canvas adds painters and leave it as the canvas
 * removes them. Their queries are only built at the next pick. The landmark set comes into being
 * with its first point, and its painter joins the canvas at that moment; both go again when the
 * last point is removed.
 */
#include "viewer/landmarksdelegate.h"

#include <QCursor>
#include <QFile>
#include <QKeyEvent>

#include "shapes/edge.h"
#include "support/fileerror.h"
#include "viewer/guiboundary.h"
#include "viewer/shapeviewerpaintergl.h"
#include "viewer/uiservices.h"

// The painter's attributes are copied out, set to size-2 spheres in cyan (0, 255, 255) and written
// back, once for the delegate's life.
LandmarksDelegate::LandmarksDelegate(ViewerCanvasGL* c) : canvas(c) {
  ShapePainterAttributesGL attributes = landmarkPainter.getAttributes();
  attributes.setVertexSymbol(SymbolSphere);
  attributes.setSymbolSize(2.0f);
  Vector<int> cyan(3);
  cyan[0] = 0;
  cyan[1] = 255;
  cyan[2] = 255;
  attributes.setColor(cyan);
  landmarkPainter.setAttributes(attributes);
  // Filtering the canvas's events routes its key presses here, and the two connections keep the
  // query list in step with the painters the canvas draws.
  canvas->installEventFilter(this);
  connect(canvas, &ViewerCanvasGL::painterAdded, this, &LandmarksDelegate::addPainter);
  connect(canvas, &ViewerCanvasGL::painterRemoved, this, &LandmarksDelegate::removePainter);
}

LandmarksDelegate::~LandmarksDelegate() {
  // The canvas must not keep drawing a painter that goes away with us.
  if (canvas != nullptr) canvas->removePainter(landmarkPainter);
}

bool LandmarksDelegate::eventFilter(QObject*, QEvent* event) {
  // Every other event passes on untouched.
  if (event->type() != QEvent::KeyPress) {
    event->ignore();
    return false;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  atGuiBoundary([this, key] { keyPressEvent(key); });
  // The key is consumed just when keyPressEvent accepted it, so keys other than X and Ctrl+Z still
  // reach the canvas.
  return key->isAccepted();
}

void LandmarksDelegate::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_X) {
    event->accept();
    // The canvas keeps the focus when the cursor leaves it, and the square
    // viewport still holds scene beyond the canvas's narrow sides: a point
    // picked there would be a landmark nobody sees.
    if (canvas != nullptr) {
      // The cursor position is in screen coordinates; mapping gives canvas pixels, the space of
      // both the rect check and the pick.
      const QPoint point = canvas->mapFromGlobal(QCursor::pos());
      if (canvas->rect().contains(point)) addLandmarkEvent(point);
    }
  } else if (event->key() == Qt::Key_Z && event->modifiers() == Qt::ControlModifier) {
    event->accept();
    removeLastLandmarkEvent();
  } else {
    event->ignore();
  }
}

void LandmarksDelegate::addLandmarkEvent(const QPoint& point) {
  if (canvas == nullptr) return;
  // A mesh that cannot be bound is reported once the others have been picked.
  const std::exception_ptr failure = bindWaitingQueries();
  addNearestHit(point);
  // The landmark, when one was hit, is already added by the time the error propagates.
  if (failure) std::rethrow_exception(failure);
}

void LandmarksDelegate::addNearestHit(const QPoint& point) {
  // Distances are measured from a, the depth -1 end of the ray, so a smaller distance means a hit
  // nearer to the viewer.
  const Vector<float> a = canvas->unProject(point, -1.0f);
  const Vector<float> b = canvas->unProject(point, 1.0f);
  Edge<float> segment(3);
  segment[0] = a;
  segment[1] = b;
  // The hit nearest to the viewer, the first of equals.
  bool found = false;
  Vector<float> nearest;
  float nearestDistance = 0.0f;
  // Queries are visited in the order the meshes were added, and the hits in the order each query
  // returns them.
  for (const MeshQuery& entry : queries) {
    const Vertices<float> hits = entry.query->computeIntersections(segment);
    for (int i = 0; i < hits.getNumVertices(); ++i) {
      const float d = hits[i].distance(a);
      if (!found || d < nearestDistance) {
        found = true;
        nearest = hits[i];
        nearestDistance = d;
      }
    }
  }
  // A ray that misses every mesh adds nothing and causes no repaint.
  if (!found) return;
  if (landmarks != nullptr) {
    landmarks->append(nearest);
  } else {
    // The first landmark creates a one-point set and hands it to the painter, which only now joins
    // the canvas; later landmarks append to that same set.
    landmarks = std::make_unique<Vertices<float>>(3, 1, 0, 0);
    (*landmarks)[0] = nearest;
    landmarkPainter.setShape(*landmarks);
    canvas->addPainter(landmarkPainter);
  }
  repaintCanvas();
}

void LandmarksDelegate::removeLastLandmarkEvent() {
  // With no set, or an empty one, there is nothing to undo.
  if (landmarks == nullptr || landmarks->getNumVertices() == 0) return;
  landmarks->remove(landmarks->getNumVertices() - 1);
  if (landmarks->getNumVertices() > 0) {
    repaintCanvas();
  } else {
    // Removing the only point drops both the set and its painter, back to the state before the
    // first pick, so the next X creates them again.
    clearLandmarks();
  }
}

void LandmarksDelegate::clearLandmarks() {
  // The painter leaves the canvas and the canvas repaints before the set it draws is destroyed.
  atGuiBoundary([this] {
    if (canvas != nullptr) canvas->removePainter(landmarkPainter);
    repaintCanvas();
    landmarks.reset();
  });
}

// Only a shape painter whose proxy holds a shape that is a triangle mesh yields a mesh; both
// painter slots ignore every other painter.
const TriMesh<float>* LandmarksDelegate::triMeshOf(PainterGL<float>& painter) {
  auto* shape = dynamic_cast<ShapeViewerPainterGL*>(&painter);
  if (shape == nullptr || shape->getProxy() == nullptr || !shape->getProxy()->hasShape()) return nullptr;
  return dynamic_cast<const TriMesh<float>*>(&shape->getProxy()->getShape());
}

void LandmarksDelegate::addPainter(PainterGL<float>& painter) {
  atGuiBoundary([this, &painter] {
    if (const TriMesh<float>* mesh = triMeshOf(painter)) addTriMesh(*mesh);
  });
}

void LandmarksDelegate::removePainter(PainterGL<float>& painter) {
  atGuiBoundary([this, &painter] {
    if (const TriMesh<float>* mesh = triMeshOf(painter)) removeTriMesh(*mesh);
  });
}

void LandmarksDelegate::addTriMesh(const TriMesh<float>& mesh) {
  // The query stays null until the next pick binds it; adding the same mesh twice gives two
  // entries.
  queries.push_back(MeshQuery{&mesh, nullptr});
}

// The walk runs from the back so that erasing inside the loop skips nothing; every entry for this
// mesh goes, even one added twice.
void LandmarksDelegate::removeTriMesh(const TriMesh<float>& mesh) {
  // Bound or waiting alike.
  for (std::size_t i = queries.size(); i-- > 0;)
    if (queries[i].mesh == &mesh) queries.erase(queries.begin() + static_cast<std::ptrdiff_t>(i));
}

std::exception_ptr LandmarksDelegate::bindWaitingQueries() {
  std::exception_ptr failure;
  // i advances only past an entry that stays, because an erased entry's place is taken by the next
  // one.
  for (std::size_t i = 0; i < queries.size();) {
    MeshQuery& entry = queries[i];
    if (entry.query == nullptr) {
      try {
        auto query = std::make_unique<TriMeshQuery<float>>();
        // The query is stored only once binding has succeeded, so a failed entry never holds a
        // half-built query.
        query->setTriMesh(*entry.mesh);
        entry.query = std::move(query);
      } catch (...) {
        // Only the first error is kept; later failures still drop their meshes.
        if (!failure) failure = std::current_exception();
        queries.erase(queries.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
    }
    ++i;
  }
  return failure;
}

void LandmarksDelegate::saveLandmarks() {
  atGuiBoundary([this] {
    const QString answer = UiServices::current().getSaveFileName(canvas, "Save landmarks...", QString(), QString());
    if (answer.isEmpty()) return;
    QString name = answer;
    // For example, "left" becomes "left.vx", while "left.vx" is kept as it stands.
    if (!name.endsWith(".vx")) name += ".vx";
    // The dialog asked about the name it returned, not about this one.
    if (name != answer && QFile::exists(name) &&
        !UiServices::current().question(canvas, "Save landmarks...",
                                        name + " already exists.\nDo you want to replace it?"))
      return;
    // The name is handed on as UTF-8 bytes.
    saveLandmarks(name.toUtf8().toStdString());
  });
}

void LandmarksDelegate::saveLandmarks(const std::string& name) const {
  atGuiBoundary([this, &name] {
    // Without landmarks nothing is written, and the user is not told.
    if (landmarks == nullptr) return;
    try {
      landmarks->save(name, true);
    } catch (const Exception& e) {
      // The user is told, as for a snapshot; the landmarks stay for another try.
      reportAtGuiBoundary(e);
      // When the error is a file error that names a file, that file is shown; otherwise the
      // requested name is.
      const auto* fileError = dynamic_cast<const FileError*>(&e);
      const std::string written =
          fileError != nullptr && !fileError->getFilename().empty() ? fileError->getFilename() : name;
      UiServices::current().critical(canvas, QString(), "Could not write file\n\n" + QString::fromUtf8(written.c_str()),
                                     "OK");
    }
  });
}

void LandmarksDelegate::repaintCanvas() {
  if (canvas != nullptr) canvas->repaint();
}
