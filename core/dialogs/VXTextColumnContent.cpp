/*
 * Builds a label that carries its column id, by which its row finds it, and measures the text
 * within maxSize, not its current rectangle.
 */
#include "dialogs/VXTextColumnContent.h"

#include "runtime/VXPlatform.h"

VXTextColumnContent::VXTextColumnContent(unsigned int columnId, std::string const& text)
    : VXContent(nullptr), _columnId(columnId)
{
    if (VXPlatform* app = theVXPlatform())
        setFont(app->font(100, false, false, false));
    setText(text, 0);
}

VXTextColumnContent::~VXTextColumnContent() = default;

float VXTextColumnContent::minimumWidth()
{
    return textBounds(maxSize).width();
}
