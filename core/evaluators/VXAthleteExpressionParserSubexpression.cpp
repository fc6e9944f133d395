// A call over workout channels evaluated once per workout of the range and combined on the date
// axis: one point per workout, the mean-maximal envelope, or the bins added up.
#include "evaluators/VXAthleteExpressionParser.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "evaluators/VXExprCacheDocument.h"
#include "evaluators/VXExprCacheItem.h"
#include "evaluators/VXWorkoutExpressionParser.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

bool isNameByte(char c)
{
    // Capitals are not accepted, so the text has to be lowercased before it is scanned.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}


VXVector* newColumn(VXDataFrame& frame, std::string const& name, bool texts, unsigned int capacity)
{
    VXVector* column = texts ? frame.createStringVector(name, capacity, 0) : frame.createVector(name, capacity, 0);
    return column;
}

// New columns take R's current length, so later rows stay aligned with "x".
void fillTo(VXVector& column, unsigned int length)
{
    // Text columns are padded with empty strings and numeric ones with the not-available value. A
    // column that is already long enough is left alone.
    bool const texts = column.hasStrings();
    while (column.length() < length) {
        if (texts)
            column.add(std::string());
        else
            column.add(VXVector::notAvailable);
    }
}

// A column of the result while one workout's curve is merged in: the result's values, the
// merged values, and the workout's values of the same name when it has that column.
struct EnvelopeColumn {
    std::string name;
    bool texts = false;
    // False when the workout lacks this column; workoutNumbers and workoutStrings then stay empty
    // and must not be indexed.
    bool fromWorkout = false;
    // Only the numbers or only the strings are filled, depending on texts; the other three vectors
    // stay empty.
    std::vector<double> numbers, mergedNumbers, workoutNumbers;
    std::vector<std::string> strings, mergedStrings, workoutStrings;
};

// The largest y at every x of any workout; a not-available value never wins a point. The two
// ascending grids are merged in one pass over plain arrays, and each column is written back once.
void envelope(VXDataFrame& r, VXDataFrame const& f)
{
    // Both frames must already have "x" and "y". combine sees to that before it calls this.
    VXVector const& fx = *f.vectorByName("x");
    VXVector const& fy = *f.vectorByName("y");
    unsigned int const length = r.vectorByName("x")->length();
    // Columns that first appear with this workout are created up front and padded, so the pass
    // below finds each column with one value per existing row.
    for (auto v = f.beginVector(); v != f.endVector(); ++v) {
        std::string const& name = v->first;
        if (name == "unitsx" || name == "unitsy" || name == "x" || name == "y" || r.vectorByName(name))
            continue;
        fillTo(*newColumn(r, name, v->second->hasStrings(), 10), length);
    }
    fillTo(*r.vectorByName("y"), length);

    std::vector<double> const xs = fx.values();
    std::vector<double> const ys = fy.values();
    // A workout whose "x" and "y" differ in length is read only as far as both reach.
    size_t const n = std::min(xs.size(), ys.size());
    std::vector<double> const oldX = r.vectorByName("x")->values();
    auto const count = static_cast<unsigned int>(n);

    std::vector<EnvelopeColumn> columns;
    size_t yColumn = 0;
    for (auto v = r.beginVector(); v != r.endVector(); ++v) {
        // "x" is rebuilt separately in mergedX, and the units are not per-row data.
        if (v->first == "x" || v->first == "unitsx" || v->first == "unitsy")
            continue;
        EnvelopeColumn c;
        c.name = v->first;
        c.texts = v->second->hasStrings();
        auto const rows = static_cast<unsigned int>(oldX.size());
        VXVector const* source = f.vectorByName(c.name);
        c.fromWorkout = source != nullptr;
        if (c.texts) {
            c.strings.resize(rows);
            v->second->stringValues(0, rows, c.strings.data());
            c.mergedStrings.reserve(oldX.size() + n);
            if (source) {
                c.workoutStrings.resize(n);
                source->stringValues(0, count, c.workoutStrings.data());
            }
        } else {
            c.numbers.resize(rows);
            v->second->values(0, rows, c.numbers.data());
            c.mergedNumbers.reserve(oldX.size() + n);
            if (source) {
                c.workoutNumbers.resize(n);
                source->values(0, count, c.workoutNumbers.data());
            }
        }
        if (c.name == "y")
            yColumn = columns.size();
        columns.push_back(std::move(c));
    }

    std::vector<double> mergedX;
    mergedX.reserve(oldX.size() + n);
    auto copyOld = [&](size_t w) {
        // Each old row is copied once, because w only rises. That is what permits moving the
        // strings out instead of copying them.
        mergedX.push_back(oldX[w]);
        for (EnvelopeColumn& c : columns) {
            if (c.texts)
                c.mergedStrings.push_back(std::move(c.strings[w]));
            else
                c.mergedNumbers.push_back(c.numbers[w]);
        }
    };
    auto addEmpty = [&](double x) {
        mergedX.push_back(x);
        for (EnvelopeColumn& c : columns) {
            if (c.texts)
                c.mergedStrings.emplace_back();
            else
                c.mergedNumbers.push_back(VXVector::notAvailable);
        }
    };
    // The last merged row takes the workout's row g in every column the workout has.
    auto takeNew = [&](size_t g) {
        for (EnvelopeColumn& c : columns) {
            // The other columns of the winning row, such as a link, travel with its value, so they
            // come from the same workout.
            if (!c.fromWorkout)
                continue;
            if (c.texts)
                c.mergedStrings.back() = c.workoutStrings[g];
            else
                c.mergedNumbers.back() = c.workoutNumbers[g];
        }
    };
    size_t w = 0;
    // Old points 1:900, 5:700, 60:400 and a workout with 1:850, 5:720, 30:500 merge to 1:900,
    // 5:720, 30:500, 60:400. Old rows below the workout's x are copied first, which keeps the
    // merged axis ascending.
    for (size_t g = 0; g < n; ++g) {
        while (w < oldX.size() && oldX[w] < xs[g])
            copyOld(w++);
        if (w < oldX.size() && oldX[w] == xs[g]) {
            copyOld(w++);
            EnvelopeColumn const& y = columns[yColumn];
            double const best = y.texts ? VXVector::notAvailable : y.mergedNumbers.back();
            // The comparison is strict, so on equal values the row of the earlier workout stays.
            if (ys[g] != VXVector::notAvailable && (best == VXVector::notAvailable || ys[g] > best))
                takeNew(g);
        } else if (mergedX.empty() || mergedX.back() != xs[g]) {
            // When the workout repeats an x, only its first row is considered, because mergedX
            // already ends with that x. A row without an available y still gets its place on the
            // axis.
            addEmpty(xs[g]);
            if (ys[g] != VXVector::notAvailable)
                takeNew(g);
        }
    }
    while (w < oldX.size())
        copyOld(w++);

    auto const total = static_cast<unsigned int>(mergedX.size());
    VXVector x(total, total, VXVectorStorageBase::storageDouble, 1);
    x.setValues(0, total, mergedX.data());
    // The columns are replaced, not edited, so pointers taken from the result before this call are
    // no longer valid.
    r.deleteVector("x");
    r.addVector("x", x);
    for (EnvelopeColumn& c : columns) {
        VXVector v(total, total, c.texts ? VXVectorStorageBase::storageString : VXVectorStorageBase::storageDouble, 1);
        if (c.texts)
            v.setStringValues(0, total, c.mergedStrings.data());
        else
            v.setValues(0, total, c.mergedNumbers.data());
        r.deleteVector(c.name);
        r.addVector(c.name, v);
    }
}

// Adds bins by position, not by label: sums 10, 5 and a workout with 3, 4, 2 give 13, 9, 2. A
// label is taken from the first workout that has a bin at that position, so the workouts must
// share the same bin layout.
void binSum(VXDataFrame& r, VXDataFrame const& f)
{
    VXVector const& fx = *f.vectorByName("x");
    VXVector const& fy = *f.vectorByName("y");
    VXVector* rx = r.vectorByName("x");
    VXVector* ry = r.vectorByName("y");
    for (unsigned int u = 0; u < fx.length(); ++u) {
        // Rows are appended one at a time at the current end, so a workout with more bins extends
        // the result and later ones add to those bins.
        if (u == rx->length()) {
            rx->add(fx.stringValue(u));
            ry->add(fy.value(u));
        } else if (u < ry->length()) {
            ry->set(u, ry->value(u) + fy.value(u));
        }
    }
}

} // namespace

// Tells whether a cached result of this text depends on athlete settings, and so whether it needs
// a stamp. Only whole words count: "weight" matches, "weights" and "max_weight" do not. A function
// that starts reading athlete values must be added to the list, or its cached results outlive a
// change of settings.
bool VXAthleteExpressionParser::readsAthleteValues(std::string const& text)
{
    // Names of athlete values, and functions that read the athlete's levels or gender.
    static char const* const names[] = {"weight",      "sftp",        "mhr",         "thr",       "tpace",
                                        "tswimpace",   "tcadence",    "age",         "gender",    "atlconstant",
                                        "ctlconstant", "rampconstant", "levelfrom",  "levelto",   "levelname",
                                        "pdcurve",     "pdprofile"};
    std::string const normalized = lowercase(text);
    size_t i = 0;
    while (i < normalized.size()) {
        if (!isNameByte(normalized[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < normalized.size() && isNameByte(normalized[j]))
            ++j;
        std::string const word = normalized.substr(i, j - i);
        for (char const* name : names) {
            if (word == name)
                return true;
        }
        i = j;
    }
    return false;
}

// Condenses the settings that an expression may read into a short text, which is compared for
// equality only. The order of the parts is fixed, as a different order would give another stamp
// for the same settings. Since the age is included, a change of age alone makes stamped results
// stale.
std::string VXAthleteExpressionParser::athleteStamp(VXAthleteDocument const& athlete)
{
    // Numbers as their exact bits, the same in every locale.
    std::string stamp = athlete.gender();
    auto add = [&stamp](double value) {
        std::uint64_t bits;
        static_assert(sizeof bits == sizeof value);
        std::memcpy(&bits, &value, sizeof bits);
        // A 64-bit value has at most 16 hexadecimal digits, so the buffer is large enough for
        // to_chars to succeed.
        char digits[24];
        auto const end = std::to_chars(digits, digits + sizeof digits, bits, 16).ptr;
        stamp.push_back('|');
        stamp.append(digits, end);
    };
    for (double value : {athlete.age(), athlete.atlConstant(), athlete.ctlConstant(), athlete.rampConstant()})
        add(value);
    for (char const* name : {"weight", "sftp", "mhr", "thr", "tpace", "tswimpace", "tcadence"}) {
        std::vector<double> dates, values;
        // The separator is written even for a variable without data, so equal values under
        // different variables still give different texts.
        stamp += ";";
        if (!athlete.copyVariable(name, dates, values))
            continue;
        for (size_t k = 0; k < dates.size() && k < values.size(); ++k) {
            // Date and value both count: moving a setting to another day changes the results of
            // the workouts in between.
            add(dates[k]);
            add(values[k]);
        }
    }
    // Kept short in the file: a digest of the settings rather than the settings themselves.
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Each byte is mixed in and the product wraps at 64 bits, which is well defined for unsigned
    // numbers. Altering this calculation makes the stamps already stored differ and causes those
    // caches to be evaluated again.
    for (unsigned char c : stamp) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, h, 16).ptr);
}

// Evaluates the text per workout and lets combine join the results, with name choosing the way
// they are joined. Results are cached under the text, so only workouts with a changed file or a
// cleared time are opened. The caller owns the returned frame; after a quit it holds what was
// combined so far.
VXDataFrame* VXAthleteExpressionParser::evaluateSubexpression(std::string const& name, std::string const& text)
{
    VXWorkoutExpressionParser workoutParser(thread);
    std::set<std::string, InsensitiveCompare> const noTags;
    if (validateMode == 1) {
        VXDataFrame* frame = workoutParser.validate(text, nullptr, nullptr, noTags);
        // A result without "x" is a single value per workout, so the combined series gets a date
        // axis.
        if (frame && !frame->vectorByName("x")) {
            frame->addVector("x", VXVector());
            frame->addVector("unitsx", VXVector::repV(1, uDATE));
        }
        return frame;
    }

    VXAthleteDocument* athlete = this->athlete();
    auto const* range = dynamic_cast<VXAthleteRangeItem const*>(rangeItem);
    VXDocumentHost* app = theDocumentHost();
    if (!athlete || !app)
        return nullptr;
    VXExprCacheDocument* cache = athlete->openOrCreateExprCache(text);
    if (!cache)
        return nullptr;

    std::string unitsx, unitsy;
    auto result = std::make_unique<VXDataFrame>();
    {
        VXLock cacheLock("evaluateSubexpression", cache);
        // Results that read the athlete's settings are stale once those settings change.
        if (readsAthleteValues(text)) {
            std::string const stamp = athleteStamp(*athlete);
            VXDataFrame* header = cache->dataFrame();
            VXVector const* kept = header->vectorByName(athleteStampName);
            if (!kept || kept->length() != 1 || kept->stringValue(0) != stamp) {
                // The files have not changed, so their stamps would still match; clearing the time
                // forces the refresh below. Entries outside the current range are cleared too,
                // since the new stamp will vouch for the whole cache.
                for (auto& entry : *cache)
                    entry.second->setWorkoutDateTime(nullDateTime);
                header->deleteVector(athleteStampName);
                header->addVector(athleteStampName, VXVector::repV(1, stamp));
                cache->setDocumentModified(true);
            }
        }

        std::vector<VXCachedWorkout> workouts;
        {
            // The mutex covers only the copying of the workout details and is released before
            // files are opened and evaluated.
            VXLock lock("workout cache", athlete->workoutCacheMutex());
            for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it) {
                if (isQuit())
                    break;
                VXWorkoutCacheItem const* item = *it;
                // Without an athlete range no workout is taken, and the result is empty.
                if (!range || !range->isInRange(item->dateTime()))
                    continue;
                // An empty tag set means no filter, so workouts of every sport are taken.
                if (!tags.empty() && tags.find(item->sportType()) == tags.end())
                    continue;
                workouts.push_back({item->fileStamp(), item->dateTime(), item->relativePath()});
            }
        }
        // Workouts added since the last rebuild sit at the end of the cache: points ascend by date.
        std::stable_sort(workouts.begin(), workouts.end(),
                         [](VXCachedWorkout const& a, VXCachedWorkout const& b) { return a.start < b.start; });

        if (workouts.empty()) {
            // With no workout to evaluate, the units come from validating the text, so an empty
            // series still has the units that a filled one would show.
            VXWorkoutExpressionParser checker(thread);
            std::unique_ptr<VXDataFrame> const check(checker.validate(text, nullptr, nullptr, noTags));
            if (check) {
                VXVector const* ux = check->vectorByName("unitsx");
                VXVector const* uy = check->vectorByName("unitsy");
                if (ux && ux->length() == 1 && ux->hasStrings())
                    unitsx = ux->stringValue(0);
                if (uy && uy->length() == 1 && uy->hasStrings())
                    unitsy = uy->stringValue(0);
            }
            result->addVector("y", VXVector());
            result->addVector("x", VXVector());
        }
        std::string const folder = athlete->absoluteDirectory();
        for (VXCachedWorkout const& workout : workouts) {
            if (isQuit())
                break;
            VXExprCacheItem* item = cache->cacheForPath(workout.relativePath);
            // A null time marks an item that was new, cleared by a settings change or interrupted;
            // it is evaluated even if its file stamp matches.
            if (!item->fileStamp().matches(workout.file) || item->workoutDateTime() == nullDateTime) {
                refresh(*cache, *item, workout, workoutParser, text, folder);
            } else if (!item->fileStamp().detailed && workout.file.detailed) {
                // A result stored without the file's size: from now on a rewrite within a tick shows.
                item->setFileStamp(workout.file);
                cache->setDocumentModified(true);
            }
            if (VXDataFrame const* frame = item->dataFrame())
                combine(*result, *frame, name, workout.start.serial(), unitsx, unitsy);
        }
    }
    // Added after the loop, because the units are known only once a workout has contributed or the
    // text has been validated.
    result->addVector("unitsx", VXVector::repV(1, unitsx));
    result->addVector("unitsy", VXVector::repV(1, unitsy));
    cache->safeCloseDocument();
    return result.release();
}

// Opens one workout and evaluates the text over it, storing the result in the item. The caller
// holds the lock on the cache. A file that cannot be opened leaves the item's stamp and time
// untouched, so an item that was stale is tried again next time.
void VXAthleteExpressionParser::refresh(VXExprCacheDocument& cache, VXExprCacheItem& item,
                                        VXCachedWorkout const& workout, VXWorkoutExpressionParser& workoutParser,
                                        std::string const& text, std::string const& folder)
{
    VXDocumentHost* app = theDocumentHost();
    cache.setDocumentModified(true);
    if (app->pathExtension(workout.relativePath).empty())
        return;
    std::string error;
    std::string const path = app->appendToPath(folder, workout.relativePath);
    VXDocumentBase* opened = nullptr;
    {
        // The document mutex guards only the opening; the evaluation runs without it.
        VXLock lock("open " + path, app->documentMutex());
        opened = app->unsafeOpenDocument(path, error);
    }
    if (!opened)
        return;
    if (auto* doc = dynamic_cast<VXWorkoutDocument*>(opened)) {
        // Stamped before the evaluation on purpose: an expression that fails on this file is not
        // evaluated again on each call, only after the file or the settings change.
        item.setFileStamp(workout.file);
        item.setWorkoutDateTime(workout.start);
        if (VXRangeItemBase const* all = doc->findRangeByTag(rALL)) {
            std::set<std::string, InsensitiveCompare> const noTags;
            if (VXDataFrame* frame = workoutParser.evaluate(text, doc, all, noTags)) {
                item.setDataFrame(frame);
            } else if (isQuit()) {
                // Cut short, not failed: evaluate it again next time.
                item.setWorkoutDateTime(nullDateTime);
            } else {
                app->log("Sub-expression |%s| failed with error %s", text.c_str(), workoutParser.error().c_str());
            }
        }
    }
    // Reached on all paths once the document is open, including when it is not a workout or the
    // evaluation failed.
    opened->safeCloseDocument();
}

// Adds one workout's frame to the result. Columns are created when first needed, with the type of
// the first contributing frame. The workouts must arrive in date order, because single values are
// appended without sorting.
void VXAthleteExpressionParser::combine(VXDataFrame& result, VXDataFrame const& frame, std::string const& name,
                                        double start, std::string& unitsx, std::string& unitsy)
{
    VXVector const* x = frame.vectorByName("x");
    VXVector const* ux = frame.vectorByName("unitsx");
    VXVector const* y = frame.vectorByName("y");
    VXVector const* uy = frame.vectorByName("unitsy");
    VXVector const* link = frame.vectorByName("link");
    if (!y || !uy)
        return;
    unsigned int const length = result.vectorByName("x") ? result.vectorByName("x")->length() : 0;
    if (!result.vectorByName("y"))
        fillTo(*newColumn(result, "y", !y->hasNumbers(), 1000), length);
    if (!result.vectorByName("x"))
        newColumn(result, "x", x && !x->hasNumbers(), 1000);
    // The first link may come after several rows. Those rows get an empty link, so the column
    // stays aligned with "x".
    if (!result.vectorByName("link") && link && link->hasStrings())
        fillTo(*newColumn(result, "link", true, 1000), result.vectorByName("x")->length());
    // The first contributing workout settles the units. A frame without units for "x" is a value
    // per workout and therefore lies on the date axis.
    if (unitsx.empty())
        unitsx = ux && ux->length() ? ux->stringValue(0) : uDATE;
    if (unitsy.empty() && uy->length())
        unitsy = uy->stringValue(0);

    // A frame with its own axis is a curve. Only "bin" and "meanmax" have a way of joining curves;
    // for other names it adds no rows.
    if (x && ux) {
        if (name == "bin")
            binSum(result, frame);
        else if (name == "meanmax")
            envelope(result, frame);
        return;
    }
    // Leaving before anything is appended means that a workout without a usable value gets no row
    // at all, rather than an incomplete one.
    if (y->length() != 1 || y->isNA(0))
        return;
    VXVector* ry = result.vectorByName("y");
    if (ry->hasStrings())
        ry->add(y->stringValue(0));
    else
        ry->add(y->value(0));
    result.vectorByName("x")->add(start);
    // Once the column exists each new row needs an entry, so a workout without a link adds an
    // empty one.
    if (VXVector* rl = result.vectorByName("link"))
        rl->add(link && link->length() ? link->stringValue(0) : std::string());
}
