// Raised when the program reaches a state its callers should have prevented.
#ifndef CORVANE_SUPPORT_PROGRAMERROR_H
#define CORVANE_SUPPORT_PROGRAMERROR_H

#include "support/exception.h"

class ProgramError : public Exception {
public:
  ProgramError() { setWhat("Undocumented program error"); }
};

#endif
