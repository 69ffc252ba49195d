/*
 * Defaults: step 1, auto-repeat and circular on, 50 ms timeout.
 */
#include "viewer/vieweranimationconfig.h"

ViewerAnimationConfig::ViewerAnimationConfig() : stepSize(1), autoRepeat(true), circular(true), timeout(50) {}
