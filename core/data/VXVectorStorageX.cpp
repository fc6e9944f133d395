#include "data/VXVectorStorageX.h"

#include "data/VXVectorBlockPool.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXLock.h"
#include "runtime/VXMutex.h"
#include "runtime/VXTargetClones.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

constexpr unsigned int idType = 111;
constexpr unsigned int idCount = 112;
constexpr unsigned int idElementSize = 113;
constexpr unsigned int idMultiplier = 114;
constexpr unsigned int idBody = 115;

char* copyText(char const* text, std::size_t length)
{
    // Texts are zero-terminated: anything after a zero byte is not kept.
    length = ::strnlen(text, length);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

char* copyText(std::string const& s)
{
    return copyText(s.data(), s.size());
}

double readDouble(unsigned char const* p)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double const x = std::bit_cast<double>(bits);
    return std::isfinite(x) ? x : DBL_MAX;
}

// Reads a varint of at most five bytes, as the archive writes 32-bit values.
bool readVarint(unsigned char const*& p, unsigned char const* end, unsigned int& value)
{
    unsigned int result = 0;
    for (unsigned int shift = 0, n = 0; n < 5; ++n, shift += 7) {
        if (p == end)
            return false;
        unsigned char const byte = *p++;
        result |= static_cast<unsigned int>(byte & 0x7Fu) << shift;
        if (!(byte & 0x80)) {
            value = result;
            return true;
        }
    }
    return false;
}

// The multipliers of the storage rules other than 1. For each, the quotient below was compared
// with the division for every 32-bit integer, bit for bit.
bool correctedQuotientHolds(double multiplier)
{
    return multiplier == 10 || multiplier == 100 || multiplier == 1000 || multiplier == 10000 ||
           multiplier == 100000 || multiplier == 1000000 || multiplier == 10000000;
}

// from[k] / multiplier without a division, many times slower: q = from[k] * (1 / multiplier) is
// within about an ulp of the quotient, the remainder from[k] - q * multiplier is exact in a fused
// multiply-add, and one step by it rounds to the quotient itself.
VX_FMA_TARGET_CLONES
void integersOverMultiplier(std::int32_t const* from, unsigned int count, double multiplier, double* out)
{
    constexpr std::int32_t integerNA = VXVectorStorageBase::integerNotAvailable;
    constexpr double NA = VXVectorStorageBase::notAvailable;
    double const reciprocal = 1 / multiplier;
    // A blend of bits, as below.
    std::uint64_t const naBits = std::bit_cast<std::uint64_t>(NA);
    for (unsigned int k = 0; k < count; ++k) {
        double const n = from[k];
        double const q = n * reciprocal;
        double const remainder = std::fma(-q, multiplier, n);
        double const quotient = std::fma(remainder, reciprocal, q);
        std::uint64_t const mask = std::uint64_t(0) - std::uint64_t(from[k] == integerNA);
        out[k] = std::bit_cast<double>((std::bit_cast<std::uint64_t>(quotient) & ~mask) | (naBits & mask));
    }
}

// What fromInteger gives, for a whole range at once. Free of branches, so that the loops run in
// vector registers.
VX_WIDE_TARGET_CLONES
void integersToDoubles(std::int32_t const* from, unsigned int count, double multiplier, double* out)
{
    constexpr std::int32_t integerNA = VXVectorStorageBase::integerNotAvailable;
    constexpr double NA = VXVectorStorageBase::notAvailable;
    if (multiplier != 1 && correctedQuotientHolds(multiplier) && vxHasFusedMultiplyAdd()) {
        integersOverMultiplier(from, count, multiplier, out);
    } else if (multiplier == 1) {
        // A blend of bits: compilers keep a select of a constant here as a branch.
        std::uint64_t const naBits = std::bit_cast<std::uint64_t>(NA);
        for (unsigned int k = 0; k < count; ++k) {
            std::uint64_t const mask = std::uint64_t(0) - std::uint64_t(from[k] == integerNA);
            std::uint64_t const bits = std::bit_cast<std::uint64_t>(double(from[k]));
            out[k] = std::bit_cast<double>((bits & ~mask) | (naBits & mask));
        }
    } else {
        for (unsigned int k = 0; k < count; ++k) {
            double const x = from[k] / multiplier;
            double const finite = x - x == 0.0 ? x : NA;
            out[k] = from[k] == integerNA ? NA : finite;
        }
    }
}

// NaN and the infinities become NA. Without branches, so that the loop runs in vector
// registers: x - x is 0 for every finite x (NA included) and NaN for NaN and the infinities.
VX_WIDE_TARGET_CLONES
void keepFinite(double* x, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        double const v = x[i];
        double const kept = v - v == 0.0 ? v : VXVectorStorageBase::notAvailable;
        x[i] = kept;
    }
}

bool hasNoValue(double x)
{
    return !std::isfinite(x) || x == DBL_MAX;
}

// What toInteger gives, for a whole range at once. Both roundings are exact, so both are taken
// and one chosen; a value without a stored form is kept from the conversion, whose result is
// then dropped. Free of branches, so that the loop runs in vector registers.
VX_TARGET_CLONES
void doublesToIntegers(double const* in, unsigned int count, double multiplier, std::int32_t* out)
{
    constexpr std::int32_t integerNA = VXVectorStorageBase::integerNotAvailable;
    for (unsigned int k = 0; k < count; ++k) {
        double const x = in[k];
        // x - x is 0 for every finite x.
        bool const none = !(x - x == 0.0) | (x == DBL_MAX);
        double const v = x * multiplier;
        double const r = v > 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
        bool const outside = !((r >= -2147483648.0) & (r < 2147483647.0));
        auto const e = static_cast<std::int32_t>(outside ? 0.0 : r);
        out[k] = (none | outside) ? integerNA : e;
    }
}

} // namespace

VXVectorStorageX::VXVectorStorageX(unsigned int count, StorageType type, double multiplier)
    : _elementSize(elementSizeOf(type)), _type(type), _multiplier(multiplier)
{
    if (_elementSize && count && !allocate(count))
        throw std::bad_alloc();
}

VXVectorStorageX::VXVectorStorageX(std::vector<double>&& values)
    : VXVectorStorageX(std::move(values), Finite{})
{
    keepFinite(_doubles.data(), _doubles.size());
}

VXVectorStorageX::VXVectorStorageX(std::vector<double>&& values, Finite)
    : _doubles(std::move(values)), _elementSize(8), _type(storageDouble), _multiplier(1)
{
    if (_doubles.size() > 0xFFFFFFFFu) {
        VXVectorBlockPool::give(std::move(_doubles));
        throw std::length_error("vector storage");
    }
    _count = static_cast<unsigned int>(_doubles.size());
}

VXVectorStorageX::~VXVectorStorageX()
{
    release();
}

unsigned int VXVectorStorageX::elementSizeOf(StorageType type)
{
    switch (type) {
    case storageInteger:
        return 4;
    case storageDouble:
    case storageString:
        return 8;
    default:
        return 0;
    }
}

void VXVectorStorageX::release()
{
    for (char* text : _texts)
        delete[] text;
    // Swapped out so that the memory goes too, not only the elements; arrays of doubles go to
    // the thread's pool for the next result of about that size.
    std::vector<std::int32_t>().swap(_integers);
    VXVectorBlockPool::give(std::move(_doubles));
    _doubles = std::vector<double>();
    std::vector<char*>().swap(_texts);
    _count = 0;
}

// A fresh array of count elements, NA or without text; the old one must be released first.
bool VXVectorStorageX::allocate(unsigned int count)
{
    try {
        switch (_type) {
        case storageInteger:
            _integers.assign(count, integerNotAvailable);
            break;
        case storageDouble:
            _doubles = VXVectorBlockPool::take(count);
            std::fill(_doubles.begin(), _doubles.end(), notAvailable);
            break;
        case storageString:
            _texts.assign(count, nullptr);
            break;
        default:
            return false;
        }
    } catch (std::bad_alloc const&) {
        return false;
    }
    _count = count;
    return true;
}

std::int32_t VXVectorStorageX::toInteger(double x) const
{
    if (hasNoValue(x))
        return integerNotAvailable;
    double const v = _multiplier == 1 ? x : x * _multiplier;
    double const r = v > 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
    // Out of the 32-bit range (or NaN from a strange multiplier) there is no stored form.
    if (!(r >= -2147483648.0 && r < 2147483647.0))
        return integerNotAvailable;
    return static_cast<std::int32_t>(r);
}

double VXVectorStorageX::fromInteger(std::int32_t e) const
{
    if (e == integerNotAvailable)
        return notAvailable;
    if (_multiplier == 1)
        return e;
    double const x = e / _multiplier;
    return std::isfinite(x) ? x : notAvailable;
}

VXVectorStorageBase::StorageType VXVectorStorageX::type() const
{
    VXLock lock("vector", mutex());
    return _type;
}

double VXVectorStorageX::multiplier() const
{
    VXLock lock("vector", mutex());
    return _multiplier;
}

unsigned int VXVectorStorageX::count() const
{
    VXLock lock("vector", mutex());
    return _count;
}

double VXVectorStorageX::value(unsigned int i) const
{
    VXLock lock("vector", mutex());
    switch (_type) {
    case storageInteger:
        return fromInteger(_integers[i]);
    case storageDouble:
        return _doubles[i];
    default:
        return notAvailable;
    }
}

std::string VXVectorStorageX::formatElement(unsigned int i) const
{
    switch (_type) {
    case storageInteger:
        if (_integers[i] == integerNotAvailable)
            return translate(xNA);
        return decimalText(fromInteger(_integers[i]));
    case storageDouble:
        if (_doubles[i] == notAvailable)
            return translate(xNA);
        return decimalText(_doubles[i]);
    case storageString:
        return _texts[i] ? std::string(_texts[i]) : std::string();
    default:
        return translate(xNA);
    }
}

std::string VXVectorStorageX::stringValue(unsigned int i) const
{
    VXLock lock("vector", mutex());
    return formatElement(i);
}

bool VXVectorStorageX::isNA(unsigned int i) const
{
    VXLock lock("vector", mutex());
    switch (_type) {
    case storageInteger:
        return _integers[i] == integerNotAvailable;
    case storageDouble:
        return _doubles[i] == notAvailable;
    case storageString:
        return false;
    default:
        return true;
    }
}

void VXVectorStorageX::set(unsigned int i, double x)
{
    VXLock lock("vector", mutex());
    if (_type == storageInteger)
        _integers[i] = toInteger(x);
    else if (_type == storageDouble)
        _doubles[i] = hasNoValue(x) ? notAvailable : x;
}

void VXVectorStorageX::set(unsigned int i, std::string const& s)
{
    VXLock lock("vector", mutex());
    if (_type != storageString)
        return;
    char* copy = copyText(s);
    delete[] _texts[i];
    _texts[i] = copy;
}

void VXVectorStorageX::growCapacity(unsigned int n)
{
    VXLock lock("vector", mutex());
    if (n <= _count || _elementSize == 0)
        return;
    switch (_type) {
    case storageInteger:
        _integers.resize(n, integerNotAvailable);
        break;
    case storageDouble:
        _doubles.resize(n, notAvailable);
        break;
    case storageString:
        _texts.resize(n, nullptr);
        break;
    default:
        return;
    }
    _count = n;
}

void VXVectorStorageX::values(unsigned int first, unsigned int count, double* out) const
{
    VXLock lock("vector", mutex());
    switch (_type) {
    case storageInteger: {
        integersToDoubles(_integers.data() + first, count, _multiplier, out);
        break;
    }
    case storageDouble:
        std::copy_n(_doubles.data() + first, count, out);
        break;
    default:
        std::fill_n(out, count, notAvailable);
        break;
    }
}

bool VXVectorStorageX::scaledIntegers(unsigned int first, unsigned int count, std::int32_t* out) const
{
    if (_type != storageInteger)
        return false;
    VXLock lock("vector", mutex());
    std::copy_n(_integers.data() + first, count, out);
    return true;
}

void VXVectorStorageX::setValues(unsigned int first, unsigned int count, double const* in)
{
    VXLock lock("vector", mutex());
    if (_type == storageInteger) {
        doublesToIntegers(in, count, _multiplier, _integers.data() + first);
    } else if (_type == storageDouble) {
        for (unsigned int k = 0; k < count; ++k)
            _doubles[first + k] = hasNoValue(in[k]) ? notAvailable : in[k];
    }
}

void VXVectorStorageX::fillValue(unsigned int first, unsigned int count, double x)
{
    VXLock lock("vector", mutex());
    if (_type == storageInteger)
        std::fill_n(_integers.data() + first, count, toInteger(x));
    else if (_type == storageDouble)
        std::fill_n(_doubles.data() + first, count, hasNoValue(x) ? notAvailable : x);
}

void VXVectorStorageX::stringValues(unsigned int first, unsigned int count, std::string* out) const
{
    VXLock lock("vector", mutex());
    for (unsigned int k = 0; k < count; ++k)
        out[k] = formatElement(first + k);
}

void VXVectorStorageX::setStringValues(unsigned int first, unsigned int count, std::string const* in)
{
    VXLock lock("vector", mutex());
    if (_type != storageString)
        return;
    for (unsigned int k = 0; k < count; ++k) {
        char* copy = copyText(in[k]);
        delete[] _texts[first + k];
        _texts[first + k] = copy;
    }
}

void VXVectorStorageX::fillString(unsigned int first, unsigned int count, std::string const& s)
{
    VXLock lock("vector", mutex());
    if (_type != storageString)
        return;
    for (unsigned int k = 0; k < count; ++k) {
        char* copy = copyText(s);
        delete[] _texts[first + k];
        _texts[first + k] = copy;
    }
}

void VXVectorStorageX::moveElements(unsigned int from, unsigned int to, unsigned int count)
{
    VXLock lock("vector", mutex());
    if (from == to || count == 0)
        return;
    switch (_type) {
    case storageInteger:
        std::memmove(_integers.data() + to, _integers.data() + from, count * sizeof(std::int32_t));
        break;
    case storageDouble:
        std::memmove(_doubles.data() + to, _doubles.data() + from, count * sizeof(double));
        break;
    case storageString: {
        // Each slot keeps a text of its own: copies, in the order of an overlapping move.
        auto moveOne = [&](unsigned int k) {
            char const* source = _texts[from + k];
            char* copy = source ? copyText(source, std::strlen(source)) : nullptr;
            delete[] _texts[to + k];
            _texts[to + k] = copy;
        };
        if (to > from)
            for (unsigned int k = count; k-- > 0;)
                moveOne(k);
        else
            for (unsigned int k = 0; k < count; ++k)
                moveOne(k);
        break;
    }
    default:
        break;
    }
}

double const* VXVectorStorageX::lockDoubles() const
{
    VXMutex* const m = mutex();
    if (m)
        m->lock();
    if (_type == storageDouble)
        return _doubles.data();
    if (m)
        m->unlock();
    return nullptr;
}

void VXVectorStorageX::unlockDoubles() const
{
    if (VXMutex* const m = mutex())
        m->unlock();
}

void VXVectorStorageX::encode(VXEncoder* encoder) const
{
    unsigned int const n = count();
    encode(encoder, 0, n);
}

void VXVectorStorageX::encode(VXEncoder* encoder, unsigned int first, unsigned int count) const
{
    if (!encoder)
        return;
    VXLock lock("vector", mutex());
    // The range is the caller's to keep inside; a range past the end is cut at the end.
    if (first > _count)
        first = _count;
    count = std::min(count, _count - first);
    encoder->encode(idType, static_cast<unsigned int>(_type));
    encoder->encode(idCount, count);
    encoder->encode(idElementSize, _elementSize);
    encoder->encode(idMultiplier, _multiplier);
    VXEncoder* body = encoder->vectorArchive(idBody);
    // Whole bodies go to the encoder at once, so that its buffer grows once per body.
    switch (_type) {
    case storageInteger: {
        std::vector<std::int32_t> differences(count);
        std::uint32_t previous = 0;
        for (unsigned int k = 0; k < count; ++k) {
            auto const e = static_cast<std::uint32_t>(_integers[first + k]);
            differences[k] = static_cast<std::int32_t>(e - previous);
            previous = e;
        }
        body->encodeSigned(differences.data(), count);
        break;
    }
    case storageDouble:
        body->encodeVectorT(_doubles.data() + first, count);
        break;
    case storageString: {
        std::vector<unsigned int> lengths(count);
        std::size_t bytes = 0;
        for (unsigned int k = 0; k < count; ++k) {
            char const* text = _texts[first + k];
            lengths[k] = text ? static_cast<unsigned int>(std::strlen(text)) : 0;
            bytes += lengths[k] + 1 + (lengths[k] >= 1u << 7) + (lengths[k] >= 1u << 14) +
                     (lengths[k] >= 1u << 21) + (lengths[k] >= 1u << 28);
        }
        body->reserve(bytes);
        for (unsigned int k = 0; k < count; ++k)
            body->encodeString(_texts[first + k] ? _texts[first + k] : "", lengths[k]);
        break;
    }
    default:
        break;
    }
}

bool VXVectorStorageX::wellFormed(unsigned char const* bytes, unsigned int size)
{
    unsigned char const* p = bytes;
    unsigned char const* const end = bytes + size;
    while (p != end) {
        unsigned int tag, value;
        if (!readVarint(p, end, tag))
            return false;
        switch (tag & 7u) {
        case 0:
        case 1:
            if (!readVarint(p, end, value))
                return false;
            break;
        case 2:
            if (end - p < 8)
                return false;
            p += 8;
            break;
        default:
            if (!readVarint(p, end, value) || value > static_cast<unsigned int>(end - p))
                return false;
            p += value;
            break;
        }
    }
    return true;
}

// Fills a fresh array of _count elements of _type from a body; every element must be there.
bool VXVectorStorageX::decodeBody(unsigned char const* bytes, unsigned int size)
{
    unsigned char const* p = bytes;
    unsigned char const* const end = bytes + size;
    switch (_type) {
    case storageInteger: {
        std::uint32_t sum = 0;
        for (unsigned int k = 0; k < _count; ++k) {
            unsigned int u;
            if (!readVarint(p, end, u))
                return false;
            sum += (u >> 1) ^ (0u - (u & 1u));
            _integers[k] = static_cast<std::int32_t>(sum);
        }
        return true;
    }
    case storageDouble:
        for (unsigned int k = 0; k < _count; ++k, p += 8)
            _doubles[k] = readDouble(p);
        return true;
    case storageString:
        for (unsigned int k = 0; k < _count; ++k) {
            unsigned int length;
            if (!readVarint(p, end, length) || length > static_cast<unsigned int>(end - p))
                return false;
            _texts[k] = copyText(reinterpret_cast<char const*>(p), length);
            p += length;
        }
        return true;
    default:
        return false;
    }
}

bool VXVectorStorageX::decode(VXStructValue const& value)
{
    VXLock lock("vector", mutex());
    release();
    _type = storageInteger;
    _elementSize = 4;
    _multiplier = 1;

    auto fail = [this] {
        release();
        _type = storageInteger;
        _elementSize = 4;
        _multiplier = 1;
        return false;
    };

    // A field cut short is damage, not the end of the archive.
    if (!wellFormed(value.buffer(), value.size()))
        return fail();

    StorageType type = storageInteger;
    unsigned int count = 0;
    unsigned int declaredSize = 0;
    bool haveDeclaredSize = false;
    bool haveBody = false;
    double multiplier = 1;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        unsigned int const wire = decoder.type();
        switch (decoder.id()) {
        case idType:
            if (wire != VXEncoder::wireUnsigned || decoder.unsignedValue() > storageString)
                return fail();
            // The body was read for the kind before; another kind would misread it.
            if (haveBody && decoder.unsignedValue() != type)
                return fail();
            type = static_cast<StorageType>(decoder.unsignedValue());
            break;
        case idCount:
            if (wire != VXEncoder::wireUnsigned || (haveBody && decoder.unsignedValue() != count))
                return fail();
            count = decoder.unsignedValue();
            break;
        case idElementSize:
            if (wire != VXEncoder::wireUnsigned)
                return fail();
            declaredSize = decoder.unsignedValue();
            haveDeclaredSize = true;
            break;
        case idMultiplier:
            if (wire != VXEncoder::wireDouble)
                return fail();
            multiplier = decoder.doubleValue();
            break;
        case idBody: {
            if (wire != VXEncoder::wireVector && wire != VXEncoder::wireStruct)
                return fail();
            VXStructValue const body = decoder.structValue();
            // Every element takes at least one byte (eight for doubles): a count the body
            // cannot hold is refused before anything is allocated for it.
            unsigned int const minimumBytes = type == storageDouble ? 8 : 1;
            if (count > body.size() / minimumBytes)
                return fail();
            release();
            _type = type;
            _elementSize = elementSizeOf(type);
            if (count && !allocate(count))
                return fail();
            if (!decodeBody(body.buffer(), body.size()))
                return fail();
            haveBody = true;
            break;
        }
        default:
            break;
        }
    }
    // Derived from the kind; an archive that says otherwise is not one this format writes.
    if (haveDeclaredSize && declaredSize != elementSizeOf(type))
        return fail();
    // Elements without a body would be sized by nothing but the count field.
    if (!haveBody && count > 0)
        return fail();
    _type = type;
    _elementSize = elementSizeOf(type);
    _multiplier = multiplier;
    return true;
}
