#pragma once

// Holds the lock over the linked-chart lists of every document while in scope. Edits of a list
// and the copy a save takes happen under it: an import may add the charts of a new sport while
// another thread writes the same document. A leaf lock: nothing else is taken while it is held.
class VXChartListLock {
public:
    VXChartListLock();
    ~VXChartListLock();

    VXChartListLock(VXChartListLock const&) = delete;
    VXChartListLock& operator=(VXChartListLock const&) = delete;
};
