/*
 * Sends mouse events to the native Qt controls behind button, static text and segmented widgets,
 * then checks what their parent is told and what they paint. Most cases build a widget under the
 * fixture's parent, which records the actions, fetch the control with controlOf, and read the
 * reports back by the widget's tag. Those records pile up within a case, so the expected counts
 * are running totals unless the events are cleared. The lifetime case brings its own host and
 * parent, because there the parent deletes the button in the middle of its report. Picture cases
 * inspect the face image or a grab of the control pixel by pixel.
 */
#include "BVButton.h"
#include "BVNativeButtonWidget.h"
#include "BVNativeSegmentedWidget.h"
#include "BVNativeStaticTextFieldWidget.h"
#include "BVStandInFace.h"
#include "BVView.h"
#include "ShellPeerSupport.h"

#include "app/VXApp.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXSegmentedWidget.h"
#include "ui/VXStaticTextFieldWidget.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <string>
#include <vector>

namespace {

using ButtonPeer = PeerHost;

// A parent that deletes the button that reported a click, inside that report.
class DeletingParent : public RecordingWidget {
public:
    using RecordingWidget::RecordingWidget;
    // The base class records the action before the delete, so the click that removed the button is
    // still counted.
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        RecordingWidget::action(sender, message, extra);
        if (message == "clicked" && victim) {
            delete victim;
            // Clearing the pointer keeps a second click from deleting twice, and lets the test see
            // that the deletion took place.
            victim = nullptr;
        }
        return true;
    }
    VXWidgetBase* victim = nullptr;
};

// The warnings Qt gives while it lives.
class QtWarnings {
public:
    QtWarnings()
    {
        // The list is static and outlives each instance, so lines from an earlier one are dropped
        // here.
        lines().clear();
        // The handler found here is put back by the destructor, so instances must end in the
        // reverse order of their creation.
        _previous = qInstallMessageHandler(&record);
    }
    ~QtWarnings() { qInstallMessageHandler(_previous); }
    // A copy would restore the previous handler a second time, and too early.
    QtWarnings(QtWarnings const&) = delete;
    QtWarnings& operator=(QtWarnings const&) = delete;

    // Qt takes a plain function as its message handler, with no object passed along, so the lines
    // have to be reachable without an instance.
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> seen;
        return seen;
    }

private:
    static void record(QtMsgType type, QMessageLogContext const&, QString const& text)
    {
        // Messages of other types are dropped, not handed on to the previous handler.
        if (type == QtWarningMsg)
            lines().push_back(text.toStdString());
    }
    QtMessageHandler _previous = nullptr;
};

} // namespace

TEST_F(ButtonPeer, EveryKindReportsItsClickAtTheRightMoment)
{
    // A toggle, for example, reports on the press, adds nothing on the release and is on; the
    // second click turns it off and brings the total to 2. A radio button differs only in staying
    // on, and a push button reports on the release and is never left on.
    struct Case {
        ButtonType type;
        bool actsOnPress;
        bool onAfterFirst;
        bool onAfterSecond;
    } const cases[] = {
        {ButtonPush, false, false, false},
        {ButtonToggle, true, true, false},
        {ButtonCheck, true, true, false},
        {ButtonRadio, true, true, true},
    };
    for (Case const& test : cases) {
        SCOPED_TRACE(int(test.type));
        // Each kind uses the same parent and the tag "go"; without this the second kind would
        // start with the two reports of the first.
        parent.events.clear();
        VXButtonWidget button(&parent);
        button.setTag("go");
        button.setType(test.type);
        button.setText("Go");
        button.setExteriorRect(VXRect(10, 10, 80, 0));
        auto* control = controlOf<BVButton>(button);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->height(), int(theVXApp()->standardWidgetHeight())) << "height 0 is the standard height";
        // Press and release are sent apart, so that the count between them shows which of the two
        // reported.
        QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
        EXPECT_EQ(actionsFrom("go").size(), test.actsOnPress ? 1u : 0u);
        QTest::mouseRelease(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
        // The whole list is compared: a kind that acts on the press fails here if it reports again
        // on the release.
        EXPECT_EQ(actionsFrom("go"), std::vector<std::string>{"clicked "});
        EXPECT_EQ(button.selected(), test.onAfterFirst);
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
        EXPECT_EQ(actionsFrom("go").size(), 2u);
        EXPECT_EQ(button.selected(), test.onAfterSecond);
    }
}

TEST_F(ButtonPeer, StateTitleAndFrontKeepWorking)
{
    VXButtonWidget button(&parent);
    button.setTag("b");
    button.setText("Title");
    EXPECT_EQ(button.text(), "Title");
    button.setSelected(true);
    EXPECT_TRUE(button.selected()) << "the program may set a push button's state";
    auto* control = controlOf<BVButton>(button);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_TRUE(button.selected()) << "a click leaves a push button's state alone";
    button.setEnabled(false);
    EXPECT_FALSE(button.enabled());
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // The one report is from the click made while the button was enabled.
    EXPECT_EQ(actionsFrom("b").size(), 1u) << "a disabled button reports nothing";
    button.setEnabled(true);
    // The control fetched earlier is clicked again after the raise, which shows that coming to the
    // front neither replaces it nor cuts off its reports.
    button.nativeWidget()->bringToFront();
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(actionsFrom("b").size(), 2u);
    EXPECT_TRUE(button.setImageUsingResource("no such picture.png")) << "an unreadable face is accepted and ignored";
    EXPECT_TRUE(control->faceImage().isNull());
}

TEST_F(ButtonPeer, CheckBoxTitleKeepsItsColourWhilePushed)
{
    VXButtonWidget check(&parent);
    check.setType(ButtonCheck);
    VXButtonWidget push(&parent);
    auto* checkPeer = static_cast<BVNativeButtonWidget*>(check.nativeWidget());
    auto* pushPeer = static_cast<BVNativeButtonWidget*>(push.nativeWidget());
    for (auto* peer : {checkPeer, pushPeer}) {
        // Three different colours, so the colour read at the end tells which state the control
        // chose: red plain, green pushed, blue under the mouse.
        peer->setPlainColor(VXColor::colorWithFloats(1, 0, 0, 1));
        peer->setPushedColor(VXColor::colorWithFloats(0, 1, 0, 1));
        peer->setMouseoverColor(VXColor::colorWithFloats(0, 0, 1, 1));
        peer->onUpdateColors();
    }
    // Pushed: the check box because it is on, the push button while it is held down. The check
    // box's title stays red, the push button's turns green.
    check.setText("Check");
    check.setExteriorRect(VXRect(0, 0, 100, 24));
    push.setText("Push");
    push.setExteriorRect(VXRect(0, 30, 100, 24));
    check.setSelected(true);
    // No release follows until the colours have been read, since the push button counts as pushed
    // only while held.
    QTest::mousePress(controlOf<BVButton>(push), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    for (VXButtonWidget* button : {&check, &push}) {
        // The leave event takes the mouse off both controls, so that the blue mouseover colour
        // cannot stand in for the one under test.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(controlOf<BVButton>(*button), &leave);
    }
    EXPECT_TRUE(controlOf<BVButton>(check)->pushed());
    EXPECT_TRUE(controlOf<BVButton>(push)->pushed());
    EXPECT_EQ(controlOf<BVButton>(check)->currentTitleColor(), QColor(Qt::red));
    EXPECT_EQ(controlOf<BVButton>(push)->currentTitleColor(), QColor(Qt::green));
    QTest::mouseRelease(controlOf<BVButton>(push), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
}

TEST(ButtonPeerLifetime, AButtonDeletedByItsOwnClickIsDeletedLater)
{
    HostWidget host;
    host.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
    DeletingParent parent("BVNativeCustomWidget", &host);
    auto* button = new VXButtonWidget(&parent);
    button->setTag("close");
    button->setExteriorRect(VXRect(0, 0, 60, 20));
    parent.victim = button;
    // A QPointer turns null when its object is destroyed, so the checks below can tell a living
    // control from a deleted one; a raw pointer would dangle.
    QPointer<BVButton> control = controlOf<BVButton>(*button);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(parent.victim, nullptr);
    ASSERT_TRUE(control) << "the control outlives the handler that deleted its widget";
    // The control is cut off from its native widget at once, which is why the next click has
    // nobody to report to.
    EXPECT_EQ(control->nativeWidget(), nullptr);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(parent.count("action close"), 1u) << "a late click reaches nothing";
    // Deferred deletions wait for the event loop, which this test does not return to, so they are
    // delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(control);
}

TEST_F(ButtonPeer, StaticTextAndSegmentsTakeTheStandardHeight)
{
    float const standard = theVXApp()->standardWidgetHeight();
    VXStaticTextFieldWidget label(&parent);
    // The label asks for 40 and still gets the standard height. The segmented widget below takes
    // the standard only when asked for 0, and keeps an explicit 33.
    label.setExteriorRect(VXRect(5, 5, 100, 40));
    EXPECT_FLOAT_EQ(label.nativeWidget()->exteriorRect().height(), standard);
    EXPECT_NE(dynamic_cast<BVNativeStaticTextFieldWidget*>(label.nativeWidget()), nullptr);

    VXSegmentedWidget segments(&parent);
    EXPECT_NE(dynamic_cast<BVNativeSegmentedWidget*>(segments.nativeWidget()), nullptr);
    segments.nativeWidget()->setExteriorRect(VXRect(5, 50, 120, 0));
    EXPECT_FLOAT_EQ(segments.nativeWidget()->exteriorRect().height(), standard);
    segments.nativeWidget()->setExteriorRect(VXRect(5, 50, 120, 33));
    EXPECT_FLOAT_EQ(segments.nativeWidget()->exteriorRect().height(), 33);
}

namespace {

// Pixels of the image that are not fully clear.
int opaquePixels(QImage const& image)
{
    int count = 0;
    // ARGB32 gives every source format an alpha to read. A null image has no rows and counts 0, so
    // a missing face fails the checks for more than 10 pixels.
    QImage const argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

} // namespace

// Image buttons whose pictures this platform lacks (the window's pane and menu buttons, the
// sport filter's choices) must still show something to click.
TEST_F(ButtonPeer, AnUntitledButtonWithoutItsPictureShowsAStandIn)
{
    // Installed before the first picture is asked for, so that warnings from every load in this
    // test are caught.
    QtWarnings const warnings;
    for (char const* resource : {"SettingsButton.png", "SplitLeft.png", "BackButton.png", "gridadd.png", "RunPos.pdf"}) {
        VXButtonWidget button(&parent);
        ASSERT_TRUE(button.setImageUsingResource(resource));
        button.sizeToContent();
        auto* control = controlOf<BVButton>(button);
        EXPECT_GT(opaquePixels(control->faceImage()), 10) << resource;
        EXPECT_GT(button.exteriorRect().width(), 10) << resource;
        EXPECT_GT(button.exteriorRect().height(), 10) << resource;
        // A title replaces the stand-in.
        button.setText("Title");
        EXPECT_TRUE(control->faceImage().isNull()) << resource;
    }

    // The grid's move buttons show arrows, square like the other signs, not their file names.
    QImage arrows[2];
    int at = 0;
    for (char const* resource : {"gridup.png", "griddown.png"}) {
        VXButtonWidget button(&parent);
        ASSERT_TRUE(button.setImageUsingResource(resource));
        button.sizeToContent();
        // The image is held by value, so it can be compared after its button is gone at the end of
        // the pass.
        QImage const face = controlOf<BVButton>(button)->faceImage();
        EXPECT_GT(opaquePixels(face), 10) << resource;
        EXPECT_EQ(face.width(), face.height()) << resource;
        arrows[at++] = face;
    }
    EXPECT_NE(arrows[0], arrows[1]) << "up and down point different ways";

    VXSegmentedWidget sports(&parent);
    sports.addChoiceUsingResource("all", "CheckAll.png");
    sports.addChoiceUsingResource("Mountain Bike", "MountainBikePos.pdf");
    // Two choices in 240 give about 120 each, so a width above 60 rules out a squeezed one; the
    // right edge may pass 240 by one for rounding.
    sports.setExteriorRect(VXRect(0, 0, 240, 30));
    sports.layout(true);
    // Counted because the loop skips children that are not buttons, and would pass without
    // checking anything if there were none.
    unsigned int faces = 0;
    for (auto it = sports.beginChild(); it != sports.endChild(); ++it)
        if (auto* button = dynamic_cast<VXButtonWidget*>(*it)) {
            EXPECT_GT(opaquePixels(controlOf<BVButton>(*button)->faceImage()), 10) << button->tag();
            // Both share the width the widget was given: none is squeezed out by the size the
            // widget had before it was placed.
            VXRect const place = button->exteriorRect();
            EXPECT_TRUE(button->visible()) << button->tag();
            EXPECT_GT(place.width(), 60) << button->tag();
            EXPECT_LE(place.x() + place.width(), 241) << button->tag();
            ++faces;
        }
    EXPECT_EQ(faces, 2u);
    // A picture that is not there is not looked for as a file without a name.
    EXPECT_EQ(warnings.lines(), std::vector<std::string>());
}

TEST(ButtonStandInFace, WordsOfAResourceName)
{
    // A leading "Check" and a trailing "Pos" or "Neg" go, and capitals start new words:
    // "MountainBikePos.pdf" loses its extension and "Pos", then splits into "Mountain Bike".
    // "Neg.png" keeps its "Neg", as nothing else would be left. Underscores become spaces, and an
    // empty name gives no words.
    struct Case {
        char const* resource;
        char const* words;
    } const cases[] = {
        {"CheckAll.png", "All"},       {"BikePos.pdf", "Bike"},      {"MountainBikePos.pdf", "Mountain Bike"},
        {"DayOffPos.pdf", "Day Off"},  {"SkiPos.pdf", "Ski"},        {"OtherPos.pdf", "Other"},
        {"BikeNeg.pdf", "Bike"},       {"OtherNeg.pdf", "Other"},    {"Neg.png", "Neg"},
        {"icon_256x256.png", "icon 256x256"}, {"", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(BVStandInFace::words(c.resource).toStdString(), c.words) << c.resource;
}

// Radio buttons and check boxes are borderless: an on one shows its mark, not a filled bar.
TEST_F(ButtonPeer, AnOnRadioButtonFillsNoBar)
{
    VXButtonWidget radio(&parent);
    radio.setType(ButtonRadio);
    radio.setText("New Install");
    radio.setExteriorRect(VXRect(0, 0, 300, 24));
    auto* peer = static_cast<BVNativeButtonWidget*>(radio.nativeWidget());
    // Blue would be the bar of a button that is off, green of one that is on; neither may show.
    peer->setBackgroundColor(VXColor::colorWithFloats(0, 0, 1, 1));
    peer->setPushedBackgroundColor(VXColor::colorWithFloats(0, 1, 0, 1));
    peer->onUpdateColors();
    radio.setSelected(true);
    // RGB32 pixels read as fully opaque, as QColor::rgb() does, so the comparisons below turn on
    // colour alone.
    QImage const picture = controlOf<BVButton>(radio)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    // Far right of the title, where only the bar would be.
    QRgb const corner = picture.pixel(picture.width() - 3, picture.height() / 2);
    EXPECT_NE(corner, QColor(Qt::green).rgb());
    EXPECT_NE(corner, QColor(Qt::blue).rgb());
}
