/*
 * Turns a workout's frames into a table. The refresh method gathers the channel names and merges
 * the frames' times into one ascending list without duplicates; a row number is an index into that
 * list. Cell values are not stored: findCell turns the row into its time and searches the frames
 * for it on each read or edit. Row numbers therefore hold only until the next refresh, which the
 * constructor runs once and onEditCompleted does not call itself.
 */
#include "ui/VXSensorDataSource.h"

#include "data/VXDataFrame.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

VXSensorDataSource::VXSensorDataSource(VXDocumentBase* document)
    : _document(dynamic_cast<VXWorkoutDocument*>(document))
{
    refresh();
}

VXSensorDataSource::~VXSensorDataSource() = default;

void VXSensorDataSource::refresh()
{
    // Cleared before the document test, so without a workout the old rows and channels do not
    // linger.
    _times = VXVector();
    _channels.clear();
    if (!_document)
        return;
    // The time vectors of the frames that carry channels.
    std::vector<std::pair<VXVector const*, unsigned int>> sources;
    size_t total = 0;
    for (auto frame = _document->beginFrame(); frame != _document->endFrame(); ++frame) {
        VXVector const* time = (*frame)->vectorByName(kTIME);
        if (!time)
            continue;
        bool channels = false;
        for (auto it = (*frame)->beginVector(); it != (*frame)->endVector(); ++it) {
            std::string const& name = it->first;
            // A frame that has nothing but its time, underscore names and empty vectors leaves
            // channels false and so adds no rows.
            if (name == kTIME || name.empty() || name[0] == '_' || !it->second || it->second->length() == 0)
                continue;
            _channels.push_back(name);
            channels = true;
        }
        if (channels) {
            sources.emplace_back(time, time->length());
            total += time->length();
        }
    }
    // The union of their times in ascending order. Each frame's times are normally ascending
    // already, so the runs are merged; a run out of order is sorted first.
    std::vector<double> times(total);
    // Counts the times kept so far, and total is only an upper bound. With frames {0, 1, not
    // available} and {1, 2}, total is 5; the first run leaves end at 2, the second is read into
    // slots 2 and 3, and the merge gives 0, 1, 1, 2.
    size_t end = 0;
    for (auto const& [time, length] : sources) {
        size_t const begin = end;
        time->values(0, length, times.data() + begin);
        // A time that is not available or not finite names no sample and cannot be ordered.
        for (size_t i = begin; i < begin + length; ++i) {
            double const t = times[i];
            // DBL_MAX is itself finite, so isfinite alone would let the not-available mark through
            // as a row.
            if (t != DBL_MAX && std::isfinite(t))
                times[end++] = t;
        }
        auto const first = times.begin() + static_cast<std::ptrdiff_t>(begin);
        auto const last = times.begin() + static_cast<std::ptrdiff_t>(end);
        if (!std::is_sorted(first, last))
            std::sort(first, last);
        // Both halves must be sorted here: the front is the result of the earlier rounds, the back
        // was sorted just above.
        std::inplace_merge(times.begin(), first, last);
    }
    // The erase also cuts off the unused slots past end. Equality is exact, so two times that
    // differ in the last bit keep a row each.
    times.erase(std::unique(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(end)), times.end());
    auto const count = static_cast<unsigned int>(times.size());
    _times = VXVector(count, count, VXVectorStorageBase::storageDouble, 1);
    _times.setValues(0, count, times.data());
}

unsigned int VXSensorDataSource::rowCount()
{
    return _times.length();
}

double VXSensorDataSource::timeForRow(unsigned int row) const
{
    return row < _times.length() ? _times.value(row) : DBL_MAX;
}

unsigned int VXSensorDataSource::toRowForTime(double t) const
{
    return _times.findGreaterThanOrEqualTo(t);
}

unsigned int VXSensorDataSource::fromRowForTime(double t) const
{
    // With rows at 0, 10 and 20, the range 0 to 10 covers rows 0 and 1 and the range 10 to 20 only
    // row 2, so adjoining ranges share no row. At 0 no range comes before, and the first sample
    // would otherwise belong to none.
    if (almostEqual(t, 0))
        return toRowForTime(t);
    return _times.findGreaterThan(t);
}

VXVector* VXSensorDataSource::findCell(unsigned int row, std::string const& tag, unsigned int& index) const
{
    double const t = timeForRow(row);
    if (!_document || t == DBL_MAX)
        return nullptr;
    // Several frames may hold the same time and tag; the first in document order wins, for reading
    // and for editing alike.
    for (auto frame = _document->beginFrame(); frame != _document->endFrame(); ++frame) {
        VXVector* channel = (*frame)->vectorByName(tag);
        VXVector const* time = channel ? (*frame)->vectorByName(kTIME) : nullptr;
        if (!time)
            continue;
        unsigned int const i = time->findEqualTo(t);
        // A channel may be shorter than its frame's time vector; such a frame is passed over and
        // the search goes on. A sample that is not available still counts as found, so an edit can
        // fill it.
        if (i != VXVector::notFound && i < channel->length()) {
            index = i;
            return channel;
        }
    }
    return nullptr;
}

std::string VXSensorDataSource::textForCell(unsigned int row, std::string const& tag)
{
    if (tag == "tag" || !_document)
        return std::string();
    VXUnits const* units = _document->unitsForVariable(tag);
    // The time column is answered from the merged list, with no search through the frames.
    if (tag == kTIME) {
        double const t = timeForRow(row);
        return t == DBL_MAX ? std::string() : units->scaleAndFormat(t, VXUnits::kUnitsRounding);
    }
    unsigned int index = 0;
    VXVector const* channel = findCell(row, tag, index);
    // A sample that is not available shows as an empty cell, not as "--".
    if (!channel || channel->isNA(index))
        return std::string();
    return units->scaleAndFormat(channel->value(index), VXUnits::kUnitsRounding);
}

bool VXSensorDataSource::shouldEditCell(unsigned int, std::string const& tag)
{
    return tag != kTIME && tag != kDISTANCE;
}

bool VXSensorDataSource::onEditCompleted(unsigned int row, std::string const& tag, std::string const& text)
{
    if (tag == kTIME || tag == "tag" || !_document)
        return false;
    VXUnits const* units = _document->unitsForVariable(tag);
    double value = units->unformatAndUnscale(text);
    std::string typed = text;
    trim(typed);
    // Only "--" and an empty text clear the sample; other text that is no number stores 0.
    if (value == DBL_MAX && !typed.empty() && typed != xNA && typed != translate(xNA.c_str()))
        value = 0;
    // Corrected before the comparison below, so what is compared is the value that would be
    // stored.
    value = fixChannelValue(tag, value);
    unsigned int index = 0;
    VXVector* channel = findCell(row, tag, index);
    if (!channel)
        return false;
    // An unchanged value skips the recalculation but still returns true: the result says that the
    // cell exists, not that it changed. The new sample is written before updateDocument runs.
    if (!almostEqual(channel->value(index), value)) {
        channel->set(index, value);
        _document->setNeedsUpdate(true);
        _document->setDocumentModified(true);
        _document->updateDocument();
    }
    return true;
}
