/*
 * Stores dated values by name and answers which one was in force on a given day. The frames belong
 * to _frames, while _entries caches pointers to each frame and its two vectors, so the two members
 * must change together under _mutex. Lookups go from the name through the hash map to a binary
 * search over the days; writes use the same search to find their row, which keeps the days
 * ascending. The private helpers take no lock and rely on the caller holding it, because a
 * std::mutex cannot be locked twice by one thread.
 */
#include "athlete/VXAthleteVariables.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "vocabulary/VXGlobals.h"

#include <algorithm>
#include <cfloat>
#include <map>
#include <utility>
#include <vector>

namespace {

struct DefaultValue {
    std::string const* name;
    double value;
};

// Built once, at the first call. The table keeps the addresses of the global names, not copies of
// their text.
std::vector<DefaultValue> const& defaultValues()
{
    static std::vector<DefaultValue> const values = {
        {&vWEIGHT, 70}, {&vSFTP, 250}, {&vMHR, 180}, {&vTHR, 160}, {&vTRUNPACE, 4.66}, {&vTSWIMPACE, 2}, {&vTCADENCE, 90},
    };
    return values;
}

// The one vector of a variable frame that is not the date.
VXVector const* valueVector(VXDataFrame const& frame, std::string* name = nullptr)
{
    // Takes the first vector not named as the date. With several value vectors the choice would
    // depend on the frame's order, so decode also insists on a count of 2.
    for (auto it = frame.beginVector(); it != frame.endVector(); ++it)
        if (it->first != vDATE) {
            if (name)
                *name = it->first;
            return it->second;
        }
    return nullptr;
}

} // namespace

VXAthleteVariables::VXAthleteVariables() = default;

VXAthleteVariables::~VXAthleteVariables() = default;

VXAthleteVariables::Entry const* VXAthleteVariables::findEntry(std::string const& name) const
{
    auto const it = _entries.find(name);
    return it == _entries.end() ? nullptr : &it->second;
}

VXDataFrame* VXAthleteVariables::findFrame(std::string const& name) const
{
    Entry const* entry = findEntry(name);
    return entry ? entry->frame : nullptr;
}

// Call this only once both vectors exist in the frame: their pointers are looked up here a single
// time, and a vector created later would stay null in the entry. An entry already under that name
// is overwritten.
void VXAthleteVariables::indexFrame(VXDataFrame* frame, std::string const& name)
{
    _entries[name] = Entry{frame, frame->vectorByName(vDATE), frame->vectorByName(name)};
}

VXDataFrame const* VXAthleteVariables::variables(std::string const& name) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return findFrame(name);
}

// Hands out copies, so the caller can work on the rows after the lock is released. When it returns
// false, both output vectors are left as they were.
bool VXAthleteVariables::copyVariable(std::string const& name, std::vector<double>& dates,
                                      std::vector<double>& values) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    Entry const* entry = findEntry(name);
    if (!entry || !entry->dates || !entry->values)
        return false;
    dates = entry->dates->values();
    values = entry->values->values();
    return true;
}

// For days 100, 110, 120 and serial 115, the middle day 110 fits and is remembered, then 120 is
// too late, so the result is 1. Serial 90 fits nowhere and gives -1. With no rows hi starts at -1
// and the loop never runs, which is why the indexes are signed.
long VXAthleteVariables::lastOnOrBefore(VXVector const& dates, unsigned int serial)
{
    // Dates are ascending: binary search for the last one not after the serial.
    long lo = 0, hi = static_cast<long>(dates.length()) - 1, found = -1;
    while (lo <= hi) {
        long const mid = lo + (hi - lo) / 2;
        double const day = dates.value(static_cast<unsigned int>(mid));
        // A missing day (DBL_MAX) counts as too late, so the search goes on to its left.
        if (day != DBL_MAX && day <= serial) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

// With 70 stored on day 100 and 68 on day 110, day 105 gives 70, or DBL_MAX if exact is set. Day
// 99 gives DBL_MAX either way, since no entry had started yet.
double VXAthleteVariables::variableValue(std::string const& name, VXDate const& date, bool exact) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    Entry const* entry = findEntry(name);
    if (!entry || !entry->dates || !entry->values)
        return DBL_MAX;
    VXVector const* dates = entry->dates;
    VXVector const* values = entry->values;
    long const index = lastOnOrBefore(*dates, date.serial());
    if (index < 0 || static_cast<unsigned long>(index) >= values->length())
        return DBL_MAX;
    if (exact && dates->value(static_cast<unsigned int>(index)) != date.serial())
        return DBL_MAX;
    return values->value(static_cast<unsigned int>(index));
}

bool VXAthleteVariables::setVariable(std::string const& name, VXDate const& date, double value)
{
    // The date name is reserved because the column of days uses it in every frame.
    if (name.empty() || name == vDATE)
        return false;
    std::lock_guard<std::mutex> guard(_mutex);
    VXDataFrame* frame = findFrame(name);
    if (!frame) {
        auto* created = new VXDataFrame;
        created->createVector(vDATE, 1, 0);
        created->createVector(name, 1, 0);
        // Until the list accepts the frame it is still ours to delete. It is indexed only after
        // that, so _entries never points to a refused one.
        if (!_frames.addFrame(created)) {
            delete created;
            return false;
        }
        indexFrame(created, name);
        frame = created;
    }
    VXVector* dates = frame->vectorByName(vDATE);
    VXVector* values = frame->vectorByName(name);
    if (!dates || !values)
        return false;
    long const index = lastOnOrBefore(*dates, date.serial());
    // An entry of the same day is overwritten in place, which keeps at most one row per day.
    if (index >= 0 && dates->value(static_cast<unsigned int>(index)) == date.serial()) {
        values->set(static_cast<unsigned int>(index), value);
        return true;
    }
    // The new row goes right after the last earlier day: serial 115 among 100, 110, 120 finds
    // index 1 and goes in at 2. A day before all others finds -1 and goes in at 0.
    auto const at = static_cast<unsigned int>(index + 1);
    // Checked before writing, so that a failed insert does not overwrite the row already standing
    // there.
    if (frame->insertRows(at, 1) != at)
        return false;
    dates->set(at, static_cast<double>(date.serial()));
    values->set(at, value);
    return true;
}

// Deleting the last row leaves an empty frame behind: count() still includes it, and
// initializeMissingVariables treats the variable as missing.
bool VXAthleteVariables::deleteVariableValue(std::string const& name, VXDate const& date)
{
    std::lock_guard<std::mutex> guard(_mutex);
    VXDataFrame* frame = findFrame(name);
    if (!frame)
        return false;
    VXVector const* dates = frame->vectorByName(vDATE);
    long const index = dates ? lastOnOrBefore(*dates, date.serial()) : -1;
    if (!dates || index < 0 || dates->value(static_cast<unsigned int>(index)) != date.serial())
        return false;
    return frame->removeRows(static_cast<unsigned int>(index), 1);
}

bool VXAthleteVariables::initializeMissingVariables(VXDate const& date)
{
    bool added = false;
    for (DefaultValue const& entry : defaultValues()) {
        VXDataFrame const* frame = variables(*entry.name);
        VXVector const* values = frame ? frame->vectorByName(*entry.name) : nullptr;
        if (values && values->length() > 0)
            continue;
        // setVariable stands on the left of the "or" on purpose; the other way round, the first
        // success would skip the remaining defaults.
        added = setVariable(*entry.name, date, entry.value) || added;
    }
    return added;
}

void VXAthleteVariables::clear()
{
    std::lock_guard<std::mutex> guard(_mutex);
    // The index goes first, as its pointers lead into the frames cleared next.
    _entries.clear();
    _frames.clear();
}

int VXAthleteVariables::count() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _frames.size();
}

void VXAthleteVariables::encode(VXEncoder* encoder) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    _frames.encode(encoder);
}

// Parses without the lock and takes it only to swap the result in. A false result means that
// something was dropped or not read; the rows that passed still replace the previous contents.
bool VXAthleteVariables::decode(VXStructValue const& value)
{
    VXDataFrameList read;
    bool ok = read.decode(value);

    // Rebuild each well-formed variable: ascending days, one entry per day (the last one read).
    std::map<std::string, std::map<unsigned int, double>> rows;
    for (VXDataFrame const* frame : read) {
        std::string name;
        VXVector const* values = frame ? valueVector(*frame, &name) : nullptr;
        VXVector const* dates = frame ? frame->vectorByName(vDATE) : nullptr;
        // A second frame for a name already accepted is refused whole, so its rows are not mixed
        // into the first.
        if (!values || !dates || frame->count() != 2 || values->length() != dates->length() || !values->hasNumbers() ||
            rows.count(name)) {
            ok = false;
            continue;
        }
        std::vector<double> const days = dates->values();
        std::vector<double> const numbers = values->values();
        auto& entries = rows[name];
        for (size_t i = 0; i < days.size(); ++i) {
            double const day = days[i];
            // Written as a negated range so that NaN fails too, and tested before the cast, which
            // is undefined outside the unsigned range. A fractional day such as 100.5 becomes 100
            // in the cast, differs and is dropped.
            if (!(day >= 0 && day <= VXDate::lastSerial) || day != static_cast<double>(static_cast<unsigned int>(day))) {
                ok = false;
                continue;
            }
            entries[static_cast<unsigned int>(day)] = numbers[i];
        }
    }

    std::lock_guard<std::mutex> guard(_mutex);
    _entries.clear();
    _frames.clear();
    for (auto const& [name, entries] : rows) {
        auto* frame = new VXDataFrame;
        auto const n = static_cast<unsigned int>(entries.size());
        VXVector* dates = frame->createVector(vDATE, n, n);
        VXVector* values = frame->createVector(name, n, n);
        std::vector<double> days, numbers;
        days.reserve(n);
        numbers.reserve(n);
        // The map walks its keys in ascending order, which gives lastOnOrBefore the sorted days it
        // needs.
        for (auto const& [day, number] : entries) {
            days.push_back(day);
            numbers.push_back(number);
        }
        dates->setValues(0, n, days.data());
        values->setValues(0, n, numbers.data());
        if (_frames.addFrame(frame))
            indexFrame(frame, name);
        else
            delete frame;
    }
    return ok;
}
