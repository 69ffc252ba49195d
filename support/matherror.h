// Raised by singular systems, divisions by zero and non-finite input to decompositions.
#ifndef CORVANE_SUPPORT_MATHERROR_H
#define CORVANE_SUPPORT_MATHERROR_H

#include "support/exception.h"

class MathError : public Exception {
public:
  MathError() { setWhat("Undocumented mathematical error"); }
};

#endif
