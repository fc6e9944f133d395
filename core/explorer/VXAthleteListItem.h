#pragma once

#include "runtime/VXObject.h"
#include "widgets/VXContent.h"

#include <string>

// One row of the athlete list: a snapshot of an athlete-cache entry and its prepared card. The
// tag is the athlete file's path relative to the data store.
class VXAthleteListItem : public VXObject {
public:
    VXAthleteListItem();
    ~VXAthleteListItem() override;

    // First name, a space when both are set, last name.
    std::string formattedName() const;

    std::string relativePath;
    std::string lastName;
    std::string firstName;
    int unreadCount = 0;
    std::string compliance;
    VXContent content;
    bool viewed = false;
};

// By last name, then first name, byte for byte.
bool sortAthletesByNameAscending(VXAthleteListItem const* a, VXAthleteListItem const* b);
