#pragma once

#include "workout/VXDocumentBase.h"
#include "workout/VXSaveFailures.h"

#include <string>

// How a failed save is told, and the one record of what this run has told: every save that
// fails, of whichever document on whichever thread, is told through here.
//
// - The person's edits are told in a box: "lost" when the document closed with them, each time;
//   while it stays open, once for the file and its cause until a save of it passes.
// - What the program made of itself (figures, marks, its records, a workout brought in step) and
//   the window settings the person chose are told once in the run for each cause (a read-only
//   store, a full disk, a folder that takes no new file, a size limit), whichever documents meet
//   it: workouts, charts, athletes, the home file. Later failures of a cause told go to the log;
//   once every file that failed so has been saved, the cause is news again.
// - A cache is made again from other files: its failures go to the log alone.
//
// Boxes are told on the main thread through the platform's alert, which holds one asked for
// inside a close or under a lock until that has ended. A worker's failures are left for the main
// thread's next telling (or tellLeft): a status line may be seen by nobody.
class VXSaveTelling {
public:
    // A save that failed, as its telling needs it: taken while the document is whole.
    struct Failed {
        std::string file;
        std::string title;
        std::string error;
        VXDocumentBase::Whose whose = VXDocumentBase::Whose::Person;
        // A workout's changes of the program's are counted with other workouts.
        bool workout = false;
        // Everything it holds is made again from other files.
        bool cache = false;
    };
    static Failed of(VXDocumentBase const& document, std::string const& error);

    // The box of the person's edits that went with a document's close.
    static std::string lostText(Failed const& failed);
    // The save of a document failed; closed: the document went with what it held.
    static void tell(Failed const& failed, bool closed);
    // Workouts whose figures the program brought could not be saved (a refresh, a sync pass):
    // those of causes not told yet, in one box.
    static void tell(VXSaveFailures const& workouts);
    // Those of the failures whose cause this run has not told yet, noting nothing. Any thread.
    static VXSaveFailures untold(VXSaveFailures const& failures);
    // On the main thread, tells what workers left; elsewhere does nothing.
    static void tellLeft();
    // The file was saved: a later failure of it is news again. Any thread.
    static void saved(std::string const& file);
    // A data store was opened: the causes told of another store's files are news for its own.
    static void storeOpened();
};
