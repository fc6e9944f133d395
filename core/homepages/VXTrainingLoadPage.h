#pragma once

#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXDialogPageBase.h"

#include <string>

class VXModalDialog;
class VXRootWidget;

// What one training-load figure's preferences page edits: the athlete's time constant (none
// for TSB) and the warning and alert bounds that colour the figure's tile.
struct VXTrainingLoadFigure {
    enum Value : int { Constant = 0, AlertLow, AlertHigh, WarnLow, WarnHigh, ValueCount };

    char const* title;         // the dialog's title
    char const* tag;           // the page's tag
    char const* constantLabel; // null: the page has no constant
    double constantMaximum;
    int boundDigits;           // roundToDouble's n for the bounds: 0 whole, -1 tenths
    char const* boundFormat;   // how a bound is written back
    double maximum[ValueCount];
    double minimum[ValueCount];
    VXAthleteDocument::TrainingValue values[ValueCount];
};

// The modal page shared by the four training-load figures. Every completed field is rounded,
// kept in order with its neighbours' texts, written back and, when it differs, stored in the
// window's athlete, whose training load is then recomputed and shown. Main thread only.
class VXTrainingLoadPage : public VXDialogPageBase {
public:
    VXTrainingLoadPage(VXCustomWidget* parent, VXRootWidget* root, VXTrainingLoadFigure const& figure);
    ~VXTrainingLoadPage() override;

    VX_DECLARE_ACTIONMAP()

    // Runs a page of the class over the window; nothing when the window has no athlete.
    template <class Page>
    static void runPage(VXRootWidget* root)
    {
        VXModalDialog* dialog = openDialog(root, Page::figureOf());
        if (!dialog)
            return;
        showPage(dialog, new Page(dialog, root));
    }
    static std::string layoutText(VXTrainingLoadFigure const& figure);
    // A field's number: its leading decimal number in any locale, 0 when it starts with none.
    static double leadingNumber(std::string const& text);

    VXTrainingLoadFigure const& figure() const { return _figure; }

    void onInitialUpdate(std::string const& extra);
    void onClose(std::string const& extra);
    void onConstantCompleted(std::string const& extra);
    void onWarnLowCompleted(std::string const& extra);
    void onWarnHighCompleted(std::string const& extra);
    void onAlertLowCompleted(std::string const& extra);
    void onAlertHighCompleted(std::string const& extra);

private:
    static VXModalDialog* openDialog(VXRootWidget* root, VXTrainingLoadFigure const& figure);
    static void showPage(VXModalDialog* dialog, VXTrainingLoadPage* page);
    double fieldNumber(std::string const& tag, int digits);
    // Writes the value back into its field and, when it differs, into the athlete.
    void apply(VXTrainingLoadFigure::Value which, std::string const& tag, double value, char const* format);

    VXRootWidget* _root = nullptr;
    VXTrainingLoadFigure const& _figure;
};
