#pragma once

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace workouttest {

// The bytes of an archive as written.
inline std::string written(VXEncoder& encoder)
{
    VXMemoryWriter writer("test");
    encoder.write(&writer);
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

// Calls read with the body of the first field with that id inside the outer archive's struct.
template <class Read>
bool readInner(VXEncoder& outer, unsigned int id, Read read)
{
    std::string const bytes = written(outer);
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                          "test");
    VXDecoder top(&reader);
    if (!top.decodeNext())
        return false;
    VXDecoder inner(top.structValue());
    while (inner.decodeNext()) {
        if (inner.id() == id) {
            read(inner.structValue());
            return true;
        }
    }
    return false;
}

} // namespace workouttest

#include "TestDocument.h"
#include "runtime/VXDate.h"

#include <cfloat>
#include <map>

namespace workouttest {

// An athlete document as the workout sees it: names, a folder, a service user name and dated
// values ("weight" and the thresholds) in force from their dates on.
class FakeAthlete : public TestDocument {
public:
    explicit FakeAthlete(std::string const& path = "/data/Bell Ann/Bell Ann.zyl4athlete")
        : TestDocument(path, "athletedocument")
    {
    }

    std::string first = "Ann";
    std::string last = "Bell";
    std::string folder = "Bell Ann";
    std::string serviceUser = "ann@example.com";
    // variable -> (date serial -> value)
    std::map<std::string, std::map<unsigned int, double>> values;

    double athleteValueOnDate(std::string const& variable, VXDate const& date, bool exact) const override
    {
        auto const v = values.find(variable);
        if (v == values.end())
            return DBL_MAX;
        auto it = v->second.upper_bound(date.serial());
        if (it == v->second.begin())
            return DBL_MAX;
        --it;
        if (exact && it->first != date.serial())
            return DBL_MAX;
        return it->second;
    }
    std::string athleteGivenName() const override { return first; }
    std::string athleteFamilyName() const override { return last; }
    std::string athleteDisplayName() const override { return first + " " + last; }
    std::string athleteFolderName() const override { return folder; }
    std::string athleteServiceUserName() const override { return serviceUser; }
};

// A home document with one stored service account.
class FakeHome : public TestDocument {
public:
    FakeHome() : TestDocument("/data/ZYL4.zyl4home", "homedocument") {}

    std::string accountUser = "ann@example.com";
    int accountId = 31415;

    bool serviceUserIdForUserName(std::string const& userName, int& userId) const override
    {
        if (userName != accountUser)
            return false;
        userId = accountId;
        return true;
    }
};

} // namespace workouttest
