/*
 * Finds, adds, counts and deletes the ranges of a workout and evaluates expressions over one of
 * them. Lookup has two layers: findRange considers the transient range and then the listed ones
 * without locking, and the public methods call it while holding _contentMutex. That mutex is not
 * recursive, so code that already holds it must use findRange and not findRangeByTag.
 */
#include "workout/VXWorkoutDocument.h"

#include "evaluators/VXWorkoutExpressionParser.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <cfloat>
#include <mutex>

namespace {

VXExpressionParser* newWorkoutParser(VXThread* thread)
{
    return new VXWorkoutExpressionParser(thread);
}

} // namespace

VXWorkoutRangeItem* VXWorkoutDocument::findListedRange(std::string const& tag) const
{
    for (VXWorkoutRangeItem* range : _ranges) {
        if (range->tag() == tag)
            return range;
    }
    return nullptr;
}

// Call with _contentMutex held. The transient range counts as present when its start and length
// are both set, that is not DBL_MAX, and the length is not about zero; otherwise the tag is looked
// up in the list like any other.
VXWorkoutRangeItem const* VXWorkoutDocument::findRange(std::string const& tag) const
{
    if (tag == rTRANSIENT && _transientRange.from() != DBL_MAX && _transientRange.length() != DBL_MAX &&
        !almostEqual(_transientRange.length(), 0))
        return &_transientRange;
    return findListedRange(tag);
}

// The lock covers the search, not the later use of the pointer, which stays usable only as long as
// the range is not deleted.
VXRangeItemBase* VXWorkoutDocument::findRangeByTag(std::string const& tag)
{
    std::lock_guard<std::mutex> lock(_contentMutex);
    return const_cast<VXWorkoutRangeItem*>(findRange(tag));
}

VXRangeItemBase const* VXWorkoutDocument::findRangeByTag(std::string const& tag) const
{
    std::lock_guard<std::mutex> lock(_contentMutex);
    return findRange(tag);
}

// The copy is made under the lock and belongs to the caller, so a later deletion of the range does
// not touch it. Null means no such range.
VXRangeItemBase* VXWorkoutDocument::copyRangeByTag(std::string const& tag) const
{
    std::lock_guard<std::mutex> lock(_contentMutex);
    VXWorkoutRangeItem const* range = findRange(tag);
    return range ? new VXWorkoutRangeItem(*range) : nullptr;
}

// On true the document owns the range and deleteRangeByTag will delete it; on false nothing was
// stored and it stays with the caller. A null range, an empty tag and a tag already in use are
// refused.
bool VXWorkoutDocument::addWorkoutRange(VXWorkoutRangeItem* range)
{
    if (!range || range->tag().empty() || findRangeByTag(range->tag()))
        return false;
    std::lock_guard<std::mutex> lock(_contentMutex);
    range->setSportType(_sportType);
    _ranges.push_back(range);
    return true;
}

// Counts up until a free tag turns up: with the counter at 3 and "range3" taken it returns
// "range4" and leaves the counter at 5. The tag is not reserved, but the counter has moved, and
// the document is marked modified even if no range is added.
std::string VXWorkoutDocument::uniqueRangeTag()
{
    setDocumentModified(true);
    for (;;) {
        uint32_t const n = _nextRangeNumber++;
        std::string const key = stringFormat("range%u", n);
        if (!findRangeByTag(key))
            return key;
    }
}

bool VXWorkoutDocument::rangeVisible(std::string const& tag) const
{
    std::lock_guard<std::mutex> lock(_contentMutex);
    VXWorkoutRangeItem const* range = findRange(tag);
    return range && range->visible();
}

VXTagSet VXWorkoutDocument::rangeTags() const
{
    VXTagSet result;
    std::lock_guard<std::mutex> lock(_contentMutex);
    for (VXWorkoutRangeItem const* range : _ranges)
        result.insert(range->beginTag(), range->endTag());
    return result;
}

// Counts listed ranges; the transient range is left out.
unsigned int VXWorkoutDocument::countRangesWithTag(std::string const& tag) const
{
    unsigned int count = 0;
    std::lock_guard<std::mutex> lock(_contentMutex);
    for (VXWorkoutRangeItem const* range : _ranges) {
        if (range->hasTag(tag))
            ++count;
    }
    return count;
}

// Searches the list alone, so the transient range cannot be deleted this way. The entry is
// unlinked under the lock and destroyed after it is released.
bool VXWorkoutDocument::deleteRangeByTag(std::string const& tag)
{
    VXWorkoutRangeItem* removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(_contentMutex);
        for (auto it = _ranges.begin(); it != _ranges.end(); ++it) {
            if ((*it)->tag() == tag) {
                removed = *it;
                _ranges.erase(it);
                break;
            }
        }
    }
    // No reader can still be inside the range: readers copy it under the lock.
    delete removed;
    return removed != nullptr;
}

// Start and length change together under the lock, so a lookup never sees a half-updated range.
// Passing DBL_MAX for either, or a length of 0, hides the range from findRange.
void VXWorkoutDocument::setTransientRange(double from, double length)
{
    std::lock_guard<std::mutex> lock(_contentMutex);
    _transientRange.setFrom(from);
    _transientRange.setLength(length);
    _transientRange.setSportType(_sportType);
}

VXDataFrame* VXWorkoutDocument::query(VXThread* thread, VXRangeItemBase const* range, VXTagSet const&,
                                      std::string const& expression)
{
    // A range of another type becomes null here and is handed to the parser as no range.
    VXRangeItemBase const* workoutRange = dynamic_cast<VXWorkoutRangeItem const*>(range);
    std::unique_ptr<VXExpressionParser> parser(newWorkoutParser(thread));
    return parser->evaluate(expression, this, workoutRange, VXTagSet());
}
