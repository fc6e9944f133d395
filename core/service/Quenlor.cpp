/*
 * Configures the service client, logs in with a user name and password, and sends requests through
 * one web object. The constructor takes the addresses and client secret from the settings, then
 * lets the desktop file replace the addresses. authenticate must succeed before calls that need
 * the bearer token, because it hands the token to _web. request parses what requestText returns,
 * and a refused address comes back as error JSON, so callers handle it like an error sent by the
 * service. The static helpers encode text for forms and paths and take addresses apart for the
 * https and loopback checks.
 */
#include "service/Quenlor.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXClass.h"
#include "runtime/VXEasyWeb.h"
#include "service/QuenlorSettings.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// More than any sensible hosts file; the rest is not read.
constexpr std::streamsize hostsFileLimit = 64 * 1024;

char const* const insecureText = "Refused to contact %s: only secure (https) addresses of the service are used.";

} // namespace

// The settings must fill both addresses before the file is read; the other way round they would
// undo the override.
Quenlor::Quenlor()
{
    QuenlorSettings const settings = QuenlorSettings::current();
    _apiBase = settings.apiBaseAddress;
    _tokenAddress = settings.tokenAddress;
    readHostOverrideFile();
    _clientSecret = settings.clientSecret;
    VXObject* object = VXClass::createObject("BVEasyWeb");
    _web = dynamic_cast<VXEasyWeb*>(object);
    // On a failed cast _web is null and cannot own the object, so it is deleted here. Otherwise it
    // stays with _web until the destructor.
    if (!_web)
        delete object;
    if (_web) {
        VXPlatform* app = theVXPlatform();
        _web->setUserAgent(stringFormat("ZYL4/%s", app ? app->applicationVersion().c_str() : ""));
    }
}

Quenlor::~Quenlor()
{
    delete _web;
}

// Line one replaces the token address, line two the API base, and line three is a number that sets
// _stopOnError. Without a platform object or a readable file the settings' values stay. An
// accepted loopback address must still be https, because authenticate and requestText check the
// scheme again.
void Quenlor::readHostOverrideFile()
{
    VXPlatform* app = theVXPlatform();
    if (!app)
        return;
    std::string const path = app->appendToPath(app->desktopPath(), "zyl4hosts.txt");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return;
    std::string text(size_t(hostsFileLimit), '\0');
    file.read(text.data(), hostsFileLimit);
    // Cuts the buffer to what was read; otherwise a short file would leave zero characters at the
    // end of its last line.
    text.resize(size_t(file.gcount()));

    std::vector<std::string> lines;
    splitString(text, '\n', lines, 3);
    for (std::string& line : lines)
        trim(line);
    // Only the first line break of a piece is a separator once the maximum is reached.
    if (lines.size() == 3) {
        // With "a\nb\n1\nrest" the third piece is "1\nrest", and cutting at the line break leaves
        // "1". The second trim removes white space that stood before that break.
        size_t const end = lines[2].find('\n');
        if (end != std::string::npos)
            lines[2].erase(end);
        trim(lines[2]);
    }

    // A redirect to another computer would hand it passwords and tokens: only loopback hosts
    // (a local test service) are taken from the file.
    auto accept = [&](std::string const& address, std::string& target) {
        std::string const host = hostOfAddress(address);
        if (!address.empty() && !isLoopbackHost(host)) {
            app->log("[SYNC]Ignored the service address %s of zyl4hosts.txt: only this computer may be named there.",
                     address.c_str());
            return;
        }
        target = address;
    };
    if (lines.size() >= 1)
        accept(lines[0], _tokenAddress);
    if (lines.size() >= 2)
        accept(lines[1], _apiBase);
    // strtol gives 0 for text that does not begin with a number, so "1" sets the flag while "0",
    // "yes" or a blank line clears it.
    if (lines.size() >= 3)
        _stopOnError = std::strtol(lines[2].c_str(), nullptr, 10) != 0;
}

bool Quenlor::authenticate(std::string const& userName, std::string const& password, std::string& error)
{
    if (!_web) {
        error = translate("Internal error.");
        return false;
    }
    // Checked before the form is built, so a refused address never gets as far as a request
    // holding the password.
    if (!isHttpsAddress(_tokenAddress)) {
        error = stringFormat(insecureText, _tokenAddress.c_str());
        if (VXPlatform* app = theVXPlatform())
            app->log("[SYNC]Refused to send the log-in to the insecure address %s", _tokenAddress.c_str());
        return false;
    }
    _web->UseSSL();
    std::string form = "grant_type=password";
    form += "&username=" + formEncode(userName);
    form += "&password=" + formEncode(password);
    form += "&scope=fitness+baseactivity+users+metrics";
    form += "&client_id=ZYL";
    form += "&client_secret=" + formEncode(_clientSecret);
    json::Value const reply = json::Deserialize(_web->Post(_tokenAddress, form));
    // Overwrite the copy of the password in the form before it is freed.
    for (char& c : form)
        c = '\0';
    if (reply.GetType() != json::ObjectVal) {
        error = "Unexpected response type.";
        return false;
    }
    json::Object const& object = reply.ToObject();
    // The mere presence of the key fails the log-in. A value that is not a string, or is blank,
    // leaves the error to the fallback text below, unless the caller passed in text of its own.
    if (object.HasKey("error")) {
        if (object["error"].GetType() == json::StringVal)
            error = object["error"].ToString();
        trim(error);
        if (error.empty())
            error = "No response from server while authenticating. Please check your internet connection and try again.";
        return false;
    }
    json::Value const& token = object["access_token"];
    if (token.GetType() != json::StringVal || token.ToString().empty()) {
        error = "The service sent no access token.";
        return false;
    }
    // Reached only with a non-empty string token; later requests through _web depend on this call.
    _web->SetBearerToken(token.ToString());
    return true;
}

// Without a web object the result is an empty text, not an error object.
std::string Quenlor::requestText(Method method, std::string const& address, std::string const& body)
{
    if (!_web)
        return "";
    if (!isHttpsAddress(address)) {
        // The bearer token travels with every request: never over plain http.
        if (VXPlatform* app = theVXPlatform())
            app->log("[SYNC]Refused to send a request to the insecure address %s", address.c_str());
        json::Object failure;
        failure["error"] = stringFormat(insecureText, address.c_str());
        return json::Serialize(json::Value(std::move(failure)));
    }
    switch (method) {
    case Method::Get:
        return _web->Get(address);
    case Method::PostJson:
        return _web->PostJson(address, body);
    case Method::PutJson:
        return _web->PutJson(address, body);
    case Method::DeleteJson:
        return _web->DeleteJson(address, body);
    }
    return "";
}

json::Value Quenlor::request(Method method, std::string const& address, std::string const& body)
{
    return json::Deserialize(requestText(method, address, body));
}

// Used for form values, where an unescaped '&' or '=' would split the field: "a b&c" becomes
// "a+b%26c".
std::string Quenlor::formEncode(std::string const& text)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // The unsigned type keeps bytes above 127 positive, so both hex indexes stay within 0 to 15.
    // The byte 0xC3 gives "%C3".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '*') {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Differs from formEncode in that a blank becomes "%20" and '/' is escaped, so the text stays one
// segment: "a/b" becomes "a%2Fb".
std::string Quenlor::pathEncode(std::string const& text)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '~') {
            out += char(c);
        } else {
            // '.' too, so ".." never walks up a path.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Quenlor::hostOfAddress(std::string const& address)
{
    size_t const scheme = address.find("://");
    if (scheme == std::string::npos)
        return "";
    size_t start = scheme + 3;
    size_t end = address.find_first_of("/?#", start);
    if (end == std::string::npos)
        end = address.size();
    std::string authority = address.substr(start, end - start);
    // The last '@' ends the user info, so an earlier one cannot pass part of it off as the host.
    size_t const at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    std::string host;
    // An IPv6 host contains colons itself, so it is cut after ']' and not at the first ':':
    // "[::1]:443" gives "[::1]".
    if (!authority.empty() && authority[0] == '[') {
        size_t const close = authority.find(']');
        host = close == std::string::npos ? authority : authority.substr(0, close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    return lowercase(host);
}

bool Quenlor::isHttpsAddress(std::string const& address)
{
    return address.size() > 8 && lowercase(address.substr(0, 8)) == "https://" && !hostOfAddress(address).empty();
}

bool Quenlor::isLoopbackHost(std::string const& host)
{
    if (host == "localhost" || host == "[::1]")
        return true;
    if (!host.starts_with("127."))
        return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

std::string Quenlor::webDomain()
{
    return QuenlorSettings::current().webDomain;
}

std::string Quenlor::connectionFailureMessage()
{
    return translate(
        stringFormat("Unable to connect to %s. Please check your internet connection.", webDomain().c_str()));
}
