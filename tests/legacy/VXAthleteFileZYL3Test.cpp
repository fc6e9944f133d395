/*
 * Loads athlete files built byte by byte from a fixture structure and checks what reaches the
 * athlete document: names, gender, tags and dated thresholds. An account found in the file's
 * dictionary is also passed to the home document, which the fixture registers with the test
 * application before a load. Other cases cover the accepted version range, zone classes with their
 * own versions, and files cut short, which must fail without damaging an account that is already
 * stored.
 */
#include "LegacyTestSupport.h"
#include "home/VXQuenlorAccount.h"
#include "legacy/VXAthleteFileZYL3.h"
#include "legacy/VXReaderZYL.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// The largest double stands for "no value"; it is what a lookup returns when no threshold applies.
constexpr double NA = DBL_MAX;

// Thresholds are dated by day serial. Taking today at run time lets the tests place entries just
// before and just after the current day.
std::int32_t today()
{
    return static_cast<std::int32_t>(VXDate::currentDate().serial());
}

class AthleteFile : public ::testing::Test {
protected:
    AthleteFile() { app.setHomeDocument(&home); }
    // The application holds only a pointer to home, and home is destroyed before app because
    // members go in reverse order of declaration. Clearing the pointer first keeps it from
    // dangling.
    ~AthleteFile() override { app.setHomeDocument(nullptr); }

    bool load(AthleteFileZYL3 const& file) { return loadBytes(athleteFileZYL3(file)); }
    bool loadBytes(std::string const& bytes)
    {
        // The reader points into the string it is given, so the bytes are kept in a member that
        // outlives it.
        data = bytes;
        auto source = memoryReader(data, "Rider_Rita.zyl4athlete");
        std::string error;
        return athlete.loadDocument(source.get(), "zyl4athlete", error);
    }
    double value(std::string const& name, std::int32_t serial)
    {
        return athlete.variableValue(name, VXDate(static_cast<unsigned int>(serial)), true);
    }

    LegacyTestApp app;
    LegacyHome home;
    LegacyAthlete athlete;
    std::string data;
};

TEST_F(AthleteFile, EveryVersionOpens)
{
    for (unsigned int version = 0; version <= 10; ++version) {
        LegacyAthlete doc;
        AthleteFileZYL3 f;
        f.version = version;
        f.zones = {{"CPowerZones", today() - 3, 1, {250}}};
        std::string const bytes = athleteFileZYL3(f);
        auto source = memoryReader(bytes);
        std::string error;
        ASSERT_TRUE(doc.loadDocument(source.get(), "zyl4athlete", error)) << version << error;
        EXPECT_EQ(doc.lastName(), "Rider");
        EXPECT_EQ(doc.firstName(), "Rita");
        // Older files carry less: gender is read from version 3 on and tags from version 9 on. A
        // version 2 file therefore leaves xFEMALE in place, while the zones and the account load
        // in every version.
        EXPECT_EQ(doc.gender(), version >= 3 ? xMALE : xFEMALE) << version;
        EXPECT_EQ(doc.tags().size(), version >= 9 ? 2u : 0u) << version;
        EXPECT_EQ(doc.variableValue(vSFTP, VXDate(static_cast<unsigned int>(today() - 3)), true), 250);
        EXPECT_EQ(doc.qlAccountUserName(), "rita");
    }
}

TEST_F(AthleteFile, NewerVersionIsRefused)
{
    AthleteFileZYL3 f;
    // Version 10 is the highest that opens. The refusal must come before anything is stored, so
    // the last name stays empty.
    f.version = 11;
    EXPECT_FALSE(load(f));
    EXPECT_EQ(athlete.lastName(), "");
}

TEST_F(AthleteFile, DatedThresholds)
{
    AthleteFileZYL3 f;
    // Heart rate zones list the threshold first and the maximum second. An entry dated tomorrow
    // must not yield a value, neither its own 170 nor the earlier 165. The pace is inversely
    // proportional to the stored number: 600 gives 62.1371, and 300 gives twice that, 124.2742.
    // Version 3 passes the number as a double, the older versions as an integer. A zone class the
    // loader does not know must not fail the load.
    f.zones = {{"CHeartrateZones", today() - 1, 1, {165, 190}},
               {"CHeartrateZones", today() + 1, 1, {170, 195}},
               {"CPowerZones", 40000, 0, {250}},
               {"CPowerZones", 40000, 1, {260}},
               {"CPaceZones", 40001, 3, {}, 600.0},
               {"CPaceZones", 40002, 2, {600}},
               {"CPaceZones", 40003, 0, {300}},
               {"CUnknownZones"},
               {"CPaceZones", 40004, 3, {}, 0.0}};
    ASSERT_TRUE(load(f));
    EXPECT_EQ(value(vTHR, today() - 1), 165);
    EXPECT_EQ(value(vMHR, today() - 1), 190);
    EXPECT_EQ(value(vTHR, today() + 1), NA);
    EXPECT_EQ(value(vSFTP, 40000), 260); // the same day replaced
    EXPECT_NEAR(value(vTRUNPACE, 40001), 62.1371, 1e-9);
    EXPECT_NEAR(value(vTRUNPACE, 40002), 62.1371, 1e-9);
    EXPECT_NEAR(value(vTRUNPACE, 40003), 124.2742, 1e-9);
    // A threshold of 0 gives no pace rather than an infinite one.
    EXPECT_EQ(value(vTRUNPACE, 40004), NA);
}

TEST_F(AthleteFile, ZoneVersionsAboveTheirLimitFail)
{
    // Each version is one above the highest that the tests above load for its class: 3 for pace
    // and 1 for the other two.
    for (auto const& [name, version] : std::vector<std::pair<std::string, unsigned int>>{
             {"CPaceZones", 4}, {"CHeartrateZones", 2}, {"CPowerZones", 2}}) {
        LegacyAthlete doc;
        AthleteFileZYL3 f;
        f.zones = {{name, 40000, version, {1, 2}, 1.0}};
        std::string const bytes = athleteFileZYL3(f);
        auto source = memoryReader(bytes);
        std::string error;
        EXPECT_FALSE(doc.loadDocument(source.get(), "zyl4athlete", error)) << name;
    }
}

TEST_F(AthleteFile, AccountGoesToTheHomeDocument)
{
    ASSERT_TRUE(load(AthleteFileZYL3{}));
    VXQuenlorAccount account;
    ASSERT_TRUE(home.quenlorAccountForUserName("rita", account));
    EXPECT_EQ(account.pass(), "secret");
}

TEST_F(AthleteFile, AccountEdgeCases)
{
    AthleteFileZYL3 empty;
    // An empty user name stores no account, even with a password beside it.
    empty.dictionary = {{"USERNAME", ""}, {"PASSWORD", "x"}};
    ASSERT_TRUE(load(empty));
    EXPECT_TRUE(home.accounts().empty());

    LegacyAthlete other;
    AthleteFileZYL3 noPassword;
    // A missing password still stores the account, with an empty one.
    noPassword.dictionary = {{"USERNAME", "bob"}};
    std::string const bytes = athleteFileZYL3(noPassword);
    auto source = memoryReader(bytes);
    std::string error;
    ASSERT_TRUE(other.loadDocument(source.get(), "zyl4athlete", error));
    VXQuenlorAccount account;
    ASSERT_TRUE(home.quenlorAccountForUserName("bob", account));
    EXPECT_EQ(account.pass(), "");
}

TEST_F(AthleteFile, CutDictionaryKeepsTheStoredAccount)
{
    VXQuenlorAccount good;
    good.setUserName("rita");
    good.setPass("secret");
    home.setQuenlorAccount(good);
    AthleteFileZYL3 f;
    f.version = 4; // the dictionary is the last block
    f.dictionary = {{"USERNAME", "rita"}, {"PASSWORD", "secret"}};
    std::string const whole = athleteFileZYL3(f);
    // Cut inside the password: the user name was read, the password was not.
    ASSERT_FALSE(loadBytes(whole.substr(0, whole.size() - 3)));
    VXQuenlorAccount account;
    ASSERT_TRUE(home.quenlorAccountForUserName("rita", account));
    EXPECT_EQ(account.pass(), "secret");
}

TEST_F(AthleteFile, NamesInWindows1252Survive)
{
    AthleteFileZYL3 f;
    // Byte FC in Windows-1252 is the two bytes C3 BC in UTF-8, and E9 is C3 A9. The spaces around
    // the first name are trimmed as well.
    f.lastName = "M\xFCller";
    f.firstName = "  Ren\xE9  ";
    ASSERT_TRUE(load(f));
    EXPECT_EQ(athlete.lastName(), "M\xC3\xBCller");
    EXPECT_EQ(athlete.firstName(), "Ren\xC3\xA9");
}

TEST_F(AthleteFile, EveryCutFails)
{
    AthleteFileZYL3 f;
    f.richTiles = false;
    f.zones = {{"CHeartrateZones", 40000, 1, {165, 190}}, {"CPaceZones", 40001, 3, {}, 600.0}};
    std::string const whole = athleteFileZYL3(f);
    // The complete file has to load first; otherwise the cuts below could fail for a reason that
    // has nothing to do with their length.
    ASSERT_TRUE(loadBytes(whole));
    expectEveryCutFails(whole, [](std::string const& cut) {
        LegacyAthlete doc;
        auto source = memoryReader(cut);
        std::string error;
        return doc.loadDocument(source.get(), "zyl4athlete", error);
    });
}

TEST_F(AthleteFile, WithoutAHomeDocumentTheAccountStaysWithTheAthlete)
{
    // Undoes the registration made by the fixture. The load must then succeed with nowhere to pass
    // the account, and the user name is still kept on the athlete.
    app.setHomeDocument(nullptr);
    ASSERT_TRUE(load(AthleteFileZYL3{}));
    EXPECT_EQ(athlete.qlAccountUserName(), "rita");
}

} // namespace
