// Every real device file through the workout loader, its channels against the records that the
// published reference decoder reads from it.

#include "FitImportTestSupport.h"
#include "FitTestSupport.h"
#include "TestData.h"

#include "calculations/VXWorkoutCalculations.h"
#include "import/VXFitImport.h"
#include "runtime/VXJSON.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace {

using fitimport::NA;

// How each file must import: an empty text for success, else the error.
std::map<std::string, std::string> const& expectedResults()
{
    static std::map<std::string, std::string> const results = {
        {"2013-02-06-12-11-14.fit", ""},
        {"2015-10-13-08-43-15.fit", ""},
        {"20170518-191602-1740899583.fit", ""},
        {"2019-02-17-062644-ELEMNT-297E-195-0.fit", ""},
        {"Activity.fit", ""},
        {"DeveloperData.fit", ""},
        {"Edge810-Vector-2013-08-16-15-35-10.fit", ""},
        {"MonitoringFile.fit", ""},
        {"Settings.fit", "No records found in FIT file."},
        {"Settings2.fit", "No records found in FIT file."},
        {"WeightScaleMultiUser.fit", "No records found in FIT file."},
        {"WeightScaleSingleUser.fit", "No records found in FIT file."},
        {"WorkoutCustomTargetValues.fit", "No records found in FIT file."},
        {"WorkoutIndividualSteps.fit", "No records found in FIT file."},
        {"WorkoutRepeatGreaterThanStep.fit", "No records found in FIT file."},
        {"WorkoutRepeatSteps.fit", "No records found in FIT file."},
        {"activity-activity-filecrc.fit", ""},
        {"activity-filecrc.fit", ""},
        {"activity-large-fenxi2-multisport.fit", ""},
        {"activity-settings-corruptheader.fit", ""},
        {"activity-settings-nodata.fit", ""},
        {"activity-settings.fit", ""},
        {"activity-small-fenix2-run.fit", ""},
        {"activity-unexpected-eof.fit", ""},
        {"antfs-dump.63.fit", ""},
        {"compressed-speed-distance.fit", ""},
        {"coros-pace-2-cycling-misaligned-fields.fit", ""},
        {"developer-types-sample.fit", ""},
        {"elemnt-bolt-no-application-id-inside-developer-data-id.fit", ""},
        {"event_timestamp.fit", ""},
        {"garmin-edge-500-activity.fit", ""},
        {"garmin-edge-820-bike.fit", ""},
        {"garmin-fenix-5-bike.fit", ""},
        {"garmin-fenix-5-run.fit", ""},
        {"garmin-fenix-5-walk.fit", ""},
        {"nametest.FIT", "No records found in FIT file."},
        {"nick.fit", ""},
        {"null_compressed_speed_dist.fit", ""},
        {"sample-activity-indoor-trainer.fit", ""},
        {"sample-activity.fit", ""},
        {"sample_mulitple_header.fit", ""},
        {"strava-android-app-201.10-b1218918.fit", ""},
    };
    return results;
}

std::string readText(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

enum Column { cTs, cLat, cLon, cDist, cAlt, cEAlt, cSpeed, cESpeed, cPower, cHr, cCad, cFrac, cTemp, cLrb, cTel, cTer, cPsl, cPsr, cColumns };

struct Reference {
    std::vector<std::array<double, cColumns>> records; // NaN where the cell is empty
};

Reference readReference(std::string const& path)
{
    Reference reference;
    std::istringstream in(readText(path));
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::array<double, cColumns> row;
        row.fill(std::nan(""));
        size_t from = 0;
        for (int column = 0; column < cColumns && from <= line.size(); ++column) {
            size_t to = line.find(',', from);
            if (to == std::string::npos)
                to = line.size();
            if (to > from)
                std::from_chars(line.data() + from, line.data() + to, row[column]);
            from = to + 1;
        }
        reference.records.push_back(row);
    }
    return reference;
}

struct Summary {
    uint32_t start = 0xFFFFFFFFu;
    std::vector<uint32_t> sessionStarts; // of every session with a start, in file order
    std::vector<double> sessionDistances; // metres, of every session with one
    int lastSport = -1, lastSubSport = -1;
    std::vector<std::pair<int, int>> sports; // of every session, in file order
    unsigned laps = 0;
    unsigned manufacturer = 0xFFFF;
    double totalDistance = 0;
};

Summary readSummary(std::string const& path)
{
    Summary summary;
    json::Value const json = json::Deserialize(readText(path));
    if (json.GetType() != json::ObjectVal)
        return summary;
    if (json.HasKey("counts") && json["counts"].HasKey("lapMesgs"))
        summary.laps = static_cast<unsigned>(json["counts"]["lapMesgs"].ToDouble());
    if (json.HasKey("fileId") && json["fileId"].HasKey("manufacturer"))
        summary.manufacturer = static_cast<unsigned>(json["fileId"]["manufacturer"].ToDouble());
    if (!json.HasKey("sessions"))
        return summary;
    json::Value const& sessions = json["sessions"];
    for (size_t i = 0; i < sessions.size(); ++i) {
        json::Value const& session = sessions[static_cast<unsigned long>(i)];
        if (session.HasKey("startTime") && summary.start == 0xFFFFFFFFu)
            summary.start = static_cast<uint32_t>(session["startTime"].ToDouble());
        if (session.HasKey("startTime"))
            summary.sessionStarts.push_back(static_cast<uint32_t>(session["startTime"].ToDouble()));
        if (session.HasKey("totalDistance")) {
            summary.totalDistance = session["totalDistance"].ToDouble();
            summary.sessionDistances.push_back(summary.totalDistance);
        }
        summary.lastSport = session.HasKey("sport") ? static_cast<int>(session["sport"].ToDouble()) : -1;
        summary.lastSubSport = session.HasKey("subSport") ? static_cast<int>(session["subSport"].ToDouble()) : -1;
        summary.sports.emplace_back(summary.lastSport, summary.lastSubSport);
    }
    return summary;
}

std::string sportOf(int sport, int subSport)
{
    switch (sport) {
    case 1: return sportRUN;
    case 2: return subSport == 8 ? sportMOUNTAINBIKE : sportROADBIKE;
    case 5: return sportSWIM;
    case 11: return sportWALK;
    case 12: return sportXCSKI;
    case 15: return sportROW;
    default: return sportOTHER;
    }
}

double cell(std::array<double, cColumns> const& record, Column column, Column fallback = cColumns)
{
    if (!std::isnan(record[column]))
        return record[column];
    return fallback != cColumns ? record[fallback] : std::nan("");
}

class FitRealFiles : public ::testing::Test {
protected:
    fitimport::ImportTestApp app;
};

TEST_F(FitRealFiles, EveryFileImportsAsExpectedAndAgreesWithTheReference)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    std::vector<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        std::string const name = entry.path().filename().string();
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension == ".fit")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 40u);

    for (std::string const& name : names) {
        SCOPED_TRACE(name);
        auto const expected = expectedResults().find(name);
        ASSERT_NE(expected, expectedResults().end()) << "a file without an expected result";
        std::string const path = folder + "/" + name;
        std::vector<uint8_t> const bytes = fittest::readFile(path);

        TestWorkoutDocument workout;
        std::string error;
        bool const ok = fitimport::load(workout, bytes, path, error);
        EXPECT_EQ(ok, expected->second.empty()) << error;
        EXPECT_EQ(error, expected->second);
        if (!ok)
            continue;

        // The workout's date and the probe's agree (a start at midnight is kept as 00:00:01).
        {
            VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), path);
            VXDateTime probed;
            // Without any valid time stamp (records without time) both give up on the file's
            // date: the import dates the workout at the import, the probe finds none.
            if (!workoutDateTimeFromFIT(reader, probed)) {
                // Stamped by the device's own clock, which no date in them or their names sets.
                if (name == "antfs-dump.63.fit" || name == "compressed-speed-distance.fit")
                    continue;
                EXPECT_TRUE(name == "DeveloperData.fit" || name == "MonitoringFile.fit");
                EXPECT_TRUE(fitimport::channel(workout, kTIME).empty());
                continue;
            }
            EXPECT_EQ(workout.dateTime().date(), probed.date());
            EXPECT_EQ(workout.dateTime().time().serial() / 1000, std::max(1000u, probed.time().serial()) / 1000);
        }
        EXPECT_EQ(workout.originalFileType(), "fit");

        std::string const referencePath = folder + "/reference/" + name + ".records.csv";
        std::string const summaryPath = folder + "/reference/" + name + ".summary.json";
        if (!std::filesystem::exists(referencePath) || !std::filesystem::exists(summaryPath))
            continue; // read by the decoder of this project alone (compressed time stamps)
        Summary const summary = readSummary(summaryPath);
        Reference const reference = readReference(referencePath);
        if (summary.lastSport >= 0) {
            // Sessions of different sports make a multisport workout, "Other"; else the sport is
            // the last session's.
            bool mixed = false;
            for (auto const& [sport, subSport] : summary.sports)
                mixed = mixed || subsportToSport(sportOf(sport, subSport)) !=
                                     subsportToSport(sportOf(summary.sports.front().first, summary.sports.front().second));
            EXPECT_EQ(workout.sportType(), mixed ? sportOTHER : sportOf(summary.lastSport, summary.lastSubSport));
        }
        if (summary.manufacturer == 1) {
            EXPECT_TRUE(workout.hasTag("Garmin " + workout.deviceModel()) || workout.hasTag("Garmin"));
        }

        // Device laps laid end to end.
        unsigned laps = 0;
        double lapEnd = 0;
        for (auto it = workout.beginRange(); it != workout.endRange(); ++it)
            if ((*it)->hasTag(rDEVICE)) {
                ++laps;
                EXPECT_NEAR((*it)->from(), lapEnd, 0.0011);
                lapEnd = (*it)->from() + (*it)->length();
            }
        EXPECT_LE(laps, summary.laps);
        if (summary.laps > 0) {
            EXPECT_GT(laps, 0u);
        }

        if (summary.lastSport == 5 && summary.lastSubSport == 17) {
            // A pool swim: one row per length, so its distance is the session's.
            std::vector<double> const distance = fitimport::channel(workout, kDISTANCE);
            ASSERT_FALSE(distance.empty());
            EXPECT_NEAR(distance.back() * 1000.0, summary.totalDistance, 0.02 * summary.totalDistance);
            continue;
        }

        // The channels as the import made them, before the loader's repair of the samples (which
        // holds a distance through pauses and cuts jumps above 150 km/h).
        TestWorkoutDocument imported;
        {
            VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), path);
            std::string importError;
            ASSERT_TRUE(imported.loadDocumentFIT(&reader, importError)) << importError;
        }
        std::vector<double> const time = fitimport::channel(imported, kTIME);
        ASSERT_FALSE(time.empty());
        // The first session's start, but a multisport file starts with its first record when
        // that is earlier.
        uint32_t firstRecord = 0xFFFFFFFFu;
        for (auto const& r : reference.records)
            if (!std::isnan(r[cTs])) {
                firstRecord = static_cast<uint32_t>(r[cTs]);
                break;
            }
        uint32_t S = summary.start;
        if (S == 0xFFFFFFFFu || (summary.sessionStarts.size() > 1 && firstRecord < S))
            S = firstRecord;
        // A device that restarts the distance with each session has it run on across them.
        std::vector<uint32_t> laterStarts = summary.sessionStarts;
        std::sort(laterStarts.begin(), laterStarts.end());
        if (!laterStarts.empty())
            laterStarts.erase(laterStarts.begin());
        double const E = reference.records.back()[cTs];

        auto const values = [&](std::string const& channel) { return fitimport::channel(imported, channel); };
        std::vector<double> const distance = values(kDISTANCE), speed = values(kSPEED), elevation = values(kALTITUDE),
                                  lat = values(kLATITUDE), lon = values(kLONGITUDE), power = values(kPOWER),
                                  heartRate = values(kHEARTRATE), cadence = values(kCADENCE),
                                  temperature = values(kTEMPERATURE), balance = values(kPOWERBALANCE),
                                  teLeft = values(kTELEFT), psLeft = values(kPSLEFT);

        // Every row with samples holds the values of the records of its own time; rows are
        // matched to records through the end time of the row before.
        size_t next = 0; // first reference record not yet passed
        double maxDistance = 0, sessionOffset = 0, lastDeviceDistance = std::nan("");
        size_t laterStart = 0;
        bool restartSeen = false;
        size_t dataRows = 0;
        std::array<bool, cColumns> seen{};
        for (size_t row = 0; row < time.size(); ++row) {
            auto const at = [&](std::vector<double> const& v) { return row < v.size() ? v[row] : NA; };
            bool empty = true;
            for (auto const* v : {&distance, &speed, &elevation, &lat, &lon, &power, &heartRate, &cadence, &temperature})
                empty = empty && at(*v) == NA;
            if (empty)
                continue;
            ++dataRows;
            double start;
            if (row == 0) {
                while (next < reference.records.size() && reference.records[next][cTs] < S)
                    ++next;
                ASSERT_LT(next, reference.records.size());
                start = reference.records[next][cTs];
            } else {
                start = S + time[row - 1];
            }
            // The records of that time, in file order; the later valid field wins.
            std::array<double, cColumns> merged;
            merged.fill(std::nan(""));
            bool found = false;
            for (; next < reference.records.size() && reference.records[next][cTs] <= start; ++next) {
                auto const& r = reference.records[next];
                if (r[cTs] < S)
                    continue;
                while (laterStart < laterStarts.size() && r[cTs] >= laterStarts[laterStart]) {
                    ++laterStart;
                    restartSeen = true;
                }
                if (!std::isnan(r[cDist])) {
                    if (restartSeen && !std::isnan(lastDeviceDistance) && r[cDist] * 2 < lastDeviceDistance)
                        sessionOffset = maxDistance;
                    restartSeen = false;
                    lastDeviceDistance = r[cDist];
                    maxDistance = std::max(maxDistance, r[cDist] + sessionOffset);
                }
                if (r[cTs] != start)
                    continue;
                found = true;
                for (int c = 0; c < cColumns; ++c) {
                    if (!std::isnan(r[c]))
                        merged[c] = r[c];
                    seen[c] = seen[c] || !std::isnan(r[c]);
                }
            }
            ASSERT_TRUE(found) << "row " << row << " at " << start << " has no record";
            ASSERT_LT(start, E);
            auto const expectNear = [&](char const* what, double stored, double reference, double tolerance) {
                if (std::isnan(reference)) {
                    EXPECT_EQ(stored, NA) << what << " row " << row;
                }
                else
                    EXPECT_NEAR(stored, reference, tolerance) << what << " row " << row;
            };
            double const speedMs = cell(merged, cSpeed, cESpeed);
            expectNear("speed", at(speed), std::isnan(speedMs) ? speedMs : speedMs * 3.6, 0.051);
            double const altitude = cell(merged, cAlt, cEAlt);
            expectNear("elevation", at(elevation), altitude, 0.051);
            expectNear("latitude", at(lat), merged[cLat] * 180.0 / 2147483648.0, 1e-6);
            expectNear("longitude", at(lon), merged[cLon] * 180.0 / 2147483648.0, 1e-6);
            expectNear("power", at(power), merged[cPower], 1e-9);
            expectNear("heartrate", at(heartRate), merged[cHr], 1e-9);
            expectNear("cadence", at(cadence), merged[cCad], 1e-9);
            expectNear("temperature", at(temperature), merged[cTemp], 1e-9);
            if (!std::isnan(merged[cDist])) {
                EXPECT_NEAR(at(distance), maxDistance / 1000.0, 1.1e-5) << "distance row " << row;
            }
            if (!balance.empty() && !std::isnan(merged[cLrb]) && merged[cPower] > 0) {
                unsigned const raw = static_cast<unsigned>(merged[cLrb]);
                unsigned v = raw & 0x7F;
                if (v <= 100) {
                    EXPECT_NEAR(at(balance), ((raw & 0x80) ? v : 100 - v) / 100.0, 0.0011) << "balance row " << row;
                }
            }
            if (!teLeft.empty() && !std::isnan(merged[cTel]) && merged[cPower] >= 0) {
                EXPECT_NEAR(at(teLeft), merged[cTel] / 100.0, 0.0011) << "effectiveness row " << row;
            }
            if (!psLeft.empty() && !std::isnan(merged[cPsl]) && merged[cPower] >= 0) {
                EXPECT_NEAR(at(psLeft), merged[cPsl] / 100.0, 0.0011) << "smoothness row " << row;
            }
        }
        EXPECT_GT(dataRows, 0u);
        // A channel the records carry is in the workout.
        EXPECT_EQ(!speed.empty(), seen[cSpeed] || seen[cESpeed]);
        EXPECT_EQ(!elevation.empty(), seen[cAlt] || seen[cEAlt]);
        EXPECT_EQ(!heartRate.empty(), seen[cHr]);
        EXPECT_EQ(!lat.empty(), seen[cLat]);
        // The last row ends with the last record, unless rows with nothing but a time were
        // trimmed off the end.
        EXPECT_LE(time.back(), E - S + 1e-3);
    }
}

// The greatest distance of the reference records, in kilometres.
double greatestRecordDistance(Reference const& reference)
{
    double greatest = 0;
    for (auto const& r : reference.records)
        if (!std::isnan(r[cDist]))
            greatest = std::max(greatest, r[cDist]);
    return greatest / 1000.0;
}

// Rides recorded at uneven steps keep the device's distance through the loader's repair of the
// samples: a sample's distance may show one step late, which is no jump.
TEST_F(FitRealFiles, UnevenlyRecordedRidesKeepTheDevicesDistance)
{
    for (char const* name : {"sample-activity.fit", "2015-10-13-08-43-15.fit", "sample_mulitple_header.fit"}) {
        SCOPED_TRACE(name);
        ZYL4_REQUIRE_DATA(path, std::string("fit/") + name);
        ZYL4_REQUIRE_DATA(referencePath, std::string("fit/reference/") + name + ".records.csv");
        TestWorkoutDocument workout;
        std::string error;
        ASSERT_TRUE(fitimport::load(workout, fittest::readFile(path), path, error)) << error;
        std::vector<double> const distance = fitimport::channel(workout, kDISTANCE);
        ASSERT_FALSE(distance.empty());
        // The distance as the import read it (the last record, at the end, is not stored).
        TestWorkoutDocument imported;
        {
            std::vector<uint8_t> const bytes = fittest::readFile(path);
            VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), path);
            ASSERT_TRUE(imported.loadDocumentFIT(&reader, error)) << error;
        }
        std::vector<double> const read = fitimport::channel(imported, kDISTANCE);
        ASSERT_FALSE(read.empty());
        EXPECT_NEAR(distance.back(), read.back(), 1e-9);
        EXPECT_NEAR(distance.back(), greatestRecordDistance(readReference(referencePath)), 0.05);
    }
}

// A file of sessions of different sports is one multisport workout: all its sessions' samples,
// and no part scored as another sport (a ride's speed as a running pace, runs as a ride); its
// training stress is the one that holds for every part, from heart rate.
TEST_F(FitRealFiles, SessionsOfDifferentSportsAreScoredByHeartRateAlone)
{
    // The last session a run (swim, ride, run) and a ride (runs before it).
    for (char const* name : {"sample_mulitple_header.fit", "activity-large-fenxi2-multisport.fit"}) {
        SCOPED_TRACE(name);
        ZYL4_REQUIRE_DATA(path, std::string("fit/") + name);
        TestWorkoutDocument workout;
        std::string error;
        ASSERT_TRUE(fitimport::load(workout, fittest::readFile(path), path, error)) << error;
        EXPECT_EQ(workout.sportType(), sportOTHER);
        workout.setFtp(250);
        workout.setThresholdHeartRate(160);
        workout.setThresholdRunPace(4.5);
        workout.setThresholdSwimPace(2);
        updateWorkoutCalculations(workout, true);

        auto* all = dynamic_cast<VXWorkoutRangeItem*>(workout.findRangeByTag(rALL));
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(all->np(), NA);
        EXPECT_EQ(all->ngp(), NA);
        VXWorkoutRangeItem byHeartRate("", "heart", all->from(), all->length(), false);
        calculateHeartrateStress(workout, &byHeartRate, 160);
        ASSERT_NE(byHeartRate.tss(), NA);
        EXPECT_DOUBLE_EQ(all->tss(), byHeartRate.tss());
        EXPECT_LT(all->intensity(), 1.5);
        // No peaks of a sport, and every lap scored the same way.
        for (auto it = workout.beginRange(); it != workout.endRange(); ++it) {
            auto const* range = dynamic_cast<VXWorkoutRangeItem const*>(*it);
            ASSERT_NE(range, nullptr);
            EXPECT_TRUE(range->hasTag(rDEVICE) || range->tag() == rALL) << range->displayName();
            EXPECT_EQ(range->np(), NA);
            EXPECT_EQ(range->ngp(), NA);
        }
    }
}

// A multisport day: the distance runs on from one session into the next, whether the device
// restarts it with each session or keeps counting, so the workout covers what its sessions do.
TEST_F(FitRealFiles, AMultisportDaysDistanceRunsOnAcrossItsSessions)
{
    // Restarted with each session; kept counting.
    for (char const* name : {"activity-large-fenxi2-multisport.fit", "sample_mulitple_header.fit"}) {
        SCOPED_TRACE(name);
        ZYL4_REQUIRE_DATA(path, std::string("fit/") + name);
        ZYL4_REQUIRE_DATA(summaryPath, std::string("fit/reference/") + name + ".summary.json");
        Summary const summary = readSummary(summaryPath);
        ASSERT_GT(summary.sessionDistances.size(), 1u);
        double sessions = 0;
        for (double metres : summary.sessionDistances)
            sessions += metres / 1000.0;
        std::vector<uint8_t> const bytes = fittest::readFile(path);

        // As the import reads it: the last record, at the end, is not stored.
        TestWorkoutDocument imported;
        std::string error;
        {
            VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), path);
            ASSERT_TRUE(imported.loadDocumentFIT(&reader, error)) << error;
        }
        std::vector<double> const read = fitimport::channel(imported, kDISTANCE);
        ASSERT_FALSE(read.empty());
        EXPECT_NEAR(read.back(), sessions, 0.01);
        for (double v : read) {
            EXPECT_TRUE(v == NA || v <= read.back() + 1e-9) << v;
        }

        // The loader's repair keeps it, but for the device's jumps above 150 km/h.
        TestWorkoutDocument workout;
        ASSERT_TRUE(fitimport::load(workout, bytes, path, error)) << error;
        std::vector<double> const distance = fitimport::channel(workout, kDISTANCE);
        ASSERT_FALSE(distance.empty());
        EXPECT_LE(distance.back(), read.back() + 1e-9);
        EXPECT_GT(distance.back(), 0.99 * sessions);
    }
}

// A multisport day whose first session states a start 45 minutes after its first records keeps
// those records: the workout starts with them, dated at the first record like the date probe.
TEST_F(FitRealFiles, AMultisportDayKeepsTheRecordsBeforeItsFirstSessionsStart)
{
    ZYL4_REQUIRE_DATA(path, "fit/activity-large-fenxi2-multisport.fit");
    ZYL4_REQUIRE_DATA(referencePath, "fit/reference/activity-large-fenxi2-multisport.fit.records.csv");
    Reference const reference = readReference(referencePath);
    ASSERT_FALSE(reference.records.empty());
    double const first = reference.records.front()[cTs];
    double const last = reference.records.back()[cTs];
    // Every record time that goes forward opens a row of its own, the last (at the end) excepted.
    size_t forward = 0;
    double previous = -1;
    for (auto const& r : reference.records)
        if (r[cTs] > previous && r[cTs] < last) {
            ++forward;
            previous = r[cTs];
        }

    std::vector<uint8_t> const bytes = fittest::readFile(path);
    TestWorkoutDocument workout;
    std::string error;
    {
        VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), path);
        ASSERT_TRUE(workout.loadDocumentFIT(&reader, error)) << error;
    }
    std::vector<double> const time = fitimport::channel(workout, kTIME);
    std::vector<double> const heartRate = fitimport::channel(workout, kHEARTRATE);
    ASSERT_FALSE(time.empty());
    EXPECT_DOUBLE_EQ(time.back(), last - first);
    std::vector<std::vector<double>> channels;
    for (std::string const& name : {kDISTANCE, kSPEED, kHEARTRATE, kCADENCE, kLATITUDE, kALTITUDE, kTEMPERATURE})
        channels.push_back(fitimport::channel(workout, name));
    size_t rowsWithRecords = 0;
    for (size_t row = 0; row < time.size(); ++row) {
        bool any = false;
        for (std::vector<double> const& channel : channels)
            any = any || (row < channel.size() && channel[row] != NA);
        rowsWithRecords += any;
    }
    EXPECT_EQ(rowsWithRecords, forward) << rowsWithRecords << " " << forward;
    // The first row is the first record's: it ends one second later, with the record's values.
    EXPECT_DOUBLE_EQ(time.front(), reference.records[1][cTs] - first);
    EXPECT_DOUBLE_EQ(heartRate.front(), reference.records.front()[cHr]);

    VXRawFitData store;
    std::string const text(bytes.begin(), bytes.end());
    ASSERT_TRUE(loadFIT(text, store, error)) << error;
    EXPECT_EQ(workout.dateTime(), fitStartDateTime(static_cast<uint32_t>(first), store.localTimeOffset, path));
    // The laps, the first of which begins at the first record, lie where the device put them
    // (laid end to end from their elapsed times, they drift from their own starts by seconds).
    std::vector<double> lapStarts, rangeStarts;
    for (VXLengthsAndLaps const& entry : store.lengthsAndLaps)
        if (entry.mesgNum == FIT_MESG_NUM_LAP)
            lapStarts.push_back(entry.lap.start_time - first);
    for (auto it = workout.beginRange(); it != workout.endRange(); ++it)
        if ((*it)->hasTag(rDEVICE))
            rangeStarts.push_back((*it)->from());
    std::sort(rangeStarts.begin(), rangeStarts.end());
    ASSERT_EQ(rangeStarts.size(), lapStarts.size());
    ASSERT_FALSE(lapStarts.empty());
    EXPECT_EQ(lapStarts.front(), 0);
    for (size_t i = 0; i < lapStarts.size(); ++i)
        EXPECT_NEAR(rangeStarts[i], lapStarts[i], 5.0) << "lap " << i;
}

// The normalised power of a range comes from the range's own power: a peak of a few seconds or a
// lap after a hard effort never shows an NP below its average power. The whole ride keeps the NP
// of the workout's rolling channel.
TEST_F(FitRealFiles, NormalisedPowerOfEveryRangeIsAtLeastItsAveragePower)
{
    for (char const* name : {"sample-activity-indoor-trainer.fit", "Edge810-Vector-2013-08-16-15-35-10.fit"}) {
        SCOPED_TRACE(name);
        ZYL4_REQUIRE_DATA(path, std::string("fit/") + name);
        TestWorkoutDocument workout;
        std::string error;
        ASSERT_TRUE(fitimport::load(workout, fittest::readFile(path), path, error)) << error;
        workout.setFtp(250);
        workout.setThresholdHeartRate(160);
        updateWorkoutCalculations(workout, true);

        unsigned ranges = 0;
        for (auto it = workout.beginRange(); it != workout.endRange(); ++it) {
            auto const* range = dynamic_cast<VXWorkoutRangeItem const*>(*it);
            ASSERT_NE(range, nullptr);
            double const average = range->minMaxAvg(kPOWER).average();
            if (range->np() == NA || average == NA)
                continue;
            ++ranges;
            EXPECT_GE(range->np(), average - 1e-9) << range->displayName();
            EXPECT_GE(range->vi(), 1 - 1e-12) << range->displayName();
        }
        EXPECT_GT(ranges, 5u);

        auto const* all = dynamic_cast<VXWorkoutRangeItem const*>(workout.findRangeByTag(rALL));
        ASSERT_NE(all, nullptr);
        std::vector<double> const power4 = fitimport::channel(workout, kRAPOWER4);
        double sum = 0;
        size_t count = 0;
        for (double v : power4)
            if (v != NA) {
                sum += v;
                ++count;
            }
        ASSERT_GT(count, 0u);
        EXPECT_NEAR(all->np(), std::pow(sum / count, 0.25), 1e-6);
    }
}

} // namespace
