/*
 * Rows start with the null date and empty content, mark that content for destruction when deleted,
 * and sort latest first.
 */
#include "explorer/VXWorkoutListItem.h"

VXWorkoutListItem::VXWorkoutListItem() : dateTime(nullDateTime), content(nullptr) {}

VXWorkoutListItem::~VXWorkoutListItem()
{
    content.setDestroyContent();
}

bool sortWorkoutsByDateDescending(VXWorkoutListItem const* a, VXWorkoutListItem const* b)
{
    return a->dateTime > b->dateTime;
}
