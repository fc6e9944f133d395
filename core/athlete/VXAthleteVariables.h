#pragma once

#include "data/VXDataFrameList.h"
#include "runtime/VXDate.h"
#include "runtime/VXObject.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class VXDataFrame;
class VXEncoder;
class VXVector;
class VXStructValue;

// An athlete's dated settings (weight, thresholds, paces). Each variable is a frame of its own
// with a vector "date" of ascending day serials and a vector named after the variable; at most
// one entry per day, and an entry holds from its date until the next one. Frames stay at their
// address while the owner lives.
class VXAthleteVariables : public VXObject {
public:
    VXAthleteVariables();
    ~VXAthleteVariables() override;

    VXAthleteVariables(VXAthleteVariables const&) = delete;
    VXAthleteVariables& operator=(VXAthleteVariables const&) = delete;

    // The frame that holds the variable; null when there is none.
    VXDataFrame const* variables(std::string const& name) const;
    // Copies the variable's dates and values under the lock that writers take; false when the
    // athlete keeps no such variable.
    bool copyVariable(std::string const& name, std::vector<double>& dates, std::vector<double>& values) const;

    // The entry in force on the date (the latest on or before it); with exact only an entry of
    // that very day. Not available when there is none.
    double variableValue(std::string const& name, VXDate const& date, bool exact) const;

    // Replaces the entry of that day or inserts one in date order; creates the frame on first
    // use. False for a name that cannot hold a variable ("date", empty).
    bool setVariable(std::string const& name, VXDate const& date, double value);
    // Removes the entry of exactly that day; whether there was one.
    bool deleteVariableValue(std::string const& name, VXDate const& date);

    // Adds the default value at the date for each of the seven standard variables that has no
    // entry at all; true when anything was added.
    bool initializeMissingVariables(VXDate const& date);

    void clear();
    int count() const;

    void encode(VXEncoder* encoder) const override;
    // Keeps only well-formed variables: a frame of "date" and one value vector of equal length.
    // Rows are put in date order and a day that stands twice keeps its last entry.
    bool decode(VXStructValue const& value) override;

private:
    // A variable's frame and its two vectors, found by name at once: every workout of an
    // athlete's refresh asks for several variables.
    struct Entry {
        VXDataFrame* frame;
        VXVector* dates;
        VXVector* values;
    };

    Entry const* findEntry(std::string const& name) const;
    VXDataFrame* findFrame(std::string const& name) const;
    void indexFrame(VXDataFrame* frame, std::string const& name);
    // Index of the last entry dated on or before the serial, or -1.
    static long lastOnOrBefore(VXVector const& dates, unsigned int serial);

    VXDataFrameList _frames;
    std::unordered_map<std::string, Entry> _entries;
    // Guards the rows against a change while another thread reads them.
    mutable std::mutex _mutex;
};
