#pragma once

#include "widgets/VXGridDataSource.h"

#include <string>
#include <vector>

class VXAthleteDocument;

// The history grid of one dated athlete variable, newest entry first. It shows a copy of the
// variable taken by refresh: import, sync and chart workers read the same athlete, so the frame
// itself is never held. Edits go through the athlete's locked operations. Main thread only.
class VXMetricGridDataSource : public VXGridDataSource {
public:
    VXMetricGridDataSource(VXAthleteDocument* document, std::string const& variable);
    ~VXMetricGridDataSource() override;

    std::string displayTextForCell(unsigned int row, std::string const& tag) override;
    std::string textForCell(unsigned int row, std::string const& tag) override;
    bool shouldEditCell(unsigned int row, std::string const& tag) override;
    unsigned int rowCount() override;
    bool onEditCompleted(unsigned int row, std::string const& tag, std::string const& text) override;

    // Takes a new copy of the variable.
    void refresh();
    std::string const& variable() const { return _variable; }
    VXAthleteDocument* document() const { return _document; }

    // The accepted range of a variable's stored value; false for a variable with none.
    static bool acceptedRange(std::string const& variable, double& lowest, double& highest);

private:
    // The copied entry a grid row shows; false when there is none.
    bool entry(unsigned int row, double& serial, double& value) const;
    bool editDate(unsigned int row, std::string const& text);
    bool editValue(unsigned int row, std::string const& tag, std::string const& text);

    VXAthleteDocument* _document = nullptr;
    std::string _variable;
    bool _hasHistory = false;
    std::vector<double> _dates;
    std::vector<double> _values;
    std::vector<unsigned int> _rows;
};
