/*
 * Finds the end of the headers in the text received so far, reads the status line and the framing
 * headers, and then cuts out or decodes the body. Each parse starts from a fresh object and the
 * whole text, so a caller can append newly received bytes and parse again until the state is no
 * longer incomplete. Chunked coding takes precedence over Content-Length, and with neither the
 * rest of the text is the body.
 */
#include "soap/HTTPReply.h"

#include <limits>

namespace {

// Folds ASCII letters only, so the result does not depend on the locale.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string const& a, char const* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    // Both must have ended here, otherwise a mere prefix such as "Content" would match
    // "Content-Length".
    return i == a.size() && !b[i];
}

// A carriage return is stripped only at the end, where cutting lines at the line feed leaves it.
std::string trimmed(std::string const& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return text.substr(begin, end - begin);
}

// Decimal digits only, without overflow; false for anything else.
bool parseDecimal(std::string const& text, size_t& value)
{
    if (text.empty())
        return false;
    size_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        size_t const digit = static_cast<size_t>(c - '0');
        // Checked before multiplying: result * 10 + digit fits exactly when result is at most (max
        // - digit) / 10, rounded down.
        if (result > (std::numeric_limits<size_t>::max() - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The end of the line starting at from (the position of its line feed), or npos.
size_t lineEnd(std::string const& text, size_t from)
{
    return text.find('\n', from);
}

} // namespace

HTTPReply::State HTTPReply::parse(std::string const& text)
{
    *this = HTTPReply();
    size_t end = text.find("\r\n\r\n");
    size_t bodyStart = end == std::string::npos ? end : end + 4;
    size_t const bare = text.find("\n\n");
    // Headers ended by bare line feeds are accepted too. Whichever terminator comes first wins, so
    // a blank line inside the body is not taken for the end of the headers.
    if (bare != std::string::npos && (end == std::string::npos || bare < end)) {
        end = bare;
        bodyStart = bare + 2;
    }
    if (end == std::string::npos) {
        // Say early when the text cannot become an HTTP reply at all.
        static constexpr char kPrefix[] = "HTTP/";
        // Compares only as many characters as have arrived: "HT" is still incomplete, while "SSH"
        // is invalid at its first letter.
        for (size_t i = 0; i < text.size() && i < sizeof(kPrefix) - 1; ++i)
            if (text[i] != kPrefix[i])
                return _state = State::invalid;
        return _state = State::incomplete;
    }
    if (!parseHeaders(text, end))
        return _state = State::invalid;
    // Set before the body is examined, so the header details are usable even when the result is
    // incomplete.
    _headerEnd = bodyStart;
    if (_chunked)
        return _state = decodeChunked(text, bodyStart);
    if (_hasContentLength) {
        // Bytes beyond the stated length are left out of the body and do not make the reply
        // invalid.
        size_t const present = text.size() - bodyStart;
        if (present < _contentLength)
            return _state = State::incomplete;
        _body = text.substr(bodyStart, _contentLength);
        return _state = State::complete;
    }
    // Reported as complete as soon as the headers are in. Only isFramed() being false tells the
    // caller that more body may follow.
    _body = text.substr(bodyStart);
    return _state = State::complete;
}

bool HTTPReply::parseHeaders(std::string const& text, size_t headerEnd)
{
    size_t const statusEnd = lineEnd(text, 0);
    std::string const status = trimmed(text.substr(0, statusEnd < headerEnd ? statusEnd : headerEnd));
    // "HTTP/1.x 200 Reason"
    if (status.size() < 12 || status.compare(0, 7, "HTTP/1.") != 0 || status[8] != ' ')
        return false;
    for (size_t i = 9; i < 12; ++i)
        if (status[i] < '0' || status[i] > '9')
            return false;
    if (status.size() > 12 && status[12] != ' ')
        return false;
    // For "HTTP/1.1 404 Not Found" the digits at 9 to 11 give 4 * 100 + 0 * 10 + 4, and the reason
    // starts at 13, after the space.
    _statusCode = (status[9] - '0') * 100 + (status[10] - '0') * 10 + (status[11] - '0');
    _reason = status.size() > 13 ? status.substr(13) : std::string();

    // A reply with only a status line has its line feed past headerEnd, so the loop below does not
    // run.
    size_t position = statusEnd == std::string::npos ? headerEnd : statusEnd + 1;
    while (position < headerEnd) {
        size_t next = lineEnd(text, position);
        if (next == std::string::npos || next > headerEnd)
            next = headerEnd;
        std::string const line = text.substr(position, next - position);
        position = next + 1;
        size_t const colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string const name = trimmed(line.substr(0, colon));
        std::string const value = trimmed(line.substr(colon + 1));
        if (equalNoCase(name, "Content-Length")) {
            size_t length = 0;
            if (!parseDecimal(value, length))
                return false;
            // A repeated Content-Length is tolerated only with the same value, since differing
            // ones leave the end of the body ambiguous.
            if (_hasContentLength && length != _contentLength)
                return false;
            _hasContentLength = true;
            _contentLength = length;
        } else if (equalNoCase(name, "Transfer-Encoding")) {
            // chunked, when given, is the last coding
            size_t const comma = value.rfind(',');
            std::string const last = trimmed(comma == std::string::npos ? value : value.substr(comma + 1));
            _chunked = equalNoCase(last, "chunked");
            if (!_chunked && !equalNoCase(last, "identity"))
                return false;
        }
    }
    _framed = _chunked || _hasContentLength;
    return true;
}

// Walks the chunks by position. In "5\r\nhello\r\n0\r\n\r\n" the size line gives 5, "hello" is
// appended, its line end is checked, and the size 0 followed by an empty line completes the body.
// Running out of text at a step gives incomplete, with the chunks decoded so far left in _body.
HTTPReply::State HTTPReply::decodeChunked(std::string const& text, size_t from)
{
    size_t position = from;
    for (;;) {
        size_t const end = lineEnd(text, position);
        if (end == std::string::npos)
            return State::incomplete;
        size_t size = 0;
        size_t digits = 0;
        size_t i = position;
        for (; i < end; ++i) {
            int const digit = hexDigit(text[i]);
            if (digit < 0)
                break;
            // Fifteen hex digits are 60 bits, so size cannot overflow a 64-bit size_t. Leading
            // zeros count towards the limit.
            if (++digits > 15)
                return State::invalid;
            size = size * 16 + static_cast<size_t>(digit);
        }
        // Only chunk extensions (";...") or white space may follow the size.
        if (digits == 0 || (i < end && text[i] != ';' && text[i] != ' ' && text[i] != '\t' && text[i] != '\r'))
            return State::invalid;
        position = end + 1;
        if (size == 0) {
            // Trailer lines up to an empty line.
            for (;;) {
                // Trailer lines are skipped, not stored, but the empty line after them must have
                // arrived.
                size_t const trailerEnd = lineEnd(text, position);
                if (trailerEnd == std::string::npos)
                    return State::incomplete;
                bool const empty = trailerEnd == position || (trailerEnd == position + 1 && text[position] == '\r');
                position = trailerEnd + 1;
                if (empty)
                    return State::complete;
            }
        }
        // Compares with the bytes left rather than adding size to position, because that sum could
        // wrap for a huge size.
        if (text.size() - position < size)
            return State::incomplete;
        _body.append(text, position, size);
        position += size;
        // Chunk data must be followed directly by a line end. Without a line feed yet, a single
        // leftover byte may be the carriage return of a split pair; more than that means the data
        // does not match its size.
        size_t const dataEnd = lineEnd(text, position);
        if (dataEnd == std::string::npos)
            return text.size() - position <= 1 ? State::incomplete : State::invalid;
        bool const crlf = dataEnd == position || (dataEnd == position + 1 && text[position] == '\r');
        if (!crlf)
            return State::invalid;
        position = dataEnd + 1;
    }
}
