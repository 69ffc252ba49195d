#include "app/extendedshapeviewerpaintergl.h"

#include <algorithm>
#include <memory>

#include "shapes/trimesh.h"

ExtendedShapeViewerPainterGL::ExtendedShapeViewerPainterGL() = default;

ExtendedShapeViewerPainterGL::~ExtendedShapeViewerPainterGL() = default;

void ExtendedShapeViewerPainterGL::setParameterData(const ParameterData& p) {
  if (dataSet.numRows() == 0) return;
  ShapePainterGL<float>* painter = getProxy();
  if (painter == nullptr || !painter->hasShape()) return;
  if (painter->getShape().getShapeType() != ShapeType::TriMesh) return;
  // The mediator owns the shape and hands it to the painter read-only; the
  // colours belong to the shape, so they are changed here, where the painter
  // is told to rebuild from them.
  auto& mesh = const_cast<TriMesh<float>&>(dynamic_cast<const TriMesh<float>&>(painter->getShape()));
  const int n = mesh.getNumVertices();
  if (!p.getName().empty()) {
    const auto& names = dataSet.variableNames();
    if (std::find(names.begin(), names.end(), p.getName()) == names.end()) return;
    // Rows are checked against the vertices when the parameters are read;
    // a short column leaves the colours rather than guess the missing ones.
    if (dataSet.numRows() < n) return;
    const Vector<float>& values = dataSet.getValues<float>(p.getName());
    auto colors = std::make_unique<TriMesh<int>>(3, n, n, 0);
    for (int i = 0; i < n; ++i) (*colors)[i] = p.valueToColor(values[i]);
    if (!mapShown) {
      // A copy shares the colours' vertices, so keeping one costs an index
      // list, not a second set of colours.
      if (const TriMesh<int>* own = mesh.getVertexColors()) baseColors = std::make_unique<TriMesh<int>>(*own);
      mapShown = true;
    }
    mesh.setVertexColors(colors.release());
  } else {
    // No map shown: the mesh already wears its own colours.
    if (!mapShown) return;
    mesh.setVertexColors(baseColors.get());
    baseColors.release();
    mapShown = false;
  }
  painter->setShape(mesh);
}
