#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Finds the samples of one kind that no device could have recorded, in a file known to be
// damaged (its checksum failed). The rule:
// - A run is one sample, or up to kLongestRun samples, out of line with the line before it and with
//   the sample after it.
// - The run goes when the sample after it is back in line and the run lies outside the two, or
//   when no device could have written the run there (a stamp further off than a clock is ever set
//   back from the line, and from the sample kept just before the run, even a lone one: the device
//   wrote the run after it). At an end, where there is one side only, only the latter holds.
// - In the latter, the sample after the run must be one the ride goes on from, not the last one,
//   and not one a break soon after it comes back to the run from: else it may be the one thrown.
// - Where a run's first sample lies apart from the rest and the rest alone is a run back to the
//   same sample, the first stays where it may be the device's own (a pause before the throw): the
//   reading that leaves out fewer good samples.
// - Towards the end, a run ahead that no device writes there stays where the samples after it, to
//   the end and no more than the run's, would be thrown from it, and the run never steps back
//   within: the same samples are a pause and a tail thrown, and devices pause far more often than
//   they set their clock back.
// - Anything else is the device's own (a pause, a clock set back, a tunnel, a fix held) and stays,
//   as a file whose checksum holds reads it.
// - The line is the last sample kept. A sample kept out of line becomes the line only where the
//   samples after it go on from it; a lone one never does. The sample after a run that goes is
//   judged as any other.
// The judging starts from the first sample that agrees with every sample within kSpan of it (else,
// in a short or badly damaged file, the one that disagrees with the fewest) and goes to both ends.
class VXOutOfLineRuns {
public:
    static constexpr size_t kLongestRun = 8;
    static constexpr size_t kSpan = 2 * kLongestRun + 1;

    // One kind of sample in file order.
    class Samples {
    public:
        static constexpr size_t kNone = SIZE_MAX;
        virtual ~Samples() = default;
        virtual size_t size() const = 0;
        // Whether two samples agree, a before b.
        virtual bool inLine(size_t a, size_t b) const = 0;
        // Whether s, out of line with a and b (a before s before b), is thrown between them: where b
        // is back in line with a, or else where no device writes s there. Either is kNone at an end
        // of the samples. By default anything out of line is thrown where it comes back, and at an
        // end.
        virtual bool thrown(size_t a, size_t /*s*/, size_t b, bool back) const
        {
            return back || a == kNone || b == kNone;
        }
        // Whether a run from first to last between two samples in line (before and after it, in
        // file order) leaves them and comes back by the same, as a run thrown does. By default any
        // run between two samples in line does.
        virtual bool cancels(size_t /*before*/, size_t /*first*/, size_t /*last*/, size_t /*after*/) const
        {
            return true;
        }
        // Whether a run between two samples leaves the first and comes back to the second by about
        // what the samples around take over the steps between, as a run thrown does. By default
        // none can tell.
        virtual bool near(size_t /*before*/, size_t /*first*/, size_t /*last*/, size_t /*after*/) const
        {
            return false;
        }
        // Whether s, out of line with the sample before it and with the run after it (before, s, the
        // run, after in file order), may be the device's own where the run alone comes back to
        // after: a pause before the run, with the clock set back at after. By default none is.
        virtual bool ownBeforeRun(size_t /*before*/, size_t /*s*/, size_t /*after*/) const { return false; }
        // Whether b, after a in file order, lies on from a as the samples go: in line with it, or
        // wherever the kind may jump ahead (a pause).
        virtual bool keepsOrder(size_t a, size_t b) const { return inLine(a, b); }
        // Whether b, out of line with a (a before b), is where the device set its clock back.
        virtual bool setBack(size_t /*a*/, size_t /*b*/) const { return false; }
        // Whether the sample may be the line that others are judged against.
        virtual bool mayBeLine(size_t /*i*/) const { return true; }
        // Whether the samples go on from a sample kept out of line, as a clock goes on from where it
        // was set; else only where the samples after it do not come back to the line.
        virtual bool goesOnFromItsOwn() const { return false; }
    };

    // Time stamps in seconds. Two stamps are in line when the later runs back from the earlier
    // by no more than a step of the device's clock and leads it by no more than as many of the
    // ride's longest steps on one side of them would take, each at most twice (a step twice the
    // others or more left aside as a pause). A device pauses for any time, and sets its clock
    // back by no more than kLongestSetBack.
    class Stamps final : public Samples {
    public:
        static constexpr uint32_t kLongestSetBack = 60;

        Stamps(uint32_t const* stamps, size_t count, uint32_t clockStep);
        Stamps(Stamps const&) = delete;
        Stamps& operator=(Stamps const&) = delete;
        size_t size() const override { return _count; }
        bool inLine(size_t a, size_t b) const override;
        // Back in line: outside the two, by more than a clock step. Else further than a set-back
        // outside the two, where the later lies back from the earlier by no more than a set-back;
        // at an end, further than a set-back on the wrong side of the one there is.
        bool thrown(size_t a, size_t s, size_t b, bool back) const override;
        bool goesOnFromItsOwn() const override { return true; }
        // Behind a, by no more than a clock is set back.
        bool setBack(size_t a, size_t b) const override;
        // Not behind a by more than a clock step: a device pauses for any time.
        bool keepsOrder(size_t a, size_t b) const override;
        // Not where no device writes s there, nor where s and the run together leave the line and
        // come back to it by the ride's own steps, where those keep within a clock step of each
        // other: any other pause and set-back are the device's own, as a sound file reads them.
        bool ownBeforeRun(size_t before, size_t s, size_t after) const override;
        // The steps into the run and out of it make the steps between, each within the shortest
        // and longest of the ride's steps around, give or take a clock step.
        bool near(size_t before, size_t first, size_t last, size_t after) const override;
        // A step back further than a clock is set back, or a run going back within: thrown. A lone
        // stamp: thrown where the steps into it and out of it make the ride's own. Else the steps
        // into the run and out of it make the ride's own steps between the two, within a clock
        // step, where those around keep within a clock step of each other.
        bool cancels(size_t before, size_t first, size_t last, size_t after) const override;

    private:
        uint32_t const* _stamps;
        size_t _count;
        uint32_t _clockStep;
        // The kSteps steps before a stamp or after it, leaving out the stamp's own steps.
        static constexpr size_t kSteps = 2 * kLongestRun;
        struct Steps {
            uint32_t step[kSteps] = {};
            size_t count = 0;
            // The shortest step forward; UINT32_MAX where none.
            uint32_t least = UINT32_MAX;
        };
        // Made when asked for: most stamps are judged by their own step alone.
        Steps steps(size_t i, bool after) const;
        // The shortest and longest of the ride's steps before a and after b, the two longest and
        // two shortest left aside where there are more, and the shortest of all that goes forward;
        // false where none is known.
        bool span(size_t a, size_t b, int64_t& shortest, int64_t& longest, int64_t* least = nullptr) const;
        // The shortest step that is a pause among steps whose middle one is given: four times it
        // and more, beyond a clock step.
        int64_t pauseFrom(int64_t middle) const;
        // The shortest and the longest of the steps up to a run's length before `before` and after
        // `after`, the pauses among them left aside; false where none is known. A step back, or a
        // stamp written twice, tells no step.
        bool ownSpan(size_t before, size_t after, int64_t& shortest, int64_t& longest) const;
        // Whether steps, over between steps, make the ride's own: each within a clock step of the
        // shortest and the longest of those.
        bool ownSteps(size_t before, size_t after, int64_t steps, int64_t between) const;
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
