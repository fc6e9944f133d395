/*
 * Copies the fields a sync pass needs out of a cache item and defines the order in which such
 * copies are sorted.
 */
#include "sync/VXSyncedAthlete.h"

#include "home/VXAthleteCacheItem.h"

VXSyncedAthlete::VXSyncedAthlete(VXAthleteCacheItem const& item)
    : formattedName(item.formattedName()), relativePath(item.relativePath()),
      qlAccountUserName(item.qlAccountUserName()), lastName(item.lastName()), firstName(item.firstName()),
      lastSynced(item.lastSynced())
{
}

bool sortSyncedAthletes(VXSyncedAthlete const& a, VXSyncedAthlete const& b)
{
    if (a.lastSynced < b.lastSynced)
        return true;
    // Testing both directions lets equal times fall through to the names and needs only operator<
    // on the dates.
    if (b.lastSynced < a.lastSynced)
        return false;
    if (a.lastName != b.lastName)
        return a.lastName < b.lastName;
    return a.firstName < b.firstName;
}
