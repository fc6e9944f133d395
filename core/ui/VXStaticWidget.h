#pragma once

#include "widgets/VXCustomWidget.h"
#include "widgets/VXDrawingContext.h"

#include <string>

class VXColor;
class VXFont;
class VXImageContent;

// A text, an image or both, drawn by the widget's content tree; the text wraps at words. An
// invalid widget shows its text in the error colour. Clicks are reported as (tag, "clicked" or
// "doubleclicked", modifier bits in decimal) while the widget is visible.
class VXStaticWidget : public VXCustomWidget {
public:
    explicit VXStaticWidget(VXWidgetBase* parent);
    VXStaticWidget(char const* nativeClassName, VXWidgetBase* parent);
    ~VXStaticWidget() override;

    std::string stringValue() const override;
    void setStringValue(std::string const& value) override;
    void onUpdateColors() override;
    bool onMouseDown(VXPoint point, unsigned int modifiers) override;
    bool onMouseDoubleClick(VXPoint point, unsigned int modifiers) override;
    void layoutThis() override;

    virtual void setImageUsingResource(std::string const& name, VXColor const& tint);
    virtual void setImageUsingPath(std::string const& path);
    virtual void setImageUsingGravatar(std::string const& address);
    virtual void setText(std::string const& text);
    // The root only, or the root and every descendant; the next onUpdateColors replaces it.
    virtual void setTextColor(VXColor const& color, bool recursive);
    virtual void setFont(VXFont const* font);
    virtual void setColorForState();
    virtual void sizeToContent();

    std::string text() const;
    VXFont const* font() const;
    bool valid() const { return _valid; }
    void setValid(bool valid);
    VXSize imageSize() const;
    void cropImageToOval(VXSize const& size);
    void setHorzAlign(HorzAlign align);
    void setVertAlign(VertAlign align);
    void setLineBreak(LineBreak mode);
    VXImageContent* imageContent() const { return _imageContent; }

private:
    VXImageContent* imageNode();
    void redrawRoot();

    bool _valid = true;
    VXImageContent* _imageContent = nullptr;
};
