/*
 * Runs the widget library against fake native peers, mostly one kind of widget per test. Input
 * goes in through a fake's user methods or a widget's mouse handlers, and the outcome is read from
 * the peer or from root->seen, which collects actions as tag, action and value. Since root->seen
 * keeps growing, it is cleared before a step whose actions are compared. Several checks concern
 * repeated values, which must not reach the peer or send an action again. The last two tests call
 * the VXStyledText parser directly, without a widget.
 */
#include "DialogTestSupport.h"
#include "TestImage.h"

#include "ui/VXButtonWidget.h"
#include "ui/VXComboWidget.h"
#include "ui/VXDateTimeWidget.h"
#include "ui/VXGroupBoxWidget.h"
#include "ui/VXHorzRuleWidget.h"
#include "ui/VXProgressWidget.h"
#include "ui/VXPullDownWidget.h"
#include "ui/VXReportWidget.h"
#include "ui/VXSecureTextWidget.h"
#include "ui/VXSegmentedWidget.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "ui/VXTextEditWidget.h"
#include "ui/VXTextFieldWidget.h"
#include "ui/VXTokenFieldWidget.h"
#include "ui/VXToolbarWidget.h"
#include "runtime/VXTime.h"
#include "widgets/VXImageContent.h"
#include "widgets/VXTableContent.h"

namespace {

using WidgetLibraryTest = DialogTest;

TEST_F(WidgetLibraryTest, ButtonKindsColoursAndClicks)
{
    auto* button = new VXButtonWidget(root);
    button->setTag("include");
    auto* peer = fakePeerAs<FakeButtonPeer>(button);
    EXPECT_EQ(peer->font(), app.font(100, false, false, false));
    EXPECT_EQ(peer->borderMaskValue(), 15u);
    EXPECT_EQ(peer->plainColor(), colour(VXApp::ColorText));
    EXPECT_EQ(peer->backgroundColor(), colour(VXApp::ColorDialogBackground));
    EXPECT_EQ(peer->pushedBackgroundColor(), colour(VXApp::ColorBackgroundSelected));

    button->setType(ButtonCheck);
    button->setText("Include in legend");
    bool selectedInHandler = false;
    root->seen.clear();
    fakePeerAs<FakeButtonPeer>(button)->userClicks();
    selectedInHandler = button->selected();
    EXPECT_EQ(root->seen, (std::vector<SeenAction>{{"include", "clicked", ""}}));
    EXPECT_TRUE(selectedInHandler);
    // A button's string value is its title, not whether it is checked.
    EXPECT_EQ(button->stringValue(), "Include in legend");

    button->setPlainColor(VXApp::ColorInputText);
    EXPECT_EQ(peer->plainColor(), colour(VXApp::ColorInputText));
    button->setBackgroundColor(VXApp::ColorBackground);
    button->onUpdateColors();
    EXPECT_EQ(peer->plainColor(), colour(VXApp::ColorText)) << "state colours last until the next recolouring";
    EXPECT_EQ(peer->backgroundColor(), colour(VXApp::ColorBackground)) << "the bezel role stays";
}

TEST_F(WidgetLibraryTest, ButtonSizeToContentByTitleLength)
{
    auto* button = new VXButtonWidget(root);
    auto* peer = fakePeerAs<FakeButtonPeer>(button);
    // The size that the fake reports as fitting. The one-character title takes its height of 19,
    // while the two-character title is made 24 high.
    peer->fittedSize = VXSize(30, 19);
    button->setText("X");
    button->sizeToContent();
    EXPECT_EQ(button->exteriorRect().height(), 19);
    button->setText("OK");
    button->sizeToContent();
    EXPECT_EQ(button->exteriorRect().height(), 24) << "1.5 line heights";
}

TEST_F(WidgetLibraryTest, SegmentedWidgetSelectsOneChoice)
{
    auto* segmented = new VXSegmentedWidget(root);
    segmented->setTag("scheme");
    segmented->addChoice("dark", "Dark");
    segmented->addChoice("light", "Light");
    root->seen.clear();
    auto* light = dynamic_cast<VXButtonWidget*>(segmented->childWithTag("light"));
    // The choice is a child button, but its click is turned into one changed action under the
    // segmented widget's tag, with the choice's tag as value.
    fakePeerAs<FakeButtonPeer>(light)->userClicks();
    EXPECT_EQ(root->seen, (std::vector<SeenAction>{{"scheme", "changed", "light"}}));
    EXPECT_EQ(segmented->stringValue(), "light");
    EXPECT_TRUE(light->selected());
    root->seen.clear();
    // A second click sends nothing and must not toggle the button off, or no choice would be left.
    fakePeerAs<FakeButtonPeer>(light)->userClicks();
    EXPECT_TRUE(light->selected()) << "clicking the chosen one leaves it on";
    EXPECT_TRUE(root->seen.empty());
    segmented->setStringValue("light");
    EXPECT_TRUE(root->seen.empty());
    // An unknown tag returns false, but still drops the current choice and reports a change
    // carrying the tag asked for.
    EXPECT_FALSE(segmented->setSelectionByTag("none"));
    EXPECT_FALSE(light->selected());
    EXPECT_EQ(root->seen.back(), (SeenAction{"scheme", "changed", "none"}));
    EXPECT_TRUE(segmented->setSelectionByIndex(0));
    EXPECT_EQ(segmented->selection(), "dark");
    // An index past the end also clears the choice instead of keeping dark.
    EXPECT_FALSE(segmented->setSelectionByIndex(9));
    EXPECT_EQ(segmented->selection(), "");
    segmented->setEnabled(false);
    // Added after the widget was disabled, so the new button has to take over that state.
    segmented->addChoice("auto", "Auto");
    EXPECT_FALSE(segmented->childWithTag("auto")->enabled());
}

TEST_F(WidgetLibraryTest, SegmentedWidgetSharesTheSpareWidth)
{
    auto* segmented = new VXSegmentedWidget(root);
    segmented->setExteriorRect(VXRect(0, 0, 200, 21));
    segmented->addChoice("a", "A");
    segmented->addChoice("b", "B");
    auto* a = segmented->childWithTag("a");
    auto* b = segmented->childWithTag("b");
    a->setExteriorRect(VXRect(0, 0, 60, 21));
    b->setExteriorRect(VXRect(0, 0, 80, 21));
    segmented->layout(true);
    // The buttons overlap by 1, so 200 - 60 - 80 + 1 = 61 is shared and each grows by 30.5. The
    // second starts at 90.5 - 1 = 89.5 and ends at exactly 200.
    EXPECT_EQ(a->exteriorRect(), VXRect(0, 0, 90.5f, 21));
    EXPECT_EQ(b->exteriorRect(), VXRect(89.5f, 0, 110.5f, 21));

    // 100 and 10 in 50: each loses 29.5; the second would start at 69.5, past the width.
    segmented->setExteriorRect(VXRect(0, 0, 50, 21));
    a->setExteriorRect(VXRect(0, 0, 100, 21));
    b->setExteriorRect(VXRect(0, 0, 10, 21));
    segmented->layout(true);
    EXPECT_FALSE(b->visible()) << "a button starting at or past the width hides";
    segmented->setExteriorRect(VXRect(0, 0, 300, 21));
    // Hiding is not final: a layout with enough width brings the button back.
    segmented->layout(true);
    EXPECT_TRUE(b->visible());
}

TEST_F(WidgetLibraryTest, StaticWidgetClicksColoursAndImage)
{
    auto* label = new VXStaticWidget(root);
    label->setTag("photo");
    root->seen.clear();
    // The second argument of the mouse call becomes the action's value.
    label->onMouseDown(VXPoint(1, 1), 0);
    label->onMouseDoubleClick(VXPoint(1, 1), 5);
    EXPECT_EQ(root->seen, (std::vector<SeenAction>{{"photo", "clicked", "0"}, {"photo", "doubleclicked", "5"}}));
    label->setVisible(false);
    root->seen.clear();
    // A hidden widget still says that it handled the press but sends no action.
    EXPECT_TRUE(label->onMouseDown(VXPoint(1, 1), 0));
    EXPECT_TRUE(root->seen.empty());

    label->setValid(false);
    EXPECT_EQ(label->content()->textColor(), colour(VXApp::ColorErrorText));
    label->setValid(true);
    EXPECT_EQ(label->content()->textColor(), colour(VXApp::ColorText));
    EXPECT_EQ(label->content()->lineBreak(), LineBreakWordWrap);

    label->setStringValue("Same");
    EXPECT_EQ(label->stringValue(), "Same");
}

TEST_F(WidgetLibraryTest, StaticWidgetFitsItsImage)
{
    std::string const path = app.tempFolder() + "/square.png";
    ASSERT_TRUE(TestImage::writePng(path, 10, 10));
    auto* label = new VXStaticWidget(root);
    label->setVisible(true);
    label->setImageUsingPath(path);
    ASSERT_NE(label->imageContent(), nullptr);
    ASSERT_EQ(label->imageSize(), VXSize(10, 10));
    label->setExteriorRect(VXRect(0, 0, 200, 50));
    label->layout(true);
    // The 10 by 10 image is enlarged to the shorter side and centred: 50 by 50 in a width of 200
    // leaves (200 - 50) / 2 = 75 on the left.
    EXPECT_EQ(label->imageContent()->rect(), VXRect(75, 0, 50, 50));
    label->setExteriorRect(VXRect(0, 0, 50, 200));
    label->layout(true);
    EXPECT_EQ(label->imageContent()->rect(), VXRect(0, 75, 50, 50));
}

TEST_F(WidgetLibraryTest, StaticTextFieldColoursByItsOwnState)
{
    auto* field = new VXStaticTextFieldWidget(root);
    field->setExteriorRect(VXRect(0, 0, 100, 60));
    EXPECT_EQ(field->exteriorRect().height(), 21) << "always the standard height";
    field->setValid(false);
    field->setEnabled(false);
    // Both invalid and disabled, it shows ColorCellText, not the ColorErrorText that an invalid
    // VXStaticWidget takes.
    EXPECT_EQ(field->content()->textColor(), colour(VXApp::ColorCellText));
    field->setTag("lab");
    root->seen.clear();
    field->onMouseDown(VXPoint(1, 1), 0);
    EXPECT_EQ(root->seen.size(), 1u) << "disabled labels still report clicks";
    field->setEnabled(true);
    field->setValid(true);
    // The hover colour holds between enter and leave; afterwards the ordinary colour returns.
    field->setMouseoverColor(VXApp::ColorTextHover);
    field->onMouseEnterContent(field->content());
    EXPECT_EQ(field->content()->textColor(), colour(VXApp::ColorTextHover));
    field->onMouseLeaveContent(field->content());
    EXPECT_EQ(field->content()->textColor(), colour(VXApp::ColorText));
}

TEST_F(WidgetLibraryTest, GroupBoxImageWithoutPictureKeepsFiniteGeometry)
{
    auto* group = new VXGroupBoxWidget(root);
    group->setText(0, "Metrics");
    group->setText(1, "Power");
    group->setImage(2, "no-such-image.png");
    VXContent* cell = group->groupTable()->contentForCell(0, 2);
    ASSERT_NE(cell, nullptr);
    VXRect const r = cell->rect();
    // An image without a size has no aspect ratio, and dividing by it would put infinity or NaN
    // into the layout.
    EXPECT_TRUE(std::isfinite(r.width()));
    EXPECT_TRUE(std::isfinite(r.height()));
    EXPECT_EQ(r.width(), 2 * 1.5f * 8) << "padding only";
    EXPECT_EQ(group->text(1), "Power");
    // The index given to setText and setImage is the table row; row 0 is the heading, hence the h1
    // font.
    EXPECT_EQ(group->groupTable()->contentForCell(0, 0)->font(), app.font("h1"));
    group->setTag("g");
    root->seen.clear();
    group->onMouseDown(VXPoint(1, 1), 1);
    EXPECT_TRUE(root->seen.empty()) << "modifier keys: nothing";
}

TEST_F(WidgetLibraryTest, TextFieldsReachThePeerOnlyForNewValues)
{
    auto* field = new VXTextFieldWidget(root);
    field->setTag("weight");
    auto* peer = fakePeerAs<FakeTextFieldPeer>(field);
    EXPECT_EQ(peer->font, app.font(100, false, false, false));
    EXPECT_EQ(field->maxLength(), 100u);
    field->setStringValue("72");
    field->setStringValue("72");
    EXPECT_EQ(peer->sets, 1);
    field->onUpdateColors();
    EXPECT_EQ(peer->background, colour(VXApp::ColorInputBackground));
    EXPECT_EQ(peer->textColour, colour(VXApp::ColorInputText));
    EXPECT_EQ(peer->placeholderColour, colour(VXApp::ColorPlaceholderText));
    root->seen.clear();
    peer->userTypes("73");
    peer->userEndsEditing();
    // completed carries no text, so a listener takes the final value from changed or from the
    // widget.
    EXPECT_EQ(root->seen, (std::vector<SeenAction>{{"weight", "changed", "73"}, {"weight", "completed", ""}}));
}

TEST_F(WidgetLibraryTest, SecureTextNeverHandsItsTextOn)
{
    auto* secret = new VXSecureTextWidget(root);
    secret->setTag("password");
    auto* peer = fakePeerAs<FakeTextFieldPeer>(secret);
    root->seen.clear();
    peer->userTypes("hunter2");
    ASSERT_EQ(root->seen.size(), 1u);
    EXPECT_EQ(root->seen[0], (SeenAction{"password", "changed", ""})) << "the secret stays out of actions";
    EXPECT_EQ(secret->stringValue(), "hunter2") << "the page still reads the clear text";
    // Both ways of copying are closed: neither text nor picture reaches the peer, and the
    // application's clipboard stays empty.
    secret->copyTextToClipboard();
    secret->copyToClipboard();
    EXPECT_EQ(peer->clipboardTexts, 0);
    EXPECT_TRUE(peer->clipboardImages.empty());
    EXPECT_EQ(app.clipboard(), "");
}

TEST_F(WidgetLibraryTest, TokenFieldJoinsTokensInCaseInsensitiveOrder)
{
    auto* tokens = new VXTokenFieldWidget(root);
    EXPECT_EQ(tokens->stringValue(), "");
    tokens->setTokens(VXTagSet{"race", "Base", "alpine", "Race"});
    // race and Race are one tag here, with the first spelling kept, which leaves three. Sorting
    // ignores case, so alpine comes before Base; tabs join them.
    EXPECT_EQ(tokens->stringValue(), "alpine\tBase\trace");
    tokens->setStringValue("x");
    // Still three: setting a string value does not touch the tokens.
    EXPECT_EQ(tokens->tokens().size(), 3u);
    // Made by class name and without a parent, so the test deletes it itself.
    VXObject* made = VXClass::createObject("VXTokenFieldWidget");
    EXPECT_NE(dynamic_cast<VXTokenFieldWidget*>(made), nullptr);
    delete made;
}

TEST_F(WidgetLibraryTest, PullDownAndComboValues)
{
    auto* pull = new VXPullDownWidget(root);
    pull->setTag("zone");
    pull->addChoice("ftp", "Threshold power");
    pull->addSeparator();
    pull->addChoice("b", "B");
    pull->addChoice("ftp", "Again");
    auto* peer = fakePeerAs<FakePullDownPeer>(pull);
    // The separator and the repeated ftp take an index each: ftp 0, separator 1, b 2, ftp 3.
    EXPECT_EQ(pull->count(), 4u);
    EXPECT_TRUE(pull->setSelectionByIndex(2));
    EXPECT_EQ(pull->stringValue(), "b");
    int const calls = peer->selectionCalls;
    pull->setStringValue("b");
    EXPECT_EQ(peer->selectionCalls, calls);
    pull->setStringValue("none");
    // An unknown tag keeps the current choice, unlike in the segmented widget, which drops it.
    EXPECT_EQ(pull->stringValue(), "b");
    root->seen.clear();
    pull->setStringValue("ftp");
    EXPECT_EQ(peer->selected, 0) << "the earlier of equal tags";
    EXPECT_EQ(root->seen, (std::vector<SeenAction>{{"zone", "changed", "ftp"}}));
    pull->onUpdateColors();
    EXPECT_EQ(peer->borderColor(), colorClear);
    EXPECT_EQ(peer->textColor(), colour(VXApp::ColorInputText));

    auto* combo = new VXComboWidget(root);
    auto* comboPeer = fakePeerAs<FakeComboPeer>(combo);
    combo->addChoice("one");
    EXPECT_EQ(combo->choice(1), "");
    combo->setStringValue("one");
    combo->setStringValue("one");
    EXPECT_EQ(comboPeer->sets, 1);
    combo->setTextColor(colorWhite);
    combo->onUpdateColors();
    // An explicitly set colour survives the recolouring, and the border takes it too.
    EXPECT_EQ(comboPeer->textColor(), colorWhite);
    EXPECT_EQ(comboPeer->borderColor(), colorWhite);
}

TEST_F(WidgetLibraryTest, DateTimeWidget)
{
    auto* picker = new VXDateTimeWidget(root);
    picker->setTag("when");
    EXPECT_EQ(picker->type(), 1u);
    EXPECT_EQ(picker->stringValue(), "");
    VXDateTime const value(VXDate(2024, 1, 2), nullTime);
    root->seen.clear();
    picker->setDateTime(value);
    picker->setDateTime(value);
    // The repeated value sends nothing, and the one action has an empty value, so a listener has
    // to ask the picker for the date.
    EXPECT_EQ(root->seen, (std::vector<SeenAction>{{"when", "changed", ""}}));
    picker->setType(2);
    EXPECT_EQ(fakePeerAs<FakeDateTimePeer>(picker)->type, 2u);
    picker->setMaxDate(VXDate(2030, 1, 1));
    EXPECT_EQ(fakePeerAs<FakeDateTimePeer>(picker)->maximum, VXDate(2030, 1, 1));
}

TEST_F(WidgetLibraryTest, ProgressToolbarAndRule)
{
    auto* progress = new VXProgressWidget(root);
    progress->setRange(0, 250);
    progress->setValue(125);
    auto* bar = fakePeerAs<FakeProgressPeer>(progress);
    EXPECT_EQ(bar->maximum, 250);
    EXPECT_EQ(bar->current, 125);

    auto* rule = new VXHorzRuleWidget(root);
    EXPECT_EQ(rule->content()->backgroundColor(), colour(VXApp::ColorLine));

    auto* toolbar = new VXToolbarWidget(root);
    toolbar->setExteriorRect(VXRect(0, 0, 300, 30));
    auto* first = new VXStaticWidget(toolbar);
    first->setTag("first");
    first->setExteriorRect(VXRect(0, 0, 40, 20));
    auto* second = new VXStaticWidget(toolbar);
    second->setTag("second");
    second->setExteriorRect(VXRect(0, 0, 30, 20));
    // Stands between first and second in the leading order, so second at x 64 shows that a hidden
    // widget takes no room and does not stop those after it.
    auto* wide = new VXStaticWidget(toolbar);
    wide->setTag("wide");
    wide->setExteriorRect(VXRect(0, 0, 500, 20));
    auto* end = new VXStaticWidget(toolbar);
    end->setTag("end");
    end->setExteriorRect(VXRect(0, 0, 20, 20));
    toolbar->addLeadingWidget(first);
    toolbar->addLeadingWidget(wide);
    toolbar->addLeadingWidget(second);
    toolbar->addTrailingWidget(end);
    toolbar->layout(true);
    // m = 8: leading from x 8, 40 wide, then 16 apart; the outermost trailing ends at 292.
    EXPECT_EQ(first->exteriorRect(), VXRect(8, 5, 40, 20));
    EXPECT_FALSE(wide->visible()) << "too wide: hidden, not shrunk";
    EXPECT_EQ(second->exteriorRect().x(), 8 + 40 + 16);
    EXPECT_EQ(end->exteriorRect().x() + end->exteriorRect().width(), 292);
    // Hidden by tag, first gives up its place too, and second moves to the left margin of 8.
    toolbar->showWidget("first", false);
    toolbar->layout(true);
    EXPECT_FALSE(first->visible());
    EXPECT_EQ(second->exteriorRect().x(), 8);
    delete second;
    // A deleted widget has to leave the toolbar's list, or the next layout would use a dangling
    // pointer. first and wide stay listed although hidden.
    EXPECT_EQ(toolbar->leadingWidgets().size(), 2u);
}

TEST_F(WidgetLibraryTest, TextEditCarriesStyledText)
{
    auto* edit = new VXTextEditWidget(root);
    edit->setTag("notes");
    auto* peer = fakePeerAs<FakeTextEditPeer>(edit);
    edit->onUpdateColors();
    EXPECT_EQ(peer->alternate, colour(VXApp::ColorEditorBackgroundAlternate));
    EXPECT_EQ(peer->readonlyColour, colour(VXApp::ColorPlaceholderText));

    // The literal is split after the second \x1b because A is a hexadecimal digit and would
    // otherwise be read as part of the escape. The codes H, A and N do not appear in the resulting
    // text.
    edit->setText("\x1bHLevel\tPower\n\x1b" "AZone 1\t100\n\x1bN");
    EXPECT_EQ(edit->stringValue(), "Level\tPower\nZone 1\t100\n");
    ASSERT_EQ(peer->stopsPerCall.size(), 1u);
    ASSERT_EQ(peer->stopsPerCall[0].size(), 1u);
    // Zone 1 with 6 characters is wider than Level with 5, so 6 * 8 = 48 plus 16 puts the stop at
    // 64.
    EXPECT_EQ(peer->stopsPerCall[0][0].position, 6 * 8 + 16) << "the wider first field plus the gap";

    int const sets = peer->textSets;
    edit->setStringValue(edit->text());
    EXPECT_EQ(peer->textSets, sets);

    edit->setText("\x1b<t1>Head\x1b<>  Body \n");
    auto const tagged = edit->taggedText();
    // A name in angle brackets labels the text up to the next brackets, and empty ones end the
    // label; blanks around a piece are trimmed.
    EXPECT_EQ(tagged, (std::list<std::pair<std::string, std::string>>{{"t1", "Head"}, {"", "Body"}}));

    // An escape cut off by the end of the text is dropped along with what it began.
    edit->setText("before\x1b<open");
    EXPECT_EQ(edit->text(), "before");
    edit->setText("last\x1b");
    EXPECT_EQ(edit->text(), "last");

    auto* report = new VXReportWidget(root);
    report->clear();
    auto* reportPeer = fakePeerAs<FakeTextEditPeer>(report);
    EXPECT_FALSE(reportPeer->editable);
    EXPECT_FALSE(reportPeer->wrap);
    EXPECT_EQ(report->text(), "");
}

TEST_F(WidgetLibraryTest, StyledTextNeverDropsUndecodableBytes)
{
    VXStyledText::State state;
    // 0x81 is undefined in Windows-1252 and 0xFF is no UTF-8 start byte.
    std::vector<VXStyledText::Run> const runs = VXStyledText::parse("\x1b<n1>Head\x1b<>Caf\xe9 \x81\xff end", state);
    ASSERT_EQ(runs.size(), 2u);
    // Bytes that are not valid UTF-8 are read as Windows-1252, so 0xE9 becomes c3 a9. 0x81,
    // undefined there, and 0xFF become U+0081 and U+00FF, so no byte is lost.
    EXPECT_EQ(runs[1].text, "Caf\xc3\xa9 \xc2\x81\xc3\xbf end");
    EXPECT_TRUE(VXStyledText::isValidUTF8(runs[1].text));
    EXPECT_EQ(VXStyledText::toUTF8("\x80"), "\xe2\x82\xac") << "Windows-1252 where it defines the byte";
    // Reading these bytes as Windows-1252 would encode each one a second time.
    EXPECT_EQ(VXStyledText::toUTF8("gr\xc3\xbc\xc3\x9f"), "gr\xc3\xbc\xc3\x9f") << "valid UTF-8 unchanged";
}

TEST_F(WidgetLibraryTest, StyledTextStateCarriesOverAndTabStopTypes)
{
    VXStyledText::State state;
    VXStyledText::parse("\x1b" "Arow", state);
    std::vector<VXStyledText::Run> const next = VXStyledText::parse("plain", state);
    ASSERT_EQ(next.size(), 1u);
    // The second text has no escape of its own; its style comes from the state left by the
    // previous call.
    EXPECT_EQ(next[0].style, VXStyledText::Alternate);
    VXStyledText::parse("\x1bXodd", state);
    // An X after the escape ends the alternate style instead of keeping it.
    EXPECT_EQ(state.style, VXStyledText::Plain);

    auto measure = [](std::string const& s) { return 8.0f * static_cast<float>(s.size()); };
    auto right = [](unsigned int) { return TabstopRight; };
    std::vector<VXStyledText::TabStop> const stops = VXStyledText::tabStops("ab\tcdef\n", measure, 8, right);
    ASSERT_EQ(stops.size(), 1u);
    // ab takes 16, the gap 16 and cdef 32, so the stop lies at 64 and the right-aligned cdef fills
    // 32 to 64.
    EXPECT_EQ(stops[0].position, 16 + 16 + 32) << "a right stop ends its column";
    EXPECT_TRUE(VXStyledText::tabStops("no tabs\nhere", measure, 8, right).empty());
}

} // namespace
