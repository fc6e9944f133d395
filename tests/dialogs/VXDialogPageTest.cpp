/*
 * Exercises a page from construction through initialize(), which turns layout items into child
 * widgets, to the actions those children send back. Tests create a page with make(), call
 * initialize() themselves, then inspect the children by tag or drive their fake peers as a user
 * would. Two mechanisms reach beyond a single widget: replaced children wait in VXDeferredDeletion
 * for a timer, and one application timer named completetimer reports an edit as completed after a
 * pause. The order of steps matters, because old child pointers stay usable just until the
 * deferred deletion runs.
 */
#include "DialogTestSupport.h"

#include "dialogs/VXDialogFrameBase.h"
#include "runtime/VXTime.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXDateTimeWidget.h"
#include "ui/VXSecureTextWidget.h"
#include "ui/VXSegmentedWidget.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "ui/VXTextFieldWidget.h"

namespace {

struct DialogPageTest : DialogTest {
    TestPage* page = nullptr;
    // The page is made visible but not initialized, so a test can change settings first; until
    // initialize() runs there are no children to look up.
    TestPage* make(std::string const& layout, std::string const& tag = "page")
    {
        page = new TestPage(root, tag, layout);
        page->setVisible(true);
        return page;
    }
    // Returns a copy of the item. If the tag is missing the test is marked as failed but goes on
    // with a default item, since EXPECT does not stop it.
    VXDialogItem item(std::string const& tag)
    {
        VXDialogItem found;
        EXPECT_TRUE(page->itemForTag(tag, found)) << tag;
        return found;
    }
};

TEST_F(DialogPageTest, NewPageIsHiddenChildOfItsParent)
{
    page = new TestPage(root, "page", "");
    EXPECT_EQ(page->parent(), root);
    EXPECT_FALSE(fakePeer(page)->isVisible);
    EXPECT_EQ(page->childCount(), 0u);
    EXPECT_EQ(page->dialog(), nullptr);
}

TEST_F(DialogPageTest, PageWhosePeerCannotBeBuiltWorksWithoutOne)
{
    size_t const before = root->childCount();
    // The peer class named last refuses to be built. The page then never joins root, which keeps
    // its child count, and later calls must cope with the missing peer: showing the page has no
    // effect and its rectangle stays null.
    auto* orphan = new TestPage(root, "p", "a, VXButtonWidget, 1, 1, 10, 1, , \"Go\"\n", 0, "FakeRefusingPeer");
    EXPECT_EQ(orphan->VXWidgetBase::nativeWidget(), nullptr);
    EXPECT_EQ(orphan->parent(), nullptr);
    EXPECT_EQ(root->childCount(), before);
    orphan->initialize();
    orphan->setVisible(true);
    orphan->setExteriorRect(VXRect(0, 0, 10, 10));
    EXPECT_FALSE(orphan->visible());
    EXPECT_EQ(orphan->exteriorRect(), nullRect);
    // The page has no parent, so the test has to delete it.
    delete orphan;
}

TEST_F(DialogPageTest, ButtonsTakeTheStandardHeightForText)
{
    // The flag is shared by all fake button peers. It has to be off while initialize() loads the
    // image, and it is put back before the checks so that a failing ASSERT cannot leave it off for
    // other tests.
    FakeButtonPeer::acceptImages = false;
    make("go, VXButtonWidget, 2, 1, 10, 1.5, , \"Go\"\n"
         "chk, VXButtonWidget, 2, 3, 10, 1.5, check, \"\"\n"
         "pic, VXButtonWidget, 2, 5, 10, 1.5, image, \"missing.png\"\n"
         "rad, VXButtonWidget, 2, 7, 10, 1, radio|toggle, \"R\"\n");
    page->initialize();
    FakeButtonPeer::acceptImages = true;
    // The layout asks for 1.5 rows, or 30 points, but a plain text button gets 21. The check
    // button in the next line keeps its 30.
    EXPECT_EQ(item("go").rect, VXRect(16, 20, 80, 21));
    EXPECT_EQ(item("chk").rect, VXRect(16, 60, 80, 30));
    auto* chk = childOf<VXButtonWidget>(page, "chk");
    ASSERT_NE(chk, nullptr);
    EXPECT_EQ(chk->type(), ButtonCheck);
    auto* pic = childOf<VXButtonWidget>(page, "pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->text(), "missing.png") << "a failed image falls back to the text";
    EXPECT_EQ(childOf<VXButtonWidget>(page, "rad")->type(), ButtonToggle) << "the later kind word wins";
    EXPECT_EQ(chk->backgroundColorRole(), VXApp::ColorDialogBackground);
}

TEST_F(DialogPageTest, ImageButtonKeepsItsLayoutHeight)
{
    make("pic, VXButtonWidget, 2, 5, 10, 1.5, image, \"ok.png\"\n");
    page->initialize();
    auto* pic = childOf<VXButtonWidget>(page, "pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->text(), "");
    EXPECT_EQ(fakePeerAs<FakeButtonPeer>(pic)->image, "ok.png");
    // With the image accepted the 1.5 rows remain 30 points; the standard text height of 21 is not
    // applied.
    EXPECT_EQ(item("pic").rect, VXRect(16, 100, 80, 30));
}

TEST_F(DialogPageTest, SegmentedWidgetTakesItsNaturalSizeWhereTheOptionsSay)
{
    make("a, VXSegmentedWidget, 2, 1, 30, 1, , \"\"\n"
         "b, VXSegmentedWidget, 2, 3, 30, 1, , \"d|Dark|l|Light\"\n"
         "c, VXSegmentedWidget, 2, 5, 30, 1, center, \"d|Dark|l|Light\"\n"
         "r, VXSegmentedWidget, 2, 7, 30, 1, right, \"d|Dark|l|Light\"\n");
    page->initialize();
    // Two 60-point buttons overlapping by one: 119 wide; the cell is 240 wide at x 16.
    EXPECT_EQ(item("a").rect, VXRect(16, 20, 240, 20));
    EXPECT_EQ(item("b").rect, VXRect(16, 60, 119, 21));
    // The cell leaves 240 - 119 = 121 points free. Centring moves the widget by half of that,
    // 60.5, and right alignment by all of it. Item a has no segments and simply keeps its cell.
    EXPECT_EQ(item("c").rect, VXRect(16 + 60.5f, 100, 119, 21));
    EXPECT_EQ(item("r").rect, VXRect(16 + 121, 140, 119, 21));
}

TEST_F(DialogPageTest, InputOptionsAndTexts)
{
    make("n, VXTextFieldWidget, 1, 1, 10, 1, limit(8)|nonnegative, \"\"\n"
         "f, VXTextFieldWidget, 1, 2, 10, 1, limit(50)|filename|disable, \"\"\n"
         "w, VXSecureTextWidget, 1, 3, 10, 1, limit(12)|real, \"\"\n"
         "d, VXDateTimeWidget, 1, 4, 10, 1, , \"\"\n"
         "e, VXDateTimeWidget, 1, 5, 10, 1, date|time, \"2024-02-29\"\n"
         "l, VXStaticTextFieldWidget, 1, 6, 10, 3, right|bottom, \"Label\"\n"
         "s, VXStaticWidget, 1, 9, 10, 1, , \"Plain\"\n"
         "p, VXPullDownWidget, 1, 10, 10, 1, , \"a|A|b|B|odd\"\n"
         "x, NoSuchWidget, 1, 11, 10, 1, , \"\"\n");
    page->initialize();
    auto* n = childOf<VXTextFieldWidget>(page, "n");
    EXPECT_EQ(n->maxLength(), 8u);
    EXPECT_EQ(n->formatterType(), FormatterNonnegative);
    auto* f = childOf<VXTextFieldWidget>(page, "f");
    EXPECT_EQ(f->maxLength(), 50u);
    EXPECT_EQ(f->formatterType(), FormatterFilename);
    EXPECT_FALSE(f->enabled());
    auto* w = childOf<VXSecureTextWidget>(page, "w");
    EXPECT_EQ(w->maxLength(), 12u);
    EXPECT_EQ(w->formatterType(), FormatterNone) << "secure text takes no formatter words";
    auto* d = childOf<VXDateTimeWidget>(page, "d");
    // Without options the type is 0, and empty text gives 1 January 1901 with no time. With
    // date|time the type is 3 and the text supplies the date.
    EXPECT_EQ(d->type(), 0u);
    EXPECT_EQ(d->dateTime(), VXDateTime(VXDate(1901, 1, 1), nullTime));
    auto* e = childOf<VXDateTimeWidget>(page, "e");
    EXPECT_EQ(e->type(), 3u);
    EXPECT_EQ(e->dateTime().date(), VXDate(2024, 2, 29));
    auto* l = childOf<VXStaticTextFieldWidget>(page, "l");
    EXPECT_EQ(l->text(), "Label");
    EXPECT_EQ(l->content()->horzAlign(), HorzAlignRight);
    EXPECT_EQ(l->content()->vertAlign(), VertAlignBottom);
    EXPECT_EQ(l->font(), app.font("h1"));
    // The layout gives this item 3 rows, which would be 60 points.
    EXPECT_EQ(item("l").rect.height(), 21) << "a static text field always has the standard height";
    auto* s = childOf<VXStaticWidget>(page, "s");
    EXPECT_EQ(s->content()->horzAlign(), HorzAlignLeft);
    EXPECT_EQ(s->content()->vertAlign(), VertAlignMiddle);
    // The text splits into five pieces that are taken in pairs of key and label, a with A and b
    // with B, so the fifth has no partner and adds no entry.
    EXPECT_EQ(fakePeerAs<FakePullDownPeer>(page->childWithTag("p"))->entries.size(), 2u) << "unpaired piece ignored";
    EXPECT_EQ(page->childWithTag("x"), nullptr);
    // An unknown class still leaves its item in the list, so code that walks the items must expect
    // a null widget and a null rectangle.
    EXPECT_EQ(item("x").widget, nullptr);
    EXPECT_EQ(item("x").rect, nullRect);
}

TEST_F(DialogPageTest, SecondInitializeReplacesTheWidgetsLater)
{
    make("a, VXButtonWidget, 1, 1, 10, 1, , \"A\"\nb, VXTextFieldWidget, 1, 3, 10, 1, , \"\"\n");
    page->initialize();
    VXWidgetBase* firstA = page->childWithTag("a");
    page->initialize();
    EXPECT_EQ(page->childCount(), 2u);
    // The old button has not been freed yet, so its address cannot have been reused and comparing
    // the pointers is meaningful.
    EXPECT_NE(page->childWithTag("a"), firstA);
    EXPECT_EQ(firstA->parent(), nullptr) << "detached at once";
    EXPECT_FALSE(fakePeer(firstA)->isVisible) << "hidden at once";
    EXPECT_EQ(std::count(page->seen.begin(), page->seen.end(), SeenAction{"page", "initialupdate", ""}), 2);
    // Both old children are waiting. Letting the timer expire frees them, so firstA must not be
    // used after that point.
    EXPECT_EQ(VXDeferredDeletion::pending(), 2u);
    EXPECT_TRUE(app.hasTimer("deletelater"));
    app.timerExpired("deletelater");
    EXPECT_EQ(VXDeferredDeletion::pending(), 0u);
}

// The handler runs inside the old button's click. Freeing that button during initialize() would
// leave the click code working on a dead object and could invalidate the sender string, so the
// rebuild may only detach it.
TEST_F(DialogPageTest, PageRebuildingItselfFromAButtonHandlerOutlivesTheClick)
{
    make("sport, VXButtonWidget, 1, 1, 10, 1, , \"Run\"\n");
    page->initialize();
    std::string senderSeen;
    page->onAction = [this, &senderSeen](std::string const& sender, std::string const& message, std::string const&) {
        if (message == "clicked") {
            page->setLayout("sport, VXButtonWidget, 1, 1, 10, 1, , \"Ride\"\n");
            page->initialize();
            senderSeen = sender; // still readable after the rebuild
        }
    };
    auto* old = childOf<VXButtonWidget>(page, "sport");
    fakePeerAs<FakeButtonPeer>(old)->userClicks();
    EXPECT_EQ(senderSeen, "sport");
    auto* fresh = childOf<VXButtonWidget>(page, "sport");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->text(), "Ride");
    // The single deletion counted here is the old button, which shows that it was still alive when
    // the click returned.
    EXPECT_EQ(VXDeferredDeletion::flush(), 1u);
}

// The timer is shared, so typing in b takes it over from a. When it expires b alone reports
// completed; the earlier change in a gets no timed completion. The timer does not repeat.
TEST_F(DialogPageTest, PauseAfterChangedCompletesTheLastChangedWidget)
{
    make("a, VXTextFieldWidget, 1, 1, 10, 1, , \"\"\nb, VXTextFieldWidget, 1, 3, 10, 1, , \"\"\n");
    page->initialize();
    auto* a = fakePeerAs<FakeTextFieldPeer>(page->childWithTag("a"));
    auto* b = fakePeerAs<FakeTextFieldPeer>(page->childWithTag("b"));
    a->userTypes("1");
    EXPECT_EQ(app.timerTarget("completetimer"), page->childWithTag("a"));
    EXPECT_FLOAT_EQ(app.timerSeconds("completetimer"), 2.5f);
    EXPECT_FALSE(app.timerRepeats("completetimer"));
    b->userTypes("2");
    EXPECT_EQ(app.timerTarget("completetimer"), page->childWithTag("b"));
    page->seen.clear();
    app.timerExpired("completetimer");
    std::vector<SeenAction> completions;
    for (SeenAction const& seen : page->seen) {
        if (seen.message == "completed")
            completions.push_back(seen);
    }
    EXPECT_EQ(completions, (std::vector<SeenAction>{{"b", "completed", ""}}));
    EXPECT_FALSE(app.hasTimer("completetimer"));

    // Ending the edit reports the completion directly, so a timer left running would report the
    // same edit a second time.
    a->userTypes("3");
    a->userEndsEditing();
    EXPECT_FALSE(app.hasTimer("completetimer")) << "a completed edit cancels the timed one";
}

TEST_F(DialogPageTest, DestroyingAnyPageCancelsAPendingCompletion)
{
    make("a, VXTextFieldWidget, 1, 1, 10, 1, , \"\"\n");
    page->initialize();
    // Created before the typing, so that the deletion below, and not the construction, is what
    // cancels the timer. The deleted page does not own the edited field: the cancelling does not
    // look at whose widget is pending.
    auto* other = new TestPage(root, "other", "");
    fakePeerAs<FakeTextFieldPeer>(page->childWithTag("a"))->userTypes("x");
    ASSERT_TRUE(app.hasTimer("completetimer"));
    delete other;
    EXPECT_FALSE(app.hasTimer("completetimer"));
}

TEST_F(DialogPageTest, RebuildCancelsTheCompletionOfARemovedChild)
{
    make("a, VXTextFieldWidget, 1, 1, 10, 1, , \"\"\n");
    page->initialize();
    fakePeerAs<FakeTextFieldPeer>(page->childWithTag("a"))->userTypes("x");
    // The timer's target is one of the children replaced here. If the timer survived, it would
    // later fire for a widget that is detached and due for deletion.
    page->initialize();
    EXPECT_FALSE(app.hasTimer("completetimer"));
}

TEST_F(DialogPageTest, ValidityMarks)
{
    make("lab, VXStaticTextFieldWidget, 1, 1, 10, 1, , \"Weight\"\nf, VXTextFieldWidget, 12, 1, 10, 1, , \"\"\n");
    page->initialize();
    EXPECT_TRUE(page->valid("lab"));
    // setValid() hands back the mark it has set. The mark shows as the label's text colour, error
    // colour for false and normal text colour for true.
    EXPECT_FALSE(page->setValid("lab", false));
    EXPECT_FALSE(page->valid("lab"));
    EXPECT_EQ(childOf<VXStaticWidget>(page, "lab")->content()->textColor(), colour(VXApp::ColorErrorText));
    page->setValid("lab", true);
    EXPECT_EQ(childOf<VXStaticWidget>(page, "lab")->content()->textColor(), colour(VXApp::ColorText));
    // The field was never marked, yet valid() is false for it, as it is for an unknown tag. A
    // false result therefore does not prove that something was marked invalid.
    EXPECT_FALSE(page->valid("f")) << "only static widgets carry a mark";
    EXPECT_FALSE(page->valid("none"));
}

// Opens the inherited pageValid flag to the test, which sets it to true first so that a later
// false can be traced to setValid().
struct FlagPage : TestPage {
    using TestPage::TestPage;
    bool flag() const { return pageValid; }
    void reset() { pageValid = true; }
};

TEST_F(DialogPageTest, InvalidTagWithoutWidgetStillFailsThePage)
{
    auto* flagged = new FlagPage(root, "f", "");
    flagged->reset();
    // No child has this tag, so there is no label to colour, but the failed check must still count
    // against the page as a whole.
    flagged->setValid("nothing", false);
    EXPECT_FALSE(flagged->flag());
}

} // namespace
