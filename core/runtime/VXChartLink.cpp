#include "runtime/VXChartLink.h"

#include "runtime/VXEasyWeb.h"
#include "runtime/VXTranslate.h"

#include <cctype>

namespace {

std::string const kLinkScheme = "zyl4://";
char const* const kChartExtension = "zyl4chart";

bool equalNoCase(std::string const& a, char const* b)
{
    std::string const other(b);
    if (a.size() != other.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != other[i])
            return false;
    return true;
}

// host[:port] with a name or IPv4 address of letters, digits, '.' and '-', or an IPv6 address in
// brackets: nothing (user names, escapes) that could make the host shown differ from the one
// reached.
bool isPlainHost(std::string const& authority, std::string& host)
{
    size_t end = 0;
    if (!authority.empty() && authority[0] == '[') {
        end = authority.find(']');
        if (end == std::string::npos || end == 1)
            return false;
        for (size_t i = 1; i < end; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(authority[i])) && authority[i] != ':' &&
                authority[i] != '.')
                return false;
        ++end;
    } else {
        while (end < authority.size() && authority[end] != ':') {
            unsigned char const c = static_cast<unsigned char>(authority[end]);
            if (!std::isalnum(c) && c != '.' && c != '-')
                return false;
            ++end;
        }
        if (end == 0)
            return false;
    }
    host = authority.substr(0, end);
    if (end == authority.size())
        return true;
    if (authority[end] != ':' || end + 1 == authority.size() || authority.size() - end > 6)
        return false;
    for (size_t i = end + 1; i < authority.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(authority[i])))
            return false;
    return true;
}

bool isLoopbackHost(std::string const& host)
{
    return host == "127.0.0.1" || host == "[::1]" || equalNoCase(host, "localhost");
}

} // namespace

bool VXChartLink::parse(std::string const& link, VXEasyWeb& web, VXChartLink& parsed)
{
    parsed = VXChartLink();
    if (!link.starts_with(kLinkScheme))
        return false;
    // Whatever follows '?' or '#' is read one way by a browser or Qt and another by a file name:
    // the name asked about and the name stored could differ.
    if (link.find_first_of("?#") != std::string::npos) {
        parsed.refusal = translate("The link holds a query or a fragment.");
        return false;
    }
    std::string const rest = link.substr(kLinkScheme.size());
    size_t const pathStart = rest.find('/');
    std::string host;
    if (pathStart == std::string::npos || !isPlainHost(rest.substr(0, pathStart), host)) {
        parsed.refusal = translate("The link names no valid web host.");
        return false;
    }
    std::string const name = web.DecodeURL(rest.substr(rest.rfind('/') + 1));
    // The name becomes a file in the chart library: nothing that could lead elsewhere.
    bool plain = !name.empty() && name != "." && name != ".." && name.size() <= 255;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            plain = false;
    if (!plain) {
        parsed.refusal = translate("The link does not end in a file name that can be stored.");
        return false;
    }
    size_t const dot = name.rfind('.');
    std::string const extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (::utf8CompareNoCase(extension, kChartExtension) != 0 && ::utf8CompareNoCase(extension, "zip") != 0) {
        parsed.refusal = stringFormat(translate("\"%s\" is no chart or chart pack."), name.c_str());
        return false;
    }
    parsed.host = host;
    // Links come from web pages: the chart travels encrypted, and plain http is only for a
    // server on this machine.
    parsed.address = (isLoopbackHost(host) ? "http://" : "https://") + rest;
    parsed.name = name;
    return true;
}
