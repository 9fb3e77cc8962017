#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "fake_platform.h"
#include "fake_system_dialogs.h"
#include "run/settings_store.h"
#include "temp_dir.h"

namespace zorvel::testing {

// A settings store in a fresh folder, reopened by reopen() as a later run would, and the fake
// dialogs.
class DialogFixture : public ::testing::Test {
  protected:
    DialogFixture() { reopen(); }

    void reopen() {
        settings.reset();
        store = std::make_unique<SettingsStore>(dir / "settings.ini");
        settings = std::make_unique<Settings>(*store, platform);
    }

    std::optional<std::string> stored(std::string_view key) const { return store->read(key); }

    TempDir dir;
    FakePlatform platform;
    FakeSystemDialogs dialogs;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<Settings> settings;
};

}  // namespace zorvel::testing
