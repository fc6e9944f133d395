/*
 * Turns a clicked chart link into an imported chart. openURL checks the scheme, fetches the
 * address, and takes the file name from linkFileName; the name's extension then decides whether
 * the answer is read as a single chart or as a zip pack. isChartDownload tests the size and
 * leading bytes before importChartDownload hands the data to the root widget and shows the result.
 * A chart travels as bytes in memory, a pack as the path of a temporary file.
 */
#include "runtime/VXApp.h"

#include "charts/VXChartDocument.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXClass.h"
#include "runtime/VXEasyWeb.h"
#include "vocabulary/VXFileHelpers.h"

#include <memory>

namespace {

char const* const kLinkScheme = "zyl4://";
char const* const kChartExchange = "https://www.zyl4.app/chartexchange/";
char const* const kChartExtension = "zyl4chart";
// Ten bytes: the nine characters of the name and the closing 0x1A.
std::string const kChartMagic("zyl4chart\x1A", 10);
std::string const kZipSignature("PK\x03\x04", 4);
// Charts and packs are small; a bigger answer is not a chart.
size_t const kMaxDownloadBytes = size_t(64) << 20;

} // namespace

std::string VXApp::linkFileName(std::string const& link, VXEasyWeb& web)
{
    // A link without a slash gives an empty name, which is refused below. Decoding comes before
    // the checks, so that a separator produced by decoding is seen by them too.
    size_t const slash = link.rfind('/');
    std::string const name = web.DecodeURL(slash == std::string::npos ? std::string() : link.substr(slash + 1));
    // The name becomes a file in the chart library: nothing that could lead elsewhere.
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return "";
    // The unsigned type matters: with a signed char, UTF-8 bytes from 0x80 up would be negative
    // and fail the test against 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            return "";
    return name;
}

bool VXApp::isChartDownload(std::string const& bytes, bool pack)
{
    // The limit is inclusive: exactly 64 MiB still passes.
    if (bytes.size() > kMaxDownloadBytes)
        return false;
    return bytes.starts_with(pack ? kZipSignature : kChartMagic);
}

void VXApp::openURL(std::string const& link)
{
    if (!link.starts_with(kLinkScheme))
        return;
    // The chart exchange is a fixed peer that serves its files over plain HTTP.
    std::string const address = "http://" + link.substr(std::string(kLinkScheme).size());

    std::unique_ptr<VXObject> object(VXClass::createObject("BVEasyWeb"));
    auto* web = dynamic_cast<VXEasyWeb*>(object.get());
    if (!web)
        return;
    std::string const bytes = web->Get(address);
    // Status, failure flag and the decoding in linkFileName all need the web object, so they come
    // before the reset, which leaves web dangling.
    long const status = web->lastResponseCode();
    bool const received = !web->lastRequestFailed() && status >= 200 && status < 300;
    std::string const name = linkFileName(link, *web);
    object.reset();

    VXRootWidget* root = activeRoot();
    if (!root || !received || name.empty())
        return;

    std::string const extension = pathExtension(name);
    if (utf8CompareNoCase(extension, kChartExtension) == 0) {
        if (isChartDownload(bytes, false))
            importChartDownload(root, name, bytes, false);
    } else if (utf8CompareNoCase(extension, "zip") == 0) {
        if (!_homeDocument || !isChartDownload(bytes, true))
            return;
        std::string error;
        std::string const trash = _homeDocument->trashDirectory(error);
        if (trash.empty())
            return;
        // A pack is imported from a path, so the bytes are first written under a unique name that
        // cannot clash with another download.
        std::string const temporary = appendToPath(trash, uniqueIdentifier() + ".zip");
        if (!stringToFile(temporary, bytes, error))
            return;
        // "Climbs.zip" is passed on as "Climbs.zyl4chart", the name used to check out the chart.
        // The temporary file is deleted whether or not the import succeeds.
        importChartDownload(root, removePathExtension(name) + "." + kChartExtension, temporary, true);
        deleteFile(temporary, error);
    }
}

bool VXApp::importChartDownload(VXRootWidget* root, std::string const& name, std::string const& data, bool pack)
{
    if (!root)
        return false;
    // The import call receives level first and checkoutChartTop uses it afterwards, so a failed
    // import returns before any checkout.
    std::string level;
    if (pack) {
        // data is the path of the downloaded archive.
        if (!VXChartDocument::isChartPack(data) || !root->importChartPack(data, level))
            return false;
    } else if (!root->importChartRaw(name, data, level)) {
        return false;
    }
    root->checkoutChartTop(level, name);
    return true;
}

void VXApp::chartExchange()
{
    launchBrowser(kChartExchange);
}
