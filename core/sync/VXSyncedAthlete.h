#pragma once

#include "runtime/VXDateTime.h"

#include <string>

class VXAthleteCacheItem;

// One linked athlete of a sync pass, copied out of the home document's athlete cache so the
// pass never works on the cache items themselves.
struct VXSyncedAthlete {
    VXSyncedAthlete() = default;
    explicit VXSyncedAthlete(VXAthleteCacheItem const& item);

    std::string formattedName;
    std::string relativePath;
    std::string qlAccountUserName;
    std::string lastName;
    std::string firstName;
    VXDateTime lastSynced;
};

// The order of a pass: synced longest ago first, then by last and first name (bytes).
bool sortSyncedAthletes(VXSyncedAthlete const& a, VXSyncedAthlete const& b);
