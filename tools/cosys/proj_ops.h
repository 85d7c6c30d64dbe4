// Transformations that PROJ chooses between two systems (catalogue Ids or
// EPSG:n), without an entry of trans.ini.
#pragma once

#include <string>

// Points of a file ("-": standard input) from one system to the other
// through PROJ's best operation; the exit status.
int TransformThroughProj(const std::string &from, const std::string &to, const std::string &file, int decimals,
                         bool stats);
