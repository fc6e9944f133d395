#pragma once

class VXDialogPageBase;

// Small helpers of the athlete and workout settings pages.
namespace VXSettingsPages {

// Makes the page as tall as its shown widgets, with their top margin again below them, keeps
// that height as the page's (the member passed) and lays out the scrolling panel that holds
// the page. Nothing changes while no widget is shown.
void resizePanelToFit(VXDialogPageBase& page, float& dialogHeight);

} // namespace VXSettingsPages
