/*
 * Implements the error record: a where, a what, and a numbered trail of call signatures that
 * addWhere or addCall extend and that callStack and print render.
 */
#include "support/exception.h"

Exception::Exception() : where("<unknown>"), what("Undocumented error"), calls(), callCount(0) {}

Exception::~Exception() = default;

void Exception::setWhere(const std::string& w) { where = w; }

void Exception::setWhat(const std::string& w) { what = w; }

void Exception::addWhere(const std::string& signature) {
  // Labels start at [1] because callStack gives where the label [0]. The first entry replaces
  // calls so that it has no leading newline.
  ++callCount;
  const std::string label = "[" + std::to_string(callCount) + "] ";
  if (callCount == 1)
    calls = label + signature;
  else
    calls += "\n" + label + signature;
}

void Exception::addCall(const std::string& signature) { addWhere(signature); }

std::string Exception::callStack() const {
  std::string trail = "[0] " + where;
  // With no added calls, the trail is just "[0] " plus where.
  if (callCount != 0) trail += "\n" + calls;
  return trail;
}

void Exception::print(std::ostream& out) const {
  out << "Exception raised:" << std::endl;
  out << "  What: " << what << std::endl;
  out << "  Where: " << where << std::endl;
  out << "  Calls: " << callStack() << std::endl;
}

std::ostream& operator<<(std::ostream& out, const Exception& e) {
  e.print(out);
  return out;
}
