#pragma once

// Holds the lock over the linked-chart lists of every document while in scope (an athlete's lists
// and a chart's own, kept in its panel configuration). Edits of a list and the copy a save or a
// reader takes happen under it: an import may add the charts of a new sport or read a library
// chart's links while another thread edits or writes the same document. A leaf lock: nothing
// else is taken while it is held.
class VXChartListLock {
public:
    VXChartListLock();
    ~VXChartListLock();

    VXChartListLock(VXChartListLock const&) = delete;
    VXChartListLock& operator=(VXChartListLock const&) = delete;
};
