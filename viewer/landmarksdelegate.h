// Landmark picking on the triangle meshes shown in the canvas: X adds the
// surface point under the cursor that is nearest to the viewer, Ctrl+Z
// removes the last one. The landmarks are one vertex set in display
// coordinates, drawn as small cyan spheres and saved as a vertices file.
#ifndef CORVANE_VIEWER_LANDMARKSDELEGATE_H
#define CORVANE_VIEWER_LANDMARKSDELEGATE_H

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "painters/verticespaintergl.h"
#include "shapes/trimesh.h"
#include "shapes/trimeshquery.h"
#include "shapes/vertices.h"
#include "viewer/viewercanvasgl.h"

class QKeyEvent;

class LandmarksDelegate : public QObject {
  Q_OBJECT

public:
  explicit LandmarksDelegate(ViewerCanvasGL* canvas);
  ~LandmarksDelegate() override;

  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event);
  void addLandmarkEvent(const QPoint& point);
  void removeLastLandmarkEvent();
  void addTriMesh(const TriMesh<float>& mesh);
  void removeTriMesh(const TriMesh<float>& mesh);

  // Null while there is none.
  const Vertices<float>* getLandmarks() const { return landmarks.get(); }
  const VerticesPainterGL<float>& getLandmarkPainter() const { return landmarkPainter; }
  // One per mesh added and not removed, bound or still waiting for a pick.
  int getNumQueries() const { return static_cast<int>(queries.size()); }

public slots:
  void addPainter(PainterGL<float>& painter);
  void removePainter(PainterGL<float>& painter);
  void clearLandmarks();
  void saveLandmarks();
  void saveLandmarks(const std::string& name) const;

private:
  // A shown mesh and its query. Binding reads every triangle and keeps
  // tables of their size, so it waits for the first pick: opening a mesh
  // costs no query, and the query sees the mesh as the painter has left it.
  struct MeshQuery {
    const TriMesh<float>* mesh;
    // Null until the first pick.
    std::unique_ptr<TriMeshQuery<float>> query;
  };

  // The triangle mesh a loaded shape shows, or null.
  static const TriMesh<float>* triMeshOf(PainterGL<float>& painter);
  // Binds the queries still waiting, in order. A mesh that cannot be bound
  // leaves the list, as if it had never joined it; the first such error is
  // returned.
  std::exception_ptr bindWaitingQueries();
  // The pick itself, over the bound queries.
  void addNearestHit(const QPoint& point);
  void repaintCanvas();

  QPointer<ViewerCanvasGL> canvas;
  // In the order the meshes were added.
  std::vector<MeshQuery> queries;
  std::unique_ptr<Vertices<float>> landmarks;
  VerticesPainterGL<float> landmarkPainter;
};

#endif
