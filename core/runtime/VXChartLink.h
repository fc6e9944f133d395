#pragma once

#include <cstddef>
#include <string>

class VXEasyWeb;

// A "zyl4://" link taken apart, the one reading that both the question to the user and the
// download use, so the file asked about is the file fetched and stored.
struct VXChartLink {
    std::string host;    // the host, without the port
    std::string address; // the web address fetched: https, or plain http to this machine
    std::string name;    // the decoded file name, one plain component ending in a chart or zip extension
    std::string refusal; // why a link of the scheme is refused; empty for text of another scheme

    // Largest download a link may bring: a chart, or a pack within its bounds.
    static constexpr std::size_t maxDownloadBytes = std::size_t(16) << 20;

    // True for a link of the scheme with a plain host, no query or fragment, and a file name the
    // chart library can take with the chart or zip extension. False otherwise, with the reason
    // in refusal unless the text is no link of the scheme at all (the scheme is exact: capitals
    // make another).
    static bool parse(std::string const& link, VXEasyWeb& web, VXChartLink& parsed);
};
