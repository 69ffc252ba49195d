// TriMeshSmoothing<T>: volume-preserving smoothing of a triangle mesh in
// place. Every vertex moves towards its neighbours, then the mesh is scaled
// about its centre of gravity back to the volume it had. The triangle-mesh
// painter runs it on the mesh it draws whenever the vertex-smoothing count
// changes; the mesh stays changed, cumulatively. Only vertex coordinates
// move: triangles, normals and colours stay.
#ifndef CORVANE_SHAPES_TRIMESHSMOOTHING_H
#define CORVANE_SHAPES_TRIMESHSMOOTHING_H

#include <vector>

#include "shapes/trimesh.h"

template <typename T>
class TriMeshSmoothing {
public:
  TriMeshSmoothing();

  void setNumIterations(int n) { numIterations = n; }
  int getNumIterations() const { return numIterations; }

  // numIterations averaging passes between a translation of the centre of
  // gravity to the origin and back, then the scale that restores the
  // volume. A mesh without a finite centre (no live triangle, no volume) is
  // only averaged; one the passes flatten or collapse is not rescaled.
  // Lost points (a coordinate that is not finite) stay where they are, and
  // centre, volumes and means are taken without them.
  // SizeError for a mesh without vertices.
  void smooth(TriMesh<T>& mesh) const;
  // One pass, all vertices at once: each vertex with neighbours moves to the
  // mean of itself and its finite neighbours; a lost point stays.
  void averageVertices(TriMesh<T>& mesh) const;
  // One pass of v + lambda * sum(v - neighbour), all vertices at once: away
  // from the neighbours for a positive lambda, towards them for a negative.
  void averageVertices(TriMesh<T>& mesh, T lambda) const;

private:
  // What the passes over one mesh reuse: the neighbours of every vertex,
  // packed as TriMesh<T>::neighbourLists, and the buffers of a pass.
  struct Workspace {
    std::vector<int> first;
    std::vector<int> around;
    // Per vertex: true when a coordinate is not finite.
    std::vector<unsigned char> lost;
    std::vector<T> moved;
  };
  void average(TriMesh<T>& mesh, Workspace& work) const;

  int numIterations;
};

#endif
