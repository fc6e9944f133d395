/*
 * Simulates a click, setting the new state first so buttonClicked already sees it.
 */
#include "FakeButtonPeer.h"

bool FakeButtonPeer::acceptImages = true;

void FakeButtonPeer::userClicks()
{
    if (type() == ButtonToggle || type() == ButtonCheck)
        on = !on;
    else if (type() == ButtonRadio)
        on = true;
    buttonClicked();
}
