// Raised when a file's contents cannot be understood.
#ifndef CORVANE_SUPPORT_FILEFORMATERROR_H
#define CORVANE_SUPPORT_FILEFORMATERROR_H

#include "support/fileerror.h"

class FileFormatError : public FileError {
public:
  FileFormatError() { setWhat("Undocumented file format error"); }
};

#endif
