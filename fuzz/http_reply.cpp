#include "soap/HTTPReply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// The framing of an HTTP reply read from the network: every length is checked against the
// bytes present, so the body can never be longer than the text.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    HTTPReply reply;
    HTTPReply::State const state = reply.parse(text);
    if (state == HTTPReply::State::complete && reply.body().size() > text.size())
        std::abort();
    if (state == HTTPReply::State::complete && (reply.statusCode() < 0 || reply.statusCode() > 999))
        std::abort();
    return 0;
}
