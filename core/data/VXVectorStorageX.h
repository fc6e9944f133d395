#pragma once

#include "data/VXVectorStorageBase.h"

#include <cstdint>
#include <vector>

// The concrete storage: one owned array of int32 (scaled integers), doubles or owned
// zero-terminated texts.
class VXVectorStorageX : public VXVectorStorageBase {
public:
    VXVectorStorageX(unsigned int count, StorageType type, double multiplier);
    // A double storage (multiplier 1) that takes over the values; NaN and infinities become NA.
    explicit VXVectorStorageX(std::vector<double>&& values);
    // The same for values that are known to be finite or NA already (the results of the bulk
    // kernels): they are taken over without another pass.
    struct Finite {};
    VXVectorStorageX(std::vector<double>&& values, Finite);
    ~VXVectorStorageX() override;

    using VXVectorStorageBase::encode;
    void encode(VXEncoder* encoder) const override;
    // Replaces the whole contents. False, leaving an empty storage, for an archive that is cut
    // short, damaged or not consistent with itself.
    bool decode(VXStructValue const& value) override;

    StorageType type() const override;
    double multiplier() const override;
    void encode(VXEncoder* encoder, unsigned int first, unsigned int count) const override;
    unsigned int count() const override;
    double value(unsigned int i) const override;
    std::string stringValue(unsigned int i) const override;
    bool isNA(unsigned int i) const override;
    void set(unsigned int i, double x) override;
    void set(unsigned int i, std::string const& s) override;
    void growCapacity(unsigned int n) override;

    void values(unsigned int first, unsigned int count, double* out) const override;
    void setValues(unsigned int first, unsigned int count, double const* in) override;
    void fillValue(unsigned int first, unsigned int count, double x) override;
    void stringValues(unsigned int first, unsigned int count, std::string* out) const override;
    void setStringValues(unsigned int first, unsigned int count, std::string const* in) override;
    void fillString(unsigned int first, unsigned int count, std::string const& s) override;
    void moveElements(unsigned int from, unsigned int to, unsigned int count) override;
    double const* lockDoubles() const override;
    void unlockDoubles() const override;
    // The stored integers of a storage of scaled integers over [first, first + count) (each
    // value is the integer divided by the multiplier); false, with nothing written, for the
    // other kinds.
    bool scaledIntegers(unsigned int first, unsigned int count, std::int32_t* out) const;

    // Element size for a kind: 4, 8, or 0 for a kind that holds nothing.
    static unsigned int elementSizeOf(StorageType type);
    // True when the bytes are a whole number of archive fields, none of them cut short.
    static bool wellFormed(unsigned char const* bytes, unsigned int size);

private:
    void release();
    bool allocate(unsigned int count);
    bool decodeBody(unsigned char const* bytes, unsigned int size);
    std::int32_t toInteger(double x) const;
    double fromInteger(std::int32_t e) const;
    std::string formatElement(unsigned int i) const;

    // The array of the storage's kind; the other two stay empty.
    std::vector<std::int32_t> _integers;
    std::vector<double> _doubles;
    std::vector<char*> _texts;
    unsigned int _count = 0;
    unsigned int _elementSize = 0;
    StorageType _type = storageNone;
    double _multiplier = 1;
};
