// The painter the application makes for every loaded shape: the viewer's
// per-shape painter plus the shape's per-vertex parameters, from which a
// triangle mesh is coloured on request.
#ifndef CORVANE_APP_EXTENDEDSHAPEVIEWERPAINTERGL_H
#define CORVANE_APP_EXTENDEDSHAPEVIEWERPAINTERGL_H

#include "app/parameterdata.h"
#include "support/dataset.h"
#include "viewer/shapeviewerpaintergl.h"

class ExtendedShapeViewerPainterGL : public ShapeViewerPainterGL {
public:
  ExtendedShapeViewerPainterGL();
  ~ExtendedShapeViewerPainterGL() override;

  void setDataSet(const DataSet& d) { dataSet = d; }
  const DataSet& getDataSet() const { return dataSet; }

  // Colours a triangle mesh with parameters by p's column, or removes its
  // colours when p names no parameter. Anything else (other kinds, no
  // parameters, a column the mesh lacks) is left as it is.
  void setParameterData(const ParameterData& p);

private:
  DataSet dataSet;
};

#endif
