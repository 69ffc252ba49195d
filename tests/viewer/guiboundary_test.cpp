/*
 * Checks that atGuiBoundary returns whether the body completed and what it reports to std::cerr:
 * nothing on success, the library error's full report, or a standard exception's what() on its own
 * line.
 */
#include "viewer/guiboundary.h"

#include <stdexcept>

#include "support/filereaderror.h"
#include "support/raise.h"
#include "tests/guitesting.h"

namespace {

TEST(GuiBoundary, ReportsAndStopsErrors) {
  struct Case {
    std::function<void()> body;
    bool completes;
    std::string report;
  };
  const Case cases[] = {
      {[] {}, true, ""},
      {[] { raiseFile<FileReadError>("void f()", "Cannot open file", "a.tm"); }, false,
       "Exception raised:\n  What: Cannot open file\n  Where: void f()\n  Calls: [0] void f()\n  Filename: a.tm\n"},
      {[] { throw std::runtime_error("standard"); }, false, "standard\n"},
  };
  for (const Case& c : cases) {
    CerrCapture capture;
    EXPECT_EQ(atGuiBoundary(c.body), c.completes);
    EXPECT_EQ(capture.text(), c.report);
  }
}

}  // namespace
