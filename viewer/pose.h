// The view state the user sees and edits (rotation in degrees, pan and zoom in
// percent, three light intensities 0..255), passed between the canvas, the
// pose panel, the motions and the mediator as a plain value.
#ifndef CORVANE_VIEWER_POSE_H
#define CORVANE_VIEWER_POSE_H

#include <string>

#include "linalg/vremivector.h"

class PoseOwner;

class Pose {
public:
  using Stack = PoseOwner;

  Pose();

  void setName(const std::string& n) { name = n; }
  const std::string& getName() const { return name; }

  void setStack(Stack& s) { stack = &s; }
  Stack* getStack() { return stack; }
  const Stack* getStack() const { return stack; }
  // Both need a stack.
  void attach();
  void detach();

  void setXRotation(int a) { setRotationComponent(0, a); }
  void setYRotation(int a) { setRotationComponent(1, a); }
  void setZRotation(int a) { setRotationComponent(2, a); }
  // Truncated toward zero; a missing component reads 0.
  int getXRotation() const { return rotationComponent(0); }
  int getYRotation() const { return rotationComponent(1); }
  int getZRotation() const { return rotationComponent(2); }
  void setRotation(const Vector<float>& r) { rotation = r; }
  const Vector<float>& getRotation() const { return rotation; }

  void setXTranslation(int t) { setTranslationComponent(0, t); }
  void setYTranslation(int t) { setTranslationComponent(1, t); }
  int getXTranslation() const { return translation.getSize() > 0 ? translation[0] : 0; }
  int getYTranslation() const { return translation.getSize() > 1 ? translation[1] : 0; }
  void setTranslation(const Vector<int>& t) { translation = t; }
  const Vector<int>& getTranslation() const { return translation; }

  void setZoom(int z) { zoom = z; }
  int getZoom() const { return zoom; }
  void setAmbientLight(int v) { ambientLight = v; }
  int getAmbientLight() const { return ambientLight; }
  void setDiffuseLight(int v) { diffuseLight = v; }
  int getDiffuseLight() const { return diffuseLight; }
  void setSpecularLight(int v) { specularLight = v; }
  int getSpecularLight() const { return specularLight; }

  // Hands the pose to a receiver with the setters of the canvas and the pose
  // panel, in the one order they take it: rotation, translation, zoom, lights.
  template <typename Receiver>
  void applyTo(Receiver& receiver) const {
    receiver.setRotation(rotation);
    receiver.setTranslation(translation);
    receiver.setZoom(zoom);
    receiver.setAmbientLight(ambientLight);
    receiver.setDiffuseLight(diffuseLight);
    receiver.setSpecularLight(specularLight);
  }

  // New poses that differ from the default in their rotation only.
  static Pose canonicalPose1();
  static Pose canonicalPose2();
  static Pose canonicalPose3();
  static Pose reverseCanonicalPose1();
  static Pose reverseCanonicalPose2();
  static Pose reverseCanonicalPose3();

private:
  static Pose withRotation(float x, float y, float z);
  void setRotationComponent(int i, int a);
  int rotationComponent(int i) const;
  void setTranslationComponent(int i, int t);

  std::string name;
  Stack* stack;
  Vector<float> rotation;
  Vector<int> translation;
  int zoom;
  int ambientLight;
  int diffuseLight;
  int specularLight;
};

#endif
