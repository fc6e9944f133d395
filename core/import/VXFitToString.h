#pragma once

#include <cstdint>
#include <string>

// Texts of codes of the FIT profile's enumerations. Each function builds its table once, on its
// first call, safely under concurrent first calls; none fails.

// Display name of a manufacturer; empty for codes without one.
std::string fitManufacturerToString(uint16_t manufacturer);
// Product name for the makers with a product table; empty otherwise.
std::string fitProductToString(uint16_t manufacturer, uint16_t product);
// Name of a swim stroke; "FIT_SWIM_STROKE_<code>" for codes without one.
std::string fitSwimStrokeToString(uint8_t stroke);

// Enumerator names of the profile's codes; empty for codes without one.
std::string fitMesgToString(uint16_t mesgNum);
std::string fitEventToString(uint8_t event);
std::string fitEventTypeToString(uint8_t eventType);
std::string fitDeviceTypeToString(uint8_t deviceType);
std::string fitSportToString(uint8_t sport);
std::string fitFileToString(uint8_t file);
std::string fitActivityTypeToString(uint8_t activityType);
std::string fitLapTriggerToString(uint8_t lapTrigger);

// A row of a product table.
struct VXLookupProduct {
    uint16_t product;
    std::string text;
};
