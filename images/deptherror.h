// Raised for a pixel depth an image operation cannot accept, or for images
// whose depths must agree and do not.
#ifndef CORVANE_IMAGES_DEPTHERROR_H
#define CORVANE_IMAGES_DEPTHERROR_H

#include "support/exception.h"

class DepthError : public Exception {
public:
  DepthError() { setWhat("Image depth error"); }
};

#endif
