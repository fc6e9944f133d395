/*
 * Turns numeric FIT codes into text by scanning small constant tables from top to bottom. Most
 * functions hand their table to find with an empty string as the fallback, so an unknown code and
 * a code whose text is empty look the same to the caller. Product names take two steps, since the
 * manufacturer picks the table and the product is then looked up in it by findProduct; swim
 * strokes are scanned in place because their fallback contains the code. The functions share no
 * table and can be called in any order. Each result is a copy the caller owns.
 */
#include "import/VXFitToString.h"

#include "runtime/VXTranslate.h"

#include <iterator>

namespace {

// One code and its text, kept an aggregate so that tables can be written as plain braces. Brace
// initialisation rejects narrowing, so a constant too large for Code, such as 300 in a Row8 table,
// stops the build instead of wrapping to 44.
template <typename Code>
struct VXLookupRow {
    Code code;
    std::string text;
};

using Row8 = VXLookupRow<uint8_t>;
using Row16 = VXLookupRow<uint16_t>;

// The first row of the code wins; the rows are searched in their order.
template <typename Row, size_t N, typename Code>
std::string find(Row const (&rows)[N], Code code, std::string const& fallback)
{
    // A linear scan asks nothing of the row order. The manufacturer table opens with 65535 and
    // goes on with 1, so a binary search here would need the tables sorted first. A second row
    // with the same code compiles but is never reached.
    for (Row const& row : rows)
        if (row.code == code)
            return row.text;
    // The fallback is copied into the result, so callers may pass a temporary, as they do with
    // std::string().
    return fallback;
}

// Product tables end with a row of product 0, which therefore never matches.
template <size_t N>
std::string findProduct(VXLookupProduct const (&rows)[N], uint16_t product)
{
    // The loop is bounded by the array size N, so a table without the closing row of product 0 is
    // still not read past its end. The closing row cuts the search short: any row placed after it
    // would never be found, so new products go before it.
    for (VXLookupProduct const& row : rows) {
        // Tested before the comparison below, so that a request for product 0 stops here and gets
        // the empty result below instead of the closing row's text.
        if (row.product == 0)
            break;
        // In the table for manufacturer 9, product 18 passes 14 and 15 and returns "Joule 1.0";
        // product 16 matches none of the four products, meets the closing row and comes back
        // empty.
        if (row.product == product)
            return row.text;
    }
    return {};
}

} // namespace

// Each table is a function-local static array: C++ builds it once, makes a concurrent first caller
// wait, destroys a partly built table when a row fails to build and tries again on the next call,
// and destroys the rows in reverse order at exit.

std::string fitManufacturerToString(uint16_t manufacturer)
{
    // The rows hold std::string, so the table has a destructor that runs at exit; code that runs
    // after that, such as the destructor of a static object built before the first call, must not
    // call this function. The same holds for the other tables here.
    static Row16 const lookup[] = {
        {65535, ""},
        {1, "Garmin"},
        {2, "Garmin"},
        {3, "Zephyr"},
        {4, "Dayton"},
        {5, "IDT"},
        {6, "SRM"},
        {7, "Quarq"},
        {8, "iBike"},
        {9, "Saris"},
        {10, "Spark HK"},
        {11, "Tanita"},
        {12, "Echowell"},
        {13, "Dynastream OEM"},
        {14, "Nautilus"},
        {15, "Dynastream"},
        {16, "Timex"},
        {17, "MetriGear"},
        {18, "Xelic"},
        {19, "Beurer"},
        {20, "Cardiosport"},
        {21, "A&D"},
        {22, "HMM"},
        {23, "Suunto"},
        {24, "Thita Elektronik"},
        {25, "GPulse"},
        {26, "Clean Mobile"},
        {27, "Pedal Brain"},
        {28, "Peaksware"},
        {29, "Saxonar"},
        {30, "LeMond Fitness"},
        {31, "Dexcom"},
        {32, "Wahoo Fitness"},
        {33, "Octane Fitness"},
        {34, "Archinoetics"},
        {35, "The Hurt Box"},
        {36, "Citizen Systems"},
        {37, "Magellan"},
        {38, "O-Synce"},
        {39, "Holux"},
        {40, "Concept2"},
        {42, "One Giant Leap"},
        {43, "Ace Sensor"},
        {44, "Brim Brothers"},
        {45, "Xplova"},
        {46, "Perception Digital"},
        {47, "BF1 Systems"},
        {48, "Pioneer"},
        {49, "Spantec"},
        {50, "Metalogics"},
        {51, "4iiii"},
        {52, "Seiko Epson"},
        {53, "Seiko Epson OEM"},
        {54, "iFor Powell"},
        {55, "Maxwell Guider"},
        {56, "Star Trac"},
        {57, "Breakaway"},
        {58, "Alatech Technology"},
        {59, "Mio Technology Europe"},
        {60, "Rotor"},
        {61, "Geonaute"},
        {62, "ID Bike"},
        {63, "Specialized"},
        {64, "WTEK"},
        {65, "Physical Enterprises"},
        {66, "North Pole Engineering"},
        {67, "Bkool"},
        {68, "Cateye"},
        {69, "Stages Cycling"},
        {70, "Sigmasport"},
        {71, "TomTom"},
        {72, "Peripedal"},
        {73, "Wattbike"},
        {76, "Moxy"},
        {77, "Ciclosport"},
        {78, "Powerbahn"},
        {79, "Acorn Projects"},
        {255, "Development"},
        {5759, "Actigraph"},
    };
    // Catches a row lost or added by accident at compile time; whoever changes the table changes
    // the number too. It counts rows, not distinct codes, so a code entered twice in place of
    // another would still pass.
    static_assert(std::size(lookup) == 79);
    // The codes have gaps: 41, 74 and 75 have no row and give the empty fallback, just as 65535
    // gives its own empty text.
    return find(lookup, manufacturer, std::string());
}

// Product numbers mean something only together with their manufacturer: product 1 is "HRM1" for
// manufacturer 1 and "navi2coach" for 38. All six tables are built on the first call, whichever
// manufacturer it asks for, because their declarations come before the switch.
std::string fitProductToString(uint16_t manufacturer, uint16_t product)
{
    // The row for 65535 has a text here, so that product gives "INVALID" for manufacturer 1, while
    // the other manufacturers give an empty string for it.
    static VXLookupProduct const lookupGarmin[] = {
        {65535, "INVALID"},
        {1, "HRM1"},
        {2, "AXH01"},
        {3, "AXB01"},
        {4, "AXB02"},
        {5, "HRM2SS"},
        {6, "DSI_ALF02"},
        {8, "HRM_RUN_SINGLE_BYTE_PRODUCT_ID"},
        {473, "FR301_CHINA"},
        {474, "FR301_JAPAN"},
        {475, "FR301_KOREA"},
        {494, "FR301_TAIWAN"},
        {717, "FR405"},
        {782, "FR50"},
        {987, "FR405_JAPAN"},
        {988, "FR60"},
        {1011, "DSI_ALF01"},
        {1018, "FR310XT"},
        {1036, "EDGE500"},
        {1124, "FR110"},
        {1169, "EDGE800"},
        {1199, "EDGE500_TAIWAN"},
        {1213, "EDGE500_JAPAN"},
        {1253, "CHIRP"},
        {1274, "FR110_JAPAN"},
        {1325, "EDGE200"},
        {1328, "FR910XT"},
        {1333, "EDGE800_TAIWAN"},
        {1334, "EDGE800_JAPAN"},
        {1341, "ALF04"},
        {1345, "FR610"},
        {1360, "FR210_JAPAN"},
        {1386, "EDGE800_CHINA"},
        {1387, "EDGE500_CHINA"},
        {1410, "FR610_JAPAN"},
        {1422, "EDGE500_KOREA"},
        {1436, "FR70"},
        {1446, "FR310XT_4T"},
        {1461, "AMX"},
        {1482, "FR10"},
        {1497, "EDGE800_KOREA"},
        {1499, "SWIM"},
        {1537, "FR910XT_CHINA"},
        {1551, "FENIX"},
        {1555, "EDGE200_TAIWAN"},
        {1561, "EDGE510"},
        {1567, "EDGE810"},
        {1570, "TEMPE"},
        {1600, "FR910XT_JAPAN"},
        {1664, "FR910XT_KOREA"},
        {1688, "FR10_JAPAN"},
        {1721, "EDGE810_JAPAN"},
        {1735, "VIRB_ELITE"},
        {1736, "EDGE_TOURING"},
        {1742, "EDGE510_JAPAN"},
        {1752, "HRM_RUN"},
        {1821, "EDGE510_ASIA"},
        {1822, "EDGE810_CHINA"},
        {1823, "EDGE810_TAIWAN"},
        {10007, "SDM4"},
        {20119, "TRAINING_CENTER"},
        {65532, "ANDROID_ANTPLUS_PLUGIN"},
        {65534, "CONNECT"},
        {0, ""},
    };
    static VXLookupProduct const lookupSaris[] = {
        {14, "Joule 2.0"}, {15, "Joule 3.0"}, {18, "Joule 1.0"}, {19, "Joule GPS"}, {0, ""},
    };
    static VXLookupProduct const lookupCateye[] = {
        {21, "MSC-xxx"},    {22, "MSC-2Dx"},    {23, "MSC-3Dx"},    {24, "CC-TR100"}, {25, "MSC-CYxxx"},
        {26, "MSC-CY200"},  {27, "MSC-CY300"},  {28, "Stealth 10"}, {29, "Stealth 50"}, {30, "CC_RD500B"},
        {31, "CC-xx100"},   {32, "CC-PW100"},   {0, ""},
    };
    static VXLookupProduct const lookupMagellan[] = {{1580, "Switch"}, {1590, "Switch Up"}, {0, ""}};
    static VXLookupProduct const lookupTimex[] = {{255, "Run Trainer 2.0"}, {0, ""}};
    static VXLookupProduct const lookupOSynce[] = {{1, "navi2coach"}, {0, ""}};
    // The 64 counts the closing row of product 0 and the row for 65535 as well as the products
    // between them.
    static_assert(std::size(lookupGarmin) == 64);

    // The case labels are the codes of fitManufacturerToString's table and have to stay in step
    // with it. For example, manufacturer 37 with product 1580 goes to lookupMagellan and gives
    // "Switch". A new product table needs both its closing row and a case here.
    switch (manufacturer) {
    case 1: return findProduct(lookupGarmin, product);
    case 9: return findProduct(lookupSaris, product);
    case 37: return findProduct(lookupMagellan, product);
    case 16: return findProduct(lookupTimex, product);
    case 68: return findProduct(lookupCateye, product);
    case 38: return findProduct(lookupOSynce, product);
    // Manufacturers without a table end here whatever the product. Code 2 is one of them: it
    // shares its display name with code 1 but not the product table, so product 717 is "FR405"
    // under 1 and empty under 2.
    default: return {};
    }
}

// Unlike the other lookups, an unknown code stays visible in the result, so the caller gets a
// non-empty text for every stroke value.
std::string fitSwimStrokeToString(uint8_t stroke)
{
    static Row8 const lookup[] = {
        {0, "Freestyle"}, {1, "Back Stroke"}, {2, "Breast Stroke"}, {3, "Butterfly"},
        {4, "Drill"},     {5, "Mixed"},       {6, "Medley"},
    };
    // Scans by itself instead of calling find, whose fallback argument would have to be formatted
    // on each call, even when the stroke is in the table.
    for (Row8 const& row : lookup)
        if (row.code == stroke)
            return row.text;
    // Stroke 7, the first code past the table, gives "FIT_SWIM_STROKE_7". The cast provides the
    // unsigned int that %u expects, where a uint8_t promoted on its own would become a signed int.
    return stringFormat("FIT_SWIM_STROKE_%u", static_cast<unsigned>(stroke));
}

std::string fitMesgToString(uint16_t mesgNum)
{
    // The two range rows at the end match as single codes, not as bounds: 0xFF00 and 0xFFFE give
    // their names, while a number between them, such as 0xFF01, gives an empty string. Naming the
    // whole range would take a comparison outside find.
    static Row16 const lookup[] = {
        {0, "FIT_MESG_NUM_FILE_ID"},
        {1, "FIT_MESG_NUM_CAPABILITIES"},
        {2, "FIT_MESG_NUM_DEVICE_SETTINGS"},
        {3, "FIT_MESG_NUM_USER_PROFILE"},
        {4, "FIT_MESG_NUM_HRM_PROFILE"},
        {5, "FIT_MESG_NUM_SDM_PROFILE"},
        {6, "FIT_MESG_NUM_BIKE_PROFILE"},
        {7, "FIT_MESG_NUM_ZONES_TARGET"},
        {8, "FIT_MESG_NUM_HR_ZONE"},
        {9, "FIT_MESG_NUM_POWER_ZONE"},
        {10, "FIT_MESG_NUM_MET_ZONE"},
        {12, "FIT_MESG_NUM_SPORT"},
        {15, "FIT_MESG_NUM_GOAL"},
        {18, "FIT_MESG_NUM_SESSION"},
        {19, "FIT_MESG_NUM_LAP"},
        {20, "FIT_MESG_NUM_RECORD"},
        {21, "FIT_MESG_NUM_EVENT"},
        {23, "FIT_MESG_NUM_DEVICE_INFO"},
        {26, "FIT_MESG_NUM_WORKOUT"},
        {27, "FIT_MESG_NUM_WORKOUT_STEP"},
        {28, "FIT_MESG_NUM_SCHEDULE"},
        {30, "FIT_MESG_NUM_WEIGHT_SCALE"},
        {31, "FIT_MESG_NUM_COURSE"},
        {32, "FIT_MESG_NUM_COURSE_POINT"},
        {33, "FIT_MESG_NUM_TOTALS"},
        {34, "FIT_MESG_NUM_ACTIVITY"},
        {35, "FIT_MESG_NUM_SOFTWARE"},
        {37, "FIT_MESG_NUM_FILE_CAPABILITIES"},
        {38, "FIT_MESG_NUM_MESG_CAPABILITIES"},
        {39, "FIT_MESG_NUM_FIELD_CAPABILITIES"},
        {49, "FIT_MESG_NUM_FILE_CREATOR"},
        {51, "FIT_MESG_NUM_BLOOD_PRESSURE"},
        {53, "FIT_MESG_NUM_SPEED_ZONE"},
        {55, "FIT_MESG_NUM_MONITORING"},
        {78, "FIT_MESG_NUM_HRV"},
        {101, "FIT_MESG_NUM_LENGTH"},
        {103, "FIT_MESG_NUM_MONITORING_INFO"},
        {105, "FIT_MESG_NUM_PAD"},
        {106, "FIT_MESG_NUM_SLAVE_DEVICE"},
        {131, "FIT_MESG_NUM_CADENCE_ZONE"},
        {145, "FIT_MESG_NUM_MEMO_GLOB"},
        {0xFF00, "FIT_MESG_NUM_MFG_RANGE_MIN"},
        {0xFFFE, "FIT_MESG_NUM_MFG_RANGE_MAX"},
    };
    static_assert(std::size(lookup) == 43);
    // Gaps such as 11, 13 and 14 come back empty, so a caller that wants to show an unknown
    // message has to add the number itself.
    return find(lookup, mesgNum, std::string());
}

std::string fitEventToString(uint8_t event)
{
    // No count check follows this table, so a row can be added without another edit. Codes missing
    // inside the range, such as 1, 2 and 29 to 31, give an empty string.
    static Row8 const lookup[] = {
        {0, "FIT_EVENT_TIMER"},
        {3, "FIT_EVENT_WORKOUT"},
        {4, "FIT_EVENT_WORKOUT_STEP"},
        {5, "FIT_EVENT_POWER_DOWN"},
        {6, "FIT_EVENT_POWER_UP"},
        {7, "FIT_EVENT_OFF_COURSE"},
        {8, "FIT_EVENT_SESSION"},
        {9, "FIT_EVENT_LAP"},
        {10, "FIT_EVENT_COURSE_POINT"},
        {11, "FIT_EVENT_BATTERY"},
        {12, "FIT_EVENT_VIRTUAL_PARTNER_PACE"},
        {13, "FIT_EVENT_HR_HIGH_ALERT"},
        {14, "FIT_EVENT_HR_LOW_ALERT"},
        {15, "FIT_EVENT_SPEED_HIGH_ALERT"},
        {16, "FIT_EVENT_SPEED_LOW_ALERT"},
        {17, "FIT_EVENT_CAD_HIGH_ALERT"},
        {18, "FIT_EVENT_CAD_LOW_ALERT"},
        {19, "FIT_EVENT_POWER_HIGH_ALERT"},
        {20, "FIT_EVENT_POWER_LOW_ALERT"},
        {21, "FIT_EVENT_RECOVERY_HR"},
        {22, "FIT_EVENT_BATTERY_LOW"},
        {23, "FIT_EVENT_TIME_DURATION_ALERT"},
        {24, "FIT_EVENT_DISTANCE_DURATION_ALERT"},
        {25, "FIT_EVENT_CALORIE_DURATION_ALERT"},
        {26, "FIT_EVENT_ACTIVITY"},
        {27, "FIT_EVENT_FITNESS_EQUIPMENT"},
        {28, "FIT_EVENT_LENGTH"},
        {32, "FIT_EVENT_USER_MARKER"},
        {33, "FIT_EVENT_SPORT_POINT"},
        {36, "FIT_EVENT_CALIBRATION"},
        {42, "FIT_EVENT_FRONT_GEAR_CHANGE"},
        {43, "FIT_EVENT_REAR_GEAR_CHANGE"},
    };
    return find(lookup, event, std::string());
}

std::string fitEventTypeToString(uint8_t eventType)
{
    // The codes run from 0 to 9 without a gap, but find still compares the code field, so the
    // position of a row carries no meaning.
    static Row8 const lookup[] = {
        {0, "FIT_EVENT_TYPE_START"},
        {1, "FIT_EVENT_TYPE_STOP"},
        {2, "FIT_EVENT_TYPE_CONSECUTIVE_DEPRECIATED"},
        {3, "FIT_EVENT_TYPE_MARKER"},
        {4, "FIT_EVENT_TYPE_STOP_ALL"},
        {5, "FIT_EVENT_TYPE_BEGIN_DEPRECIATED"},
        {6, "FIT_EVENT_TYPE_END_DEPRECIATED"},
        {7, "FIT_EVENT_TYPE_END_ALL_DEPRECIATED"},
        {8, "FIT_EVENT_TYPE_STOP_DISABLE"},
        {9, "FIT_EVENT_TYPE_STOP_DISABLE_ALL"},
    };
    static_assert(std::size(lookup) == 10);
    return find(lookup, eventType, std::string());
}

std::string fitDeviceTypeToString(uint8_t deviceType)
{
    // Code 0 has no row here, unlike in several of the other tables, so a device type left at zero
    // gives an empty string and not the first name.
    static Row8 const lookup[] = {
        {1, "FIT_ANTPLUS_DEVICE_TYPE_ANTFS"},
        {11, "FIT_ANTPLUS_DEVICE_TYPE_BIKE_POWER"},
        {12, "FIT_ANTPLUS_DEVICE_TYPE_ENVIRONMENT_SENSOR_LEGACY"},
        {15, "FIT_ANTPLUS_DEVICE_TYPE_MULTI_SPORT_SPEED_DISTANCE"},
        {16, "FIT_ANTPLUS_DEVICE_TYPE_CONTROL"},
        {17, "FIT_ANTPLUS_DEVICE_TYPE_FITNESS_EQUIPMENT"},
        {18, "FIT_ANTPLUS_DEVICE_TYPE_BLOOD_PRESSURE"},
        {19, "FIT_ANTPLUS_DEVICE_TYPE_GEOCACHE_NODE"},
        {20, "FIT_ANTPLUS_DEVICE_TYPE_LIGHT_ELECTRIC_VEHICLE"},
        {25, "FIT_ANTPLUS_DEVICE_TYPE_ENV_SENSOR"},
        {26, "FIT_ANTPLUS_DEVICE_TYPE_RACQUET"},
        {31, "FIT_ANTPLUS_DEVICE_TYPE_MUSCLE_OXYGEN"},
        {119, "FIT_ANTPLUS_DEVICE_TYPE_WEIGHT_SCALE"},
        {120, "FIT_ANTPLUS_DEVICE_TYPE_HEART_RATE"},
        {121, "FIT_ANTPLUS_DEVICE_TYPE_BIKE_SPEED_CADENCE"},
        {122, "FIT_ANTPLUS_DEVICE_TYPE_BIKE_CADENCE"},
        {123, "FIT_ANTPLUS_DEVICE_TYPE_BIKE_SPEED"},
        {124, "FIT_ANTPLUS_DEVICE_TYPE_STRIDE_SPEED_DISTANCE"},
    };
    static_assert(std::size(lookup) == 18);
    return find(lookup, deviceType, std::string());
}

std::string fitSportToString(uint8_t sport)
{
    // Codes 0 to 15 are contiguous and 254 stands apart; 16 to 253 and 255 are empty.
    static Row8 const lookup[] = {
        {0, "FIT_SPORT_GENERIC"},
        {1, "FIT_SPORT_RUNNING"},
        {2, "FIT_SPORT_CYCLING"},
        {3, "FIT_SPORT_TRANSITION"},
        {4, "FIT_SPORT_FITNESS_EQUIPMENT"},
        {5, "FIT_SPORT_SWIMMING"},
        {6, "FIT_SPORT_BASKETBALL"},
        {7, "FIT_SPORT_SOCCER"},
        {8, "FIT_SPORT_TENNIS"},
        {9, "FIT_SPORT_AMERICAN_FOOTBALL"},
        {10, "FIT_SPORT_TRAINING"},
        {11, "FIT_SPORT_WALKING"},
        {12, "FIT_SPORT_CROSS_COUNTRY_SKIING"},
        {13, "FIT_SPORT_ALPINE_SKIING"},
        {14, "FIT_SPORT_SNOWBOARDING"},
        {15, "FIT_SPORT_ROWING"},
        {254, "FIT_SPORT_ALL"},
    };
    static_assert(std::size(lookup) == 17);
    return find(lookup, sport, std::string());
}

std::string fitFileToString(uint8_t file)
{
    // As with the message numbers, 0xF7 and 0xFE match exactly, and a value between them, such as
    // 0xF8, gives an empty string.
    static Row8 const lookup[] = {
        {1, "FIT_FILE_DEVICE"},
        {2, "FIT_FILE_SETTINGS"},
        {3, "FIT_FILE_SPORT"},
        {4, "FIT_FILE_ACTIVITY"},
        {5, "FIT_FILE_WORKOUT"},
        {6, "FIT_FILE_COURSE"},
        {7, "FIT_FILE_SCHEDULES"},
        {9, "FIT_FILE_WEIGHT"},
        {10, "FIT_FILE_TOTALS"},
        {11, "FIT_FILE_GOALS"},
        {14, "FIT_FILE_BLOOD_PRESSURE"},
        {15, "FIT_FILE_MONITORING_A"},
        {20, "FIT_FILE_ACTIVITY_SUMMARY"},
        {28, "FIT_FILE_MONITORING_DAILY"},
        {32, "FIT_FILE_MONITORING_B"},
        {0xF7, "FIT_FILE_MFG_RANGE_MIN"},
        {0xFE, "FIT_FILE_MFG_RANGE_MAX"},
    };
    return find(lookup, file, std::string());
}

std::string fitActivityTypeToString(uint8_t activityType)
{
    // Not interchangeable with the sport table, though codes 0 to 5 correspond: 6 is walking here
    // and basketball there, where walking is 11. Code 7 has no row and gives an empty string.
    static Row8 const lookup[] = {
        {0, "FIT_ACTIVITY_TYPE_GENERIC"},
        {1, "FIT_ACTIVITY_TYPE_RUNNING"},
        {2, "FIT_ACTIVITY_TYPE_CYCLING"},
        {3, "FIT_ACTIVITY_TYPE_TRANSITION"},
        {4, "FIT_ACTIVITY_TYPE_FITNESS_EQUIPMENT"},
        {5, "FIT_ACTIVITY_TYPE_SWIMMING"},
        {6, "FIT_ACTIVITY_TYPE_WALKING"},
        {8, "FIT_ACTIVITY_TYPE_SEDENTARY"},
        {254, "FIT_ACTIVITY_TYPE_ALL"},
    };
    static_assert(std::size(lookup) == 9);
    return find(lookup, activityType, std::string());
}

std::string fitLapTriggerToString(uint8_t lapTrigger)
{
    static Row8 const lookup[] = {
        {0, "FIT_LAP_TRIGGER_MANUAL"},
        {1, "FIT_LAP_TRIGGER_TIME"},
        {2, "FIT_LAP_TRIGGER_DISTANCE"},
        {3, "FIT_LAP_TRIGGER_POSITION_START"},
        {4, "FIT_LAP_TRIGGER_POSITION_LAP"},
        {5, "FIT_LAP_TRIGGER_POSITION_WAYPOINT"},
        {6, "FIT_LAP_TRIGGER_POSITION_MARKED"},
        {7, "FIT_LAP_TRIGGER_SESSION_END"},
        {8, "FIT_LAP_TRIGGER_FITNESS_EQUIPMENT"},
    };
    // The table covers 0 to 8, so 9 and above, 255 included, give the empty fallback.
    return find(lookup, lapTrigger, std::string());
}
