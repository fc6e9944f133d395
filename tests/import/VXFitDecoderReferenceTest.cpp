/*
 * Compares decoded messages with stored readings of the same files made by a reference decoder: a
 * JSON summary with errors, counts, file id and sessions, and, where present, a CSV with one row
 * per record. The folder's file names become the parameters of a single test, which decodes each
 * file twice, in 8-byte pieces and whole, and requires both results to match. The first error text
 * in the summary is then turned into the expected way for decoding to end, and that outcome also
 * decides how strictly counts, sessions and records are compared. A field the reference leaves out
 * must hold its invalid marker on our side.
 */
#include "FitTestSupport.h"

#include "runtime/VXJSON.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// Every real device file against what the published reference decoder reads from it.

namespace {

using fittest::Decoded;

// A file that can't be opened gives an empty string rather than an error, so callers notice it
// only when they parse the text.
std::string readText(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> splitCells(std::string const& line)
{
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ','))
        cells.push_back(cell);
    // getline yields nothing after a final comma, so "7,," would give two cells instead of three.
    // Without this, a record row whose last column is empty would come out one short and fail the
    // check for 18 cells.
    if (!line.empty() && line.back() == ',')
        cells.emplace_back();
    return cells;
}

// Reference numbers are written with a few decimals; a raw value scaled the same way agrees
// within half a unit of the last printed digit (integers, such as time stamps and positions,
// exactly).
void expectScaled(std::string const& cell, bool valid, double scaled, std::string const& what)
{
    // An empty cell means the reference found no value, so ours must be the invalid marker; the
    // scaled number is then meaningless and is only printed.
    if (cell.empty()) {
        EXPECT_FALSE(valid) << what << " holds " << scaled << " where the reference has nothing";
        return;
    }
    ASSERT_TRUE(valid) << what << ": the reference has " << cell;
    double const expected = std::stod(cell);
    // The tolerance follows from the digits printed: "12.35" has two decimals, so 0.005 is
    // allowed, while "12" has none and must match to 1e-9. The factor just above 1 keeps a value
    // lying exactly on the half unit from failing through floating-point rounding.
    size_t const point = cell.find('.');
    int const decimals = point == std::string::npos ? 0 : int(cell.size() - point - 1);
    double const tolerance = decimals == 0 ? 1e-9 : 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9);
    EXPECT_NEAR(scaled, expected, tolerance) << what << " (reference " << cell << ")";
}

// How decoding should end for one file, derived from the reference's error list.
struct Expectation {
    VXFitDecoder::Result last;
    bool decodesFurther = false; // the reference gave up on what we read
};

Expectation expectationFor(json::Value const& errors)
{
    // Only the first error counts, and its text is matched by phrase in the order below. An empty
    // list means the file must decode cleanly to its end.
    if (errors.size() == 0)
        return {VXFitDecoder::kEndOfFile};
    std::string const error = errors[0ul].ToString();
    if (error.find("CRC error") != std::string::npos)
        return {VXFitDecoder::kError};
    if (error.find("not a FIT file") != std::string::npos)
        return {VXFitDecoder::kDataTypeNotSupported};
    // The reference ran out of bytes, so our decoder should have taken everything and still be
    // asking for more.
    if (error.find("end of stream") != std::string::npos)
        return {VXFitDecoder::kContinue};
    // The reference stops at a compressed timestamp but we are expected to reach the end of the
    // file, so its counts and rows are only a lower bound for ours.
    if (error.find("compressed timestamp") != std::string::npos)
        return {VXFitDecoder::kEndOfFile, true};
    return {VXFitDecoder::kError};
}

// The reference reads on past the data size its header gives and runs out of bytes in the last
// record; that record already reaches past the data size, and we stop at its start.
bool endsPastItsDataSize(std::vector<uint8_t> const& bytes, Decoded const& d)
{
    // The length check comes first because the header bytes are indexed below.
    if (bytes.size() < 14 || d.last != VXFitDecoder::kError || d.failure != VXFitDecoder::Failure::kRecordPastEnd)
        return false;
    // The data size is little-endian in bytes 4 to 7. The last byte is widened before the shift,
    // since a set top bit would not fit a signed int.
    uint32_t const dataSize = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (uint32_t(bytes[7]) << 24);
    // Header length, data size and the two checksum bytes must add up to the whole file, for
    // example 14 + 1000 + 2 = 1016. This tells a complete file from one cut short. The sum is done
    // in 64 bits so that a huge data size can't wrap round.
    return bytes[0] + uint64_t(dataSize) + 2 == bytes.size();
}

// Takes the offset from the error text, so "... byte 1234 ..." gives 1234; stoull stops at the
// first character that isn't a digit. Without errors, or without "byte " in the text, the result
// is 0.
uint64_t errorByte(json::Value const& errors)
{
    if (errors.size() == 0)
        return 0;
    std::string const error = errors[0ul].ToString();
    auto const at = error.find("byte ");
    return at == std::string::npos ? 0 : std::stoull(error.substr(at + 5));
}

// Ties a key in the summary's counts to the message number under which the decoder counts the same
// messages.
struct CountKey {
    char const* name;
    uint16_t number;
};

constexpr CountKey kCounted[] = {
    {"fileIdMesgs", FIT_MESG_NUM_FILE_ID}, {"sessionMesgs", FIT_MESG_NUM_SESSION},
    {"lapMesgs", FIT_MESG_NUM_LAP},        {"recordMesgs", FIT_MESG_NUM_RECORD},
    {"eventMesgs", FIT_MESG_NUM_EVENT},    {"deviceInfoMesgs", FIT_MESG_NUM_DEVICE_INFO},
    {"activityMesgs", FIT_MESG_NUM_ACTIVITY}, {"lengthMesgs", FIT_MESG_NUM_LENGTH},
};

void checkFileId(json::Value const& ref, FIT_FILE_ID_MESG const& id)
{
    // A key missing from the reference requires the invalid marker in our field; a key that is
    // present requires both a valid field and an equal number. The values are integers of at most
    // 32 bits, which a double holds exactly.
    auto value = [&](char const* key, bool valid, double actual) {
        if (!ref.HasKey(key)) {
            EXPECT_FALSE(valid) << key;
            return;
        }
        EXPECT_TRUE(valid) << key;
        EXPECT_DOUBLE_EQ(actual, ref[key].ToDouble()) << key;
    };
    value("type", id.type != kFitEnumInvalid, id.type);
    value("manufacturer", id.manufacturer != kFitUInt16Invalid, id.manufacturer);
    value("product", id.product != kFitUInt16Invalid, id.product);
    // The serial number has its own invalid marker, not the one used for the other 32-bit fields.
    value("serialNumber", id.serial_number != kFitUInt32zInvalid, id.serial_number);
    value("timeCreated", id.time_created != kFitUInt32Invalid, id.time_created);
}

void checkSession(json::Value const& ref, FIT_SESSION_MESG const& s)
{
    // Same rule for missing keys as in checkFileId, but with a small tolerance, because times and
    // distance are divided before comparison: a raw time of 3723500 becomes 3723.5.
    auto value = [&](char const* key, bool valid, double actual) {
        if (!ref.HasKey(key)) {
            EXPECT_FALSE(valid) << key;
            return;
        }
        EXPECT_TRUE(valid) << key;
        EXPECT_NEAR(actual, ref[key].ToDouble(), 1e-6) << key;
    };
    value("startTime", s.start_time != kFitUInt32Invalid, s.start_time);
    value("sport", s.sport != kFitEnumInvalid, s.sport);
    value("subSport", s.sub_sport != kFitEnumInvalid, s.sub_sport);
    value("totalElapsedTime", s.total_elapsed_time != kFitUInt32Invalid, s.total_elapsed_time / 1000.0);
    value("totalTimerTime", s.total_timer_time != kFitUInt32Invalid, s.total_timer_time / 1000.0);
    value("totalDistance", s.total_distance != kFitUInt32Invalid, s.total_distance / 100.0);
}

// Every reference row agrees with the decoded record of its place; unless we read further than
// the reference, there are as many rows as records.
void checkRecords(std::string const& csvPath, std::vector<FIT_RECORD_MESG> const& records, bool decodesFurther)
{
    std::istringstream csv(readText(csvPath));
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    std::vector<std::string> const header = splitCells(line);
    // Columns are matched by position and the header names are not compared, so a change in the
    // reference's column order has to be followed in the indexes below.
    ASSERT_EQ(header.size(), 18u) << line;
    size_t row = 0;
    while (std::getline(csv, line)) {
        if (line.empty())
            continue;
        // Must stay ahead of the indexing below, as the reference may hold more rows than we
        // decoded.
        ASSERT_LT(row, records.size()) << "more reference records than decoded";
        auto const c = splitCells(line);
        ASSERT_EQ(c.size(), 18u) << line;
        FIT_RECORD_MESG const& r = records[row];
        std::string const at = "record " + std::to_string(row) + " ";
        expectScaled(c[0], r.timestamp != kFitUInt32Invalid, r.timestamp, at + "timestamp");
        expectScaled(c[1], r.position_lat != kFitSInt32Invalid, r.position_lat, at + "position_lat");
        expectScaled(c[2], r.position_long != kFitSInt32Invalid, r.position_long, at + "position_long");
        expectScaled(c[3], r.distance != kFitUInt32Invalid, r.distance / 100.0, at + "distance");
        // Altitude is stored in fifths with an offset of 500: raw 2750 gives 2750 / 5 - 500 = 50.
        expectScaled(c[4], r.altitude != kFitUInt16Invalid, r.altitude / 5.0 - 500, at + "altitude");
        expectScaled(c[5], r.enhanced_altitude != kFitUInt32Invalid, r.enhanced_altitude / 5.0 - 500,
                     at + "enhanced_altitude");
        expectScaled(c[6], r.speed != kFitUInt16Invalid, r.speed / 1000.0, at + "speed");
        expectScaled(c[7], r.enhanced_speed != kFitUInt32Invalid, r.enhanced_speed / 1000.0, at + "enhanced_speed");
        expectScaled(c[8], r.power != kFitUInt16Invalid, r.power, at + "power");
        expectScaled(c[9], r.heart_rate != kFitUInt8Invalid, r.heart_rate, at + "heart_rate");
        expectScaled(c[10], r.cadence != kFitUInt8Invalid, r.cadence, at + "cadence");
        expectScaled(c[11], r.fractional_cadence != kFitUInt8Invalid, r.fractional_cadence / 128.0,
                     at + "fractional_cadence");
        expectScaled(c[12], r.temperature != kFitSInt8Invalid, r.temperature, at + "temperature");
        expectScaled(c[13], r.left_right_balance != kFitUInt8Invalid, r.left_right_balance, at + "left_right_balance");
        expectScaled(c[14], r.left_torque_effectiveness != kFitUInt8Invalid, r.left_torque_effectiveness / 2.0,
                     at + "left_torque_effectiveness");
        expectScaled(c[15], r.right_torque_effectiveness != kFitUInt8Invalid, r.right_torque_effectiveness / 2.0,
                     at + "right_torque_effectiveness");
        expectScaled(c[16], r.left_pedal_smoothness != kFitUInt8Invalid, r.left_pedal_smoothness / 2.0,
                     at + "left_pedal_smoothness");
        expectScaled(c[17], r.right_pedal_smoothness != kFitUInt8Invalid, r.right_pedal_smoothness / 2.0,
                     at + "right_pedal_smoothness");
        // HasFailure covers the whole running test, so after a failure in an earlier check only
        // the first row is compared, and the row count below is not reached.
        if (::testing::Test::HasFailure())
            return; // one broken row says enough
        ++row;
    }
    if (!decodesFurther) {
        EXPECT_EQ(row, records.size()) << "reference rows";
    }
}

// Compares raw bytes, so fields the file never set must also be identical in both decodings. The
// empty case is left out because data() may then be null, which memcmp must not be given.
template <typename Message>
void expectSameMessages(std::vector<Message> const& a, std::vector<Message> const& b, char const* what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    if (!a.empty()) {
        EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(Message))) << what;
    }
}

// The parameter is a bare file name within the data folder, or the placeholder from realFiles.
class FitReferenceFiles : public ::testing::TestWithParam<std::string> {};

TEST_P(FitReferenceFiles, AgreesWithTheReferenceDecoder)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    std::string const name = GetParam();
    std::string const path = folder + "/" + name;
    std::string const summaryPath = folder + "/reference/" + name + ".summary.json";
    if (!std::filesystem::exists(path) || !std::filesystem::exists(summaryPath))
        GTEST_SKIP() << name << " or its reference reading is not in the shared data";

    std::vector<uint8_t> const bytes = fittest::readFile(path);
    json::Value const summary = json::Deserialize(readText(summaryPath));
    ASSERT_EQ(summary.GetType(), json::ObjectVal);
    json::Value const& errors = summary["errors"];
    Expectation const expected = expectationFor(errors);

    // The import feeds 8 bytes at a time; the whole buffer at once must give the same messages.
    Decoded const d = fittest::decode(bytes, 8);
    Decoded const whole = fittest::decode(bytes, bytes.size());
    EXPECT_EQ(d.counts, whole.counts);
    EXPECT_EQ(d.last, whole.last);
    EXPECT_EQ(d.consumed, whole.consumed);
    expectSameMessages(d.fileIds, whole.fileIds, "file_id");
    expectSameMessages(d.sessions, whole.sessions, "session");
    expectSameMessages(d.laps, whole.laps, "lap");
    expectSameMessages(d.records, whole.records, "record");
    expectSameMessages(d.events, whole.events, "event");
    expectSameMessages(d.deviceInfos, whole.deviceInfos, "device_info");
    expectSameMessages(d.activities, whole.activities, "activity");
    expectSameMessages(d.lengths, whole.lengths, "length");

    // Here the two decoders rightly end differently: the reference reports the end of the stream,
    // while we fail at the start of the record that crosses the data size, leaving bytes unread.
    if (expected.last == VXFitDecoder::kContinue && endsPastItsDataSize(bytes, d)) {
        EXPECT_LT(d.consumed, bytes.size());
    } else {
        EXPECT_EQ(d.last, expected.last) << "failure " << int(d.failure) << " after " << d.consumed << " bytes";
        // Both a clean end and a wait for more input mean that every byte was taken.
        if (expected.last == VXFitDecoder::kEndOfFile || expected.last == VXFitDecoder::kContinue) {
            EXPECT_EQ(d.consumed, bytes.size());
        }
        // On an error we must stop at the very byte the reference names.
        if (expected.last == VXFitDecoder::kError) {
            EXPECT_EQ(d.consumed, errorByte(errors));
        }
    }

    json::Value const& counts = summary["counts"];
    for (CountKey const& key : kCounted) {
        // A message type absent from either side counts as zero, so one that only we find still
        // fails unless we are expected to read further.
        int const reference = counts.HasKey(key.name) ? counts[key.name].ToInt() : 0;
        auto const found = d.counts.find(key.number);
        int const ours = found == d.counts.end() ? 0 : found->second;
        if (expected.decodesFurther)
            EXPECT_GE(ours, reference) << key.name;
        else
            EXPECT_EQ(ours, reference) << key.name;
    }
    if (summary.HasKey("fileId") && !d.fileIds.empty())
        checkFileId(summary["fileId"], d.fileIds.front());
    json::Value const& sessions = summary["sessions"];
    if (!expected.decodesFurther) {
        // Has to be an assertion, since the loop indexes our sessions by the reference's count.
        ASSERT_EQ(d.sessions.size(), sessions.size());
        for (size_t i = 0; i < sessions.size(); ++i)
            checkSession(sessions[i], d.sessions[i]);
    }

    std::string const csv = folder + "/reference/" + name + ".records.csv";
    if (std::filesystem::exists(csv))
        checkRecords(csv, d.records, expected.decodesFurther);
}

// Runs while gtest registers the tests, before any test body can skip. With no data folder it
// therefore returns one placeholder name, as an empty list would leave the suite without a test.
std::vector<std::string> realFiles()
{
    std::vector<std::string> names;
    std::string const folder = testdata::path("fit");
    if (folder.empty())
        return {"(absent)"};
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        std::string const ext = entry.path().extension().string();
        if (ext == ".fit" || ext == ".FIT")
            names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting keeps the test order the same between runs and
    // machines.
    std::sort(names.begin(), names.end());
    return names;
}

// gtest accepts only letters, digits and underscores in a parameter name, and the names must be
// unique: "ride-1.fit" becomes "ride_1_fit". The cast is needed because isalnum is undefined for
// negative char values.
std::string testName(::testing::TestParamInfo<std::string> const& info)
{
    std::string name;
    for (char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(RealFiles, FitReferenceFiles, ::testing::ValuesIn(realFiles()), testName);

} // namespace
