// Raised when a named item, such as a data-set variable, does not exist.
#ifndef CORVANE_SUPPORT_NAMEERROR_H
#define CORVANE_SUPPORT_NAMEERROR_H

#include "support/exception.h"

class NameError : public Exception {
public:
  NameError() { setWhat("Undocumented name error"); }
};

#endif
