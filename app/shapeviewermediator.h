// The application's controller: it turns every loaded shape into a coloured
// painter on the canvas, keeps the shape list, the attributes editor and the
// parameter panel in step with the painters, and shows voxel-matrix slices
// and images. It owns every painter it makes and everything they show.
#ifndef CORVANE_APP_SHAPEVIEWERMEDIATOR_H
#define CORVANE_APP_SHAPEVIEWERMEDIATOR_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/parameterdata.h"
#include "painters/shapepainterattributesgl.h"
#include "viewer/viewermediator.h"

class ExtendedShapeViewerPainterGL;
class GLContextGuard;
class Image;
class ParameterPanel;
class QInputBox;
class ShapeViewerAttributesEditor;
class ShapeViewerListBox;
class ShapeViewerPainterGL;
template <typename T>
class ImagePainterGL;
template <typename T>
class Shape;
template <typename T>
class VoxelMatrix;
template <typename T, typename V>
class VoxelMatrixSlicePainterGL;

// The side file of path: its trailing suffix replaced; empty when path does
// not end in suffix (case-sensitive).
std::string sideFileName(const std::string& path, const std::string& suffix, const std::string& replacement);

class ShapeViewerMediator : public ViewerMediator {
  Q_OBJECT
public:
  explicit ShapeViewerMediator(QWidget* parent);
  ~ShapeViewerMediator() override;

  void setAttributesEditor(ShapeViewerAttributesEditor& e);
  void setListBox(ShapeViewerListBox& l);
  void setSliceCompositeBox(QInputBox& b);
  void setParameterPanel(ParameterPanel& p);

  // The guard under which the painters that own GL objects make and delete
  // them; the canvas's own unless one is given (tests count its use).
  void setContextGuard(GLContextGuard* g) { guard = g; }

  int numShapes() const { return static_cast<int>(painters.size()); }
  const std::vector<ShapeViewerPainterGL*>& getPainters() const { return painters; }
  const std::vector<VoxelMatrixSlicePainterGL<float, float>*>& getSlicePainters() const { return slicePainters; }
  const std::map<std::string, ParameterData>& getParameters() const { return parameters; }
  int getColorCycleLength() const { return colorCycleLength; }
  bool getBatchMode() const { return batchMode; }
  void setBatchMode(bool on);
  void unselectAllPainters();

  // Takes the shape over; on failure nothing is added and the shape is released.
  void addShape(std::unique_ptr<Shape<float>> shape, const std::string& path);
  // Takes the image over; it is drawn twice, as the two image painters.
  void addImage(std::unique_ptr<Image> image);
  // Shows a resliced copy; a volume without slices is refused (SizeError).
  void addVoxelMatrix(const VoxelMatrix<float>& matrix);
  void updateParameter(const ParameterData& data);

  // The colour of shape number n (counting from 0) with a cycle of length L.
  static Vector<int> cycleColor(int n, int length);

public slots:
  void runColorPeriodicityDialog();
  void processSelectionChange();
  void processAttributesChange();
  void processSliceChange(int k);
  void deleteSelectedPainters();
  void toggleSelectedPaintersVisibility();
  ShapePainterAttributesGL intersectSelectionAttributes() const;
  void processParameterChange(const ParameterData& data);

private:
  void refresh();
  void repaint();
  void readParameters(ExtendedShapeViewerPainterGL& painter, const std::string& path, int numVertices);
  void releasePainter(ShapeViewerPainterGL* painter);
  GLContextGuard& contextGuard() const;

  ShapeViewerAttributesEditor* attributesEditor;
  ShapeViewerListBox* listBox;
  ParameterPanel* parameterPanel;
  QInputBox* sliceBox;
  std::vector<ShapeViewerPainterGL*> painters;
  std::vector<VoxelMatrixSlicePainterGL<float, float>*> slicePainters;
  std::vector<std::unique_ptr<VoxelMatrix<float>>> sliceMatrices;
  std::vector<std::unique_ptr<Image>> images;
  std::vector<std::unique_ptr<ImagePainterGL<float>>> imagePainters;
  int colorCycleLength;
  std::map<std::string, ParameterData> parameters;
  bool batchMode;
  GLContextGuard* guard;
};

#endif
