/*
 * Checks that the UTF-8 helpers pass their work to the application object once one exists, and
 * that tag sets can be used on several threads through it. A test application counts each length,
 * substring and comparison call before handing it to its base class.
 */
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include "TestApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts the character operations that reach the application object.
class CountingApp : public TestApp {
public:
    // Runs while the counters and overrides still exist; in the base destructor it would come
    // after they were destroyed.
    ~CountingApp() override { joinWorkers(); }
    int utf8CompareNoCase(std::string const& a, std::string const& b) const override
    {
        ++compares;
        return TestApp::utf8CompareNoCase(a, b);
    }
    int utf8Strlen(std::string const& text) const override
    {
        ++lengths;
        return TestApp::utf8Strlen(text);
    }
    std::string utf8Substr(std::string const& text, int start, int length) const override
    {
        ++cuts;
        return TestApp::utf8Substr(text, start, length);
    }
    // Mutable because the overrides are const, atomic because several threads count at once.
    mutable std::atomic<int> compares{0}, lengths{0}, cuts{0};
};

TEST(VXUtf8App, ForwardsToTheApplicationObject)
{
    CountingApp app;
    EXPECT_EQ(utf8Strlen("Zürich"), 6);
    EXPECT_EQ(utf8Substr("Zürich", 1, 2), "ür");
    EXPECT_EQ(utf8CompareNoCase("ÉLAN", "élan"), 0);
    EXPECT_TRUE(utf8StartsWithNoCase("Élan vital", "éLAN"));
    EXPECT_FALSE(utf8StartsWithNoCase("ab", "abc"));
    // One direct call plus two from the pair of prefix checks makes three of each kind.
    EXPECT_EQ(app.lengths.load(), 3);
    EXPECT_EQ(app.cuts.load(), 3);
    EXPECT_EQ(app.compares.load(), 3);
}

TEST(VXUtf8App, TagSetsOnSeveralThreads)
{
    CountingApp app;
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int round = 0; round < 200; ++round) {
                VXTagSet tags;
                tags.insert(t % 2 ? "Race" : "RACE");
                tags.insert("race");
                tags.insert("Élan");
                tags.insert("ÉLAN");
                // The first spelling inserted must survive, so the set may not begin with "race".
                if (tags.size() != 2 || tags.count("élan") != 1 || *tags.begin() == "race")
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(app.compares.load(), 0);
}

} // namespace
