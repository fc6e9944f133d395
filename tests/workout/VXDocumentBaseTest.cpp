/*
 * Tests what the document base class does for its subclasses: reference counts, views, the tree of
 * parents and children, closing, linked charts and the read-only flag. The fixture installs
 * handlers that write view updates and deletions into two globals, so the tests need no real
 * widgets. Documents that a test closes are made with new, because closing the last reference
 * deletes them, and TestDocument is then asked whether they are still alive. Documents on the
 * stack must be unlinked from their parents by hand.
 */
#include "TestDocument.h"
#include "runtime/VXHints.h"
#include "runtime/VXMutex.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXDocumentWrapper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Makes distinct addresses that serve as identities and are not dereferenced here. The factor
// keeps them aligned: 1 gives address 16, 2 gives 32. The number must not be 0, which would give a
// null pointer.
VXRootWidget* fakeWidget(uintptr_t n)
{
    return reinterpret_cast<VXRootWidget*>(n * 16);
}

// Globals, so the handlers can reach them without capturing anything. They outlast each test,
// which is why SetUp empties them.
std::vector<std::pair<VXRootWidget*, unsigned int>> viewUpdates;
std::vector<VXRootWidget*> deletedViews;

class DocumentBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewUpdates.clear();
        deletedViews.clear();
        VXDocumentBase::setViewHandlers(
            [](VXRootWidget* widget, unsigned int hints, VXObject*) { viewUpdates.emplace_back(widget, hints); },
            [](VXRootWidget* widget) { deletedViews.push_back(widget); });
    }
    // Runs before the fixture's members are destroyed, so nothing that ends together with app
    // reaches the recording handlers.
    void TearDown() override { VXDocumentBase::setViewHandlers(nullptr, nullptr); }

    DocumentTestApp app;
};

TEST_F(DocumentBaseTest, NewDocumentIsEmpty)
{
    TestDocument document;
    EXPECT_TRUE(document.views().empty());
    EXPECT_EQ(document.parentDocument(), nullptr);
    EXPECT_TRUE(document.children().empty());
    EXPECT_EQ(document.referenceCount(), 0u);
    EXPECT_FALSE(document.isReadOnly());
    EXPECT_NE(document.updateMutex(), nullptr);
    // The qualified call goes past any override in TestDocument and gets the answer of the base
    // class itself.
    EXPECT_EQ(document.VXDocumentBase::documentLevel(), "invaliddocument");
    EXPECT_EQ(document.keyForView(), "");
    EXPECT_EQ(document.findRangeByTag("all"), nullptr);
    EXPECT_EQ(document.copyRangeByTag("all"), nullptr);
    EXPECT_EQ(document.transientRange(), nullptr);
    EXPECT_EQ(document.query(nullptr, nullptr, VXTagSet(), "power"), nullptr);
}

TEST_F(DocumentBaseTest, ReferenceCountNeverGoesBelowZero)
{
    TestDocument document;
    // The count is unsigned, so a plain decrement at zero would wrap to a huge number and the next
    // increment would not give 1.
    EXPECT_EQ(document.decrementReference(), 0u);
    EXPECT_EQ(document.incrementReference(), 1u);
    EXPECT_EQ(document.incrementReference(), 2u);
    EXPECT_EQ(document.decrementReference(), 1u);
}

TEST_F(DocumentBaseTest, ViewsKeepDuplicatesUntilRemoved)
{
    TestDocument document;
    document.addWidget(fakeWidget(1));
    document.addWidget(fakeWidget(2));
    document.addWidget(fakeWidget(1));
    EXPECT_EQ(document.views().size(), 3u);
    // One removal takes out both entries of widget 1, while three additions had left three
    // entries.
    document.removeWidget(fakeWidget(1));
    EXPECT_FALSE(document.hasWidget(fakeWidget(1)));
    EXPECT_TRUE(document.hasWidget(fakeWidget(2)));
}

TEST_F(DocumentBaseTest, UpdatesReachViewsOnTheMainThreadOnly)
{
    TestDocument document;
    document.addWidget(fakeWidget(1));
    document.addWidget(fakeWidget(2));
    document.onUpdateWidgets(HINT_RANGECHANGED, nullptr);
    ASSERT_EQ(viewUpdates.size(), 2u);
    EXPECT_EQ(viewUpdates[0].first, fakeWidget(1));
    EXPECT_EQ(viewUpdates[1].first, fakeWidget(2));

    viewUpdates.clear();
    // The same call that reached two views above reaches none from another thread. The join comes
    // before the check, so the vector is not read while the worker could still touch it.
    std::thread worker([&document] { document.onUpdateWidgets(HINT_RANGECHANGED, nullptr); });
    worker.join();
    EXPECT_TRUE(viewUpdates.empty());
}

TEST_F(DocumentBaseTest, PostedUpdatesReachOpenDocumentsAndAlwaysFreeTheExtra)
{
    auto* open = new TestDocument("/data/open.zyl4");
    auto* closed = new TestDocument("/data/closed.zyl4");
    open->addWidget(fakeWidget(3));
    app.openDocument(open);

    // Both posts come from a worker and wait in the application until it is pumped. The wrappers
    // are handed over with the post, so the test does not delete them. Of the two updates pumped,
    // the one for the document known to the application is delivered and the other is dropped.
    std::thread worker([&] {
        open->postUpdateWidgets(HINT_DOCUMENTCHANGED, new VXDocumentWrapper(open));
        closed->postUpdateWidgets(HINT_DOCUMENTCHANGED, new VXDocumentWrapper(closed));
    });
    worker.join();
    EXPECT_EQ(app.pumpDocumentUpdates(), 2u);
    EXPECT_EQ(app.deliveredDocumentUpdates(), 1);
    EXPECT_EQ(app.droppedUpdates(), 1);
    ASSERT_EQ(viewUpdates.size(), 1u);
    EXPECT_EQ(viewUpdates[0].second, HINT_DOCUMENTCHANGED);
    // The application was told about this document, so it has to forget the pointer before the
    // memory goes.
    app.forgetDocument(open);
    delete open;
    delete closed;
}

TEST_F(DocumentBaseTest, DestructorDeletesRemainingViews)
{
    auto* document = new TestDocument;
    document->addWidget(fakeWidget(4));
    document->addWidget(fakeWidget(5));
    document->addWidget(fakeWidget(4));
    delete document;
    // A widget that stood twice is deleted once.
    EXPECT_EQ(deletedViews, (std::vector<VXRootWidget*>{fakeWidget(4), fakeWidget(5)}));
}

TEST_F(DocumentBaseTest, TreeLinksAndFindsChildren)
{
    TestDocument home("/data/ZYL4.zyl4home");
    TestDocument athlete("/data/Doe Jane/Doe Jane.zyl4athlete");
    home.addChildDocument(&athlete);
    EXPECT_EQ(athlete.parentDocument(), &home);
    EXPECT_TRUE(home.hasChildDocument(&athlete));
    // Children are found by path without regard to case, so this spelling still matches the
    // athlete.
    EXPECT_EQ(home.findChildDocument("/DATA/doe jane/Doe Jane.ZYL4ATHLETE"), &athlete);
    EXPECT_EQ(home.findChildDocument("/data/Other/Other.zyl4athlete"), nullptr);
    home.removeChildDocument(&home); // not a child: nothing happens
    // Unlinking clears both directions: the child's parent pointer and the parent's entry for the
    // child.
    home.removeChildDocument(&athlete);
    EXPECT_EQ(athlete.parentDocument(), nullptr);
    EXPECT_FALSE(home.hasChildDocument(&athlete));
}

TEST_F(DocumentBaseTest, RelativePaths)
{
    // The parent's directory is cut from the front of the path, ignoring case: without "/data/Doe
    // Jane/" the first path becomes "2014/ride.zyl4". A path outside that directory comes back
    // whole.
    struct Case {
        char const* parent;
        char const* path;
        char const* expected;
    } const cases[] = {
        {"/data/Doe Jane/Doe Jane.zyl4athlete", "/data/Doe Jane/2014/ride.zyl4", "2014/ride.zyl4"},
        {"/data/Doe Jane/Doe Jane.zyl4athlete", "/data/DOE JANE/2014/ride.zyl4", "2014/ride.zyl4"},
        {"/data/Doe Jane/Doe Jane.zyl4athlete", "/elsewhere/2014/ride.zyl4", "/elsewhere/2014/ride.zyl4"},
    };
    for (Case const& c : cases) {
        TestDocument athlete(c.parent);
        auto* workout = new TestDocument(c.path);
        athlete.addChildDocument(workout);
        EXPECT_EQ(workout->relativePath(), c.expected) << c.path;
        EXPECT_EQ(workout->absoluteDirectory(), app.removeLastPathComponent(c.path));
        // The athlete lives on the stack and ends after the workout is deleted, so the link must
        // go first or the athlete would be left with a dangling child.
        athlete.removeChildDocument(workout);
        delete workout;
    }
}

TEST_F(DocumentBaseTest, ClosingTheLastReferenceDeletesTheChildAndReleasesItsParent)
{
    auto* athlete = new TestDocument("/data/a/a.zyl4athlete", "athletedocument");
    auto* workout = new TestDocument("/data/a/2020/w.zyl4", "workoutdocument");
    // The athlete starts with two references, the workout with one. Closing the workout brings it
    // to zero, deletes it and releases one reference of its parent, 2 to 1, so the athlete
    // survives. The athlete's own close then takes the last one.
    athlete->incrementReference();
    athlete->incrementReference();
    athlete->addChildDocument(workout);
    workout->incrementReference();

    workout->unsafeCloseDocument();
    EXPECT_FALSE(TestDocument::isAlive(workout));
    ASSERT_TRUE(TestDocument::isAlive(athlete));
    EXPECT_EQ(athlete->referenceCount(), 1u);
    EXPECT_TRUE(athlete->children().empty());

    athlete->unsafeCloseDocument();
    EXPECT_FALSE(TestDocument::isAlive(athlete));
}

TEST_F(DocumentBaseTest, ClosingAChildCanCloseTheWholeTree)
{
    auto* home = new TestDocument("/data/ZYL4.zyl4home", "homedocument");
    auto* athlete = new TestDocument("/data/a/a.zyl4athlete", "athletedocument");
    auto* workout = new TestDocument("/data/a/2020/w.zyl4", "workoutdocument");
    // With one reference each, closing the leaf runs up the whole tree: the workout reaches zero
    // and releases the athlete, which reaches zero and releases the home.
    for (TestDocument* document : {home, athlete, workout})
        document->incrementReference();
    home->addChildDocument(athlete);
    athlete->addChildDocument(workout);
    // Taken after the three are made, so the check measures only the difference and does not
    // depend on other documents that may be alive.
    int const before = TestDocument::aliveCount();

    workout->unsafeCloseDocument();
    EXPECT_EQ(TestDocument::aliveCount(), before - 3);
}

// Closing a parent closes its children; their close must not release the half-destroyed parent
// again (which would close and delete it a second time) nor loop.
TEST_F(DocumentBaseTest, DestroyingAParentClosesEveryReferenceOfItsChildrenOnce)
{
    auto* athlete = new TestDocument("/data/a/a.zyl4athlete", "athletedocument");
    auto* first = new TestDocument("/data/a/2020/1.zyl4", "workoutdocument");
    auto* second = new TestDocument("/data/a/2020/2.zyl4", "workoutdocument");
    auto* never = new TestDocument("/data/a/2020/3.zyl4", "workoutdocument");
    athlete->incrementReference();
    // The children cover three cases: one reference, three references, and none at all. A single
    // close of the parent has to delete each of them, whatever its count.
    first->incrementReference();
    second->incrementReference();
    second->incrementReference();
    second->incrementReference();
    athlete->addChildDocument(first);
    athlete->addChildDocument(second);
    athlete->addChildDocument(never);
    athlete->addChildDocument(first); // the same child twice

    athlete->unsafeCloseDocument();
    // The documents are gone by now, so only their addresses are used; nothing may be read through
    // these pointers.
    for (TestDocument* document : {athlete, first, second, never})
        EXPECT_FALSE(TestDocument::isAlive(document));
}

TEST_F(DocumentBaseTest, ATreeCanBeClosedOnAWorkerThread)
{
    auto* athlete = new TestDocument("/data/a/a.zyl4athlete", "athletedocument");
    athlete->incrementReference();
    // Eight children with one reference each, plus the athlete, make the nine documents that must
    // be gone after the join.
    for (int i = 0; i < 8; ++i) {
        auto* workout = new TestDocument("/data/a/2020/" + std::to_string(i) + ".zyl4", "workoutdocument");
        workout->incrementReference();
        athlete->addChildDocument(workout);
    }
    int const before = TestDocument::aliveCount();
    std::thread worker([athlete] { athlete->unsafeCloseDocument(); });
    worker.join();
    EXPECT_EQ(TestDocument::aliveCount(), before - 9);
}

TEST_F(DocumentBaseTest, SafeCloseClosesOnlyDocumentsTheApplicationKnows)
{
    auto* unknown = new TestDocument("/data/u.zyl4");
    // The application was not told of this document, so the call leaves it alone and the test
    // still has to delete it.
    unknown->safeCloseDocument();
    EXPECT_TRUE(TestDocument::isAlive(unknown));

    auto* known = new TestDocument("/data/k.zyl4");
    app.openDocument(known);
    known->safeCloseDocument();
    EXPECT_FALSE(TestDocument::isAlive(known));
    // Only the pointer value is passed; the document was already deleted by the close.
    app.forgetDocument(known);
    delete unknown;
}

TEST_F(DocumentBaseTest, ClosingSavesAModifiedDocumentAndLogsAFailedSave)
{
    auto* saved = new TestDocument("/data/saved.zyl4");
    saved->setDocumentModified(true);
    std::vector<unsigned int> hints;
    // Collects the hints of the first close, which must consist of the closing hint alone, even
    // though the document was modified.
    app.setUpdateHook([&hints](unsigned int h, VXObject*) { hints.push_back(h); });
    saved->unsafeCloseDocument();
    EXPECT_EQ(hints, std::vector<unsigned int>{HINT_DOCUMENTCLOSING});
    EXPECT_EQ(app.logText().find("failed"), std::string::npos);

    auto* failing = new TestDocument("/data/failing.zyl4");
    failing->setDocumentModified(true);
    // Makes the save fail with this text. The log must then hold both the path and the reason, so
    // that a reader can tell which document was not saved.
    failing->setFailSave("The disk is full.");
    failing->unsafeCloseDocument();
    std::string const log = app.logText();
    EXPECT_NE(log.find("/data/failing.zyl4"), std::string::npos) << log;
    EXPECT_NE(log.find("The disk is full."), std::string::npos) << log;
}

TEST_F(DocumentBaseTest, LinkedChartOperations)
{
    TestDocument document("/data/a/a.zyl4athlete", "athletedocument");
    document.setHasCharts(true);
    // A reference to the document's own list, so each change made by the calls below can be seen
    // through it.
    VXChartList& list = *document.charts();
    list = {"/lib/One.zyl4chart", "/lib/Two.zyl4chart"};

    // Differs from the first entry only in case, so it counts as already linked and the size stays
    // 2.
    document.addChart("athletedocument", "", "/LIB/one.zyl4chart", "");
    EXPECT_EQ(list.size(), 2u);
    // The last argument names the chart to insert after, again ignoring case. After "Two" is the
    // end of the list; after "One", in the next call, is the second place. A name that is not in
    // the list puts the chart at the end.
    document.addChart("athletedocument", "", "/lib/Three.zyl4chart", "/lib/two.ZYL4CHART");
    EXPECT_EQ(list.back(), "/lib/Three.zyl4chart");
    document.addChart("athletedocument", "", "/lib/Between.zyl4chart", "/lib/One.zyl4chart");
    EXPECT_EQ(*std::next(list.begin()), "/lib/Between.zyl4chart");
    document.addChart("athletedocument", "", "/lib/Four.zyl4chart", "/lib/Missing.zyl4chart");
    EXPECT_EQ(list.back(), "/lib/Four.zyl4chart");
    EXPECT_FALSE(document.documentModified());
    EXPECT_TRUE(document.isChartLinked("athletedocument", "", "/lib/THREE.zyl4chart"));

    // Puts a second spelling of the first chart into the list directly, past the check in
    // addChart. One unlink must remove both, and it is the only save counted so far.
    list.push_back("/lib/one.zyl4chart");
    document.unlinkChart("athletedocument", "", "/lib/One.zyl4chart");
    EXPECT_FALSE(document.isChartLinked("athletedocument", "", "/lib/One.zyl4chart"));
    EXPECT_EQ(document.saveCount(), 1);

    document.setChartOrder("athletedocument", "", {"/lib/Z.zyl4chart"});
    EXPECT_EQ(list, (VXChartList{"/lib/Z.zyl4chart"}));
    // The argument is the document's own list. Clearing the target before reading the argument
    // would lose the order, so this must leave the list as it was.
    document.setChartOrder("athletedocument", "", list);
    EXPECT_EQ(list, (VXChartList{"/lib/Z.zyl4chart"}));

    // No charts were set up for this document. Unlinking still counts one save, and asking for a
    // link answers false.
    TestDocument without("/data/x.zyl4");
    without.unlinkChart("workoutdocument", "Run", "/lib/Z.zyl4chart");
    EXPECT_EQ(without.saveCount(), 1);
    EXPECT_FALSE(without.isChartLinked("workoutdocument", "Run", "/lib/Z.zyl4chart"));
}

TEST_F(DocumentBaseTest, ReadOnlyDocumentsRefuseSaving)
{
    TestDocument document("/lib/chart.zyl4chart");
    // The flag is set first, so the following request to mark the document modified has no effect.
    document.setReadOnly(true);
    document.setDocumentModified(true);
    EXPECT_FALSE(document.documentModified());
    std::string error;
    EXPECT_FALSE(document.saveDocument(error));
    EXPECT_EQ(error, "Document is flagged read-only.");
}

class RecordingDocument : public TestDocument {
public:
    using TestDocument::TestDocument;
    // Notes the child and does not call the base class, so the walk towards the ancestors ends
    // here.
    void unsafeUpdateFromChildDocument(VXDocumentBase* child) override { updatedFrom.push_back(child); }
    std::vector<VXDocumentBase*> updatedFrom;
};

TEST_F(DocumentBaseTest, ChildChangesReachTheAncestors)
{
    RecordingDocument home("/data/ZYL4.zyl4home");
    TestDocument athlete("/data/a/a.zyl4athlete");
    TestDocument workout("/data/a/2020/w.zyl4");
    TestDocument stranger("/data/s.zyl4");
    home.addChildDocument(&athlete);
    athlete.addChildDocument(&workout);

    // A document that is not a child of the athlete is ignored. For a real child the athlete
    // reports itself, not the workout, to its own parent.
    athlete.unsafeUpdateFromChildDocument(&stranger);
    EXPECT_TRUE(home.updatedFrom.empty());
    athlete.unsafeUpdateFromChildDocument(&workout);
    EXPECT_EQ(home.updatedFrom, std::vector<VXDocumentBase*>{&athlete});

    // Closing a parent deletes its children, and these are on the stack, so the links are undone
    // from the bottom up.
    athlete.removeChildDocument(&workout);
    home.removeChildDocument(&athlete);
}

TEST_F(DocumentBaseTest, UnitsComeFromTheParent)
{
    TestDocument orphan;
    // Without a parent even a real tag yields the address of the shared null units, not a null
    // pointer.
    EXPECT_EQ(orphan.unitsWithTag("WATTS"), &nullUnits);
}

} // namespace
