#pragma once

#include "widgets/VXBevelContent.h"

class VXImageContent;

// The splitter bar's look: a bevel with a grabber picture in its middle, turned with the bar.
class VXSplitterContent : public VXBevelContent {
public:
    explicit VXSplitterContent(VXContent* parent);
    ~VXSplitterContent() override;

    void layoutContent() override;

    VXImageContent* grabber() const { return _grabber; }

private:
    VXImageContent* _grabber;
};
