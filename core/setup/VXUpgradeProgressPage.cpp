/*
 * Shows the upgrade worker's progress as a title and a bar. The constructor lays out both widgets,
 * the initial update finds them by tag, and the "worker" actions then fill them from text. Page
 * and upgrade point at each other, and whichever is destroyed first clears the other's pointer.
 */
#include "setup/VXUpgradeProgressPage.h"

#include "setup/VXSetupPages.h"
#include "setup/VXUpgradeZYL3.h"
#include "ui/VXProgressWidget.h"
#include "ui/VXStaticWidget.h"

#include <cstdlib>
#include <limits>
#include <vector>

VX_BEGIN_ACTIONMAP(VXUpgradeProgressPage, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("worker", "value", onValue)
    VX_ACTION("worker", "range", onRange)
    VX_ACTION("worker", "title", onTitle)
VX_END_ACTIONMAP()

namespace {

float workerNumber(std::string const& text)
{
    // strtod reads "inf" and "nan" too: a bar takes neither.
    double const value = std::atof(text.c_str());
    // Checked before the cast, which is undefined beyond float's range: "1e39" gives 0.
    if (!(value == value) || value > std::numeric_limits<float>::max() || value < -std::numeric_limits<float>::max())
        return 0;
    return static_cast<float>(value);
}

} // namespace

VXUpgradeProgressPage::VXUpgradeProgressPage(VXCustomWidget* parent)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "page", "", std::numeric_limits<unsigned int>::max())
{
    using VXSetupPages::layoutLine;
    config = layoutLine("title", "VXStaticTextFieldWidget", "3, 1, 54, 1", "center", "Preparing to Import Data") +
             layoutLine("progress", "VXProgressWidget", "5, 3, 50, 1", "", "");
}

VXUpgradeProgressPage::~VXUpgradeProgressPage()
{
    // Detaching takes the upgrade's page lock, so a report being sent finishes first.
    if (_upgrade)
        _upgrade->detachProgressPage(this);
}

void VXUpgradeProgressPage::onInitialUpdate(std::string const&)
{
    // The tags must match those in the constructor's layout; a failed lookup or cast leaves null,
    // and the handlers then do nothing.
    _progressBar = dynamic_cast<VXProgressWidget*>(childWithTag("progress"));
    _titleText = dynamic_cast<VXStaticWidget*>(childWithTag("title"));
}

void VXUpgradeProgressPage::onValue(std::string const& extra)
{
    if (_progressBar)
        _progressBar->setValue(workerNumber(extra));
}

void VXUpgradeProgressPage::onRange(std::string const& extra)
{
    std::vector<std::string> fields;
    // For twelve files the worker sends "0,12"; text without exactly two fields leaves the range
    // unchanged.
    if (!_progressBar || splitString(extra, fields) != 2)
        return;
    _progressBar->setRange(workerNumber(fields[0]), workerNumber(fields[1]));
}

void VXUpgradeProgressPage::onTitle(std::string const& extra)
{
    if (_titleText)
        _titleText->setText(extra);
}
