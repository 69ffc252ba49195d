// Root of the error classes every library of Corvane throws. Deliberately not
// derived from std::exception: top-level handlers catch the two families apart.
#ifndef CORVANE_SUPPORT_EXCEPTION_H
#define CORVANE_SUPPORT_EXCEPTION_H

#include <ostream>
#include <string>

class Exception {
public:
  Exception();
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;
  virtual ~Exception();

  void setWhere(const std::string& where);
  const std::string& getWhere() const { return where; }
  void setWhat(const std::string& what);
  const std::string& getWhat() const { return what; }

  // addWhere and addCall are one operation under two names; callers use both.
  void addWhere(const std::string& signature);
  void addCall(const std::string& signature);

  std::string callStack() const;
  virtual void print(std::ostream& out) const;

private:
  std::string where;
  std::string what;
  std::string calls;
  int callCount;
};

std::ostream& operator<<(std::ostream& out, const Exception& e);

#endif
