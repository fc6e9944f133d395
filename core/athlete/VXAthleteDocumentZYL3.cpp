/*
 * Reads an athlete from the ZYL3 format, field by field in the order the file holds them. Each
 * read moves the shared reader on, so no step can be moved or dropped; the version taken at the
 * start decides which later fields are expected. Success is gathered in s.ok, which gates the
 * larger blocks and is the result. Names, tags and gender go into the document as they are read,
 * so a load that fails later leaves it partly filled.
 */
#include "athlete/VXAthleteDocument.h"

#include "home/VXHomeDocument.h"
#include "home/VXQuenlorAccount.h"
#include "legacy/VXAthleteFileZYL3.h"
#include "legacy/VXChartTilesZYL3.h"
#include "legacy/VXStepsZYL3.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"

#include <map>

bool VXAthleteDocument::loadDocumentZYL3(VXReader* source)
{
    VXReaderZYL reader(source);
    VXStepsZYL3 s(reader);
    s.check(reader.readTag(athleteMagicZYL3, sizeof athleteMagicZYL3));
    unsigned int const v = s.version(10);
    std::string text;
    s.string(text);
    if (s.ok)
        setLastName(text);
    s.string(text);
    if (s.ok)
        setFirstName(text);
    if (v >= 9) {
        unsigned int const n = static_cast<unsigned int>(s.intOr0());
        for (unsigned int i = 0; i < n && s.ok; ++i) {
            std::string tag;
            s.string(tag);
            // An empty tag is dropped only after its string was read, so the reader still stands
            // at the next one.
            if (s.ok && !tag.empty())
                addTag(tag);
        }
    }
    int gender = 0;
    bool genderFailed = false;
    if (v >= 3 && s.ok) {
        s.intValue(gender);
        genderFailed = !s.ok;
    }
    if (!genderFailed)
        setGender(gender != 0 ? xMALE : xFEMALE);
    s.skipInts(1);
    s.skipDate();
    s.skipDate();
    s.skipUnsigned();
    if (s.ok)
        s.check(loadZones(reader, *this));
    if (s.ok)
        s.check(loadTiles(reader));
    std::map<std::string, std::string> dictionary;
    if (s.ok)
        s.check(loadDictionary(reader, dictionary));

    // Only a dictionary read whole gives an account: a cut one could hold an empty or partial
    // password that would replace a good stored account of the same user.
    if (s.ok) {
        std::string const userName = dictionary["USERNAME"];
        if (!userName.empty()) {
            setQlAccountUserName(userName);
            VXDocumentHost* app = theDocumentHost();
            if (VXHomeDocument* home = app ? app->homeDocument() : nullptr) {
                VXQuenlorAccount account;
                account.setUserName(userName);
                account.setPass(dictionary["PASSWORD"]);
                home->setQuenlorAccount(account);
            }
        }
    }

    if (v >= 5 && s.ok)
        s.check(loadPerspectives(reader));
    // Integers that later versions added: their values are not used, only passed over. A version 7
    // file skips two from here on, a version 10 file five.
    if (v >= 6)
        s.skipInts(1);
    if (v >= 7)
        s.skipInts(1);
    if (v >= 8)
        s.skipInts(1);
    if (v >= 10)
        s.skipInts(2);
    updateAthleteRangeList();
    return s.ok;
}
