/*
 * Runs blocking HTTP requests through one libcurl handle and returns the body, or a small JSON
 * object with an error text on failure. The request calls share one function, which sets up the
 * handle, transfers, takes back what it lent the handle and judges the outcome. Meanwhile libcurl
 * calls back on the same thread: one callback gathers the body up to a size limit, another ends
 * the transfer when a process-wide flag is set or the calling worker is told to quit. Global
 * set-up has to come before the first handle and clean-up after the last.
 */
#include "BVEasyWeb.h"

#include "runtime/VXClass.h"
#include "runtime/VXJSON.h"
#include "runtime/VXThread.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Set from a signal handler too: a plain store to a lock-free atomic is safe there.
std::atomic<bool> transfersEndedFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// A result other than 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which perform turns
// into its own error text.
int transferProgress(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto const* web = static_cast<BVEasyWeb const*>(client);
    return web && web->transferToEnd() ? 1 : 0;
}

VXObject* makeEasyWeb()
{
    return new BVEasyWeb();
}

VXClass const registration("BVEasyWeb", &makeEasyWeb);

std::once_flag gStartOnce;
std::mutex gLibraryMutex;
bool gLibraryStarted = false;

CURL* handle(void* curl)
{
    return static_cast<CURL*>(curl);
}

// Only the text is folded to lower case, so the prefix must be given in lower case; at must not
// lie beyond the end of the text, or the unsigned subtraction wraps.
bool startsWithNoCase(std::string const& text, size_t at, char const* prefix)
{
    size_t const length = std::strlen(prefix);
    if (text.size() - at < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Verbose transfer log with Authorization masked and bodies left out.
int debugBlock(CURL*, curl_infotype type, char* data, size_t size, void*)
{
    switch (type) {
    case CURLINFO_TEXT:
    case CURLINFO_HEADER_IN:
    case CURLINFO_HEADER_OUT: {
        // libcurl's data has no terminating zero, so the string is built from the size.
        std::string const text = BVEasyWeb::redactHeaders(std::string(data, size));
        std::fwrite(text.data(), 1, text.size(), stderr);
        break;
    }
    default:
        // Bodies may hold passwords (the log-in form) or tokens: only their size is shown.
        std::fprintf(stderr, "[%zu bytes of data]\n", size);
        break;
    }
    return 0;
}

} // namespace

// Callers arriving during the first call wait until it is done. If the set-up fails, the flag
// stays false and stopLibrary has nothing to clean up.
void BVEasyWeb::startLibrary()
{
    std::call_once(gStartOnce, [] {
        std::lock_guard<std::mutex> guard(gLibraryMutex);
        gLibraryStarted = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
}

// A second call does nothing. The once flag stays used, so startLibrary cannot set libcurl up
// again after this.
void BVEasyWeb::stopLibrary()
{
    std::lock_guard<std::mutex> guard(gLibraryMutex);
    if (gLibraryStarted) {
        curl_global_cleanup();
        gLibraryStarted = false;
    }
}

// Works line by line and keeps each line's own ending: "Authorization: Bearer x\r\n" becomes
// "Authorization: [hidden]\r\n". A last line without a newline is handled too.
std::string BVEasyWeb::redactHeaders(std::string const& text)
{
    std::string result;
    result.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        if (startsWithNoCase(text, at, "authorization:") || startsWithNoCase(text, at, "proxy-authorization:")) {
            size_t const colon = text.find(':', at);
            result.append(text, at, colon + 1 - at);
            result += " [hidden]";
            if (text[end - 1] == '\n')
                result += (end - at >= 2 && text[end - 2] == '\r') ? "\r\n" : "\n";
        } else {
            result.append(text, at, end - at);
        }
        at = end;
    }
    return result;
}

BVEasyWeb::BVEasyWeb()
{
    startLibrary();
    // When this gives null, the setters skip their work and each request returns a failure.
    _curl = curl_easy_init();
    if (!_curl)
        return;
    // Without this libcurl may use signals for its timeouts, which does not suit a program with
    // several threads.
    curl_easy_setopt(handle(_curl), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle(_curl), CURLOPT_TIMEOUT_MS, 60000L);
    // Peers are always verified on https; plain http stays possible where callers ask for it.
    curl_easy_setopt(handle(_curl), CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate also names the host being asked.
    curl_easy_setopt(handle(_curl), CURLOPT_SSL_VERIFYHOST, 2L);
    // A redirect is not followed: a 3xx status is below 400, so its body comes back as an ordinary
    // answer.
    curl_easy_setopt(handle(_curl), CURLOPT_FOLLOWLOCATION, 0L);
    // URLs come from links and servers: nothing but web transfers.
    curl_easy_setopt(handle(_curl), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle(_curl), CURLOPT_WRITEFUNCTION, &BVEasyWeb::writeBlock);
    curl_easy_setopt(handle(_curl), CURLOPT_WRITEDATA, this);
    // Called at least about once a second, also while the peer sends nothing.
    curl_easy_setopt(handle(_curl), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle(_curl), CURLOPT_XFERINFOFUNCTION, &transferProgress);
    curl_easy_setopt(handle(_curl), CURLOPT_XFERINFODATA, this);
    setMaxResponseBytes(_maxResponseBytes);
    // libcurl copies the path, so the local string may go afterwards; an empty one leaves
    // libcurl's own choice in place.
    std::string const authority = defaultCertificateAuthorityFile();
    if (!authority.empty())
        curl_easy_setopt(handle(_curl), CURLOPT_CAINFO, authority.c_str());
}

namespace {

std::mutex defaultAuthorityMutex;
std::string defaultAuthority;

} // namespace

void BVEasyWeb::endTransfers()
{
    transfersEndedFlag.store(true);
}

bool BVEasyWeb::transferToEnd() const
{
    // The worker told to quit: its owner has gone (a closed dialog) or its work is stopped.
    return transfersEndedFlag.load() || (_thread && _thread->isQuit());
}

bool BVEasyWeb::transfersEnded()
{
    return transfersEndedFlag.load();
}

void BVEasyWeb::setDefaultCertificateAuthorityFile(std::string const& path)
{
    std::lock_guard<std::mutex> guard(defaultAuthorityMutex);
    defaultAuthority = path;
}

// Returns a copy taken under the lock, so a path set meanwhile on another thread cannot change the
// string in the caller's hands.
std::string BVEasyWeb::defaultCertificateAuthorityFile()
{
    std::lock_guard<std::mutex> guard(defaultAuthorityMutex);
    return defaultAuthority;
}

BVEasyWeb::~BVEasyWeb()
{
    if (_curl)
        curl_easy_cleanup(handle(_curl));
}

void BVEasyWeb::UseSSL()
{
    if (_curl)
        curl_easy_setopt(handle(_curl), CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
}

void BVEasyWeb::NoSSL()
{
    if (_curl)
        curl_easy_setopt(handle(_curl), CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
}

void BVEasyWeb::DebugOn()
{
    if (!_curl)
        return;
    // libcurl keeps this pointer and writes to it during later transfers, so the buffer is a
    // member and not a local.
    curl_easy_setopt(handle(_curl), CURLOPT_ERRORBUFFER, _errorBuffer);
    curl_easy_setopt(handle(_curl), CURLOPT_DEBUGFUNCTION, &debugBlock);
    curl_easy_setopt(handle(_curl), CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(handle(_curl), CURLOPT_VERBOSE, 1L);
}

void BVEasyWeb::SetBearerToken(std::string const& token)
{
    _bearer = "Bearer " + token;
}

void BVEasyWeb::setUserAgent(std::string const& userAgent)
{
    if (_curl && !userAgent.empty())
        curl_easy_setopt(handle(_curl), CURLOPT_USERAGENT, userAgent.c_str());
}

void BVEasyWeb::setTimeoutMilliseconds(long milliseconds)
{
    // Zero would mean no limit at all to libcurl, so it and negative values leave the earlier
    // limit in force.
    if (_curl && milliseconds > 0)
        curl_easy_setopt(handle(_curl), CURLOPT_TIMEOUT_MS, milliseconds);
}

void BVEasyWeb::setMaxResponseBytes(size_t bytes)
{
    _maxResponseBytes = bytes;
    // A length declared beyond the limit is refused before any of the body comes; what is
    // not declared, or comes compressed, is counted as it arrives (writeBlock).
    if (_curl)
        curl_easy_setopt(handle(_curl), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bytes));
}

void BVEasyWeb::setCertificateAuthorityFile(std::string const& path)
{
    if (_curl && !path.empty())
        curl_easy_setopt(handle(_curl), CURLOPT_CAINFO, path.c_str());
}

std::string BVEasyWeb::Get(std::string const& url)
{
    return perform(Method::Get, url, nullptr);
}

// The form goes out as given, so the caller must have encoded it already. No bearer token is sent
// with it.
std::string BVEasyWeb::Post(std::string const& url, std::string const& form)
{
    return perform(Method::Post, url, &form);
}

std::string BVEasyWeb::PostJson(std::string const& url, std::string const& json)
{
    return perform(Method::PostJson, url, &json);
}

std::string BVEasyWeb::PutJson(std::string const& url, std::string const& json)
{
    return perform(Method::PutJson, url, &json);
}

std::string BVEasyWeb::DeleteJson(std::string const& url, std::string const& json)
{
    return perform(Method::DeleteJson, url, &json);
}

std::string BVEasyWeb::DecodeURL(std::string const& text)
{
    if (!_curl)
        return "";
    int length = 0;
    // Length 0 lets libcurl measure the input. The returned length keeps decoded zero bytes:
    // "a%00b" gives three bytes, where a plain C string would end after the first.
    char* decoded = curl_easy_unescape(handle(_curl), text.c_str(), 0, &length);
    if (!decoded)
        return "";
    std::string result(decoded, size_t(length > 0 ? length : 0));
    curl_free(decoded);
    return result;
}

// Drops any partial body but leaves the response code alone, so after "HTTP error 404" the caller
// can still read 404. A server could send the same JSON itself; lastRequestFailed tells the two
// apart.
std::string BVEasyWeb::failure(std::string const& text)
{
    _failed = true;
    _response.clear();
    json::Object error;
    error["error"] = text;
    return json::Serialize(json::Value(std::move(error)));
}

std::string BVEasyWeb::perform(Method method, std::string const& url, std::string const* body)
{
    _failed = false;
    _responseCode = 0;
    _overflow = false;
    _response.clear();
    if (!_curl)
        return failure(curl_easy_strerror(CURLE_FAILED_INIT));
    if (transfersEnded())
        return failure("the program is quitting");
    // Taken anew for each request, as the client may be used from a different thread than last
    // time.
    _thread = VXThread::current();
    if (_thread && _thread->isQuit())
        return failure("the transfer was stopped");
    CURL* curl = handle(_curl);

    curl_slist* headers = nullptr;
    // For a form the list stays null, and libcurl adds its own form content type.
    if (method != Method::Post) {
        // An empty bearer gives "Authorization: ", which libcurl leaves out.
        std::string const authorization = "Authorization: " + _bearer;
        headers = curl_slist_append(headers, authorization.c_str());
        if (method != Method::Get)
            headers = curl_slist_append(headers, "Content-Type: application/json");
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    // Every request sets its method in full, so none carries over from the one before.
    switch (method) {
    case Method::Get:
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
        break;
    case Method::Post:
    case Method::PostJson:
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
        break;
    case Method::PutJson:
        // POST makes libcurl send the body; the custom request below only replaces the verb on the
        // request line.
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
        break;
    case Method::DeleteJson:
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }
    // HTTP errors are judged from the status below, which also covers 401 and 407.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 0L);
    // libcurl unpacks the answer before writeBlock sees it, so the size limit there counts
    // unpacked bytes.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");

    CURLcode code = CURLE_OK;
    if (body) {
        // Sent as text, up to its first zero byte.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, -1L);
        // libcurl keeps only the pointer here, so the body must stay unchanged until the transfer
        // is over.
        code = curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
    }
    if (code == CURLE_OK)
        code = curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (code == CURLE_OK)
        code = curl_easy_perform(curl);

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    _responseCode = status;
    // The handle outlives this request and holds just a pointer to the list, so the list is
    // detached before it is freed. The body pointer is cleared below for the same reason.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    curl_slist_free_all(headers);
    if (body)
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, static_cast<char*>(nullptr));

    // Checked first, since a block refused by writeBlock reaches us as a general write error,
    // whose text would hide the real cause.
    if (_overflow || code == CURLE_FILESIZE_EXCEEDED)
        return failure("response too large");
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return failure(transfersEnded() ? "the program is quitting" : "the transfer was stopped");
    if (code != CURLE_OK)
        return failure(curl_easy_strerror(code));
    if (status >= 400) {
        char text[48];
        std::snprintf(text, sizeof text, "HTTP error %ld", status);
        return failure(text);
    }
    std::string result;
    // Hands the body over without copying it and leaves the member empty.
    result.swap(_response);
    return result;
}

size_t BVEasyWeb::writeBlock(char* data, size_t size, size_t count, void* client)
{
    auto* self = static_cast<BVEasyWeb*>(client);
    size_t const bytes = size * count;
    // Compares with the room left, so no sum can overflow: with a limit of 100 and 90 held, 10
    // bytes fit and 11 do not. The min keeps the room at zero, not wrapped round, if more than the
    // limit is held.
    if (bytes > self->_maxResponseBytes - std::min(self->_response.size(), self->_maxResponseBytes)) {
        self->_overflow = true;
        // Taking fewer bytes than offered makes libcurl end the transfer.
        return 0;
    }
    self->_response.append(data, bytes);
    return bytes;
}
