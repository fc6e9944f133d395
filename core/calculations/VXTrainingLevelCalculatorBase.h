#pragma once

#include "calculations/VXTrainingLevel.h"
#include "runtime/VXObject.h"

#include <string>
#include <vector>

class VXAthleteDocument;
class VXDate;
class VXDocumentBase;
class VXUnits;

// One training-level scheme and the levels it last worked out for an athlete and a date. The
// levels are held most intense first: index 0 is the highest level, index count() - 1 the
// lowest. Each object serves one user on one thread.
class VXTrainingLevelCalculatorBase : public VXObject {
public:
    VXTrainingLevelCalculatorBase();
    ~VXTrainingLevelCalculatorBase() override;

    // Replaces the levels with the scheme's levels for the athlete (never null) at the date.
    virtual void calculateLevels(VXAthleteDocument* athlete, VXDate const& date) = 0;
    virtual std::string title() const = 0;

    unsigned int count() const { return static_cast<unsigned int>(levels.size()); }
    // Out-of-range indexes give the empty text, or the not-available value.
    std::string name(unsigned int i) const;
    std::string description(unsigned int i) const;
    double fromLevel(unsigned int i) const;
    double toLevel(unsigned int i) const;
    double fromPercent(unsigned int i) const;
    // 1 when the value lies between the level's bounds (the smaller included, the larger
    // excluded), 0 when not; not available for an index out of range.
    double inLevel(unsigned int i, double value) const;
    // Index of the first level that holds the value, or -1 when none does (NaN included).
    int level(double value) const;
    // The levels as styled text, least intense first, under a heading row; empty without levels.
    std::string levelsText() const;
    VXUnits const* levelUnits() const { return units; }

protected:
    // A scheme built from one reference value: name, description, and the fractions of the
    // reference that give from and to (NaN-free sentinels below).
    struct FractionLevel {
        char const* name;
        char const* description;
        double fromPercent;
        double toPercent;
    };
    // Marks a bound that is not a fraction: the open end, made the not-available value.
    static constexpr double kOpen = -1.0;
    // Replaces the levels by those of the table for the reference. A reference of 0 or below
    // gives no levels; a reference that is not available gives the table's levels all the same.
    void setFractionLevels(double reference, FractionLevel const* table, size_t count);

    // What a scheme reads of the athlete: the units of a variable and a dated value.
    static VXDocumentBase const* athleteAsDocument(VXAthleteDocument const* athlete);
    static VXDocumentBase* athleteAsDocument(VXAthleteDocument* athlete);
    static VXUnits const* athleteUnits(VXAthleteDocument const* athlete, std::string const& variable);
    static double athleteValue(VXAthleteDocument const* athlete, std::string const& variable, VXDate const& date);

    std::vector<VXTrainingLevel> levels;
    // Borrowed from the units registry; null until the first calculation.
    VXUnits const* units = nullptr;
};

// A new calculator of the scheme registered under the key (compared exactly), made by class
// name through the class registry; null for an unknown key. The caller owns it.
VXTrainingLevelCalculatorBase* trainingLevelsCalculator(std::string const& key);
