#pragma once

#include "legacy/VXReaderZYL.h"

#include <cstdint>
#include <string>

// One success flag over a reader: each read happens only while the flag holds, and a failed read
// or a refused value clears it. The previous edition's readers are written as runs of these.
class VXStepsZYL3 {
public:
    explicit VXStepsZYL3(VXReaderZYL& reader) : reader(reader) {}

    VXReaderZYL& reader;
    bool ok = true;

    bool check(bool result) { return ok = ok && result; }
    void unsignedValue(unsigned int& v) { if (ok) ok = reader.readUnsigned(v); }
    void intValue(int& v) { if (ok) ok = reader.readInt(v); }
    void doubleValue(double& v) { if (ok) ok = reader.readDouble(v); }
    void date(VXDate& v) { if (ok) ok = reader.readDate(v); }
    void time(VXTime& v) { if (ok) ok = reader.readTime(v); }
    void string(std::string& v) { if (ok) ok = reader.readString(v); }
    void stringRaw(std::string& v) { if (ok) ok = reader.readStringRaw(v); }
    void listCount(unsigned int& v) { if (ok) ok = reader.readListCount(v); }
    void className(std::string& v) { if (ok) ok = reader.readClass(v); }
    // A version above its limit is refused.
    unsigned int version(unsigned int limit)
    {
        unsigned int v = 0;
        unsignedValue(v);
        if (ok && v > limit)
            ok = false;
        return v;
    }
    void skipInts(unsigned int count)
    {
        int v = 0;
        for (unsigned int i = 0; i < count && ok; ++i)
            intValue(v);
    }
    void skipUnsigned() { unsigned int v = 0; unsignedValue(v); }
    void skipDouble() { double v = 0; doubleValue(v); }
    void skipDate() { VXDate v; date(v); }
    void skipString() { std::string v; string(v); }
    int intOr0()
    {
        int v = 0;
        intValue(v);
        return v;
    }
};
