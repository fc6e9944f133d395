/*
 * Checks how a mask of hint bits is turned into text, and how the objects that travel as messages
 * keep their contents. The first three tests tie the hint constants, the name table behind
 * hintToString and the set of used bits together, so that a bit added or moved in one place shows
 * up in another. The remaining tests hold messages through their common base class, recover the
 * concrete type by dynamic_cast, and make sure a copied progress hint no longer follows its
 * source.
 */
#include "runtime/VXHints.h"
#include "runtime/VXProgressHint.h"
#include "runtime/VXStringObject.h"
#include "runtime/VXStringPair.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(VXHints, NamesOfSetBitsInBitOrder)
{
    // A mask and its text. Bits without a name, such as 0x80000, add neither text nor a separator:
    // 0x80000 | 0x200000 | 0x80000000 prints just the name of 0x200000. Names follow bit order, so
    // 0x9 gives bit 0 and then bit 3.
    struct Case {
        unsigned int hints;
        char const* text;
    };
    for (Case c : {
             Case{0, ""},
             Case{0x80000, ""},
             Case{0x100000 | 0x40000000 | 0x80000000, ""},
             Case{0x40000, "HINT_QUENLORLOGIN"},
             Case{0x9, "HINT_INITIALUPDATE|HINT_RANGECHANGED"},
             Case{0x1 | 0x400 | 0x20000000, "HINT_INITIALUPDATE|HINT_CHARTCONFIGCHANGED|HINT_SPORTTYPESCHANGED"},
             Case{0x80000 | 0x200000 | 0x80000000, "HINT_DOCUMENTCLOSING"},
         })
        EXPECT_EQ(hintToString(c.hints), c.text) << std::hex << c.hints;
}

TEST(VXHints, AllBitsListTheTwentyEightNamesInTableOrder)
{
    // The four unnamed bits are set here as well and must leave no trace in the list.
    EXPECT_EQ(hintToString(0xFFFFFFFF),
              "HINT_INITIALUPDATE|HINT_FILTERSELECTED|HINT_UPDATECHARTS|HINT_RANGECHANGED|HINT_WORKOUTVIEWX|"
              "HINT_SAMPLESCHANGED|HINT_CHANNELSVISIBLE|HINT_SELECTEDATHLETE|HINT_SELECTEDWORKOUT|"
              "HINT_TRANSIENTSELECTION|HINT_CHARTCONFIGCHANGED|HINT_CHARTTITLECHANGED|HINT_CHARTRENAMED|"
              "HINT_GRAPHLAYOUTCHANGED|HINT_UNITSCHANGED|HINT_DOCUMENTCHANGED|HINT_BADGESCHANGED|HINT_TILE|"
              "HINT_QUENLORLOGIN|HINT_DOCUMENTCLOSING|HINT_PROGRESS|HINT_CURSORMOVED|HINT_PMCMETRICS|"
              "HINT_LINKEDCHARTSCHANGED|HINT_TOPCHARTSELECTED|HINT_ATHLETECHANGED|HINT_CHARTLISTCHANGED|"
              "HINT_SPORTTYPESCHANGED");
}

TEST(VXHints, EachNamedBitHasItsOwnValue)
{
    unsigned int const named[] = {
        HINT_INITIALUPDATE,     HINT_FILTERSELECTED,      HINT_UPDATECHARTS,     HINT_RANGECHANGED,
        HINT_WORKOUTVIEWX,      HINT_SAMPLESCHANGED,      HINT_CHANNELSVISIBLE,  HINT_SELECTEDATHLETE,
        HINT_SELECTEDWORKOUT,   HINT_TRANSIENTSELECTION,  HINT_CHARTCONFIGCHANGED, HINT_CHARTTITLECHANGED,
        HINT_CHARTRENAMED,      HINT_GRAPHLAYOUTCHANGED,  HINT_UNITSCHANGED,     HINT_DOCUMENTCHANGED,
        HINT_BADGESCHANGED,     HINT_TILE,                HINT_QUENLORLOGIN,     HINT_DOCUMENTCLOSING,
        HINT_PROGRESS,          HINT_CURSORMOVED,         HINT_PMCMETRICS,       HINT_LINKEDCHARTSCHANGED,
        HINT_TOPCHARTSELECTED,  HINT_ATHLETECHANGED,      HINT_CHARTLISTCHANGED, HINT_SPORTTYPESCHANGED,
    };
    unsigned int all = 0;
    for (unsigned int bit : named) {
        // Subtracting 1 and masking clears the lowest set bit, so the result is 0 for a single
        // bit: 0x8 & 0x7 is 0. Zero would pass as well, but the hintToString check below catches
        // it, because 0 has an empty text.
        EXPECT_EQ(bit & (bit - 1), 0u) << std::hex << bit;
        // The bits seen so far are gathered in all, so two names sharing a value collide here.
        EXPECT_EQ(all & bit, 0u) << std::hex << bit;
        all |= bit;
        EXPECT_NE(hintToString(bit), "");
    }
    // Bits 19, 20, 30 and 31 are the gaps, which leaves 28 named bits. A new hint has to change
    // this mask and the text of the test above.
    EXPECT_EQ(all, 0x3FE7FFFFu);
}

TEST(VXMessageObjects, CarryTheirTextsAndAreFoundByDowncast)
{
    // Held through the base class, as a receiver would have them, so the casts below depend on the
    // runtime type; a cast to a sibling type must give null.
    std::unique_ptr<VXObject> one = std::make_unique<VXStringObject>("chart 1");
    std::unique_ptr<VXObject> two = std::make_unique<VXStringPair>("chart 1", "New title");

    auto const* text = dynamic_cast<VXStringObject const*>(one.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->value(), "chart 1");
    EXPECT_EQ(text->tag(), "");
    EXPECT_EQ(dynamic_cast<VXStringPair const*>(one.get()), nullptr);
    EXPECT_EQ(dynamic_cast<VXProgressHint const*>(one.get()), nullptr);

    auto const* pair = dynamic_cast<VXStringPair const*>(two.get());
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->first(), "chart 1");
    EXPECT_EQ(pair->second(), "New title");
    EXPECT_EQ(pair->tag(), "");
}

TEST(VXProgressHint, CopyIsIndependentOfItsSource)
{
    VXProgressHint source;
    EXPECT_EQ(source.title, "");
    EXPECT_EQ(source.message, "");
    EXPECT_EQ(source.error, "");
    source.setTag("import");
    source.title = "Importing";
    source.message = "file 1 of 3";
    source.low = 0;
    source.high = 3;
    source.position = 1;

    // The copy is taken between two states of the source: it must keep position 1 and its message
    // after the source moves on to 2.
    VXProgressHint copy(source);
    source.message = "file 2 of 3";
    source.position = 2;
    EXPECT_EQ(copy.tag(), "import");
    EXPECT_EQ(copy.title, "Importing");
    EXPECT_EQ(copy.message, "file 1 of 3");
    EXPECT_EQ(copy.error, "");
    EXPECT_EQ(copy.low, 0);
    EXPECT_EQ(copy.high, 3);
    EXPECT_EQ(copy.position, 1);

    // This copy is made after the second update but before the error is set, so it shows the new
    // message and an empty error.
    auto posted = std::make_unique<VXProgressHint>(source);
    source.error = "failed";
    EXPECT_EQ(posted->message, "file 2 of 3");
    EXPECT_EQ(posted->error, "");
}

} // namespace
