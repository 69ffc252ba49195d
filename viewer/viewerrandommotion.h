// Tumbles the scene about all three axes at once; each axis reverses its
// sense now and then, independently of the others.
#ifndef CORVANE_VIEWER_VIEWERRANDOMMOTION_H
#define CORVANE_VIEWER_VIEWERRANDOMMOTION_H

#include "support/randomgenerator.h"
#include "viewer/viewermotion.h"

class ViewerRandomMotion : public ViewerMotion {
  Q_OBJECT

public:
  ViewerRandomMotion();
  ~ViewerRandomMotion() override;

  // Tests exchange its engine to script the reversals.
  RandomGenerator& getGenerator() { return generator; }
  const Vector<int>& getDirection() const { return direction; }
  void setDirection(const Vector<int>& d) { direction = d; }

protected slots:
  void step() override;

private:
  RandomGenerator generator;
  Vector<int> direction;
};

#endif
