/*
 * Answers token and API requests from state the test sets up beforehand, and records each request
 * it gets. A request enters at handle(), which logs it and then either grants a token or, once the
 * token is checked, picks a queued fault, a standing reply or a kept workout, in that order. Test
 * calls and server callbacks share the accounts, tokens, replies, faults and hits, so _mutex
 * guards them. The mutex is not recursive: handle() lets go of it before tokenRequest(), which
 * locks it again, and before any delay.
 */
#include "FakeQuenlorService.h"

#include <algorithm>

namespace {

// Turns "a%40b+c" into "a@b c". A "%" with fewer than two characters after it is copied as it
// stands.
std::string formDecode(std::string const& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // The loop's own ++i steps over the "%", so this skips just the two hex digits.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits before decoding, so an encoded "&" or "=" stays part of its name or value. A piece
// without "=" is skipped, and a repeated name keeps its last value.
std::map<std::string, std::string> formFields(std::string const& body)
{
    std::map<std::string, std::string> fields;
    size_t at = 0;
    while (at <= body.size()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos)
            end = body.size();
        std::string const pair = body.substr(at, end - at);
        size_t const equals = pair.find('=');
        if (equals != std::string::npos)
            fields[formDecode(pair.substr(0, equals))] = formDecode(pair.substr(equals + 1));
        // After the last pair end is body.size(), so at becomes one more and the loop stops: for
        // "a=1&b=2" at goes 0, 4, 8.
        at = end + 1;
    }
    return fields;
}

char const* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    default: return "Error";
    }
}

} // namespace

FakeQuenlorService::FakeQuenlorService()
{
    // Without a valid certificate no server is made: ready() stays false and both addresses come
    // back empty.
    if (_certificate.valid()) {
        WebLoopbackServer::Tls const tls = _certificate.files();
        _server = std::make_unique<WebLoopbackServer>(
            [this](WebLoopbackServer::Request const& request) { return handle(request); }, &tls);
        _running = _server.get();
    }
}

FakeQuenlorService::~FakeQuenlorService()
{
    // Stopped here by hand, while the mutex and the records that handle() uses still exist.
    _server.reset();
}

std::string FakeQuenlorService::apiBase() const
{
    return _server ? _server->url("/api/") : std::string();
}

std::string FakeQuenlorService::tokenAddress() const
{
    return _server ? _server->url("/oauth/token") : std::string();
}

// One entry a line, in this order: token address, API base, the stop-on-error text.
std::string FakeQuenlorService::hostsFileText(std::string const& stopOnError) const
{
    return tokenAddress() + "\n" + apiBase() + "\n" + stopOnError + "\n";
}

void FakeQuenlorService::addAccount(std::string const& userName, std::string const& password)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _accounts[userName] = password;
}

std::vector<std::string> FakeQuenlorService::issuedTokens() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _tokens;
}

// The key is the method, a space and the path, such as "GET public/x"; handle() builds the same
// key, so the path must match exactly. A second call for the key replaces the first.
void FakeQuenlorService::setReply(std::string const& method, std::string const& path, Reply const& reply)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _replies[method + " " + path] = reply;
}

// Faults for one key queue up and are used in the order they were added, one per request.
void FakeQuenlorService::failNext(std::string const& method, std::string const& path, Reply const& reply)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _faults[method + " " + path].push_back(reply);
}

std::vector<FakeQuenlorService::Hit> FakeQuenlorService::hits() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _hits;
}

// Compares with the recorded path, which has lost its "/api/"; the default empty prefix counts
// every request of the method.
size_t FakeQuenlorService::count(std::string const& method, std::string const& pathPrefix) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return size_t(std::count_if(_hits.begin(), _hits.end(), [&](Hit const& hit) {
        return hit.method == method && hit.path.starts_with(pathPrefix);
    }));
}

void FakeQuenlorService::clearHits()
{
    std::lock_guard<std::mutex> guard(_mutex);
    _hits.clear();
}

// Grants a token only when the method, the grant type, the client id and the account's password
// all match; anything else gets the same 400 answer. Locks _mutex itself, so it must be called
// without it.
std::string FakeQuenlorService::tokenRequest(WebLoopbackServer::Request const& request)
{
    std::map<std::string, std::string> fields = formFields(request.body);
    std::lock_guard<std::mutex> guard(_mutex);
    auto const account = _accounts.find(fields["username"]);
    bool const granted = request.method == "POST" && fields["grant_type"] == "password" &&
                         fields["client_id"] == "ZYL" && account != _accounts.end() &&
                         account->second == fields["password"];
    if (!granted)
        return WebLoopbackServer::answer(400, "Bad Request", "{\"error\":\"invalid_grant\"}");
    // Numbered from the tokens issued so far: "token-1", then "token-2". Earlier tokens stay
    // valid, as handle() accepts any in the list.
    std::string const token = "token-" + std::to_string(_tokens.size() + 1);
    _tokens.push_back(token);
    return WebLoopbackServer::answer(200, "OK", "{\"access_token\":\"" + token + "\",\"token_type\":\"bearer\"}");
}

std::string FakeQuenlorService::handle(WebLoopbackServer::Request const& request)
{
    Hit hit{request.method, request.path, request.header("Authorization"), request.body};
    // Drops the five characters of "/api/", so "/api/public/x" is matched and recorded as
    // "public/x".
    if (hit.path.starts_with("/api/"))
        hit.path.erase(0, 5);
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Recorded before any check, so refused, delayed and dropped requests count as hits too.
        _hits.push_back(hit);
    }
    if (request.path == "/oauth/token") {
        // A fault set for the log-in stands in for the grant.
        std::unique_lock<std::mutex> guard(_mutex);
        auto fault = _faults.find(hit.method + " " + hit.path);
        if (fault == _faults.end() || fault->second.empty()) {
            // tokenRequest() takes the same mutex and would deadlock if it were still held here.
            guard.unlock();
            return tokenRequest(request);
        }
        // Copied, since the erase below destroys the queued one.
        Reply const reply = fault->second.front();
        fault->second.erase(fault->second.begin());
        guard.unlock();
        if (reply.delaySeconds > 0)
            _running->pause(reply.delaySeconds);
        // Tested before drop, so a usual fault still gets the normal grant after its delay.
        if (reply.usual)
            return tokenRequest(request);
        if (reply.drop)
            return "";
        return WebLoopbackServer::answer(reply.status, reason(reply.status), reply.body,
                                         "Content-Type: application/json\r\n");
    }

    // Stands when neither a fault, a standing reply nor workoutRoute() puts another answer in its
    // place.
    Reply reply{404, "{\"message\":\"no such resource\"}"};
    {
        std::lock_guard<std::mutex> guard(_mutex);
        bool const known = std::find_if(_tokens.begin(), _tokens.end(), [&](std::string const& token) {
                               return hit.authorization == "Bearer " + token;
                           }) != _tokens.end();
        std::string const key = hit.method + " " + hit.path;
        auto fault = _faults.find(key);
        // Comes before the fault check, so an unauthorized request leaves the queued fault for the
        // next one that gets through.
        if (!known && !hit.path.starts_with("public/")) {
            reply = Reply{401, "{\"message\":\"unauthorized\"}"};
        } else if (fault != _faults.end() && !fault->second.empty() && !fault->second.front().usual) {
            reply = fault->second.front();
            fault->second.erase(fault->second.begin());
        } else {
            // A usual fault is used up here but gives only its delay; its status and body are
            // ignored.
            int delay = 0;
            if (fault != _faults.end() && !fault->second.empty()) {
                delay = fault->second.front().delaySeconds;
                fault->second.erase(fault->second.begin());
            }
            // A standing reply hides the kept workouts for its exact method and path.
            if (auto standing = _replies.find(key); standing != _replies.end())
                reply = standing->second;
            else
                workoutRoute(hit, reply);
            // The longer delay wins and they are not added up: 2 seconds standing and 5 from the
            // fault make 5.
            reply.delaySeconds = std::max(reply.delaySeconds, delay);
        }
    }
    // Waits with the mutex released, so other requests and the test's own calls are not held up
    // meanwhile.
    if (reply.delaySeconds > 0)
        _running->pause(reply.delaySeconds);
    if (reply.drop)
        return "";
    return WebLoopbackServer::answer(reply.status, reason(reply.status), reply.body,
                                     "Content-Type: application/json\r\n");
}
