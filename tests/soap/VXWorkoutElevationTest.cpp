/*
 * Tests elevation correction of whole workouts, from the document's rows through the web service
 * and back into a second altitude column. Rows with a complete position are sent as latitude and
 * longitude pairs; the answer is a list of numbers that must be dealt out to those same rows,
 * skipping the others. The recorded altitude must never change, and an unusable answer must leave
 * an earlier correction alone. ServiceAt redirects the process-wide settings, so it has to be
 * alive when correctElevation runs. The last test repeats the round trip with the rows of a real
 * ride.
 */
#include "LoopbackServer.h"
#include "RefusingPort.h"
#include "SoapTestHelpers.h"
#include "TestApp.h"
#include "TestData.h"
#include "TestWorkoutDocument.h"

#include "data/VXDataFrame.h"
#include "soap/NetworkException.h"
#include "soap/VXAltivanSettings.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>
#include <vector>

namespace {

// Marks a missing value. Unlike a NaN it equals itself, so whole vectors can be compared with ==.
constexpr double NA = DBL_MAX;

// Points the elevation service at a loopback server for one test and back afterwards.
class ServiceAt {
public:
    // The current settings are copied in the initialiser, before the body overwrites them.
    explicit ServiceAt(uint16_t port) : _saved(VXAltivanSettings::current())
    {
        VXAltivanSettings settings;
        settings.host = "127.0.0.1";
        settings.port = port;
        settings.transport = soaptest::quickSettings();
        // Replaces the 300 ms of the quick settings, so a slow answer is not mistaken for a dead
        // service.
        settings.transport.receiveTimeoutMilliseconds = 10000;
        VXAltivanSettings::setCurrent(settings);
    }
    // Declared after the server in each test, the object is destroyed first, so the settings stop
    // pointing at the server before it goes away.
    ~ServiceAt() { VXAltivanSettings::setCurrent(_saved); }

private:
    VXAltivanSettings _saved;
};

// Returns the text between the tags as sent, or an empty string when either tag is absent.
std::string polylineOf(std::string const& request)
{
    std::string const open = "<ns1:latLngPolyline>";
    size_t const start = request.find(open);
    size_t const end = request.find("</ns1:latLngPolyline>");
    if (start == std::string::npos || end == std::string::npos)
        return std::string();
    return request.substr(start + open.size(), end - start - open.size());
}

// Splits at any run of white space, so no empty pieces arise from doubled or leading blanks.
std::vector<std::string> words(std::string const& text)
{
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    for (std::string piece; stream >> piece;)
        pieces.push_back(piece);
    return pieces;
}

// A frame of rows with elapsed time, position (NA where a row has none) and elevation.
VXDataFrame* makeFrame(std::vector<double> const& latitudes, bool withPosition = true)
{
    unsigned int const n = static_cast<unsigned int>(latitudes.size());
    // Callers pass the raw pointer on to addFrame; no test deletes the frame.
    auto* frame = new VXDataFrame;
    VXVector* time = frame->createVector(kTIME, n, n);
    VXVector* elevation = frame->createVector(kALTITUDE, n, n);
    // Without positions the two columns do not exist at all, which is a different case from
    // columns filled with NA.
    VXVector* latitude = withPosition ? frame->createVector(kLATITUDE, n, n) : nullptr;
    VXVector* longitude = withPosition ? frame->createVector(kLONGITUDE, n, n) : nullptr;
    for (unsigned int i = 0; i < n; ++i) {
        time->set(i, i * 2.0);
        // Gives 50, 51, 52 and so on, values that none of the prepared answers contains, so
        // recorded and corrected altitudes cannot be confused.
        elevation->set(i, 50 + i);
        if (withPosition) {
            latitude->set(i, latitudes[i]);
            // A row lacks both coordinates or neither. The longitude depends on the row number, so
            // row 2 gets 9.5 even when row 1 has no position.
            longitude->set(i, latitudes[i] == NA ? NA : 7.5 + i);
        }
    }
    return frame;
}

std::vector<double> channel(TestWorkoutDocument& workout, std::string const& name)
{
    std::vector<double> values;
    VXDataFrame* frame = workout.findVector(name);
    // A missing column gives an empty vector, which differs from a column whose rows are all NA.
    if (!frame)
        return values;
    VXVector const* vector = frame->vectorByName(name);
    for (unsigned int i = 0; i < vector->length(); ++i)
        values.push_back(vector->isNA(i) ? NA : vector->value(i));
    return values;
}

// One correction of a five-row workout (rows 1 and 3 without latitude) against a service
// that answers with the given result text.
struct Corrected {
    // The column named with a leading underscore, which correctElevation writes.
    std::vector<double> smoothed;
    // The original altitude column, read after the correction to show that it was left alone.
    std::vector<double> recorded;
    std::vector<std::string> requests;
};

// Existing values, at most five, are stored as an earlier correction, so a test can see whether
// they are replaced or kept.
Corrected correctWithAnswer(std::string const& answer, std::vector<double> const& existing = {})
{
    LoopbackServer server([&](std::string const&, LoopbackServer::Connection& c) {
        c.send(LoopbackServer::httpReply(200, "OK", soaptest::elevationsResponse(answer)));
    });
    // The settings must point at the server before correctElevation is called below.
    ServiceAt const service(server.port());
    TestWorkoutDocument workout;
    VXDataFrame* frame = makeFrame({46.1, NA, 46.3, NA, 46.5});
    if (!existing.empty()) {
        VXVector* old = frame->createVector("_" + kALTITUDE, 5, 5);
        for (unsigned int i = 0; i < existing.size(); ++i)
            old->set(i, existing[i]);
    }
    EXPECT_TRUE(workout.addFrame(frame));
    workout.correctElevation();
    // The columns and requests are read into the result before the document and the server are
    // destroyed.
    return {channel(workout, "_" + kALTITUDE), channel(workout, kALTITUDE), server.requests()};
}

// Workout documents need the application object.
class VXWorkoutElevation : public ::testing::Test {
protected:
    // Constructed before each test body and destroyed after it, so it outlives the documents
    // created there.
    TestApp app;
};

} // namespace

TEST_F(VXWorkoutElevation, AnswersLandOnTheirRows)
{
    // Numbers go to rows 0, 2 and 4 in turn. The limits -500 and 9000 are themselves accepted;
    // values beyond them become NA but still use up their row. Too few numbers leave the remaining
    // rows NA, and surplus ones are ignored, so "100 200 300 400 500" ends with 300 in row 4. A
    // number must fill its whole piece, which is why "12m" does not count as 12.
    struct Case {
        char const* answer;
        std::vector<double> expected;
    } const cases[] = {
        {"100 200 300", {100, NA, 200, NA, 300}},
        {"100 9500 -600", {100, NA, NA, NA, NA}},
        {"-500 9000 0", {-500, NA, 9000, NA, 0}},
        {"100 200", {100, NA, 200, NA, NA}},
        {"100 200 300 400 500", {100, NA, 200, NA, 300}},
        {"100  200   300", {100, NA, 200, NA, 300}},
        // Formerly a leading blank read as 0 for the first row and shifted the rest.
        {" 100 200 300", {100, NA, 200, NA, 300}},
        // Tabs and line breaks separate values as blanks do.
        {"100\t200\n300\r\n", {100, NA, 200, NA, 300}},
        // A piece that is not a number is NA at its own place; it is no longer 0 m.
        {"100 NaN 300", {100, NA, NA, NA, 300}},
        {"100 abc 300", {100, NA, NA, NA, 300}},
        {"100 12m 300", {100, NA, NA, NA, 300}},
        {"1e2 2.5E2 +3", {100, NA, 250, NA, 3}},
    };
    for (Case const& c : cases) {
        Corrected const result = correctWithAnswer(c.answer);
        EXPECT_EQ(result.smoothed, c.expected) << c.answer;
        EXPECT_EQ(result.recorded, (std::vector<double>{50, 51, 52, 53, 54})) << c.answer;
    }
}

TEST_F(VXWorkoutElevation, OnlyRowsWithAPositionAreSent)
{
    Corrected const result = correctWithAnswer("1 2 3");
    ASSERT_EQ(result.requests.size(), 1u);
    // Latitude comes before longitude, each with six decimals. Rows 1 and 3 are dropped with their
    // longitudes, so the pairs carry 7.5, 9.5 and 11.5.
    EXPECT_EQ(polylineOf(result.requests[0]), "46.100000 7.500000 46.300000 9.500000 46.500000 11.500000");
    EXPECT_NE(result.requests[0].find("<ns1:username>nomaqe</ns1:username><ns1:password>tud$7?</ns1:password>"),
              std::string::npos);
}

TEST_F(VXWorkoutElevation, FailureLeavesTheWorkoutAsItWas)
{
    std::vector<double> const existing{1, 2, 3, 4, 5};
    // No value could be read.
    EXPECT_EQ(correctWithAnswer("", existing).smoothed, existing);
    // Two pieces are not numbers and 99999 is out of range, so no row would get a value. The
    // earlier correction is then kept instead of being overwritten with NA.
    EXPECT_EQ(correctWithAnswer("abc NaN 99999", existing).smoothed, existing);

    // A fault reply.
    {
        LoopbackServer server([](std::string const&, LoopbackServer::Connection& c) {
            c.send(LoopbackServer::httpReply(500, "Internal Server Error",
                                             soaptest::soap12Fault("soap:Sender", "Invalid password")));
        });
        ServiceAt const service(server.port());
        TestWorkoutDocument workout;
        VXDataFrame* frame = makeFrame({46.1, 46.2});
        // Only row 0 is set; row 1 stays NA, and that too must survive the failed correction.
        frame->createVector("_" + kALTITUDE, 2, 2)->set(0, 7);
        ASSERT_TRUE(workout.addFrame(frame));
        // A fault sent by the service does not throw: the call returns and the old column stays.
        workout.correctElevation();
        std::vector<double> const kept = channel(workout, "_" + kALTITUDE);
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept[0], 7);
        EXPECT_EQ(kept[1], NA);
    }
    // A service that is not there: the exception leaves the workout unchanged.
    {
        RefusingPort const gone;
        ASSERT_NE(gone.port(), 0);
        ServiceAt const service(gone.port());
        TestWorkoutDocument workout;
        ASSERT_TRUE(workout.addFrame(makeFrame({46.1, 46.2})));
        // A refused connection, unlike a fault reply, comes out of correctElevation as an
        // exception.
        EXPECT_THROW(workout.correctElevation(), NetworkException);
        // Checks that no empty column was created before the connection failed.
        EXPECT_EQ(workout.findVector("_" + kALTITUDE), nullptr);
    }
}

TEST_F(VXWorkoutElevation, WorkoutWithoutPositionsSendsNothing)
{
    // One server covers all three cases, so the final check on its requests holds for position
    // columns that are absent, positions that are all NA and a document with no frame.
    LoopbackServer server([](std::string const&, LoopbackServer::Connection& c) {
        c.send(LoopbackServer::httpReply(200, "OK", soaptest::elevationsResponse("1")));
    });
    ServiceAt const service(server.port());
    {
        TestWorkoutDocument workout;
        ASSERT_TRUE(workout.addFrame(makeFrame({1, 2, 3}, false)));
        workout.correctElevation();
        EXPECT_EQ(workout.findVector("_" + kALTITUDE), nullptr);
    }
    {
        TestWorkoutDocument workout;
        ASSERT_TRUE(workout.addFrame(makeFrame({NA, NA})));
        workout.correctElevation();
        EXPECT_EQ(workout.findVector("_" + kALTITUDE), nullptr);
    }
    {
        TestWorkoutDocument workout;
        workout.correctElevation();
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(VXWorkoutElevation, PolylineIsTheSameInEveryLocale)
{
    try {
        // This locale writes a decimal comma. It would turn 46.100000 into 46,100000 in any stream
        // that takes the global locale.
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (std::runtime_error const&) {
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    }
    // Sets the C library's locale explicitly as well, which printf and strtod follow.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    Corrected const result = correctWithAnswer("1,5 2.5 3");
    // Both locales are reset before the first ASSERT, since a failing ASSERT returns at once and
    // would leave the German locale to later tests.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(result.requests.size(), 1u);
    EXPECT_EQ(polylineOf(result.requests[0]), "46.100000 7.500000 46.300000 9.500000 46.500000 11.500000");
    // "1,5" is not a number in the C locale.
    EXPECT_EQ(result.smoothed, (std::vector<double>{NA, NA, 2.5, NA, 3}));
}

// A real ride: the record messages of a bike computer's file as the reference decoder read
// them (positions in semicircles, altitude in metres).
TEST_F(VXWorkoutElevation, RealRide)
{
    ZYL4_REQUIRE_DATA(csvPath, "fit/reference/2013-02-06-12-11-14.fit.records.csv");
    std::ifstream csv(csvPath);
    std::string line;
    // Skips the heading line.
    std::getline(csv, line);
    struct Row {
        double time, latitude, longitude, altitude;
    };
    std::vector<Row> rows;
    double start = NA;
    // An empty cell means a missing value; std::stod would throw on it.
    auto field = [](std::string const& cell) { return cell.empty() ? NA : std::stod(cell); };
    while (std::getline(csv, line)) {
        std::vector<std::string> cells;
        std::istringstream stream(line);
        for (std::string cell; std::getline(stream, cell, ',');)
            cells.push_back(cell);
        // Splitting yields no piece for an empty last cell, so a row can come out short. Padding
        // with empty cells makes index 4 valid, and the added cells read as NA.
        cells.resize(5);
        double const timestamp = field(cells[0]);
        // Times are counted from the first row's timestamp, so the first row is at 0.
        if (start == NA)
            start = timestamp;
        // 2^31 semicircles make 180 degrees, so a raw value of 2^30 is 90 degrees.
        double const semicircle = 180.0 / 2147483648.0;
        double const lat = field(cells[1]), lon = field(cells[2]);
        // NA has to bypass the multiplication: a scaled DBL_MAX would no longer equal NA and would
        // pass for a position.
        rows.push_back({timestamp - start, lat == NA ? NA : lat * semicircle, lon == NA ? NA : lon * semicircle,
                        field(cells[4])});
    }
    // Guards against a truncated data file, with which the checks below would prove little.
    ASSERT_GT(rows.size(), 100u);

    unsigned int const n = static_cast<unsigned int>(rows.size());
    auto* frame = new VXDataFrame;
    VXVector* time = frame->createVector(kTIME, n, n);
    VXVector* latitude = frame->createVector(kLATITUDE, n, n);
    VXVector* longitude = frame->createVector(kLONGITUDE, n, n);
    VXVector* altitude = frame->createVector(kALTITUDE, n, n);
    for (unsigned int i = 0; i < n; ++i) {
        time->set(i, rows[i].time);
        latitude->set(i, rows[i].latitude);
        longitude->set(i, rows[i].longitude);
        altitude->set(i, rows[i].altitude);
    }
    TestWorkoutDocument workout;
    ASSERT_TRUE(workout.addFrame(frame));
    // Taken from the document before the correction, for the comparison at the end.
    std::vector<double> const recordedBefore = channel(workout, kALTITUDE);

    // The service answers, for pair k, 300 m plus k tenths: a value that shows where it landed.
    size_t pairs = 0;
    // The handler writes to pairs by reference, so that variable is declared before the server and
    // outlives it.
    LoopbackServer server([&](std::string const& request, LoopbackServer::Connection& c) {
        std::vector<std::string> const numbers = words(polylineOf(request));
        // Two numbers make one pair, so the reply has exactly one elevation for each position
        // sent.
        pairs = numbers.size() / 2;
        std::string answer;
        // Pair 0 is answered with 300.000000 and pair 3 with 300.300000, separated by single
        // blanks.
        for (size_t k = 0; k < pairs; ++k)
            answer += (k ? " " : "") + std::to_string(300 + static_cast<double>(k) / 10);
        c.send(LoopbackServer::httpReply(200, "OK", soaptest::elevationsResponse(answer)));
    });
    ServiceAt const service(server.port());
    workout.correctElevation();

    size_t withPosition = 0;
    // Each comparison adds 0 or 1. A row counts only if both coordinates are present, the same
    // condition used when the results are checked below.
    for (Row const& row : rows)
        withPosition += row.latitude != NA && row.longitude != NA;
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(pairs, withPosition);
    // The ride must contain at least one row without a position; otherwise the mapping of answers
    // to rows would never be put to the test.
    EXPECT_LT(withPosition, rows.size());

    std::vector<double> const corrected = channel(workout, "_" + kALTITUDE);
    ASSERT_EQ(corrected.size(), rows.size());
    // Counts positions, not rows. If row 0 has no position, row 1 takes answer 0, and a correction
    // that used the row number instead would be off by one from there on.
    size_t k = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].latitude == NA || rows[i].longitude == NA) {
            EXPECT_EQ(corrected[i], NA) << "row " << i;
        } else {
            // The answer is written with six decimals, which sets the tolerance.
            EXPECT_NEAR(corrected[i], 300 + static_cast<double>(k) / 10, 1e-6) << "row " << i;
            ++k;
        }
    }
    EXPECT_EQ(channel(workout, kALTITUDE), recordedBefore);

    // The first pair, as written on the wire.
    std::vector<std::string> const numbers = words(polylineOf(server.requests()[0]));
    ASSERT_GE(numbers.size(), 2u);
    // Latitude first, then a negative longitude, which means west; both are rounded to six
    // decimals after the conversion from semicircles.
    EXPECT_EQ(numbers[0], "57.384614");
    EXPECT_EQ(numbers[1], "-4.429915");
}
