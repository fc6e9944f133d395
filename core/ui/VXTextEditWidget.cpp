/*
 * Passes text, fonts, tab stops, selection and colours on to a native text edit peer, which holds
 * all of that state; the wrapper has no fields of its own. Calls reach the peer through
 * nativeWidget(), which looks it up anew, so with no peer the setters do nothing and the getters
 * give an empty, zero or false result. For a default-constructed object this means that settings
 * made before create are lost. Loading HTML is the one path with work of its own: it reads a
 * bounded part of a file and hands it on only if the whole file fitted.
 */
#include "ui/VXTextEditWidget.h"

#include "runtime/VXPlatform.h"

#include <fstream>

VXTextEditWidget::VXTextEditWidget(VXWidgetBase* parent) : VXWidgetBase("BVNativeTextEditWidget", parent) {}

VXTextEditWidget::VXTextEditWidget() = default;

VXTextEditWidget::~VXTextEditWidget() = default;

void VXTextEditWidget::create(VXWidgetBase* parent, std::string const&)
{
    // The base call has to come first, since the lookup below finds no peer to give a font to
    // until it has run. The string argument is not used; text is set with setText afterwards.
    VXWidgetBase::create("BVNativeTextEditWidget", parent);
    VXNativeTextEditWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    if (peer && app)
        peer->setFont(app->font(100, false, false, false));
}

VXNativeTextEditWidget* VXTextEditWidget::nativeWidget() const
{
    // Gives null both when there is no peer and when the peer is of another type, so the one null
    // test in each caller covers both cases.
    return dynamic_cast<VXNativeTextEditWidget*>(VXWidgetBase::nativeWidget());
}

std::string VXTextEditWidget::stringValue() const
{
    return text();
}

void VXTextEditWidget::setStringValue(std::string const& value)
{
    // Compares with what the peer holds now, not with the last value set here, so a text that has
    // changed in the peer since then is replaced.
    if (text() != value)
        setText(value);
}

VXSize VXTextEditWidget::contentSize() const
{
    VXNativeTextEditWidget* peer = nativeWidget();
    return peer ? peer->contentSize() : VXSize(0, 0);
}

void VXTextEditWidget::onUpdateColors()
{
    VXWidgetBase::onUpdateColors();
    VXNativeTextEditWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    if (!peer || !app)
        return;
    // These calls write over whatever setTextColor, setBackgroundColorX and
    // setAlternateBackgroundColor set before, so a caller that wants its own colours must set them
    // again after each colour update.
    peer->setBackgroundColor(app->color(VXPlatform::ColorInputBackground));
    peer->setAlternateBackgroundColor(app->color(VXPlatform::ColorEditorBackgroundAlternate));
    peer->setTextColor(app->color(VXPlatform::ColorInputText));
    peer->setReadonlyTextColor(app->color(VXPlatform::ColorPlaceholderText));
}

bool VXTextEditWidget::wordWrap() const
{
    VXNativeTextEditWidget* peer = nativeWidget();
    // Without a peer this reads as false, the same as a peer that does not wrap.
    return peer && peer->wordWrap();
}

void VXTextEditWidget::setText(std::string const& styled)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->setText(styled);
}

void VXTextEditWidget::addText(std::string const& styled, VXFont const* font)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->addText(styled, font);
}

std::string VXTextEditWidget::text() const
{
    VXNativeTextEditWidget* peer = nativeWidget();
    return peer ? peer->text() : std::string();
}

std::list<std::pair<std::string, std::string>> VXTextEditWidget::taggedText()
{
    VXNativeTextEditWidget* peer = nativeWidget();
    return peer ? peer->taggedText() : std::list<std::pair<std::string, std::string>>();
}

void VXTextEditWidget::setTextColor(VXColor const& color)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->setTextColor(color);
}

void VXTextEditWidget::setBackgroundColorX(VXColor const& color)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->setBackgroundColor(color);
}

void VXTextEditWidget::setAlternateBackgroundColor(VXColor const& color)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->setAlternateBackgroundColor(color);
}

void VXTextEditWidget::setEditable(bool editable)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->setEditable(editable);
}

void VXTextEditWidget::setWordWrap(bool wrap)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->setWordWrap(wrap);
}

void VXTextEditWidget::setWantReturn(bool want)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->setWantReturn(want);
}

bool VXTextEditWidget::wantReturn() const
{
    VXNativeTextEditWidget* peer = nativeWidget();
    return peer && peer->wantReturn();
}

void VXTextEditWidget::setTabstopType(unsigned int index, TabstopType type)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->setTabstopType(index, type);
}

void VXTextEditWidget::clearTabstops()
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->clearTabstops();
}

void VXTextEditWidget::setSelection(unsigned int start, unsigned int length)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->setSelection(start, length);
}

bool VXTextEditWidget::loadHtmlFromFile(std::string const& path)
{
    VXNativeTextEditWidget* peer = nativeWidget();
    // Tested before the file is opened, so nothing is read from disk when there is no peer to show
    // it.
    if (!peer || path.empty())
        return false;
    // Binary mode keeps line ends untranslated, so the count below is the number of bytes in the
    // file on every platform.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Read one byte past the bound to tell an oversized file from one that just fits.
    std::string html;
    // The full buffer of 1048577 bytes is allocated even for a small file. A file of 1048576 bytes
    // passes the test below; one of 1048577 or more fills the buffer and is refused.
    html.resize(maxHtmlBytes + 1);
    // A file shorter than the buffer sets the stream's fail bit at its end. That is the normal
    // case, so the result is judged by gcount and not by the stream state.
    in.read(html.data(), static_cast<std::streamsize>(html.size()));
    std::streamsize const got = in.gcount();
    if (got < 0 || static_cast<size_t>(got) > maxHtmlBytes) {
        if (VXPlatform* app = theVXPlatform())
            app->log("Not showing %s: larger than %llu bytes", path.c_str(),
                     static_cast<unsigned long long>(maxHtmlBytes));
        return false;
    }
    // Cuts off the zero bytes that resize put behind the part actually read; they would otherwise
    // go to the peer as part of the page.
    html.resize(static_cast<size_t>(got));
    peer->appendHtml(html, false);
    return true;
}
