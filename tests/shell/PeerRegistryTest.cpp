/*
 * Creates native peers by their class names through the runtime registry and checks the type of
 * what comes back, so a name that yields no object, or one of another type, fails the test.
 */
#include "runtime/VXClass.h"
#include "ui/VXNativePopupMenu.h"
#include "widgets/VXNativeWidgetBase.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PeerRegistry, EveryPeerTheCoreNamesIsMadeByTheShell)
{
    char const* const peers[] = {
        "BVNativeCustomWidget",        "BVNativeCustomScrollWidget",   "BVNativeBusyWidget",
        "BVNativeGridWidget",          "BVNativeModalDialogWidget",    "BVNativeModelessDialogWidget",
        "BVNativeMenubarWidget",       "BVNativeTextEditWidget",       "BVNativeConsoleWidget",
        "BVNativeTextFieldWidget",     "BVNativeSecureTextWidget",     "BVNativeStaticTextFieldWidget",
        "BVNativeTokenFieldWidget",    "BVNativeDateTimeWidget",       "BVNativeButtonWidget",
        "BVNativePullDownWidget",      "BVNativeComboWidget",          "BVNativeSegmentedWidget",
        "BVNativeSliderWidget",        "BVNativeProgressWidget",       "BVNativeColorPickerWidget",
        "BVNativeImageWidget",         "BVNativeWebWidget",
    };
    for (char const* name : peers) {
        std::unique_ptr<VXObject> made(VXClass::createObject(name));
        // The cast gives null both for a missing object and for a wrong type. EXPECT lets the loop
        // go on, so one run reports every failing name.
        EXPECT_NE(dynamic_cast<VXNativeWidgetBase*>(made.get()), nullptr) << name;
    }
    // Checked apart from the list because it is cast to a different type.
    std::unique_ptr<VXObject> menu(VXClass::createObject("BVNativePopupMenu"));
    EXPECT_NE(dynamic_cast<VXNativePopupMenu*>(menu.get()), nullptr);
}
