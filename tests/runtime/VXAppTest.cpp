/*
 * Checks the application object through TestApp, a subclass that can be built inside a test.
 * Constructing an application publishes it through process-wide pointers, and destroying it takes
 * them back, so the tests keep their application in a local scope and leave nothing published for
 * the next one. The construction tests watch that publishing and the deletion order, which small
 * recording subclasses write to a shared log. The later tests ask one application for fonts,
 * colours, documents, flags, actions and path comparisons, and compare the answers with fixed
 * tables.
 */
#include "TestApp.h"
#include "TestFontFactory.h"
#include "TestMutex.h"

#include "runtime/VXClass.h"
#include "runtime/VXThread.h"
#include "widgets/VXFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// --- Construction and destruction ---

std::vector<std::string> gDeleted;

// The suffix is worked out at the moment of deletion, so the log also shows that the application
// was still published when the thread went away.
class NamedThread : public VXThread {
public:
    explicit NamedThread(std::string const& name) : VXThread(name) {}
    ~NamedThread() override { gDeleted.push_back(tag() + (theVXApp() ? " (app set)" : " (no app)")); }
};

// The tag is read on deletion, not on construction, so a tag set later still appears: "document"
// is logged as "mutex document".
class NamedMutex : public TestMutex {
public:
    ~NamedMutex() override { gDeleted.push_back("mutex " + tag()); }
};

class NamedFontFactory : public TestFontFactory {
public:
    ~NamedFontFactory() override { gDeleted.push_back("fonts"); }
};

// Puts recording objects into the slots the application owns, so that deleting the application
// fills gDeleted.
class OwningApp : public TestApp {
public:
    OwningApp()
    {
        _upgradeThread = new NamedThread("upgradezyl3");
        _importFilesThread = new NamedThread("importfiles");
        _quenlorThread = new NamedThread("quenlor");
        // The base constructor has run by now and may have filled this slot, so the old object is
        // deleted before the pointer is overwritten; otherwise it would leak. Deleting null is
        // harmless. The font factory below is treated the same way.
        delete _documentMutex;
        _documentMutex = new NamedMutex;
        _documentMutex->setTag("document");
        delete _fontFactory;
        _fontFactory = new NamedFontFactory;
    }
    // Runs while the object is still a whole OwningApp; after this body, virtual calls reach only
    // the base classes' versions.
    ~OwningApp() override { joinWorkers(); }
};

TEST(VXApp, DestructionDeletesOwnedObjectsInOrderThenUnpublishes)
{
    // The log is global, so a repeated run in the same process would otherwise start with the old
    // entries.
    gDeleted.clear();
    auto* app = new OwningApp;
    // Every layer's view of the application is the one object.
    EXPECT_EQ(theVXApp(), app);
    EXPECT_EQ(theAppHost(), app);
    EXPECT_EQ(theDocumentHost(), app);
    EXPECT_EQ(theVXPlatform(), app);
    delete app;
    EXPECT_EQ(theVXApp(), nullptr);
    EXPECT_EQ(theAppHost(), nullptr);
    EXPECT_EQ(theDocumentHost(), nullptr);
    EXPECT_EQ(theVXPlatform(), nullptr);
    // The threads first, then the application's fonts, then the documents' mutex, which the
    // document host below it owns.
    EXPECT_EQ(gDeleted, (std::vector<std::string>{"upgradezyl3 (app set)", "importfiles (app set)",
                                                  "quenlor (app set)", "fonts", "mutex document"}));
}

TEST(VXApp, FirstApplicationObjectStaysPublished)
{
    // The test rests on this: with an application already published, the first one below would not
    // become the published one.
    ASSERT_EQ(theVXApp(), nullptr);
    {
        TestApp first;
        {
            // Destroyed at the end of the inner scope, before the first. An application that was
            // never published must not clear the pointer to the one that is.
            TestApp second;
            EXPECT_EQ(theVXApp(), &first);
            EXPECT_NE(second.documentMutex(), nullptr);
        }
        EXPECT_EQ(theVXApp(), &first);
    }
    EXPECT_EQ(theVXApp(), nullptr);
}

TEST(VXApp, MakesFontFactoryAndDocumentMutexByClassName)
{
    TestApp app;
    // The cast gives null both for a missing mutex and for one of another class, so one check
    // covers both.
    ASSERT_NE(dynamic_cast<TestMutex*>(app.documentMutex()), nullptr);
    EXPECT_EQ(app.documentMutex()->tag(), "document");
    EXPECT_EQ(app.homeDocument(), nullptr);
    EXPECT_EQ(app.settingsDocument(), nullptr);
}

TEST(VXApp, UnregisteredClassesLeaveServicesNullWithoutCrashing)
{
    // With the head of the class list set to null, no class can be found by name. The inner scope
    // makes the application live and die in that state. The checks inside are EXPECT, because a
    // failing ASSERT would return before the list is put back and leave later tests without
    // classes.
    auto* saved = VXClass::_mapClasses;
    VXClass::_mapClasses = nullptr;
    {
        TestApp app;
        EXPECT_EQ(app.documentMutex(), nullptr);
        EXPECT_EQ(app.font(100, false, false, false), nullptr);
        EXPECT_EQ(app.font("h1"), nullptr);
    }
    VXClass::_mapClasses = saved;
}

// --- Fonts and colours ---

TEST(VXApp, FontsByStyleName)
{
    // The sizes are twelfths of the standard 100: h1 and h2 are 13/12 (108.33333), h3 and h5
    // 10/12, h4 14/12 and h6 11/12. Style names are case-sensitive, so "H2" gets the plain
    // standard font, as do the empty and unknown names.
    struct Case {
        char const* style;
        float size;
        bool bold;
    };
    TestApp app;
    for (Case c : {Case{"h1", 108.33333f, false}, Case{"h2", 108.33333f, true}, Case{"h3", 83.33333f, false},
                   Case{"h4", 116.66667f, false}, Case{"h5", 83.33333f, true}, Case{"h6", 91.66667f, false},
                   Case{"H2", 100.0f, false}, Case{"", 100.0f, false}, Case{"default", 100.0f, false}}) {
        VXFont* font = app.font(c.style);
        ASSERT_NE(font, nullptr) << c.style;
        // An exact comparison, so the literals above must round to the same float as the
        // application's own sizes.
        EXPECT_EQ(font->size(), c.size) << c.style;
        EXPECT_EQ(font->bold(), c.bold) << c.style;
        EXPECT_FALSE(font->italic());
        EXPECT_FALSE(font->fixed());
        // Several names share one cached font, as "H2" and "default" do here, so the tag follows
        // the latest request and has to be read before the next lookup.
        EXPECT_EQ(font->tag(), c.style);
    }
}

TEST(VXApp, FontsAreCachedByTheFactory)
{
    TestApp app;
    VXFont* standard = app.font(100, false, false, false);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(app.font(100, false, false, false), standard);
    EXPECT_EQ(app.font("anything"), standard);
    // From here each lookup changes one argument of the standard font. A cache key that left that
    // argument out would hand back the standard font again.
    EXPECT_NE(app.font(100, true, false, false), standard);
    EXPECT_NE(app.font(100, false, true, false), standard);
    EXPECT_NE(app.font(100, false, false, true), standard);
    EXPECT_NE(app.font(150, false, false, false), standard);
    // A style name and the same attributes spelled out lead to one cached object.
    EXPECT_EQ(app.font("h2"), app.font(108.33333f, true, false, false));
}

TEST(VXApp, ColorsOutOfTableAreBlack)
{
    TestApp app;
    // 0, 12 and 33 are valid positions, but a plain TestApp has an empty table, so they fall back
    // to black just like -1 and 1000.
    for (int index : {-1, 0, 12, 33, 34, 1000}) {
        VXColor const c = app.color(static_cast<VXApp::ColorEnum>(index));
        EXPECT_EQ(c.red(), 0.0f);
        EXPECT_EQ(c.green(), 0.0f);
        EXPECT_EQ(c.blue(), 0.0f);
        EXPECT_EQ(c.alpha(), 1.0f);
    }
}

TEST(VXApp, ColorsComeFromAFilledTableAndOutOfRangeIsBlack)
{
    // Each entry's red byte equals its index, so a colour read back tells which entry it came
    // from: index 33 must give red 33.
    class FilledApp : public TestApp {
    public:
        FilledApp()
        {
            for (int i = 0; i < ColorCount; ++i)
                _colors.push_back(VXColor::colorWithBytes(static_cast<unsigned char>(i), 0, 0, 255));
        }
        ~FilledApp() override { joinWorkers(); }
    } app;
    EXPECT_TRUE(app.color(VXApp::ColorText) == VXColor::colorWithBytes(0, 0, 0, 255));
    EXPECT_TRUE(app.color(VXApp::ColorRoute) == VXColor::colorWithBytes(33, 0, 0, 255));
    for (int index : {-1, 34})
        EXPECT_TRUE(app.color(static_cast<VXApp::ColorEnum>(index)) == colorBlack) << index;
}

// --- Documents and flags ---

TEST(VXApp, DocumentSettersKeepTheFirstUntilCleared)
{
    TestApp app;
    // These addresses are made up and point to no object. The test only compares them, and it
    // clears both documents before the application is destroyed.
    auto* homeA = reinterpret_cast<VXHomeDocument*>(0x1000);
    auto* homeB = reinterpret_cast<VXHomeDocument*>(0x2000);
    app.setHomeDocument(homeA);
    // Ignored, since the slot is taken; only null frees it for another document.
    app.setHomeDocument(homeB);
    EXPECT_EQ(app.homeDocument(), homeA);
    app.setHomeDocument(nullptr);
    EXPECT_EQ(app.homeDocument(), nullptr);
    app.setHomeDocument(homeB);
    EXPECT_EQ(app.homeDocument(), homeB);
    app.setHomeDocument(nullptr);

    auto* settingsA = reinterpret_cast<VXSettingsDocument*>(0x3000);
    auto* settingsB = reinterpret_cast<VXSettingsDocument*>(0x4000);
    app.setSettingsDocument(settingsA);
    app.setSettingsDocument(settingsB);
    EXPECT_EQ(app.settingsDocument(), settingsA);
    app.setSettingsDocument(nullptr);
    app.setSettingsDocument(settingsB);
    EXPECT_EQ(app.settingsDocument(), settingsB);
    app.setSettingsDocument(nullptr);
}

TEST(VXApp, DeveloperModeComesFromTheEnvironment)
{
    TestApp app;
    char const* saved = std::getenv("ZYL4_DEVELOPER");
    // Copied at once, because changing the environment may invalidate the pointer from getenv.
    // Afterwards that pointer is only tested for null.
    std::string const previous = saved ? saved : "";
    unsetenv("ZYL4_DEVELOPER");
    EXPECT_FALSE(app.isDeveloperMachine());
    // The variable is read again on every call, so one application can serve all cases. A variable
    // that is set but empty counts as off, like "0".
    for (auto [value, expected] : {std::pair{"1", true}, std::pair{"yes", true}, std::pair{"0", false},
                                   std::pair{"", false}}) {
        setenv("ZYL4_DEVELOPER", value, 1);
        EXPECT_EQ(app.isDeveloperMachine(), expected) << value;
    }
    // Keeps a variable that was unset apart from one that was empty.
    if (saved)
        setenv("ZYL4_DEVELOPER", previous.c_str(), 1);
    else
        unsetenv("ZYL4_DEVELOPER");
}

TEST(VXApp, CoreDefaultsOfOverridableOperations)
{
    TestApp app;
    EXPECT_EQ(app.testHandler(), 0);
    EXPECT_EQ(app.searchForTessendorfiaDat(), "");
    EXPECT_EQ(app.platformPathToUniformPath("Athlete/2014/w.zyl4"), "Athlete/2014/w.zyl4");
    EXPECT_EQ(app.uniformPathToPlatformPath("Athlete/2014/w.zyl4"), "Athlete/2014/w.zyl4");
}

// --- Action map ---

TEST(VXApp, HelpButtonsOpenTheirVideos)
{
    TestApp app;
    // The third argument plays no part for these buttons; the name and the event must both match,
    // in exact letter case.
    EXPECT_TRUE(app.action("qlhelp", "clicked", "ignored"));
    EXPECT_TRUE(app.action("tagshelp", "clicked", ""));
    EXPECT_FALSE(app.action("QLHELP", "clicked", ""));
    EXPECT_FALSE(app.action("ok", "clicked", ""));
    EXPECT_FALSE(app.action("qlhelp", "changed", ""));
    EXPECT_FALSE(app.action("", "clicked", ""));

    std::vector<std::string> const launched = app.launchedAddresses();
    // Two launches from six calls, so the refused actions opened nothing.
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_NE(launched[0], launched[1]);
    for (std::string const& address : launched) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
        EXPECT_NE(address.find("/watch?v="), std::string::npos) << address;
    }
}

// --- Path order ---

TEST(VXApp, ComparePathsOrdersByFolderThenNameThenExtension)
{
    // The expected value is exactly -1, 0 or 1. The folder decides first: "/d/x/y.zyl4" comes
    // after "/d/z.zyl4" although y sorts before z, because "/d/x" follows "/d". Then the name
    // decides, so "a.zyl4" precedes "b.fit", and the extension last. An empty folder or extension
    // sorts first.
    struct Case {
        char const* a;
        char const* b;
        int expected;
    };
    TestApp app;
    for (Case c : {
             Case{"/d/A.zyl4", "/d/a.ZYL4", 0},
             Case{"/d/x/y.zyl4", "/d/z.zyl4", 1},
             Case{"/d/z.zyl4", "/d/x/y.zyl4", -1},
             Case{"/d/b.fit", "/d/b.zyl4", -1},
             Case{"/d/b.zyl4", "/d/b.fit", 1},
             Case{"/d/a/x.fit", "/d/B/a.fit", -1},
             Case{"/D/x.fit", "/d/y.fit", -1},
             Case{"/d/b", "/d/b.fit", -1},
             Case{"/d/a.zyl4", "/d/b.fit", -1},
             Case{"a.fit", "b.fit", -1},
             Case{"x.fit", "/d/x.fit", -1},
             Case{"/d/Ä/x.fit", "/d/ä/y.fit", -1},
         }) {
        EXPECT_EQ(app.comparePaths(c.a, c.b), c.expected) << c.a << " <> " << c.b;
    }
}

TEST(VXApp, ComparePathsIsAConsistentOrder)
{
    TestApp app;
    std::vector<std::string> paths = {"/d/z.zyl4", "/d/x/y.zyl4", "/d/b.fit", "/d/B.zyl4", "/d/a/b/c.fit",
                                      "/d/a/b.fit", "/e/a.fit", "/d/b", "/d/x/a.fit", "/d/X/z.fit"};
    for (std::string const& a : paths) {
        EXPECT_EQ(app.comparePaths(a, a), 0);
        // Swapping the arguments must flip the sign; std::sort has undefined behaviour with a
        // comparison that contradicts itself.
        for (std::string const& b : paths)
            EXPECT_EQ(app.comparePaths(a, b), -app.comparePaths(b, a)) << a << " <> " << b;
    }
    std::sort(paths.begin(), paths.end(),
              [&app](std::string const& a, std::string const& b) { return app.comparePaths(a, b) < 0; });
    // No two of these paths are equal when letter case is ignored, so there is only one right
    // result even though std::sort is not stable. "/d/x" and "/d/X" count as one folder, so their
    // files are interleaved by name.
    EXPECT_EQ(paths, (std::vector<std::string>{"/d/b", "/d/b.fit", "/d/B.zyl4", "/d/z.zyl4", "/d/a/b.fit",
                                               "/d/a/b/c.fit", "/d/x/a.fit", "/d/x/y.zyl4", "/d/X/z.fit",
                                               "/e/a.fit"}));
}

} // namespace
