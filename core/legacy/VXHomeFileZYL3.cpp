#include "legacy/VXHomeFileZYL3.h"

#include "legacy/VXStepsZYL3.h"

bool loadMultiFileAnalysisEntries(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    unsigned int entries = static_cast<unsigned int>(s.intOr0());
    while (s.ok && entries-- != 0) {
        unsigned int const version = s.version(3);
        s.skipString();
        s.skipString();
        s.skipUnsigned();
        unsigned int items = static_cast<unsigned int>(s.intOr0());
        while (s.ok && items-- != 0) {
            if (version >= 2)
                s.skipString();
            s.skipInts(2);
            if (version == 1)
                s.skipInts(1);
        }
    }
    return s.ok;
}
