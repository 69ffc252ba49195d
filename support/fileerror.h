// Errors about a named file; the report ends with the file name.
#ifndef CORVANE_SUPPORT_FILEERROR_H
#define CORVANE_SUPPORT_FILEERROR_H

#include "support/exception.h"

class FileError : public Exception {
public:
  FileError();
  void setFilename(const std::string& name) { filename = name; }
  const std::string& getFilename() const { return filename; }
  void print(std::ostream& out) const override;

private:
  std::string filename;
};

#endif
