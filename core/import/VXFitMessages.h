#pragma once

#include <cstdint>

// Plain-data structures of the FIT messages the workout import reads. Every field holds the raw
// stored value (no scale or offset applied); a field that the file does not carry holds the invalid
// value of its base type. The structures may be copied byte for byte.
//
// The 32-bit enhanced speeds and altitudes share the scale and offset of their 16-bit partners;
// when a file carries only the 16-bit field, the 32-bit member holds the same raw value, so a
// reader that takes the enhanced members serves old and new devices alike.

// Global message numbers.
enum : uint16_t {
    FIT_MESG_NUM_FILE_ID = 0,
    FIT_MESG_NUM_SESSION = 18,
    FIT_MESG_NUM_LAP = 19,
    FIT_MESG_NUM_RECORD = 20,
    FIT_MESG_NUM_EVENT = 21,
    FIT_MESG_NUM_DEVICE_INFO = 23,
    FIT_MESG_NUM_ACTIVITY = 34,
    FIT_MESG_NUM_LENGTH = 101,
};

// Invalid values of the base types.
inline constexpr uint8_t kFitEnumInvalid = 0xFF;
inline constexpr uint8_t kFitUInt8Invalid = 0xFF;
inline constexpr int8_t kFitSInt8Invalid = 0x7F;
inline constexpr uint16_t kFitUInt16Invalid = 0xFFFF;
inline constexpr int16_t kFitSInt16Invalid = 0x7FFF;
inline constexpr uint32_t kFitUInt32Invalid = 0xFFFFFFFFu;
inline constexpr int32_t kFitSInt32Invalid = 0x7FFFFFFF;
inline constexpr uint8_t kFitUInt8zInvalid = 0;
inline constexpr uint16_t kFitUInt16zInvalid = 0;
inline constexpr uint32_t kFitUInt32zInvalid = 0;
inline constexpr uint8_t kFitByteInvalid = 0xFF;
inline constexpr uint32_t kFitDateTimeInvalid = kFitUInt32Invalid;

struct FIT_FILE_ID_MESG {
    uint32_t serial_number; // uint32z
    uint32_t time_created;
    uint16_t manufacturer;
    uint16_t product;
    uint16_t number;
    uint8_t type;
};

struct FIT_SESSION_MESG {
    uint32_t timestamp;
    uint32_t start_time;
    int32_t start_position_lat;
    int32_t start_position_long;
    uint32_t total_elapsed_time; // ms
    uint32_t total_timer_time;   // ms
    uint32_t total_distance;     // cm
    uint32_t total_cycles;
    int32_t nec_lat;
    int32_t nec_long;
    int32_t swc_lat;
    int32_t swc_long;
    uint32_t enhanced_avg_speed; // mm/s
    uint32_t enhanced_max_speed;
    uint32_t enhanced_avg_altitude; // 1/5 m, 500 m below zero
    uint32_t enhanced_max_altitude;
    uint16_t message_index;
    uint16_t total_calories;
    uint16_t total_fat_calories;
    uint16_t avg_speed; // mm/s
    uint16_t max_speed;
    uint16_t avg_power;
    uint16_t max_power;
    uint16_t total_ascent;
    uint16_t total_descent;
    uint16_t first_lap_index;
    uint16_t num_laps;
    uint16_t num_lengths;
    uint16_t normalized_power;
    uint16_t training_stress_score;
    uint16_t intensity_factor;
    uint16_t left_right_balance;
    uint16_t pool_length; // cm
    uint16_t threshold_power;
    uint16_t num_active_lengths;
    uint16_t avg_altitude;
    uint16_t max_altitude;
    uint8_t event;
    uint8_t event_type;
    uint8_t sport;
    uint8_t sub_sport;
    uint8_t avg_heart_rate;
    uint8_t max_heart_rate;
    uint8_t avg_cadence;
    uint8_t max_cadence;
    uint8_t total_training_effect;
    uint8_t event_group;
    uint8_t trigger;
    uint8_t swim_stroke;
    uint8_t pool_length_unit;
    int8_t avg_temperature;
    int8_t max_temperature;
};

struct FIT_LAP_MESG {
    uint32_t timestamp;
    uint32_t start_time;
    int32_t start_position_lat;
    int32_t start_position_long;
    int32_t end_position_lat;
    int32_t end_position_long;
    uint32_t total_elapsed_time; // ms
    uint32_t total_timer_time;   // ms
    uint32_t total_distance;     // cm
    uint32_t total_cycles;
    uint32_t enhanced_avg_speed;
    uint32_t enhanced_max_speed;
    uint32_t enhanced_avg_altitude;
    uint32_t enhanced_max_altitude;
    uint16_t message_index;
    uint16_t total_calories;
    uint16_t total_fat_calories;
    uint16_t avg_speed;
    uint16_t max_speed;
    uint16_t avg_power;
    uint16_t max_power;
    uint16_t total_ascent;
    uint16_t total_descent;
    uint16_t num_lengths;
    uint16_t normalized_power;
    uint16_t left_right_balance;
    uint16_t first_length_index;
    uint16_t avg_stroke_distance;
    uint16_t num_active_lengths;
    uint16_t avg_altitude;
    uint16_t max_altitude;
    uint8_t event;
    uint8_t event_type;
    uint8_t avg_heart_rate;
    uint8_t max_heart_rate;
    uint8_t avg_cadence;
    uint8_t max_cadence;
    uint8_t intensity;
    uint8_t lap_trigger;
    uint8_t sport;
    uint8_t event_group;
    uint8_t swim_stroke;
    uint8_t sub_sport;
    int8_t avg_temperature;
    int8_t max_temperature;
};

struct FIT_RECORD_MESG {
    uint32_t timestamp;
    int32_t position_lat;  // semicircles
    int32_t position_long; // semicircles
    uint32_t distance;     // cm
    uint32_t total_cycles;
    uint32_t accumulated_power;
    uint32_t enhanced_speed;    // mm/s
    uint32_t enhanced_altitude; // 1/5 m, 500 m below zero
    uint16_t altitude;          // 1/5 m, 500 m below zero
    uint16_t speed;             // mm/s
    uint16_t power;
    int16_t grade;
    int16_t vertical_speed;
    uint16_t calories;
    uint16_t vertical_oscillation;
    uint16_t stance_time_percent;
    uint16_t stance_time;
    uint8_t heart_rate;
    uint8_t cadence;
    uint8_t compressed_speed_distance[3];
    uint8_t resistance;
    uint8_t cycle_length;
    int8_t temperature;
    uint8_t cycles;
    uint8_t left_right_balance;
    uint8_t gps_accuracy;
    uint8_t activity_type;
    uint8_t left_torque_effectiveness; // half percent
    uint8_t right_torque_effectiveness;
    uint8_t left_pedal_smoothness;
    uint8_t right_pedal_smoothness;
    uint8_t combined_pedal_smoothness;
    uint8_t fractional_cadence; // 1/128 rpm
};

struct FIT_EVENT_MESG {
    uint32_t timestamp;
    uint32_t data;
    uint16_t data16;
    uint8_t event;
    uint8_t event_type;
    uint8_t event_group;
};

struct FIT_DEVICE_INFO_MESG {
    uint32_t timestamp;
    uint32_t serial_number; // uint32z
    uint32_t cum_operating_time;
    uint16_t manufacturer;
    uint16_t product;
    uint16_t software_version;
    uint16_t battery_voltage;
    uint8_t device_index;
    uint8_t device_type;
    uint8_t hardware_version;
    uint8_t battery_status;
};

struct FIT_ACTIVITY_MESG {
    uint32_t timestamp;
    uint32_t total_timer_time; // ms
    uint32_t local_timestamp;
    uint16_t num_sessions;
    uint8_t type;
    uint8_t event;
    uint8_t event_type;
    uint8_t event_group;
};

struct FIT_LENGTH_MESG {
    uint32_t timestamp;
    uint32_t start_time;
    uint32_t total_elapsed_time; // ms
    uint32_t total_timer_time;   // ms
    uint16_t message_index;
    uint16_t total_strokes;
    uint16_t avg_speed; // mm/s
    uint16_t total_calories;
    uint8_t event;
    uint8_t event_type;
    uint8_t swim_stroke;
    uint8_t avg_swimming_cadence;
    uint8_t event_group;
    uint8_t length_type;
};
