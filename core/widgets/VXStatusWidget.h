#pragma once

#include "widgets/VXCustomWidget.h"

#include <string>

class VXButtonWidget;
class VXStaticWidget;
class VXStatusProgressWidget;

// The main window's status panel: a title line with a cancel button, a thin progress bar and
// a message, on a bevelled background. A press of the cancel button reaches the owner as
// (own tag, "clicked"). A finished work's report may carry details, more than the panel holds:
// a click on the title or the message then shows them in a dialog.
class VXStatusWidget : public VXCustomWidget {
public:
    explicit VXStatusWidget(VXCustomWidget* parent);
    ~VXStatusWidget() override;

    VX_DECLARE_ACTIONMAP()

    void onUpdateColors() override;
    // Hints stop here.
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void layoutThis() override;

    void setTitle(std::string const& text);
    void setMessage(std::string const& text);
    // Error colour, "An error occurred." as the title, the text as the message; no progress.
    void setError(std::string const& text);
    // A finished work's word that is no error: the text as the message in the text colour, the
    // title as it is; no progress.
    void setNotice(std::string const& text);
    // What a click on the title or the message shows, headed by the last setTitle; empty for
    // nothing.
    void setDetails(std::string const& text);
    std::string const& details() const { return _details; }
    // Shows the details in a modal dialog; false when there are none.
    bool showDetails();
    void setRange(double minimum, double maximum);
    // Shows the bar.
    void setPos(double position);

    VXButtonWidget* cancelButton() const { return _cancel; }
    VXStaticWidget* title() const { return _title; }
    VXStatusProgressWidget* progress() const { return _progress; }
    VXStaticWidget* message() const { return _message; }

protected:
    void onCancelButton(std::string const& extra);
    void onTextClicked(std::string const& extra);

private:
    VXButtonWidget* _cancel = nullptr;
    VXStaticWidget* _title = nullptr;
    VXStatusProgressWidget* _progress = nullptr;
    VXStaticWidget* _message = nullptr;
    std::string _details;
    // The last title given: an error replaces the one shown, not the details' heading.
    std::string _heading;
};
