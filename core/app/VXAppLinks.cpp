/*
 * Brings a chart or chart pack from a link into the active window's library. openURL parses the
 * link, files a download under its id and starts it; onLinkDownloaded later finds it by that id,
 * checks the answer's status and then its first bytes, and hands it to importChartDownload, which
 * imports it and shows the chart. Chart bytes are passed on directly, while a pack goes through a
 * temporary file. A download that was stopped ends in onLinkGivenUp instead.
 */
#include "app/VXApp.h"
#include "app/VXChartLinkDownload.h"

#include "charts/VXChartDocument.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXChartLink.h"
#include "runtime/VXClass.h"
#include "runtime/VXEasyWeb.h"
#include "runtime/VXJSON.h"
#include "vocabulary/VXFileHelpers.h"
#include "runtime/VXTranslate.h"

#include <memory>

namespace {

char const* const kChartExchange = "https://www.zyl4.app/chartexchange/";
char const* const kChartExtension = "zyl4chart";
// The lengths are given explicitly and must match the literals: nine letters and digits plus the
// \x1A byte make 10.
std::string const kChartMagic("zyl4chart\x1A", 10);
std::string const kZipSignature("PK\x03\x04", 4);

// The reason in a failed request's error text ({"error":"..."}).
std::string requestError(std::string const& text)
{
    json::Value const value = json::Deserialize(text);
    // {"error":"not found"} gives "not found". Text that is no JSON object, or whose "error" is
    // missing or not a string, comes back whole.
    if (value.GetType() == json::ObjectVal && value.HasKey("error") && value["error"].GetType() == json::StringVal)
        return value["error"].ToString();
    return text;
}

} // namespace

std::string VXApp::linkFileName(std::string const& link, VXEasyWeb& web)
{
    VXChartLink parsed;
    return VXChartLink::parse(link, web, parsed) ? parsed.name : std::string();
}

bool VXApp::isChartDownload(std::string const& bytes, bool pack)
{
    // A download of exactly the maximum size still passes. One shorter than the expected
    // signature, or empty, fails the prefix test below.
    if (bytes.size() > VXChartLink::maxDownloadBytes)
        return false;
    return bytes.starts_with(pack ? kZipSignature : kChartMagic);
}

void VXApp::openURL(std::string const& url)
{
    std::unique_ptr<VXObject> object(VXClass::createObject("BVEasyWeb"));
    auto* web = dynamic_cast<VXEasyWeb*>(object.get());
    if (!web)
        return;
    VXChartLink link;
    if (!VXChartLink::parse(url, *web, link)) {
        // A link refused without a reason ends here silently.
        if (!link.refusal.empty())
            alert(stringFormat(translate("Unable to import from this link. %s"), link.refusal.c_str()));
        return;
    }
    // The host may take its time or never answer: the window goes on meanwhile.
    auto* download = new VXChartLinkDownload(link);
    // Filed before run(), because onLinkDownloaded ignores an id it can't find. The map's plain
    // pointer owns the download until it is taken up or stopped.
    _linkDownloads[download->id()] = download;
    download->run();
}

void VXApp::onLinkDownloaded(std::string const& extra)
{
    auto const found = _linkDownloads.find(extra);
    // One given up (and told so) is not taken up; the stop that gave it up deletes it.
    if (found == _linkDownloads.end() || found->second->isQuit())
        return;
    // The worker reported just before it returns: this wait is that return, not the network.
    std::unique_ptr<VXChartLinkDownload> download(found->second);
    // The unique_ptr owns the download from here. What is needed is copied out below, so the
    // worker is gone before an alert or import starts.
    _linkDownloads.erase(found);
    download->wait();
    VXChartLink const link = download->link();
    std::string const bytes = download->bytes();
    bool const failed = download->failed();
    long const status = download->status();
    download.reset();

    VXRootWidget* root = activeRoot();
    if (!root)
        return;
    // After a failure bytes holds the error text, not a file, so failed is tested before the
    // status. Otherwise 302 gets the message about links not being followed, and 404 the one with
    // its number.
    if (failed || status < 200 || status > 299) {
        std::string const reason =
            failed ? requestError(bytes)
            : (status >= 300 && status < 400)
                ? std::string(translate("The server sent the chart's address elsewhere; links are not followed."))
                : stringFormat(translate("The server answered with status %ld."), status);
        alert(stringFormat(translate("Unable to download \"%s\" from %s. %s"), link.name.c_str(), link.host.c_str(),
                           reason.c_str()));
        return;
    }

    // The link's name alone decides the kind, in either case: "Set.ZIP" is a pack and must start
    // with the zip signature.
    bool const pack = utf8CompareNoCase(pathExtension(link.name), "zip") == 0;
    if (!isChartDownload(bytes, pack)) {
        alert(stringFormat(translate("Unable to import \"%s\". %s"), link.name.c_str(),
                           pack ? translate("The download is no chart pack.") : translate("The download is no chart file.")));
        return;
    }
    if (!pack) {
        importChartDownload(root, link.name, bytes, false);
        return;
    }
    // Only a pack needs the home document, for its trash folder; a single chart was imported above
    // without it.
    if (!_homeDocument)
        return;
    std::string error;
    std::string const trash = _homeDocument->trashDirectory(error);
    std::string const temporary = trash.empty() ? std::string() : appendToPath(trash, uniqueIdentifier() + ".zip");
    if (temporary.empty() || !stringToFile(temporary, bytes, error)) {
        alert(stringFormat(translate("Unable to import \"%s\". %s"), link.name.c_str(), error.c_str()));
        return;
    }
    // The pack's own name picks the chart to show: "Climbs.zip" asks for "Climbs.zyl4chart". The
    // temporary file is deleted whether or not the import succeeds.
    importChartDownload(root, removePathExtension(link.name) + "." + kChartExtension, temporary, true);
    deleteFile(temporary, error);
}

void VXApp::onLinkGivenUp(std::string const& extra)
{
    alert(extra);
}

bool VXApp::importChartDownload(VXRootWidget* root, std::string const& name, std::string const& data, bool pack)
{
    if (!root)
        return false;
    std::string level;
    if (pack) {
        // data is the path of the downloaded archive; a pack refused here has told the user why.
        if (!VXChartDocument::isChartPack(data)) {
            alert(stringFormat(translate("Unable to import the chart pack. %s"),
                               translate("The download is no chart pack.")));
            return false;
        }
        if (!root->importChartPack(data, level))
            return false;
    } else if (!root->importChartRaw(name, data, level)) {
        return false;
    }
    // Reached only after a successful import, which was handed level to fill in; the chart is
    // looked up with it and the name.
    root->checkoutChartTop(level, name);
    return true;
}

void VXApp::chartExchange()
{
    launchBrowser(kChartExchange);
}
