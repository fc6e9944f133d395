/*
 * Declares the peer between the core's one-line text field and a BVTextField. Text, limits and
 * read-only state live in the control; only the colours are held here. The password peer reuses
 * everything and overrides just secure().
 */
#pragma once

#include "BVControlPeer.h"

#include "ui/VXNativeTextFieldWidget.h"

#include <QColor>

class BVTextField;

// The peer of the one-line text field; the password field differs only in its control.
class BVNativeTextFieldWidget : public BVControlPeer<VXNativeTextFieldWidget> {
public:
    ~BVNativeTextFieldWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void setExteriorRect(VXRect rect) override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    unsigned int maxLength() const override;
    void setMaxLength(unsigned int length) override;
    FormatterEnum formatterType() const override;
    void setFormatterType(FormatterEnum type) override;
    std::string text() const override;
    void setText(std::string const& text) override;
    std::string placeholderText() const override;
    void setPlaceholderText(std::string const& text) override;
    void setPlaceholderTextColor(VXColor const& color) override;
    void setFont(VXFont const* font) override;
    void setTextColor(VXColor const& color) override;
    void setBackgroundColor(VXColor const& color) override;

    // May be null, so callers check it first.
    BVTextField* field() const;

protected:
    // Asked once, when create makes the control; a later change of answer would not alter that
    // control.
    virtual bool secure() const { return false; }

private:
    void applyColors();

    // Used for the text of a disabled field as well.
    QColor _placeholderColor{Qt::gray};
    QColor _textColor{Qt::black};
    QColor _backgroundColor{Qt::white};
};
