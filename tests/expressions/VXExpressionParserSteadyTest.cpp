// A steady loop of evaluations over long series reuses the arrays of the evaluation before:
// after the first it takes no fresh pages.

#include "VXExpressionParserOperandsTestHelpers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <string>

using namespace optest;

namespace {

// The address and thread sanitizers hold freed memory back and map fresh pages by design.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizerHoldsMemory = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool sanitizerHoldsMemory = true;
#else
constexpr bool sanitizerHoldsMemory = false;
#endif
#else
constexpr bool sanitizerHoldsMemory = false;
#endif

// The count covers the calling thread alone, so pages touched by other threads stay out of it. It
// only grows, so a test needs the difference of two readings.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

} // namespace

TEST(SteadyEvaluation, TakesNoFreshPagesAfterTheFirst)
{
    if (sanitizerHoldsMemory)
        GTEST_SKIP() << "the sanitizer holds freed memory back and maps fresh pages by design";
    constexpr unsigned int n = 36000;
    Numbers time(n), power(n), heartrate(n), cadence(n), speed(n);
    for (unsigned int i = 0; i < n; ++i) {
        time[i] = i;
        power[i] = 200 + 80 * std::sin(i / 60.0);
        heartrate[i] = 140 + 20 * std::sin(i / 300.0);
        // Every 997th element from 0 on is not available, 37 of the 36000, so the loop also runs
        // over gaps.
        cadence[i] = i % 997 == 0 ? NA : 85 + 10 * std::cos(i / 45.0);
        speed[i] = 32 + 6 * std::sin(i / 120.0);
    }
    // Each pass has its own parser. The empty vector in the second operand's place defines the
    // same series without an axis.
    for (bool axis : {false, true}) {
        SeriesParser parser;
        Numbers const x = axis ? time : Numbers();
        parser.define("power", power, "WATTS", x);
        parser.define("heartrate", heartrate, "BPM", x);
        parser.define("cadence", cadence, "RPM", x);
        parser.define("speed", speed, "KPH", x);
        std::string const text = "(power * 1.05 + 10 - heartrate / 2) ^ 1 >= 120 and cadence > 60 or speed < 30";
        Result first = parser.run(text);
        ASSERT_TRUE(first) << parser.error();
        ASSERT_TRUE(has(first.get(), "y"));
        unsigned int const rows = first->vectorByName("y")->length();
        EXPECT_GT(rows, n / 2);
        // The first result must be gone before the count is read: while it lives, its arrays
        // cannot be reused and the first round would need another set.
        first.reset();
        long const before = minorFaults();
        for (int round = 0; round < 5; ++round) {
            // The result dies at the end of each round, so at most one is alive when the next
            // evaluation begins.
            Result r = parser.run(text);
            ASSERT_TRUE(r && has(r.get(), "y"));
            EXPECT_EQ(r->vectorByName("y")->length(), rows);
        }
        EXPECT_EQ(minorFaults() - before, 0) << (axis ? "over the axis" : "without axis");
    }
}
