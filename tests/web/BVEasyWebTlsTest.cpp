/*
 * Checks certificate verification against a real TLS server, an openssl child process with a
 * certificate made on the spot. The fixture creates the key and certificate in a temporary folder,
 * starts the child on a free port and waits until it takes connections; teardown stops the child
 * and removes the folder. One test names that certificate as the authority and expects the page,
 * the other does not and expects an error. Without the openssl command the tests are skipped.
 */
#include "BVEasyWeb.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace {

// Binding with port 0 makes the kernel choose an unused port, and getsockname reads back which
// one. The probe is closed before returning so that the child can bind the number.
int freePort()
{
    int const probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// A completed connect is the sign that the child is listening; the connection is dropped without a
// TLS handshake.
bool accepting(int port)
{
    int const probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    bool const ok = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return ok;
}

// "openssl s_server -www" with a self-signed certificate for 127.0.0.1 made for this run.
class TlsEndpoint : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("openssl version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "the openssl command is not installed";
        // A writable array, because mkdtemp replaces the six X characters in place.
        char folder[] = "/tmp/zyl4-tls-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        // Stored before anything else can fail, since TearDown also runs after a failed assertion
        // or a skip in SetUp and removes the folder by this name.
        _folder = folder;
        _certificate = _folder + "/cert.pem";
        std::string const key = _folder + "/key.pem";
        std::string const make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                                 " -addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + _certificate +
                                 " >/dev/null 2>&1";
        ASSERT_EQ(std::system(make.c_str()), 0);

        _port = freePort();
        std::string const accept = "127.0.0.1:" + std::to_string(_port);
        char const* argv[] = {"openssl", "s_server", "-quiet", "-www", "-accept", accept.c_str(),
                              "-cert", _certificate.c_str(), "-key", key.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int const spawned = posix_spawnp(&_server, "openssl", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
        // Wait until it listens; not a timing assertion, only readiness.
        for (int i = 0; i < 200 && !accepting(_port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The loop above gives up after 200 pauses of 50 ms, about ten seconds, so the state is
        // asked once more here.
        ASSERT_TRUE(accepting(_port)) << "openssl s_server did not start";
    }

    void TearDown() override
    {
        // Zero means that no child was started. The check matters because kill with pid 0 would
        // signal the whole process group, the test program included.
        if (_server > 0) {
            ::kill(_server, SIGTERM);
            ::waitpid(_server, nullptr, 0);
        }
        if (!_folder.empty())
            std::filesystem::remove_all(_folder);
    }

    std::string url() const { return "https://127.0.0.1:" + std::to_string(_port) + "/"; }

    std::string _folder;
    std::string _certificate;
    int _port = 0;
    pid_t _server = 0;
};

TEST_F(TlsEndpoint, TrustedCertificateIsAccepted)
{
    BVEasyWeb web;
    // A self-signed certificate is its own issuer, so the same file serves as the authority. The
    // page found below is the status page that -www produces, which names s_server.
    web.setCertificateAuthorityFile(_certificate);
    std::string const page = web.Get(url());
    EXPECT_FALSE(web.lastRequestFailed()) << page;
    EXPECT_NE(page.find("s_server"), std::string::npos) << page;
}

TEST_F(TlsEndpoint, UnknownCertificateIsRefusedEvenWithUseSSL)
{
    BVEasyWeb web;
    web.UseSSL();
    std::string const result = web.Get(url());
    EXPECT_TRUE(web.lastRequestFailed());
    // The page's own text must be missing as well, so that an error flag set beside a delivered
    // page would not pass.
    EXPECT_EQ(result.find("s_server"), std::string::npos) << result;
    EXPECT_NE(result.find("\"error\""), std::string::npos) << result;
}

} // namespace
