#pragma once

#include "workout/VXMinMaxAvg.h"
#include "workout/VXRangeItemBase.h"

#include <map>
#include <string>

// One named stretch of a workout on its elapsed-time axis (seconds, three decimals): the whole
// workout, a device lap, a peak effort, a user range or the selection. It carries the range
// metrics that the workout calculations compute and, per channel, minimum, maximum and average.
class VXWorkoutRangeItem : public VXRangeItemBase {
public:
    // The metrics, in declaration and archive order.
    enum Metric : unsigned int {
        MovingDuration,
        PedalingDuration,
        TssDuration,
        RecordingDuration,
        StartDistance,
        Distance,
        Work,
        Np,
        Intensity,
        Tss,
        Vi,
        Ef,
        Climbing,
        Vam,
        Descending,
        Grade,
        ElevationChange,
        PowerPulse,
        PacePulse,
        Ngp,
        MetricCount
    };

    VXWorkoutRangeItem();
    VXWorkoutRangeItem(std::string const& displayName, std::string const& key, double from, double length,
                       bool visible);
    VXWorkoutRangeItem(VXWorkoutRangeItem const& other);
    VXWorkoutRangeItem& operator=(VXWorkoutRangeItem const& other);
    ~VXWorkoutRangeItem() override;

    void clear();

    VXRangeItemBase* clone() const override;
    double from() const override { return _from; }
    double length() const override { return _length; }
    double variableValue(std::string const& name) const override;
    std::string unitsTag() const override;
    std::string sortKey() const override;
    void setFrom(double from) override;
    void setLength(double length) override;
    bool hasTagWithTitle(std::string const& title) const override;

    void encode(VXEncoder* encoder) const override;
    bool decode(VXStructValue const& value) override;

    bool visible() const { return _visible; }
    std::string const& sportType() const { return _sportType; }
    void setSportType(std::string const& sport) { _sportType = sport; }

    double metric(Metric m) const { return _metrics[m]; }
    void setMetric(Metric m, double value) { _metrics[m] = value; }

    double movingDuration() const { return _metrics[MovingDuration]; }
    double pedalingDuration() const { return _metrics[PedalingDuration]; }
    double tssDuration() const { return _metrics[TssDuration]; }
    double recordingDuration() const { return _metrics[RecordingDuration]; }
    double distance() const { return _metrics[Distance]; }
    double work() const { return _metrics[Work]; }
    // These four are not available over a range whose length is negative or not a number.
    double np() const { return lengthGuarded(Np); }
    double intensity() const { return lengthGuarded(Intensity); }
    double tss() const;
    double vi() const { return lengthGuarded(Vi); }
    double ef() const { return _metrics[Ef]; }
    double climbing() const { return _metrics[Climbing]; }
    double vam() const { return _metrics[Vam]; }
    double descending() const { return _metrics[Descending]; }
    double grade() const { return _metrics[Grade]; }
    double elevationChange() const { return _metrics[ElevationChange]; }
    double powerPulse() const { return _metrics[PowerPulse]; }
    double pacePulse() const { return _metrics[PacePulse]; }
    double ngp() const { return _metrics[Ngp]; }

    void setMovingDuration(double v) { _metrics[MovingDuration] = v; }
    void setPedalingDuration(double v) { _metrics[PedalingDuration] = v; }
    void setTssDuration(double v) { _metrics[TssDuration] = v; }
    void setRecordingDuration(double v) { _metrics[RecordingDuration] = v; }
    void setStartDistance(double v) { _metrics[StartDistance] = v; }
    void setDistance(double v) { _metrics[Distance] = v; }
    void setWork(double v) { _metrics[Work] = v; }
    void setNp(double v) { _metrics[Np] = v; }
    void setIntensity(double v) { _metrics[Intensity] = v; }
    void setTss(double v) { _metrics[Tss] = v; }
    void setVi(double v) { _metrics[Vi] = v; }
    void setEf(double v) { _metrics[Ef] = v; }
    void setClimbing(double v) { _metrics[Climbing] = v; }
    void setVam(double v) { _metrics[Vam] = v; }
    void setDescending(double v) { _metrics[Descending] = v; }
    void setGrade(double v) { _metrics[Grade] = v; }
    void setElevationChange(double v) { _metrics[ElevationChange] = v; }
    void setPowerPulse(double v) { _metrics[PowerPulse] = v; }
    void setPacePulse(double v) { _metrics[PacePulse] = v; }
    void setNgp(double v) { _metrics[Ngp] = v; }

    // A copy of the channel's entry; three not-available values when there is none.
    VXMinMaxAvg minMaxAvg(std::string const& channel) const;
    void setMinMxAvg(std::string const& channel, double minimum, double maximum, double average);
    void clearMinMaxAvg() { _channelMinMaxAvg.clear(); }
    std::map<std::string, VXMinMaxAvg> const& channelMinMaxAvg() const { return _channelMinMaxAvg; }

private:
    double lengthGuarded(Metric m) const;

    double _from;
    double _length;
    bool _visible;
    std::string _sportType;
    double _metrics[MetricCount];
    std::map<std::string, VXMinMaxAvg> _channelMinMaxAvg;
};

// The title under which a range kind is offered and compared: "Device Laps", "Peak " and the
// channel's display name, "User Ranges", else the tag itself.
std::string workoutTagToTitle(std::string const& tag);
