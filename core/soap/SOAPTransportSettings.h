#pragma once

#include <cstddef>

// Limits of one SOAP exchange over HTTP. Time-outs are in milliseconds; 0 or less waits
// without limit.
struct SOAPTransportSettings {
    int connectTimeoutMilliseconds = 30000;
    int receiveTimeoutMilliseconds = 30000;
    int sendTimeoutMilliseconds = 30000;
    // A reply longer than this is refused rather than held in memory.
    size_t maxReplyBytes = 16u * 1024u * 1024u;
    // After a read that brought nothing (the peer has closed), wait this long before reading
    // again, and give up after emptyReadLimit such reads in a row.
    int emptyReadPauseMilliseconds = 100;
    int emptyReadLimit = 20;
};
