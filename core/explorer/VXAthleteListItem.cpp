/*
 * Joins and compares the names of athlete rows; the destructor's call to setDestroyContent comes
 * while the card still exists, since members are destroyed after the destructor body.
 */
#include "explorer/VXAthleteListItem.h"

VXAthleteListItem::VXAthleteListItem() : content(nullptr) {}

VXAthleteListItem::~VXAthleteListItem()
{
    content.setDestroyContent();
}

std::string VXAthleteListItem::formattedName() const
{
    if (firstName.empty())
        return lastName;
    if (lastName.empty())
        return firstName;
    return firstName + " " + lastName;
}

bool sortAthletesByNameAscending(VXAthleteListItem const* a, VXAthleteListItem const* b)
{
    if (a->lastName == b->lastName)
        return a->firstName < b->firstName;
    return a->lastName < b->lastName;
}
