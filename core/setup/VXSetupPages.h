#pragma once

#include <string>

class VXDialogPageBase;

// Small helpers of the set-up pages.
namespace VXSetupPages {

// The title's font of every wizard page: 110 %, bold.
void setTitleFont(VXDialogPageBase& page, std::string const& tag = "title");
// A pull-down shows its first choice selected, also on platforms that start without one.
void selectFirstChoice(VXDialogPageBase& page, std::string const& tag);
// Wrapped texts that need more lines than their rows give them (fonts wider than the ones the
// layout was made with) grow, and what lies below each moves down by as much.
void fitTexts(VXDialogPageBase& page);
// One layout line; the text is quoted with inner quotes doubled.
std::string layoutLine(char const* tag, char const* widgetClass, std::string const& geometry, char const* options,
                       std::string const& text);

} // namespace VXSetupPages
