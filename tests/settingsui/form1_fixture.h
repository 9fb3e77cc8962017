#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data_files.h"
#include "dialogs/cdlg_ex.h"
#include "fake_platform.h"
#include "fake_system_dialogs.h"
#include "run/run_state.h"
#include "run/settings_store.h"
#include "settingsui/form1.h"
#include "temp_dir.h"

namespace zorvel::settingsui::testing {

// A program folder with three pictures in "picts", an empty settings store, a screen of
// 1024 x 768 pixels and no database engine (useDataFiles() gives it real data files).
class Form1Test : public ::testing::Test {
  protected:
    Form1Test();
    ~Form1Test() override;

    // Makes and loads the window, as "/p" does before showing it.
    Form1& open();

    template <typename T>
    T* control(std::string_view name) {
        T* found = form->findChild<T*>(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void set(std::string_view key, std::string_view value) { store.save(key, value); }
    std::optional<std::string> stored(std::string_view key) { return store.read(key); }
    // "logform.txt" as UTF-8 lines ended by "\n".
    std::string formLog() const;

    // Real "main.dat", "mydates.mdb" and "sgroup.adm" in the program folder, the account in
    // its configuration and the engine of the build, in place of no engine at all.
    void useDataFiles(const std::vector<zorvel::testing::PersonalDate>& dates = {});

    std::filesystem::path app() const { return platform.folder; }
    std::filesystem::path picts() const { return platform.folder / "picts"; }

    zorvel::testing::TempDir dir;
    zorvel::testing::FakePlatform platform;
    SettingsStore store;
    RunState rs;
    zorvel::testing::FakeSystemDialogs dialogs;  // given no answers: every dialog is cancelled
    std::unique_ptr<Form1> form;
    zorvel::testing::DataFiles dataFiles;
};

// A small picture any reader decodes.
void writePicture(const std::filesystem::path& path);

}  // namespace zorvel::settingsui::testing
