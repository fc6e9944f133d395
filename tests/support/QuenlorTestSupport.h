#pragma once

#include "FakeQuenlorService.h"
#include "TestApp.h"
#include "TestFiles.h"

#include "BVEasyWeb.h"

#include <gtest/gtest.h>

// A test host whose desktop hosts file points service clients at a fake service on loopback.
struct QuenlorServiceTest : ::testing::Test {
    TestApp app;
    FakeQuenlorService service;

    void SetUp() override
    {
        ASSERT_TRUE(service.ready()) << "no certificate for the fake service";
        BVEasyWeb::setDefaultCertificateAuthorityFile(service.certificateFile());
        writeHosts(service.hostsFileText());
        service.addAccount("rider@example.com", "s3cret pass");
    }
    void TearDown() override { BVEasyWeb::setDefaultCertificateAuthorityFile(""); }

    void writeHosts(std::string const& text) { writeFileBytes(app.desktopPath() + "/zyl4hosts.txt", text); }
};
