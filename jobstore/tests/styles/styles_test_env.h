// Puts the process into a given product edition and controller for style tests.
#pragma once

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "corekit/zul_controller.h"
#include "corekit/zul_edition.h"
#include "zultest/zultest.h"

namespace styles_test {

// Controllers told apart by the files a device carries under \Windows.
enum class Controller {
    Plain,           // no signs: type -1, no built-in receiver
    RuggedHandheld,  // type 7, built-in receiver
    BuiltInReceiver, // type -1 with a GNSS platform library
};

class StyleEnvTest : public ::testing::Test {
protected:
    void SetUp() override { setEnv(0, Controller::Plain); }
    void TearDown() override {
        zultest::PointBaseFoldersAt(zultest::FreshDir("styles_env_reset"));
        ResetControllerDetection();
        SetProductEdition(0, nullptr);
    }

    void setEnv(int edition, Controller controller) {
        const std::filesystem::path root = zultest::FreshDir("styles_env");
        zultest::PointBaseFoldersAt(root);
        const std::filesystem::path windows = root / "device" / "Windows";
        std::filesystem::create_directories(windows);
        if (controller == Controller::RuggedHandheld) std::ofstream(windows / "HeskX.dll") << "x";
        if (controller == Controller::BuiltInReceiver) std::ofstream(windows / "voskel_lcd.dll") << "x";
        ResetControllerDetection();
        SetProductEdition(edition, nullptr);
        ASSERT_EQ(GetProductEdition(), edition);
        if (controller == Controller::RuggedHandheld) {
            ASSERT_EQ(GetControllerType(), 7);
        }
        if (controller == Controller::Plain) {
            ASSERT_EQ(GetControllerType(), -1);
            ASSERT_FALSE(HasBuiltInGnss());
        }
        if (controller == Controller::BuiltInReceiver) {
            ASSERT_TRUE(HasBuiltInGnss());
        }
    }
};

} // namespace styles_test
