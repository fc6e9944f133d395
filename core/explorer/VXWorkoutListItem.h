#pragma once

#include "runtime/VXDateTime.h"
#include "runtime/VXObject.h"
#include "widgets/VXContent.h"

#include <string>

// One row of the workout list: the workout's path relative to the athlete folder (also its
// tag), its start and its prepared card.
class VXWorkoutListItem : public VXObject {
public:
    VXWorkoutListItem();
    ~VXWorkoutListItem() override;

    std::string relativePath;
    VXDateTime dateTime;
    VXContent content;
};

// Latest first.
bool sortWorkoutsByDateDescending(VXWorkoutListItem const* a, VXWorkoutListItem const* b);
