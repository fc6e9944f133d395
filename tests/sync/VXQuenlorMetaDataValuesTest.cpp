/*
 * Checks how planned and override numbers are merged between a workout document and the service,
 * including unit conversion, rounding, limits and the JSON kind sent. A table drives the main
 * test: each row prepares the document, runs one sync against given service members, then checks
 * the document and either the put body or the absence of a put. The merge compares three values:
 * the document's own, the service's, and the shadow, which is the service value remembered from
 * the last sync. Rows share one document, so its values are reset before each of them.
 */
#include "MetaDataSyncTest.h"

#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutRangeItem.h"

#include <functional>

namespace {

using vxunits::kNA;
using Getter = double (VXWorkoutDocument::*)() const;

// Planned and override values against a workout whose service totals are known (TSS 50, work
// 812 kJ, duration 5000 s, distance 40 km), so no detail data is fetched unless one is cleared.
struct NumericFieldsTest : MetaDataSyncTest {
    void SetUp() override
    {
        MetaDataSyncTest::SetUp();
        // The range spans the whole 5000 s, the same length as the known duration total below.
        auto* all = new VXWorkoutRangeItem("Entire Workout", rALL, 0, 5000, true);
        all->setRecordingDuration(5000);
        ASSERT_TRUE(workout.addWorkoutRange(all));
        // The reply holds only the id, so a fetch of detail data succeeds but supplies no totals.
        service.setReply("GET", "fitness/v1/athletes/7/workouts/42/detaildata", R"({"workoutId":42})");
    }
    // An override is recognised by comparing the service's value with these totals: energy 812.0
    // kJ equals 812000 J and is no override, while 500.0 kJ differs and is one.
    void knownTotals()
    {
        workout.setQlOriginalTss(50);
        workout.setQlOriginalWork(812000);
        workout.setQlOriginalDuration(5000);
        workout.setQlOriginalDistance(40);
    }
};

// Units differ between the sides. Planned hours 1.5 become 5400 s and 12345.6 m become 12.346 km,
// yet those two shadows keep the service's own 1.5 and 12345.6. Work is held in joules in both
// value and shadow, so 150 kJ gives 150000 twice. Limits apply after conversion: 120 hours would
// be 432000 s and is cut to 359999 s, which is 99:59:59. An override distance keeps one decimal,
// so 30123 m gives 30.1 km.
TEST_F(NumericFieldsTest, EachValueByItsUnitRoundingAndLimits)
{
    struct Case {
        char const* name;
        char const* members;
        // Prepares the document after the reset, by setting a local value, a shadow or a missing
        // total. An empty function leaves a document without values, so whatever it holds
        // afterwards came from the service.
        std::function<void(VXWorkoutDocument&)> local;
        // These open or close the two directions. A change in a closed direction leaves the other
        // side as it was.
        bool upload, download;
        Getter value;
        double valueAfter;
        // Compared only in rows that expect no put, because a put refreshes the shadows from its
        // reply.
        Getter shadow;
        double shadowAfter;
        char const* key;     // the put body's key to check, or nullptr for no put
        // The JSON kind matters as well as the number: a cleared planned value goes up as the
        // integer 0, other values as doubles. On the way down a whole number such as 80 is not
        // read as a value, but 80.0 is.
        json::ValueType kind; // of that key
        double sent;
    } const cases[] = {
        {"a whole number is no value", R"({"tssPlanned":80})", [](VXWorkoutDocument&) {}, true, true,
         &VXWorkoutDocument::plannedTss, kNA, &VXWorkoutDocument::qlPlannedTss, kNA, nullptr, json::NullVal, 0},
        {"planned TSS rounds before comparing", R"({"tssPlanned":80.0})",
         [](VXWorkoutDocument& w) { w.setPlannedTss(80.4); }, true, true, &VXWorkoutDocument::plannedTss, 80.4,
         &VXWorkoutDocument::qlPlannedTss, kNA, nullptr, json::NullVal, 0},
        {"a cleared planned value goes up as 0", R"({"tssPlanned":80.0})",
         [](VXWorkoutDocument& w) { w.setQlPlannedTss(80); }, true, true, &VXWorkoutDocument::plannedTss, kNA,
         &VXWorkoutDocument::qlPlannedTss, 80, "tssPlanned", json::IntVal, 0},
        {"planned work in kilojoules", R"({"energyPlanned":150.0})", [](VXWorkoutDocument&) {}, true, true,
         &VXWorkoutDocument::plannedWork, 150000, &VXWorkoutDocument::qlPlannedWork, 150000, nullptr, json::NullVal,
         0},
        {"planned work is limited", R"({"energyPlanned":150000.0})", [](VXWorkoutDocument&) {}, true, true,
         &VXWorkoutDocument::plannedWork, 99999000, &VXWorkoutDocument::qlPlannedWork, 99999000, nullptr,
         json::NullVal, 0},
        {"planned work goes up in kilojoules", "{}", [](VXWorkoutDocument& w) { w.setPlannedWork(150000); }, true,
         true, &VXWorkoutDocument::plannedWork, 150000, &VXWorkoutDocument::qlPlannedWork, kNA, "energyPlanned",
         json::DoubleVal, 150},
        {"planned hours become seconds", R"({"totalTimePlanned":1.5})", [](VXWorkoutDocument&) {}, true, true,
         &VXWorkoutDocument::plannedDuration, 5400, &VXWorkoutDocument::qlPlannedDuration, 1.5, nullptr,
         json::NullVal, 0},
        {"planned seconds go up as hours", "{}", [](VXWorkoutDocument& w) { w.setPlannedDuration(5400); }, true,
         true, &VXWorkoutDocument::plannedDuration, 5400, &VXWorkoutDocument::qlPlannedDuration, kNA,
         "totalTimePlanned", json::DoubleVal, 1.5},
        {"planned metres become kilometres", R"({"distancePlanned":12345.6})", [](VXWorkoutDocument&) {}, true,
         true, &VXWorkoutDocument::plannedDistance, 12.346, &VXWorkoutDocument::qlPlannedDistance, 12345.6, nullptr,
         json::NullVal, 0},
        {"planned distance compares to the metre", R"({"distancePlanned":12345.6})",
         [](VXWorkoutDocument& w) { w.setPlannedDistance(12.3456); }, true, true, &VXWorkoutDocument::plannedDistance,
         12.3456, &VXWorkoutDocument::qlPlannedDistance, kNA, nullptr, json::NullVal, 0},
        {"a calculated TSS is no override", R"({"tssSource":1,"tssActual":95.0})",
         [](VXWorkoutDocument& w) {
             // Value and shadow both start at 95 and the service also says 95, yet both end
             // cleared, because tssSource 1 marks the number as calculated. With tssSource 0, as
             // in the next row, 95.4 is taken as an override and rounded to 95.
             w.setOverrideTss(95);
             w.setQlOverrideTss(95);
         },
         true, true, &VXWorkoutDocument::overrideTss, kNA, &VXWorkoutDocument::qlOverrideTss, kNA, nullptr,
         json::NullVal, 0},
        {"an override TSS is rounded", R"({"tssSource":0,"tssActual":95.4})", [](VXWorkoutDocument&) {}, true,
         true, &VXWorkoutDocument::overrideTss, 95, &VXWorkoutDocument::qlOverrideTss, 95, nullptr, json::NullVal,
         0},
        {"the service's own work is no override", R"({"energy":812.0})", [](VXWorkoutDocument&) {}, true, true,
         &VXWorkoutDocument::overrideWork, kNA, &VXWorkoutDocument::qlOverrideWork, kNA, nullptr, json::NullVal, 0},
        {"a few metres without a total are no override", R"({"distance":30.0})",
         [](VXWorkoutDocument& w) { w.setQlOriginalDistance(kNA); }, true, true, &VXWorkoutDocument::overrideDistance,
         kNA, &VXWorkoutDocument::qlOverrideDistance, kNA, nullptr, json::NullVal, 0},
        {"an override duration is limited", R"({"totalTime":120.0})", [](VXWorkoutDocument&) {}, true, true,
         &VXWorkoutDocument::overrideDuration, 359999, &VXWorkoutDocument::qlOverrideDuration, 359999, nullptr,
         json::NullVal, 0},
        {"an override distance in tenths of a kilometre", R"({"distance":30123.0})", [](VXWorkoutDocument&) {},
         true, true, &VXWorkoutDocument::overrideDistance, 30.1, &VXWorkoutDocument::qlOverrideDistance, 30.1,
         nullptr, json::NullVal, 0},
        {"a cleared override keeps the service's value", R"({"energy":500.0})",
         [](VXWorkoutDocument& w) { w.setQlOverrideWork(500000); }, true, true, &VXWorkoutDocument::overrideWork, kNA,
         &VXWorkoutDocument::qlOverrideWork, 500000, "energy", json::DoubleVal, 500},
        {"an override goes up in the service's unit", "{}",
         [](VXWorkoutDocument& w) { w.setOverrideDistance(42.5); }, true, true, &VXWorkoutDocument::overrideDistance,
         42.5, &VXWorkoutDocument::qlOverrideDistance, kNA, "distance", json::DoubleVal, 42500},
        {"download only never puts", R"({"tssPlanned":70.0})",
         [](VXWorkoutDocument& w) {
             // The service still has the shadow's 70, so 80 is a local edit that would go up if
             // uploads were open. With them closed the document keeps 80 and the shadow stays at
             // 70, so the edit is still recognisable as one.
             w.setPlannedTss(80);
             w.setQlPlannedTss(70);
         },
         false, true, &VXWorkoutDocument::plannedTss, 80, &VXWorkoutDocument::qlPlannedTss, 70, nullptr,
         json::NullVal, 0},
        {"upload only never takes", R"({"tssPlanned":70.0})", [](VXWorkoutDocument& w) { w.setPlannedTss(80); },
         true, false, &VXWorkoutDocument::plannedTss, 80, &VXWorkoutDocument::qlPlannedTss, 80, "tssPlanned",
         json::DoubleVal, 80},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the put of an earlier row would be counted in a row that expects none.
        service.clearHits();
        // Clears the planned and override values and their shadows, so no row inherits from the
        // one before. The setters need one common signature, or the type of the braced list could
        // not be deduced.
        for (auto setter : {&VXWorkoutDocument::setPlannedTss, &VXWorkoutDocument::setPlannedWork,
                            &VXWorkoutDocument::setPlannedDuration, &VXWorkoutDocument::setPlannedDistance,
                            &VXWorkoutDocument::setQlPlannedTss, &VXWorkoutDocument::setQlPlannedWork,
                            &VXWorkoutDocument::setQlPlannedDuration, &VXWorkoutDocument::setQlPlannedDistance,
                            &VXWorkoutDocument::setOverrideTss, &VXWorkoutDocument::setOverrideWork,
                            &VXWorkoutDocument::setOverrideDuration, &VXWorkoutDocument::setOverrideDistance,
                            &VXWorkoutDocument::setQlOverrideTss, &VXWorkoutDocument::setQlOverrideWork,
                            &VXWorkoutDocument::setQlOverrideDuration, &VXWorkoutDocument::setQlOverrideDistance})
            (workout.*setter)(kNA);
        // Has to come before the row's own step, since one row clears the distance total, and has
        // to be repeated so that the next row gets it back.
        knownTotals();
        c.local(workout);
        sync.allow(c.upload, c.download);
        EXPECT_TRUE(runWith(c.members)) << error;
        // The tolerance grows with the expected value, about 0.1 for 99999000, and never falls
        // below 1e-9. It also works for kNA, the largest double: two equal kNA values differ by 0,
        // while an ordinary number is off by nearly the full range.
        EXPECT_NEAR((workout.*c.value)(), c.valueAfter, 1e-9 * std::max(1.0, std::abs(c.valueAfter)));
        // A row without a key demands that nothing at all was put, not just that one member is
        // missing.
        if (!c.key) {
            EXPECT_EQ(service.count("PUT"), 0u);
            EXPECT_NEAR((workout.*c.shadow)(), c.shadowAfter, 1e-9 * std::max(1.0, std::abs(c.shadowAfter)));
        } else {
            json::Object const body = putBody();
            EXPECT_EQ(body[c.key].GetType(), c.kind);
            if (c.kind == json::DoubleVal || c.kind == json::IntVal) {
                EXPECT_DOUBLE_EQ(body[c.key].ToDouble(), c.sent);
            }
        }
    }
}

TEST_F(NumericFieldsTest, LogLinesNameTheirUnits)
{
    knownTotals();
    // A shadow of 80 without a planned value looks like a value the user cleared, so the clearing
    // is logged as an upload to QUENLOR.
    workout.setQlPlannedTss(80);
    // Logged in kilojoules, so 300000 J appears as 300 kJ. The downloaded 1.5 hours and 1000 m
    // appear as 5400 seconds and 1 km.
    workout.setOverrideWork(300000);
    EXPECT_TRUE(runWith(R"({"tssPlanned":80.0,"totalTimePlanned":1.5,"distancePlanned":1000.0})"));
    EXPECT_TRUE(logged("[SYNC]                Set QUENLOR planned TSS for "));
    EXPECT_TRUE(logged(" to 1.79769e+308")) << "a cleared value prints as the largest double";
    EXPECT_TRUE(logged("[SYNC]                Set ZYL4 planned duration for "));
    EXPECT_TRUE(logged(" to 5400 seconds."));
    EXPECT_TRUE(logged("[SYNC]                Set ZYL4 planned distance for "));
    EXPECT_TRUE(logged(" to 1 km."));
    EXPECT_TRUE(logged("[SYNC]                Set QUENLOR override work for "));
    EXPECT_TRUE(logged(" to 300 kJ"));
}

} // namespace
