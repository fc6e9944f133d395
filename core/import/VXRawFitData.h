#pragma once

#include "import/VXFitMessages.h"

#include <cstdint>
#include <string>
#include <vector>

// One record (message 20) or event (message 21) of a FIT file, in file order.
struct VXRecordsAndEvents {
    uint16_t mesgNum;
    union {
        FIT_RECORD_MESG record;
        FIT_EVENT_MESG event;
    };
    // The time stamp of either kind.
    uint32_t timestamp() const { return mesgNum == FIT_MESG_NUM_RECORD ? record.timestamp : event.timestamp; }
};

// One lap (message 19) or pool length (message 101) of a FIT file, in file order.
struct VXLengthsAndLaps {
    uint16_t mesgNum;
    union {
        FIT_LAP_MESG lap;
        FIT_LENGTH_MESG length;
    };
};

// The messages of one FIT import that the workout needs, filled by the FIT reader and read by the
// activity and lap-swimming builders. The builders take records and events off the front of
// recordsAndEvents in order and leave it empty.
struct VXRawFitData {
    static constexpr int32_t unknownOffset = 2147483647;

    VXRawFitData();
    ~VXRawFitData();
    VXRawFitData(VXRawFitData const&) = default;
    VXRawFitData& operator=(VXRawFitData const&) = default;

    FIT_FILE_ID_MESG fileId;
    FIT_ACTIVITY_MESG activity;
    std::vector<FIT_DEVICE_INFO_MESG> deviceInfos;
    std::vector<FIT_SESSION_MESG> sessions;
    std::vector<VXLengthsAndLaps> lengthsAndLaps;
    // The thread's array of the last import, emptied: its memory is mapped already.
    std::vector<VXRecordsAndEvents> recordsAndEvents;
    std::string make;
    std::string model;
    std::string powerMeterMake;
    std::string powerMeterModel;
    std::string sportType;
    int32_t localTimeOffset = unknownOffset;
    uint32_t startTime = kFitDateTimeInvalid;
    double totalElapsedTime = 0;
    // What the decoding left out of a cut or damaged file: empty when nothing, else why, with the
    // bytes read (up to the last whole record before the damage) of the bytes present.
    std::string damage;
    uint64_t bytesRead = 0;
    uint64_t bytesPresent = 0;
    // Whether a file of the bytes ended with a good CRC: the damage, if any, lies after it.
    bool complete = false;
    // Records and events just before the damage that were read out of step and left out.
    size_t misreadDropped = 0;
    // The checksum of the data did not match: a byte of some message is wrong.
    bool checksumFailed = false;
    // The file held no session message: the one in sessions was made from its records.
    bool sessionMissing = false;
    // Samples that the builder left out as no device could have recorded them.
    size_t samplesLeftOut = 0;
    // The device's clock was set forward while it recorded, further than a workout's time holds:
    // the time it skipped was taken out of every stamp.
    bool clockSetForward = false;
};
