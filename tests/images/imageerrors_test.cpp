/*
 * Checks the two image error types' default texts and unknown location, and that each can be
 * caught as the common Exception base.
 */
#include <gtest/gtest.h>

#include "images/colormaperror.h"
#include "images/deptherror.h"

TEST(ImageErrors, DefaultTextsAndCaughtAsException) {
  struct Case {
    // Held by value, so each error is sliced to its Exception base before its texts are compared.
    Exception error;
    const char* what;
  };
  const Case cases[] = {{ColormapError(), "Colormap error"}, {DepthError(), "Image depth error"}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.getWhat(), c.what);
    EXPECT_EQ(c.error.getWhere(), "<unknown>");
  }
  EXPECT_THROW(throw ColormapError(), Exception);
  EXPECT_THROW(throw DepthError(), Exception);
}
