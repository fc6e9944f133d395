#pragma once

#include "dialogs/VXDialogPageBase.h"
#include "setup/VXImportSource.h"

#include <cstddef>
#include <string>
#include <vector>

class VXAthleteDocument;
class VXDateTime;

// The modal page through which workout files from outside the data store reach an athlete:
// the user picks the athlete, files that start within a minute of one of its workouts are left
// out, the others are copied into the import folder with their side file, and the import
// thread is started. Main thread only.
class VXDroppedFilesPage : public VXDialogPageBase {
public:
    using Refused = VXImportSource::Refused;

    // The page counts the refused files with the paths: they were handed over with them.
    VXDroppedFilesPage(VXCustomWidget* parent, std::string const& tag, std::vector<std::string> const& paths,
                       std::size_t refusedCount = 0);
    ~VXDroppedFilesPage() override;

    VX_DECLARE_ACTIONMAP()

    // "close" after Import, "cancel" after Cancel, empty when no dialog was shown. Refused files,
    // handed over with the paths but not for the import (of no kind it reads, or no regular
    // file), are named with their reasons in the outcome of the import that Import starts.
    static std::string run(VXCustomWidget* parent, std::vector<std::string> const& paths,
                           std::vector<Refused> const& refused = {});
    static std::string layoutText();
    // Whether a start lies within a minute of one of the starts, on the same day.
    static bool isDuplicate(VXDateTime const& start, std::vector<VXDateTime> const& cached);

    void onInitialUpdate(std::string const& extra);

private:
    static void importFiles(VXAthleteDocument& athlete, std::string const& uniqueName,
                            std::vector<std::string> const& paths);

    std::vector<std::string> _paths;
    std::size_t _refusedCount = 0;
};
