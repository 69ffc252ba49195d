// Raised on misuse, such as resizing a shallow vector, and on bad arguments.
#ifndef CORVANE_SUPPORT_USAGEERROR_H
#define CORVANE_SUPPORT_USAGEERROR_H

#include "support/exception.h"

class UsageError : public Exception {
public:
  UsageError() { setWhat("Undocumented usage error"); }
};

#endif
