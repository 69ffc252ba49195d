/*
 * current gives the installed runner when one is set, and otherwise one production runner.
 */
#include "viewer/processrunner.h"

#include "viewer/qtprocessrunner.h"

namespace {
ProcessRunner* installed = nullptr;
}

ProcessRunner::~ProcessRunner() = default;

ProcessRunner& ProcessRunner::current() {
  // Built on the first call and kept until the program ends.
  static QtProcessRunner production;
  return installed != nullptr ? *installed : production;
}

void ProcessRunner::install(ProcessRunner* runner) { installed = runner; }
