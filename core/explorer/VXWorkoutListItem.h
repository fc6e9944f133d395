#pragma once

#include "runtime/VXDateTime.h"
#include "runtime/VXObject.h"
#include "widgets/VXContent.h"

#include <string>

// One row of the workout list: the workout's path relative to the athlete folder (also its
// tag), its start, where it stood in the workout cache and its card, once laid out.
class VXWorkoutListItem : public VXObject {
public:
    VXWorkoutListItem();
    ~VXWorkoutListItem() override;

    std::string relativePath;
    VXDateTime dateTime;
    unsigned int cacheIndex = 0;
    bool laidOut = false;
    VXContent content;
};

// Latest first.
bool sortWorkoutsByDateDescending(VXWorkoutListItem const* a, VXWorkoutListItem const* b);
