/*
 * Represents a sequence of numbers or texts as a window, an offset and a length, on a
 * reference-counted storage that several vectors may share. A vector also keeps two numbers of its
 * own, the value before its first element and its last value, because a cut between two samples
 * has ends that the storage does not hold. value(), values() and delta() take the last element
 * from the vector and the others from the storage, while the setters write to the storage and then
 * read the last value again. Slices share the storage, copies get a new one, and setLength() and
 * remove() can move a sharing vector to its own.
 */
#include "data/VXVector.h"

#include "data/VXVectorStorageX.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// encode() and decode() share these field ids; changing one makes archives already written
// unreadable as vectors.
constexpr unsigned int idValueBefore = 119;
constexpr unsigned int idLastValue = 120;
constexpr unsigned int idStorage = 121;

bool isNumericType(VXVectorStorageBase::StorageType type)
{
    return type == VXVectorStorageBase::storageInteger || type == VXVectorStorageBase::storageDouble;
}

// Limits instead of wrapping: a plain cast would turn 0x100000000 into 0 and ask the storage for
// no room at all.
unsigned int clampToUnsigned(std::uint64_t n)
{
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(n);
}

} // namespace

// --- Construction and identity ---

VXVector::VXVector() = default;

VXVector::VXVector(VXVector const& other) : VXObject(other)
{
    if (!other._storage)
        return;
    // The copy shares the elements, so a later set() through either vector is seen by both.
    attach(other._storage);
    _offset = other._offset;
    _length = other._length;
    _valueBefore = other._valueBefore;
    _lastValue = other._lastValue;
}

VXVector::VXVector(VXVector&& other) noexcept
    : VXObject(other), _storage(other._storage), _offset(other._offset), _length(other._length),
      _valueBefore(other._valueBefore), _lastValue(other._lastValue)
{
    // The reference moved over without being counted again. The source must let go of it here, or
    // its destructor would release it a second time.
    other._storage = nullptr;
    other._offset = 0;
    other._length = 0;
    other._valueBefore = 0;
    other._lastValue = notAvailable;
}

VXVector::VXVector(VXVectorStorageBase* storage)
{
    if (!storage)
        return;
    attach(storage);
    _length = storage->count();
    // A text storage has no numeric last value, so only number types are read.
    if (_length > 0 && isNumericType(storage->type()))
        _lastValue = storage->value(_length - 1);
}

VXVector::VXVector(unsigned int count, unsigned int length, VXVectorStorageBase::StorageType type, double multiplier)
{
    attach(new VXVectorStorageX(count, type, multiplier));
    _length = std::min(count, length);
}

VXVector::~VXVector()
{
    detach();
}

VXVector& VXVector::operator=(VXVector const& other)
{
    if (this == &other)
        return *this;
    // An empty source does not pass on its storage, so its element type and reserved room are not
    // taken over by assignment.
    if (!other._storage || other._length == 0) {
        clear();
        return *this;
    }
    VXVectorStorageBase* const old = _storage;
    // The new reference is taken before the old one is released. When both vectors share one
    // storage, the count then cannot fall to zero in between.
    other._storage->addReference();
    _storage = other._storage;
    _offset = other._offset;
    _length = other._length;
    _valueBefore = other._valueBefore;
    _lastValue = other._lastValue;
    if (old && !old->removeReference())
        delete old;
    return *this;
}

VXVector& VXVector::operator=(VXVector&& other) noexcept
{
    if (this == &other)
        return *this;
    // Releasing first is fine even if both vectors share one storage, because the source still
    // holds its own reference.
    detach();
    _storage = other._storage;
    _offset = other._offset;
    _length = other._length;
    _valueBefore = other._valueBefore;
    _lastValue = other._lastValue;
    other._storage = nullptr;
    other._offset = 0;
    other._length = 0;
    other._valueBefore = 0;
    other._lastValue = notAvailable;
    return *this;
}

void VXVector::attach(VXVectorStorageBase* storage)
{
    _storage = storage;
    if (_storage)
        _storage->addReference();
}

// Leaves the offset and length as they were, so a caller must reset them or attach another storage
// at once.
void VXVector::detach()
{
    // removeReference() gives zero when the last reference is gone, and the vector that dropped it
    // deletes the storage.
    if (_storage && !_storage->removeReference())
        delete _storage;
    _storage = nullptr;
}

void VXVector::clear()
{
    detach();
    _offset = 0;
    _length = 0;
    _valueBefore = 0;
    _lastValue = notAvailable;
}

bool VXVector::hasStrings() const
{
    return _storage && _storage->type() == VXVectorStorageBase::storageString;
}

// Without a storage both this and hasStrings() are false, so one is not the negation of the other.
bool VXVector::hasNumbers() const
{
    return _storage && isNumericType(_storage->type());
}

// Compares what the vectors show, including their own last values, and ignores offset, value
// before and number type. Two empty vectors are equal whatever their types.
bool VXVector::operator==(VXVector const& other) const
{
    if (_length != other._length)
        return false;
    if (_length == 0)
        return true;
    bool const strings = hasStrings();
    if ((strings && !other.hasStrings()) || (hasNumbers() && !other.hasNumbers()))
        return false;
    if (strings) {
        std::vector<std::string> a(_length), b(_length);
        stringValues(0, _length, a.data());
        other.stringValues(0, _length, b.data());
        return a == b;
    }
    std::vector<double> const a = values();
    std::vector<double> const b = other.values();
    for (unsigned int i = 0; i < _length; ++i) {
        // NA is the largest double, which the relative test would match with large numbers.
        if (a[i] == notAvailable || b[i] == notAvailable) {
            if (a[i] != b[i])
                return false;
        } else if (!almostEqual(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

bool VXVector::operator!=(VXVector const& other) const
{
    return !(*this == other);
}

// --- Elements ---

double VXVector::value(unsigned int i) const
{
    // The last element may be an interpolated cut, such as 35 where the storage holds 40, so it
    // comes from the vector and not from the storage.
    if (i == _length - 1)
        return _lastValue;
    if (!_storage || i >= _length)
        return notAvailable;
    return _storage->value(_offset + i);
}

std::string VXVector::stringValue(unsigned int i) const
{
    if (!_storage || i >= _length)
        return translate(xNA);
    return _storage->stringValue(_offset + i);
}

bool VXVector::isNA(unsigned int i) const
{
    if (!_storage || i >= _length)
        return true;
    // Text is compared with the untranslated xNA, the same marker that insert() writes into a text
    // vector for a number that is not available.
    if (_storage->type() == VXVectorStorageBase::storageString)
        return _storage->stringValue(_offset + i) == xNA;
    return _storage->value(_offset + i) == notAvailable;
}

void VXVector::set(unsigned int i, double x)
{
    if (i >= _length)
        return;
    _storage->set(_offset + i, x);
    // Read back instead of copying x, so that the last value matches what the storage made of the
    // number.
    if (i == _length - 1)
        _lastValue = _storage->value(_offset + i);
}

void VXVector::set(unsigned int i, std::string const& s)
{
    if (i < _length)
        _storage->set(_offset + i, s);
}

// The first element is measured from the value before the vector. With 7 before and the values 10,
// 15, 18, the steps are 3, 5, 3, and their sum is 18 - 7.
double VXVector::delta(unsigned int i) const
{
    if (i >= _length)
        return notAvailable;
    double const current = i == _length - 1 ? _lastValue : _storage->value(_offset + i);
    double const previous = i > 0 ? _storage->value(_offset + i - 1) : _valueBefore;
    if (current == notAvailable || previous == notAvailable)
        return notAvailable;
    return current - previous;
}

void VXVector::values(unsigned int first, unsigned int count, double* out) const
{
    // Counts the requested elements that exist. With length 5, first 3 and count 4 it is 2, and
    // the other two places are filled as not available. Testing first against the length keeps the
    // subtraction from wrapping.
    unsigned int const inside = first < _length ? std::min(count, _length - first) : 0;
    if (inside)
        _storage->values(_offset + first, inside, out);
    std::fill(out + inside, out + count, notAvailable);
    // The storage's sample is replaced by the vector's own last value whenever the range reaches
    // the end.
    if (inside && first + inside == _length)
        out[inside - 1] = _lastValue;
}

std::vector<double> VXVector::values() const
{
    std::vector<double> out(_length);
    values(0, _length, out.data());
    return out;
}

void VXVector::setValues(unsigned int first, unsigned int count, double const* in)
{
    unsigned int const inside = first < _length ? std::min(count, _length - first) : 0;
    if (!inside)
        return;
    _storage->setValues(_offset + first, inside, in);
    if (first + inside == _length)
        _lastValue = _storage->value(_offset + _length - 1);
}

void VXVector::stringValues(unsigned int first, unsigned int count, std::string* out) const
{
    unsigned int const inside = first < _length ? std::min(count, _length - first) : 0;
    if (inside)
        _storage->stringValues(_offset + first, inside, out);
    if (inside < count)
        std::fill(out + inside, out + count, std::string(translate(xNA)));
}

void VXVector::setStringValues(unsigned int first, unsigned int count, std::string const* in)
{
    unsigned int const inside = first < _length ? std::min(count, _length - first) : 0;
    if (inside)
        _storage->setStringValues(_offset + first, inside, in);
}

// Gives the elements as stored, without putting the vector's own last value in. separate() relies
// on this to carry over real samples and not an interpolated cut.
void VXVector::storageValues(std::vector<double>& out) const
{
    out.resize(_length);
    if (_length)
        _storage->values(_offset, _length, out.data());
}

void VXVector::storageStrings(std::vector<std::string>& out) const
{
    out.resize(_length);
    if (_length)
        _storage->stringValues(_offset, _length, out.data());
}

// Discards an interpolated or archived last value in favour of the stored sample. Text and empty
// vectors get not available.
void VXVector::refreshLastValue()
{
    _lastValue = notAvailable;
    if (_storage && _length > 0 && isNumericType(_storage->type()))
        _lastValue = _storage->value(_offset + _length - 1);
}

// --- Editing ---

void VXVector::separate(unsigned int capacity)
{
    // Needs a storage to copy from; setLength() calls this only when there is one.
    VXVectorStorageBase::StorageType const type = _storage->type();
    auto* own = new VXVectorStorageX(std::max(capacity, _length), type, _storage->multiplier());
    if (type == VXVectorStorageBase::storageString) {
        std::vector<std::string> texts;
        storageStrings(texts);
        own->setStringValues(0, _length, texts.data());
    } else {
        std::vector<double> numbers;
        storageValues(numbers);
        own->setValues(0, _length, numbers.data());
    }
    // The elements are already copied at this point, since detaching can delete the storage they
    // came from.
    detach();
    attach(own);
    // The new storage begins with this vector's first element, so the old offset no longer
    // applies.
    _offset = 0;
}

// Returns the length reached, which is below n if the storage could not grow enough; insert()
// checks for that. New elements are not filled here.
unsigned int VXVector::setLength(unsigned int n)
{
    if (!_storage) {
        attach(new VXVectorStorageX(n, VXVectorStorageBase::storageDouble, 1));
        _offset = 0;
        _length = n;
    } else {
        // Growing a view whose storage goes on past its end would show, and let writes reach,
        // samples that another view of the same storage may hold: the view takes its own.
        if (n > _length && _offset + _length < _storage->count() && _storage->refCount() > 1)
            separate(n);
        // Read after separate(), which may have replaced both the storage and the offset.
        unsigned int count = _storage->count();
        _length = std::min(n, count - _offset);
        if (_length < n) {
            // At least doubles the storage, so that repeated add() calls seldom have to grow it.
            // With count 10, offset 4 and n 7, the larger of 11 and 20 is requested. The sums use
            // 64 bits so that they cannot wrap before the clamp.
            std::uint64_t const wanted = std::max(std::uint64_t(n) + _offset, std::uint64_t(count) * 2);
            _storage->growCapacity(clampToUnsigned(wanted));
            count = _storage->count();
            _length = std::min(n, count - _offset);
        }
    }
    refreshLastValue();
    return _length;
}

// Appending is an insertion at the end, so no element moves and the growth rules of setLength()
// apply.
unsigned int VXVector::add(double x)
{
    insert(_length, 1, x);
    return _length - 1;
}

unsigned int VXVector::add(std::string const& s)
{
    insert(_length, 1, s);
    return _length - 1;
}

bool VXVector::insert(unsigned int at, unsigned int n, double x)
{
    if (n == 0)
        return true;
    // The sum is taken in 64 bits, because a wrapped 32-bit length would look small and pass.
    if (at > _length || std::uint64_t(_length) + n > 0xFFFFFFFFu)
        return false;
    unsigned int const old = _length;
    if (setLength(_length + n) != old + n)
        return false;
    // Opens the gap before it is filled. With length 5, at 2 and n 3, the three elements from 2
    // move to 5, and places 2 to 4 are free. Storage and offset are read only now because
    // setLength() may have changed them.
    _storage->moveElements(_offset + at, _offset + at + n, old - at);
    if (_storage->type() == VXVectorStorageBase::storageString)
        // Rows stay aligned in a text vector too: it gets the number's text.
        _storage->fillString(_offset + at, n, x == notAvailable || !std::isfinite(x)
                                                   ? xNA
                                                   : decimalText(x));
    else
        _storage->fillValue(_offset + at, n, x);
    // setLength() read the last value before the move and the fill, so it has to be read again.
    refreshLastValue();
    return true;
}

bool VXVector::insert(unsigned int at, unsigned int n, std::string const& s)
{
    if (n == 0)
        return at <= _length;
    if (at > _length || std::uint64_t(_length) + n > 0xFFFFFFFFu)
        return false;
    unsigned int const old = _length;
    if (setLength(_length + n) != old + n)
        return false;
    // Moving comes before filling, or the new rows would overwrite elements that still have to be
    // shifted.
    _storage->moveElements(_offset + at, _offset + at + n, old - at);
    if (_storage->type() == VXVectorStorageBase::storageString)
        _storage->fillString(_offset + at, n, s);
    else
        // A number vector has no texts: the new rows are not available.
        _storage->fillValue(_offset + at, n, notAvailable);
    refreshLastValue();
    return true;
}

bool VXVector::remove(unsigned int first, unsigned int n)
{
    // The whole range must lie inside the vector; it is refused, not shortened. The 64-bit sum
    // keeps a huge n from wrapping past the test.
    if (n == 0 || std::uint64_t(first) + n > _length)
        return false;
    unsigned int const kept = _length - n;
    if (_storage->refCount() <= 1) {
        // As sole user the vector closes the gap in place. With length 10, first 2 and n 3, five
        // elements move from 5 to 2. The storage is not shrunk, so the freed places remain as room
        // to grow.
        _storage->moveElements(_offset + first + n, _offset + first, kept - first);
        _length = kept;
    } else {
        // Shared: this vector copies the kept elements into a storage of its own.
        VXVectorStorageX* own;
        if (hasStrings()) {
            std::vector<std::string> texts(_length);
            stringValues(0, _length, texts.data());
            texts.erase(texts.begin() + first, texts.begin() + first + n);
            own = new VXVectorStorageX(kept, VXVectorStorageBase::storageString, 1);
            own->setStringValues(0, kept, texts.data());
        } else {
            // values() includes the vector's own last value, so a kept interpolated end becomes a
            // stored element of the new storage.
            std::vector<double> numbers = values();
            numbers.erase(numbers.begin() + first, numbers.begin() + first + n);
            own = new VXVectorStorageX(std::move(numbers));
        }
        detach();
        attach(own);
        _offset = 0;
        _length = kept;
    }
    // The last value is the vector's own (an interpolated cut, an archived value): it is read
    // again only when the removal reached the end.
    if (std::uint64_t(first) + n > kept && hasNumbers())
        refreshLastValue();
    return true;
}

// --- Slices and copies ---

VXVector VXVector::sliceV(unsigned int first, unsigned int last) const
{
    VXVector slice;
    if (!_storage || _length == 0 || first > last || first >= _length)
        return slice;
    // Bounded by this vector's end: a slice never shows samples its source does not.
    std::uint64_t const wanted = std::uint64_t(last) - first + 1;
    // Both ends are inclusive. With first 0 and last 0xFFFFFFFF the count is 2^32, which would be
    // 0 in 32 bits, so it is limited before the cast.
    unsigned int const n = static_cast<unsigned int>(std::min<std::uint64_t>(wanted, _length - first));
    slice.attach(_storage);
    slice._offset = _offset + first;
    slice._length = n;
    if (isNumericType(_storage->type())) {
        // Taken from the sample ahead of the slice, so its first step stays a step. At the start
        // of the storage there is none, and 0 is used.
        slice._valueBefore = slice._offset == 0 ? 0 : _storage->value(slice._offset - 1);
        slice._lastValue = _storage->value(slice._offset + n - 1);
    }
    return slice;
}

VXVector VXVector::sliceAndInterpolateV(double a, double b) const
{
    VXVector slice;
    // Written as a negation so that NaN in either bound also gives an empty slice.
    if (!(a <= b) || !_storage || _length == 0)
        return slice;
    // Element i covers positions i to i + 1 and holds the value reached at i + 1. For 10, 20, 30,
    // 40, 50 cut from 1.25 to 3.5, lo is 1 and hi is 4, so the slice shows 20, 30, 40.
    unsigned int const lo = roundDownToUnsigned(a);
    unsigned int const hi = roundUpToUnsigned(b);
    if (!(lo < hi && lo < _length))
        return slice;
    unsigned int const n = std::min(hi - lo, _length - lo);
    slice.attach(_storage);
    slice._offset = _offset + lo;
    slice._length = n;

    double const previous = slice._offset == 0 ? _valueBefore : _storage->value(slice._offset - 1);
    double const first = _storage->value(slice._offset);
    slice._valueBefore = 0;
    // In that example the value before is 10 + 0.25 * (20 - 10) = 12.5. Not available is a huge
    // number and would ruin the interpolation, so both neighbours are tested and 0 stays
    // otherwise.
    if (previous != notAvailable && first != notAvailable)
        slice._valueBefore = previous + std::fmod(a, 1) * (first - previous);

    slice._lastValue = notAvailable;
    if (hi > _length) {
        // The end lies past this vector: no cut to interpolate at, and nothing past the end is read.
        slice._lastValue = _storage->value(slice._offset + n - 1);
    } else {
        // hi is at least 1 here because lo is below it, so the subtraction cannot wrap.
        unsigned int const end = _offset + hi - 1;
        double const previousEnd = end == 0 ? _valueBefore : _storage->value(end - 1);
        double const last = _storage->value(end);
        // The example gives 40 - (40 - 30) * (4 - 3.5) = 35. The steps of the slice are then 7.5,
        // 10 and 5, adding up to 35 - 12.5.
        if (previousEnd != notAvailable && last != notAvailable)
            slice._lastValue = last - (last - previousEnd) * (hi - b);
    }
    return slice;
}

// Returns a view of the whole storage, not a copy, so writes through it reach this vector's
// elements too.
VXVector VXVector::unsliceV() const
{
    if (!_storage || _storage->count() == 0)
        return VXVector();
    return VXVector(_storage);
}

VXVector VXVector::copyV(unsigned int first, unsigned int last) const
{
    if (last < first || first >= _length)
        return VXVector();
    // Limiting last first also keeps the count below from wrapping when a caller passes 0xFFFFFFFF
    // to mean the end.
    last = std::min(last, _length - 1);
    unsigned int const n = last - first + 1;
    VXVectorStorageBase::StorageType const type = _storage->type();
    if (isNumericType(type)) {
        std::vector<double> numbers(n);
        _storage->values(_offset + first, n, numbers.data());
        // Type and multiplier are kept, so the copy stores its numbers the way the source does.
        auto* own = new VXVectorStorageX(n, type, _storage->multiplier());
        own->setValues(0, n, numbers.data());
        VXVector copy(own);
        // From the first element on, a copy keeps this vector's own value before, so that the
        // first step of a copied slice stays a step and not the whole value.
        copy._valueBefore = first > 0 ? _storage->value(_offset + first - 1) : _valueBefore;
        return copy;
    }
    if (type == VXVectorStorageBase::storageString) {
        std::vector<std::string> texts(n);
        _storage->stringValues(_offset + first, n, texts.data());
        auto* own = new VXVectorStorageX(n, VXVectorStorageBase::storageString, 1);
        own->setStringValues(0, n, texts.data());
        VXVector copy(own);
        return copy;
    }
    return VXVector();
}

// The storage keeps its count elements while the length is 0, so adding up to that many needs no
// growth. Lengthening with setLength() alone shows the x values again.
VXVector VXVector::emptyV(unsigned int count, double x)
{
    VXVector v = repV(count, x);
    v.setLength(0);
    return v;
}

VXVector VXVector::repV(unsigned int count, double x)
{
    return VXVector(new VXVectorStorageX(std::vector<double>(count, x)));
}

VXVector VXVector::repV(unsigned int count, std::string const& s)
{
    auto* storage = new VXVectorStorageX(count, VXVectorStorageBase::storageString, 1);
    storage->fillString(0, count, s);
    return VXVector(storage);
}

VXVector VXVector::seqV(double from, double to, double step)
{
    if (!(from <= to))
        return VXVector();
    double const quotient = (to - from) / step;
    // A step of 0, a step against the direction, NaN or an endless range has no sequence.
    if (!std::isfinite(quotient) || quotient < 0 || quotient >= 2147483647.0)
        return VXVector();
    // The limit on the quotient keeps this sum in range. From 0 to 1 by 0.3 the quotient is about
    // 3.33, giving four values up to 0.9; the end appears only if a step lands on it.
    unsigned int const n = static_cast<unsigned int>(roundDownToInt(quotient)) + 1;
    std::vector<double> numbers(n);
    // Each value is computed from the start instead of adding the step repeatedly, so rounding
    // errors do not pile up.
    for (unsigned int k = 0; k < n; ++k)
        numbers[k] = from + step * k;
    return VXVector(new VXVectorStorageX(std::move(numbers)));
}

// --- Archive ---

void VXVector::encode(VXEncoder* encoder) const
{
    if (!encoder)
        return;
    // Both numbers are archived on their own because an interpolated cut cannot be recovered from
    // the stored samples.
    encoder->encode(idValueBefore, _valueBefore);
    encoder->encode(idLastValue, _lastValue);
    // Only the visible window is written, which is why decode() starts again at offset 0.
    if (_storage)
        _storage->encode(encoder->vectorArchive(idStorage), _offset, _length);
}

bool VXVector::decode(VXStructValue const& value)
{
    clear();
    auto* storage = new VXVectorStorageX(0, VXVectorStorageBase::storageDouble, 1);
    // Attached before anything is read, so that clear() in a failure also releases this storage
    // and leaves an empty vector.
    attach(storage);
    auto fail = [this] {
        clear();
        return false;
    };
    // The structure of the bytes is checked before the decoder walks through them.
    if (!VXVectorStorageX::wellFormed(value.buffer(), value.size()))
        return fail();

    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        unsigned int const wire = decoder.type();
        switch (decoder.id()) {
        case idValueBefore:
            if (wire != VXEncoder::wireDouble)
                return fail();
            _valueBefore = decoder.doubleValue();
            break;
        case idLastValue:
            if (wire != VXEncoder::wireDouble)
                return fail();
            // The last value may come before or after the storage field, since decoding the
            // storage does not touch it.
            _lastValue = decoder.doubleValue();
            break;
        case idStorage:
            if ((wire != VXEncoder::wireVector && wire != VXEncoder::wireStruct) ||
                !storage->decode(decoder.structValue()))
                return fail();
            break;
        default: {
            // An archive that holds the storage fields itself.
            if (!storage->decode(value))
                return fail();
            // The storage was read from the whole value, so its last element replaces any last
            // value read so far, and the loop ends here.
            unsigned int const count = storage->count();
            if (count > 0 && isNumericType(storage->type()))
                _lastValue = storage->value(count - 1);
            _offset = 0;
            _length = count;
            return true;
        }
        }
    }
    _offset = 0;
    // The vector shows all that was decoded. Without a storage field it stays on the storage
    // created with count 0.
    _length = storage->count();
    return true;
}
