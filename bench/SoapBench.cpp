/*
 * Measures how fast SOAP replies are read: parsing an envelope, taking apart a chunked HTTP reply,
 * and decoding base64. Inputs are built before the timing loops, and the first two benchmarks
 * share one envelope text made on first use. The reading objects and the decoded buffer are made
 * anew in each pass, so their creation and release count in the time. Byte rates refer to the
 * encoded input, chunk framing and base64 text included.
 */
#include "soap/Base64Encoder.h"
#include "soap/HTTPReply.h"
#include "soap/SOAPParser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The answer for a ten-hour ride at one sample a second: 36,000 elevations in one result
// element, as the service writes it.
std::string const& elevationAnswer()
{
    static std::string const text = [] {
        std::string values;
        char number[32];
        for (int i = 0; i < 36000; ++i) {
            // Only the first number goes without a leading space: i = 0 gives "200.0", i = 705
            // gives " 205.5".
            std::snprintf(number, sizeof number, "%s%d.%d", i ? " " : "", 200 + i % 700, i % 10);
            values += number;
        }
        return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
               "<GetElevationsResponse xmlns=\"urn:a\"><GetElevationsResult>" +
               values + "</GetElevationsResult></GetElevationsResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }();
    return text;
}

void BM_SOAPParserElevationAnswer(benchmark::State& state)
{
    std::string const& text = elevationAnswer();
    for (auto _ : state) {
        SOAPParser parser;
        SOAPElement root;
        benchmark::DoNotOptimize(parser.parseMessage(text, root));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SOAPParserElevationAnswer);

// The same answer sent in 8 KB chunks.
void BM_HTTPReplyChunked(benchmark::State& state)
{
    std::string const& body = elevationAnswer();
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml\r\nTransfer-Encoding: chunked\r\n\r\n";
    char size[32];
    for (size_t at = 0; at < body.size(); at += 8192) {
        std::string const chunk = body.substr(at, 8192);
        // The size is hexadecimal and counts the data alone, not the line break after it: a full
        // chunk of 8192 bytes is announced as "2000".
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        reply += size + chunk + "\r\n";
    }
    // A chunk of size zero marks the end of the body.
    reply += "0\r\n\r\n";
    for (auto _ : state) {
        HTTPReply parsed;
        benchmark::DoNotOptimize(parsed.parse(reply));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_HTTPReplyChunked);

void BM_Base64Decode(benchmark::State& state)
{
    std::string bytes(1 << 20, '\0');
    // As 131 is odd, the low byte takes all 256 values before it repeats.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131);
    std::string const text =
        Base64Encoder::encodeValue(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size());
    for (auto _ : state) {
        uint64_t length = 0;
        std::unique_ptr<unsigned char[]> const decoded(Base64Encoder::decodeValue(text, length));
        benchmark::DoNotOptimize(decoded.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64Decode);

} // namespace
