/*
 * Adds nothing to VXObject: both bodies are defaulted here, out of line.
 */
#include "widgets/VXWindowState.h"

VXWindowState::VXWindowState() = default;

VXWindowState::~VXWindowState() = default;
