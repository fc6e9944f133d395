#pragma once

#include "data/VXVector.h"
#include "runtime/VXObject.h"

#include <functional>
#include <map>
#include <string>

class VXEncoder;
class VXStructValue;

// Channel order of a frame: known channels first (power, heart rate, cadence, speed and paces,
// elevation, temperature, torque, latitude, longitude, elapsed time, elapsed distance), then
// every other name in byte order.
struct CompareVectorName {
    bool operator()(std::string const& a, std::string const& b) const;
};

using VXVectorMap = std::map<std::string, VXVector*, CompareVectorName>;

// Row comparator: key vector, index vector and two rows; negative when row a comes first.
using VXRowComparator = std::function<int(VXVector const& key, VXVector const& index, unsigned int a, unsigned int b)>;
// Value comparator of select: negative when a ranks below b, 0 when they rank equal.
using VXValueComparator = std::function<int(double a, double b)>;

// A table of named sample vectors, kept in channel order. The frame owns its vectors; copies,
// stored vectors and slices share samples with their source through the storage.
class VXDataFrame : public VXObject {
public:
    // Row or index not found.
    static constexpr unsigned int notFound = 0xFFFFFFFFu;

    VXDataFrame();
    VXDataFrame(VXDataFrame const& other);
    explicit VXDataFrame(double value);
    explicit VXDataFrame(std::string const& text);
    ~VXDataFrame() override;

    // Adds the other's vectors; names already present keep their own vector.
    VXDataFrame& operator=(VXDataFrame const& other);

    void encode(VXEncoder* encoder) const override;
    // False on a field that is not a vector entry, on an archive that is cut short or damaged,
    // and on a vector archive that its vector refuses; what was read before stays.
    bool decode(VXStructValue const& value) override;

    // --- Vectors ---
    // Storage kind and multiplier come from the channel name; null when the name is present.
    VXVector* createVector(std::string const& name, unsigned int capacity, unsigned int length);
    VXVector* createStringVector(std::string const& name, unsigned int capacity, unsigned int length);
    // Stores a new view of the vector's storage; null when the name is present.
    VXVector* addVector(std::string const& name, VXVector const& vector);
    // Hands the vector to the caller; null when absent.
    VXVector* removeVector(std::string const& name);
    bool deleteVector(std::string const& name);
    bool deleteVector(VXVectorMap::iterator position);
    VXVector* vectorByName(std::string const& name);
    VXVector const* vectorByName(std::string const& name) const;
    unsigned int count() const { return static_cast<unsigned int>(_vectors.size()); }
    VXVectorMap::iterator beginVector() { return _vectors.begin(); }
    VXVectorMap::iterator endVector() { return _vectors.end(); }
    VXVectorMap::const_iterator beginVector() const { return _vectors.begin(); }
    VXVectorMap::const_iterator endVector() const { return _vectors.end(); }
    void clear();

    // Counts the fields of an archive body; false when they do not fill it exactly, which is
    // how an archive cut short or with a damaged length shows.
    static bool countWholeFields(VXStructValue const& value, unsigned int& count);

    // Storage kind and multiplier that createVector picks for a name.
    static VXVectorStorageBase::StorageType storageTypeForName(std::string const& name, double& multiplier);

    // --- Rows ---
    unsigned int length() const;
    bool setLength(unsigned int n);
    unsigned int addRows();
    unsigned int insertRows(unsigned int index, unsigned int count);
    bool removeRows(unsigned int index, unsigned int count);

    // --- Slicing ---
    VXDataFrame* sliceOnIndex(unsigned int first, unsigned int last) const;
    VXDataFrame* sliceOnElapsedTime(std::string const& xName, double start, double length) const;
    VXDataFrame* sliceOnDate(std::string const& name, double start, double days) const;
    VXDataFrame* unslice() const;

    // --- Per-channel figures ---
    VXVector minval(std::string const& name) const;
    VXVector maxval(std::string const& name) const;
    VXVector weightedAverage(std::string const& name) const;

    // --- Sorting and selection ---
    // Swaps two rows in every vector, texts included.
    void exchange(unsigned int a, unsigned int b);
    void quickSortAscending(std::string const& name);
    void quickSortDescending(std::string const& name);
    // Sorts rows lo to hi, moving them with exchange.
    void quickSort(VXVector const& key, VXVector const& index, int lo, int hi, VXRowComparator const& compare);
    static int compareAscending(VXVector const& key, VXVector const& index, unsigned int a, unsigned int b);
    static int compareDescending(VXVector const& key, VXVector const& index, unsigned int a, unsigned int b);
    // The n best rows by a channel, in row order; null when the channel is absent.
    VXDataFrame* select(std::string const& name, unsigned int n, VXValueComparator const& compare) const;

    // --- Power-duration model ---
    // Level 0 fits the model to the mean-maximal points of "x" (s) and "y"; levels 1 to 8 load
    // that row of the standards of gender ("male" or "female", per kilogram). The new frame holds,
    // under each non-empty name, the durations, the model curve (smoothed around Dmax), the FRC
    // and FTP components and the sixteen parameters (value and standard error of Pmax, FRC, tau1,
    // FTP, tau2, Dmax and S, then the phenotype class and the residual). The curves run over "x",
    // or over curveDurations when given. Null when no model could be had.
    VXDataFrame* powerDurationCurveFit(std::string const& durationsName, std::string const& modelName,
                                       std::string const& frcName, std::string const& ftpName,
                                       std::string const& paramsName, std::string const& gender,
                                       unsigned int level, VXVector const* curveDurations = nullptr) const;
    // Fits are remembered by the points fitted, so a curve is fitted once however often it is
    // asked for; this forgets them all.
    static void forgetPowerDurationFits();

    // --- Position ---
    unsigned int findClosestToLatLon(double latitude, double longitude) const;
    static double distanceBetween(double latitude1, double longitude1, double latitude2, double longitude2);
    static double radians(double degrees);

private:
    void sortRows(std::string const& name, bool ascending);
    VXDataFrame* emptiedCopy() const;

    VXVectorMap _vectors;
};

// Negation of an expression value: "y" negated, "x" copied, nothing else.
VXDataFrame operator-(VXDataFrame const& frame);
