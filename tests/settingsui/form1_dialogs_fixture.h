#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "fake_system_dialogs.h"
#include "form1_fixture.h"

namespace zorvel::settingsui::testing {

// The settings window with dialogs the test answers, and a home folder of its own (the TV
// listing's defaults live below it).
class Form1DialogTest : public Form1Test {
  protected:
    Form1DialogTest();
    ~Form1DialogTest() override;

    // Makes and loads the window with `answers` as its dialogs.
    Form1& openAnswered();

    std::filesystem::path home() const { return dir / "home"; }

    zorvel::testing::FakeSystemDialogs answers;

  private:
    std::optional<std::string> savedHome_;
};

}  // namespace zorvel::settingsui::testing
