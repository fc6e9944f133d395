/*
 * Signs in to a service account and links one local athlete to an athlete that account can reach.
 * run() shows the page in a modal dialog; the initial update and changed credentials lead to
 * updateAthletes(), which creates a login thread and notes its id as the current one.
 * onThreadFinished() uses a report only if it is the current one, then fills the pulldown and
 * keeps the account. The home document gets the account at each good login, while the athlete
 * document is written only by storeChoice(), after the dialog has ended with "close".
 */
#include "service/VXQuenlorDialog.h"

#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXModalDialog.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXAppHost.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXHints.h"
#include "runtime/VXLock.h"
#include "service/Quenlor.h"
#include "sync/VXQuenlorLoginThread.h"
#include "ui/VXPullDownWidget.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <cstdlib>
#include <limits>
#include <set>

namespace {

// Goes through unsigned so that a tag is digits alone: with a 32-bit int, -1 becomes "4294967295".
// Selecting by tag works only if the entry was added with the same form.
std::string choiceTag(int id)
{
    return stringFormat("%u", static_cast<unsigned int>(id));
}

// A choice's tag back as the signed id it was written from.
int idFromTag(std::string const& tag)
{
    // strtoull gives 0 for an empty or non-numeric tag, which is the id of "Do not sync". The mask
    // keeps the low 32 bits, so "4294967295" comes back as -1.
    unsigned long long const value = std::strtoull(tag.c_str(), nullptr, 10);
    return static_cast<int>(static_cast<unsigned int>(value & 0xFFFFFFFFull));
}

// The by-value parameter gives trim() a named local to work on, so callers can pass the temporary
// that stringValue() returns.
std::string trimmed(std::string text)
{
    return trim(text);
}

// Null while there is no application host, so callers test the result before they use it.
VXHomeDocument* homeDocument()
{
    VXAppHost* app = theAppHost();
    return app ? app->homeDocument() : nullptr;
}

} // namespace

// The "QuenlorLogin" entry receives the reports of the login threads, with the thread's id as the
// extra text. The "close" button has no entry, as run() reads its tag from the result of the
// dialog.
VX_BEGIN_ACTIONMAP(VXQuenlorDialog, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("QuenlorLogin", "completed", onThreadFinished)
    VX_ACTION("user", "completed", onUsernameCompleted)
    VX_ACTION("pass", "completed", onPasswordCompleted)
    VX_ACTION("athlete", "changed", onAthleteChanged)
VX_END_ACTIONMAP()

std::string VXQuenlorDialog::layoutText()
{
    // One widget a line: tag, class, position and size, options, text. The tags are the names used
    // by the action map and by the childWithTag() and setStringValue() calls, so renaming one
    // means changing them all.
    return "instructions, VXStaticWidget, 3, 1, 64, 4, left|top, \"\"\n"
           "userlabel, VXStaticTextFieldWidget, 3, 5, 10, 1, right|middle, \"Username\"\n"
           "user, VXTextFieldWidget, 14, 5, 47, 1, limit(50), \"\"\n"
           "passlabel, VXStaticTextFieldWidget, 3, 6.5, 10, 1, right|middle, \"Password\"\n"
           "pass, VXSecureTextWidget, 14, 6.5, 47, 1, limit(50), \"\"\n"
           "status, VXStaticTextFieldWidget, 3, 7.7, 64, 1, center|middle, \"\"\n"
           "athletelabel, VXStaticTextFieldWidget, 3, 9.5, 10, 1, right|middle, \"Athlete\"\n"
           "athlete, VXPullDownWidget, 14, 9.5, 47, 1, , \"\"\n"
           "close, VXButtonWidget, 30, 12, 10, 1, , \"Close\"\n";
}

VXQuenlorDialog::VXQuenlorDialog(VXCustomWidget* parent, VXAthleteDocument* athlete)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "QuenlorDialog", "", std::numeric_limits<unsigned int>::max()),
      athleteDocument(athlete)
{
    VXHomeDocument* home = homeDocument();
    // A stored link counts only while the home document still knows its account. Otherwise
    // linkedId falls back to 0 and the next block clears the names and the account, so that all of
    // them start out agreeing.
    if (athlete && athlete->qlLinkedAthleteId() != 0 && !athlete->qlAccountUserName().empty()) {
        linkedId = athlete->qlLinkedAthleteId();
        linkedFirstName = athlete->qlLinkedAthleteFirstName();
        linkedLastName = athlete->qlLinkedAthleteLastName();
        linkedUserName = athlete->qlLinkedAthleteUserName();
        if (!home || !home->quenlorAccountForUserName(athlete->qlAccountUserName(), serviceAccount))
            linkedId = 0;
    }
    if (linkedId == 0) {
        linkedFirstName.clear();
        linkedLastName.clear();
        linkedUserName.clear();
        serviceAccount.clear();
    }
    config = layoutText();
}

VXQuenlorDialog::~VXQuenlorDialog()
{
    // Cleared first, so that no report handled from here on can pass for the current check.
    currentLoginId.clear();
    // A check may wait on the service for a minute: the application ends it, the dialog goes now.
    VXAppHost* app = theAppHost();
    for (auto& [id, thread] : loginThreads) {
        if (!thread)
            continue;
        // Has to come before the hand-over: the thread may outlive this page and was given a
        // pointer to it as its owner.
        thread->forgetOwner();
        if (app) {
            // From here the application is responsible for the thread. Without an application
            // nobody else would free it, so the other branch waits for its end and deletes it.
            app->letGoOfThread(thread);
        } else {
            thread->quitAndWait();
            delete thread;
        }
    }
    loginThreads.clear();
}

void VXQuenlorDialog::onInitialUpdate(std::string const&)
{
    std::string const name = athleteDocument ? athleteDocument->formattedName() : std::string();
    // The one %s takes the athlete's name, so a translation has to keep it.
    setStringValue("instructions",
                   stringFormat(translate("Enter a Quenlor username and password for either your athlete or coaching "
                                          "account. Then pick from the list of accessable athletes to link %s to a "
                                          "Quenlor athlete."),
                                name.c_str()));
    setStringValue("user", serviceAccount.userName());
    // The password is looked up by the account's user name; if the home document has no such
    // account, the field starts empty.
    VXQuenlorAccount stored;
    VXHomeDocument* home = homeDocument();
    setStringValue("pass", home && home->quenlorAccountForUserName(serviceAccount.userName(), stored)
                               ? stored.pass()
                               : std::string());
    // Comes last because it reads the user and password fields set just above for the first check.
    updateAthletes();
}

// Resets the pulldown to what is known without the service, which is "Do not sync" and the present
// link, then creates a check of the typed credentials. The athletes of the account appear only
// when onThreadFinished() handles its report.
void VXQuenlorDialog::updateAthletes()
{
    if (auto* athletes = dynamic_cast<VXPullDownWidget*>(childWithTag("athlete"))) {
        athletes->removeAll();
        // The tag equals choiceTag(0), so a linkedId of 0 selects this entry.
        athletes->addChoice("0", "Do not sync");
        std::string title = linkedFirstName;
        if (!linkedLastName.empty()) {
            if (!title.empty())
                title += " ";
            title += linkedLastName;
        }
        // A link with the id -1 and no name still needs an entry to be seen. Any other link
        // without a name gets none, and the selection then falls back to index 0.
        if (title.empty() && linkedId == -1)
            title = "Imported from ZYL3";
        if (!title.empty()) {
            if (!linkedUserName.empty())
                title += stringFormat(" (%s)", linkedUserName.c_str());
            athletes->addChoice(choiceTag(linkedId), title);
        }
        if (!athletes->setSelectionByTag(choiceTag(linkedId)))
            athletes->setSelectionByIndex(0);
    }
    std::string const user = trimmed(stringValue("user"));
    std::string const pass = trimmed(stringValue("pass"));
    // Cleared before the new thread is made, so an older check that is still running stops being
    // the current one; its report then only leads to its deletion.
    currentLoginId.clear();
    // Takes away the mark of an earlier failure, which would otherwise stand beside the new
    // progress text.
    setValid("status", true);
    setStringValue("status", "Logging in to " + Quenlor::webDomain() + "...");
    auto* check = new VXQuenlorLoginThread(this, user, pass);
    currentLoginId = check->uniqueId();
    // Older entries stay in the map, as several checks can be running at once. Each is removed by
    // its own report or by the destructor.
    loginThreads[currentLoginId] = check;
}

// Compares with the account held, not with the text tried last. A name that differs from it is
// therefore checked again on each completion, even if it has just failed, while an unchanged name
// costs no new login.
void VXQuenlorDialog::onUsernameCompleted(std::string const&)
{
    if (trimmed(stringValue("user")) != serviceAccount.userName())
        updateAthletes();
}

// Needed beside the test of the user name, since a new password for the same account leaves that
// name unchanged.
void VXQuenlorDialog::onPasswordCompleted(std::string const&)
{
    if (trimmed(stringValue("pass")) != serviceAccount.pass())
        updateAthletes();
}

void VXQuenlorDialog::onThreadFinished(std::string const& extra)
{
    // The extra text is the id of the reporting thread. An id that is not in the map changes
    // nothing and deletes nothing.
    auto const found = loginThreads.find(extra);
    VXQuenlorLoginThread* check = found == loginThreads.end() ? nullptr : found->second;
    // A late report of an older check belongs to credentials that have since been replaced, so it
    // skips all of this and goes straight to the deletion at the end.
    if (check && extra == currentLoginId) {
        // On an error the pulldown, the link and serviceAccount stay as they were; only the status
        // line changes.
        std::string const error = check->error();
        if (!error.empty()) {
            setStringValue("status", error);
            setValid("status", false);
        } else {
            VXHomeDocument* home = homeDocument();
            // Ids already linked to other local athletes, which are left out of the choices below.
            // Only ids above 0 are gathered, so 0 and -1 block nothing.
            std::set<int> linkedElsewhere;
            if (home && athleteDocument) {
                // The lock covers the walk over the cache and ends with this block, before the
                // widgets are filled.
                VXLock lock("athlete cache", home->athleteCacheMutex());
                VXAppHost* app = theAppHost();
                // The relative path tells this athlete's own cache entry from the others. Without
                // that test its present link would count as taken and be missing from the choices.
                for (auto item = home->beginAthlete(); item != home->endAthlete(); ++item)
                    if (*item && (*item)->qlLinkedAthleteId() > 0 &&
                        app->comparePaths((*item)->relativePath(), athleteDocument->relativePath()) != 0)
                        linkedElsewhere.insert((*item)->qlLinkedAthleteId());
            }
            VXQuenlorAccount const* account = check->account();
            char const* direction = account->canUpload() && account->canDownload() ? "Upload & Download"
                                    : account->canDownload()                       ? "Download Only"
                                                                                    : "Upload Only";
            auto* athletes = dynamic_cast<VXPullDownWidget*>(childWithTag("athlete"));
            if (athletes) {
                athletes->removeAll();
                athletes->addChoice("0", "Do not sync");
            }
            // Kept in the page because the thread is deleted below, while onAthleteChanged() still
            // needs the names that go with an id.
            serviceAthletes = check->athletes();
            for (VXQuenlorAthlete const& athlete : serviceAthletes) {
                // The id -1 is a link without a service id, resolved here by first and last name.
                // The first match sets linkedId, so a later athlete of the same name cannot
                // replace it. With no name to go by, it is resolved only if the account lists
                // exactly one athlete and its user type is neither 0 nor 2.
                if (linkedId == -1 && athlete.firstName() == linkedFirstName && athlete.lastName() == linkedLastName)
                    linkedId = athlete.athleteID();
                else if (linkedId == -1 && account->userType() != 2 && account->userType() != 0 &&
                         serviceAthletes.size() == 1 && linkedFirstName.empty() && linkedLastName.empty())
                    linkedId = athlete.athleteID();
                std::string name = athlete.firstName();
                if (!athlete.lastName().empty()) {
                    if (!name.empty())
                        name += " ";
                    name += athlete.lastName();
                }
                // An athlete linked elsewhere still took part in the matching above; only its
                // entry is left out.
                if (athletes && !linkedElsewhere.count(athlete.athleteID()))
                    athletes->addChoice(choiceTag(athlete.athleteID()),
                                        stringFormat("%s (%s, %s)", name.c_str(), athlete.userName().c_str(),
                                                     direction));
            }
            // A link that matched nobody in this account becomes "Do not sync".
            if (linkedId == -1)
                linkedId = 0;
            if (athletes && !athletes->setSelectionByTag(choiceTag(linkedId)))
                athletes->setSelectionByIndex(0);
            setStringValue("status", "The username and password are valid.");
            setValid("status", true);
            // Copied by value, as the pointer comes from the thread that is deleted at the end.
            serviceAccount = *account;
            // The account is remembered at this point, so it stays known even if the dialog is
            // then dismissed without "close".
            if (home) {
                home->setQuenlorAccount(serviceAccount);
                home->setDocumentModified(true);
                home->widgetState("QuenlorDialog")["userName"] = serviceAccount.userName();
            }
        }
    }
    if (found != loginThreads.end()) {
        // Reached by current, outdated and failed checks alike, so a thread leaves the map and is
        // freed once it has reported.
        delete check;
        loginThreads.erase(found);
    }
}

void VXQuenlorDialog::onAthleteChanged(std::string const&)
{
    auto* athletes = dynamic_cast<VXPullDownWidget*>(childWithTag("athlete"));
    if (!athletes)
        return;
    int const id = idFromTag(athletes->selection());
    // Choosing the present link again changes neither the id nor the names.
    if (id == linkedId)
        return;
    linkedId = id;
    // The names have to follow the id, as storeChoice() writes them together. For the id 0 the old
    // names may remain, but storeChoice() then writes empty ones.
    for (VXQuenlorAthlete const& athlete : serviceAthletes) {
        if (athlete.athleteID() == id) {
            linkedFirstName = athlete.firstName();
            linkedLastName = athlete.lastName();
            linkedUserName = athlete.userName();
            break;
        }
    }
}

void VXQuenlorDialog::storeChoice()
{
    VXAthleteDocument* athlete = athleteDocument;
    if (!athlete)
        return;
    // An id without an account, or an account without an id, is no usable link, so either case
    // writes the empty one.
    if (serviceAccount.userName().empty() || linkedId == 0) {
        athlete->setQlAccountUserName("");
        athlete->setQlLinkedAthleteId(0);
        athlete->setQlLinkedAthleteUserType(0);
        athlete->setQlLinkedAthleteFirstName("");
        athlete->setQlLinkedAthleteLastName("");
    } else {
        athlete->setQlAccountUserName(serviceAccount.userName());
        athlete->setQlLinkedAthleteId(linkedId);
        athlete->setQlLinkedAthleteUserType(serviceAccount.userType());
        athlete->setQlLinkedAthleteFirstName(linkedFirstName);
        athlete->setQlLinkedAthleteLastName(linkedLastName);
    }
    // Both sync times are reset whatever was chosen, so that no time from an earlier link carries
    // over to the new one.
    athlete->setQlLastFullSync(nullDateTime);
    athlete->setQlLastQuickSync(nullDateTime);
    athlete->setDocumentModified(true);
    std::string error;
    athlete->saveDocument(error);
    if (VXHomeDocument* home = homeDocument())
        home->updateDocument();
    // Comes after the setters because listeners read the link back from the document, as the
    // athlete settings page does for its link text.
    athlete->onUpdateWidgets(HINT_ATHLETECHANGED, athlete);
}

std::string VXQuenlorDialog::run(VXCustomWidget* parent, VXAthleteDocument* athlete)
{
    VXAppHost* app = theAppHost();
    if (!parent && app)
        parent = app->activeRoot();
    if (!parent)
        return std::string();
    VXModalDialog dialog(translate("Link Athlete to " + Quenlor::webDomain()), parent);
    auto* page = new VXQuenlorDialog(&dialog, athlete);
    // A page that the dialog did not take as its child would not be freed with it, so it is
    // deleted here.
    if (page->parent() != &dialog) {
        delete page;
        return std::string();
    }
    std::string const result = dialog.showDialog();
    // The page is a child of the dialog, which lives until this function returns, so it can still
    // be used after the loop has ended. Any other result leaves the athlete document untouched.
    if (result == "close")
        page->storeChoice();
    return result;
}
