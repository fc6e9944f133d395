#pragma once

#include "FakePeers.h"
#include "PlainDocument.h"
#include "TestDocument.h"
#include "TestFiles.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "chartviews/VXChartThread.h"
#include "charts/VXAthleteGraphConfig.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParser.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateRange.h"
#include "runtime/VXMemoryReader.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace charttest {

constexpr double NA = DBL_MAX;

// Reads a device file of the shared data into the workout, as an import does.
inline bool loadDeviceFile(VXWorkoutDocument& workout, std::string const& path, std::string& error)
{
    std::string const bytes = readFileBytes(path);
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                          path);
    return workout.loadDocument(&reader, "fit", error);
}

// A host with a metric home, where charts of real rides are built; its workers end first.
template <class Base = ::testing::Test>
class RideChartTest : public Base {
protected:
    void SetUp() override
    {
        app.setApplicationVersion("812");
        home.setDefaultUnitsSystem(UnitsMetric);
        home.initializeUnits();
        app.setHomeDocument(&home);
    }
    void TearDown() override
    {
        app.joinWorkers();
        app.setHomeDocument(nullptr);
    }

    DocumentTestApp app;
    PlainHome home;
};

// One query the chart thread made of the document.
struct Query {
    std::string expression, rangeTag;
    double from, length;
    std::vector<std::string> sports;
};

// An athlete whose queries answer from a table of expressions (x and y values), record what
// they were asked, and can be held at a gate until released or until the asking thread quits.
class ChartAthlete : public PlainDocument<VXAthleteDocument> {
public:
    struct Answer {
        Answer() = default;
        Answer(std::vector<double> x, std::vector<double> y) : x(std::move(x)), y(std::move(y)) {}
        std::vector<double> x, y;
        std::vector<std::string> xText;
        bool fails = false;
    };

    VXDataFrame* query(VXThread* thread, VXRangeItemBase const* range, VXTagSet const& tags,
                       std::string const& expression) override
    {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _queries.push_back({expression, range ? range->tag() : std::string(), range ? range->from() : NA,
                                range ? range->length() : NA, std::vector<std::string>(tags.begin(), tags.end())});
            _asked.notify_all();
            while (_gated && !(thread && thread->isQuit()))
                _released.wait_for(lock, std::chrono::milliseconds(2));
        }
        // An answer for the expression on one range wins over the one for every range.
        auto it = answers.find(expression + "@" + (range ? range->tag() : std::string()));
        if (it == answers.end())
            it = answers.find(expression);
        if (it == answers.end() || it->second.fails)
            return nullptr;
        Answer const& a = it->second;
        auto* frame = new VXDataFrame;
        if (!a.xText.empty()) {
            VXVector* x = frame->createStringVector("x", static_cast<unsigned int>(a.xText.size()), 0);
            for (std::string const& t : a.xText)
                x->add(t);
        } else {
            VXVector* x = frame->createVector("x", static_cast<unsigned int>(a.x.size()), 0);
            for (double v : a.x)
                x->add(v);
        }
        VXVector* y = frame->createVector("y", static_cast<unsigned int>(a.y.size()), 0);
        for (double v : a.y)
            y->add(v);
        return frame;
    }
    std::string documentLevel() const override { return level.empty() ? VXAthleteDocument::documentLevel() : level; }

    VXAthleteRangeItem* addRange(std::string const& tag, std::string const& name, unsigned int firstDay,
                                 unsigned int lastDay)
    {
        auto* range = new VXAthleteRangeItem(name, tag, VXDateRange(VXDate(firstDay), VXDate(lastDay)), true);
        EXPECT_TRUE(addAthleteRange(range));
        return range;
    }

    std::vector<Query> queries() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _queries;
    }
    void gate(bool closed)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _gated = closed;
        _released.notify_all();
    }
    // Waits (bounded) until at least n queries were asked.
    bool waitForQueries(size_t n)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _asked.wait_for(lock, std::chrono::seconds(20), [&] { return _queries.size() >= n; });
    }

    std::map<std::string, Answer> answers;
    std::string level;

private:
    mutable std::mutex _mutex;
    std::condition_variable _asked, _released;
    std::vector<Query> _queries;
    bool _gated = false;
};

// An evaluator that answers the symbol "whichrange" with 1 and records the range and sports it
// evaluated with; every other symbol as the base does.
class RecordingParser : public VXExpressionParser {
public:
    explicit RecordingParser(VXThread* thread) : VXExpressionParser("x", thread) {}
    VXDataFrame* symbol(std::string const& name) override
    {
        if (name == "whichrange") {
            std::lock_guard<std::mutex> lock(mutex());
            seen().push_back({"whichrange", rangeItem ? rangeItem->tag() : std::string(),
                              rangeItem ? rangeItem->from() : NA, rangeItem ? rangeItem->length() : NA,
                              std::vector<std::string>(tags.begin(), tags.end())});
            return VXExpressionParser::symbol("x");
        }
        return VXExpressionParser::symbol(name);
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<Query>& seen()
    {
        static std::vector<Query> s;
        return s;
    }
};

// A chart thread that evaluates late with the recording evaluator; run by the test.
class TestChartThread : public VXChartThread {
public:
    using VXChartThread::VXChartThread;
    ~TestChartThread() override { wait(); }
    VXExpressionParser* newExpressionParser(VXThread* thread) override { return new RecordingParser(thread); }
    // Runs the build and waits for it.
    void build()
    {
        run();
        wait();
    }
};

// The test host with an open home document (metric) and an athlete.
class ChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.setDefaultUnitsSystem(UnitsMetric);
        home.initializeUnits();
        app.setHomeDocument(&home);
        config.setTag("chart.zyl4chart");
    }
    void TearDown() override { app.setHomeDocument(nullptr); }

    // A line series over dates with power as y.
    VXDataSeriesConfig& addSeries(std::string const& tag, std::string const& expression,
                                  std::string const& unitsx = "DATE", std::string const& unitsy = "WATTS")
    {
        auto it = config.newDataSeries();
        it->setTag(tag);
        it->setTitle(tag);
        it->setExpr(expression);
        it->setChartType("line");
        it->setLineStyle("solid");
        it->setLineWeight("thin");
        it->setSymbolStyle("none");
        it->setSymbolSize("small");
        it->setUnitsxTag(unitsx);
        it->setUnitsyTag(unitsy);
        it->setAnnotation("none");
        it->setShowInLegend(true);
        it->setEnabled(true);
        it->setColor(VXColor::colorWithHSV(0.5f, 1, 1, 1));
        return *it;
    }
    std::unique_ptr<TestChartThread> thread(std::list<std::string> const& tags,
                                            VXChartThread::SportSet const& sports = {})
    {
        return std::make_unique<TestChartThread>(nullptr, &config, &athlete, tags, sports);
    }

    DocumentTestApp app;
    PlainHome home;
    ChartAthlete athlete;
    VXAthleteGraphConfig config;
};

} // namespace charttest

#include "chartviews/VXAthleteGraphWidget.h"
#include "runtime/VXHints.h"

#include <set>

namespace charttest {

// A window root that lists the hints it receives directly.
class WindowRoot : public VXRootWidget {
public:
    explicit WindowRoot(VXNativeWidgetBase* peer) : VXRootWidget(peer) {}
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override
    {
        hintsSeen.push_back(hints);
        VXRootWidget::onUpdateWidgets(hints, extra);
    }
    std::vector<unsigned int> hintsSeen;
};

// An athlete chart widget made by its configuration in a window that shows the athlete.
class WidgetTest : public ChartTest {
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        root = new WindowRoot(&windowPeer);
        windowPeer.create(root, nullptr);
        root->setExteriorRect(VXRect(0, 0, 800, 600));
    }
    void TearDown() override
    {
        windowPeer.closeWindow(root);
        root = nullptr;
        widget = nullptr;
        FakePeers::pump();
        VXAthleteGraphWidget::setRangeEditor(nullptr);
        ChartTest::TearDown();
    }
    // Shows the document and selects the ranges, then makes the widget.
    void makeWidget(std::vector<std::string> const& selected, VXDocumentBase* document = nullptr)
    {
        root->setDocumentX(document ? document : &athlete);
        select(selected);
        widget = dynamic_cast<VXAthleteGraphWidget*>(config.createWidget(root));
        ASSERT_NE(widget, nullptr);
        widget->setExteriorRect(VXRect(0, 0, 640, 480));
        widget->setVisible(true);
    }
    void select(std::vector<std::string> const& tags)
    {
        VXTagSet selection;
        VXDocumentBase* d = root->document();
        for (std::string const& tag : tags)
            if (d && d->findRangeByTag(tag))
                selection.insert(tag);
        root->setFilterSelection(selection);
    }
    // Rebuilds and delivers the completion (bounded).
    void rebuild()
    {
        widget->onUpdateWidgets(HINT_UPDATECHARTS, nullptr);
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 100 && widget->chartThread(); ++i) {
            widget->chartThread()->wait();
            FakePeers::pump();
        }
    }

    FakeWindowPeer windowPeer;
    WindowRoot* root = nullptr;
    VXAthleteGraphWidget* widget = nullptr;
};

} // namespace charttest
