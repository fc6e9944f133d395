#pragma once

#include "runtime/VXPlatform.h"
#include "widgets/VXCustomWidget.h"

#include <string>
#include <vector>

class VXButtonWidget;
class VXDialogPageBase;
class VXHorzRuleWidget;
class VXStaticWidget;

// The widget that turns one or more dialog pages into a dialog: it shows one page at a time,
// adds Previous / Next-or-Finished / Cancel and a page counter once it holds two pages, keeps
// Next enabled while the current page validates, and ends with a result tag ("close", "cancel"
// or the extra of a posted "enddialog"). Actions end here: none travels on to the parent.
class VXDialogFrameBase : public VXCustomWidget {
public:
    // The smallest width of a frame with two or more pages, in pixels.
    static constexpr float _minimumWidth = 34.0f;

    VXDialogFrameBase(char const* nativeClassName, std::string const& title, VXCustomWidget* parent);
    ~VXDialogFrameBase() override;

    VX_DECLARE_ACTIONMAP()
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override;
    void addChild(VXWidgetBase* child) override;
    void removeChild(VXWidgetBase* child) override;
    void onUpdateColors() override;
    void layoutThis() override;
    void layout(bool force) override;
    virtual void endDialog(std::string const& result);
    virtual VXPlatform::ColorEnum backgroundColorIndex() const;

    VXDialogPageBase* currentPage() const { return _current; }
    void setCurrentPage(VXDialogPageBase* page);
    bool setCurrentPage(std::string const& tag);
    VXDialogPageBase* pageByTag(std::string const& tag) const;
    VXDialogPageBase* findPageByTag(std::string const& tag) const { return pageByTag(tag); }
    VXDialogPageBase* nextPage() const;
    VXDialogPageBase* previousPage() const;
    unsigned int pageNumber() const;
    void setPageCount(unsigned int count) { _pageCount = static_cast<int>(count); }
    bool validateCurrentPage();
    void prepareDialog();
    void setTitle(std::string const& title);
    std::vector<VXDialogPageBase*> const& pages() const { return _pages; }

    // The Next button; in a one-page frame the page's own "close" button as it stands now.
    VXButtonWidget* nextButton() const;
    // The Cancel button; in a one-page frame the page's own "cancel" button as it stands now.
    VXButtonWidget* cancelButton() const;
    VXButtonWidget* previousButton() const { return _previousButton; }
    VXStaticWidget* counter() const { return _counter; }
    VXHorzRuleWidget* rule() const { return _rule; }

    void onEndDialog(std::string const& extra);
    void onCloseClicked(std::string const& extra);
    void onCancelClicked(std::string const& extra);
    void onNextClicked(std::string const& extra);
    void onPreviousClicked(std::string const& extra);

protected:
    // Hands the peer the current cancel button (a one-page frame's page may have rebuilt it).
    void handCancelButtonToPeer();

private:
    VXButtonWidget* pageButton(char const* tag) const;
    void postEndDialog(char const* result);

    VXDialogPageBase* _current = nullptr;
    std::vector<VXDialogPageBase*> _pages;
    int _pageCount = -1;
    VXHorzRuleWidget* _rule = nullptr;
    VXStaticWidget* _counter = nullptr;
    VXButtonWidget* _previousButton = nullptr;
    VXButtonWidget* _nextButton = nullptr;
    VXButtonWidget* _cancelButton = nullptr;
    bool _prepared = false;
};
