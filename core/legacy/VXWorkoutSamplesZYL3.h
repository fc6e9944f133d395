#pragma once

#include "legacy/VXWorkoutRangeZYL3.h"

#include <string>
#include <vector>

class VXReaderZYL;
class VXWorkoutDocument;

// Decodes the bit-packed sample section of a previous-edition workout file into one new frame of
// the workout, and sets the start and end times of the ranges from their record positions.
bool loadSamples(VXWorkoutDocument& workout, VXReaderZYL& reader, unsigned int fileVersion,
                 std::string const& channelLetters, std::vector<VXWorkoutRangeZYL3>& ranges);
