#pragma once

#include <cstddef>
#include <string>

// The framing of an HTTP/1.x reply read from the network: status line, headers, and the body
// as Content-Length or chunked transfer coding delimits it (or up to the end of the text when
// neither is given). Reads hostile text: every length is checked against the bytes present.
class HTTPReply {
public:
    enum class State {
        incomplete, // the text stops before the reply's framing says it ends
        complete,
        invalid,    // not an HTTP reply, or a damaged header or chunk
    };

    // Parses the text received so far.
    State parse(std::string const& text);

    State state() const { return _state; }
    int statusCode() const { return _statusCode; }
    std::string const& reason() const { return _reason; }
    // Whether the headers say where the body ends (Content-Length or chunked).
    bool isFramed() const { return _framed; }
    // The decoded body; for an unframed reply everything after the headers.
    std::string const& body() const { return _body; }
    bool isSuccess() const { return _statusCode >= 200 && _statusCode <= 299; }

    // Known once the headers have arrived (headerEnd() > 0): where the body starts and how it
    // is delimited.
    size_t headerEnd() const { return _headerEnd; }
    bool isChunked() const { return _chunked; }
    bool hasContentLength() const { return _hasContentLength; }
    size_t contentLength() const { return _contentLength; }

private:
    bool parseHeaders(std::string const& text, size_t headerEnd);
    State decodeChunked(std::string const& text, size_t from);

    State _state = State::incomplete;
    int _statusCode = 0;
    std::string _reason;
    size_t _headerEnd = 0;
    bool _framed = false;
    bool _chunked = false;
    bool _hasContentLength = false;
    size_t _contentLength = 0;
    std::string _body;
};
