#pragma once

#include "FakeDialogPeers.h"

#include "dialogs/VXDialogFrameBase.h"
#include "dialogs/VXDialogPageBase.h"

#include <gtest/gtest.h>

#include <string>

// Helpers for the scripts of modal runs: the page the dialog shows, and a user's click on
// one of its buttons.
inline VXDialogPageBase* modalPage(FakeDialogPeer& peer)
{
    auto* frame = dynamic_cast<VXDialogFrameBase*>(peer.widget());
    return frame ? dynamic_cast<VXDialogPageBase*>(frame->currentPage()) : nullptr;
}

inline void clickButton(VXDialogPageBase* page, std::string const& tag)
{
    ASSERT_NE(page, nullptr);
    VXWidgetBase* button = page->childWithTag(tag);
    ASSERT_NE(button, nullptr) << tag;
    auto* peer = fakePeerAs<FakeButtonPeer>(button);
    ASSERT_NE(peer, nullptr) << tag;
    peer->userClicks();
}
