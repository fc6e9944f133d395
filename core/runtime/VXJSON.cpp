/*
 * Implements a JSON tree in which a Value holds a number or bool in place, or owns one heap
 * string, Object or Array whose members are Values again. The kind tag decides which union member
 * may be read and whether there is anything to delete, so it has to change in step with the
 * payload. Getters check the tag and throw on a mismatch, while the three numeric kinds convert
 * into one another. Subscripts and key tests on a Value forward to the container it holds. Copies
 * are deep, and assignments secure the new contents before dropping the old.
 */
#include "runtime/VXJSON.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace json {

namespace {

char const* const kNumericRequired = "json mValueType==IsNumeric() required";
char const* const kBoolRequired = "json mValueType==BoolVal required";
char const* const kStringRequired = "json mValueType==StringVal required";
char const* const kObjectRequired = "json mValueType==ObjectVal required";
char const* const kArrayRequired = "json mValueType==ArrayVal required";

// What read-only lookups of a missing member or element give.
Value const& nullValue()
{
    // One constant serves every failed lookup, so the returned reference outlives the container
    // that was searched.
    static Value const null;
    return null;
}

// Truncation toward zero, saturated at the int limits; NaN gives 0 (a plain cast would be
// undefined for these).
int truncateToInt(double x)
{
    if (std::isnan(x))
        return 0;
    // Both limits are exact as doubles, so whatever passes the two tests fits an int after
    // truncation: 3.9 gives 3 and -3.9 gives -3.
    if (x >= 2147483647.0)
        return INT_MAX;
    if (x <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(x);
}

float narrowToFloat(double x)
{
    // A finite double beyond the float range becomes an infinity of the same sign, since casting
    // it would be undefined. Infinities and NaN pass through the cast unchanged in kind.
    if (std::isfinite(x) && std::fabs(x) > FLT_MAX)
        return x > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(x);
}

} // namespace

// ---- Value ----

static_assert(sizeof(void*) <= sizeof(double), "the payload union is one double wide");

// A null pointer becomes the empty string, because std::string cannot be built from null.
Value::Value(char const* text) : mValueType(StringVal), mBoolVal(false), mStringVal(new std::string(text ? text : ""))
{
}

Value::Value(std::string const& text) : mValueType(StringVal), mBoolVal(false), mStringVal(new std::string(text)) {}

Value::Value(std::string&& text)
    : mValueType(StringVal), mBoolVal(false), mStringVal(new std::string(std::move(text)))
{
}

Value::Value(Object const& object) : mValueType(ObjectVal), mBoolVal(false), mObjectVal(new Object(object)) {}

Value::Value(Array const& array) : mValueType(ArrayVal), mBoolVal(false), mArrayVal(new Array(array)) {}

Value::Value(Object&& object) : mValueType(ObjectVal), mBoolVal(false), mObjectVal(new Object(std::move(object)))
{
}

Value::Value(Array&& array) : mValueType(ArrayVal), mBoolVal(false), mArrayVal(new Array(std::move(array))) {}

// Delegating to Value() first makes this a complete null value. If an allocation in copyFrom
// throws, the destructor runs and finds nothing to free.
Value::Value(Value const& other) : Value() { copyFrom(other); }

Value& Value::operator=(Value const& other)
{
    if (this != &other) {
        // Copy first: other may live inside what this value owns.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The pointer bits stay in the union after the delete; only the change to NullVal keeps the
// destructor from freeing them a second time.
void Value::release()
{
    switch (mValueType) {
    case StringVal:
        delete mStringVal;
        break;
    case ObjectVal:
        delete mObjectVal;
        break;
    case ArrayVal:
        delete mArrayVal;
        break;
    default:
        break;
    }
    mValueType = NullVal;
}

// The target must own nothing on entry, as its payload is overwritten without being freed. The
// kind is set last, so a throwing allocation leaves the target null instead of tagged as owner of
// a pointer it never got.
void Value::copyFrom(Value const& other)
{
    switch (other.mValueType) {
    case StringVal:
        mStringVal = new std::string(*other.mStringVal);
        break;
    case ObjectVal:
        mObjectVal = new Object(*other.mObjectVal);
        break;
    case ArrayVal:
        mArrayVal = new Array(*other.mArrayVal);
        break;
    default:
        // Copies the full width of the union, which covers an int, a float or a double without
        // asking which one is there.
        std::memcpy(static_cast<void*>(&mDoubleVal), &other.mDoubleVal, sizeof mDoubleVal);
        break;
    }
    mBoolVal = other.mBoolVal;
    mValueType = other.mValueType;
}

size_t Value::size() const
{
    if (mValueType == ObjectVal)
        return mObjectVal->size();
    if (mValueType == ArrayVal)
        return mArrayVal->size();
    return 1;
}

void Value::Clear() { release(); }

int Value::ToInt() const
{
    switch (mValueType) {
    case IntVal:
        return mIntVal;
    case FloatVal:
        return truncateToInt(mFloatVal);
    case DoubleVal:
        return truncateToInt(mDoubleVal);
    default:
        throw std::runtime_error(kNumericRequired);
    }
}

float Value::ToFloat() const
{
    switch (mValueType) {
    case IntVal:
        // A float has 24 significant bits, so large ints are rounded: 16777217 comes back as
        // 16777216.
        return static_cast<float>(mIntVal);
    case FloatVal:
        return mFloatVal;
    case DoubleVal:
        return narrowToFloat(mDoubleVal);
    default:
        throw std::runtime_error(kNumericRequired);
    }
}

double Value::ToDouble() const
{
    switch (mValueType) {
    case IntVal:
        return static_cast<double>(mIntVal);
    case FloatVal:
        return static_cast<double>(mFloatVal);
    case DoubleVal:
        return mDoubleVal;
    default:
        throw std::runtime_error(kNumericRequired);
    }
}

bool Value::ToBool() const
{
    if (mValueType != BoolVal)
        throw std::runtime_error(kBoolRequired);
    return mBoolVal;
}

// The reference points into this value's own payload and dies when the value is cleared,
// reassigned or destroyed. ToObject and ToArray follow the same rule.
std::string const& Value::ToString() const
{
    if (mValueType != StringVal)
        throw std::runtime_error(kStringRequired);
    return *mStringVal;
}

Object const& Value::ToObject() const { return objectForReading(); }

Array const& Value::ToArray() const
{
    if (mValueType != ArrayVal)
        throw std::runtime_error(kArrayRequired);
    return *mArrayVal;
}

// The conversion copies the whole subtree, unlike ToObject, which only refers to it.
Value::operator Object() const { return ToObject(); }

Value::operator Array() const { return ToArray(); }

Object& Value::objectForWriting()
{
    if (mValueType != ObjectVal)
        throw std::runtime_error(kObjectRequired);
    return *mObjectVal;
}

Object const& Value::objectForReading() const
{
    if (mValueType != ObjectVal)
        throw std::runtime_error(kObjectRequired);
    return *mObjectVal;
}

Value& Value::operator[](unsigned long index)
{
    if (mValueType != ArrayVal)
        throw std::runtime_error(kArrayRequired);
    return (*mArrayVal)[index];
}

Value const& Value::operator[](unsigned long index) const
{
    if (mValueType != ArrayVal)
        throw std::runtime_error(kArrayRequired);
    // The cast picks the read-only overload, which gives null past the end; through the plain
    // pointer the throwing one would be chosen.
    return static_cast<Array const&>(*mArrayVal)[index];
}

// A null value does not turn into an object here: it throws like any other kind, so an Object must
// be assigned before members are added.
Value& Value::operator[](std::string const& name) { return objectForWriting()[name]; }

Value& Value::operator[](char const* name) { return objectForWriting()[name]; }

Value const& Value::operator[](std::string const& name) const { return objectForReading()[name]; }

Value const& Value::operator[](char const* name) const { return objectForReading()[name]; }

bool Value::HasKey(std::string const& name) const { return objectForReading().HasKey(name); }

int Value::HasKeys(std::vector<std::string> const& names) const { return objectForReading().HasKeys(names); }

int Value::HasKeys(char const** names, int count) const { return objectForReading().HasKeys(names, count); }

// ---- Object ----

Object::Object() = default;
Object::Object(Object const& other) = default;
Object::Object(Object&& other) noexcept = default;
Object::~Object() = default;

Object& Object::operator=(Object const& other)
{
    if (this != &other) {
        // The copy is complete before anything here changes, so a failed allocation leaves the
        // object as it was, and other may sit inside one of the members being replaced.
        ValueMap copy(other.mValues);
        mValues.swap(copy);
    }
    return *this;
}

Object& Object::operator=(Object&& other) noexcept
{
    if (this != &other) {
        // The old members end up in taken and are destroyed on leaving the block, after other has
        // been emptied. That order matters when other is nested in one of them. The clear is
        // needed because a moved-from map is only promised to be valid, not empty.
        ValueMap taken(std::move(other.mValues));
        other.mValues.clear();
        mValues.swap(taken);
    }
    return *this;
}

// A reference to a member stays valid while other names are added, since map nodes do not move.
Value& Object::operator[](std::string const& name) { return mValues[name]; }

Value& Object::operator[](char const* name) { return mValues[name ? name : ""]; }

Value const& Object::operator[](std::string const& name) const
{
    auto found = mValues.find(name);
    return found == mValues.end() ? nullValue() : found->second;
}

Value const& Object::operator[](char const* name) const { return (*this)[std::string(name ? name : "")]; }

bool Object::HasKey(std::string const& name) const { return mValues.find(name) != mValues.end(); }

// With "a" and "c" present, asking for "a", "b", "c" gives 1. An empty list gives -1, as nothing
// is lacking.
int Object::HasKeys(std::vector<std::string> const& names) const
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (!HasKey(names[i]))
            return static_cast<int>(i);
    }
    return -1;
}

int Object::HasKeys(char const** names, int count) const
{
    for (int i = 0; i < count; ++i) {
        if (!HasKey(names[i] ? names[i] : ""))
            return i;
    }
    return -1;
}

// ---- Array ----

Array::Array() = default;
Array::Array(Array const& other) = default;
Array::Array(Array&& other) noexcept = default;
Array::~Array() = default;

Array& Array::operator=(Array const& other)
{
    if (this != &other) {
        ValueVector copy(other.mValues);
        mValues.swap(copy);
    }
    return *this;
}

Array& Array::operator=(Array&& other) noexcept
{
    if (this != &other) {
        // As with Object, the old elements must outlive the emptying of other, which may be nested
        // in one of them.
        ValueVector taken(std::move(other.mValues));
        other.mValues.clear();
        mValues.swap(taken);
    }
    return *this;
}

void Array::push_back(Value const& value) { mValues.push_back(value); }

void Array::push_back(Value&& value) { mValues.push_back(std::move(value)); }

void Array::insert(unsigned long index, Value const& value)
{
    if (index > mValues.size())
        throw std::out_of_range("json array insertion index out of range");
    // The value may be an element of this very array, and the insertion shifts or reallocates the
    // elements, so it is copied out first.
    Value copy(value);
    mValues.insert(mValues.begin() + static_cast<std::ptrdiff_t>(index), std::move(copy));
}

// The reference is good only until the vector reallocates or shifts its elements, so it should not
// be held across push_back or insert.
Value& Array::operator[](unsigned long index)
{
    if (index >= mValues.size())
        throw std::out_of_range("json array index out of range");
    return mValues[index];
}

Value const& Array::operator[](unsigned long index) const
{
    return index < mValues.size() ? mValues[index] : nullValue();
}

// A linear search by the operator== below: the int 2 finds a stored 2.0, and containers are
// compared in depth.
Array::iterator Array::find(Value const& value)
{
    for (auto it = mValues.begin(); it != mValues.end(); ++it) {
        if (*it == value)
            return it;
    }
    return mValues.end();
}

Array::const_iterator Array::find(Value const& value) const
{
    for (auto it = mValues.begin(); it != mValues.end(); ++it) {
        if (*it == value)
            return it;
    }
    return mValues.end();
}

bool Array::HasValue(Value const& value) const { return find(value) != end(); }

// ---- equality ----

bool operator==(Value const& a, Value const& b)
{
    ValueType ta = a.GetType();
    ValueType tb = b.GetType();
    // Numbers compare by value across kinds, so the int 1 equals the double 1.0. NaN equals
    // nothing, itself included.
    if (a.IsNumeric() && b.IsNumeric()) {
        if (ta == tb) {
            if (ta == IntVal)
                return a.ToInt() == b.ToInt();
            if (ta == FloatVal)
                return a.ToFloat() == b.ToFloat();
            return a.ToDouble() == b.ToDouble();
        }
        // The float is widened, not the double narrowed, so 0.1f and 0.1 differ. An int converts
        // to double exactly.
        if (ta == DoubleVal || tb == DoubleVal)
            return a.ToDouble() == b.ToDouble();
        // An int with a float compares as two floats.
        return a.ToFloat() == b.ToFloat();
    }
    if (ta != tb)
        return false;
    switch (ta) {
    case NullVal:
        return true;
    case StringVal:
        return a.ToString() == b.ToString();
    case BoolVal:
        return a.ToBool() == b.ToBool();
    case ObjectVal:
        return a.ToObject() == b.ToObject();
    case ArrayVal:
        return a.ToArray() == b.ToArray();
    default:
        return false;
    }
}

bool operator==(Object const& a, Object const& b)
{
    if (a.size() != b.size())
        return false;
    // Both maps iterate in sorted name order, so equal objects line up pair by pair whatever order
    // their members were added in. The size check above keeps ib from running past its end.
    auto ib = b.begin();
    for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !(ia->second == ib->second))
            return false;
    }
    return true;
}

bool operator==(Array const& a, Array const& b)
{
    if (a.size() != b.size())
        return false;
    // Order counts here: the same elements in other positions make unequal arrays.
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i]))
            return false;
    }
    return true;
}

} // namespace json
