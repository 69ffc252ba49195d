// Raised when sizes of operands do not match or a container is empty.
#ifndef CORVANE_SUPPORT_SIZEERROR_H
#define CORVANE_SUPPORT_SIZEERROR_H

#include "support/exception.h"

class SizeError : public Exception {
public:
  SizeError() { setWhat("Undocumented size error"); }
};

#endif
