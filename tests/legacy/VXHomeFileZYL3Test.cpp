/*
 * Loads home files built from a fixture structure and checks the athletes, accounts, name map and
 * tags that reach the home document. Blocks are read in order and stored as they are read, so a
 * failure in a later block leaves the earlier ones in place. The cases cover the accepted
 * versions, the conditions an account must meet, cut files and athlete counts that do not match
 * the data.
 */
#include "LegacyTestSupport.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXQuenlorAccount.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class HomeFile : public ::testing::Test {
protected:
    bool load(HomeFileZYL3 const& file) { return loadBytes(homeFileZYL3(file)); }
    bool loadBytes(std::string const& bytes)
    {
        // The reader does not copy the bytes, so the member keeps them alive for as long as it
        // reads.
        data = bytes;
        auto source = memoryReader(data, "Tessendorfia.dat");
        std::string error;
        return home.loadDocument(source.get(), "dat", error);
    }
    std::vector<VXAthleteCacheItem const*> athletes()
    {
        // Collects the athletes in the document's own order, so that tests can pick them by index.
        std::vector<VXAthleteCacheItem const*> list;
        for (auto it = home.beginAthlete(); it != home.endAthlete(); ++it)
            list.push_back(*it);
        return list;
    }

    LegacyTestApp app;
    LegacyHome home;
    std::string data;
};

TEST_F(HomeFile, EveryVersionOpens)
{
    // Accounts appear from version 3, tags from version 8 and the name map from version 10; below
    // those versions the result is simply empty. The list is sorted by name, so "Alpha" comes
    // first and the tagged rider second.
    for (unsigned int version = 0; version <= 11; ++version) {
        LegacyHome doc;
        HomeFileZYL3 f;
        f.version = version;
        std::string const bytes = homeFileZYL3(f);
        auto source = memoryReader(bytes);
        std::string error;
        ASSERT_TRUE(doc.loadDocument(source.get(), "dat", error)) << version << " " << error;
        ASSERT_EQ(doc.athleteCount(), 2u);
        VXAthleteCacheItem const* first = *doc.beginAthlete();
        EXPECT_EQ(first->lastName(), "Alpha"); // sorted by name
        EXPECT_EQ(doc.accounts().size(), version >= 3 ? 1u : 0u) << version;
        EXPECT_EQ(doc.zyl3ToQl("Rider, Rita"), version >= 10 ? "rita.ql" : "") << version;
        VXAthleteCacheItem const* rider = *std::next(doc.beginAthlete());
        EXPECT_EQ(rider->hasTag("Club") && rider->beginTag() != rider->endTag(), version >= 8) << version;
    }
}

TEST_F(HomeFile, NewerVersionFails)
{
    HomeFileZYL3 f;
    // Version 11 is the last that opens. A newer file is turned down before any athlete is added.
    f.version = 12;
    EXPECT_FALSE(load(f));
    EXPECT_EQ(home.athleteCount(), 0u);
}

TEST_F(HomeFile, NamesAndTags)
{
    HomeFileZYL3 f;
    // Names keep their spaces, but tags are trimmed and compared without regard to case: " Club "
    // is stored as "Club", and "club" is then dropped as a duplicate.
    f.athletes = {{" Spaced ", " Name ", {" Club ", "club", "Masters"}}};
    ASSERT_TRUE(load(f));
    ASSERT_EQ(athletes().size(), 1u);
    VXAthleteCacheItem const* a = athletes()[0];
    EXPECT_EQ(a->lastName(), " Spaced ");
    EXPECT_EQ(a->firstName(), " Name ");
    std::vector<std::string> tags(a->beginTag(), a->endTag());
    EXPECT_EQ(tags, (std::vector<std::string>{"Club", "Masters"}));
    EXPECT_EQ(a->relativePath(), "");
}

TEST_F(HomeFile, Accounts)
{
    // An account is stored only when the keys are in upper case, the password is not empty and
    // entry "3204" is "1". For a repeated key the last value counts, so "1" followed by "0" stores
    // nothing. The user name is trimmed, which is why " rita " is found as "rita" below.
    struct { StringPairsZYL3 dictionary; bool stored; } const cases[] = {
        {{{"USERNAME", " rita "}, {"PASSWORD", "secret"}, {"3204", "1"}}, true},
        {{{"USERNAME", "rita"}, {"PASSWORD", "secret"}}, false},
        {{{"USERNAME", "rita"}, {"PASSWORD", "secret"}, {"3204", "2"}}, false},
        {{{"username", "rita"}, {"password", "secret"}, {"3204", "1"}}, false},
        {{{"USERNAME", "rita"}, {"PASSWORD", ""}, {"3204", "1"}}, false},
        {{{"USERNAME", "rita"}, {"PASSWORD", "secret"}, {"3204", "1"}, {"3204", "0"}}, false},
    };
    for (auto const& c : cases) {
        LegacyHome doc;
        HomeFileZYL3 f;
        f.dictionary = c.dictionary;
        std::string const bytes = homeFileZYL3(f);
        auto source = memoryReader(bytes);
        std::string error;
        ASSERT_TRUE(doc.loadDocument(source.get(), "dat", error));
        EXPECT_EQ(doc.accounts().size(), c.stored ? 1u : 0u);
        VXQuenlorAccount account;
        if (c.stored) {
            ASSERT_TRUE(doc.quenlorAccountForUserName("rita", account));
            EXPECT_EQ(account.pass(), "secret");
            EXPECT_EQ(account.userType(), 2);
        }
    }
}

TEST_F(HomeFile, NameMap)
{
    HomeFileZYL3 f;
    // Dashes or blanks stand for no link and give the same empty result as a name that was never
    // mapped. A repeated name takes its later value, trimmed.
    f.nameMap = {{"A, B", "---"}, {"C, D", "   "}, {"E, F", "first"}, {"E, F", " second "}};
    ASSERT_TRUE(load(f));
    EXPECT_EQ(home.zyl3ToQl("A, B"), "");
    EXPECT_EQ(home.zyl3ToQl("C, D"), "");
    EXPECT_EQ(home.zyl3ToQl("E, F"), "second");
}

TEST_F(HomeFile, GroupsAndSettings)
{
    HomeFileZYL3 bad;
    // The group block comes after the athletes and accounts. A wrong mark there fails the load,
    // yet the two athletes and the account read before it remain in the document.
    bad.groupMagic = "WQB";
    EXPECT_FALSE(load(bad));
    EXPECT_EQ(home.athleteCount(), 2u);
    EXPECT_EQ(home.accounts().size(), 1u);
    // Each change is applied alone to an otherwise valid file, so either one must be enough to
    // fail the load.
    for (auto const& change : std::vector<std::function<void(HomeFileZYL3&)>>{
             [](HomeFileZYL3& f) { f.settingsFlag = 2; }, [](HomeFileZYL3& f) { f.entryVersions = {4}; }}) {
        LegacyHome doc;
        HomeFileZYL3 f;
        change(f);
        std::string const bytes = homeFileZYL3(f);
        auto source = memoryReader(bytes);
        std::string error;
        EXPECT_FALSE(doc.loadDocument(source.get(), "dat", error));
    }
}

TEST_F(HomeFile, NegativeAthleteCount)
{
    HomeFileZYL3 f;
    f.athletes.clear();
    // A negative count is taken as an empty list, and the rest of the file must still load.
    f.athleteCount = -1;
    ASSERT_TRUE(load(f));
    EXPECT_EQ(home.athleteCount(), 0u);
}

TEST_F(HomeFile, EveryCutFails)
{
    HomeFileZYL3 f;
    f.richTiles = false;
    std::string const whole = homeFileZYL3(f);
    // Proves that the uncut file is valid, so each failure below comes from the cut.
    ASSERT_TRUE(loadBytes(whole));
    expectEveryCutFails(whole, [](std::string const& cut) {
        LegacyHome doc;
        auto source = memoryReader(cut);
        std::string error;
        return doc.loadDocument(source.get(), "dat", error);
    });
}

TEST_F(HomeFile, AthleteCountBeyondTheData)
{
    HomeFileZYL3 f;
    // The count claims 2147483647 athletes, so the loop has to end at the end of the data and not
    // at the count.
    f.athleteCount = 0x7FFFFFFF;
    EXPECT_FALSE(load(f));
    // The two real records, then whatever the rest of the file reads as, up to the end of the data.
    EXPECT_GE(home.athleteCount(), 2u);
    // The upper bound shows that athletes are added only as records are read, not created in
    // advance from the count.
    EXPECT_LT(home.athleteCount(), 20u);
}

} // namespace
