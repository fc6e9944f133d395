/*
 * Mounts made-up volumes, which are plain folders under the application's temporary folder, and
 * checks what the application makes of them. A recognised device is recorded in the home document,
 * which is marked as modified, and the import page is then offered. The home document has no
 * athletes, so that page answers with an alert, and the number of alerts tells how often it ran.
 * The fixture connects the home document before each test and disconnects it afterwards.
 */
#include "PlainDocument.h"
#include "TestApp.h"
#include "TestData.h"
#include "TestFiles.h"

#include "home/VXDevice.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Compared with the application's alert word for word, so the two texts must change together.
char const* const kNoAthletes = "There are no athletes configured. Please create an athlete first.";

// A logger file: the 32-byte header with the serial number at bytes 16 to 19, or fewer bytes.
std::string loggerFile(uint32_t serial, size_t size = 32)
{
    std::string bytes("\x1C\x62\x66\x31", 4);
    // Pads the four leading bytes with zeros so that the serial number starts at byte 16.
    bytes.resize(16, '\0');
    // Lowest byte first: 1234 is 0x04D2 and is stored as D2 04 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(serial >> (8 * i)));
    bytes.resize(32, 'x');
    // A shorter size cuts the header and adds no samples. At 20 or 31 bytes the serial number is
    // still present in full, but the header is incomplete.
    return bytes.substr(0, size) + (size == 32 ? "samples" : "");
}

struct VolumesTest : ::testing::Test {
    // Declared before the home document, whose path is built from its temporary folder. Members
    // are destroyed in reverse order, so the document goes first; TearDown has to take it out of
    // the application before that.
    TestApp app;
    // A home document without athletes: the import page, once run, answers with its alert.
    PlainHome home{app.tempFolder() + "/Data/ZYL4.zyl4home"};
    fs::path volumes = fs::path(app.tempFolder()) / "Volumes";

    void SetUp() override { app.setHomeDocument(&home); }
    void TearDown() override { app.setHomeDocument(nullptr); }

    // Creates the folder if needed and returns its path; a name that already exists is no error.
    std::string volume(std::string const& name)
    {
        fs::create_directories(volumes / name);
        return (volumes / name).string();
    }
};

TEST_F(VolumesTest, LoggerVolumeIsRecordedOnceAndOfferedOnEveryMount)
{
    std::string const flogger = volume("FLOGGER");
    writeFileBytes(fs::path(flogger) / "a.log", loggerFile(99, 20)); // short header: no serial
    // This file supplies the serial number: the header of a.log is too short, and c.log comes
    // later by name. The upper-case extension is accepted too.
    writeFileBytes(fs::path(flogger) / "b.LOG", loggerFile(1234));
    writeFileBytes(fs::path(flogger) / "c.log", loggerFile(555));

    app.volumeMounted(flogger);
    ASSERT_EQ(home.devices().size(), 1u);
    EXPECT_EQ(home.devices()[0].make(), "Factor");
    EXPECT_EQ(home.devices()[0].model(), "Logger");
    EXPECT_EQ(home.devices()[0].serial(), "1234");
    EXPECT_TRUE(home.documentModified());
    EXPECT_EQ(app.alerts(), std::vector<std::string>{kNoAthletes}) << "the import page ran";

    // Cleared so that the second mount has to set it again. The known device is not added twice,
    // yet the document is marked as modified and the import page is offered once more.
    home.setDocumentModified(false);
    app.volumeMounted(flogger);
    EXPECT_EQ(home.devices().size(), 1u);
    EXPECT_TRUE(home.documentModified());
    EXPECT_EQ(app.alerts().size(), 2u);

    app.volumeUnmounted(flogger);
    EXPECT_EQ(home.devices().size(), 1u);
    EXPECT_EQ(app.alerts().size(), 2u);
}

TEST_F(VolumesTest, VolumesThatAreNoLoggerChangeNothing)
{
    // Each case spoils one condition of a logger volume: the volume's name, the place of the file,
    // the length of its header (31 bytes, one short) or its extension.
    struct Case {
        char const* what;
        char const* name;
        char const* file;
        std::string bytes;
    } const cases[] = {
        {"name in lower case", "flogger", "a.log", loggerFile(1234)},
        {"log file only in a sub-folder", "FLOGGER", "sub/a.log", loggerFile(1234)},
        {"no header with a serial", "FLOGGER", "a.log", loggerFile(1234, 31)},
        {"serial in a file of another kind", "FLOGGER", "a.txt", loggerFile(1234)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const path = volume(c.name);
        writeFileBytes(fs::path(path) / c.file, c.bytes);
        app.volumeMounted(path);
        EXPECT_TRUE(home.devices().empty());
        EXPECT_FALSE(home.documentModified());
        EXPECT_TRUE(app.alerts().empty());
        // Several cases share the name FLOGGER, so a file left behind would take part in the next
        // case.
        fs::remove_all(path);
    }
}

TEST_F(VolumesTest, GarminVolumeIsRecordedFromItsDeviceFile)
{
    ZYL4_REQUIRE_DATA(deviceFile, "fit/activity-small-fenix2-run.fit");
    std::string const garmin = volume("GARMIN");
    // Both folders exist from the start, so the three mounts below differ only in the device file:
    // missing, unreadable, then real.
    fs::create_directories(fs::path(garmin) / "Garmin" / "Activities");

    app.volumeMounted(garmin);
    EXPECT_TRUE(home.devices().empty()) << "no device file";
    EXPECT_TRUE(app.alerts().empty());

    writeFileBytes(fs::path(garmin) / "Garmin" / "Device.fit", "not a FIT file at all");
    app.volumeMounted(garmin);
    EXPECT_TRUE(home.devices().empty()) << "unreadable device file";
    EXPECT_TRUE(app.alerts().empty());

    // The unreadable file is still there, and without the overwrite option copy_file would throw.
    fs::copy_file(deviceFile, fs::path(garmin) / "Garmin" / "Device.fit", fs::copy_options::overwrite_existing);
    app.volumeMounted(garmin);
    ASSERT_EQ(home.devices().size(), 1u);
    EXPECT_EQ(home.devices()[0].make(), "Garmin");
    EXPECT_EQ(home.devices()[0].serial(), "3882015183");
    EXPECT_TRUE(home.documentModified());
    // The first alert of the test, so the two failed mounts offered nothing.
    EXPECT_EQ(app.alerts().size(), 1u);
}

TEST_F(VolumesTest, DeviceFileWithoutActivitiesFolderIsNoGarminVolume)
{
    ZYL4_REQUIRE_DATA(deviceFile, "fit/activity-small-fenix2-run.fit");
    std::string const garmin = volume("GARMIN");
    // The Activities folder is left out on purpose; the real device file alone does not make a
    // Garmin volume.
    fs::create_directories(fs::path(garmin) / "Garmin");
    fs::copy_file(deviceFile, fs::path(garmin) / "Garmin" / "Device.fit");
    app.volumeMounted(garmin);
    EXPECT_TRUE(home.devices().empty());
    EXPECT_TRUE(app.alerts().empty());
}

TEST_F(VolumesTest, LoggerVolumeWithGarminFoldersIsOfferedTwiceLoggerFirst)
{
    ZYL4_REQUIRE_DATA(deviceFile, "fit/activity-small-fenix2-run.fit");
    std::string const both = volume("FLOGGER");
    writeFileBytes(fs::path(both) / "ride.log", loggerFile(1234));
    fs::create_directories(fs::path(both) / "Garmin" / "Activities");
    fs::copy_file(deviceFile, fs::path(both) / "Garmin" / "Device.fit");
    app.volumeMounted(both);
    // A single mount passes both checks. Each match records its own device and offers the import
    // page, hence two alerts, with the logger first.
    ASSERT_EQ(home.devices().size(), 2u);
    EXPECT_EQ(home.devices()[0].make(), "Factor");
    EXPECT_EQ(home.devices()[1].make(), "Garmin");
    EXPECT_EQ(app.alerts().size(), 2u);
}

TEST_F(VolumesTest, DevicesAttachedBeforeTheStartAreOfferedWhenReady)
{
    std::string const flogger = volume("FLOGGER");
    writeFileBytes(fs::path(flogger) / "ride.log", loggerFile(77));
    // The empty volume comes first, so the test also shows that an unrecognised volume does not
    // end the search.
    app.setAttachedVolumes({volume("EMPTY"), flogger});
    app.onReady();
    ASSERT_EQ(home.devices().size(), 1u);
    EXPECT_EQ(home.devices()[0].serial(), "77");
    EXPECT_EQ(app.alerts().size(), 1u);
}

// Uses no fixture, because the fixture would connect a home document. The logger file is a valid
// one, so only the missing document explains the silence.
TEST(VXAppVolumes, WithoutAHomeDocumentNothingHappens)
{
    TestApp app;
    fs::path const flogger = fs::path(app.tempFolder()) / "FLOGGER";
    writeFileBytes(flogger / "ride.log", loggerFile(1234));
    ASSERT_EQ(app.homeDocument(), nullptr);
    app.volumeMounted(flogger.string());
    EXPECT_TRUE(app.alerts().empty());
}

} // namespace
