// KDTree<T>: nearest-vertex and k-nearest-vertex queries over the vertices of
// one shape whose vertices all lie on one server. The balanced tree is stored
// implicitly in heap order (children of node k at 2k+1, the lower side, and
// 2k+2) as server indexes, never coordinates: queries read the server. The
// curve-stack resampling error measures with it.
#ifndef CORVANE_SHAPES_KDTREE_H
#define CORVANE_SHAPES_KDTREE_H

#include <utility>
#include <vector>

#include "linalg/vremivector.h"
#include "shapes/shape.h"
#include "shapes/vertices.h"

template <typename T>
class KDTree {
public:
  KDTree();
  KDTree(const KDTree&) = delete;
  KDTree& operator=(const KDTree&) = delete;
  ~KDTree();

  Shape<T>* getShape() { return shape; }
  // Checks and remembers the shape; does not build. A shape without vertices,
  // or a stack whose levels are not all on the stack's own server, raises
  // UsageError and keeps the former shape.
  void setShape(Shape<T>& s);
  // Over the shape's current vertices; again after they change.
  void build();
  // The server's own record of the nearest vertex; ties go to the vertex
  // met first, the root before all.
  const Vector<T>& nearestVertex(const Vector<T>& p) const;
  // out becomes a list on the tree's server naming the k nearest vertices,
  // nearest first; all of them when k exceeds their count, none for k <= 0.
  void nearestVertices(Vertices<T>& out, const Vector<T>& p, int k);

  // Per node: the server index of its vertex (-1 when empty) and its
  // splitting coordinate (the space dimension when it does not split).
  const Vector<int>& getNodeVertices() const { return nodeVertices; }
  const Vector<int>& getNodeAxes() const { return nodeAxes; }

private:
  // The build's rows: coordinates in one block (row i at i·dim), the server
  // index of each row beside them, and the order that the subtree sorts
  // rearrange. Indexes never pass through T.
  struct Rows {
    int dim = 0;
    std::vector<T> coordinates;
    std::vector<int> serverIndexes;
    std::vector<int> order;
    // Scratch of the subtree sorts, reused by all of them.
    std::vector<std::pair<T, int>> keyed;
    std::vector<T> low;
    std::vector<T> high;
    T at(int position, int axis) const {
      return coordinates[static_cast<std::size_t>(order[static_cast<std::size_t>(position)]) *
                             static_cast<std::size_t>(dim) +
                         static_cast<std::size_t>(axis)];
    }
    int serverIndex(int position) const {
      return serverIndexes[static_cast<std::size_t>(order[static_cast<std::size_t>(position)])];
    }
  };

  void initRows(Rows& rows);
  int maxExtensionAxis(int first, int last, Rows& rows) const;
  void rbuild(int node, int first, int last, Rows& rows);
  // The descent of both searches below node: the side of p first, the other
  // side only when admits() takes the squared distance to the split, then
  // the node itself handed to measure(node, squared distance).
  template <typename Admits, typename Measure>
  void search(int node, const Vector<T>& p, const Admits& admits, const Measure& measure) const;
  const Vector<T>& nodeVertex(int node) const;
  bool isEmpty(int node) const { return nodeVertices[node] < 0; }
  void requireBuilt(const char* where) const;

  Shape<T>* shape;
  Vertices<T> vertexList;
  Vector<int> nodeVertices;
  Vector<int> nodeAxes;
  int dim;
  bool built;
};

#endif
