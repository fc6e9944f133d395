/*
 * Pins the texts that the FIT code lookups return for manufacturers, products, swim strokes and
 * several enumerations. The tests compare known codes with exact strings and check what comes back
 * for codes without a name. A last test calls four of the lookups from several threads at once.
 */
#include "import/VXFitToString.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(VXFitToString, Manufacturers)
{
    EXPECT_EQ(fitManufacturerToString(1), "Garmin");
    EXPECT_EQ(fitManufacturerToString(2), "Garmin");
    EXPECT_EQ(fitManufacturerToString(6), "SRM");
    EXPECT_EQ(fitManufacturerToString(13), "Dynastream OEM");
    EXPECT_EQ(fitManufacturerToString(15), "Dynastream");
    EXPECT_EQ(fitManufacturerToString(255), "Development");
    EXPECT_EQ(fitManufacturerToString(5759), "Actigraph");
    // 41, 74 and 75 are gaps inside the named range, so the sweep below has to skip them; a code
    // without a name gives an empty string.
    for (uint16_t none : {0, 41, 74, 75, 80, 254, 65535})
        EXPECT_EQ(fitManufacturerToString(none), "") << none;
    for (uint16_t code = 1; code <= 79; ++code) {
        if (code != 41 && code != 74 && code != 75) {
            EXPECT_FALSE(fitManufacturerToString(code).empty()) << code;
        }
    }
}

TEST(VXFitToString, ProductsOfTheMakersWithATable)
{
    struct Case {
        uint16_t manufacturer, product;
        char const* text;
    };
    // A product number has meaning only together with its manufacturer: 1036 is "EDGE500" under 1
    // but empty under 2, although both manufacturers read "Garmin". Under 1, 65535 has a text of
    // its own, "INVALID", while the unlisted 0 and 7 give an empty string.
    for (Case const& c : {Case{1, 1036, "EDGE500"}, Case{1, 65535, "INVALID"}, Case{1, 1, "HRM1"},
                          Case{1, 65534, "CONNECT"}, Case{1, 1561, "EDGE510"}, Case{9, 19, "Joule GPS"},
                          Case{37, 1590, "Switch Up"}, Case{16, 255, "Run Trainer 2.0"}, Case{68, 32, "CC-PW100"},
                          Case{38, 1, "navi2coach"}, Case{2, 1036, ""}, Case{15, 1036, ""}, Case{9, 0, ""},
                          Case{1, 0, ""}, Case{6, 1, ""}, Case{1, 7, ""}, Case{68, 20, ""}})
        EXPECT_EQ(fitProductToString(c.manufacturer, c.product), c.text) << c.manufacturer << "/" << c.product;
}

TEST(VXFitToString, SwimStrokes)
{
    char const* const names[] = {"Freestyle", "Back Stroke", "Breast Stroke", "Butterfly", "Drill", "Mixed", "Medley"};
    for (uint8_t code = 0; code < 7; ++code)
        EXPECT_EQ(fitSwimStrokeToString(code), names[code]);
    // Unlike the other lookups here, an unknown stroke gives a text that carries its number, not
    // an empty one.
    EXPECT_EQ(fitSwimStrokeToString(7), "FIT_SWIM_STROKE_7");
    EXPECT_EQ(fitSwimStrokeToString(255), "FIT_SWIM_STROKE_255");
}

TEST(VXFitToString, EnumeratorNames)
{
    EXPECT_EQ(fitSportToString(2), "FIT_SPORT_CYCLING");
    EXPECT_EQ(fitSportToString(15), "FIT_SPORT_ROWING");
    EXPECT_EQ(fitMesgToString(20), "FIT_MESG_NUM_RECORD");
    EXPECT_EQ(fitMesgToString(101), "FIT_MESG_NUM_LENGTH");
    EXPECT_EQ(fitEventToString(0), "FIT_EVENT_TIMER");
    EXPECT_EQ(fitEventTypeToString(4), "FIT_EVENT_TYPE_STOP_ALL");
    EXPECT_EQ(fitDeviceTypeToString(11), "FIT_ANTPLUS_DEVICE_TYPE_BIKE_POWER");
    EXPECT_EQ(fitFileToString(4), "FIT_FILE_ACTIVITY");
    EXPECT_EQ(fitActivityTypeToString(1), "FIT_ACTIVITY_TYPE_RUNNING");
    EXPECT_EQ(fitLapTriggerToString(7), "FIT_LAP_TRIGGER_SESSION_END");
    EXPECT_EQ(fitMesgToString(11), "");
    EXPECT_EQ(fitSportToString(200), "");
    EXPECT_EQ(fitEventTypeToString(255), "");
}

TEST(VXFitToString, ConcurrentCallersAllGetTheirTexts)
{
    std::vector<std::thread> threads;
    // One counter per thread, sized before any thread starts, so no two threads write the same
    // element.
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 200; ++i) {
                // The code alternates between 1 and 2: at i = 0 thread 0 asks for 1 and thread 1
                // for 2. A round adds at most one to the count, however many texts differ.
                if (fitManufacturerToString(uint16_t(1 + (i + t) % 2)) != "Garmin" ||
                    fitProductToString(1, 1036) != "EDGE500" || fitSwimStrokeToString(6) != "Medley" ||
                    fitSportToString(2) != "FIT_SPORT_CYCLING")
                    ++wrong[size_t(t)];
            }
        });
    }
    // The counters may be read only after every join, and destroying a thread that is still
    // joinable would end the program.
    for (std::thread& thread : threads)
        thread.join();
    for (int count : wrong)
        EXPECT_EQ(count, 0);
}

} // namespace
