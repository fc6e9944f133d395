#include "FakeButtonPeer.h"

void FakeButtonPeer::userClicks()
{
    if (VXWidgetBase* owner = widget())
        action(owner->tag(), "clicked", "");
}

