/*
 * Registers a factory for the hidden-character text field under its class name.
 */
#include "BVNativeSecureTextWidget.h"

#include "runtime/VXClass.h"

namespace {

VXObject* makePeer()
{
    return new BVNativeSecureTextWidget();
}

VXClass const registration("BVNativeSecureTextWidget", &makePeer);

} // namespace
