#pragma once

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// JSON document model with its writer and reader. Every access states the kind it needs: asking
// a value for something it does not hold throws std::runtime_error. Parse failures are results:
// json::Deserialize gives the null value.
namespace json {

enum ValueType {
    NullVal = 0,
    StringVal = 1,
    IntVal = 2,
    FloatVal = 3,
    DoubleVal = 4,
    ObjectVal = 5,
    ArrayVal = 6,
    BoolVal = 7
};

class Object;
class Array;

class Value {
public:
    Value() : mValueType(NullVal), mBoolVal(false), mDoubleVal(0) {}
    Value(int n) : mValueType(IntVal), mBoolVal(false), mIntVal(n) {}
    Value(float x) : mValueType(FloatVal), mBoolVal(false), mFloatVal(x) {}
    Value(double x) : mValueType(DoubleVal), mBoolVal(false), mDoubleVal(x) {}
    Value(char const* text);
    Value(std::string const& text);
    Value(std::string&& text);
    Value(bool b) : mValueType(BoolVal), mBoolVal(b), mDoubleVal(0) {}
    Value(Object const& object);
    Value(Array const& array);
    Value(Object&& object);
    Value(Array&& array);
    Value(Value const& other);
    Value(Value&& other) noexcept : mValueType(other.mValueType), mBoolVal(other.mBoolVal)
    {
        takePayload(other);
    }
    Value& operator=(Value const& other);
    Value& operator=(Value&& other) noexcept
    {
        if (this != &other) {
            // Free our payload only after taking other's: other may live inside it.
            Value old(std::move(*this));
            mValueType = other.mValueType;
            mBoolVal = other.mBoolVal;
            takePayload(other);
        }
        return *this;
    }
    ~Value()
    {
        if (ownsPayload())
            release();
    }

    ValueType GetType() const { return mValueType; }
    bool IsNumeric() const { return mValueType == IntVal || mValueType == FloatVal || mValueType == DoubleVal; }

    // Members of an object, elements of an array, 1 for every other kind.
    size_t size() const;
    void Clear();

    int ToInt() const;
    float ToFloat() const;
    double ToDouble() const;
    bool ToBool() const;
    std::string const& ToString() const;
    Object const& ToObject() const;
    Array const& ToArray() const;

    operator int() const { return ToInt(); }
    operator float() const { return ToFloat(); }
    operator double() const { return ToDouble(); }
    operator bool() const { return ToBool(); }
    operator std::string() const { return ToString(); }
    operator Object() const;
    operator Array() const;

    // Element of an array. The writable form throws std::out_of_range past the end; the
    // read-only form gives a null value there.
    Value& operator[](unsigned long index);
    Value const& operator[](unsigned long index) const;

    // Member of an object. The writable form inserts a missing name as null; the read-only
    // form gives a null value for it and leaves the object alone.
    Value& operator[](std::string const& name);
    Value& operator[](char const* name);
    Value const& operator[](std::string const& name) const;
    Value const& operator[](char const* name) const;

    bool HasKey(std::string const& name) const;
    // Index of the first listed name the object lacks, -1 when it has them all.
    int HasKeys(std::vector<std::string> const& names) const;
    int HasKeys(char const** names, int count) const;

protected:
    ValueType mValueType;
    bool mBoolVal;
    // One number or one owned payload, by kind. The int, float and double forms of a number are
    // derived from the form it was made with when asked for.
    union {
        int mIntVal;
        float mFloatVal;
        double mDoubleVal;
        std::string* mStringVal;
        Object* mObjectVal;
        Array* mArrayVal;
    };

private:
    bool ownsPayload() const { return mValueType == StringVal || mValueType == ObjectVal || mValueType == ArrayVal; }
    // Takes other's number or payload; other becomes null.
    void takePayload(Value& other)
    {
        std::memcpy(static_cast<void*>(&mDoubleVal), &other.mDoubleVal, sizeof mDoubleVal);
        other.mValueType = NullVal;
    }
    void copyFrom(Value const& other);
    void release();
    Object& objectForWriting();
    Object const& objectForReading() const;
};

class Object {
public:
    using ValueMap = std::map<std::string, Value>;
    using iterator = ValueMap::iterator;
    using const_iterator = ValueMap::const_iterator;

    Object();
    Object(Object const& other);
    Object(Object&& other) noexcept;
    Object& operator=(Object const& other);
    Object& operator=(Object&& other) noexcept;
    ~Object();

    Value& operator[](std::string const& name);
    Value& operator[](char const* name);
    // A missing name gives a null value; the object is not changed.
    Value const& operator[](std::string const& name) const;
    Value const& operator[](char const* name) const;

    iterator find(std::string const& name) { return mValues.find(name); }
    const_iterator find(std::string const& name) const { return mValues.find(name); }
    iterator begin() { return mValues.begin(); }
    iterator end() { return mValues.end(); }
    const_iterator begin() const { return mValues.begin(); }
    const_iterator end() const { return mValues.end(); }

    bool HasKey(std::string const& name) const;
    int HasKeys(std::vector<std::string> const& names) const;
    int HasKeys(char const** names, int count) const;

    size_t size() const { return mValues.size(); }
    void Clear() { mValues.clear(); }

protected:
    ValueMap mValues;
};

class Array {
public:
    using ValueVector = std::vector<Value>;
    using iterator = ValueVector::iterator;
    using const_iterator = ValueVector::const_iterator;

    Array();
    Array(Array const& other);
    Array(Array&& other) noexcept;
    Array& operator=(Array const& other);
    Array& operator=(Array&& other) noexcept;
    ~Array();

    void push_back(Value const& value);
    void push_back(Value&& value);
    // Inserts before index; index == size() appends. Throws std::out_of_range beyond that.
    void insert(unsigned long index, Value const& value);

    // The writable form throws std::out_of_range past the end; the read-only form gives null.
    Value& operator[](unsigned long index);
    Value const& operator[](unsigned long index) const;

    iterator find(Value const& value);
    const_iterator find(Value const& value) const;
    bool HasValue(Value const& value) const;

    iterator begin() { return mValues.begin(); }
    iterator end() { return mValues.end(); }
    const_iterator begin() const { return mValues.begin(); }
    const_iterator end() const { return mValues.end(); }

    size_t size() const { return mValues.size(); }
    void Clear() { mValues.clear(); }

protected:
    ValueVector mValues;
};

bool operator==(Value const& a, Value const& b);
bool operator==(Object const& a, Object const& b);
bool operator==(Array const& a, Array const& b);

// Compact text of an object or array value; the empty text for every other kind.
std::string Serialize(Value const& value);

// The object or array that the text holds; the null value for anything else and when the
// outermost container cannot be read. A nested object or array that cannot be read is null in
// its parent, and the rest is read.
Value Deserialize(std::string const& text);

} // namespace json

// Compact text of a value of any kind, and of an array.
std::string SerializeValue(json::Value const& value);
std::string SerializeArray(json::Array const& array);
