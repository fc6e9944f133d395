/*
 * Checks how a chart document is written to bytes and read back, and what remains of it when the
 * bytes are damaged. A file is a ten-byte magic, the struct 400 with the level, the class name and
 * the configuration, and a fixed four-byte end. The tests build such files with an encoder or by
 * hand and load them under a chosen path, since folder and level can both decide which
 * configuration is made. Writing and loading also touch the home document, which records the tags
 * of saved charts and knows the library folder. The last test replaces the configuration while a
 * second thread reads its links.
 */
#include "ChartTestSupport.h"
#include "TestImage.h"

#include "charts/VXAthleteGraphConfig.h"
#include "charts/VXMapPanelConfig.h"
#include "charts/VXWorkoutGraphConfig.h"
#include "home/VXChartLibraryItem.h"
#include "runtime/VXDecoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string const magic("zyl4chart\x1A", 10);
// The length is given because the last byte is zero: without it the string would end after three
// bytes.
std::string const documentBase("\xA4\xB2\x02\x00", 4);

// A chart file of the given struct 400 body.
std::string chartFile(VXEncoder& chart)
{
    return magic + archiveBytes(chart) + documentBase;
}

// Accepts nothing until the given number of writes have succeeded.
class FailingWriter : public VXWriter {
public:
    explicit FailingWriter(int goodWrites) : _goodWrites(goodWrites) {}
    bool writeBytes(unsigned char const* bytes, unsigned int length) override
    {
        // Lets the first calls through and refuses the rest. With 1 the first call finds 1 and
        // passes, the second finds 0 and fails without adding any bytes.
        if (_goodWrites-- <= 0)
            return false;
        written.append(reinterpret_cast<char const*>(bytes), length);
        return true;
    }
    bool writeBytes(std::string const& bytes) override
    {
        // Goes through the other overload so that both kinds of write use up the same count.
        return writeBytes(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
    }
    std::string written;

private:
    int _goodWrites;
};

class VXChartDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = (fs::path(app.tempFolder()) / "data").string();
        fs::create_directories(data);
        home = std::make_unique<ChartTestHome>((fs::path(data) / "ZYL4.zyl4home").string());
        app.setHomeDocument(home.get());
    }
    // The home document is declared after the app and so is destroyed before it. Taking it out
    // here keeps the app from holding a pointer to a deleted object.
    void TearDown() override { app.setHomeDocument(nullptr); }

    TestApp app;
    std::string data;
    std::unique_ptr<ChartTestHome> home;
};

TEST_F(VXChartDocumentTest, WriteAndLoadRoundTripByteForByte)
{
    TestChartDocument chart;
    chart.setDocumentType("athletedocument");
    auto* graph = new VXAthleteGraphConfig;
    graph->setTags({"Run", "Power"});
    graph->newDataSeries()->setExpr("power");
    graph->yAxisConfig("WATTS");
    chart.setPanelConfig(graph);
    std::string const bytes = chartBytes(chart);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.substr(0, 10), magic);
    // The tag of struct 400, low seven bits first: 0x84 gives 4 and 0x19 gives 25 * 128 = 3200,
    // together 3204 = 400 * 8 + 4.
    EXPECT_EQ(bytes.substr(10, 2), "\x84\x19");
    EXPECT_EQ(bytes.substr(bytes.size() - 4), documentBase);

    TestChartDocument back;
    std::string error;
    ASSERT_TRUE(loadChart(back, bytes, error)) << error;
    EXPECT_EQ(back.documentLevel(), "athletedocument");
    ASSERT_NE(back.config(), nullptr);
    EXPECT_EQ(back.config()->typeName(), "VXAthleteGraphConfig");
    EXPECT_EQ(back.config()->tag(), "Power.zyl4chart");
    EXPECT_EQ(back.documentTitle(), "Power");
    EXPECT_EQ(chartBytes(back), bytes);
    // Loading gave the other configuration its file name as tag, so this one gets the same before
    // the documents are compared.
    graph->setTag("Power.zyl4chart");
    EXPECT_TRUE(back == chart);
}

TEST_F(VXChartDocumentTest, DocumentWithoutConfigurationWritesTheTypeOnly)
{
    TestChartDocument chart;
    chart.setDocumentType("workoutdocument");
    std::string const bytes = chartBytes(chart);
    VXEncoder expected(400);
    expected.encode(992u, std::string("workoutdocument"));
    EXPECT_EQ(bytes, chartFile(expected));
    TestChartDocument other;
    other.setDocumentType("workoutdocument");
    // Two documents without a configuration do not count as equal even when their levels match,
    // and such a document always counts as different from its reference.
    EXPECT_FALSE(chart == other);
    EXPECT_TRUE(chart.isDifferent());
    EXPECT_EQ(chart.linkedCharts("", ""), nullptr);
}

TEST_F(VXChartDocumentTest, FailedMagicWriteIsAFailedSave)
{
    TestChartDocument chart;
    chart.setPanelConfig(new VXMapPanelConfig);
    FailingWriter refuseAll(0);
    EXPECT_FALSE(chart.writeDocument(&refuseAll));
    EXPECT_TRUE(refuseAll.written.empty());
    // Takes the magic and fails on what follows, so a failure after a good start must be reported
    // too.
    FailingWriter magicOnly(1);
    EXPECT_FALSE(chart.writeDocument(&magicOnly));
    // A save that failed must not leave a usage record behind in the home document.
    EXPECT_EQ(home->modifiedCount(), 0);
}

TEST_F(VXChartDocumentTest, DamagedStarts)
{
    struct Case {
        char const* what;
        std::string bytes;
    };
    VXEncoder base(4900);
    VXEncoder chart(400);
    chart.encode(992u, std::string("athletedocument"));
    // Each case breaks one thing. "zyl4chartX" has the right length and a good chart after it, so
    // only the tenth byte is wrong. With 4900 first a good chart does follow, but the struct right
    // after the magic has to be the chart.
    for (Case const& c : {Case{"nine bytes", magic.substr(0, 9)}, Case{"no 0x1A", "zyl4chartX" + archiveBytes(chart)},
                          Case{"magic only", magic}, Case{"4900 first", magic + archiveBytes(base) + archiveBytes(chart)},
                          Case{"empty", ""}}) {
        TestChartDocument document;
        std::string error;
        EXPECT_FALSE(loadChart(document, c.bytes, error)) << c.what;
        EXPECT_EQ(error, "Invalid chart file.") << c.what;
        EXPECT_EQ(document.documentLevel(), "invaliddocument") << c.what;
        EXPECT_EQ(document.config(), nullptr) << c.what;
    }
}

TEST_F(VXChartDocumentTest, DocumentTypeForms)
{
    struct Case {
        int stored;
        char const* level;
        bool ok;
    };
    for (Case const& c : {Case{2, "athletedocument", true}, Case{3, "workoutdocument", true},
                          Case{7, "invaliddocument", false}}) {
        VXEncoder chart(400);
        // The level as a number and not as text: 2 and 3 name the two levels, 7 names none. The
        // load then fails, although the configuration after it is still read.
        chart.encode(992u, c.stored);
        chart.encode(401u, std::string("VXMapPanelConfig"));
        chart.structArchive(402);
        TestChartDocument document;
        std::string error;
        EXPECT_EQ(loadChart(document, chartFile(chart), error), c.ok) << c.stored;
        EXPECT_EQ(document.documentLevel(), c.level);
        if (!c.ok) {
            EXPECT_EQ(error, "Invalid chart document type. Must be either athletedocument or workoutdocument.");
            EXPECT_NE(document.config(), nullptr); // what was read stays
        }
    }
}

TEST_F(VXChartDocumentTest, OnlyPanelConfigurationsAreMadeFromAFile)
{
    // Registered classes that are not panel configurations: never created from a chart file.
    for (char const* name : {"BVImage", "VXGraphConfig", "NoSuchClass"}) {
        VXEncoder chart(400);
        // The graphs' base name stands for the kind of the chart's level; without one it names none.
        if (std::string(name) != "VXGraphConfig")
            chart.encode(992u, std::string("workoutdocument"));
        chart.encode(401u, std::string(name));
        chart.structArchive(402)->encode(VXImage::fieldPicture, std::string("x"));
        // Taken before the load and compared after it, so an image made from the class name and
        // left alive would show.
        int const images = TestImage::liveCount();
        TestChartDocument document;
        std::string error;
        EXPECT_FALSE(loadChart(document, chartFile(chart), error)) << name;
        EXPECT_EQ(error, std::string("Invalid chart document. Object name '") + name + "' not recognized.");
        EXPECT_EQ(TestImage::liveCount(), images) << name;
        EXPECT_EQ(document.config(), nullptr);
    }
    VXEncoder unnamed(400);
    unnamed.encode(992u, std::string("workoutdocument"));
    // A configuration without any class name has an error message of its own, unlike one with an
    // unknown name.
    unnamed.structArchive(402);
    TestChartDocument document;
    std::string error;
    EXPECT_FALSE(loadChart(document, chartFile(unnamed), error));
    EXPECT_EQ(error, "Invalid chart document. Object name not specified.");
}

TEST_F(VXChartDocumentTest, ConfigurationBeforeItsClassNameIsIgnored)
{
    VXEncoder chart(400);
    chart.encode(992u, std::string("athletedocument"));
    chart.structArchive(402);
    // Nested structs follow the fields, so build the out-of-order file by hand.
    std::string const bytes = archiveBytes(chart);
    // The tag works out as 11 + 25 * 128 = 3211 = 401 * 8 + 3, where the 3 marks text as the 4
    // marks a struct. With one length byte and the 20 letters of the name the field takes 23
    // bytes.
    std::string field = "\x8b\x19"; // 401 as text
    std::string const className = "VXAthleteGraphConfig";
    field += static_cast<char>(className.size());
    field += className;
    std::string inner = bytes.substr(3) + field; // body of 400 after its tag and one-byte length
    // The length is written as a single byte below, which holds only up to 127. Beyond that it
    // would need a second byte and the file would be damaged in another way than meant.
    ASSERT_LT(inner.size(), 128u);
    std::string const file = magic + std::string("\x84\x19", 2) + static_cast<char>(inner.size()) + inner + documentBase;
    TestChartDocument document;
    std::string error;
    // When the configuration comes by, no class is known yet and it is passed over. The name that
    // follows finds nothing left to fill, so the load ends without a configuration.
    EXPECT_FALSE(loadChart(document, file, error));
    EXPECT_EQ(error, "Invalid chart document. Object name 'VXAthleteGraphConfig' not recognized.");
}

TEST_F(VXChartDocumentTest, StoredGraphBaseNameTakesTheKindFromTheFolderOrTheLevel)
{
    VXEncoder chart(400);
    chart.encode(992u, std::string("workoutdocument"));
    chart.encode(401u, std::string("VXGraphConfig"));
    chart.structArchive(402);
    std::string const file = chartFile(chart);
    TestChartDocument workout("/data/Chart Library/Workout/Power.zyl4chart");
    std::string error;
    // The path given to the reader decides, not the one the document was made with.
    ASSERT_TRUE(loadChart(workout, file, error, "/data/Library/Workout/Power.zyl4chart")) << error;
    EXPECT_EQ(workout.config()->typeName(), "VXWorkoutGraphConfig");
    TestChartDocument athlete;
    // The file's level says workout, yet the Athlete folder wins.
    ASSERT_TRUE(loadChart(athlete, file, error, "/x/Views/Athlete/Power.zyl4chart"));
    EXPECT_EQ(athlete.config()->typeName(), "VXAthleteGraphConfig");
    // Outside those folders the chart's own level tells the kind, as for a pack's bare entry name.
    for (char const* path : {"/x/Power.zyl4chart", "/data/Chart Library/Workout/Power.zyl4chart", "Power.zyl4chart"}) {
        TestChartDocument elsewhere;
        ASSERT_TRUE(loadChart(elsewhere, file, error, path)) << path << ": " << error;
        EXPECT_EQ(elsewhere.config()->typeName(), "VXWorkoutGraphConfig") << path;
    }
    // A level stored after the class name tells it too.
    VXEncoder late(400);
    late.encode(401u, std::string("VXGraphConfig"));
    late.encode(992u, std::string("athletedocument"));
    // The level still comes before the configuration itself, which is when the kind has to be
    // known.
    late.structArchive(402);
    TestChartDocument athleteLate;
    ASSERT_TRUE(loadChart(athleteLate, chartFile(late), error, "Power.zyl4chart")) << error;
    EXPECT_EQ(athleteLate.config()->typeName(), "VXAthleteGraphConfig");
    // With neither a folder nor a level nothing tells it.
    VXEncoder unlevelled(400);
    unlevelled.encode(401u, std::string("VXGraphConfig"));
    unlevelled.structArchive(402);
    TestChartDocument nowhere;
    EXPECT_FALSE(loadChart(nowhere, chartFile(unlevelled), error, "/x/Power.zyl4chart"));
    EXPECT_EQ(error, "Invalid chart document. Object name 'VXGraphConfig' not recognized.");
}

TEST_F(VXChartDocumentTest, LibraryChartsAreReadOnlyEvenWhenTheLoadFails)
{
    std::string const library = home->chartLibraryDirectory("");
    ASSERT_FALSE(library.empty());
    TestChartDocument inLibrary(library + "/Workout/Power.zyl4chart");
    std::string error;
    // The bytes are no chart at all, so the read-only state can come only from the path. The same
    // bytes outside the library leave the document writable.
    EXPECT_FALSE(loadChart(inLibrary, "garbage", error));
    EXPECT_TRUE(inLibrary.isReadOnly());
    TestChartDocument outside(data + "/Power.zyl4chart");
    EXPECT_FALSE(loadChart(outside, "garbage", error));
    EXPECT_FALSE(outside.isReadOnly());
}

TEST_F(VXChartDocumentTest, UsageRecordFollowsTheTags)
{
    TestChartDocument chart(data + "/Power.zyl4chart");
    chart.setDocumentType("athletedocument");
    auto* panel = new VXAthleteGraphConfig;
    panel->setTags({"Run"});
    chart.setPanelConfig(panel);
    ASSERT_FALSE(chartBytes(chart).empty());
    // The same tags again: the record already matches, so the home document is not marked modified
    // a second time. Only the changed tags below bring the count to 2.
    ASSERT_FALSE(chartBytes(chart).empty());
    EXPECT_EQ(home->modifiedCount(), 1);
    EXPECT_EQ(home->chartLibraryCache("athletedocument", "Power.zyl4chart").tags(), VXTagSet{"Run"});
    panel->setTags({"Run", "Bike"});
    ASSERT_FALSE(chartBytes(chart).empty());
    EXPECT_EQ(home->modifiedCount(), 2);
}

TEST_F(VXChartDocumentTest, NoHomeDocumentIsNoCrash)
{
    // Undoes what SetUp() set, so that both the usage record on writing and the library check on
    // loading have to do without a home document.
    app.setHomeDocument(nullptr);
    TestChartDocument chart;
    chart.setDocumentType("workoutdocument");
    chart.setPanelConfig(new VXWorkoutGraphConfig);
    std::string const bytes = chartBytes(chart);
    ASSERT_FALSE(bytes.empty());
    TestChartDocument back;
    std::string error;
    EXPECT_TRUE(loadChart(back, bytes, error)) << error;
    EXPECT_FALSE(back.libraryChart());
    EXPECT_FALSE(back.isReadOnly());
}

TEST_F(VXChartDocumentTest, ReferenceCopy)
{
    TestChartDocument chart;
    auto* graph = new VXWorkoutGraphConfig;
    chart.setPanelConfig(graph);
    EXPECT_TRUE(chart.isDifferent());
    // The document keeps a copy as its reference. With the same object on both sides the series
    // added below would change both, and no difference would ever show.
    chart.setOriginalConfig(graph);
    EXPECT_NE(chart.originalConfig(), graph);
    EXPECT_FALSE(chart.isDifferent());
    graph->newDataSeries();
    EXPECT_TRUE(chart.isDifferent());
    chart.clearDocument();
    EXPECT_EQ(chart.config(), nullptr);
    EXPECT_EQ(chart.originalConfig(), nullptr);
    EXPECT_FALSE(chart.compareObjects(colorBlack));
}

TEST_F(VXChartDocumentTest, AConfigurationReplacedWhileAnotherThreadReadsItsLinksStaysWhole)
{
    // An import reads a library chart's links on its worker while the main thread gives the open
    // chart a new configuration, or reads its file again as the platform side does.
    auto withLinks = [](std::list<std::string> const& names) {
        auto* graph = new VXWorkoutGraphConfig;
        for (std::string const& name : names)
            graph->addLinkedChart(name, "");
        return graph;
    };
    // The two lists share no name and differ in length, so a mixture of them can equal neither.
    std::list<std::string> const first = {"Heart Rate.zyl4chart", "Power.zyl4chart", "Cadence.zyl4chart"};
    std::list<std::string> const second = {"Laps.zyl4chart", "Map.zyl4chart"};
    TestChartDocument stored;
    stored.setDocumentType("workoutdocument");
    stored.setPanelConfig(withLinks(second));
    std::string const bytes = chartBytes(stored);
    ASSERT_FALSE(bytes.empty());

    TestChartDocument chart;
    chart.setDocumentType("workoutdocument");
    chart.setPanelConfig(withLinks(first));
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            VXChartList const links = chart.linkedChartsCopy("workoutdocument", "");
            // An empty list is allowed, because clearDocument() leaves the chart without a
            // configuration until the load is through. Anything else must be one of the two lists
            // as a whole.
            if (!links.empty() && links != first && links != second)
                ++torn;
        }
    });
    std::string error;
    bool loaded = true;
    // A failed load ends the loop through the flag and not through an ASSERT, which would leave
    // the test with the thread still running and so end the program. Round 1999 is odd, so the
    // last configuration is the one read from the file, with the second list.
    for (int round = 0; round < 2000 && loaded; ++round) {
        if (round % 2 == 0) {
            chart.setPanelConfig(withLinks(first));
        } else {
            chart.clearDocument();
            loaded = loadChart(chart, bytes, error);
        }
    }
    // Has to come before join(), or the reader would never leave its loop and join() would wait
    // for good. The checks follow once the thread is gone.
    done = true;
    reader.join();
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(chart.linkedChartsCopy("workoutdocument", ""), second);
}

} // namespace
