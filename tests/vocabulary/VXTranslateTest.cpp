/*
 * Covers the interning of translated texts, the printf-like formatter, the byte-wise prefix check
 * and the UTF-8 helpers as they work without an application object. Translation is tested through
 * pointer identity: equal texts must give the same pointer, also when many threads insert them at
 * once. The formatter is tried on both sides of its first buffer size, and the UTF-8 part uses
 * tables with accented, Greek, Cyrillic and malformed input.
 */
#include "runtime/VXTranslate.h"

#include "app/VXApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(VXTranslate, ReturnsAnInternedEqualText)
{
    // Two separate arrays with equal content, so equal result pointers can only come from a lookup
    // by text, not by address.
    char first[] = "Distance";
    char second[] = "Distance";
    char const* a = translate(first);
    char const* b = translate(second);
    EXPECT_STREQ(a, "Distance");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, first);
    EXPECT_EQ(translate(std::string("Distance")), a);
    EXPECT_STREQ(translate(""), "");
    // A null pointer is treated like the empty text and gives the same interned pointer.
    EXPECT_EQ(translate(static_cast<char const*>(nullptr)), translate(""));

    // The pointer stays valid and unchanged while the table grows.
    for (int i = 0; i < 2000; ++i)
        translate("filler " + std::to_string(i));
    EXPECT_EQ(translate("Distance"), a);
    EXPECT_STREQ(a, "Distance");
}

TEST(VXTranslate, ConcurrentTranslationIsSafe)
{
    constexpr int kThreads = 8;
    constexpr int kTexts = 400;
    // Sized in full before the threads start, so each thread writes only to its own row and no
    // vector grows meanwhile.
    std::vector<std::vector<char const*>> results(kThreads, std::vector<char const*>(kTexts));
    // Holds the threads back until all are created, so that their first insertions really overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &results, &go] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kTexts; ++i) {
                // Shared texts race for their first insertion; private ones keep the table growing.
                int index = (i * 7 + t * 13) % kTexts;
                // As 7 and 400 share no factor, each thread visits every index once, from a
                // different start: thread 1 begins with 13, 20, 27.
                results[static_cast<size_t>(t)][static_cast<size_t>(index)] =
                    translate("shared text " + std::to_string(index));
                translate("thread " + std::to_string(t) + " text " + std::to_string(i));
            }
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kTexts; ++i) {
        std::string expected = "shared text " + std::to_string(i);
        char const* pointer = results[0][static_cast<size_t>(i)];
        EXPECT_STREQ(pointer, expected.c_str());
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(results[static_cast<size_t>(t)][static_cast<size_t>(i)], pointer) << expected;
        // A later call on the main thread must still find the entry that the threads agreed on.
        EXPECT_EQ(translate(expected), pointer);
    }
}

TEST(VXStringFormat, FormatsAnyLength)
{
    EXPECT_EQ(stringFormat("%4u-%02u-%02u", 2013u, 9u, 1u), "2013-09-01");
    // Unlike in printf, %f drops trailing zeros: 30.0 gives "30", not "30.000000".
    EXPECT_EQ(stringFormat("%s:%f:%f", "path", 12.5, 30.0), "path:12.5:30");
    EXPECT_EQ(stringFormat("%s", ""), "");
    // A zero character ends the text, so the result is empty rather than one NUL byte long.
    EXPECT_EQ(stringFormat("%c", 0), "");

    // Around the 100-byte first attempt: 99 fits, 100 needs the second, exact-size pass.
    for (int length : {98, 99, 100, 101, 5000}) {
        std::string text(static_cast<size_t>(length), 'x');
        std::string result = stringFormat("%s", text.c_str());
        EXPECT_EQ(result.size(), static_cast<size_t>(length));
        EXPECT_EQ(result, text);
    }
    std::string longer = stringFormat("%s|%d|%s", std::string(150, 'a').c_str(), 42, std::string(150, 'b').c_str());
    EXPECT_EQ(longer, std::string(150, 'a') + "|42|" + std::string(150, 'b'));
    // Equal lengths show that neither the terminator nor any other NUL byte is counted in the 304
    // characters.
    EXPECT_EQ(std::strlen(longer.c_str()), longer.size());
}

TEST(VXStartsWith, IsByteWiseAndRejectsEmpty)
{
    struct Case {
        char const* text;
        char const* prefix;
        bool result;
    };
    // An empty prefix never matches, not even an empty text, in contrast to utf8StartsWithNoCase
    // further down.
    Case const cases[] = {
        {"", "", false},          {"power", "", false}, {"power", "power", true}, {"power", "pow", true},
        {"pow", "power", false},  {"Power", "pow", false}, {"_rapower4", "_ra", true}, {"", "a", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(startsWith(c.text, c.prefix), c.result) << c.text << " / " << c.prefix;
}

// Without an application object the character helpers use their built-in fallback.
TEST(VXUtf8, FallbackWithoutApplicationObject)
{
    // The fallback is used only while no application object exists, so a leftover one would make
    // this test check something else.
    ASSERT_EQ(theVXApp(), nullptr);

    EXPECT_EQ(utf8Strlen(""), 0);
    EXPECT_EQ(utf8Strlen("abc"), 3);
    EXPECT_EQ(utf8Strlen("Zürich"), 6);
    EXPECT_EQ(utf8Strlen("日本語"), 3);
    EXPECT_EQ(utf8Strlen("a\xF0\x9F\x9A\xB4z"), 3); // a four-byte character
    EXPECT_EQ(utf8Strlen("\xFF\xC3"), 2);            // malformed bytes count one each

    EXPECT_EQ(utf8Substr("Zürich", 0, 2), "Zü");
    EXPECT_EQ(utf8Substr("Zürich", 1, 3), "üri");
    // A negative length means up to the end of the text.
    EXPECT_EQ(utf8Substr("Zürich", 2, -1), "rich");
    EXPECT_EQ(utf8Substr("Zürich", 10, 2), "");
    EXPECT_EQ(utf8Substr("abc", 0, 0), "");
    // A negative start is moved to 0 without shortening the length, so two characters still come
    // back.
    EXPECT_EQ(utf8Substr("abc", -3, 2), "ab");

    struct Case {
        char const* a;
        char const* b;
        int result;
    };
    // Results are exactly -1, 0 or 1. Case folds beyond ASCII, even for "ÿ", whose capital lies
    // outside Latin-1, but accents still count: "z" sorts before "é". Malformed bytes are ordered
    // by value.
    Case const cases[] = {
        {"Race", "race", 0},   {"ÉLAN", "élan", 0},   {"ŁÓDŹ", "łódź", 0},  {"ΑΘΗΝΑ", "αθηνα", 0},
        {"МОСКВА", "москва", 0}, {"Ёж", "ёж", 0},     {"apple", "Banana", -1}, {"b", "A", 1},
        {"abc", "ab", 1},      {"", "", 0},           {"", "a", -1},        {"ÿ", "Ÿ", 0},
        {"\xFF", "\xFE", 1},   {"z", "é", -1},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(utf8CompareNoCase(c.a, c.b), c.result) << c.a << " / " << c.b;
        // Swapping the arguments must flip the sign, which an ordered set relies on.
        EXPECT_EQ(utf8CompareNoCase(c.b, c.a), -c.result) << c.b << " / " << c.a;
    }

    EXPECT_TRUE(utf8StartsWithNoCase("Élan vital", "éLAN"));
    EXPECT_TRUE(utf8StartsWithNoCase("anything", ""));
    EXPECT_TRUE(utf8StartsWithNoCase("", ""));
    EXPECT_FALSE(utf8StartsWithNoCase("ab", "abc"));
    EXPECT_FALSE(utf8StartsWithNoCase("Zürich", "zur"));
}

} // namespace
