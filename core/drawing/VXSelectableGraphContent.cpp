/*
 * Passes the parent on to VXContent and adds no state or behaviour.
 */
#include "drawing/VXSelectableGraphContent.h"

VXSelectableGraphContent::VXSelectableGraphContent(VXContent* parent) : VXContent(parent) {}

VXSelectableGraphContent::~VXSelectableGraphContent() = default;
