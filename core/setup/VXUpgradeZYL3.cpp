#include "setup/VXUpgradeZYL3.h"

#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXFileList.h"
#include "runtime/VXLock.h"
#include "setup/VXUpgradeProgressDialog.h"
#include "setup/VXUpgradeProgressPage.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXWidgetBase.h"

VXUpgradeZYL3::VXUpgradeZYL3(std::string const& folder, VXWidgetBase* progressPage)
    : VXThread("upgradezyl3"), _progressPage(progressPage)
{
    if (VXDocumentHost* app = theDocumentHost())
        _dataFilePath = app->appendToPath(folder, "Tessendorfia.dat");
    if (auto* page = dynamic_cast<VXUpgradeProgressPage*>(progressPage))
        page->setUpgrade(this);
}

VXUpgradeZYL3::~VXUpgradeZYL3()
{
    // The work uses this object's members, which are gone before the base destructor waits.
    wait();
    if (auto* page = dynamic_cast<VXUpgradeProgressPage*>(_progressPage))
        page->setUpgrade(nullptr);
}

VXUpgradeProgressPage* VXUpgradeZYL3::showProgressDialog()
{
    auto* dialog = new VXUpgradeProgressDialog;
    if (!dialog->VXWidgetBase::nativeWidget()) {
        delete dialog;
        return nullptr;
    }
    auto* page = new VXUpgradeProgressPage(dialog);
    if (page->parent() != dialog) {
        // Without a window the upgrade still runs; its end then reaches no one.
        delete page;
        delete dialog;
        return nullptr;
    }
    dialog->showDialog();
    return page;
}

VXUpgradeZYL3* VXUpgradeZYL3::withProgressDialog(std::string const& folder)
{
    return new VXUpgradeZYL3(folder, showProgressDialog());
}

VXWidgetBase* VXUpgradeZYL3::progressPage()
{
    std::lock_guard<std::mutex> guard(_pageMutex);
    return _progressPage;
}

void VXUpgradeZYL3::detachProgressPage(VXWidgetBase* page)
{
    std::lock_guard<std::mutex> guard(_pageMutex);
    if (_progressPage == page)
        _progressPage = nullptr;
}

unsigned int VXUpgradeZYL3::thread()
{
    doUpgradeDataStore(_dataFilePath, _errorText);
    return 0;
}

void VXUpgradeZYL3::report(std::string const& sender, std::string const& action, std::string const& extra)
{
    std::lock_guard<std::mutex> guard(_pageMutex);
    if (_progressPage)
        _progressPage->dispatchGuiAction(sender, action, extra);
}

void VXUpgradeZYL3::reportEnd()
{
    std::lock_guard<std::mutex> guard(_pageMutex);
    if (!_progressPage)
        return;
    // The dialog (the page's parent) ends itself on this, whatever happened before.
    VXWidgetBase* dialog = _progressPage->parent();
    _progressPage->dispatchGuiAction(dialog ? dialog->tag() : std::string(), "enddialog", "close");
}

std::string VXUpgradeZYL3::athleteBackwardsZYL3(VXAthleteCacheItem const* item)
{
    if (!item)
        return "";
    std::string name = item->lastName();
    if (!name.empty() && !item->firstName().empty())
        name += ' ';
    return name + item->firstName();
}

bool VXUpgradeZYL3::isSafeNameZYL3(std::string const& name)
{
    // The names come from the old index file: they may name a file of the old folder, nothing else.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

void VXUpgradeZYL3::countWorkoutFiles(std::string const& oldFolder)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app->homeDocument();
    for (auto it = home->beginAthlete(); it != home->endAthlete(); ++it) {
        std::string const name = athleteBackwardsZYL3(*it);
        if (!isSafeNameZYL3(name))
            continue;
        VXFileList files;
        if (app->contentsOfDirectory(app->appendToPath(oldFolder, name), ".zyl", 0, 1, files))
            _fileCount += static_cast<std::uint32_t>(files.size());
    }
}

std::string VXUpgradeZYL3::accountUserName() const
{
    if (_accountTaken)
        return _accountUserName;
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    VXHomeDocument::AccountMap const accounts = home ? home->accounts() : VXHomeDocument::AccountMap();
    return accounts.empty() ? std::string() : accounts.begin()->second.userName();
}

bool VXUpgradeZYL3::doUpgradeDataStore(std::string const& dataFilePath, std::string& errorText)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    bool ok = app && app->settingsDocument() && home;
    if (ok && home->importDirectory(errorText).empty()) {
        if (errorText.empty())
            errorText = translate("The Import folder of the data store cannot be created.");
        ok = false;
    }

    if (ok) {
        std::string const oldFolder = app->removeLastPathComponent(dataFilePath);
        // The account of the old index file. Athlete files opened later store their own
        // accounts in the home document, and those must not link the other athletes.
        VXHomeDocument::AccountMap const accounts = home->accounts();
        _accountUserName = accounts.empty() ? std::string() : accounts.begin()->second.userName();
        _accountTaken = true;
        {
            // The cache items are read and renamed here; no one else may change the list meanwhile.
            VXLock lock("athlete cache", home->athleteCacheMutex());
            _athleteCount = home->athleteCount();
            _fileCount = 0;
            countWorkoutFiles(oldFolder);
            report("worker", "range", stringFormat("%u,%u", 0u, _fileCount));
            report("worker", "title",
                   stringFormat("ZYL4 is preparing to import %u athletes and %u files.", _athleteCount, _fileCount));

            for (auto it = home->beginAthlete(); it != home->endAthlete(); ++it) {
                VXAthleteCacheItem* item = *it;
                // The old names find the old files before they are trimmed for the new store.
                std::string const name = athleteBackwardsZYL3(item);
                if (!isSafeNameZYL3(name)) {
                    errorText = stringFormat(translate("The athlete name \"%s\" cannot name a file."), name.c_str());
                    continue;
                }
                std::string const athleteFilePath = app->appendToPath(oldFolder, name + ".dat");
                std::string last = item->lastName(), first = item->firstName();
                item->setLastName(trim(last));
                item->setFirstName(trim(first));
                doUpgradeAthlete(athleteFilePath, item, errorText);
            }
        }
        // Athletes that were not upgraded have no file and leave the cache here.
        home->updateDocument();
    }

    reportEnd();
    return ok;
}
