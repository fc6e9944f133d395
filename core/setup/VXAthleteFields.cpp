#include "setup/VXAthleteFields.h"

#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXDialogPageBase.h"
#include "runtime/VXDate.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

#include <cmath>
#include <limits>

VXAthleteFields::Row const VXAthleteFields::powerRow = {"ftplabel", "ftp", "ftpunits"};
VXAthleteFields::Row const VXAthleteFields::paceRow = {"tpacelabel", "tpace", "tpaceunits"};
VXAthleteFields::Row const VXAthleteFields::runPaceRow = {"trunpacelabel", "trunpace", "trunpaceunits"};
VXAthleteFields::Row const VXAthleteFields::swimPaceRow = {"tswimpacelabel", "tswimpace", "tswimpaceunits"};

namespace {

// Days back a birth date may lie.
constexpr int32_t kOldestBirthDays = 36500;

float narrowed(double value)
{
    if (value == vxunits::kNA || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

} // namespace

float VXAthleteFields::readNumber(VXDialogPageBase& page, std::string const& tag, VXUnits const* units)
{
    std::string const text = page.stringValue(tag);
    if (!units || text.empty())
        return std::numeric_limits<float>::infinity();
    return narrowed(units->unformatAndUnscale(text));
}

void VXAthleteFields::validateCommon(VXDialogPageBase& page, UnitsFor const& units)
{
    page.setValid("lastlabel", !page.stringValue("last").empty());
    page.setValid("firstlabel", !page.stringValue("first").empty());
    page.setValid("genderlabel", !page.stringValue("gender").empty());

    if (dynamic_cast<VXStaticTextFieldWidget*>(page.childWithTag("doblabel"))) {
        VXDate const dob = page.dateValue("dob");
        VXDate const today = VXDate::currentDate();
        page.setValid("doblabel", dob < today && !(dob < today - kOldestBirthDays));
    }

    page.setValid("weightlabel", inBounds(readNumber(page, "weight", units(vWEIGHT)), 10, 250));

    float const maximum = readNumber(page, "mhr", units(vMHR));
    float const threshold = readNumber(page, "thr", units(vTHR));
    page.setValid("mhrlabel", inBounds(maximum, 10, 254) && maximum > threshold);
    page.setValid("thrlabel", inBounds(threshold, 10, 254) && maximum > threshold);
}

void VXAthleteFields::validateRow(VXDialogPageBase& page, Row const& row, bool used, std::string const& key,
                                  VXUnits const* units, float least, float most)
{
    (void)key;
    if (!page.childWithTag(row.field)) {
        page.setValid(row.label, true);
        return;
    }
    if (used)
        page.setValid(row.label, inBounds(readNumber(page, row.field, units), least, most));
    else
        page.setValid(row.label, true);
    for (char const* tag : {row.label, row.field, row.units})
        page.setWidgetVisible(tag, used);
}

void VXAthleteFields::setUnitLabels(VXDialogPageBase& page, UnitsFor const& units, Row const& pace)
{
    struct Label {
        char const* tag;
        std::string const& key;
    };
    Label const labels[] = {{"weightunits", vWEIGHT},     {"ftpunits", vSFTP},           {pace.units, vTRUNPACE},
                            {"tswimpaceunits", vTSWIMPACE}, {"mhrunits", vMHR},           {"thrunits", vTHR}};
    for (Label const& label : labels) {
        if (!page.childWithTag(label.tag))
            continue;
        VXUnits const* shown = units(label.key);
        page.setStringValue(label.tag, shown ? shown->name() : std::string());
    }
}

bool VXAthleteFields::storeVariableText(VXAthleteDocument& athlete, std::string const& key, std::string const& text,
                                        VXUnits const* units)
{
    if (!units)
        return false;
    double const value = units->unformatAndUnscale(text);
    // A value that is not available would replace the default that the athlete's levels need.
    if (value == vxunits::kNA || !std::isfinite(value))
        return false;
    return athlete.setVariable(key, firstValidWorkoutDate, value);
}

bool VXAthleteFields::storeVariable(VXDialogPageBase& page, VXAthleteDocument& athlete, std::string const& key,
                                    std::string const& tag, VXUnits const* units)
{
    if (!page.childWithTag(tag) || !page.widgetVisible(tag))
        return false;
    return storeVariableText(athlete, key, page.stringValue(tag), units);
}
