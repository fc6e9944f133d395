#pragma once

#include "runtime/VXObject.h"
#include "runtime/VXRect.h"

#include <string>

class VXWidgetBase;

// One line of a dialog layout text: tag (the object's tag), class name, geometry in character
// and row units, option words and text; then the widget built for it (a child of the page,
// not owned here) and the widget's rectangle in pixels as read back after the build.
class VXDialogItem : public VXObject {
public:
    VXDialogItem();
    VXDialogItem(VXDialogItem const& other);
    VXDialogItem& operator=(VXDialogItem const& other);
    ~VXDialogItem() override;

    std::string className;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    std::string options;
    std::string text;
    VXWidgetBase* widget = nullptr;
    VXRect rect = nullRect;
};
