/*
 * Feeds a grid with the dated values of one athlete variable and writes edits back. refresh copies
 * dates and values out of the athlete document, and _rows maps grid rows to that copy in reverse.
 * An edit goes through onEditCompleted to editDate or editValue, which check it, change the
 * document and call refresh; after that the athlete and home documents are saved. The copy keeps
 * stored units, which are scaled only for showing and typing.
 */
#include "settings/VXMetricGridDataSource.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXDate.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct Range {
    char const* variable;
    double lowest, highest;
};

// Stored units: kilograms, watts, minutes per km, minutes per 100 m, beats and revolutions.
constexpr Range kRanges[] = {
    {"weight", 10, 250}, {"sftp", 10, 600}, {"tpace", 1, 300}, {"tswimpace", 0.5, 10},
    {"mhr", 10, 254},    {"thr", 10, 254},  {"tcadence", 0, 254},
};

unsigned int daySerial(double stored)
{
    // Rounds to the nearest day: 41000.6 gives 41001. Zero, negative numbers and NaN fail the test
    // and give 0.
    return stored > 0 ? static_cast<unsigned int>(std::floor(stored + 0.5)) : 0;
}

// A whole decimal day serial of the valid range; false for anything else.
bool parseSerial(std::string const& text, unsigned int& serial)
{
    // Ten digits are the length of 4294967295, the largest serial a 32-bit number holds.
    if (text.empty() || text.size() > 10)
        return false;
    unsigned long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    VXDate probe;
    if (value > 0xFFFFFFFFul || !probe.setDate(static_cast<unsigned int>(value)))
        return false;
    serial = static_cast<unsigned int>(value);
    return true;
}

void storeAndSave(VXAthleteDocument* athlete)
{
    std::string error;
    athlete->updateDocument();
    athlete->setDocumentModified(true);
    athlete->saveDocument(error);
    VXDocumentHost* app = theDocumentHost();
    if (VXHomeDocument* home = app ? app->homeDocument() : nullptr) {
        home->updateDocument();
        home->saveDocument(error);
    }
}

} // namespace

VXMetricGridDataSource::VXMetricGridDataSource(VXAthleteDocument* document, std::string const& variable)
    : _document(document), _variable(variable)
{
    refresh();
}

VXMetricGridDataSource::~VXMetricGridDataSource() = default;

bool VXMetricGridDataSource::acceptedRange(std::string const& variable, double& lowest, double& highest)
{
    for (Range const& range : kRanges) {
        if (variable == range.variable) {
            lowest = range.lowest;
            highest = range.highest;
            return true;
        }
    }
    return false;
}

void VXMetricGridDataSource::refresh()
{
    _rows.clear();
    _dates.clear();
    _values.clear();
    _hasHistory = _document && _document->copyVariable(_variable, _dates, _values);
    if (!_hasHistory)
        return;
    // Three entries give the rows 2, 1, 0, so row 0 shows the last one copied. The shorter list
    // sets the count, which keeps each index valid in both.
    size_t const count = std::min(_dates.size(), _values.size());
    for (size_t i = count; i > 0; --i)
        _rows.push_back(static_cast<unsigned int>(i - 1));
}

unsigned int VXMetricGridDataSource::rowCount()
{
    return static_cast<unsigned int>(_rows.size());
}

bool VXMetricGridDataSource::entry(unsigned int row, double& serial, double& value) const
{
    if (!_hasHistory || row >= _rows.size())
        return false;
    unsigned int const index = _rows[row];
    serial = _dates[index];
    value = _values[index];
    return true;
}

std::string VXMetricGridDataSource::displayTextForCell(unsigned int row, std::string const& tag)
{
    double serial = 0, value = 0;
    if (!entry(row, serial, value) || (tag != "date" && tag != _variable))
        return std::string();
    if (tag == "date") {
        VXDate date(daySerial(serial));
        // Rows run backwards, so the last one is the oldest entry. Only the shown date is
        // replaced; the stored one stays.
        if (row + 1 == _rows.size()) {
            // The oldest entry reads as starting with the first workout, or today without any.
            VXDate const first = _document->firstWorkoutDate();
            if (date == firstValidWorkoutDate && first < date)
                date = VXDate::currentDate();
            else if (date < first)
                date = first;
        }
        return date.displayDate();
    }
    VXUnits const* units = _document->unitsForVariable(tag);
    return units ? units->scaleAndFormatWithUnits(value, INT_MAX) : std::string();
}

std::string VXMetricGridDataSource::textForCell(unsigned int row, std::string const& tag)
{
    double serial = 0, value = 0;
    if (tag == "tag" || !entry(row, serial, value) || (tag != "date" && tag != _variable))
        return std::string();
    if (tag == "date") {
        // The serial goes out as plain digits, the form parseSerial takes back in editDate. Ten
        // digits and the terminator fit.
        char text[16];
        std::snprintf(text, sizeof text, "%u", daySerial(serial));
        return text;
    }
    VXUnits const* units = _document->unitsForVariable(tag);
    return units ? units->scaleAndFormat(value, INT_MAX) : std::string();
}

bool VXMetricGridDataSource::shouldEditCell(unsigned int row, std::string const& tag)
{
    // The date of the oldest entry is fixed, as displayTextForCell may show another date there
    // than the stored one.
    return !(tag == "date" && row + 1 == _rows.size());
}

bool VXMetricGridDataSource::onEditCompleted(unsigned int row, std::string const& tag, std::string const& text)
{
    double serial = 0, value = 0;
    if (!entry(row, serial, value) || (tag != "date" && tag != _variable))
        return false;
    // entry has accepted the row above, so both edit methods use its outputs without a test. When
    // they return false they have changed nothing, and nothing is saved.
    bool const changed = tag == "date" ? editDate(row, text) : editValue(row, tag, text);
    if (!changed)
        return false;
    storeAndSave(_document);
    return true;
}

bool VXMetricGridDataSource::editDate(unsigned int row, std::string const& text)
{
    double serial = 0, value = 0;
    entry(row, serial, value);
    VXDate const oldDate(daySerial(serial));
    unsigned int newSerial = 0;
    VXDate newDate = nullDate;
    if (parseSerial(text, newSerial))
        newDate = VXDate(newSerial);
    // The day of the first workout itself is refused, while today is accepted.
    if (!(newDate > _document->firstWorkoutDate()) || newDate > VXDate::currentDate())
        return false;
    // A date that already has a value is refused, so a move cannot replace another entry.
    if (_document->variableValue(_variable, newDate, true) != vxunits::kNA)
        return false;
    // The value has to be read before its entry is deleted. refresh comes last because the move
    // can change which row shows the entry.
    double const moved = _document->variableValue(_variable, oldDate, true);
    _document->deleteVariableValue(_variable, oldDate);
    _document->setVariable(_variable, newDate, moved);
    refresh();
    return true;
}

bool VXMetricGridDataSource::editValue(unsigned int row, std::string const& tag, std::string const& text)
{
    double serial = 0, value = 0;
    entry(row, serial, value);
    VXDate const date(daySerial(serial));
    VXUnits const* units = _document->unitsForVariable(tag);
    if (!units)
        return false;
    double const typed = units->unformatAndUnscale(text);
    double const current = _document->variableValue(tag, date, false);
    if (almostEqual(current, typed))
        return false;
    double lowest = 0, highest = 0;
    // Written as a negated inside test so that NaN, which fails both comparisons, is refused as
    // well. The limits belong to the range and are in stored units: a weight of 250 passes, 250.1
    // does not. A variable without a range cannot be edited.
    if (!acceptedRange(tag, lowest, highest) || !(typed >= lowest && typed <= highest))
        return false;
    _document->setVariable(tag, date, typed);
    // The shown copy follows the stored value; the row order stays.
    refresh();
    return true;
}
