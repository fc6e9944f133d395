#pragma once

#include "widgets/VXContent.h"

#include <string>

// A label column of a form row.
class VXTextColumnContent : public VXContent {
public:
    VXTextColumnContent(unsigned int columnId, std::string const& text);
    ~VXTextColumnContent() override;

    unsigned int columnId() const { return _columnId; }
    // The width of its text on one line.
    float minimumWidth();

private:
    unsigned int _columnId;
};
