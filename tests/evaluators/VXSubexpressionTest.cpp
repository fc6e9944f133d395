#include "EvaluatorTestSupport.h"

#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "calculations/VXCogganOptimizedPowerLevels.h"
#include "data/VXPowerDuration.h"
#include "evaluators/VXAthleteExpressionParser.h"
#include "evaluators/VXExprCacheDocument.h"
#include "evaluators/VXExprCacheItem.h"
#include "runtime/VXDateRange.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXThread.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

using namespace evaltest;

namespace {

class App;
void registerDocument(App& app, std::string const& path, VXDocumentBase* document);

// Saving puts the cache where the application finds it, as a file would.
class Cache : public PlainDocument<VXExprCacheDocument> {
public:
    explicit Cache(App& app) : _app(app) {}
    bool saveDocumentAs(std::string const& path, std::string&) override
    {
        setPath(path);
        registerDocument(_app, path, this);
        return true;
    }

private:
    App& _app;
};

class Workout : public TestWorkoutDocument {
public:
    void unsafeCloseDocument() override {}
};

// Opens the workouts and caches it was given; counts what it opens.
class App : public DocumentTestApp {
public:
    VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        auto found = documents.find(path);
        if (found == documents.end()) {
            error = "missing";
            return nullptr;
        }
        if (dynamic_cast<VXWorkoutDocument*>(found->second)) {
            ++workoutOpens;
            if (onWorkoutOpen)
                onWorkoutOpen();
        }
        return found->second;
    }
    bool fileAttributes(std::string const& path, VXFileAttributes& attributes) const override
    {
        std::lock_guard<std::mutex> guard(mutex);
        return documents.count(path) ? true : DocumentTestApp::fileAttributes(path, attributes);
    }
    mutable std::mutex mutex;
    std::map<std::string, VXDocumentBase*> documents;
    std::atomic<int> workoutOpens{0};
    std::function<void()> onWorkoutOpen;
};

void registerDocument(App& app, std::string const& path, VXDocumentBase* document)
{
    {
        std::lock_guard<std::mutex> guard(app.mutex);
        app.documents[path] = document;
    }
    app.openDocument(document);
}

class CachingAthlete : public Athlete {
public:
    explicit CachingAthlete(App& app) : _app(app) {}
    VXExprCacheDocument* newExprCacheDocument() override
    {
        ++created;
        auto* cache = new Cache(_app);
        std::lock_guard<std::mutex> guard(cachesMutex);
        caches.emplace_back(cache);
        return cache;
    }
    std::string absolutePath() const override { return "/athlete/Athlete.zyl4athlete"; }
    VXDataFrame* query(VXThread* thread, VXRangeItemBase const* range, VXTagSet const& tags,
                       std::string const& expression) override
    {
        ++queries;
        return Athlete::query(thread, range, tags, expression);
    }
    std::atomic<int> created{0};
    std::atomic<int> queries{0};
    std::mutex cachesMutex;
    std::vector<std::unique_ptr<Cache>> caches;

private:
    App& _app;
};

class SubexpressionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.setDefaultUnitsSystem(UnitsMetric);
        home.initializeUnits();
        app.setHomeDocument(&home);
        app.openDocument(&athlete);
        for (int n = 0; n < 3; ++n)
            addWorkout(n);
    }
    void TearDown() override
    {
        for (auto& cache : athlete.caches)
            app.forgetDocument(cache.get());
        for (auto& w : workouts)
            app.forgetDocument(w.get());
        app.forgetDocument(&athlete);
        app.setHomeDocument(nullptr);
    }

    // A ride of an hour: a sprint, hard efforts and a steady rest, scaled by strength.
    static double ride(int i, double strength)
    {
        double const base = i < 10 ? 900 : i < 70 ? 450 : i < 370 ? 360 : i < 1570 ? 290 : 200;
        return base * strength;
    }

    void addWorkout(int n, int seconds = 10, double strength = 0, int day = -1)
    {
        auto workout = std::make_unique<Workout>();
        workout->setSportType("Road Bike");
        workout->setDateTimeX(VXDateTime(first + (day < 0 ? n : day), VXTime(8, 0, 0, 0)));
        auto* frame = new VXDataFrame();
        VXVector* t = frame->createVector("elapsedtime", seconds, 0);
        VXVector* p = frame->createVector("power", seconds, 0);
        for (int i = 0; i < seconds; ++i) {
            t->add(i);
            p->add(strength > 0 ? ride(i, strength) : 100 + 10 * n + i);
        }
        workout->addFrame(frame);
        workout->addWorkoutRange(new VXWorkoutRangeItem("All", rALL, 0, seconds - 1, true));
        std::string const relative = "2024/w" + std::to_string(n) + ".zyl4";
        app.documents[app.appendToPath("/athlete", relative)] = workout.get();
        app.openDocument(workout.get());
        auto* item = new VXWorkoutCacheItem();
        item->setDateTime(workout->dateTime());
        item->setSportType(workout->sportType());
        item->setRelativePath(relative);
        item->setLastModified(VXDateTime(first, VXTime(1, 0, 0, 0)));
        athlete.workoutCache().append(item);
        workouts.push_back(std::move(workout));
    }

    FramePtr eval(std::string const& text, VXThread* thread = nullptr)
    {
        VXAthleteExpressionParser parser(thread);
        FramePtr result(parser.evaluate(text, &athlete, &range, {}));
        error = parser.error();
        return result;
    }

    void registerCaches()
    {
        ASSERT_FALSE(athlete.caches.empty());
    }

    App app;
    Home home;
    CachingAthlete athlete{app};
    VXDate const first{2024, 4, 1};
    VXAthleteRangeItem range{"r", "r", VXDateRange(VXDate(2024, 4, 1), VXDate(2024, 4, 10)), true};
    std::vector<std::unique_ptr<Workout>> workouts;
    std::string error;
};

size_t occurrences(std::string const& text, std::string const& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST_F(SubexpressionTest, OnePointPerWorkoutThenServedFromTheCache)
{
    FramePtr best = eval("max(power)");
    ASSERT_TRUE(best) << error;
    EXPECT_EQ(numbers(best.get(), "y"), (std::vector<double>{109, 119, 129}));
    EXPECT_EQ(text(best.get(), "unitsx"), "DATE");
    EXPECT_EQ(text(best.get(), "unitsy"), "WATTS");
    EXPECT_EQ(app.workoutOpens, 3);
    registerCaches();

    FramePtr again = eval("MAX( power )");
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(numbers(again.get(), "y"), (std::vector<double>{109, 119, 129}));
    EXPECT_EQ(app.workoutOpens, 3); // warm: no workout opened
    EXPECT_EQ(athlete.created, 1);
}

TEST_F(SubexpressionTest, EnvelopeKeepsTheBestAvailableValue)
{
    FramePtr curve = eval("max(meanmax(power))");
    ASSERT_TRUE(curve) << error;
    std::vector<double> const y = numbers(curve.get(), "y");
    ASSERT_EQ(y.size(), 1u);
    EXPECT_EQ(y[0], 129);
}

TEST_F(SubexpressionTest, AQuitCutShortLeavesTheItemStale)
{
    VXThread thread("evaluation");
    int opened = 0;
    app.onWorkoutOpen = [&] {
        if (++opened == 2)
            thread.quitNoWait();
    };
    eval("max(power)", &thread);
    app.onWorkoutOpen = nullptr;
    registerCaches();
    ASSERT_EQ(athlete.caches.size(), 1u);
    Cache& cache = *athlete.caches[0];
    ASSERT_EQ(cache.count(), 2u);
    VXExprCacheItem* cut = cache.cacheForPath("2024/w1.zyl4");
    EXPECT_EQ(cut->workoutDateTime(), nullDateTime);
    EXPECT_FALSE(cut->dataFrame());

    int const before = app.workoutOpens;
    FramePtr whole = eval("max(power)");
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(numbers(whole.get(), "y"), (std::vector<double>{109, 119, 129}));
    EXPECT_EQ(app.workoutOpens - before, 2); // the cut one and the one never reached
}

TEST_F(SubexpressionTest, AFailedEvaluationIsLoggedOnceAndNotRepeated)
{
    eval("max(power+age)");
    registerCaches();
    int const before = app.workoutOpens;
    eval("max(power+age)");
    EXPECT_EQ(app.workoutOpens, before);
    EXPECT_EQ(occurrences(app.logText(), "Sub-expression |max(power+age)| failed"), 3u);
}

TEST_F(SubexpressionTest, ChangedAthleteSettingsRecomputeOnlyCachesThatReadThem)
{
    for (auto& w : workouts)
        athlete.addChildDocument(w.get());
    athlete.setVariable("weight", first - 30, 80);
    FramePtr perKilo = eval("max(power/weight)");
    ASSERT_TRUE(perKilo) << error;
    EXPECT_NEAR(numbers(perKilo.get(), "y")[0], 109.0 / 80, 1e-9);
    eval("max(power)");
    registerCaches();
    int const before = app.workoutOpens;

    athlete.setVariable("weight", first - 30, 70);
    FramePtr corrected = eval("max(power/weight)");
    ASSERT_TRUE(corrected) << error;
    EXPECT_NEAR(numbers(corrected.get(), "y")[0], 109.0 / 70, 1e-9);
    EXPECT_EQ(app.workoutOpens - before, 3);
    eval("max(power)");
    EXPECT_EQ(app.workoutOpens - before, 3); // reads no athlete value: still fresh
    for (auto& w : workouts)
        athlete.removeChildDocument(w.get());
}

// The workout cache gives each file's time to the millisecond and, once it has seen the file, its
// size and finer time. A result stored with the time alone takes them on while the time matches;
// from then a rewrite that keeps the time is evaluated again.
TEST_F(SubexpressionTest, ARewriteThatKeepsTheFileTimeIsEvaluatedAgain)
{
    VXDateTime const time(first, VXTime(1, 0, 0, 0));
    auto const seen = [&](int n, uint64_t size, uint32_t nanoseconds) {
        VXFileAttributes file("2024/w" + std::to_string(n) + ".zyl4", size, time, VXFileAttributes::RegularFile);
        file.setSubMillisecondNanoseconds(nanoseconds);
        athlete.workoutCache().findByRelativePath(file.path())->setFileState(file);
    };
    auto const strengthen = [&](int n) {
        VXVector* power = (*workouts[static_cast<size_t>(n)]->beginFrame())->vectorByName("power");
        for (unsigned int i = 0; i < power->length(); ++i)
            power->set(i, power->value(i) + 1);
    };
    ASSERT_TRUE(eval("max(power)")) << error;
    for (int n = 0; n < 3; ++n)
        seen(n, 4000, 100);
    int opens = app.workoutOpens;
    FramePtr same = eval("max(power)");
    ASSERT_TRUE(same) << error;
    EXPECT_EQ(numbers(same.get(), "y"), (std::vector<double>{109, 119, 129}));
    EXPECT_EQ(app.workoutOpens, opens) << "the same time: the stored results stand";
    registerCaches();
    VXFileStamp const stored = athlete.caches[0]->cacheForPath("2024/w1.zyl4")->fileStamp();
    EXPECT_TRUE(stored.detailed);
    EXPECT_EQ(stored.size, 4000u);

    strengthen(1);
    seen(1, 4001, 100);
    strengthen(2);
    seen(2, 4000, 700);
    FramePtr rewritten = eval("max(power)");
    ASSERT_TRUE(rewritten) << error;
    EXPECT_EQ(numbers(rewritten.get(), "y"), (std::vector<double>{109, 120, 130}));
    EXPECT_EQ(app.workoutOpens, opens + 2);
}

class RollingModelTest : public SubexpressionTest {
protected:
    void SetUp() override
    {
        SubexpressionTest::SetUp();
        addWorkout(3, 3600, 1.0, 0);
        addWorkout(4, 3600, 1.1, 4);
    }
    std::vector<double> days(char const* text)
    {
        FramePtr model = eval(text);
        EXPECT_TRUE(model) << error;
        EXPECT_EQ(evaltest::text(model.get(), "unitsx"), "DATE");
        return numbers(model.get(), "y");
    }
    Cache* modelCache()
    {
        for (auto& cache : athlete.caches)
            if (VXExprCacheDocument::normalizedExpression(cache->expression()) == "ftp(meanmax(power),3)")
                return cache.get();
        return nullptr;
    }
};

TEST_F(RollingModelTest, DaysFollowTheWindowAndAreKeptWhenNothingChanged)
{
    std::vector<double> const y = days("ftp(meanmax(power), 3)");
    ASSERT_EQ(y.size(), 10u);
    EXPECT_NE(y[0], VXVector::notAvailable);
    // The first ride leaves the window on day 3: no fit then, the last one holds.
    EXPECT_EQ(y[3], y[0]);
    EXPECT_GT(y[4], y[0]);
    EXPECT_EQ(y[9], y[4]);

    ASSERT_TRUE(modelCache());
    int const opens = app.workoutOpens;
    EXPECT_EQ(days("FTP(meanmax(power),3)"), y);
    EXPECT_EQ(app.workoutOpens, opens);

    FramePtr frc = eval("frc(meanmax(power), 3)");
    ASSERT_TRUE(frc) << error;
    EXPECT_EQ(text(frc.get(), "unitsy"), "KJ");
}

// The individualised power levels fit the athlete's own curve of the 90 days, and fit it again
// once a ride is imported or a setting changes.
TEST_F(RollingModelTest, IndividualisedPowerLevelsFollowTheAthlete)
{
    VXCogganOptimizedPowerLevels::clearCache();
    VXCogganOptimizedPowerLevels scheme;
    VXDate const day = first + 2;
    scheme.calculateLevels(&athlete, day);
    ASSERT_EQ(scheme.count(), 9u);
    double const threshold = scheme.fromLevel(4);
    EXPECT_GT(threshold, 200);
    int const queries = athlete.queries;
    scheme.calculateLevels(&athlete, day);
    EXPECT_EQ(athlete.queries, queries) << "kept while nothing changed";

    addWorkout(5, 3600, 1.2, 1);
    scheme.calculateLevels(&athlete, day);
    ASSERT_EQ(scheme.count(), 9u);
    EXPECT_GT(scheme.fromLevel(4), threshold) << "the stronger ride counts";

    int const fitted = athlete.queries;
    athlete.setVariable("sftp", first - 10, 280);
    scheme.calculateLevels(&athlete, day);
    EXPECT_EQ(athlete.queries, fitted + 1);
    VXCogganOptimizedPowerLevels::clearCache();
}

TEST_F(RollingModelTest, WindowAndCurveAreChecked)
{
    for (char const* text : {"ftp(meanmax(power), 0)"}) {
        EXPECT_FALSE(eval(text));
        EXPECT_EQ(error, "Rolling window must be non-zero.");
    }
    for (char const* text : {"ftp(meanmax(power), 400)", "ftp(meanmax(power), 365.5)", "ftp(meanmax(power), -3)",
                             "pmax(meanmax(power), -1)"}) {
        EXPECT_FALSE(eval(text)) << text;
        EXPECT_EQ(error, "Window must be between 1 and 365") << text;
    }
    EXPECT_FALSE(eval("ftp(tss, 42)"));
    EXPECT_EQ(error, "Expecting mean maximal power data in watts or watts/kg as argument to ftp.");
}

TEST_F(RollingModelTest, AMovedWorkoutStopsContributing)
{
    std::vector<double> const before = days("ftp(meanmax(power), 3)");
    ASSERT_EQ(before.size(), 10u);
    ASSERT_GT(before[4], before[0]);
    athlete.workoutCache().findByRelativePath("2024/w4.zyl4")->setRelativePath("2024/moved.zyl4");
    std::vector<double> const after = days("ftp(meanmax(power), 3)");
    ASSERT_EQ(after.size(), 10u);
    EXPECT_EQ(after[0], before[0]);
    // Its days are fitted again without it: no ride in the window, so no fit.
    EXPECT_EQ(after[4], VXVector::notAvailable);
    EXPECT_EQ(after[6], VXVector::notAvailable);
}

TEST_F(RollingModelTest, DaysAfterTheRangeAreRecomputedWhenAChangeReachesThem)
{
    // The model first holds days 1 to 10 of April, with a short ride on the last day.
    addWorkout(5, 10, 0, 9);
    std::vector<double> const whole = days("ftp(meanmax(power), 3)");
    ASSERT_EQ(whole.size(), 10u);
    range = VXAthleteRangeItem("r", "r", VXDateRange(first, first + 3), true);
    // The ride of day 4 grows stronger: its file changes.
    workouts[4]->beginFrame();
    VXVector* power = (*workouts[4]->beginFrame())->vectorByName("power");
    for (unsigned int i = 0; i < power->length(); ++i)
        power->set(i, ride(static_cast<int>(i), 1.3));
    VXWorkoutCacheItem* item = athlete.workoutCache().findByRelativePath("2024/w4.zyl4");
    item->setLastModified(VXDateTime(first + 20, VXTime(1, 0, 0, 0)));
    range = VXAthleteRangeItem("r", "r", VXDateRange(first + 4, first + 4), true);
    std::vector<double> const shown = days("ftp(meanmax(power), 3)");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GT(shown[0], whole[4]);
    // Days 5 and 6 lie after that range but inside the changed ride's window.
    range = VXAthleteRangeItem("r", "r", VXDateRange(first + 5, first + 6), true);
    std::vector<double> const later = days("ftp(meanmax(power), 3)");
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0], shown[0]);
    EXPECT_EQ(later[1], shown[0]);
}

// The model's record of a ride is its curve's file stamp: a ride rewritten within one tick of the
// file clock, with another size, is fitted again.
TEST_F(RollingModelTest, ARewriteThatKeepsTheFileTimeIsFittedAgain)
{
    VXWorkoutCacheItem* item = athlete.workoutCache().findByRelativePath("2024/w4.zyl4");
    VXFileAttributes file(item->relativePath(), 90000, item->lastModified(), VXFileAttributes::RegularFile);
    item->setFileState(file);
    std::vector<double> const before = days("ftp(meanmax(power), 3)");
    ASSERT_EQ(before.size(), 10u);

    VXVector* power = (*workouts[4]->beginFrame())->vectorByName("power");
    for (unsigned int i = 0; i < power->length(); ++i)
        power->set(i, ride(static_cast<int>(i), 1.3));
    file.setSize(90400);
    item->setFileState(file);
    std::vector<double> const after = days("ftp(meanmax(power), 3)");
    ASSERT_EQ(after.size(), 10u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_GT(after[4], before[4]);
    EXPECT_GT(after[6], before[6]);
}

// An hour's ride on every day, so that every day's window holds a model that can be fitted and
// the days kept from earlier evaluations can be compared with a model made afresh.
class RollingDaysTest : public SubexpressionTest {
protected:
    void SetUp() override
    {
        SubexpressionTest::SetUp();
        for (int day = 0; day < 13; ++day)
            addWorkout(3 + day, 3600, 1.0 + 0.03 * (day % 4), day);
    }
    static int rideOn(int day) { return 3 + day; }
    VXWorkoutCacheItem* cached(int n)
    {
        return athlete.workoutCache().findByRelativePath("2024/w" + std::to_string(n) + ".zyl4");
    }
    // The file is saved again: a new last-modified time.
    void touch(int n) { cached(n)->setLastModified(VXDateTime(first + 30 + ++saves, VXTime(1, 0, 0, 0))); }
    void strengthen(int n, double strength)
    {
        VXVector* power = (*workouts[static_cast<size_t>(n)]->beginFrame())->vectorByName("power");
        for (unsigned int i = 0; i < power->length(); ++i)
            power->set(i, ride(static_cast<int>(i), strength));
        touch(n);
    }
    void move(int n, int day)
    {
        cached(n)->setDateTime(VXDateTime(first + day, VXTime(8, 0, 0, 0)));
        touch(n);
    }
    void remove(int n)
    {
        VXWorkoutCache::List kept;
        for (VXWorkoutCacheItem const* item : athlete.workoutCache())
            if (item != cached(n))
                kept.push_back(new VXWorkoutCacheItem(*item));
        athlete.workoutCache().replace(std::move(kept));
    }
    std::vector<double> over(int from, int to, std::string const& text)
    {
        range = VXAthleteRangeItem("r", "r", VXDateRange(first + from, first + to), true);
        FramePtr model = eval(text);
        EXPECT_TRUE(model) << text << ": " << error;
        return numbers(model.get(), "y");
    }
    int saves = 0;
};

// Each step changes the workouts, then evaluates one range with the kept model cache and with a
// model cache made afresh (another text for the same window). A change dated in the range reaches
// the days of its window after the range's end: those the cache already holds are fitted again,
// and those it never held are fitted when a later range reaches them.
TEST_F(RollingDaysTest, KeptDaysMatchAModelMadeAfresh)
{
    struct Step {
        int from, to;
        std::function<void()> change;
        char const* what;
    };
    std::vector<Step> const steps = {
        {0, 4, nullptr, "first evaluation"},
        {4, 4, [&] { strengthen(rideOn(4), 1.3); }, "a ride on the range's only day grows stronger"},
        {5, 6, nullptr, "days never held, inside that ride's window"},
        {0, 9, nullptr, "the whole span"},
        {0, 2, [&] { strengthen(rideOn(2), 1.25); }, "a ride on the range's last day grows stronger"},
        {3, 9, nullptr, "held days after that range, inside the ride's window"},
        {0, 5, [&] { move(rideOn(4), 11); }, "a ride moves out of the range to a later day"},
        {0, 12, nullptr, "the span with its new day"},
        {6, 12, [&] { remove(rideOn(8)); }, "a ride is deleted"},
        {0, 12, nullptr, "the whole span again"},
    };
    std::string zeros = "3.";
    for (Step const& step : steps) {
        if (step.change)
            step.change();
        std::vector<double> const kept = over(step.from, step.to, "ftp(meanmax(power), 3)");
        zeros += "0"; // 3.0, 3.00, ...: the same window, another model cache
        std::vector<double> const made = over(step.from, step.to, "ftp(meanmax(power), " + zeros + ")");
        ASSERT_EQ(made.size(), static_cast<size_t>(step.to - step.from + 1)) << step.what;
        for (double v : made)
            ASSERT_NE(v, VXVector::notAvailable) << step.what;
        EXPECT_EQ(kept, made) << step.what;
    }
}

// Curves that read a dated setting are made again when the setting changes, under the same file
// times; the days of a model fitted from them are fitted again too.
TEST_F(RollingDaysTest, AModelOfCurvesThatReadASettingFollowsTheSetting)
{
    for (auto& w : workouts)
        athlete.addChildDocument(w.get());
    athlete.setVariable("weight", first - 30, 80);
    std::vector<double> const heavy = over(0, 6, "ftp(meanmax(power/weight), 3)");
    athlete.setVariable("weight", first - 30, 70);
    std::vector<double> const light = over(0, 6, "ftp(meanmax(power/weight), 3)");
    std::vector<double> const made = over(0, 6, "ftp(meanmax(power/weight), 3.0)");
    for (auto& w : workouts)
        athlete.removeChildDocument(w.get());
    ASSERT_EQ(heavy.size(), 7u);
    EXPECT_EQ(light, made);
    EXPECT_NEAR(light[0], heavy[0] * 80 / 70, 1e-6 * heavy[0]);
}

// A model evaluation cut short by the quit flag leaves days unwritten. A later range that holds
// no workout of its own but lies in those days must still fit them again.
TEST_F(RollingDaysTest, DaysLeftUnwrittenByAQuitAreFittedLater)
{
    remove(rideOn(6));
    remove(rideOn(7));
    std::vector<double> const before = over(0, 12, "ftp(meanmax(power), 3)");
    // The ride of day 5 grows stronger and its curve is made again; an evaluation over the whole
    // span finds days 5 to 7 stale and is told to quit as their fit begins.
    strengthen(rideOn(5), 1.4);
    range = VXAthleteRangeItem("r", "r", VXDateRange(first + 5, first + 5), true);
    ASSERT_TRUE(eval("max(meanmax(power))")) << error;
    Cache* model = nullptr;
    Cache* curves = nullptr;
    for (auto& cache : athlete.caches) {
        std::string const text = VXExprCacheDocument::normalizedExpression(cache->expression());
        if (text == "ftp(meanmax(power),3)")
            model = cache.get();
        if (text == "meanmax(power)")
            curves = cache.get();
    }
    ASSERT_TRUE(model && curves);
    std::vector<VXExprCacheItem const*> live;
    for (auto const& entry : *curves)
        if (athlete.workoutCache().findByRelativePath(entry.first))
            live.push_back(entry.second);
    VXThread thread("evaluation");
    thread.quitNoWait();
    VXAthleteExpressionParser cut(&thread);
    cut.calculateRollingPowerDuration(VXDateRange(first + 5, first + 7), 3, "ftp", "WATTS", live, *model);
    EXPECT_EQ(model->count(), 0u); // no record presents the unwritten days as current

    std::string zeros = "3.";
    for (std::pair<int, int> const& r : {std::pair{6, 7}, std::pair{0, 12}}) {
        zeros += "0";
        EXPECT_EQ(over(r.first, r.second, "ftp(meanmax(power), 3)"),
                  over(r.first, r.second, "ftp(meanmax(power), " + zeros + ")"))
            << r.first << " to " << r.second;
    }
    EXPECT_NE(over(0, 12, "ftp(meanmax(power), 3)"), before);
}

TEST_F(SubexpressionTest, EnvelopeOfTwoCurves)
{
    VXDataFrame a = series({1, 5}, {500, 300}, "HMSSHORT");
    a.addVector("link", VXVector::repV(2, std::string("first")));
    VXDataFrame b = series({1, 2, 5}, {450, 400, 320}, "HMSSHORT");
    b.addVector("link", VXVector::repV(3, std::string("second")));
    VXDataFrame c = series({2, 3}, {VXVector::notAvailable, 10}, "HMSSHORT");
    VXDataFrame result;
    std::string unitsx, unitsy;
    VXAthleteExpressionParser::combine(result, a, "meanmax", 0, unitsx, unitsy);
    VXAthleteExpressionParser::combine(result, b, "meanmax", 0, unitsx, unitsy);
    VXAthleteExpressionParser::combine(result, c, "meanmax", 0, unitsx, unitsy);
    EXPECT_EQ(numbers(&result, "x"), (std::vector<double>{1, 2, 3, 5}));
    EXPECT_EQ(numbers(&result, "y"), (std::vector<double>{500, 400, 10, 320}));
    EXPECT_EQ(text(&result, "link", 0), "first");
    EXPECT_EQ(text(&result, "link", 1), "second");
    EXPECT_EQ(text(&result, "link", 3), "second");
    EXPECT_EQ(unitsx, "HMSSHORT");
}

TEST_F(SubexpressionTest, PointsAscendWhenAWorkoutWasAddedOutOfOrder)
{
    // Synced after the last rebuild: appended at the end of the cache, dated before the others.
    addWorkout(3, 10, 0, 1);
    athlete.workoutCache().findByRelativePath("2024/w3.zyl4")->setDateTime(VXDateTime(first + 1, VXTime(6, 0, 0, 0)));
    FramePtr best = eval("max(power)");
    ASSERT_TRUE(best) << error;
    std::vector<double> const x = numbers(best.get(), "x");
    ASSERT_EQ(x.size(), 4u);
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
    EXPECT_EQ(numbers(best.get(), "y"), (std::vector<double>{109, 139, 119, 129}));
}

// A column that a later workout brings ("link", or any other column of a curve) starts at the
// result's length, so each of its rows stays with the x it belongs to.
TEST(SubexpressionCombine, ColumnsMadeLaterStayAlignedWithX)
{
    auto point = [](double y, char const* link) {
        VXDataFrame frame;
        frame.addVector("y", VXVector::repV(1, y));
        frame.addVector("unitsy", VXVector::repV(1, std::string("WATTS")));
        if (link)
            frame.addVector("link", VXVector::repV(1, std::string(link)));
        return frame;
    };
    VXDataFrame points;
    std::string unitsx, unitsy;
    int day = 100;
    for (VXDataFrame const& f : {point(5, nullptr), point(6, "b"), point(7, nullptr), point(8, "d")})
        VXAthleteExpressionParser::combine(points, f, "max", day++, unitsx, unitsy);
    EXPECT_EQ(numbers(&points, "x"), (std::vector<double>{100, 101, 102, 103}));
    ASSERT_EQ(points.vectorByName("link")->length(), 4u);
    EXPECT_EQ(text(&points, "link", 0), "");
    EXPECT_EQ(text(&points, "link", 1), "b");
    EXPECT_EQ(text(&points, "link", 2), "");
    EXPECT_EQ(text(&points, "link", 3), "d");

    VXDataFrame a = series({1, 5}, {500, 300}, "HMSSHORT");
    VXDataFrame b = series({1, 2, 5}, {450, 400, 320}, "HMSSHORT");
    b.addVector("link", VXVector::repV(3, std::string("second")));
    VXVector cadence = VXVector::repV(3, 90.0);
    b.addVector("cadence", cadence);
    VXDataFrame curve;
    unitsx.clear();
    unitsy.clear();
    VXAthleteExpressionParser::combine(curve, a, "meanmax", 0, unitsx, unitsy);
    VXAthleteExpressionParser::combine(curve, b, "meanmax", 0, unitsx, unitsy);
    EXPECT_EQ(numbers(&curve, "x"), (std::vector<double>{1, 2, 5}));
    EXPECT_EQ(numbers(&curve, "y"), (std::vector<double>{500, 400, 320}));
    ASSERT_EQ(curve.vectorByName("link")->length(), 3u);
    EXPECT_EQ(text(&curve, "link", 0), ""); // the first workout, which has no link, holds 1 s
    EXPECT_EQ(text(&curve, "link", 1), "second");
    EXPECT_EQ(text(&curve, "link", 2), "second");
    EXPECT_EQ(numbers(&curve, "cadence"), (std::vector<double>{VXVector::notAvailable, 90, 90}));
}

TEST_F(SubexpressionTest, AHashedCacheNameHoldingAnotherExpressionStartsEmpty)
{
    std::string text = "max(meanmax(power)";
    for (int i = 0; i < 40; ++i)
        text += "+meanmax(power)";
    text += ")";
    ASSERT_TRUE(VXExprCacheDocument::isHashedFilename(VXExprCacheDocument::expressionToFilename(text, UnitsMetric)));
    VXExprCacheDocument* cache = athlete.openOrCreateExprCache(text);
    ASSERT_TRUE(cache);
    cache->cacheForPath("2024/w0.zyl4");
    // Reopened under its own expression, the items stay.
    EXPECT_EQ(athlete.openExprCache(" " + text), cache);
    EXPECT_EQ(cache->count(), 1u);
    // The file turns out to hold another expression (two texts of one digest): nothing of it counts.
    cache->setExpr("max(meanmax(heartrate))");
    EXPECT_EQ(athlete.openExprCache(text), cache);
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(cache->expression(), text);
    EXPECT_TRUE(cache->documentModified());
}

TEST_F(SubexpressionTest, TwoThreadsGetOneCacheDocument)
{
    std::vector<VXExprCacheDocument*> got(2, nullptr);
    std::thread a([&] { got[0] = athlete.openOrCreateExprCache("max(power)"); });
    std::thread b([&] { got[1] = athlete.openOrCreateExprCache("max(power)"); });
    a.join();
    b.join();
    // Whichever came second found the file the first one saved.
    EXPECT_EQ(athlete.created, 1);
    EXPECT_EQ(got[0], got[1]);
}

} // namespace

namespace {

// A curve of a real shape: 1 s to an hour, falling from a sprint to a steady power.
VXDataFrame* shapedCurve(double scale, bool missingAtLongest)
{
    auto* frame = new VXDataFrame();
    VXVector* x = frame->createVector("x", 0, 0);
    VXVector* y = frame->createVector("y", 0, 0);
    for (unsigned int k = 0; k < VXPowerDuration::durationCount && VXPowerDuration::durationsZYL3[k] <= 3600; ++k) {
        double const t = VXPowerDuration::durationsZYL3[k];
        x->add(t);
        bool const missing = missingAtLongest && t >= 1200;
        y->add(missing ? VXVector::notAvailable : scale * (280 + 20000 / (t + 25)));
    }
    return frame;
}

TEST(RollingModel, MissingValuesNeverWinABestPoint)
{
    VXDate const day(2024, 6, 3);
    VXExprCacheItem good("a.zyl4"), gaps("b.zyl4");
    good.setWorkoutDateTime(VXDateTime(day, VXTime(8, 0, 0, 0)));
    gaps.setWorkoutDateTime(VXDateTime(day, VXTime(9, 0, 0, 0)));
    good.setDataFrame(shapedCurve(1.0, false));
    gaps.setDataFrame(shapedCurve(0.9, true));

    auto fitted = [&](std::vector<VXExprCacheItem const*> const& curves) {
        PlainDocument<VXExprCacheDocument> model;
        VXAthleteExpressionParser parser(nullptr);
        parser.calculateRollingPowerDuration(VXDateRange(day, day), 1, "ftp", "WATTS", curves, model);
        return numbers(model.dataFrame(), "y");
    };
    std::vector<double> const alone = fitted({&good});
    ASSERT_EQ(alone.size(), 1u);
    ASSERT_NE(alone[0], VXVector::notAvailable);
    EXPECT_EQ(fitted({&good, &gaps}), alone);
}

} // namespace
