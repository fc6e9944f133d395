/*
 * Sets up a data store in a test app with a fake service beside it, so that a whole sync pass can
 * run between the two and be judged from both ends. SetUp points the app at the service through a
 * certificate file, a hosts file on the desktop and an account; a test then places athletes and
 * workouts on either side and calls runPass(). Local changes go through withAthlete(), which opens
 * the athlete, applies the change, saves and closes it before the pass starts. What the pass
 * reports reaches the progress fields through the update hook, under one mutex, while completed()
 * looks at the recorded GUI actions instead.
 */
#pragma once

#include "FakeQuenlorService.h"
#include "StoreTestApp.h"
#include "TestFiles.h"

#include "BVEasyWeb.h"
#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "home/VXQuenlorAccount.h"
#include "runtime/VXHints.h"
#include "runtime/VXProgressHint.h"
#include "setup/VXQuenlorThread.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutNote.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using Reply = FakeQuenlorService::Reply;

std::string const kUser = "rider@example.com";
std::string const kPassword = "s3cret pass";

// A data store with linked athletes, synced against the fake service.
struct SyncPassTest : ::testing::Test {
    StoreTestApp app;
    FakeQuenlorService service;
    // Guards the progress fields below, which the update hook fills; a test reading them takes it
    // as well.
    std::mutex mutex;
    std::vector<std::string> progressErrors;
    std::vector<std::string> progressMessages;
    // Counts the progress updates that came without a VXProgressHint.
    int hiddenProgress = 0;

    void SetUp() override
    {
        ASSERT_TRUE(service.ready());
        // A static setting that outlives this fixture, which is why TearDown replaces it: the file
        // belongs to this test's service.
        BVEasyWeb::setDefaultCertificateAuthorityFile(service.certificateFile());
        writeFileBytes(app.desktopPath() + "/zyl4hosts.txt", service.hostsFileText());
        service.addAccount(kUser, kPassword);
        app.setInternetReachable(true);
        app.setUpdateHook([this](unsigned int hints, VXObject* extra) {
            if (!(hints & HINT_PROGRESS))
                return;
            std::lock_guard<std::mutex> guard(mutex);
            // The cast gives null both for a missing extra and for an object of another kind, so
            // either one counts as hidden progress.
            if (auto* hint = dynamic_cast<VXProgressHint*>(extra)) {
                if (!hint->error.empty())
                    progressErrors.push_back(hint->error);
                progressMessages.push_back(hint->message);
            } else {
                ++hiddenProgress;
            }
        });
        VXQuenlorAccount account;
        account.setUserName(kUser);
        account.setPass(kPassword);
        app.home()->setQuenlorAccount(account);
    }
    void TearDown() override { BVEasyWeb::setDefaultCertificateAuthorityFile(""); }

    std::string athletePath(std::string const& folder) const
    {
        // The folder's name is also the file's name: "Lee_Ann" gives
        // <store>/Lee_Ann/Lee_Ann.zyl4athlete.
        return app.storeFolder() + "/" + folder + "/" + folder + ".zyl4athlete";
    }

    // An athlete linked to the service athlete id through the account.
    void addLinked(std::string const& folder, std::string const& last, std::string const& first, int linkedId,
                   std::string const& user = kUser)
    {
        app.addAthlete(folder, last, first);
        withAthlete(folder, [&](VXAthleteDocument* athlete) {
            athlete->setQlAccountUserName(user);
            athlete->setQlLinkedAthleteId(linkedId);
        });
    }

    // Runs change on the opened athlete, then saves and closes it, so the pointer must not be kept
    // beyond the call. When the athlete can't be opened, the assertion leaves only this function:
    // the test is marked failed, but the caller goes on without change having run.
    template <class Change>
    void withAthlete(std::string const& folder, Change change)
    {
        auto* athlete = dynamic_cast<VXAthleteDocument*>(app.open(athletePath(folder)));
        ASSERT_NE(athlete, nullptr);
        change(athlete);
        std::string error;
        athlete->setDocumentModified(true);
        athlete->saveDocument(error);
        athlete->safeCloseDocument();
        app.pumpMainQueue();
        app.home()->updateDocument();
    }

    // A new workout of the folder's athlete at that start; fill sets it up and tells whether it
    // changed anything, which is then saved.
    template <class Fill>
    std::string placeWorkout(std::string const& folder, VXDateTime const& start, Fill fill)
    {
        // Stays empty when the workout can't be made or saved, because the assertions in the
        // lambda return from the lambda alone.
        std::string path;
        withAthlete(folder, [&](VXAthleteDocument* athlete) {
            VXWorkoutDocument* workout = athlete->addWorkout(start);
            ASSERT_NE(workout, nullptr);
            if (fill(*workout)) {
                std::string error;
                workout->setDocumentModified(true);
                ASSERT_TRUE(workout->saveDocument(error)) << error;
            }
            // Read before the close, after which the workout pointer is not used again.
            path = workout->absolutePath();
            workout->safeCloseDocument();
        });
        return path;
    }

    // A workout of the athlete linked to service workout 321 of athlete 7, titled "Ride" on both
    // sides at the last sync, with a description and a note the service has not seen.
    std::string placePairedWorkout(std::string const& folder, VXDateTime const& start)
    {
        return placeWorkout(folder, start, [&](VXWorkoutDocument& workout) {
            workout.setQlWorkoutId(321);
            workout.setQlAthleteId(7);
            workout.setWorkoutTitle("Ride");
            // Local title and shadow agree here. A service title that differs from the shadow
            // therefore counts as a change made on the service alone, and the pass has no conflict
            // to settle.
            workout.setQlWorkoutTitle("Ride");
            workout.setSportType(sportROADBIKE);
            workout.setQlSportType(2);
            workout.setQlDateTime(VXDateTime(start.date(), VXTime()).displayISO());
            workout.setDescription("Legs heavy");
            VXWorkoutNote note;
            note.setBody("Felt strong");
            note.setDateTime(start);
            workout.addNote(note);
            return true;
        });
    }
    // Its service side, retitled there, with coach comments and a coach's note.
    void addPairedServiceWorkout(VXDateTime const& start)
    {
        // "Hill repeats" differs from the "Ride" both sides had at the last sync, so the title has
        // to travel down. The description is left out here, so the local "Legs heavy" has to
        // travel up. With the coach's note and the local one, each side ends with two notes after
        // a complete pass.
        service.addServiceWorkout(7, R"({"workoutId":321,"workoutDay":")" +
                                         VXDateTime(start.date(), VXTime()).displayISO() + R"(","startTime":")" +
                                         start.displayISO() + R"(","title":"Hill repeats","workoutTypeValueId":2,
            "coachComments":"Nice pacing","lastModifiedDate":"2026-01-01T10:00:00",
            "workoutComments":[{"id":55,"comment":"Well paced","isCoach":true,"dateCreated":")" +
                                         start.displayISO() + R"("}]})");
    }

    void userRecord(std::string const& athletes, int userType = 1)
    {
        // The athletes text is pasted in unquoted, so it must itself be valid JSON.
        service.setReply("GET", "users/v1/user",
                         R"({"userId":11,"userName":"rider","firstName":"Ann","lastName":"Lee","userType":)" +
                             std::to_string(userType) + R"(,"athletes":)" + athletes + "}");
    }

    void runPass()
    {
        // wait() returns when the pass has ended. The main queue and the document updates are
        // pumped only after that, so what the pass left for the main thread has run before a test
        // looks at the results.
        VXQuenlorThread pass;
        pass.wait();
        app.pumpMainQueue();
        app.pumpDocumentUpdates();
    }

    // A pass with the errors of the passes before forgotten; the errors it showed.
    std::vector<std::string> runPassAfresh()
    {
        {
            // The block releases the lock before the pass runs. The hook takes the same mutex,
            // which is not recursive, so holding it across runPass() would block the pass at its
            // first progress update.
            std::lock_guard<std::mutex> guard(mutex);
            progressErrors.clear();
        }
        runPass();
        std::lock_guard<std::mutex> guard(mutex);
        return progressErrors;
    }

    bool completed() const
    {
        // One matching action anywhere in the list is enough, so the completion of an earlier pass
        // counts for as long as the list still holds it.
        for (auto const& action : app.guiActions())
            if (action.sender == "quenlor" && action.message == "completed")
                return true;
        return false;
    }
};
