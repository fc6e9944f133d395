#pragma once

#include "BVNativeTextFieldWidget.h"

// The peer of the password field: the characters are hidden.
class BVNativeSecureTextWidget : public BVNativeTextFieldWidget {
protected:
    bool secure() const override { return true; }
};
