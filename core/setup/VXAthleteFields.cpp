/*
 * Builds the layout text for the athlete entries and reads, checks and stores what the user types
 * there. The page's widgets hold the entries and are found by tag, so the tags in the layout, the
 * checks and the storing code must agree. For checking, a field's text is converted to the stored
 * unit and narrowed to float, with infinity standing for no usable number, which then fails the
 * range tests. Storing converts the text again and keeps it as a double. The code keeps no state
 * between calls.
 */
#include "setup/VXAthleteFields.h"

#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXDialogPageBase.h"
#include "runtime/VXDate.h"
#include "setup/VXSetupPages.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

#include <charconv>
#include <cmath>
#include <limits>

// setUnitLabels spells "ftpunits" and "tswimpaceunits" as literals instead of using these rows, so
// a changed tag must be changed there too.
VXAthleteFields::Row const VXAthleteFields::powerRow = {"ftplabel", "ftp", "ftpunits"};
VXAthleteFields::Row const VXAthleteFields::paceRow = {"tpacelabel", "tpace", "tpaceunits"};
VXAthleteFields::Row const VXAthleteFields::runPaceRow = {"trunpacelabel", "trunpace", "trunpaceunits"};
VXAthleteFields::Row const VXAthleteFields::swimPaceRow = {"tswimpacelabel", "tswimpace", "tswimpaceunits"};

namespace {

// Days back a birth date may lie.
constexpr int32_t kOldestBirthDays = 36500;

// 17 June 1945, written so that it reads alike in every locale.
char const* const kBirthDate = "1945-06-17";

// "x, y, width, height", each number in its shortest form ("9.5", "14") in every locale.
std::string geometry(float x, float y, float width, float height)
{
    std::string text;
    for (float value : {x, y, width, height}) {
        char buffer[32];
        // to_chars writes no terminating zero, so the length comes from the returned end pointer.
        // The shortest form of a float fits easily in 32 characters, so the error code is not
        // looked at.
        char const* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        if (!text.empty())
            text += ", ";
        text.append(buffer, static_cast<size_t>(end - buffer));
    }
    return text;
}

float narrowed(double value)
{
    // The size test must come before the cast, because casting a double beyond float's range is
    // undefined. NaN also ends up as infinity, so callers have a single value to expect for "no
    // number".
    if (value == vxunits::kNA || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

} // namespace

// The weight units label starts one column after the weight field: with a weightWidth of 7 the
// field covers columns 14 to 21 and the label begins at 15 + 7 = 22. Rows are 1.5 lines apart, so
// a top of 1 puts them at 1, 2.5 and 4.
std::string VXAthleteFields::personRows(float top, float weightWidth, float weightUnitsWidth)
{
    using VXSetupPages::layoutLine;
    float const second = top + 1.5f;
    float const third = top + 3;
    return layoutLine("firstlabel", "VXStaticTextFieldWidget", geometry(3, top, 10, 1), "right|middle",
                      "First name") +
           layoutLine("first", "VXTextFieldWidget", geometry(14, top, 24, 1), "limit(20)", "") +
           layoutLine("lastlabel", "VXStaticTextFieldWidget", geometry(3, second, 10, 1), "right|middle", "Last name") +
           layoutLine("last", "VXTextFieldWidget", geometry(14, second, 24, 1), "limit(20)", "") +
           layoutLine("weightlabel", "VXStaticTextFieldWidget", geometry(3, third, 10, 1), "right|middle", "Weight") +
           layoutLine("weight", "VXTextFieldWidget", geometry(14, third, weightWidth, 1), "limit(3)", "") +
           layoutLine("weightunits", "VXStaticTextFieldWidget", geometry(15 + weightWidth, third, weightUnitsWidth, 1),
                      "left|middle", "") +
           layoutLine("doblabel", "VXStaticTextFieldWidget", geometry(40, top, 12, 1), "right|middle",
                      "Date of birth") +
           layoutLine("dob", "VXDateTimeWidget", geometry(53, top, 14, 1), "none", kBirthDate) +
           layoutLine("genderlabel", "VXStaticTextFieldWidget", geometry(40, second, 12, 1), "right|middle",
                      "Gender") +
           layoutLine("gender", "VXPullDownWidget", geometry(53, second, 14, 1), "none", "male|Male|female|Female");
}

// The parameter paceRow hides the static member of the same name, so the pace tags are those the
// caller passes, while the power tags are fixed.
std::string VXAthleteFields::thresholdRows(float top, Row const& paceRow, char const* paceTitle)
{
    using VXSetupPages::layoutLine;
    float const second = top + 1.5f;
    return layoutLine("mhrlabel", "VXStaticTextFieldWidget", geometry(0, top, 20, 1), "right|middle",
                      "Max Heart Rate") +
           layoutLine("mhr", "VXTextFieldWidget", geometry(21, top, 7, 1), "limit(3)", "") +
           layoutLine("mhrunits", "VXStaticTextFieldWidget", geometry(29, top, 8, 1), "left|middle", "") +
           layoutLine("thrlabel", "VXStaticTextFieldWidget", geometry(35, top, 20, 1), "right|middle",
                      "Threshold Heart Rate") +
           layoutLine("thr", "VXTextFieldWidget", geometry(56, top, 7, 1), "limit(3)", "") +
           layoutLine("thrunits", "VXStaticTextFieldWidget", geometry(64, top, 8, 1), "left|middle", "") +
           layoutLine(powerRow.label, "VXStaticTextFieldWidget", geometry(0, second, 20, 1), "right|middle",
                      "Threshold Power") +
           layoutLine(powerRow.field, "VXTextFieldWidget", geometry(21, second, 7, 1), "limit(3)", "") +
           layoutLine(powerRow.units, "VXStaticTextFieldWidget", geometry(29, second, 8, 1), "left|middle", "") +
           layoutLine(paceRow.label, "VXStaticTextFieldWidget", geometry(35, second, 20, 1), "right|middle",
                      paceTitle) +
           layoutLine(paceRow.field, "VXTextFieldWidget", geometry(56, second, 7, 1), "limit(5)", "") +
           layoutLine(paceRow.units, "VXStaticTextFieldWidget", geometry(64, second, 8, 1), "left|middle", "");
}

float VXAthleteFields::readNumber(VXDialogPageBase& page, std::string const& tag, VXUnits const* units)
{
    std::string const text = page.stringValue(tag);
    // Infinity lies above every finite upper bound, so a missing entry fails inBounds without a
    // separate test.
    if (!units || text.empty())
        return std::numeric_limits<float>::infinity();
    return narrowed(units->unformatAndUnscale(text));
}

void VXAthleteFields::validateCommon(VXDialogPageBase& page, UnitsFor const& units)
{
    page.setValid("lastlabel", !page.stringValue("last").empty());
    page.setValid("firstlabel", !page.stringValue("first").empty());
    page.setValid("genderlabel", !page.stringValue("gender").empty());

    // The date is read and judged only on a page that has the birth-date label as a static text
    // widget.
    if (dynamic_cast<VXStaticTextFieldWidget*>(page.childWithTag("doblabel"))) {
        VXDate const dob = page.dateValue("dob");
        VXDate const today = VXDate::currentDate();
        // Today is refused and yesterday accepted. At the other end a date exactly 36500 days back
        // still passes, and one day older fails.
        page.setValid("doblabel", dob < today && !(dob < today - kOldestBirthDays));
    }

    // The bounds apply to the stored unit, since readNumber has already converted from the unit
    // shown on the page.
    page.setValid("weightlabel", inBounds(readNumber(page, "weight", units(vWEIGHT)), 10, 250));

    float const maximum = readNumber(page, "mhr", units(vMHR));
    float const threshold = readNumber(page, "thr", units(vTHR));
    // Both labels depend on the maximum being strictly above the threshold: 190 and 165 pass,
    // while 165 and 165 mark both. With only the maximum empty, infinity > 165 holds, so just its
    // own label fails. With only the threshold empty, no maximum exceeds infinity, so both fail.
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
    // An unused row is marked valid whatever its field holds, so a hidden entry cannot keep the
    // page from being accepted.
    if (used)
        page.setValid(row.label, inBounds(readNumber(page, row.field, units), least, most));
    else
        page.setValid(row.label, true);
    // Visibility matters beyond display: storeVariable refuses a hidden field, so hiding the row
    // here also keeps its text from being stored.
    for (char const* tag : {row.label, row.field, row.units})
        page.setWidgetVisible(tag, used);
}

void VXAthleteFields::setUnitLabels(VXDialogPageBase& page, UnitsFor const& units, Row const& pace)
{
    struct Label {
        char const* tag;
        // This is a reference, so the key strings must outlive the array.
        std::string const& key;
    };
    // The run pace units go to whichever pace row the caller passes, as the wizard and the
    // new-athlete page use different tags for it.
    Label const labels[] = {{"weightunits", vWEIGHT},     {"ftpunits", vSFTP},           {pace.units, vTRUNPACE},
                            {"tswimpaceunits", vTSWIMPACE}, {"mhrunits", vMHR},           {"thrunits", vTHR}};
    for (Label const& label : labels) {
        // The two pages do not hold the same rows, so labels that are absent are passed over.
        if (!page.childWithTag(label.tag))
            continue;
        VXUnits const* shown = units(label.key);
        // Without units the label is cleared, so no earlier unit name stays beside the field.
        page.setStringValue(label.tag, shown ? shown->name() : std::string());
    }
}

// No range is checked here, so a finite number outside the limits of validateCommon or validateRow
// is passed on. Callers need to validate first. The result is true only if setVariable reports
// success.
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
    // A hidden field can still hold text typed before the sport was changed, so being present is
    // not enough.
    if (!page.childWithTag(tag) || !page.widgetVisible(tag))
        return false;
    return storeVariableText(athlete, key, page.stringValue(tag), units);
}
