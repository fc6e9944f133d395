/*
 * Copies are memberwise, so a posted hint keeps its texts when the task changes its own.
 */
#include "runtime/VXProgressHint.h"

VXProgressHint::VXProgressHint() = default;

VXProgressHint::VXProgressHint(VXProgressHint const& other) = default;

VXProgressHint& VXProgressHint::operator=(VXProgressHint const& other) = default;

VXProgressHint::~VXProgressHint() = default;
