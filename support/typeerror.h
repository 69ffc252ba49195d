// Raised by operations that have no meaning for an element type.
#ifndef CORVANE_SUPPORT_TYPEERROR_H
#define CORVANE_SUPPORT_TYPEERROR_H

#include "support/exception.h"

class TypeError : public Exception {
public:
  TypeError() { setWhat("Undocumented type error"); }
};

#endif
