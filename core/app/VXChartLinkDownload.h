#pragma once

#include "runtime/VXChartLink.h"
#include "runtime/VXThread.h"

#include <string>

// The download of a chart link's file on a worker, so that no window waits for the link's host.
// When it has the answer it reports ("chartlink", "completed", its id) to the application on the
// main thread, which reads the results then; a download told to quit ends its transfer and
// reports nothing.
class VXChartLinkDownload : public VXThread {
public:
    explicit VXChartLinkDownload(VXChartLink const& link);
    // Waits for the worker: its members are gone before the base would wait.
    ~VXChartLinkDownload() override;

    unsigned int thread() override;

    std::string const& id() const { return _id; }
    VXChartLink const& link() const { return _link; }
    // The answer, read after the report: the body, or the client's error text when it failed.
    std::string const& bytes() const { return _bytes; }
    bool failed() const { return _failed; }
    long status() const { return _status; }

private:
    std::string _id;
    VXChartLink _link;
    std::string _bytes;
    bool _failed = true;
    long _status = 0;
};
