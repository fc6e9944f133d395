#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Finds the samples of one kind that no device could have recorded, in a file known to be
// damaged (its checksum failed): each run of up to kLongestRun samples that is out of line with
// the samples on both sides of it, where those two agree with each other. At an end of the
// samples, where there is one side only, the reference is the pair of samples kept nearest the
// end, once the nearer of them agrees with more samples than two runs could span.
//
// The judging starts from what most of the samples agree with: a sample of the longest chain of
// samples that each agree with the next, which itself agrees with every sample within two runs
// of it (else, in a short or badly damaged file, one of those that disagree with the fewest).
// It goes from there to both ends, so that a sample is never left out for disagreeing with one
// that is wrong itself. Longer runs can't be told from what a device records (a stale fix held,
// a tunnel) and are kept; but such a run is no reference for the samples beside it: the stretch
// after it is judged from a sample of its own, one that disagrees with the run, as the judging of
// all the samples starts, on to the end and back to the run, which ends that stretch as the ends
// of the samples do. A next long run like it (a second tunnel a few samples on) is no anchor of
// the stretch, so what the stretch keeps does not hang on how near that run lies.
//
// Of two samples that agree with the samples around them and disagree with each other only, the
// kind tells which is wrong (outOfStep).
class VXOutOfLineRuns {
public:
    static constexpr size_t kLongestRun = 8;
    static constexpr size_t kSpan = 2 * kLongestRun + 1;

    // One kind of sample in file order. inLine(a, b) tells whether two samples agree, and
    // outOfLine(s, a, b) whether s is out of line with the two references a and b; either takes
    // its samples in any order.
    class Samples {
    public:
        virtual ~Samples() = default;
        virtual size_t size() const = 0;
        virtual bool inLine(size_t a, size_t b) const = 0;
        virtual bool outOfLine(size_t s, size_t a, size_t b) const = 0;
        // False when s can't be out of line with any pair of references that holds a: a kind
        // that can tell from one reference saves the judging of most samples.
        virtual bool mayBeOutOfLine(size_t /*s*/, size_t /*a*/) const { return true; }
        // Of two samples between a and c that agree with both and disagree with each other only,
        // whether x rather than y is the one that is wrong.
        virtual bool outOfStep(size_t /*x*/, size_t /*y*/, size_t /*a*/, size_t /*c*/) const { return true; }
    };

    // Time stamps in seconds. Time never runs back: a stamp is out of line when it runs back from
    // either reference beyond a step of the device's clock, which devices take now and then.
    //
    // A device also sets its clock back now and then, and goes on from there: every stamp after
    // it falls back by the same seconds. Such a set-back is judged as if the clock had not been
    // set, so that none of the stamps around it is left out; the stamps after it that run back
    // are the device's own. A stamp thrown beside it, or a short run of them, hides no set-back:
    // the falls are told as if those held the time around them.
    class Stamps final : public Samples {
    public:
        // The most a device sets its clock back: GPS time runs 18 s ahead of UTC, and a device
        // that took one for the other sets its clock back by that, and by a second or two it
        // drifted besides. A stamp thrown back further is damage whatever follows it.
        static constexpr uint32_t kLongestSetBack = 20;
        // Where the clock was set back: the first stamp after it, the stamp it fell from (the last
        // before it that is no damage), and how far the stamps fell.
        struct SetBack {
            size_t at;
            uint32_t before;
            uint32_t seconds;
        };

        Stamps(uint32_t const* stamps, size_t count, uint32_t clockStep);
        Stamps(Stamps const&) = delete;
        Stamps& operator=(Stamps const&) = delete;
        size_t size() const override { return _count; }
        bool inLine(size_t a, size_t b) const override;
        bool outOfLine(size_t s, size_t a, size_t b) const override;
        bool mayBeOutOfLine(size_t s, size_t a) const override { return _unordered[s] || back(s, a); }
        // The stamp that makes the shorter step to the stamps around the two.
        bool outOfStep(size_t x, size_t y, size_t a, size_t c) const override;
        // In file order.
        std::vector<SetBack> const& setBacks() const { return _setBacks; }

    private:
        bool back(size_t i, size_t j) const;
        // The stamps as if the clock had never been set back: those given, or _unset.
        uint32_t const* _stamps;
        size_t _count;
        uint32_t _clockStep;
        std::vector<SetBack> _setBacks;
        std::vector<uint32_t> _unset;
        // Whether some stamp runs back from the stamp, or it from some stamp (0 or 1): only such a
        // stamp can be out of line with a reference it does not run back from.
        std::vector<uint8_t> _unordered;
    };

    // Samples a distance apart, each with its time stamp: two disagree when nothing that carries
    // a device moves that far in the time between them (kFastest), beyond what a satellite fix
    // wanders (kWander). A sample is out of line when it disagrees with both references.
    class Reach : public Samples {
    public:
        static constexpr double kFastest = 100.0; // m/s
        static constexpr double kWander = 100.0;  // m

        Reach(uint32_t const* stamps, size_t count) : _stamps(stamps), _count(count) {}
        size_t size() const final { return _count; }
        bool inLine(size_t a, size_t b) const final { return !far(a, b); }
        bool outOfLine(size_t s, size_t a, size_t b) const final { return far(s, a) && far(s, b); }
        bool mayBeOutOfLine(size_t s, size_t a) const final { return far(s, a); }
        virtual double metresApart(size_t a, size_t b) const = 0;

    private:
        bool far(size_t a, size_t b) const;
        uint32_t const* _stamps;
        size_t _count;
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

    private:
        int32_t const* _latitudes;
        int32_t const* _longitudes;
    };

    // The samples left out, in ascending order.
    static std::vector<size_t> leftOut(Samples const& samples);
    // Where the judging starts (size() for fewer than two samples).
    static size_t anchor(Samples const& samples);
};
