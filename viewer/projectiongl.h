// The canvas projection: perspective (with a strength, 1 to 5 in the pose
// panel; larger brings the camera closer) or orthographic. A plain value.
#ifndef CORVANE_VIEWER_PROJECTIONGL_H
#define CORVANE_VIEWER_PROJECTIONGL_H

class ProjectionGL {
public:
  ProjectionGL() = default;

  void setPerspective() { perspective = true; }
  void setOrthographic() { perspective = false; }
  bool isPerspective() const { return perspective; }
  bool isOrthographic() const { return !perspective; }
  void setPerspectiveStrength(float s) { perspectiveStrength = s; }
  float getPerspectiveStrength() const { return perspectiveStrength; }

private:
  bool perspective = true;
  float perspectiveStrength = 1.0f;
};

#endif
