/*
 * Drives a Quenlor client against a fake service and checks which addresses it accepts, how it
 * logs in and what text a failure leaves behind. A hosts file on the desktop can redirect a
 * client, so the tests write that file before they create the client meant to use it. Logging in
 * trades a user name and password for a token, which later requests carry in their authorization
 * header. The fake records the requests it receives, so a test can inspect them or show that none
 * arrived.
 */
#include "QuenlorTestSupport.h"

#include "service/Quenlor.h"
#include "service/QuenlorSettings.h"

#include <gtest/gtest.h>

namespace {

using Reply = FakeQuenlorService::Reply;

char const* const authNoResponse =
    "No response from server while authenticating. Please check your internet connection and try again.";

TEST_F(QuenlorServiceTest, HostsFileLinesAndTheirEdgeCases)
{
    std::string const token = service.tokenAddress();
    std::string const api = service.apiBase();
    QuenlorSettings const defaults = QuenlorSettings::current();
    // The first line is the token address, the second the API base, the third the stop flag. A
    // missing second line keeps the default base, but one that is present and empty, as in the
    // "\r\n\r\n" row, sets an empty base. The flag is on for a nonzero integer, so "  2  " and -3
    // count, while 0, a word and an empty line leave it off.
    struct Case {
        std::string file;
        std::string tokenAddress, apiBase;
        bool stopOnError;
    } const cases[] = {
        {token, token, defaults.apiBaseAddress, false},
        {token + "\n", token, defaults.apiBaseAddress, false},
        {token + "\r\n\r\n", token, "", false},
        {token + "\n" + api + "\n1", token, api, true},
        {token + "\n" + api + "\n  2  \nignored", token, api, true},
        {token + "\n" + api + "\n-3", token, api, true},
        {token + "\n" + api + "\n0", token, api, false},
        {token + "\n" + api + "\nword", token, api, false},
        {token + "\n" + api + "\n", token, api, false},
    };
    for (Case const& c : cases) {
        writeHosts(c.file);
        Quenlor client;
        EXPECT_EQ(client.tokenAddress(), c.tokenAddress) << c.file;
        EXPECT_EQ(client.apiBaseAddress(), c.apiBase) << c.file;
        EXPECT_EQ(client.stopOnError(), c.stopOnError) << c.file;
    }
    ::remove((app.desktopPath() + "/zyl4hosts.txt").c_str());
    Quenlor plain;
    EXPECT_EQ(plain.tokenAddress(), defaults.tokenAddress);
    EXPECT_EQ(plain.apiBaseAddress(), defaults.apiBaseAddress);
    EXPECT_FALSE(plain.stopOnError());
}

TEST_F(QuenlorServiceTest, HostsFileNamingAnotherComputerIsIgnored)
{
    QuenlorSettings const defaults = QuenlorSettings::current();
    // These hosts resemble a local address in part or not at all: one is an ordinary name, one
    // merely begins with the loopback digits, one has them before an @ sign, where a URL keeps
    // user information, and one is a different private address. The check must therefore look at
    // the parsed host and not at the start of the text.
    for (std::string const host : {"https://evil.example/oauth/token", "https://127.0.0.1.evil.example/x",
                                   "https://127.0.0.1@evil.example/x", "http://10.0.0.1/"}) {
        writeHosts(host + "\n" + host + "\n1\n");
        Quenlor client;
        EXPECT_EQ(client.tokenAddress(), defaults.tokenAddress) << host;
        EXPECT_EQ(client.apiBaseAddress(), defaults.apiBaseAddress) << host;
        EXPECT_TRUE(client.stopOnError()) << "the flag is harmless and still read";
        EXPECT_NE(app.logText().find("Ignored the service address " + host), std::string::npos) << host;
    }
}

TEST_F(QuenlorServiceTest, AuthenticateSendsThePasswordGrantAndUsesTheToken)
{
    // Both values contain characters with a meaning in a form body. Unescaped, the & would start a
    // new field and the + would be read as a space; the expected body has %26 and %2B for them and
    // + for the real space.
    service.addAccount("a&b+c=d%e f", "p&w+=% d");
    service.setReply("GET", "users/v1/user", "{\"userId\":5}");
    Quenlor client;
    std::string error = "kept";
    ASSERT_TRUE(client.authenticate("a&b+c=d%e f", "p&w+=% d", error)) << error;
    EXPECT_EQ(error, "kept") << "success leaves the text alone";
    auto const hits = service.hits();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].path, "/oauth/token");
    EXPECT_EQ(hits[0].authorization, "") << "the token request carries no bearer";
    EXPECT_NE(hits[0].body.find("grant_type=password&username=a%26b%2Bc%3Dd%25e+f&password=p%26w%2B%3D%25+d"
                                "&scope=fitness+baseactivity+users+metrics&client_id=ZYL&client_secret="),
              std::string::npos)
        << hits[0].body;

    json::Value const user = client.getUser();
    ASSERT_EQ(user.GetType(), json::ObjectVal);
    EXPECT_EQ(user["userId"].ToInt(), 5);
    // getUser is the second request, and it must carry the token issued by the log-in before it.
    EXPECT_EQ(service.hits().back().authorization, "Bearer " + service.issuedTokens().at(0));
}

TEST_F(QuenlorServiceTest, AuthenticateFailures)
{
    Quenlor client;
    std::string error;
    // The account exists in the fake but the password is wrong, so the error text comes from the
    // status and not from the body.
    EXPECT_FALSE(client.authenticate("rider@example.com", "wrong", error));
    EXPECT_EQ(error, "HTTP error 400");

    // These answers all have status 200, so the body decides. An error member is trimmed, and an
    // empty or null one becomes the no-response text. A body that is not an object is an
    // unexpected type, and a token that is absent or not a string, such as 42, counts as not sent.
    struct Case {
        std::string body;
        std::string error;
    } const cases[] = {
        {"{\"error\":\"  locked account \"}", "locked account"},
        {"{\"error\":\"\"}", authNoResponse},
        {"{\"error\":null}", authNoResponse},
        {"", "Unexpected response type."},
        {"[1,2]", "Unexpected response type."},
        {"{\"token_type\":\"bearer\"}", "The service sent no access token."},
        {"{\"access_token\":42}", "The service sent no access token."},
    };
    for (Case const& c : cases) {
        // A token address the fake answers from its standing replies.
        writeHosts(service.apiBase() + "public/token\n" + service.apiBase() + "\n");
        service.setReply("POST", "public/token", Reply{200, c.body});
        // Created after the hosts file was rewritten, because the client above still has the
        // earlier token address.
        Quenlor other;
        std::string text;
        EXPECT_FALSE(other.authenticate("u", "p", text)) << c.body;
        EXPECT_EQ(text, c.error) << c.body;
    }
    EXPECT_EQ(app.logText().find("wrong"), std::string::npos) << "no password in the log";
}

TEST_F(QuenlorServiceTest, NothingGoesToAPlainHttpAddress)
{
    std::string const plainToken = "http://127.0.0.1:1/oauth/token";
    writeHosts(plainToken + "\nhttp://127.0.0.1:1/api/\n");
    Quenlor client;
    std::string error;
    EXPECT_FALSE(client.authenticate("rider@example.com", "s3cret pass", error));
    EXPECT_NE(error.find("only secure (https)"), std::string::npos) << error;
    // getUser has no error argument: it reports failure as an object with an "error" member, so
    // callers must look for that before using the fields.
    json::Value const user = client.getUser();
    ASSERT_EQ(user.GetType(), json::ObjectVal);
    EXPECT_NE(user["error"].ToString().find("only secure (https)"), std::string::npos);
    EXPECT_NE(app.logText().find("[SYNC]Refused to send the log-in to the insecure address " + plainToken),
              std::string::npos);
    EXPECT_NE(app.logText().find("[SYNC]Refused to send a request to the insecure address http://127.0.0.1:1/api/"),
              std::string::npos);
    EXPECT_EQ(app.logText().find("s3cret"), std::string::npos);
    EXPECT_TRUE(service.hits().empty());
}

TEST_F(QuenlorServiceTest, ErrorStatusAfterLogInIsTheHttpErrorText)
{
    Quenlor client;
    std::string error;
    ASSERT_TRUE(client.authenticate("rider@example.com", "s3cret pass", error)) << error;
    json::Object workout;
    for (int status : {401, 403, 404, 429, 500}) {
        // The body has a message of its own, but the expected text is built from the status alone.
        service.failNext("GET", "fitness/v1/athletes/3/workouts/9", Reply{status, "{\"message\":\"x\"}"});
        error.clear();
        EXPECT_FALSE(client.getWorkout(3, 9, workout, error));
        EXPECT_EQ(error, "HTTP error " + std::to_string(status));
    }
    // The third field makes the fake drop the connection, so the 200 beside it must not be taken
    // for success.
    service.failNext("GET", "fitness/v1/athletes/3/workouts/9", Reply{200, "", true});
    error.clear();
    EXPECT_FALSE(client.getWorkout(3, 9, workout, error));
    EXPECT_FALSE(error.empty()) << "a dropped connection is an error, not data";
    // The same object went through all six failing calls and must still be empty.
    EXPECT_TRUE(workout.size() == 0);
}

} // namespace
