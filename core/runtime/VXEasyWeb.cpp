/*
 * Defines the abstract client's constructor and destructor, both with default behaviour.
 */
#include "runtime/VXEasyWeb.h"

VXEasyWeb::VXEasyWeb() = default;

VXEasyWeb::~VXEasyWeb() = default;
