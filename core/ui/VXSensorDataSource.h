#pragma once

#include "data/VXVector.h"
#include "widgets/VXGridDataSource.h"

#include <string>
#include <vector>

class VXDocumentBase;
class VXWorkoutDocument;

// The sensor-data grid's rows and cells over a workout's sample frames: one row per distinct
// sample time of the frames that carry channels, one column per channel. Cells are computed
// when asked for, in the user's units; nothing but the row times is kept. Main thread only.
class VXSensorDataSource : public VXGridDataSource {
public:
    using ChannelList = std::vector<std::string>;

    // Keeps the document when it is a workout (else none) and reads its rows.
    explicit VXSensorDataSource(VXDocumentBase* document);
    ~VXSensorDataSource() override;

    std::string textForCell(unsigned int row, std::string const& tag) override;
    // Every column but the elapsed time and the elapsed distance.
    bool shouldEditCell(unsigned int row, std::string const& tag) override;
    unsigned int rowCount() override;
    // Stores the value typed in display units into the sample of the cell and recalculates the
    // workout when it changed. False for a cell that no frame holds and for text that is not a
    // number ("--" and an empty text clear the sample).
    bool onEditCompleted(unsigned int row, std::string const& tag, std::string const& text) override;

    // Reads the channels and the row times from the document again.
    void refresh();
    ChannelList::const_iterator beginChannel() const { return _channels.begin(); }
    ChannelList::const_iterator endChannel() const { return _channels.end(); }
    VXWorkoutDocument* document() const { return _document; }

    // Not available (the largest finite double) for a row at or past the row count.
    double timeForRow(unsigned int row) const;
    // The first row of a range that starts at t: the first row after t, but the first row at or
    // after t for a range from the very start. VXVector::notFound when none.
    unsigned int fromRowForTime(double t) const;
    // The last row of a range that ends at t, and the row of a cursor at t: the first row at or
    // after t. VXVector::notFound when none.
    unsigned int toRowForTime(double t) const;

private:
    // The channel vector and its index of the row's sample in the first frame that holds it;
    // null when none does.
    VXVector* findCell(unsigned int row, std::string const& tag, unsigned int& index) const;

    VXWorkoutDocument* _document = nullptr;
    ChannelList _channels;
    VXVector _times;
};
