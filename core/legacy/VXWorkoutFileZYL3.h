#pragma once

#include "legacy/VXWorkoutRangeZYL3.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXTime.h"

#include <string>
#include <vector>

class VXReader;
class VXReaderZYL;
class VXStepsZYL3;

// The head of a previous-edition workout file, as far as it was read. Each flag tells whether
// its field was read.
struct VXWorkoutHeadZYL3 {
    unsigned int version = 0;
    VXDate date;
    bool hasDate = false;
    std::string description;
    bool hasDescription = false;
    std::string notes;
    bool hasNotes = false;
    std::string channelLetters;
    int sportCode = 0;
    bool hasSportCode = false;
    std::string workoutCode;
    std::string lastName;
    bool hasLastName = false;
    std::string firstName;
    bool hasFirstName = false;
    VXTime time;
    bool hasTime = false;
    int ftp = 0;
    int weight = 0; // hundredths of a kilogram
    bool hasWeight = false;
    int deviceIndex = 0;
    bool deviceReadFailed = false;
};

// The magic of the workout file: "ZYL" and 0x1A.
extern unsigned char const workoutMagicZYL3[4];

// Reads the head up to and including the field of that number (12 for the start, 21 for the
// weight, 30 for the whole head).
void loadWorkoutHeadZYL3(VXStepsZYL3& steps, VXWorkoutHeadZYL3& head, int lastField);
// The body weight in kilograms rounded to 0.1, or not available when it is not above 0 and below
// 250.
double workoutWeightZYL3(int hundredths);

bool workoutDateTimeFromZYL3(VXReader* source, VXDateTime& dateTime);
bool bodyWeightFromZYL3(std::string const& path, VXDate& date, double& weight);
std::string convertSportType(unsigned int code);
bool loadChannels(VXReaderZYL& reader);
bool loadRanges(VXReaderZYL& reader, std::vector<VXWorkoutRangeZYL3>& ranges);
bool loadNormalizedGradedPaceCache(VXReaderZYL& reader);
// The maker and model of a device index of the previous edition; false outside the table.
bool deviceFromZYL3(int index, std::string& maker, std::string& model);
