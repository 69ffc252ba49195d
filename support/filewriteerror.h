// Raised when a file cannot be written or already exists.
#ifndef CORVANE_SUPPORT_FILEWRITEERROR_H
#define CORVANE_SUPPORT_FILEWRITEERROR_H

#include "support/fileerror.h"

class FileWriteError : public FileError {
public:
  FileWriteError() { setWhat("Undocumented file write error"); }
};

#endif
