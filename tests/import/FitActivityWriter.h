#pragma once

#include "FitTestSupport.h"

#include <cstdint>
#include <vector>

namespace fitimport {

// Writes small FIT activity files message by message, each kind with a fixed local type.
class ActivityWriter {
public:
    static constexpr uint8_t kEnum = 0x00, kUInt8 = 0x02, kUInt16 = 0x84, kUInt32 = 0x86, kUInt32z = 0x8C,
                             kSInt32 = 0x85;
    static constexpr uint32_t none32 = 0xFFFFFFFFu;
    static constexpr uint16_t none16 = 0xFFFF;

    ActivityWriter()
    {
        w.define(0, 0, {{0, 1, kEnum}, {1, 2, kUInt16}, {2, 2, kUInt16}, {3, 4, kUInt32z}});
        w.define(1, 20, {{253, 4, kUInt32}, {6, 2, kUInt16}, {2, 2, kUInt16}, {73, 4, kUInt32}, {78, 4, kUInt32},
                         {3, 1, kUInt8}, {5, 4, kUInt32}});
        w.define(2, 21, {{253, 4, kUInt32}, {0, 1, kEnum}, {1, 1, kEnum}});
        w.define(3, 18, {{253, 4, kUInt32}, {2, 4, kUInt32}, {7, 4, kUInt32}, {5, 1, kEnum}, {6, 1, kEnum},
                         {44, 2, kUInt16}, {9, 4, kUInt32}});
        w.define(4, 19, {{253, 4, kUInt32}, {2, 4, kUInt32}, {7, 4, kUInt32}, {9, 4, kUInt32}});
        w.define(5, 101, {{253, 4, kUInt32}, {2, 4, kUInt32}, {3, 4, kUInt32}, {5, 2, kUInt16}, {6, 2, kUInt16},
                          {7, 1, kEnum}, {9, 1, kUInt8}, {12, 1, kEnum}});
        w.define(6, 34, {{253, 4, kUInt32}, {5, 4, kUInt32}, {1, 2, kUInt16}});
    }

    void fileId(uint16_t manufacturer, uint16_t product, uint32_t serial)
    {
        w.data(0, fittest::cat({{4}, fittest::u16(manufacturer), fittest::u16(product), fittest::u32(serial)}));
    }
    // The same with the file's creation time, defined at its first use so other files keep their bytes.
    void fileIdCreated(uint16_t manufacturer, uint16_t product, uint32_t serial, uint32_t created)
    {
        if (!createdDefined)
            w.define(7, 0, {{0, 1, kEnum}, {1, 2, kUInt16}, {2, 2, kUInt16}, {3, 4, kUInt32z}, {4, 4, kUInt32}});
        createdDefined = true;
        w.data(7, fittest::cat({{4}, fittest::u16(manufacturer), fittest::u16(product), fittest::u32(serial),
                                fittest::u32(created)}));
    }
    // Speed in mm/s and altitude in fifths of a metre offset by 500 m, 16-bit and 32-bit.
    void record(uint32_t ts, uint16_t speed, uint16_t altitude, uint32_t enhancedSpeed = none32,
                uint32_t enhancedAltitude = none32, uint8_t heartRate = 0xFF, uint32_t distance = none32)
    {
        w.data(1, fittest::cat({fittest::u32(ts), fittest::u16(speed), fittest::u16(altitude), fittest::u32(enhancedSpeed),
                                fittest::u32(enhancedAltitude), {heartRate}, fittest::u32(distance)}));
    }
    void heartRate(uint32_t ts, uint8_t bpm) { record(ts, none16, none16, none32, none32, bpm); }
    void event(uint32_t ts, uint8_t event, uint8_t type) { w.data(2, fittest::cat({fittest::u32(ts), {event}, {type}})); }
    void timerStart(uint32_t ts) { event(ts, 0, 0); }
    void timerStop(uint32_t ts) { event(ts, 0, 4); }
    void session(uint32_t start, uint32_t elapsedMs, uint8_t sport, uint8_t subSport = 0, uint16_t pool = none16,
                 uint32_t distance = none32)
    {
        w.data(3, fittest::cat({fittest::u32(start), fittest::u32(start), fittest::u32(elapsedMs), {sport}, {subSport},
                                fittest::u16(pool), fittest::u32(distance)}));
    }
    // A session whose stamp is given apart from its start: none, or its end.
    void sessionStamped(uint32_t stamp, uint32_t start, uint32_t elapsedMs, uint8_t sport)
    {
        w.data(3, fittest::cat({fittest::u32(stamp), fittest::u32(start), fittest::u32(elapsedMs), {sport}, {0},
                                fittest::u16(none16), fittest::u32(none32)}));
    }
    // A session stamped at its end, apart from its start, with the distance ridden in it.
    void sessionEnded(uint32_t stamp, uint32_t start, uint32_t elapsedMs, uint8_t sport, uint32_t distanceCm)
    {
        w.data(3, fittest::cat({fittest::u32(stamp), fittest::u32(start), fittest::u32(elapsedMs), {sport}, {0},
                                fittest::u16(none16), fittest::u32(distanceCm)}));
    }
    void lap(uint32_t start, uint32_t elapsedMs, uint32_t distanceCm)
    {
        w.data(4, fittest::cat({fittest::u32(start), fittest::u32(start), fittest::u32(elapsedMs), fittest::u32(distanceCm)}));
    }
    // A lap stamped at its end, apart from its start.
    void lapStamped(uint32_t stamp, uint32_t start, uint32_t elapsedMs, uint32_t distanceCm)
    {
        w.data(4, fittest::cat({fittest::u32(stamp), fittest::u32(start), fittest::u32(elapsedMs), fittest::u32(distanceCm)}));
    }
    // length_type 1 active, 0 idle.
    void length(uint32_t start, uint32_t elapsedMs, uint8_t type, uint16_t speed = none16, uint8_t stroke = 0xFF)
    {
        w.data(5, fittest::cat({fittest::u32(start), fittest::u32(start), fittest::u32(elapsedMs), fittest::u16(20),
                                fittest::u16(speed), {stroke}, {30}, {type}}));
    }
    void activity(uint32_t ts, uint32_t localTs)
    {
        w.data(6, fittest::cat({fittest::u32(ts), fittest::u32(localTs), fittest::u16(1)}));
    }

    // A device_info of the recording device (index 0), defined at its first use as above.
    void deviceInfo(uint32_t ts)
    {
        if (!deviceInfoDefined)
            w.define(8, 23, {{253, 4, kUInt32}, {0, 1, kUInt8}});
        deviceInfoDefined = true;
        w.data(8, fittest::cat({fittest::u32(ts), {0}}));
    }

    // A record with power in watts, speed in mm/s and distance in cm, defined at its first use as above.
    void powerRecord(uint32_t ts, uint16_t power, uint16_t speed, uint32_t distance)
    {
        if (!powerRecordDefined)
            w.define(9, 20, {{253, 4, kUInt32}, {7, 2, kUInt16}, {6, 2, kUInt16}, {5, 4, kUInt32}});
        powerRecordDefined = true;
        w.data(9, fittest::cat({fittest::u32(ts), fittest::u16(power), fittest::u16(speed), fittest::u32(distance)}));
    }

    std::vector<uint8_t> file() const { return w.file(); }

private:
    fittest::FitWriter w;
    bool createdDefined = false;
    bool deviceInfoDefined = false;
    bool powerRecordDefined = false;
};

} // namespace fitimport
