#pragma once

#include "athlete/VXAthleteRangeMetrics.h"
#include "runtime/VXDateRange.h"
#include "workout/VXRangeItemBase.h"

#include <map>
#include <string>

class VXDateTime;
class VXEncoder;
class VXStructValue;

// A run of days in an athlete's calendar (this week, a year, a range the user made) with the
// per-sport totals of the workouts in it. from() is the first day's serial and length() the
// number of days, both not available while the first day is unset.
class VXAthleteRangeItem : public VXRangeItemBase {
public:
    static constexpr unsigned int archiveId = 3202;

    VXAthleteRangeItem();
    VXAthleteRangeItem(std::string const& displayName, std::string const& tag, VXDateRange const& dates, bool visible);
    VXAthleteRangeItem(VXAthleteRangeItem const& other);
    VXAthleteRangeItem& operator=(VXAthleteRangeItem const& other);
    ~VXAthleteRangeItem() override;

    VXRangeItemBase* clone() const override;
    double from() const override;
    double length() const override;
    // An athlete range carries no values of its own.
    double variableValue(std::string const& name) const override;
    std::string unitsTag() const override;
    // The sort group, the first day as "%04u%02u%02u" and the length as "%04u".
    std::string sortKey() const override;
    // The day whose serial is the value rounded; not available unsets the first day.
    void setFrom(double from) override;
    // Whole days, rounded; not available or negative gives 0.
    void setLength(double length) override;
    // Back to the state of a new range.
    virtual void clear();
    // Whether the date of the date-time lies within the days (never for an empty range).
    virtual bool isInRange(VXDateTime const& dateTime) const;

    VXDateRange const& dateRange() const { return _dates; }
    void setDateRange(VXDateRange const& dates) { _dates = dates; }
    bool visible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }
    bool needsUpdate() const { return _needsUpdate; }
    void setNeedsUpdate(bool needsUpdate) { _needsUpdate = needsUpdate; }
    std::string const& sortGroup() const { return _sortGroup; }
    void setSortGroup(std::string const& group) { _sortGroup = group; }

    // The totals of a sport (keyed with case); a zero entry is made for a sport without one.
    VXAthleteRangeMetrics metricsBySportType(std::string const& sport) const;
    std::map<std::string, VXAthleteRangeMetrics> const& metrics() const { return _metrics; }
    void clearMetrics() { _metrics.clear(); }
    void addToMetrics(std::string const& sport, double tss, double duration, double distance);

    // Opens its own struct in the encoder.
    void encode(VXEncoder* encoder) const override;
    // Reads into a cleared range; false without a tag.
    bool decode(VXStructValue const& value) override;

private:
    VXDateRange _dates;
    bool _visible = true;
    bool _needsUpdate = true;
    std::string _sortGroup;
    mutable std::map<std::string, VXAthleteRangeMetrics> _metrics;
};
