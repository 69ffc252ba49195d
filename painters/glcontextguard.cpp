/*
 * Defines the guard's virtual destructor out of line, defaulted.
 */
#include "painters/glcontextguard.h"

GLContextGuard::~GLContextGuard() = default;
