#pragma once

#include "runtime/VXThread.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class VXAthleteCacheItem;
class VXAthleteDocument;
class VXDate;
class VXFileList;
class VXUpgradeProgressPage;
class VXWidgetBase;

// Converts the previous edition's data store into the open data store, once, on a worker
// thread: per athlete of the home document's cache (read from "Tessendorfia.dat") a new athlete
// folder and file, and a copy of every workout file in the "Import" folder, with a ".meta" side
// file that carries the training stress the old calendar recorded. The old store is only read.
// The import thread converts the copies afterwards.
//
// Progress goes to a page as actions ("worker" "range", "title", "value", then the page
// parent's "enddialog"), performed on the main thread through the page's dispatchGuiAction.
// It runs to its end whatever the quit flag says: it runs once only, and athletes or workouts it
// left out would never reach the new store. Shutting down waits for it.
class VXUpgradeZYL3 : public VXThread {
public:
    // Training stress by workout file name, in exact text order.
    using Calendar = std::map<std::string, float>;

    // The folder holds "Tessendorfia.dat". Not started: the owner calls run().
    explicit VXUpgradeZYL3(std::string const& folder, VXWidgetBase* progressPage = nullptr);
    ~VXUpgradeZYL3() override;

    // The upgrade with its progress dialog made and shown; main thread. Not started.
    static VXUpgradeZYL3* withProgressDialog(std::string const& folder);
    // The progress dialog made and shown, for the upgrade made next; null without a window.
    static VXUpgradeProgressPage* showProgressDialog();
    // The page the worker reports to, while it is there.
    VXWidgetBase* progressPage();
    // The progress page is going away (main thread): nothing more is sent to it.
    void detachProgressPage(VXWidgetBase* page);

    unsigned int thread() override;

    // The whole upgrade; true when the settings document, the home document and the import
    // folder were there.
    bool doUpgradeDataStore(std::string const& dataFilePath, std::string& errorText);
    // One athlete; false when a step failed, with the reason in the error text.
    bool doUpgradeAthlete(std::string const& athleteFilePath, VXAthleteCacheItem* item, std::string& errorText);

    // The previous edition's name of the athlete's file and folder: last name, a blank when both
    // are present, first name, untrimmed.
    static std::string athleteBackwardsZYL3(VXAthleteCacheItem const* item);
    // Whether that name can only name an entry directly in the old store's folder.
    static bool isSafeNameZYL3(std::string const& name);

    // The training stress of each workout file from a previous-edition "calendar.dat". A file
    // that cannot be opened gives an empty map and true; false only when reading failed midway.
    static bool readCalendar(std::string const& path, Calendar& calendar);
    static bool readCalendar(std::istream& in, Calendar& calendar);
    // Fields 2 and 15 of one calendar line, appended to the list (field 15 only when closed by a
    // comma or not empty).
    static void calendarTokens(std::string const& line, std::vector<std::string>& tokens);
    // Copies each listed workout file of the old folder into the import folder, with a side file
    // where the calendar names it, collecting body weights by date and reporting a value per
    // file.
    void copyWorkouts(std::string const& workoutFolder, VXFileList const& files, std::string const& uniqueName,
                      Calendar const& calendar, std::map<VXDate, double>& weights, std::string& errorText);

    // Calendar lines longer than this are dropped unread.
    static constexpr std::size_t maxCalendarLine = 1u << 20;

    // For the owner and tests, once the thread has finished.
    std::string const& dataFilePath() const { return _dataFilePath; }
    std::string const& errorText() const { return _errorText; }
    std::uint32_t athleteCount() const { return _athleteCount; }
    std::uint32_t fileCount() const { return _fileCount; }
    std::uint32_t filesDone() const { return _filesDone; }

private:
    // Sends the action to the progress page, when there is one.
    void report(std::string const& sender, std::string const& action, std::string const& extra);
    // The last action: the page's dialog ends.
    void reportEnd();
    // Workout files of the old folder counted over all athletes.
    void countWorkoutFiles(std::string const& oldFolder);
    // The account the previous edition synchronised with (the smallest user name of the home
    // document's accounts as they were when the upgrade started).
    std::string accountUserName() const;
    // The new athlete's link to the online service, from its own file or the old name map.
    static void linkAccount(VXAthleteDocument* athlete, std::string const& userName);
    // The text of a copied workout's side file carrying its training-stress override.
    static std::string sideFileText(float tss);
    static void applyWeights(VXAthleteDocument* athlete, std::map<VXDate, double> const& weights);

    // The page may go before the worker ends (the windows close at shut-down): the worker
    // reaches it only under this lock, and the page detaches under it.
    std::mutex _pageMutex;
    VXWidgetBase* _progressPage = nullptr;
    std::string _errorText;
    std::string _dataFilePath;
    std::uint32_t _athleteCount = 0;
    std::uint32_t _fileCount = 0;
    std::uint32_t _filesDone = 0;
    std::string _accountUserName;
    bool _accountTaken = false;
};
