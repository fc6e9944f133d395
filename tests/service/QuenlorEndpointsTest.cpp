/*
 * Exercises the client's operations on athletes, workouts, metrics, equipment and files. A test
 * sets a standing reply for a path on the fake service, calls the operation, then checks the
 * result, the error text and often the recorded request or the log. The rules for empty answers
 * and for the error text differ between operations, and these tests fix them one by one. File
 * contents travel as base64 text inside JSON and are gzip-compressed on upload. The base64 test at
 * the end needs no service.
 */
#include "QuenlorTestSupport.h"

#include "runtime/VXDate.h"
#include "service/Quenlor.h"
#include "vocabulary/VXFileHelpers.h"

#include <gtest/gtest.h>

namespace {

using Reply = FakeQuenlorService::Reply;

// A client logged in to the fake service.
struct EndpointTest : QuenlorServiceTest {
    // Held by pointer so that SetUp can create it after the base class has set up and TearDown can
    // destroy it before the base class tears down.
    std::unique_ptr<Quenlor> client;
    void SetUp() override
    {
        QuenlorServiceTest::SetUp();
        client = std::make_unique<Quenlor>();
        std::string error;
        ASSERT_TRUE(client->authenticate("rider@example.com", "s3cret pass", error)) << error;
        // Drops the log-in request from the record, so that a count of 0 in a test means the test
        // itself sent nothing.
        service.clearHits();
    }
    void TearDown() override
    {
        client.reset();
        QuenlorServiceTest::TearDown();
    }
};

TEST_F(EndpointTest, ReadingOperationsAndTheirErrorRules)
{
    json::Object object;
    std::string error = "stale";
    service.setReply("GET", "fitness/v1/athletes/7/settings", "{\"firstName\":\"Ann\"}");
    EXPECT_TRUE(client->getAthlete(7, object, error));
    EXPECT_EQ(error, "") << "getAthlete empties the text first";
    EXPECT_EQ(object["firstName"].ToString(), "Ann");

    // For reading, workoutId just has to be present, so even a text value passes. putWorkout,
    // tested below, insists on an integer.
    service.setReply("GET", "fitness/v1/athletes/7/workouts/1", "{\"workoutId\":\"text id\"}");
    EXPECT_TRUE(client->getWorkout(7, 1, object, error));
    service.setReply("GET", "fitness/v1/athletes/7/workouts/2", "{\"title\":\"x\"}");
    EXPECT_FALSE(client->getWorkout(7, 2, object, error));
    EXPECT_EQ(error, "Missing workoutId.");
    error.clear();
    // An empty body with a success status is treated as no response, and the text mentions detail
    // data although this is getWorkout.
    service.setReply("GET", "fitness/v1/athletes/7/workouts/3", "");
    EXPECT_FALSE(client->getWorkout(7, 3, object, error));
    EXPECT_EQ(error, "No response from server while downloading workout detail data. Please check your internet "
                     "connection and try again.");
    service.setReply("GET", "fitness/v1/athletes/7/workouts/4/detaildata", "{\"totalStats\":{}}");
    EXPECT_FALSE(client->getWorkoutDetailData(7, 4, object, error));
    EXPECT_EQ(error, "Missing workout ID while downloading workout detail data.");

    json::Value list;
    // The dates become path segments in ISO form with leading zeros, so 2024, 1, 2 turns into
    // 2024-01-02.
    VXDate const from(2024, 1, 2), to(2024, 3, 4);
    std::string const listPath = "fitness/v1/athletes/7/workouts/2024-01-02/2024-03-04";
    service.setReply("GET", listPath, "[]");
    EXPECT_TRUE(client->discoverWorkouts(7, from, to, list, error));
    EXPECT_EQ(list.GetType(), json::ArrayVal);
    // An empty body and a blank error are told apart here: the first gives "Unspecified error.",
    // while an error of three spaces trims to nothing and gives the no-response text.
    service.setReply("GET", listPath, "");
    EXPECT_FALSE(client->discoverWorkouts(7, from, to, list, error));
    EXPECT_EQ(error, "Unspecified error.");
    service.setReply("GET", listPath, "{\"error\":\"   \"}");
    EXPECT_FALSE(client->discoverWorkouts(7, from, to, list, error));
    EXPECT_EQ(error, "No response from server while downloading workout list. Please check your internet connection "
                     "and try again.");

    std::string const metrics = "metrics/v1/athletes/7/timedmetrics/2024-01-02/2024-03-04";
    // For metrics an empty answer means an empty list and succeeds, unlike in discoverWorkouts. An
    // object in place of the array still fails, and the text then names the address.
    service.setReply("GET", metrics, "");
    EXPECT_TRUE(client->discoverMetrics(7, from, to, list, error));
    EXPECT_EQ(list.GetType(), json::ArrayVal);
    service.setReply("GET", metrics, "{}");
    EXPECT_FALSE(client->discoverMetrics(7, from, to, list, error));
    EXPECT_EQ(error, "Unspecified error (" + service.apiBase() + metrics + ")");
}

TEST_F(EndpointTest, EquipmentAndMetricDeletion)
{
    std::string const equipment = "fitness/v1/athletes/7/equipment";
    service.setReply("GET", equipment, R"([{"equipmentId":3,"name":"Bike"}])");
    json::Value list = client->getEquipment(7);
    ASSERT_EQ(list.GetType(), json::ArrayVal);
    // The cast selects access by index; a bare 0 is also a null pointer constant and could match
    // the overload that takes a key.
    EXPECT_EQ(list[size_t(0)]["name"].ToString(), "Bike");
    // getEquipment has no error argument, so the type of the value tells the outcome: an array for
    // data, null for text that does not parse, an object with "error" for a failed request.
    service.setReply("GET", equipment, "not json");
    EXPECT_EQ(client->getEquipment(7).GetType(), json::NullVal);
    service.setReply("GET", equipment, Reply{500, "{}"});
    list = client->getEquipment(7);
    ASSERT_EQ(list.GetType(), json::ObjectVal);
    EXPECT_EQ(list["error"].ToString(), "HTTP error 500");
    EXPECT_EQ(service.hits().back().authorization, "Bearer " + service.issuedTokens().at(0));

    std::string const metric = "metrics/v1/athletes/7/timedmetrics/31";
    std::string error = "kept";
    // An empty answer is the normal success of a deletion, and success leaves the caller's text
    // untouched.
    service.setReply("DELETE", metric, "");
    EXPECT_TRUE(client->deleteMetric(7, 31, error));
    EXPECT_EQ(error, "kept");
    EXPECT_EQ(service.hits().back().body, "") << "a delete sends no body";
    service.setReply("DELETE", metric, R"({"error":"in use"})");
    EXPECT_FALSE(client->deleteMetric(7, 31, error));
    EXPECT_EQ(error, "in use");
    EXPECT_NE(app.logText().find("[SYNC]Error 'in use' deleting metric with id 31. " + service.apiBase() + metric),
              std::string::npos);
    // The text still holds "in use" from the call before, so the status text has to replace it.
    service.setReply("DELETE", metric, Reply{403, "{}"});
    EXPECT_FALSE(client->deleteMetric(7, 31, error));
    EXPECT_EQ(error, "HTTP error 403");
}

TEST_F(EndpointTest, WritingOperationsAndTheirLogLines)
{
    json::Object workout, reply;
    std::string error;
    // The id is a string here, so putWorkout cannot build its path and gives up before sending.
    workout["workoutId"] = "12";
    // A leftover member shows that the reply is emptied even when no request is made.
    reply["stale"] = 1;
    EXPECT_FALSE(client->putWorkout(7, workout, reply, error));
    EXPECT_EQ(error, "Missing workoutId.");
    EXPECT_EQ(reply.size(), 0u);
    EXPECT_EQ(service.hits().size(), 0u) << "no request without an integer id";

    workout["workoutId"] = 12;
    service.setReply("PUT", "fitness/v1/athletes/7/workouts/12", "{\"workoutId\":12}");
    EXPECT_TRUE(client->putWorkout(7, workout, reply, error));
    // The workout goes out as it is, without a wrapper object around it.
    EXPECT_EQ(service.hits().back().body, json::Serialize(json::Value(workout)));

    service.setReply("POST", "fitness/v1/athletes/7/workouts", Reply{400, "{}"});
    error.clear();
    reply["stale"] = 1;
    EXPECT_FALSE(client->createWorkout(7, workout, reply, error));
    EXPECT_EQ(error, "HTTP error 400");
    EXPECT_EQ(reply.size(), 0u);
    EXPECT_NE(app.logText().find("[SYNC]Error 'HTTP error 400' creating workout " + service.apiBase() +
                                 "fitness/v1/athletes/7/workouts"),
              std::string::npos);

    service.setReply("DELETE", "fitness/v1/athletes/7/workouts/12", "");
    EXPECT_TRUE(client->deleteWorkout(7, 12, error));
    std::string const recalc = "fitness/v1/athletes/7/commands/workouts/12/recalc/tss";
    // An empty answer, accepted for the deletion just above, is a failure for a recalculation, and
    // the text names the address.
    service.setReply("POST", recalc, "");
    EXPECT_FALSE(client->recalcWorkout(7, 12, "tss", error));
    EXPECT_EQ(error, "Unspecified error. (" + service.apiBase() + recalc + ")");
}

TEST_F(EndpointTest, TextArgumentsAreEncodedInPaths)
{
    std::string bytes, error;
    // The ids contain path separators, a query, a fragment and parent steps. The downloads are
    // expected to fail; what counts is the path that the fake recorded.
    for (std::string const id : {"../../users/v1/user", "a/b?c=d#e f", ".."}) {
        EXPECT_FALSE(client->downloadDeviceFile(7, 12, id, bytes, error));
        std::string const path = service.hits().back().path;
        EXPECT_TRUE(path.starts_with("fitness/v1/athletes/7/workouts/12/filedata/")) << path;
        std::string const last = path.substr(std::string("fitness/v1/athletes/7/workouts/12/filedata/").size());
        // Dots must be escaped too, although URLs normally allow them: a bare ".." segment may be
        // folded into its parent directory, so it has to go out as %2E%2E.
        EXPECT_EQ(last.find_first_of("/?#. "), std::string::npos) << path;
    }
    // The first id tries to climb to the users endpoint, so no request may have landed there.
    EXPECT_EQ(service.count("GET", "users"), 0u);
    EXPECT_FALSE(client->downloadAttachment(7, 12, "x/../y", bytes, error));
    EXPECT_EQ(service.hits().back().path, "fitness/v1/athletes/7/workouts/12/attachments/x%2F%2E%2E%2Fy");
}

// b64encode both fills its argument and returns the text; this wrapper lets a test use it inside
// an expression.
std::string base64Of(std::string const& bytes)
{
    std::string text;
    return Quenlor::b64encode(bytes, text);
}

std::string gzipOf(std::string const& bytes)
{
    std::string out;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a string.
    EXPECT_TRUE(gzcompress(bytes, out));
    return out;
}

TEST_F(EndpointTest, UploadsSendCompressedBase64Data)
{
    json::Object reply;
    std::string error;
    // The length of 11 is needed because the data contain a zero byte; built from the literal
    // alone, the string would end after "FIT".
    std::string const contents = std::string("FIT\0\x01\xff data", 11);
    service.setReply("POST", "fitness/v1/athletes/7/workouts/filedata", "{\"workoutId\":44}");
    ASSERT_TRUE(client->createWorkoutByUploading(7, "ride.fit", contents, reply, error)) << error;
    EXPECT_EQ(reply["workoutId"].ToInt(), 44);
    json::Value body = json::Deserialize(service.hits().back().body);
    EXPECT_EQ(body["fileName"].ToString(), "ride.fit.gz");
    EXPECT_EQ(body["uploadClient"].ToString(), app.applicationName());
    std::string packed, unpacked;
    // Undoes the upload in reverse order: base64 first, then gzip. Comparing the result with the
    // contents avoids depending on the exact compressed bytes.
    Quenlor::b64decode(body["data"].ToString(), packed);
    ASSERT_TRUE(gzuncompress(packed, unpacked));
    EXPECT_EQ(unpacked, contents);

    service.setReply("POST", "fitness/v1/athletes/7/workouts/12/filedata", "{}");
    // Adding a file to an existing workout has the workout id in its path, whereas the upload
    // above posts to the list of workouts and gets the new id in the reply.
    ASSERT_TRUE(client->addDeviceFile(7, 12, "empty.fit", "", reply, error));
    body = json::Deserialize(service.hits().back().body);
    EXPECT_EQ(body["fileName"].ToString(), "empty.fit.gz");
    Quenlor::b64decode(body["data"].ToString(), packed);
    EXPECT_TRUE(packed.size() > 2 && packed[0] == '\x1f') << "an empty file is an empty gzip stream";

    // The status is 200 here, so the error member alone makes the call fail; the request was still
    // sent, and its body is checked below.
    service.setReply("POST", "fitness/v1/athletes/7/workouts/12/attachments", "{\"error\":\"no\"}");
    EXPECT_FALSE(client->addAttachment(7, 12, "note.txt", "desc", "text", reply, error));
    EXPECT_EQ(error, "no");
    body = json::Deserialize(service.hits().back().body);
    EXPECT_EQ(body["description"].ToString(), "desc");
    EXPECT_EQ(body["workoutId"].ToInt(), 12);
    EXPECT_NE(app.logText().find("[SYNC]Error 'no' adding attachment"), std::string::npos);
}

TEST_F(EndpointTest, DownloadsDecodeAndInflate)
{
    std::string const path = "fitness/v1/athletes/7/workouts/12/filedata/f1";
    std::string const contents = "device file bytes";
    // Inflating depends on how the decoded bytes begin. Plain contents pass through unchanged, and
    // so do the two bytes 1f 8b on their own, which are too short for a gzip stream. The last row
    // has three header bytes and seven of garbage, 10 in total; it is taken for gzip and fails.
    struct Case {
        std::string data;
        bool ok;
        std::string bytes;
    } const cases[] = {
        {base64Of(gzipOf(contents)), true, contents},
        {base64Of(contents), true, contents},
        {base64Of("\x1f\x8b"), true, "\x1f\x8b"},
        {base64Of(std::string("\x1f\x8b\x08garbage", 10)), false, ""},
    };
    for (Case const& c : cases) {
        service.setReply("GET", path, "{\"data\":\"" + c.data + "\"}");
        // The old contents must go even when the call fails, so that a caller cannot mistake them
        // for the file.
        std::string bytes = "stale", error;
        EXPECT_EQ(client->downloadDeviceFile(7, 12, "f1", bytes, error), c.ok) << c.data;
        EXPECT_EQ(bytes, c.bytes) << c.data;
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
    // The quotes in the log line are empty because the service itself reported no error; the
    // caller still receives a text, as the loop checks.
    EXPECT_NE(app.logText().find("[SYNC]Error '' inflating device file"), std::string::npos);

    // An attachment whose gzip data are damaged is a failure too, not empty success.
    service.setReply("GET", "fitness/v1/athletes/7/workouts/12/attachments/a1",
                     "{\"data\":\"" + base64Of(std::string("\x1f\x8b\x08garbage", 10)) + "\"}");
    std::string bytes, error;
    EXPECT_FALSE(client->downloadAttachment(7, 12, "a1", bytes, error));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(error.empty());

    service.setReply("GET", path, Reply{404, "{}"});
    error.clear();
    bytes = "stale";
    EXPECT_FALSE(client->downloadDeviceFile(7, 12, "f1", bytes, error));
    EXPECT_EQ(error, "HTTP error 404");
    EXPECT_EQ(bytes, "");
}

TEST_F(EndpointTest, FetchBinaryDataSendsNoTokenAndReportsFailures)
{
    service.setReply("GET", "public/photo.jpg", "JPEGBYTES");
    std::string bytes;
    // Unlike the other operations, this one takes a full address and returns the raw body without
    // reading it as JSON.
    EXPECT_TRUE(client->fetchBinaryData(service.apiBase() + "public/photo.jpg", bytes));
    EXPECT_EQ(bytes, "JPEGBYTES");
    EXPECT_EQ(service.hits().back().authorization, "") << "no bearer token";
    service.setReply("GET", "public/photo.jpg", Reply{404, "{\"error\":\"gone\"}"});
    EXPECT_FALSE(client->fetchBinaryData(service.apiBase() + "public/photo.jpg", bytes));
    EXPECT_EQ(bytes, "") << "the error answer is not taken for the photo";
    size_t const before = service.hits().size();
    EXPECT_FALSE(client->fetchBinaryData("http://127.0.0.1:1/photo.jpg", bytes));
    EXPECT_EQ(service.hits().size(), before);
}

TEST(QuenlorBase64, EncodesWithoutLineBreaksAndDecodesLeniently)
{
    // Three bytes, or a shorter rest, make four characters: 1000 bytes are 334 groups and so 1336
    // characters. 57 bytes give 76, the line length at which MIME encoders insert a break, and the
    // longer row would show such a break.
    struct Case {
        size_t length;
        size_t characters;
    } const cases[] = {{0, 0}, {1, 4}, {2, 4}, {3, 4}, {57, 76}, {1000, 1336}};
    for (Case const& c : cases) {
        std::string bytes(c.length, '\0');
        // Since 37 is odd, i * 37 + 11 runs through all 256 byte values before it repeats, so the
        // row of 1000 bytes covers them all.
        for (size_t i = 0; i < c.length; ++i)
            bytes[i] = char(i * 37 + 11);
        std::string text, back;
        Quenlor::b64encode(bytes, text);
        EXPECT_EQ(text.size(), c.characters);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(Quenlor::b64decode(text, back), bytes);
    }
    std::string text;
    EXPECT_EQ(Quenlor::b64encode("a", text), "YQ==");
    EXPECT_EQ(Quenlor::b64encode("ab", text), "YWI=");
    std::string bytes;
    // Line breaks, spaces, a stray = and the characters - and _ are skipped, which leaves
    // YWJjZGVm, the encoding of "abcdef". The = in the middle does not end the decoding.
    EXPECT_EQ(Quenlor::b64decode("YW\r\nJj =ZG-_Vm", bytes), "abcdef");
    // One character carries 6 bits, too few for a byte, so the Z after the full group YWJj is
    // dropped.
    EXPECT_EQ(Quenlor::b64decode("YWJjZ", bytes), "abc") << "a lone last character adds nothing";
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    EXPECT_EQ(Quenlor::b64decode(Quenlor::b64encode(all, text), bytes), all);
}

} // namespace
