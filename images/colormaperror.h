// Raised when images or tiles with colormaps that cannot be combined meet,
// for example when a grey image is pasted into an indexed one.
#ifndef CORVANE_IMAGES_COLORMAPERROR_H
#define CORVANE_IMAGES_COLORMAPERROR_H

#include "support/exception.h"

class ColormapError : public Exception {
public:
  ColormapError() { setWhat("Colormap error"); }
};

#endif
