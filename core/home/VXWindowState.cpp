/*
 * Out-of-line defaulted constructor and destructor for the abstract record; encode and decode stay
 * pure virtual.
 */
#include "home/VXWindowState.h"

VXWindowState::VXWindowState() = default;

VXWindowState::~VXWindowState() = default;
