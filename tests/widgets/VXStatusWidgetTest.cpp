/*
 * Checks the status panel: its layout, the colours of title and message, the report dialog, the
 * cancel button and the progress bar. The fixture fixes the font metrics, from which the expected
 * rectangles are worked out by hand. Titles, messages, errors and notices go in through the status
 * widget and are read back from its child widgets, while clicks are played on those children or on
 * their fake controls. Colour and visibility depend on the calls made before, so the order of
 * steps within a test matters.
 */
#include "FakeTextEditPeer.h"
#include "ModalScript.h"
#include "WidgetTestSupport.h"

#include "ui/VXButtonWidget.h"
#include "ui/VXStaticWidget.h"
#include "widgets/VXFont.h"
#include "widgets/VXStatusProgressWidget.h"
#include "widgets/VXStatusWidget.h"

#include <limits>

namespace {

// Standard font: line height 10, average width 6; the title font (120 %) 12 high, 7.2 wide.
struct StatusTest : WidgetTest {
    VXStatusWidget* status = nullptr;
    void SetUp() override
    {
        // Set before the base setup and before the status widget exists, so nothing is measured
        // with other metrics.
        TestFontFactory::setStandardMetrics({10, 6, 8});
        WidgetTest::SetUp();
        status = new VXStatusWidget(root);
        status->setTag("statuswidget");
        root->seen.clear();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base teardown runs while the test metrics still hold.
        WidgetTest::TearDown();
        TestFontFactory::resetStandardMetrics();
    }
    VXStatusProgressWidget* bar() const { return status->progress(); }
};

} // namespace

TEST_F(StatusTest, LayoutStacksTitleBarAndMessage)
{
    status->setExteriorRect(VXRect(0, 0, 300, 100));
    status->layout(false);
    // Interior shrunk by 18 x 30: (9, 15, 282, 70).
    EXPECT_EQ(status->cancelButton()->exteriorRect(), VXRect(279, 15, 12, 12));
    // The title stops one title character, 7.2, short of the 12 wide button at the right end: 282
    // - 12 - 7.2 = 262.8.
    EXPECT_EQ(status->title()->exteriorRect(), VXRect(9, 15, 282 - 12 - 7.2f, 12));
    // The title ends at 15 + 12 = 27 and the bar starts 8 below it. The bar ends at 43, the
    // message starts 5 further down and takes the rest to the interior's bottom: 85 - 48 = 37.
    EXPECT_EQ(bar()->exteriorRect(), VXRect(9, 35, 282, 8));
    EXPECT_EQ(status->message()->exteriorRect(), VXRect(9, 48, 282, 37));
    EXPECT_EQ(status->content()->rect(), VXRect(0, 0, 300, 100));
}

TEST_F(StatusTest, TitleMessageAndError)
{
    status->setTitle("Importing");
    status->setMessage("file 1 of 3");
    EXPECT_EQ(status->title()->text(), "Importing");
    EXPECT_EQ(status->message()->content()->textColor(), colour(VXApp::ColorText));
    // Progress is reported first, so that hiding the bar is the error's doing.
    status->setPos(10);
    status->setError("Disk full");
    EXPECT_EQ(status->title()->text(), "An error occurred.");
    EXPECT_EQ(status->message()->text(), "Disk full");
    EXPECT_EQ(status->title()->content()->textColor(), colour(VXApp::ColorErrorText));
    EXPECT_FALSE(bar()->visible());
    // A new position brings the bar back but does not end the error: the message keeps its colour
    // until it is set again, and the title until the colours are updated.
    status->setPos(20);
    EXPECT_TRUE(bar()->visible());
    EXPECT_EQ(status->message()->content()->textColor(), colour(VXApp::ColorErrorText));
    status->setMessage("again");
    EXPECT_EQ(status->message()->content()->textColor(), colour(VXApp::ColorText));
    EXPECT_EQ(status->title()->content()->textColor(), colour(VXApp::ColorErrorText));
    status->onUpdateColors();
    EXPECT_EQ(status->title()->content()->textColor(), colour(VXApp::ColorText));
    EXPECT_EQ(status->content()->backgroundColor(), colour(VXApp::ColorBarBackground));
}

// A finished work's report that is no error keeps the title and the text colour and hides the
// bar; an error still says so.
TEST_F(StatusTest, ANoticeIsNoError)
{
    status->setTitle("Importing Files");
    status->setPos(10);
    status->setNotice("Imported 41 of 41 files.");
    EXPECT_EQ(status->title()->text(), "Importing Files");
    EXPECT_EQ(status->message()->text(), "Imported 41 of 41 files.");
    EXPECT_EQ(status->title()->content()->textColor(), colour(VXApp::ColorText));
    EXPECT_EQ(status->message()->content()->textColor(), colour(VXApp::ColorText));
    EXPECT_FALSE(bar()->visible());
    status->setError("Imported 1 of 2 files.\nb.fit: Broken.");
    EXPECT_EQ(status->title()->text(), "An error occurred.");
    status->setNotice("again");
    EXPECT_EQ(status->message()->content()->textColor(), colour(VXApp::ColorText));
}

// A click on the title or the message opens the whole report in a dialog, read-only and headed
// by the panel's title (not by the error's); without details a click opens nothing.
TEST_F(StatusTest, AClickOnTheTextShowsTheWholeReport)
{
    std::string const whole = "Imported 0 of 9 files.\na.fit: A reason longer than the panel is wide.\n"
                              "3 more lines";
    status->setTitle("Importing Files");
    // The short message differs from the details, so finding the whole text in the dialog proves
    // that it is taken from setDetails.
    status->setError("Imported 0 of 9 files.");
    status->setDetails(whole);
    EXPECT_EQ(status->details(), whole);
    for (VXStaticWidget* clicked : {status->message(), status->title()}) {
        std::string shown;
        std::string heading;
        // Starts as true so that the check after the click fails if the script never gets as far
        // as reading the control.
        bool editable = true;
        int runs = 0;
        // The script plays the user while the dialog is up and ends it with cancel. A failing
        // ASSERT in it leaves only the lambda, not the test.
        FakeDialogPeer::nextScript = [&](FakeDialogPeer& peer) {
            ++runs;
            VXDialogPageBase* page = modalPage(peer);
            ASSERT_NE(page, nullptr);
            shown = page->stringValue("text");
            heading = peer.title;
            auto* text = fakePeerAs<FakeTextEditPeer>(page->childWithTag("text"));
            ASSERT_NE(text, nullptr);
            editable = text->editable;
            clickButton(page, "cancel");
        };
        clicked->onMouseDown(VXPoint(1, 1), 0);
        // The script refers to locals of this loop pass, so it must not stay installed once they
        // are gone.
        FakeDialogPeer::nextScript = nullptr;
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(shown, whole);
        EXPECT_EQ(heading, "Importing Files");
        EXPECT_FALSE(editable);
    }

    status->setDetails("");
    int runs = 0;
    FakeDialogPeer::nextScript = [&](FakeDialogPeer&) { ++runs; };
    status->message()->onMouseDown(VXPoint(1, 1), 0);
    FakeDialogPeer::nextScript = nullptr;
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(status->showDetails());
}

TEST_F(StatusTest, CancelButtonReachesTheOwner)
{
    fakePeerAs<FakeButtonPeer>(status->cancelButton())->userClicks();
    // One click arrives as two actions in this order: first under the panel's tag, then under the
    // button's own.
    EXPECT_EQ(root->seen, (std::vector<SeenAction>{{"statuswidget", "clicked", ""}, {"statusbutton", "clicked", ""}}));
    EXPECT_EQ(fakePeerAs<FakeButtonPeer>(status->cancelButton())->image, "cancel.png");
}

TEST_F(StatusTest, ProgressBarShowsThePositionWithinTheRange)
{
    status->setExteriorRect(VXRect(0, 0, 300, 100));
    status->layout(false);
    status->setRange(0, 200);
    status->setPos(50);
    // 50 of 0 to 200 is a quarter of the width: 70.5.
    EXPECT_FLOAT_EQ(bar()->bar()->rect().width(), 282 * 0.25f);
    // The label keeps 6 free on either side: 282 - 2 x 6 = 270.
    EXPECT_EQ(bar()->label()->rect(), VXRect(6, 0, 270, 8));

    struct Case {
        double position;
        double stored;
    };
    // Positions outside the range and NaN are ignored rather than clamped, so the 50 set above
    // stays; both ends, 0 and 200, are accepted. The rejected cases must come first because they
    // rely on that 50, and the last one leaves the 200 used below.
    for (Case c : {Case{250, 50}, Case{-1, 50}, Case{std::numeric_limits<double>::quiet_NaN(), 50}, Case{0, 0},
                   Case{200, 200}}) {
        status->setPos(c.position);
        EXPECT_DOUBLE_EQ(bar()->position(), c.stored) << c.position;
    }
    status->setRange(0, 100); // the stored 200 is now beyond the range: drawn full
    EXPECT_FLOAT_EQ(bar()->bar()->rect().width(), 282);
    // A range from 5 to 5 has the span 0, by which no share can be worked out.
    status->setRange(5, 5); // no range: the bar keeps its last rectangle
    EXPECT_FLOAT_EQ(bar()->bar()->rect().width(), 282);
}

TEST_F(StatusTest, ProgressColoursAndHints)
{
    bar()->onUpdateColors();
    EXPECT_EQ(bar()->bar()->backgroundColor(), colour(VXApp::ColorText));
    EXPECT_EQ(bar()->content()->borderColor(), colour(VXApp::ColorText));
    bar()->setText("label");
    EXPECT_EQ(bar()->label()->text(), "label");

    struct Listener : VXCustomWidget {
        explicit Listener(VXWidgetBase* parent) : VXCustomWidget("BVNativeCustomWidget", parent) {}
        void onUpdateWidgets(unsigned int, VXObject*) override { ++count; }
        int count = 0;
    };
    // The listener is a child of the status widget, so a hint sent from the root would have to
    // pass through that widget to be counted.
    auto* inside = new Listener(status);
    root->onUpdateWidgets(1, nullptr);
    EXPECT_EQ(inside->count, 0) << "hints stop at the status widget";
}
