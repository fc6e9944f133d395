/*
 * Exercises the web client against an HTTP server on the loopback address, so that results depend
 * on no outside host. Requests come back as plain strings: the answer's body on success, or a JSON
 * object with an "error" key on failure, with lastRequestFailed and lastResponseCode telling the
 * two apart. Several tests reuse one client for many requests on purpose, since method, headers or
 * failure state left over from an earlier request would show up in the next. The echo route
 * returns the request as it was received, which lets a test look at what really went over the
 * wire. Library start and stop wrap the whole run.
 */
#include "BVEasyWeb.h"
#include "RefusingPort.h"
#include "WebLoopbackServer.h"

#include "runtime/VXClass.h"
#include "runtime/VXJSON.h"

#include <curl/curl.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// GoogleTest calls SetUp before the first test and TearDown after the last, so the library is
// started once, before a test can create clients on several threads. The framework takes ownership
// of the registered object and deletes it, hence the plain new below.
class CurlEnvironment : public ::testing::Environment {
public:
    void SetUp() override { BVEasyWeb::startLibrary(); }
    void TearDown() override { BVEasyWeb::stopLibrary(); }
};

::testing::Environment* const gCurlEnvironment = ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

// Built with the JSON serializer rather than by joining strings, so that an expected text is
// escaped and laid out like serialized JSON whatever characters the message holds.
std::string errorText(std::string const& text)
{
    json::Object error;
    error["error"] = text;
    return json::Serialize(json::Value(std::move(error)));
}

bool contains(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}

// GoogleTest builds a new fixture for each test, so no client settings pass from one test to
// another. The server is declared first and is therefore destroyed after the client that talks to
// it.
class WebClient : public ::testing::Test {
protected:
    WebLoopbackServer server;
    BVEasyWeb web;
};

struct GetCase {
    char const* path;
    bool failed;
    long status;
    std::string result;
};

TEST_F(WebClient, GetOutcomesOnAFreshClient)
{
    // A 302 counts as a success and hands over its own body, while 404 and 500 replace the body
    // with an error text. The status code is kept in both cases.
    GetCase const cases[] = {
        {"/ok", false, 200, "hello"},
        {"/gzip", false, 200, "compressed hello"},
        {"/redirect", false, 302, "moved"}, // redirects are not followed
        {"/empty", false, 200, ""},
        {"/missing", true, 404, errorText("HTTP error 404")},
        {"/fail", true, 500, errorText("HTTP error 500")},
    };
    for (GetCase const& c : cases) {
        SCOPED_TRACE(c.path);
        // A new client per row keeps the row's outcome independent of the rows before it; reuse is
        // covered by the next test.
        BVEasyWeb fresh;
        EXPECT_EQ(fresh.Get(server.url(c.path)), c.result);
        EXPECT_EQ(fresh.lastRequestFailed(), c.failed);
        EXPECT_EQ(fresh.lastResponseCode(), c.status);
    }
}

TEST_F(WebClient, ErrorBodiesNeverReachTheCallerWhateverCameBefore)
{
    EXPECT_EQ(web.PostJson(server.url("/missing"), "{}"), errorText("HTTP error 404"));
    EXPECT_EQ(web.Get(server.url("/fail")), errorText("HTTP error 500"));
    web.DebugOn();
    // Debug output goes to stderr. It is captured here only to keep it out of the test's own
    // output, and the text is dropped.
    testing::internal::CaptureStderr();
    EXPECT_EQ(web.Get(server.url("/missing")), errorText("HTTP error 404"));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(web.lastRequestFailed());
    // The handle stays usable after a failure.
    EXPECT_EQ(web.Get(server.url("/ok")), "hello");
    EXPECT_FALSE(web.lastRequestFailed());
}

TEST_F(WebClient, EveryRequestSetsItsOwnMethod)
{
    std::string const echo = server.url("/echo");
    // PUT comes back after GET and after POST, and GET after PUT and after DELETE, so a method
    // that stuck to the reused handle would appear in the echoed request line.
    EXPECT_TRUE(web.PutJson(echo, "{\"a\":1}").starts_with("PUT /echo "));
    EXPECT_TRUE(web.Get(echo).starts_with("GET /echo "));
    EXPECT_TRUE(web.PutJson(echo, "{}").starts_with("PUT "));
    EXPECT_TRUE(web.Post(echo, "a=b").starts_with("POST "));
    EXPECT_TRUE(web.PutJson(echo, "{}").starts_with("PUT "));
    EXPECT_TRUE(web.PostJson(echo, "{}").starts_with("POST "));
    std::string const deleted = web.DeleteJson(echo, "{\"id\":7}");
    EXPECT_TRUE(deleted.starts_with("DELETE "));
    EXPECT_TRUE(deleted.ends_with("{\"id\":7}"));
    EXPECT_TRUE(web.Get(echo).starts_with("GET "));
}

TEST_F(WebClient, HeadersFollowTheBearerAndTheRequestKind)
{
    std::string const echo = server.url("/echo");
    std::string const fresh = web.Get(echo);
    EXPECT_FALSE(contains(fresh, "Authorization"));
    EXPECT_FALSE(contains(fresh, "User-Agent"));
    EXPECT_TRUE(contains(fresh, "Accept-Encoding: gzip"));

    web.SetBearerToken("tok123");
    std::string const json = web.PostJson(echo, "{\"x\":2}");
    EXPECT_TRUE(contains(json, "Authorization: Bearer tok123\r\n"));
    EXPECT_TRUE(contains(json, "Content-Type: application/json\r\n"));
    EXPECT_TRUE(json.ends_with("{\"x\":2}"));

    // The form post goes out without the bearer although the token is still set. The Get that
    // follows carries it again, which shows that the token was left out for that request and not
    // cleared.
    std::string const form = web.Post(echo, "user=a&pass=b");
    EXPECT_FALSE(contains(form, "Authorization"));
    EXPECT_TRUE(contains(form, "Content-Type: application/x-www-form-urlencoded"));

    EXPECT_TRUE(contains(web.Get(echo), "Authorization: Bearer tok123\r\n"));

    // An empty token does not remove the header: "Authorization: Bearer" is still sent, but
    // nothing of the earlier token may remain in it.
    web.SetBearerToken("");
    std::string const bare = web.PutJson(echo, "{}");
    EXPECT_TRUE(contains(bare, "Authorization: Bearer"));
    EXPECT_FALSE(contains(bare, "tok123"));
}

TEST_F(WebClient, UserAgentStaysUntilReplacedByANonEmptyText)
{
    web.setUserAgent("ZYL4/1.0");
    web.setUserAgent("");
    EXPECT_TRUE(contains(web.Get(server.url("/echo")), "User-Agent: ZYL4/1.0\r\n"));
}

TEST_F(WebClient, BodyIsSentUpToItsFirstZeroByte)
{
    // The length is given because the literal holds a zero byte: 7 characters of JSON, the zero
    // and "tail" make 12. Without it the string would end at the zero and the test would prove
    // nothing.
    std::string const body("{\"a\":1}\0tail", 12);
    std::string const echo = web.PostJson(server.url("/echo"), body);
    // The blank line in front of the JSON shows that the body starts right after the headers, so
    // the seven characters are all of it.
    EXPECT_TRUE(echo.ends_with("\r\n\r\n{\"a\":1}"));
    EXPECT_FALSE(contains(echo, "tail"));
}

TEST_F(WebClient, SlowServerRunsIntoTheTimeOut)
{
    // The limit has to be shorter than the time the slow route holds back its answer, otherwise
    // the request would simply succeed.
    web.setTimeoutMilliseconds(200);
    EXPECT_EQ(web.Get(server.url("/slow")), errorText(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT)));
    EXPECT_TRUE(web.lastRequestFailed());
}

TEST_F(WebClient, TransferFailuresAreErrorTexts)
{
    RefusingPort const gone;
    ASSERT_NE(gone.port(), 0);
    std::string const refused = web.Get("http://127.0.0.1:" + std::to_string(gone.port()) + "/ok");
    EXPECT_TRUE(web.lastRequestFailed());
    // Only the presence of the "error" key is checked here, not its wording, unlike in the cases
    // below.
    EXPECT_TRUE(json::Deserialize(refused).HasKey("error")) << refused;

    // Only web transfers.
    EXPECT_EQ(web.Get("file:///etc/passwd"), errorText(curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL)));
    EXPECT_TRUE(web.lastRequestFailed());

    // The big answer is over 1000 bytes and the five of "hello" are not, so the second request
    // shows that the same client recovers with the limit still in force.
    web.setMaxResponseBytes(1000);
    EXPECT_EQ(web.Get(server.url("/big")), errorText("response too large"));
    EXPECT_EQ(web.Get(server.url("/ok")), "hello");
}

std::string gzipForLimitTest(std::string const& text)
{
    z_stream stream{};
    // Window bits of 15 plus 16 make zlib write a gzip header and trailer instead of its own
    // format, which is what "Content-Encoding: gzip" announces.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Sized from deflateBound before compressing, so that one deflate call with Z_FINISH can write
    // everything and no loop is needed. The unused end is cut off afterwards by total_out.
    std::string out(deflateBound(&stream, uLong(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(WebClientLimit, AnAnswerPastTheLimitFailsCompressedOrNot)
{
    // Eight megabytes that travel as a few kilobytes.
    std::string const inflated(std::size_t(8) << 20, 'z');
    std::string const packed = gzipForLimitTest(inflated);
    // Guards the meaning of the test: the packed form must fit under the 64 KiB limit, so that a
    // refusal can only come from counting the inflated bytes.
    ASSERT_LT(packed.size(), std::size_t(64) << 10);
    // The handler holds packed by reference and runs on the server's side, so packed has to be
    // declared before the server and outlive it.
    WebLoopbackServer server([&packed](WebLoopbackServer::Request const& request) {
        if (request.path == "/packed")
            return WebLoopbackServer::answer(200, "OK", packed, "Content-Encoding: gzip\r\n");
        return WebLoopbackServer::answer(200, "OK", std::string(std::size_t(200) << 10, 'x'));
    });
    BVEasyWeb web;
    web.setMaxResponseBytes(std::size_t(64) << 10);
    EXPECT_EQ(web.Get(server.url("/packed")), errorText("response too large"));
    EXPECT_TRUE(web.lastRequestFailed());
    // Here the plain body itself is too long: 200 KiB against a limit of 64 KiB. Raising the limit
    // to 16 MiB then lets the 8 MiB of the packed answer through whole.
    EXPECT_EQ(web.Get(server.url("/declared")), errorText("response too large"));
    web.setMaxResponseBytes(std::size_t(16) << 20);
    EXPECT_EQ(web.Get(server.url("/packed")), inflated);
    EXPECT_FALSE(web.lastRequestFailed());
}

TEST_F(WebClient, DebugLogHidesTheTokenAndBodies)
{
    web.DebugOn();
    web.SetBearerToken("very-secret-token");
    testing::internal::CaptureStderr();
    std::string const echo = web.PostJson(server.url("/echo"), "{\"password\":\"hunter2\"}");
    // A failing request is logged as well, so the form body must stay out of the log on this path
    // too.
    web.Post(server.url("/fail"), "user=me&password=hunter2");
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(contains(echo, "very-secret-token")); // the request itself carried it
    EXPECT_TRUE(contains(log, "Authorization: [hidden]"));
    EXPECT_FALSE(contains(log, "very-secret-token"));
    EXPECT_FALSE(contains(log, "hunter2"));
}

TEST(WebClientText, RedactHeaders)
{
    // The name is matched whole and without regard to case, so X-Authorization-Note is left alone.
    // Line ends stay as they were, be they CRLF, a bare LF or none at all.
    struct Case {
        char const* in;
        char const* out;
    } const cases[] = {
        {"Authorization: Bearer abc\r\nHost: x\r\n", "Authorization: [hidden]\r\nHost: x\r\n"},
        {"authorization:Basic abc\n", "authorization: [hidden]\n"},
        {"Proxy-Authorization: Basic abc", "Proxy-Authorization: [hidden]"},
        {"Host: a\r\nX-Authorization-Note: b\r\n", "Host: a\r\nX-Authorization-Note: b\r\n"},
        {"", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(BVEasyWeb::redactHeaders(c.in), c.out) << c.in;
}

TEST(WebClientText, DecodeURL)
{
    BVEasyWeb web;
    // Both fields are std::string because one result contains a zero byte, at which a C string
    // would end. A plus sign stays a plus, and a percent sign without two hex digits after it is
    // kept as it is.
    struct Case {
        std::string in;
        std::string out;
    } const cases[] = {
        {"a%20b", "a b"},
        {"a+b", "a+b"},
        {"100%", "100%"},
        {"%zz", "%zz"},
        {"x%00y", std::string("x\0y", 3)},
        {"%2E%2E%2Fetc", "../etc"},
        {"", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(web.DecodeURL(c.in), c.out) << c.in;
}

TEST(WebClientRegistry, MadeByClassName)
{
    std::unique_ptr<VXObject> object(VXClass::createObject("BVEasyWeb"));
    // dynamic_cast of a null pointer gives null, so this also fails when the class name is not
    // known to the registry.
    EXPECT_NE(dynamic_cast<VXEasyWeb*>(object.get()), nullptr);
}

TEST(WebClientThreads, ClientsOnSeveralWorkerThreads)
{
    WebLoopbackServer server;
    std::vector<std::thread> threads;
    // Sized before the threads start: each one writes only its own element and the vector never
    // reallocates, so no lock is needed. The results are read after all joins.
    std::vector<std::string> results(4);
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&server, &results, i] {
            BVEasyWeb web;
            results[i] = web.Get(server.url("/gzip"));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (std::string const& result : results)
        EXPECT_EQ(result, "compressed hello");
}

} // namespace
