#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Finds the samples of one kind that no device could have recorded, in a file known to be
// damaged (its checksum failed): a sample, or a run of up to kLongestRun samples, that leaves the
// line of the samples around it and comes back to it. Whatever else a device records (a pause, a
// clock set back, a tunnel, a fix held) is kept as it is, for a file whose checksum holds is read
// the same way.
//
// The judging starts from the first sample that agrees with every sample within kSpan of it
// (else, in a short or badly damaged file, the one that disagrees with the fewest) and goes to
// both ends one sample after the other, each judged against the last sample kept that may be the
// line: a sample in line is kept; the shortest run out of line with the line and with the sample
// after it, which comes back to the line and the ride goes on from (in line; within a run's wider
// bound, the next sample in line with it; or where the line falls as a clock set back, for longer
// than a run), goes, and the line goes on from that sample; at an end, where there is one side
// only, a run goes where the kind tells it from what a device records there (outAtEnd). Any other sample is the
// device's own and is kept, with the samples in line with it. Where two readings could differ, a
// run ahead of the line or the samples after it that lie back from it, the sound file's reading
// wins unless the ride goes on from the line.
class VXOutOfLineRuns {
public:
    static constexpr size_t kLongestRun = 8;
    static constexpr size_t kSpan = 2 * kLongestRun + 1;

    // One kind of sample in file order.
    class Samples {
    public:
        virtual ~Samples() = default;
        virtual size_t size() const = 0;
        // Whether two samples agree, a before b.
        virtual bool inLine(size_t a, size_t b) const = 0;
        // Whether b, after a run that follows a, is where the line from a goes on.
        virtual bool comesBack(size_t a, size_t b) const { return inLine(a, b); }
        // Whether b lies back from a where the line falls and goes on, as a clock set back does.
        virtual bool fallsBack(size_t /*a*/, size_t /*b*/) const { return false; }
        // Whether s, which lies between a and b, lies outside them: a run leaves the line to one
        // side and comes back from it, or, where the line falls between them, further than it may.
        virtual bool outOfOrder(size_t /*a*/, size_t /*s*/, size_t /*b*/, bool /*falls*/) const { return true; }
        // Whether a sample at an end of the samples, out of line with the line next to it, is no
        // record of a device.
        virtual bool outAtEnd(size_t /*s*/, size_t /*line*/) const { return true; }
        // Whether the sample may be the line that others are judged against.
        virtual bool mayBeLine(size_t /*i*/) const { return true; }
        // Whether the line goes on from samples kept out of line with it, as a clock goes on from
        // where it was set; else from those only that the samples after them do not come back from.
        virtual bool goesOnFromRuns() const { return false; }
        // Whether s, after the line, lies ahead of it, where a sound file's reading hides what
        // runs back from it.
        virtual bool ahead(size_t /*line*/, size_t /*s*/) const { return false; }
        // Whether after, which follows a run out of line with the line, goes on from the run
        // rather than from the line.
        virtual bool goesOnFrom(size_t /*line*/, size_t /*run*/, size_t /*after*/) const { return false; }
    };

    // Time stamps in seconds. Two stamps are in line when the later runs back from the earlier
    // by no more than a step of the device's clock and leads it by no more than the ride's steps
    // around them would take. A fall of the stamps that the stamps after it go on from is the
    // device setting its clock back, a leap they go on from a pause: both are the device's own.
    class Stamps final : public Samples {
    public:
        // The most a device sets its clock back: at an end, where no stamp after a fall tells, a
        // stamp further than that on the wrong side of the one next to it is damage.
        static constexpr uint32_t kLongestSetBack = 60;

        Stamps(uint32_t const* stamps, size_t count, uint32_t clockStep);
        Stamps(Stamps const&) = delete;
        Stamps& operator=(Stamps const&) = delete;
        size_t size() const override { return _count; }
        bool inLine(size_t a, size_t b) const override;
        bool comesBack(size_t a, size_t b) const override;
        bool fallsBack(size_t a, size_t b) const override;
        bool outOfOrder(size_t a, size_t s, size_t b, bool falls) const override;
        bool outAtEnd(size_t s, size_t line) const override;
        bool goesOnFromRuns() const override { return true; }
        bool ahead(size_t line, size_t s) const override;
        bool goesOnFrom(size_t line, size_t run, size_t after) const override;

    private:
        // Whether b runs back from a by no more than a step of the clock and leads it by no more
        // than times the ride's steps around them would take.
        bool within(size_t a, size_t b, int64_t times) const;
        uint32_t const* _stamps;
        size_t _count;
        uint32_t _clockStep;
        // The three longest of the kSteps steps up to each stamp and from it on, and how many.
        static constexpr size_t kSteps = 2 * kLongestRun;
        struct Steps {
            uint32_t longest[3] = {};
            size_t count = 0;
        };
        // Made when asked for: most stamps are judged by their own step alone.
        Steps steps(size_t i, bool after) const;
    };

    // Samples a distance apart, each with its time stamp: two disagree when nothing that carries
    // a device moves that far in the time between them (kFastest), beyond what a satellite fix
    // wanders (kWander).
    class Reach : public Samples {
    public:
        static constexpr double kFastest = 100.0; // m/s
        static constexpr double kWander = 100.0;  // m

        Reach(uint32_t const* stamps, size_t count);
        size_t size() const final { return _count; }
        bool inLine(size_t a, size_t b) const final;
        virtual double metresApart(size_t a, size_t b) const = 0;

    private:
        uint32_t const* _stamps;
        size_t _count;
        // The seconds ridden up to each sample, its clock's steps ahead: a clock set back between
        // two samples tells nothing of the time between them.
        std::vector<uint64_t> _ridden;
    };

    // Values along one line, in metres: a distance ridden, an elevation.
    class Lengths final : public Reach {
    public:
        Lengths(uint32_t const* stamps, double const* metres, size_t count) : Reach(stamps, count), _metres(metres) {}
        double metresApart(size_t a, size_t b) const override;

    private:
        double const* _metres;
    };

    // Positions in semicircles of latitude and longitude.
    class Places final : public Reach {
    public:
        Places(uint32_t const* stamps, int32_t const* latitudes, int32_t const* longitudes, size_t count)
            : Reach(stamps, count), _latitudes(latitudes), _longitudes(longitudes)
        {
        }
        double metresApart(size_t a, size_t b) const override;
        // A fix lost to 0,0 is no line, however long it is held.
        bool mayBeLine(size_t i) const override { return _latitudes[i] != 0 || _longitudes[i] != 0; }

    private:
        int32_t const* _latitudes;
        int32_t const* _longitudes;
    };

    // The samples left out, in ascending order.
    static std::vector<size_t> leftOut(Samples const& samples);
    // Where the judging starts (size() for fewer than two samples).
    static size_t anchor(Samples const& samples);
};
