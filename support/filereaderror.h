// Raised when a file is missing or cannot be read.
#ifndef CORVANE_SUPPORT_FILEREADERROR_H
#define CORVANE_SUPPORT_FILEREADERROR_H

#include "support/fileerror.h"

class FileReadError : public FileError {
public:
  FileReadError() { setWhat("Undocumented file read error"); }
};

#endif
