// A call over workout channels evaluated once per workout of the range and combined on the date
// axis: one point per workout, the mean-maximal envelope, or the bins added up.
#include "evaluators/VXAthleteExpressionParser.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "evaluators/VXWorkoutExpressionParser.h"
#include "runtime/VXApp.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"

#include <memory>

namespace {

struct VXCachedWorkout {
    VXDateTime lastModified;
    VXDateTime start;
    std::string relativePath;
};

VXVector* newColumn(VXDataFrame& frame, std::string const& name, bool texts, unsigned int capacity)
{
    VXVector* column = texts ? frame.createStringVector(name, capacity, 0) : frame.createVector(name, capacity, 0);
    return column;
}

// New columns take R's current length, so later rows stay aligned with "x".
void fillTo(VXVector& column, unsigned int length)
{
    bool const texts = column.hasStrings();
    while (column.length() < length) {
        if (texts)
            column.add(std::string());
        else
            column.add(VXVector::notAvailable);
    }
}

// The largest y at every x of any workout; a not-available value never wins a point.
void envelope(VXDataFrame& r, VXDataFrame const& f)
{
    VXVector const& fx = *f.vectorByName("x");
    VXVector const& fy = *f.vectorByName("y");
    VXVector* rx = r.vectorByName("x");
    unsigned int const length = rx->length();
    for (auto v = f.beginVector(); v != f.endVector(); ++v) {
        std::string const& name = v->first;
        if (name == "unitsx" || name == "unitsy" || name == "x" || name == "y" || r.vectorByName(name))
            continue;
        fillTo(*newColumn(r, name, v->second->hasStrings(), 10), length);
    }
    VXVector* ry = r.vectorByName("y");
    fillTo(*ry, length);

    std::vector<double> const xs = fx.values();
    std::vector<double> const ys = fy.values();
    // Merge the two ascending grids into new columns in one pass.
    std::vector<double> const oldX = rx->values();
    std::vector<std::pair<std::string, VXVector*>> columns;
    for (auto v = r.beginVector(); v != r.endVector(); ++v) {
        if (v->first != "x" && v->first != "unitsx" && v->first != "unitsy")
            columns.emplace_back(v->first, v->second);
    }
    std::vector<VXVector> merged;
    merged.reserve(columns.size());
    for (auto& column : columns)
        merged.push_back(column.second->hasStrings() ? VXVector(0, 0, VXVectorStorageBase::storageString, 1)
                                                     : VXVector(0, 0, VXVectorStorageBase::storageDouble, 1));
    VXVector mergedX(static_cast<unsigned int>(oldX.size() + xs.size()), 0, VXVectorStorageBase::storageDouble, 1);

    auto copyOld = [&](size_t w) {
        mergedX.add(oldX[w]);
        for (size_t c = 0; c < columns.size(); ++c) {
            if (merged[c].hasStrings())
                merged[c].add(columns[c].second->stringValue(static_cast<unsigned int>(w)));
            else
                merged[c].add(columns[c].second->value(static_cast<unsigned int>(w)));
        }
    };
    auto takeNew = [&](size_t g, bool replace) {
        for (size_t c = 0; c < columns.size(); ++c) {
            VXVector const* source = f.vectorByName(columns[c].first);
            if (!source) {
                if (!replace) {
                    if (merged[c].hasStrings())
                        merged[c].add(std::string());
                    else
                        merged[c].add(VXVector::notAvailable);
                }
                continue;
            }
            unsigned int const last = merged[c].length() - (replace ? 1 : 0);
            if (replace) {
                if (merged[c].hasStrings())
                    merged[c].set(last, source->stringValue(static_cast<unsigned int>(g)));
                else
                    merged[c].set(last, source->value(static_cast<unsigned int>(g)));
            } else if (merged[c].hasStrings()) {
                merged[c].add(source->stringValue(static_cast<unsigned int>(g)));
            } else {
                merged[c].add(source->value(static_cast<unsigned int>(g)));
            }
        }
    };
    size_t w = 0;
    for (size_t g = 0; g < xs.size() && g < ys.size(); ++g) {
        while (w < oldX.size() && oldX[w] < xs[g])
            copyOld(w++);
        bool const same = w < oldX.size() && oldX[w] == xs[g];
        if (same) {
            copyOld(w++);
            VXVector const* ryNow = nullptr;
            for (size_t c = 0; c < columns.size(); ++c) {
                if (columns[c].first == "y")
                    ryNow = &merged[c];
            }
            double const best = ryNow->value(ryNow->length() - 1);
            if (ys[g] != VXVector::notAvailable && (best == VXVector::notAvailable || ys[g] > best))
                takeNew(g, true);
        } else if (mergedX.length() == 0 || mergedX.value(mergedX.length() - 1) != xs[g]) {
            mergedX.add(xs[g]);
            for (size_t c = 0; c < columns.size(); ++c) {
                if (merged[c].hasStrings())
                    merged[c].add(std::string());
                else
                    merged[c].add(VXVector::notAvailable);
            }
            if (ys[g] != VXVector::notAvailable)
                takeNew(g, true);
        }
    }
    while (w < oldX.size())
        copyOld(w++);

    r.deleteVector("x");
    r.addVector("x", mergedX);
    for (size_t c = 0; c < columns.size(); ++c) {
        r.deleteVector(columns[c].first);
        r.addVector(columns[c].first, merged[c]);
    }
}

void binSum(VXDataFrame& r, VXDataFrame const& f)
{
    VXVector const& fx = *f.vectorByName("x");
    VXVector const& fy = *f.vectorByName("y");
    VXVector* rx = r.vectorByName("x");
    VXVector* ry = r.vectorByName("y");
    for (unsigned int u = 0; u < fx.length(); ++u) {
        if (u == rx->length()) {
            rx->add(fx.stringValue(u));
            ry->add(fy.value(u));
        } else if (u < ry->length()) {
            ry->set(u, ry->value(u) + fy.value(u));
        }
    }
}

} // namespace

VXDataFrame* VXAthleteExpressionParser::evaluateSubexpression(std::string const& name, std::string const& text)
{
    VXWorkoutExpressionParser workoutParser(thread);
    std::set<std::string, InsensitiveCompare> const noTags;
    if (validateMode == 1) {
        VXDataFrame* frame = workoutParser.validate(text, nullptr, nullptr, noTags);
        if (frame && !frame->vectorByName("x")) {
            frame->addVector("x", VXVector());
            frame->addVector("unitsx", VXVector::repV(1, uDATE));
        }
        return frame;
    }

    VXAthleteDocument* athlete = this->athlete();
    auto const* range = dynamic_cast<VXAthleteRangeItem const*>(rangeItem);
    VXApp* app = theVXApp();
    if (!athlete || !app)
        return nullptr;

    std::vector<VXCachedWorkout> workouts;
    {
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it) {
            if (isQuit())
                break;
            VXWorkoutCacheItem const* item = *it;
            if (!range || !range->isInRange(item->dateTime()))
                continue;
            if (!tags.empty() && tags.find(item->sportType()) == tags.end())
                continue;
            workouts.push_back({item->lastModified(), item->dateTime(), item->relativePath()});
        }
    }
    std::stable_sort(workouts.begin(), workouts.end(),
                     [](VXCachedWorkout const& a, VXCachedWorkout const& b) { return a.start < b.start; });

    std::string unitsx, unitsy;
    auto result = std::make_unique<VXDataFrame>();
    if (workouts.empty()) {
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
        if (app->pathExtension(workout.relativePath).empty())
            continue;
        std::string error;
        std::string const path = app->appendToPath(folder, workout.relativePath);
        VXDocumentBase* opened = nullptr;
        {
            VXLock lock("open " + path, app->documentMutex());
            opened = app->unsafeOpenDocument(path, error);
        }
        if (!opened)
            continue;
        std::unique_ptr<VXDataFrame> frame;
        if (auto* doc = dynamic_cast<VXWorkoutDocument*>(opened)) {
            if (VXRangeItemBase const* all = doc->findRangeByTag(rALL)) {
                frame.reset(workoutParser.evaluate(text, doc, all, noTags));
                if (!frame && !isQuit())
                    app->log("Sub-expression |%s| failed with error %s", text.c_str(), workoutParser.error().c_str());
            }
        }
        opened->safeCloseDocument();
        if (!frame)
            continue;

        VXVector const* x = frame->vectorByName("x");
        VXVector const* ux = frame->vectorByName("unitsx");
        VXVector const* y = frame->vectorByName("y");
        VXVector const* uy = frame->vectorByName("unitsy");
        VXVector const* link = frame->vectorByName("link");
        if (!y || !uy)
            continue;
        unsigned int const length = result->vectorByName("x") ? result->vectorByName("x")->length() : 0;
        if (!result->vectorByName("y"))
            fillTo(*newColumn(*result, "y", !y->hasNumbers(), 1000), length);
        if (!result->vectorByName("x"))
            newColumn(*result, "x", x && !x->hasNumbers(), 1000);
        if (!result->vectorByName("link") && link && link->hasStrings())
            fillTo(*newColumn(*result, "link", true, 1000), result->vectorByName("x")->length());
        if (unitsx.empty())
            unitsx = ux && ux->length() ? ux->stringValue(0) : uDATE;
        if (unitsy.empty() && uy->length())
            unitsy = uy->stringValue(0);

        if (x && ux) {
            if (name == "bin")
                binSum(*result, *frame);
            else if (name == "meanmax")
                envelope(*result, *frame);
            continue;
        }
        if (y->length() != 1 || y->isNA(0))
            continue;
        VXVector* ry = result->vectorByName("y");
        if (ry->hasStrings())
            ry->add(y->stringValue(0));
        else
            ry->add(y->value(0));
        result->vectorByName("x")->add(workout.start.serial());
        if (VXVector* rl = result->vectorByName("link"))
            rl->add(link && link->length() ? link->stringValue(0) : std::string());
    }
    result->addVector("unitsx", VXVector::repV(1, unitsx));
    result->addVector("unitsy", VXVector::repV(1, unitsy));
    return result.release();
}

VXDataFrame* VXAthleteExpressionParser::evaluateRollingPowerDuration(std::string const& name, std::string const&,
                                                                     std::vector<std::string> const&)
{
    errorText = stringFormat(translate("The function '%s' is not available yet."), name.c_str());
    return nullptr;
}
