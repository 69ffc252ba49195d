/*
 * Writes each caught error to standard error, with one overload per exception family.
 */
#include "viewer/guiboundary.h"

#include <iostream>

#include "support/exception.h"

void reportAtGuiBoundary(const Exception& e) { e.print(std::cerr); }

void reportAtGuiBoundary(const std::exception& e) { std::cerr << e.what() << std::endl; }
