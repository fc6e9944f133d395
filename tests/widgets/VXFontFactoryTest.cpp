/*
 * Checks the factory that caches one font for each size and style. The first request for a key
 * makes the font and later ones return the same pointer, so the tests compare pointers and use
 * madeCount to tell a made font from a found one. The standard metrics are static and shared by
 * all test factories, so a test that changes them has to reset them.
 */
#include "TestApp.h"
#include "TestFontFactory.h"

#include "widgets/VXFont.h"
#include "widgets/VXFontFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

TEST(VXFontFactory, SameArgumentsGiveTheSameFontAndStylesDiffer)
{
    TestFontFactory factory;
    VXFont* standard = factory.font(100, false, false, false);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(factory.font(100, false, false, false), standard);
    EXPECT_NE(factory.font(100, true, false, false), standard);
    EXPECT_EQ(factory.madeCount(), 2);
}

TEST(VXFontFactory, HashKeepsTheLowTwelveBitsOfTheSizeKeyAndTheStyleBits)
{
    TestFontFactory factory;
    EXPECT_EQ(VXFontFactory::sizeKey(100), 1000000u);
    // The key 1000000 equals 244 x 4096 + 576, so its low twelve bits are 576. The three style
    // flags take bits 29, 30 and 31 in argument order.
    EXPECT_EQ(factory.makeHash(VXFontFactory::sizeKey(100), true, false, true), 576u | 0x20000000u | 0x80000000u);
    EXPECT_EQ(factory.makeHash(VXFontFactory::sizeKey(100), false, true, false), 576u | 0x40000000u);
    EXPECT_EQ(VXFontFactory::sizeKey(0), 0u);
    // A negative size gets the key 0 as well, instead of wrapping round to a huge unsigned value.
    EXPECT_EQ(VXFontFactory::sizeKey(-5), 0u);
}

// Sizes whose compact hashes collide must still get fonts of their own size.
TEST(VXFontFactory, SizesWithCollidingHashesGetTheirOwnFonts)
{
    TestFontFactory factory;
    struct Pair {
        float a, b;
    };
    // The sizes in each pair differ by 256, so their keys differ by 2560000, which is 625 x 4096,
    // and the low twelve bits agree. The lookup therefore cannot rely on the hash alone.
    for (Pair p : {Pair{50, 306}, Pair{100, 356}}) {
        ASSERT_EQ(factory.makeHash(VXFontFactory::sizeKey(p.a), false, false, false),
                  factory.makeHash(VXFontFactory::sizeKey(p.b), false, false, false));
        VXFont* a = factory.font(p.a, false, false, false);
        VXFont* b = factory.font(p.b, false, false, false);
        ASSERT_NE(a, b);
        EXPECT_EQ(a->size(), p.a);
        EXPECT_EQ(b->size(), p.b);
    }
}

TEST(VXFontFactory, TestStringHoldsTheLettersByFrequency)
{
    // The constant has to follow every change of the string, because the last check uses it as an
    // index.
    EXPECT_EQ(std::strlen(VXFontFactory::_testString), VXFontFactory::testStringLength);
    EXPECT_EQ(std::strncmp(VXFontFactory::_testString, "EEEEEEEEEEEEETTTT", 17), 0);
    EXPECT_EQ(VXFontFactory::_testString[VXFontFactory::testStringLength - 1], 'k');
}

TEST(VXFontFactory, FontsCarryTheMetricsTheyWereMadeWith)
{
    // These are the values for size 100: line height, average width, baseline. The font of size
    // 150 scales them by 1.5, so 20 becomes 30 and 15 becomes 22.5.
    TestFontFactory::setStandardMetrics({20, 10, 15});
    TestFontFactory factory;
    VXFont* big = factory.font(150, false, false, false);
    // Reset before the first assertion, since a failing ASSERT returns at once and would leave the
    // changed metrics to later tests.
    TestFontFactory::resetStandardMetrics();
    ASSERT_NE(big, nullptr);
    EXPECT_FLOAT_EQ(big->lineHeight(), 30);
    EXPECT_FLOAT_EQ(big->averageWidth(), 15);
    EXPECT_FLOAT_EQ(big->baseline(), 22.5f);
}

// Chart threads ask for fonts while the main thread makes them: every caller of one key gets the
// one font, fully made, and no font is made twice.
TEST(VXFontFactory, ConcurrentCallersShareOneFullyMadeFontPerKey)
{
    TestFontFactory factory;
    constexpr int kThreads = 6;
    constexpr int kSizes = 40;
    // Each thread writes only its own row, so the table needs no lock.
    std::vector<std::vector<VXFont*>> seen(kThreads, std::vector<VXFont*>(kSizes));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Holds the threads back until all have been created, so that their requests overlap
            // as much as possible.
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kSizes; ++i) {
                // 7 and 40 share no factor, so each thread visits every size from 50 to 89 once.
                // The offset differs per thread: thread 0 starts 50, 57, 64 and thread 1 starts
                // 53, 60, 67.
                int const size = 50 + ((i * 7 + t * 3) % kSizes);
                // The style depends on the size alone, so there are still only 40 keys.
                VXFont* font = factory.font(static_cast<float>(size), (size & 1) != 0, false, false);
                seen[t][static_cast<size_t>(size - 50)] = font;
                // A font without a line height was handed out half made. Storing null reports this
                // to the main thread, which does the asserting.
                if (font && font->lineHeight() <= 0)
                    seen[t][static_cast<size_t>(size - 50)] = nullptr;
            }
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kSizes; ++i) {
            ASSERT_NE(seen[t][static_cast<size_t>(i)], nullptr);
            EXPECT_EQ(seen[t][static_cast<size_t>(i)], seen[0][static_cast<size_t>(i)]);
        }
    }
    // 240 requests may make no more than 40 fonts.
    EXPECT_EQ(factory.madeCount(), kSizes);
}

TEST(VXFontFactory, ApplicationFontsComeFromItsFactory)
{
    TestApp app;
    VXFont* font = app.font(100, false, false, false);
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->lineHeight(), TestFontFactory::standardMetrics().lineHeight);
}
