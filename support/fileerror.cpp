/*
 * Prints a file error as the base report followed by its file name.
 */
#include "support/fileerror.h"

FileError::FileError() : filename() { setWhat("Undocumented file error"); }

void FileError::print(std::ostream& out) const {
  Exception::print(out);
  out << "  Filename: " << filename << std::endl;
}
