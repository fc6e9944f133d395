#include "StoreTestApp.h"

#include "athlete/VXAthleteDocument.h"
#include "evaluators/VXExprCacheDocument.h"
#include "home/VXHomeDocument.h"

#include <gtest/gtest.h>

#include <filesystem>

// An expression cache holds its athlete and the home document while it is open, as every open
// child does; closing it gives back all it took, whether it was made, found open or read again.
TEST(AthleteExpressionCaches, EveryCloseGivesBackWhatItsOpenTook)
{
    StoreTestApp app;
    app.addAthlete("Smith_John", "Smith", "John");
    std::string const path =
        (std::filesystem::path(app.storeFolder()) / "Smith_John" / "Smith_John.zyl4athlete").string();
    auto* athlete = dynamic_cast<VXAthleteDocument*>(app.open(path));
    ASSERT_NE(athlete, nullptr);
    VXHomeDocument* home = app.home();
    unsigned int const athleteHeld = athlete->referenceCount();
    unsigned int const homeHeld = home->referenceCount();

    VXExprCacheDocument* made = athlete->openOrCreateExprCache("max(power)");
    ASSERT_NE(made, nullptr);
    VXExprCacheDocument* found = athlete->openOrCreateExprCache("max(power)");
    EXPECT_EQ(found, made);
    found->safeCloseDocument();
    made->safeCloseDocument();
    EXPECT_EQ(athlete->referenceCount(), athleteHeld);
    EXPECT_EQ(home->referenceCount(), homeHeld);

    VXExprCacheDocument* read = athlete->openOrCreateExprCache("max(power)");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->expression(), "max(power)");
    read->safeCloseDocument();
    EXPECT_EQ(athlete->referenceCount(), athleteHeld);
    EXPECT_EQ(home->referenceCount(), homeHeld);
    athlete->safeCloseDocument();
}
