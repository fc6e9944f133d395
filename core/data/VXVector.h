#pragma once

#include "data/VXVectorStorageBase.h"
#include "runtime/VXObject.h"

#include <string>
#include <vector>

class VXEncoder;
class VXStructValue;
class VXUnits;

// A sample vector: a view of a stretch of one shared storage (offset, length) with two boundary
// values, the value before its first element (for delta of element 0) and its last value (what
// value() returns for the last index). Copies and slices share the storage; copyV copies samples.
//
// Not available (NA): a number element holding its kind's marker (read as the largest finite
// double), a text element that is exactly "--", any index at or past the length.
//
// A vector has no lock; every single element access locks the storage once. The bulk accessors
// and every operation over many elements take the storage's lock once per range.
class VXVector : public VXObject {
public:
    // Returned by the searches when there is no such element.
    static constexpr unsigned int notFound = 0xFFFFFFFFu;
    static constexpr double notAvailable = VXVectorStorageBase::notAvailable;

    VXVector();
    VXVector(VXVector const& other);
    VXVector(VXVector&& other) noexcept;
    explicit VXVector(VXVectorStorageBase* storage);
    // A new storage of count elements of the kind (numbers NA, texts empty); the view shows
    // the smaller of count and length.
    VXVector(unsigned int count, unsigned int length, VXVectorStorageBase::StorageType type, double multiplier);
    ~VXVector() override;

    VXVector& operator=(VXVector const& other);
    VXVector& operator=(VXVector&& other) noexcept;
    void clear();

    bool operator==(VXVector const& other) const;
    bool operator!=(VXVector const& other) const;

    bool hasStrings() const;
    bool hasNumbers() const;

    using VXObject::encode;
    void encode(VXEncoder* encoder) const override;
    // False, leaving an empty vector, for a damaged archive.
    bool decode(VXStructValue const& value) override;

    // --- Elements ---
    unsigned int length() const { return _length; }
    unsigned int beginSlice() const { return _offset; }
    VXVectorStorageBase* storage() const { return _storage; }

    double value(unsigned int i) const;
    std::string stringValue(unsigned int i) const;
    bool isNA(unsigned int i) const;
    void set(unsigned int i, double x);
    void set(unsigned int i, std::string const& s);
    double delta(unsigned int i) const;

    // Bulk forms of value, set and stringValue over [first, first + count) of this vector, one
    // storage lock per call. Reads past the length give NA ("--" for texts); writes past it are
    // dropped.
    void values(unsigned int first, unsigned int count, double* out) const;
    std::vector<double> values() const;
    void setValues(unsigned int first, unsigned int count, double const* in);
    void stringValues(unsigned int first, unsigned int count, std::string* out) const;
    void setStringValues(unsigned int first, unsigned int count, std::string const* in);

    // --- Editing ---
    unsigned int setLength(unsigned int n);
    unsigned int add(double x);
    unsigned int add(std::string const& s);
    bool insert(unsigned int at, unsigned int n, double x);
    bool insert(unsigned int at, unsigned int n, std::string const& s);
    bool remove(unsigned int first, unsigned int n);

    // --- Slices and copies ---
    VXVector sliceV(unsigned int first, unsigned int last) const;
    VXVector sliceAndInterpolateV(double a, double b) const;
    VXVector unsliceV() const;
    VXVector copyV(unsigned int first, unsigned int last) const;

    static VXVector emptyV(unsigned int count, double x);
    static VXVector repV(unsigned int count, double x);
    static VXVector repV(unsigned int count, std::string const& s);
    static VXVector seqV(double from, double to, double step);

    // --- Queries ---
    VXVector scaleV(VXUnits const& units) const;
    VXVector unscaleV(VXUnits const& units) const;
    VXVector lengthV() const;
    VXVector countV() const;
    VXVector sumV() const;
    VXVector averageV() const;
    VXVector deltaV() const;
    // Searches of an ascending vector; notFound when there is no answer.
    unsigned int findEqualTo(double x) const;
    unsigned int findClosestTo(double x) const;
    unsigned int findGreaterThanOrEqualTo(double x) const;
    unsigned int findLessThanOrEqualTo(double x) const;
    unsigned int findGreaterThan(double x) const;
    unsigned int findLessThan(double x) const;
    VXVector minV() const;
    VXVector maxV() const;
    VXVector firstV() const;
    VXVector lastV() const;
    VXVector climbingV(double threshold) const;
    VXVector descendingV(double threshold) const;
    VXVector reverseV() const;

private:
    void attach(VXVectorStorageBase* storage);
    void detach();
    void refreshLastValue();
    // Gives this vector a storage of its own holding its elements, before a growth that would
    // otherwise write over samples that another view may show.
    void separate(unsigned int capacity);
    // The storage's values of this view, without the last value (what isNA reads).
    void storageValues(std::vector<double>& out) const;
    void storageStrings(std::vector<std::string>& out) const;
    VXVector convertedV(VXUnits const& units, bool scale) const;
    VXVector extremeV(bool largest) const;
    VXVector totalChangeV(double threshold, bool rising) const;

    VXVectorStorageBase* _storage = nullptr;
    unsigned int _offset = 0;
    unsigned int _length = 0;
    double _valueBefore = 0;
    double _lastValue = notAvailable;
};

// --- Element-wise operators: a one-element operand is broadcast; results are new vectors of
// doubles; NA in gives NA out; 1 and 0 are the truth values. ---
VXVector operator&&(VXVector const& a, VXVector const& b);
VXVector operator||(VXVector const& a, VXVector const& b);
VXVector logicalOr(VXVector const& a, VXVector const& b);
VXVector equal(VXVector const& a, VXVector const& b);
VXVector notEqual(VXVector const& a, VXVector const& b);
VXVector lessThan(VXVector const& a, VXVector const& b);
VXVector lessThanEqual(VXVector const& a, VXVector const& b);
VXVector greaterThan(VXVector const& a, VXVector const& b);
VXVector greaterThanEqual(VXVector const& a, VXVector const& b);
VXVector operator+(VXVector const& a, VXVector const& b);
VXVector operator-(VXVector const& a, VXVector const& b);
VXVector operator*(VXVector const& a, VXVector const& b);
VXVector operator/(VXVector const& a, VXVector const& b);
VXVector pow(VXVector const& a, VXVector const& b);
VXVector operator-(VXVector const& a);
VXVector operator!(VXVector const& a);
VXVector concatV(VXVector const& a, VXVector const& b);
VXVector levenshteinDistanceV(VXVector const& a, VXVector const& b, VXVector limit);
