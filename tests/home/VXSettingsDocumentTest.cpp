/*
 * Checks the settings document by saving it to memory and loading the bytes into a fresh document.
 * Hand-built files, made of a magic text followed by one archive, supply chosen crash counters and
 * invalid content. A window state class registered here lets the document write and recreate a
 * state without the real shell. The tile address test also changes an address held by VXTileThread
 * outside any document, so it puts the earlier one back at its end.
 */
#include "HomeTestSupport.h"

#include "drawing/VXTileThread.h"
#include "home/VXWindowState.h"
#include "runtime/VXClass.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class TestWindowState : public VXWindowState {
public:
    std::string frame;
    bool fullScreen = false;

    // As the shell's state: its own structure 301 in the given archive.
    void encode(VXEncoder* encoder) const override
    {
        VXEncoder* state = encoder->structArchive(301u);
        state->encode(302u, frame);
        state->encode(303u, fullScreen ? 1 : 0);
    }
    // Fields may come in any order and unknown ids are skipped. A missing field leaves its member
    // as it was, and the result is true in every case.
    bool decode(VXStructValue const& value) override
    {
        VXDecoder decoder(value);
        while (decoder.decodeNext()) {
            if (decoder.id() == 302 && decoder.type() == VXEncoder::wireString)
                frame = decoder.stringValue();
            else if (decoder.id() == 303)
                fullScreen = decoder.intValue() != 0;
        }
        return true;
    }
    static VXObject* make() { return new TestWindowState; }
};

// Registers the factory under this class name while static objects are built, before any test
// runs. The round trip test relies on it to get a TestWindowState back from a loaded document.
VXClass const windowStateClass("BVWindowState", &TestWindowState::make);

std::string bytesOf(VXDocumentBase& document)
{
    VXMemoryWriter writer("");
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed write is
    // recorded here and the bytes are still returned.
    EXPECT_TRUE(document.writeDocument(&writer));
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

bool load(VXDocumentBase& document, std::string const& bytes, std::string& error)
{
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                          "test.zyl4settings");
    return document.loadDocument(&reader, "zyl4settings", error);
}

// The settings file with one archive 1001 (or another id) of a crash counter.
std::string settingsFile(unsigned int crashDetect, unsigned int id = 1001)
{
    // The id can be chosen so that a test can build a file whose archive is not the expected 1001.
    VXEncoder archive(id);
    archive.encode(1002u, std::string("/data/store"));
    archive.encode(1008u, crashDetect);
    VXMemoryWriter writer("");
    archive.write(&writer);
    // The magic is 13 bytes long, twelve characters and 0x1A. The tests cut files at 12 and 13 on
    // the strength of this.
    return std::string("zyl4settings\x1A") + std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

// Refuses every write, so saving fails at the very first bytes.
class FailingWriter : public VXWriter {
public:
    bool writeBytes(unsigned char const*, unsigned int) override { return false; }
    bool writeBytes(std::string const&) override { return false; }
};

} // namespace

TEST(VXSettingsDocument, NewDocumentHasTheDefaults)
{
    HomeTestApp app;
    PlainSettings settings;
    EXPECT_EQ(settings.dataDirectory(), app.defaultDataStorePath());
    EXPECT_EQ(settings.colorScheme(), ColorSchemeDark);
    EXPECT_EQ(settings.crashDetect(), 0u);
    EXPECT_EQ(settings.windowState(), nullptr);
    EXPECT_FALSE(settings.safeMode());
    EXPECT_FALSE(settings.needsUpdateDocument());
    // The home document path follows a directory that is set after construction.
    settings.setDataDirectory("/data/store");
    EXPECT_EQ(settings.homeDocumentPath(), "/data/store/ZYL4.zyl4home");
}

TEST(VXSettingsDocument, RoundTripWithAndWithoutWindowState)
{
    HomeTestApp app;
    PlainSettings settings;
    settings.setDataDirectory("/data/store");
    // The light scheme and a counter of 1 both differ from the defaults, so a field lost on the
    // way would show.
    settings.setColorScheme(ColorSchemeLight);
    settings.bumpCrashDetect();
    // Saved before a window state is set; the end of the test loads it to show that the state then
    // stays null.
    std::string const plain = bytesOf(settings);
    EXPECT_EQ(plain.find("Frame"), std::string::npos);

    auto* state = new TestWindowState;
    state->frame = "{{10, 20}, {800, 600}}";
    state->fullScreen = true;
    settings.setWindowState(state);
    std::string const bytes = bytesOf(settings);

    PlainSettings back;
    std::string error;
    ASSERT_TRUE(load(back, bytes, error)) << error;
    EXPECT_EQ(back.dataDirectory(), "/data/store");
    EXPECT_EQ(back.colorScheme(), ColorSchemeLight);
    EXPECT_EQ(back.crashDetect(), 1u);
    // The cast gives null if the state is missing or was made as another class.
    auto const* read = dynamic_cast<TestWindowState const*>(back.windowState());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->frame, "{{10, 20}, {800, 600}}");
    EXPECT_TRUE(read->fullScreen);

    PlainSettings noState;
    ASSERT_TRUE(load(noState, plain, error));
    EXPECT_EQ(noState.windowState(), nullptr);
}

TEST(VXSettingsDocument, CrashCounterDecidesSafeMode)
{
    HomeTestApp app;
    // Safe mode starts at a counter of 3: 2 is still normal. Loading leaves the counter itself as
    // it was in the file.
    struct Case {
        unsigned int counter;
        bool safe;
    } const cases[] = {{0, false}, {2, false}, {3, true}, {7, true}};
    for (Case const& c : cases) {
        PlainSettings settings;
        std::string error;
        ASSERT_TRUE(load(settings, settingsFile(c.counter), error));
        EXPECT_EQ(settings.safeMode(), c.safe) << c.counter;
        EXPECT_EQ(settings.crashDetect(), c.counter);
    }
    PlainSettings settings;
    settings.bumpCrashDetect();
    settings.bumpCrashDetect();
    // The document still counts as modified after the reset, so the zero is left for a save to
    // write.
    settings.resetCrashDetect();
    EXPECT_EQ(settings.crashDetect(), 0u);
    EXPECT_TRUE(settings.documentModified());
}

TEST(VXSettingsDocument, InvalidFilesFailWithTheMessage)
{
    HomeTestApp app;
    // A counter of 5 would switch safe mode on, so safe mode being off below shows that nothing of
    // a rejected file was taken over.
    std::string const good = settingsFile(5);
    // In order: the magic without its last byte, an archive with id 1000, the magic with no
    // archive, one wrong letter before an otherwise good file, and an empty file.
    std::string const cases[] = {good.substr(0, 12), settingsFile(5, 1000), std::string("zyl4settings\x1A"),
                                 "zyl4settingX\x1A" + good.substr(13), ""};
    for (std::string const& bytes : cases) {
        PlainSettings settings;
        std::string error;
        EXPECT_FALSE(load(settings, bytes, error));
        EXPECT_EQ(error, "Invalid settings file.");
        EXPECT_FALSE(settings.safeMode());
        EXPECT_EQ(settings.crashDetect(), 0u);
        EXPECT_EQ(settings.dataDirectory(), app.defaultDataStorePath());
    }
    // Only the first archive counts.
    PlainSettings settings;
    std::string error;
    // Cutting 13 bytes removes the second magic, so the file holds one magic and two archives with
    // the counters 5 and 1.
    ASSERT_TRUE(load(settings, good + settingsFile(1).substr(13), error));
    EXPECT_EQ(settings.crashDetect(), 5u);
}

TEST(VXSettingsDocument, FailedMagicWriteIsAFailedSave)
{
    HomeTestApp app;
    PlainSettings settings;
    FailingWriter writer;
    EXPECT_FALSE(settings.writeDocument(&writer));
}

TEST(VXSettingsDocument, DataDirectoryIsSafeToReadWhileItChanges)
{
    HomeTestApp app;
    PlainSettings settings;
    // Set before the thread starts, so the reader has no reason to see an empty path.
    settings.setDataDirectory("/b");
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop)
            EXPECT_FALSE(settings.dataDirectory().empty());
    });
    // Switches between a short and a long path so that the string's length changes on every step
    // while the other thread reads it.
    for (int i = 0; i < 2000; ++i)
        settings.setDataDirectory(i % 2 ? "/a/rather/long/data/store/path/one" : "/b");
    // The flag has to be set before the join, or the reader would loop forever. The join comes
    // before settings and stop are destroyed, as the thread uses both.
    stop = true;
    reader.join();
}

TEST(VXSettingsDocument, TileAddressIsKeptAndAppliedWhenOpened)
{
    HomeTestApp app;
    std::string const before = VXTileThread::serverAddress();
    PlainSettings settings;
    EXPECT_EQ(settings.tileAddress(), "");
    // A refused address returns false and leaves the stored one empty.
    EXPECT_FALSE(settings.setTileAddress("http://tiles.example.org/{z}/{x}/{y}.png"));
    EXPECT_EQ(settings.tileAddress(), "");
    ASSERT_TRUE(settings.setTileAddress("http://127.0.0.1:9/{z}/{x}/{y}.png"));
    EXPECT_TRUE(settings.documentModified());
    std::string const bytes = bytesOf(settings);

    // Another address in between: opening the document brings the user's back.
    ASSERT_TRUE(VXTileThread::setServerAddress("http://127.0.0.1:10"));
    PlainSettings back;
    std::string error;
    ASSERT_TRUE(load(back, bytes, error)) << error;
    // The stored address is checked against the downloads after this step, which follows loading.
    back.postOpenDocument();
    EXPECT_EQ(back.tileAddress(), "http://127.0.0.1:9/{z}/{x}/{y}.png");
    // The arguments fill z, x and y in that order: 3, 4 and 2 become /3/4/2.png.
    EXPECT_EQ(VXTileThread::tileAddress(3, 4, 2), "http://127.0.0.1:9/3/4/2.png");

    // A document without an address of the user's leaves the downloads' own.
    ASSERT_TRUE(VXTileThread::setServerAddress("http://127.0.0.1:10"));
    PlainSettings plain;
    // This file carries just a data directory and a counter, so port 10 set above must still be in
    // use after opening.
    ASSERT_TRUE(load(plain, settingsFile(0), error)) << error;
    plain.postOpenDocument();
    EXPECT_EQ(VXTileThread::serverAddress(), "http://127.0.0.1:10");
    EXPECT_TRUE(VXTileThread::setServerAddress(before));
}
