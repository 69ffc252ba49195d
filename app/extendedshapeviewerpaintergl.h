// The painter the application makes for every loaded shape: the viewer's
// per-shape painter plus the shape's per-vertex parameters, from which a
// triangle mesh is coloured on request.
#ifndef CORVANE_APP_EXTENDEDSHAPEVIEWERPAINTERGL_H
#define CORVANE_APP_EXTENDEDSHAPEVIEWERPAINTERGL_H

#include <memory>

#include "app/parameterdata.h"
#include "support/dataset.h"
#include "viewer/shapeviewerpaintergl.h"

template <typename T>
class TriMesh;

class ExtendedShapeViewerPainterGL : public ShapeViewerPainterGL {
public:
  ExtendedShapeViewerPainterGL();
  ~ExtendedShapeViewerPainterGL() override;

  void setDataSet(const DataSet& d) { dataSet = d; }
  const DataSet& getDataSet() const { return dataSet; }

  // Colours a triangle mesh with parameters by p's column, or removes the
  // map when p names no parameter: the mesh's own colours (those of its side
  // file, or none) come back. Anything else (other kinds, no parameters, a
  // column the mesh lacks) is left as it is.
  void setParameterData(const ParameterData& p);

private:
  DataSet dataSet;
  // While a map covers the mesh, the colours it had before, kept here (null
  // when it had none); given back when the map is removed.
  bool mapShown = false;
  std::unique_ptr<TriMesh<int>> baseColors;
};

#endif
