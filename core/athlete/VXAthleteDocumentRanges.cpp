/*
 * Keeps the athlete's date ranges with their workout totals, and computes the athlete's metrics by
 * evaluating expressions over ranges. The list owns its ranges as raw pointers, while one
 * transient range is held apart as a member. New dates or workouts either recompute a range at
 * once or mark it, and updateAllRangeMetrics later walks the workout cache for the marked ones.
 * Where several locks are needed, the order is _rangeListMutex, the workout cache's mutex, then
 * _rangesMutex; another order could deadlock. updateMetrics works on temporary ranges of its own
 * that do not enter the list.
 */
#include "athlete/VXAthleteDocument.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "home/VXHomeDocument.h"

#include "workout/VXDocumentHost.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <set>

namespace {

// DBL_MAX of either sign stands for "no value". It is a finite number, so isfinite alone would let
// it through.
bool available(double value)
{
    return std::isfinite(value) && value != DBL_MAX && value != -DBL_MAX;
}

// Sort groups of the standard ranges; the explorer lists ranges by descending sort key, so the
// whole history comes first, then the periods, then the years, then the user's ranges.
std::string const groupAll = "3";
std::string const groupPeriod = "2";
std::string const groupYear = "1";

// Tells year ranges from the others by form alone: the prefix and exactly four digits. The size
// test comes first, so the later steps cannot run past the end of a short tag.
bool isYearTag(std::string const& tag)
{
    return tag.size() == rYEARPREFIX.size() + 4 && tag.compare(0, rYEARPREFIX.size(), rYEARPREFIX) == 0 &&
           std::all_of(tag.begin() + static_cast<long>(rYEARPREFIX.size()), tag.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// --- Lookup ---

VXAthleteRangeItem* VXAthleteDocument::findRange(std::string const& tag) const
{
    // Takes no lock itself: callers already hold _rangesMutex, and a std::mutex locked twice by
    // one thread would deadlock.
    if (tag == rTRANSIENT) {
        VXAthleteRangeItem const& transient = _transientRange;
        // The transient range exists as a member at all times, so it counts as found only once it
        // has usable dates and a length other than 0.
        bool const set = available(transient.from()) && available(transient.length()) && transient.length() != 0;
        return set ? const_cast<VXAthleteRangeItem*>(&transient) : nullptr;
    }
    for (VXAthleteRangeItem* range : _ranges)
        if (range->tag() == tag)
            return range;
    return nullptr;
}

// The walk holds the ranges' lock, as the sync may add a range meanwhile; the range found stays
// only until the next rebuild drops a year without workouts, which may run on the sync's thread at
// any time: other threads copy a range or change it by its tag instead.
VXRangeItemBase* VXAthleteDocument::findRangeByTag(std::string const& tag)
{
    std::lock_guard<std::mutex> guard(_rangesMutex);
    return findRange(tag);
}

VXRangeItemBase const* VXAthleteDocument::findRangeByTag(std::string const& tag) const
{
    std::lock_guard<std::mutex> guard(_rangesMutex);
    return findRange(tag);
}

VXRangeItemBase* VXAthleteDocument::copyRangeByTag(std::string const& tag) const
{
    // Never in the middle of a rebuild of the standard ranges.
    std::lock_guard<std::mutex> list(_rangeListMutex);
    // The list mutex is taken before this one, as in updateAthleteRangeList, which holds it while
    // its steps lock _rangesMutex one after another. The reverse order could leave both threads
    // waiting.
    std::lock_guard<std::mutex> guard(_rangesMutex);
    VXAthleteRangeItem const* range = findRange(tag);
    return range ? range->clone() : nullptr;
}

// Gives the member even while no dates are set, unlike a lookup by rTRANSIENT, which then gives
// null. No lock is taken here.
VXRangeItemBase* VXAthleteDocument::transientRange()
{
    return &_transientRange;
}

VXRangeItemBase const* VXAthleteDocument::transientRange() const
{
    return &_transientRange;
}

// An unavailable length, or a start that is unavailable, negative or past the last serial, resets
// the transient range to nullDateRange.
void VXAthleteDocument::setTransientRange(double from, double length)
{
    VXDateRange dates = nullDateRange;
    if (available(from) && available(length) && from >= 0 && from <= VXDate::lastSerial) {
        VXDate const first(roundToUnsigned(from));
        // The length is capped while still a double, so a huge value is not converted to unsigned.
        // A length that rounds to 0, such as 0.3, becomes one day.
        unsigned int const days = std::max(1u, roundToUnsigned(std::min(length, double(VXDate::lastSerial + 1))));
        dates = VXDateRange(first, days);
        // A range that could not take the requested number of days reports another length; it then
        // runs from the first day to maxDate.
        if (dates.length() != days)
            dates = VXDateRange(first, maxDate);
    }
    std::lock_guard<std::mutex> guard(_rangesMutex);
    _transientRange.setDateRange(dates);
    _transientRange.setNeedsUpdate(true);
}

// The copies stay usable after the lock is released, even if a rebuild deletes the originals. The
// transient range is not among them; transientRangeCopy gives that one.
std::vector<std::unique_ptr<VXAthleteRangeItem>> VXAthleteDocument::rangesCopy() const
{
    std::lock_guard<std::mutex> guard(_rangesMutex);
    std::vector<std::unique_ptr<VXAthleteRangeItem>> copies;
    copies.reserve(_ranges.size());
    for (VXAthleteRangeItem const* range : _ranges)
        copies.push_back(std::make_unique<VXAthleteRangeItem>(*range));
    return copies;
}

VXAthleteRangeItem VXAthleteDocument::transientRangeCopy() const
{
    std::lock_guard<std::mutex> guard(_rangesMutex);
    return _transientRange;
}

// Gathers the tags that each range carries, not the tag that identifies it. The transient range is
// left out.
VXTagSet VXAthleteDocument::rangeTags() const
{
    std::lock_guard<std::mutex> guard(_rangesMutex);
    VXTagSet tags;
    for (VXAthleteRangeItem const* range : _ranges)
        tags.insert(range->beginTag(), range->endTag());
    return tags;
}

bool VXAthleteDocument::hasRange(std::string const& tag) const
{
    std::lock_guard<std::mutex> guard(_rangesMutex);
    return findRange(tag) != nullptr;
}

// Case is ignored. If several ranges share a title, the first in the list is copied.
std::unique_ptr<VXAthleteRangeItem> VXAthleteDocument::copyRangeByTitle(std::string const& title) const
{
    VXDocumentHost* app = theDocumentHost();
    std::lock_guard<std::mutex> guard(_rangesMutex);
    for (VXAthleteRangeItem const* range : _ranges)
        if (app ? app->utf8CompareNoCase(range->displayName(), title) == 0 : asciiEqualNoCase(range->displayName(), title))
            return std::make_unique<VXAthleteRangeItem>(*range);
    return nullptr;
}

// --- User ranges ---

std::string VXAthleteDocument::uniqueRangeTag()
{
    setDocumentModified(true);
    // The sync's rebuild may add a range to the list meanwhile.
    std::lock_guard<std::mutex> guard(_rangesMutex);
    std::string tag;
    // The counter moves past each tag tried, so a deleted range's tag is not handed out again.
    // With the counter at 3 and "range3" in use, the second pass returns "range4" and leaves the
    // counter at 5. The limit ends the loop instead of letting the counter wrap to 0. The tag is
    // not reserved: the range enters the list through addAthleteRange.
    do {
        tag = stringFormat("range%u", _rangeCounter);
        if (_rangeCounter < 0xFFFFFFFFu)
            ++_rangeCounter;
    } while (findRange(tag) && _rangeCounter < 0xFFFFFFFFu);
    return tag;
}

// On true the list owns the range and will delete it; on false, for a null range, an empty,
// reserved or duplicate tag, it stays with the caller.
bool VXAthleteDocument::addAthleteRange(VXAthleteRangeItem* range)
{
    if (!range || range->tag().empty() || range->tag() == rTRANSIENT)
        return false;
    std::lock_guard<std::mutex> guard(_rangesMutex);
    if (findRange(range->tag()))
        return false;
    _ranges.push_back(range);
    return true;
}

// Pointers to the range obtained earlier are invalid afterwards. The transient range is not in the
// list and cannot be deleted this way.
bool VXAthleteDocument::deleteRangeByTag(std::string const& tag)
{
    std::lock_guard<std::mutex> guard(_rangesMutex);
    auto const it = std::find_if(_ranges.begin(), _ranges.end(), [&](VXAthleteRangeItem* r) { return r->tag() == tag; });
    if (it == _ranges.end())
        return false;
    delete *it;
    _ranges.erase(it);
    return true;
}

bool VXAthleteDocument::renameAthleteRange(std::string const& tag, std::string const& name)
{
    std::lock_guard<std::mutex> guard(_rangesMutex);
    VXAthleteRangeItem* range = findRange(tag);
    if (!range)
        return false;
    range->setDisplayName(name);
    return true;
}

// The totals are computed at once, so both locks are needed: the cache for its workouts, then the
// list for the range.
bool VXAthleteDocument::setAthleteRangeDates(std::string const& tag, VXDateRange const& dates)
{
    VXLock lock("workout cache", _cache.mutex());
    std::lock_guard<std::mutex> guard(_rangesMutex);
    VXAthleteRangeItem* range = findRange(tag);
    if (!range)
        return false;
    range->setDateRange(dates);
    computeRangeMetrics(*range, _cache.isSortedByDate());
    return true;
}

// --- Standard ranges ---

unsigned int VXAthleteDocument::firstDayOfWeek() const
{
    // The data store's setting; Monday without a home document.
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    return home ? home->dayOfWeekStart() : 1;
}

// Creates the range or brings an existing one up to date; true means it is new or its dates
// changed.
bool VXAthleteDocument::placeStandardRange(std::string const& tag, std::string const& name, std::string const& group,
                                           VXDateRange const& dates)
{
    std::lock_guard<std::mutex> guard(_rangesMutex);
    if (VXAthleteRangeItem* range = findRange(tag)) {
        // Name and group are set even when the dates are the same, so a changed translation
        // reaches an existing range without its totals being recomputed.
        range->setDisplayName(name);
        range->setSortGroup(group);
        if (range->dateRange() == dates)
            return false;
        range->setDateRange(dates);
        range->setNeedsUpdate(true);
        return true;
    }
    auto* range = new VXAthleteRangeItem(name, tag, dates, true);
    range->setSortGroup(group);
    _ranges.push_back(range);
    return true;
}

void VXAthleteDocument::updateAthleteRangeList()
{
    // Evaluations copy ranges on other threads: they see the list before or after, not between.
    std::lock_guard<std::mutex> list(_rangeListMutex);
    VXDate const today = VXDate::currentDate();
    VXDate first, last;
    std::set<unsigned int> years;
    {
        // The cache is locked only while dates and years are read. It is released before
        // placeStandardRange takes _rangesMutex.
        VXLock lock("workout cache", _cache.mutex());
        first = _cache.firstWorkoutDate();
        last = _cache.lastWorkoutDate();
        for (VXWorkoutCacheItem const* item : _cache)
            if (item->dateTime().date() >= firstValidWorkoutDate)
                years.insert(item->dateTime().year());
    }
    bool const none = first == nullDate;
    VXDate const yesterday = today - 1;
    // Days since the week began. On a Wednesday (3) with weeks from Monday (1) this is (3 + 7 - 1)
    // % 7 = 2. The added 7 keeps the unsigned subtraction from going below zero.
    unsigned int const back = (today.dayOfWeek() + 7 - firstDayOfWeek() % 7) % 7;
    VXDate const weekStart = today - static_cast<int32_t>(back);

    placeStandardRange(rALL, translate("All Workouts"), groupAll,
                       none ? VXDateRange(today, today) : VXDateRange(first, last));
    placeStandardRange(rTHISNEXTWEEK, translate("This and Next Week"), groupPeriod, VXDateRange(weekStart, 14u));
    placeStandardRange(rTHISWEEK, translate("This Week"), groupPeriod, VXDateRange(weekStart, 7u));
    placeStandardRange(rLASTWEEK, translate("Last Week"), groupPeriod, VXDateRange(weekStart - 7, 7u));
    // Both end dates count, so going back 29 days gives 30 days with today; the 90 days below work
    // likewise.
    placeStandardRange(rLAST30DAYS, translate("Last 30 Days"), groupPeriod, VXDateRange(today - 29, today));
    placeStandardRange(rLAST90DAYS, translate("Last 90 Days"), groupPeriod, VXDateRange(today - 89, today));
    // With no workout before today, the first date would lie after yesterday and turn the range
    // around; a single day stands in. "Future" does the same with today.
    placeStandardRange(rPAST, translate("Past"), groupPeriod,
                       none || first > yesterday ? VXDateRange(yesterday, yesterday) : VXDateRange(first, yesterday));
    placeStandardRange(rFUTURE, translate("Future"), groupPeriod,
                       none || last < today ? VXDateRange(today, today) : VXDateRange(today, last));
    for (unsigned int year : years)
        placeStandardRange(rYEARPREFIX + stringFormat("%04u", year), stringFormat("%04u", year), groupYear,
                           VXDateRange(VXDate(year, 1, 1), VXDate(year, 12, 31)));
    {
        // Years without workouts are dropped.
        std::lock_guard<std::mutex> guard(_rangesMutex);
        // The iterator advances only when nothing is erased, since erase already returns the next
        // element. Ranges without a year tag are kept.
        for (auto it = _ranges.begin(); it != _ranges.end();) {
            if (isYearTag((*it)->tag()) && !years.count(static_cast<unsigned int>(std::stoul((*it)->tag().substr(4))))) {
                delete *it;
                it = _ranges.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Takes the cache's mutex and _rangesMutex itself, so neither may still be held here.
    updateAllRangeMetrics(true);
}

// --- Totals ---

void VXAthleteDocument::computeRangeMetrics(VXAthleteRangeItem& range, bool sorted) const
{
    // The caller holds the cache's mutex and _rangesMutex. Clearing first keeps a recount from
    // adding to old totals, and a range of length 0 ends with empty ones.
    range.clearMetrics();
    if (range.dateRange().length() > 0) {
        auto first = _cache.begin(), last = _cache.end();
        // The cache is in date order except for a moment after a new workout was appended; in
        // order, only the workouts of the range's days are visited.
        if (sorted) {
            VXDateTime const start(range.dateRange().from(), VXTime());
            // Finds the first workout not earlier than the start of the range, which is valid only
            // in date order.
            first = std::lower_bound(_cache.begin(), _cache.end(), start,
                                     [](VXWorkoutCacheItem const* item, VXDateTime const& t) { return item->dateTime() < t; });
        }
        for (auto it = first; it != last; ++it) {
            VXWorkoutCacheItem const* item = *it;
            // Tested in both modes, since an unsorted walk covers the whole cache. Stopping early
            // is left to sorted mode: in an unsorted cache a workout of the range may still follow
            // a later one.
            if (range.isInRange(item->dateTime()))
                range.addToMetrics(item->sportType(), item->valueForVariable(vTSS),
                                   item->valueForVariable(vRECORDINGDURATION), item->valueForVariable(vDISTANCE));
            else if (sorted && item->dateTime().date() > range.dateRange().to())
                break;
        }
    }
    range.setNeedsUpdate(false);
}

void VXAthleteDocument::updateAthleteRangeMetrics(VXAthleteRangeItem* range)
{
    if (!range)
        return;
    VXLock lock("workout cache", _cache.mutex());
    std::lock_guard<std::mutex> guard(_rangesMutex);
    computeRangeMetrics(*range, _cache.isSortedByDate());
}

// With false every range is recomputed, marked or not. The transient range needs its own step, as
// it is not in the list.
void VXAthleteDocument::updateAllRangeMetrics(bool onlyThoseNeedingUpdate)
{
    VXLock lock("workout cache", _cache.mutex());
    std::lock_guard<std::mutex> guard(_rangesMutex);
    bool const sorted = _cache.isSortedByDate();
    for (VXAthleteRangeItem* range : _ranges)
        if (!onlyThoseNeedingUpdate || range->needsUpdate())
            computeRangeMetrics(*range, sorted);
    if (!onlyThoseNeedingUpdate || _transientRange.needsUpdate())
        computeRangeMetrics(_transientRange, sorted);
}

// Only marks the ranges that contain the date; their totals stay as they are until the next
// updateAllRangeMetrics.
void VXAthleteDocument::markRangesOfDate(VXDate const& date)
{
    std::lock_guard<std::mutex> guard(_rangesMutex);
    for (VXAthleteRangeItem* range : _ranges)
        if (range->dateRange().isInRange(date))
            range->setNeedsUpdate(true);
    if (_transientRange.dateRange().isInRange(date))
        _transientRange.setNeedsUpdate(true);
}

// --- Metrics ---

bool VXAthleteDocument::evaluateMetric(std::string const& expression, VXAthleteRangeItem const& range, double& value)
{
    // The last available element of the result over the range, all sports.
    std::unique_ptr<VXDataFrame> result(query(nullptr, &range, VXTagSet(), expression));
    // Without a "y" vector the answer is false and updateMetrics keeps the stored metric. A "y"
    // without any available element gives true with DBL_MAX, which replaces the metric by "no
    // value".
    VXVector const* y = result ? result->vectorByName("y") : nullptr;
    if (!y)
        return false;
    // Counts from length down to 1 and reads i - 1, so the unsigned index cannot wrap and an empty
    // vector skips the loop.
    for (unsigned int i = y->length(); i > 0; --i) {
        double const element = y->value(i - 1);
        if (element != DBL_MAX && std::isfinite(element)) {
            value = element;
            return true;
        }
    }
    value = DBL_MAX;
    return true;
}

// The flags are bits: 1 runs the load jobs, 2 the model jobs and 4 the peaks, so 3 runs load and
// model, and 7 all three.
void VXAthleteDocument::updateMetrics(unsigned int flags)
{
    struct Job {
        std::string const* key;
        char const* expression;
        int range; // 0 today, 1 yesterday, 2 the last 90 days
    };
    // The ramp divides the change of the long-term load over rampconstant by rampconstant / 7; a
    // constant of 28 would divide it by 4.
    static Job const load[] = {
        {&mATL, "tl(tss,atlconstant)", 0},
        {&mCTL, "tl(tss,ctlconstant)", 0},
        {&mTSB, "tl(tss,ctlconstant)-tl(tss,atlconstant)", 1},
        {&mRAMP, "(tl(tss,ctlconstant)-shift(tl(tss,ctlconstant),rampconstant))/(rampconstant/7)", 1},
    };
    static Job const model[] = {
        {&mFRC, "frc(meanmax(power))", 2},   {&mFTP, "ftp(meanmax(power))", 2},
        {&mPMAX, "pmax(meanmax(power))", 2}, {&mTAU1, "tau1(meanmax(power))", 2},
        {&mTAU2, "tau2(meanmax(power))", 2}, {&mDMAX, "dmax(meanmax(power))", 2},
        {&mS, "s(meanmax(power))", 2},       {&mPHENOTYPE, "phenotype(meanmax(power))", 2},
    };
    // In the last entry the fourth root is taken after max has picked the largest value.
    static Job const peaks[] = {
        {&mMEANMAX5, "max(meanmax(power,5))", 2},       {&mMEANMAX60, "max(meanmax(power,60))", 2},
        {&mMEANMAX300, "max(meanmax(power,300))", 2},   {&mMEANMAX1200, "max(meanmax(power,1200))", 2},
        {&mMEANMAX3600, "max(meanmax(power,3600))", 2}, {&mMEANMAX3600NP, "max(meanmax(_rapower4,3600))^0.25", 2},
    };
    VXDate const today = VXDate::currentDate();
    // Job::range indexes this array, so its order must match the numbers in the tables. The
    // current date is read once, so all three ranges agree even if midnight passes during the
    // evaluation.
    VXAthleteRangeItem const ranges[] = {
        VXAthleteRangeItem("", "", VXDateRange(today, today), false),
        VXAthleteRangeItem("", "", VXDateRange(today - 1, today - 1), false),
        VXAthleteRangeItem("", "", VXDateRange(today - 89, today), false),
    };
    auto run = [&](Job const* jobs, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            double value = DBL_MAX;
            if (evaluateMetric(jobs[i].expression, ranges[jobs[i].range], value))
                setMetric(*jobs[i].key, value);
        }
    };
    if (flags & 1)
        run(load, std::size(load));
    if (flags & 2)
        run(model, std::size(model));
    if (flags & 4)
        run(peaks, std::size(peaks));
}
