/*
 * Keeps its own copies of both texts, independent of the caller's.
 */
#include "runtime/VXStringPair.h"

VXStringPair::VXStringPair(std::string const& first, std::string const& second) : _first(first), _second(second) {}

VXStringPair::~VXStringPair() = default;
