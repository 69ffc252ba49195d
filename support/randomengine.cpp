/*
 * An out-of-line virtual destructor lets owners delete any engine through this base.
 */
#include "support/randomengine.h"

RandomEngine::~RandomEngine() = default;
