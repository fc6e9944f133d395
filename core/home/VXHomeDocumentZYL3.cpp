/*
 * Reads a home file of the older ZYL3 format into this document. The file is one sequential stream
 * without field ids, so each value must be consumed in its stored order, even when it is only
 * skipped; the version v decides which parts are present. VXStepsZYL3 carries the success flag
 * s.ok through the steps, and the loops stop once it is false. Athletes, tiles, an account,
 * multi-file analysis entries and linked names are kept from what is read.
 */
#include "home/VXHomeDocument.h"

#include "home/VXAthleteCacheItem.h"
#include "home/VXQuenlorAccount.h"
#include "legacy/VXChartTilesZYL3.h"
#include "legacy/VXHomeFileZYL3.h"
#include "legacy/VXStepsZYL3.h"
#include "runtime/VXStringHelpers.h"

namespace {

// Written as single characters so that the array has no terminating zero: sizeof gives exactly the
// 30 bytes that readTag() is to compare.
char const applicationMagic[30] = {'T', 'e', 's', 's', 'e', 'n', 'd', 'o', 'r', 'f', 'i', 'a', ' ', 'A', 'p',
                                   'p', 'l', 'i', 'c', 'a', 't', 'i', 'o', 'n', ' ', 'F', 'i', 'l', 'e', 0x1A};

} // namespace

bool VXHomeDocument::loadDocumentZYL3(VXReader* source)
{
    VXReaderZYL reader(source);
    VXStepsZYL3 s(reader);
    s.check(reader.readTag(applicationMagic, sizeof applicationMagic));
    unsigned int const v = s.version(11);
    if (v >= 4)
        s.skipString();
    // From version 2 on a string stands where older files have an integer. Taking the wrong branch
    // would shift everything read after it.
    if (v >= 2)
        s.skipString();
    else
        s.skipInts(1);
    s.skipInts(1);
    s.skipString();
    s.skipInts(4);
    if (v >= 5)
        s.skipDate();

    int const athleteCount = s.intOr0();
    for (int i = 0; i < athleteCount && s.ok; ++i) {
        std::string lastName, firstName;
        VXTagSet tags;
        s.stringRaw(lastName);
        s.stringRaw(firstName);
        // Files before version 8 have no tag list here, so their athletes get no tags.
        if (v >= 8) {
            unsigned int count = static_cast<unsigned int>(s.intOr0());
            while (s.ok && count-- != 0) {
                std::string tag;
                s.string(tag);
                if (s.ok)
                    tags.insert(tag);
            }
        }
        s.skipUnsigned();
        auto* item = new VXAthleteCacheItem;
        item->setLastName(lastName);
        item->setFirstName(firstName);
        for (std::string const& tag : tags)
            item->addTag(tag);
        // The lock covers just this append and is released at the end of each pass, so it is not
        // held while athletesChanged() and sortAthletesByName() run.
        std::lock_guard<std::mutex> guard(_listMutex);
        _athletes.push_back(item);
    }
    athletesChanged();
    sortAthletesByName();

    if (v >= 4)
        s.skipDate();
    // Two tile lists follow each other. loadTiles() works on the reader itself rather than through
    // s, so s.ok has to be tested before each call.
    if (v >= 2 && s.ok)
        s.check(loadTiles(reader));
    if (v >= 2 && s.ok)
        s.check(loadTiles(reader));

    // The account is stored as key and value strings. They are collected first and judged after
    // the loop, so their order in the file does not matter.
    if (v >= 3) {
        std::string userName, password;
        bool enabled = false;
        unsigned int count = 0;
        s.listCount(count);
        while (s.ok && count-- != 0) {
            std::string key, value;
            s.string(key);
            s.string(value);
            if (!s.ok)
                break;
            if (key == "USERNAME")
                userName = value;
            else if (key == "PASSWORD")
                password = value;
            else if (key == "3204")
                enabled = value == "1";
        }
        // A disabled or incomplete account is dropped, and the one the document already has stays
        // untouched.
        if (s.ok && enabled && !userName.empty() && !password.empty()) {
            VXQuenlorAccount account;
            account.setUserName(userName);
            account.setPass(password);
            // With type 2, canUpload() is false and canDownload() is true.
            account.setUserType(2);
            setQuenlorAccount(account);
        }
    }

    if (v >= 6)
        s.skipString();
    if (v >= 7) {
        s.version(1);
        unsigned int count = 0;
        s.listCount(count);
        while (s.ok && count-- != 0) {
            s.skipInts(1);
            s.skipString();
        }
    }
    if (v >= 9) {
        unsigned int groups = static_cast<unsigned int>(s.intOr0());
        while (s.ok && groups-- != 0) {
            // Each group must open with this marker; anything else fails the load, as the position
            // in the stream can no longer be relied on.
            std::string magic;
            s.string(magic);
            if (s.ok && magic != "WQA")
                s.ok = false;
            s.version(1);
            s.skipString();
            if (s.ok)
                s.check(loadMultiFileAnalysisEntries(reader));
        }
    }
    if (v >= 10) {
        unsigned int count = 0;
        s.listCount(count);
        while (s.ok && count-- != 0) {
            std::string name, linked;
            s.string(name);
            s.stringRaw(linked);
            if (!s.ok)
                break;
            // "---" stands for no link. Such entries, and those that are blank after trimming, are
            // left out of _zyl3Names.
            if (linked == "---")
                linked.clear();
            trim(linked);
            if (!linked.empty())
                _zyl3Names[name] = linked;
        }
    }
    return s.ok;
}
