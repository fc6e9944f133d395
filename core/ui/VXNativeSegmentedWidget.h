#pragma once

#include "widgets/VXNativeWidgetBase.h"

// Peer interface of a segmented widget; the widget itself uses a plain custom-widget peer.
class VXNativeSegmentedWidget : public VXNativeWidgetBase {
};
