/*
 * Checks the exception hierarchy: each class's default what, where and call-stack texts, the
 * multi-line report that operator<< writes, how addCall, addWhere and setWhere build the numbered
 * call trail, and how copying into a plain Exception drops the file name. Each test builds its own
 * objects, so the tests need no order among themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "support/exception.h"
#include "support/fileerror.h"
#include "support/fileformaterror.h"
#include "support/filereaderror.h"
#include "support/filewriteerror.h"
#include "support/matherror.h"
#include "support/nameerror.h"
#include "support/programerror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "support/valueerror.h"

namespace {

// Renders an exception through its stream operator, so the tests can compare the whole multi-line
// report as one string.
std::string report(const Exception& e) {
  std::ostringstream out;
  out << e;
  return out.str();
}

// One row per exception class: a factory that calls the class's default constructor, the default
// what text it must report, and whether its report ends with a Filename line.
struct DefaultCase {
  const char* name;
  std::function<Exception*()> make;
  const char* what;
  bool isFile;
};

TEST(Exception, DefaultsOfEveryClass) {
  const DefaultCase cases[] = {
      {"Exception", [] { return new Exception; }, "Undocumented error", false},
      {"FileError", [] { return new FileError; }, "Undocumented file error", true},
      {"FileFormatError", [] { return new FileFormatError; }, "Undocumented file format error", true},
      {"FileReadError", [] { return new FileReadError; }, "Undocumented file read error", true},
      {"FileWriteError", [] { return new FileWriteError; }, "Undocumented file write error", true},
      {"MathError", [] { return new MathError; }, "Undocumented mathematical error", false},
      {"ProgramError", [] { return new ProgramError; }, "Undocumented program error", false},
      {"SizeError", [] { return new SizeError; }, "Undocumented size error", false},
      {"TypeError", [] { return new TypeError; }, "Undocumented type error", false},
      {"UsageError", [] { return new UsageError; }, "Undocumented usage error", false},
      {"ValueError", [] { return new ValueError; }, "Undocumented value error", false},
      {"NameError", [] { return new NameError; }, "Undocumented name error", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Holds the new object so each row frees it at the end of its own iteration.
    std::unique_ptr<Exception> e(c.make());
    EXPECT_EQ(e->getWhat(), c.what);
    EXPECT_EQ(e->getWhere(), "<unknown>");
    EXPECT_EQ(e->callStack(), "[0] <unknown>");
    // Every class reports the same layout. For example, FileError gives "What: Undocumented file
    // error", then Where and Calls with <unknown>, and then an extra line holding an empty file
    // name.
    std::string expected = std::string("Exception raised:\n  What: ") + c.what +
                           "\n  Where: <unknown>\n  Calls: [0] <unknown>\n";
    if (c.isFile) expected += "  Filename: \n";
    EXPECT_EQ(report(*e), expected);
  }
}

TEST(Exception, WorkedExampleThroughBaseReference) {
  FileReadError error;
  error.setWhere("Shape<T>* Shape<T>::loadFile(const string&)");
  error.setWhat("Cannot open file for reading");
  error.setFilename("shape.vx");
  try {
    try {
      // throw copies error into the exception object. The handler's addCall and bare throw act on
      // that copy, so the trail grows to [1] void caller() while error itself keeps one entry.
      throw error;
    } catch (Exception& e) {
      e.addCall("void caller()");
      throw;
    }
  } catch (const Exception& e) {
    // setWhere filled entry [0] and addCall appended [1]. The Filename line still appears because
    // the caught object is a FileReadError, even though it is seen through an Exception reference.
    EXPECT_EQ(report(e),
              "Exception raised:\n"
              "  What: Cannot open file for reading\n"
              "  Where: Shape<T>* Shape<T>::loadFile(const string&)\n"
              "  Calls: [0] Shape<T>* Shape<T>::loadFile(const string&)\n"
              "[1] void caller()\n"
              "  Filename: shape.vx\n");
    // Rethrown deliberately as a plain Exception: the file name is gone.
    const Exception plain(e);
    EXPECT_EQ(report(plain).find("Filename"), std::string::npos);
  }
}

TEST(Exception, TrailNumberingCopiesAndWhere) {
  Exception e;
  e.addWhere("a");
  e.addCall("b");
  // The copy takes the trail as it stands, with a and b. Later additions to either object stay
  // separate, so both end with four entries that differ only in entry [3].
  Exception copy(e);
  copy.addCall("c");
  // addWhere appends to the trail just as addCall does, as the expected "[3] d" shows.
  e.addWhere("d");
  EXPECT_EQ(copy.callStack(), "[0] <unknown>\n[1] a\n[2] b\n[3] c");
  EXPECT_EQ(e.callStack(), "[0] <unknown>\n[1] a\n[2] b\n[3] d");
  // setWhere rewrites only entry [0], which starts as <unknown>; the appended entries stay.
  e.setWhere("w");
  EXPECT_EQ(e.callStack(), "[0] w\n[1] a\n[2] b\n[3] d");

  Exception empty;
  // An empty call text is still kept as an entry, leaving "[1] " with nothing after the number.
  empty.addCall("");
  EXPECT_EQ(empty.callStack(), "[0] <unknown>\n[1] ");
}

TEST(Exception, DefaultsOfTheTypeAndFileWriteErrors) {
  const TypeError type;
  EXPECT_EQ(type.getWhere(), "<unknown>");
  EXPECT_EQ(type.getWhat(), "Undocumented type error");
  const FileWriteError write;
  EXPECT_EQ(write.getWhere(), "<unknown>");
  EXPECT_EQ(write.getWhat(), "Undocumented file write error");
  EXPECT_EQ(write.getFilename(), "");
}

}  // namespace
