// Dialog layout texts from resources and stored chart configurations: parsed, sized and built
// into a page without peers, in several locales: no crash, no hang, finite geometry. An alert
// written from the input must read its message back unchanged.
#include "dialogs/VXAlertPage.h"
#include "dialogs/VXDeferredDeletion.h"
#include "dialogs/VXDialogPageBase.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class FuzzPage : public VXDialogPageBase {
public:
    explicit FuzzPage(std::string const& text) : VXDialogPageBase("BVNativeCustomWidget", nullptr, "p", text, 0) {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static char const* const locales[] = {"C", "de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8"};
    if (size == 0 || size > 1 << 16)
        return 0;
    std::setlocale(LC_ALL, locales[data[0] % 4]);
    std::string const text(reinterpret_cast<char const*>(data) + 1, size - 1);
    {
        FuzzPage page(text);
        page.initialize();
        if (!std::isfinite(page.dialogSize().width()) || !std::isfinite(page.dialogSize().height()))
            std::abort();
        for (VXDialogItem const& item : page.dialogItems()) {
            if (!std::isfinite(item.x) || !std::isfinite(item.y) || !std::isfinite(item.width) ||
                !std::isfinite(item.height))
                std::abort();
        }
    }
    VXDeferredDeletion::flush();
    std::vector<std::string> fields;
    VXDialogPageBase::splitString(text, fields);

    FuzzPage alert(VXAlertPage::layoutText(text, "cancel|" + text));
    alert.parseConfig();
    if (alert.dialogItems().empty() || alert.dialogItems()[0].text != text)
        std::abort();
    std::setlocale(LC_ALL, "C");
    return 0;
}
