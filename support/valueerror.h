// Raised when an argument has a value outside those allowed.
#ifndef CORVANE_SUPPORT_VALUEERROR_H
#define CORVANE_SUPPORT_VALUEERROR_H

#include "support/exception.h"

class ValueError : public Exception {
public:
  ValueError() { setWhat("Undocumented value error"); }
};

#endif
