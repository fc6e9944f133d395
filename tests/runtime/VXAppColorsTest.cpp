/*
 * Checks how the application fills its colour table from a built-in scheme or from a colour file
 * on the desktop. Each test applies a scheme through a TestApp and compares single entries with
 * expected colours, while a counter tells whether a repaint was asked for. The last test reads an
 * entry from a second thread during scheme changes.
 */
#include "TestApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The colour an entry holds when neither a built-in table nor a line of the file sets it. The
// tests compare with it to find untouched entries.
VXColor const fill = VXColor::colorWithString("#800000", 1.0f);

class ColorScheme : public ::testing::Test {
protected:
    void writeColorFile(std::string const& text)
    {
        // The stream is a temporary, so the text is written out and the file closed when the
        // statement ends, before a test applies a scheme.
        std::ofstream(app.appendToPath(app.desktopPath(), "zyl4colors.txt")) << text;
    }
    bool is(VXApp::ColorEnum index, char const* text, float alpha = 1.0f)
    {
        return app.color(index) == VXColor::colorWithString(text, alpha);
    }

    TestApp app;
};

TEST_F(ColorScheme, BuiltInTablesRepaint)
{
    app.applyColorScheme(ColorSchemeDark);
    EXPECT_TRUE(is(VXApp::ColorBackground, "#000000"));
    EXPECT_TRUE(is(VXApp::ColorDialogBackground, "#505153"));
    EXPECT_TRUE(is(VXApp::ColorCursor, "#FFFFFF", 0.5f));
    EXPECT_TRUE(is(VXApp::ColorHighlightRange, "#FFFFFF", 0.2f));
    EXPECT_TRUE(is(VXApp::ColorWarning, "#F5C714"));
    app.applyColorScheme(ColorSchemeLight);
    EXPECT_TRUE(is(VXApp::ColorBackground, "#FFFFFF"));
    EXPECT_TRUE(is(VXApp::ColorDialogBackground, "#EBEBEB"));
    EXPECT_TRUE(is(VXApp::ColorCursor, "#000000", 0.5f));
    EXPECT_TRUE(is(VXApp::ColorWarning, "#FFF02A"));
    EXPECT_EQ(app.updateColorsCount(), 2);

    // The leading :: picks the enum, because plain ColorScheme names the fixture here. A value
    // without a table leaves every entry at the fill but still asks for a repaint.
    app.applyColorScheme(static_cast<::ColorScheme>(7));
    for (int i = 0; i < VXApp::ColorCount; ++i)
        EXPECT_TRUE(app.color(static_cast<VXApp::ColorEnum>(i)) == fill) << i;
    EXPECT_EQ(app.updateColorsCount(), 3);
}

TEST_F(ColorScheme, ColorFileSetsEntriesLineByLineWithoutRepaint)
{
    std::string text = "#112233\n\n  #445566 a comment\n#12\nnot a colour\n#FFFFFF\n";
    for (int i = 6; i < 40; ++i)
        text += "#0000" + std::string(i < 34 ? "AA" : "BB") + "\n";
    writeColorFile(text);
    app.applyColorScheme(ColorSchemeLight);
    EXPECT_TRUE(is(VXApp::ColorText, "#112233"));
    EXPECT_TRUE(app.color(VXApp::ColorTextSelected) == fill);
    EXPECT_TRUE(is(VXApp::ColorTextDisabled, "#445566"));
    EXPECT_TRUE(app.color(VXApp::ColorTextHover) == fill);
    EXPECT_TRUE(app.color(VXApp::ColorCellText) == fill);
    EXPECT_TRUE(is(VXApp::ColorCellTextSelected, "#FFFFFF"));
    EXPECT_TRUE(is(VXApp::ColorCursor, "#0000AA")); // opaque from a file
    EXPECT_TRUE(is(VXApp::ColorRoute, "#0000AA"));
    EXPECT_EQ(app.updateColorsCount(), 0);
}

TEST_F(ColorScheme, ShortColorFileLeavesTheRestAtTheFill)
{
    // The last line has no line end and must still count, as entry 2.
    writeColorFile("#010101\n#020202\n#030303");
    app.applyColorScheme(ColorSchemeDark);
    EXPECT_TRUE(is(VXApp::ColorTextDisabled, "#030303"));
    for (int i = 3; i < VXApp::ColorCount; ++i)
        EXPECT_TRUE(app.color(static_cast<VXApp::ColorEnum>(i)) == fill) << i;
}

TEST_F(ColorScheme, ReadersNeverSeeAHalfBuiltTable)
{
    // A table must be in place before the reader starts, or its first reads could find neither
    // background.
    app.applyColorScheme(ColorSchemeDark);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    VXColor const dark = VXColor::colorWithString("#000000", 1.0f);
    VXColor const light = VXColor::colorWithString("#FFFFFF", 1.0f);
    std::thread reader([&] {
        while (!stop) {
            VXColor const c = app.color(VXApp::ColorBackground);
            // The two schemes differ in this entry, black against white, so any third colour, such
            // as the fill, means a table was seen while being built.
            if (!(c == dark) && !(c == light))
                ++torn;
        }
    });
    // Starts with the light scheme after the dark one above, so each call changes the table under
    // the reader.
    for (int i = 0; i < 2000; ++i)
        app.applyColorScheme(i % 2 ? ColorSchemeDark : ColorSchemeLight);
    // Must come before join(), since the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
