#pragma once

#include "BVControlPeer.h"

#include "ui/VXNativeTextEditWidget.h"

#include <QColor>

#include <vector>

class BVTextView;
class QTextCharFormat;

// The peer of the multi-line text: styled-text markup becomes coloured, tagged runs, some of
// them read-only; the tagged runs can be read back.
class BVNativeTextEditWidget : public BVControlPeer<VXNativeTextEditWidget> {
public:
    ~BVNativeTextEditWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void copyImageToClipboard(VXRect rect) override;
    void copyTextToClipboard() override;
    VXImage* imageFromWidget(VXRect rect) override;
    void setExteriorRect(VXRect rect) override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    VXSize contentSize() const override;
    std::string text() const override;
    std::list<std::pair<std::string, std::string>> taggedText() override;
    void setText(std::string const& styled) override;
    void addText(std::string const& styled, VXFont const* font) override;
    void setFont(VXFont const* font) override;
    void setTextColor(VXColor const& color) override;
    void setReadonlyTextColor(VXColor const& color) override;
    void setBackgroundColor(VXColor const& color) override;
    void setAlternateBackgroundColor(VXColor const& color) override;
    void setEditable(bool editable) override;
    void setWordWrap(bool wrap) override;
    bool wordWrap() const override { return _wordWrap; }
    void setWantReturn(bool want) override;
    bool wantReturn() const override;
    void setTabstopType(unsigned int index, TabstopType type) override;
    TabstopType tabstopType(unsigned int index) const override;
    void clearTabstops() override;
    void setSelection(unsigned int start, unsigned int length) override;
    void appendHtml(std::string const& html, bool remote) override;

    // Called by the view for every change the user made.
    void userChangedText();
    // Whether the user edited the text since the last setText or addText.
    bool userEdited() const { return _userEdited; }

    BVTextView* view() const;

private:
    // Colours of a style code; false for codes without attributes.
    bool formatForStyle(QChar code, QTextCharFormat& format) const;
    // A colour changed: the runs take the new colours.
    void recolour();
    void applyViewColors();

    std::vector<TabstopType> _tabstops;
    VXFont const* _measuringFont = nullptr;
    QColor _textColor{Qt::black};
    QColor _readonlyTextColor{Qt::yellow};
    QColor _backgroundColor{Qt::white};
    QColor _alternateBackgroundColor{Qt::white};
    bool _wordWrap = true;
    QChar _style = QLatin1Char('N');
    QString _tag;
    bool _enabled = true;
    std::string _rawText;
    bool _userEdited = false;
};
