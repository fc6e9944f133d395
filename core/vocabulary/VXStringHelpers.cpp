#include "vocabulary/VXStringHelpers.h"

#include "runtime/VXApp.h"

#include <algorithm>

namespace {

int asciiCompareNoCase(std::string const& a, std::string const& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

bool InsensitiveCompare::operator()(std::string const& a, std::string const& b) const
{
    // Without an application object (tools, early start-up) fall back to ASCII folding.
    if (VXApp* app = theVXApp())
        return app->utf8CompareNoCase(a, b) < 0;
    return asciiCompareNoCase(a, b) < 0;
}
