#pragma once

#include <functional>
#include <string>

class VXAthleteDocument;
class VXDialogPageBase;
class VXUnits;

// The athlete entries that the first-athlete page of the first-run wizard and the new-athlete
// page share: reading a number in the shown units, the checks that mark each label, the unit
// labels, and storing the entries on a new athlete. Main thread.
class VXAthleteFields {
public:
    // The units in which a variable is shown and typed on the page.
    using UnitsFor = std::function<VXUnits const*(std::string const& key)>;

    // The tags of one threshold row: its label, its field and its units label.
    struct Row {
        char const* label;
        char const* field;
        char const* units;
    };
    static Row const powerRow;
    static Row const paceRow;      // the wizard's "tpace" row
    static Row const runPaceRow;   // the new-athlete page's "trunpace" row
    static Row const swimPaceRow;

    // The layout lines of the name, weight, birth-date and gender rows from the top line down,
    // with the weight field and its units label as wide as given.
    static std::string personRows(float top, float weightWidth, float weightUnitsWidth);
    // The layout lines of the heart-rate, power and pace rows from the top line down.
    static std::string thresholdRows(float top, Row const& paceRow, char const* paceTitle);

    // The field's trimmed text in the variable's units, as the stored unit, narrowed to single
    // precision: infinity when empty or not available.
    static float readNumber(VXDialogPageBase& page, std::string const& tag, VXUnits const* units);
    static bool inBounds(float value, float least, float most) { return value >= least && value <= most; }

    // Marks names, gender, birth date, weight and heart rates; the page's valid flag is cleared
    // by every invalid label (the caller sets it first).
    static void validateCommon(VXDialogPageBase& page, UnitsFor const& units);
    // Shows and checks the threshold row when the sport uses it, else hides it with its label
    // marked valid. A row the page does not hold is skipped.
    static void validateRow(VXDialogPageBase& page, Row const& row, bool used, std::string const& key,
                            VXUnits const* units, float least, float most);
    // Whether the sport uses threshold power, run pace and swim pace.
    static bool usesPower(std::string const& sport) { return sport == "cyclist" || sport == "triathlete"; }
    static bool usesRunPace(std::string const& sport) { return sport == "runner" || sport == "triathlete"; }
    static bool usesSwimPace(std::string const& sport) { return sport == "swimmer" || sport == "triathlete"; }

    // Each units label gets the name of its variable's units.
    static void setUnitLabels(VXDialogPageBase& page, UnitsFor const& units, Row const& paceRow);

    // Stores the variable from the field at the first valid workout date, only when the field
    // exists, is shown and reads as a number: otherwise the default stays.
    static bool storeVariable(VXDialogPageBase& page, VXAthleteDocument& athlete, std::string const& key,
                              std::string const& tag, VXUnits const* units);
    // The same with a text typed for the user (a default for a sport that does not use the field).
    static bool storeVariableText(VXAthleteDocument& athlete, std::string const& key, std::string const& text,
                                  VXUnits const* units);
};
