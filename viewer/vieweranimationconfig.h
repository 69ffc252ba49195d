// The settings of one animation run. Values are stored as given; the editor
// clamps what it shows.
#ifndef CORVANE_VIEWER_VIEWERANIMATIONCONFIG_H
#define CORVANE_VIEWER_VIEWERANIMATIONCONFIG_H

class ViewerAnimationConfig {
public:
  ViewerAnimationConfig();

  void setStepSize(int s) { stepSize = s; }
  int getStepSize() const { return stepSize; }
  void setAutoRepeat(bool on) { autoRepeat = on; }
  bool isAutoRepeat() const { return autoRepeat; }
  void setCircular(bool on) { circular = on; }
  bool isCircular() const { return circular; }
  void setTimeout(int t) { timeout = t; }
  int getTimeout() const { return timeout; }

private:
  int stepSize;
  bool autoRepeat;
  bool circular;
  int timeout;
};

#endif
