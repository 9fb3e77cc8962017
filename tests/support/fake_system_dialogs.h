#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/system_dialogs.h"

namespace zorvel::testing {

// Records what each dialog was shown with and answers from queues (cancel when a queue is empty).
class FakeSystemDialogs : public settingsui::SystemDialogs {
  public:
    struct ColorCall {
        QWidget* owner;
        std::uint32_t initial;
        bool startFromInitial;
        settingsui::CustomColorTable customColors;
    };
    struct ColorAnswer {
        std::optional<std::uint32_t> colour;                 // nothing: cancel
        std::optional<settingsui::CustomColorTable> edited;  // custom colours the user left
    };
    struct FolderCall {
        QWidget* owner;
        std::string prompt;
        std::string rootFolder;
        bool showFiles;
        std::string startPath;
    };

    struct FileCall {
        QWidget* owner;
        settingsui::FileChoice choice;
    };

    std::deque<ColorAnswer> colorAnswers;
    std::deque<std::optional<std::string>> folderAnswers;
    std::vector<ColorCall> colorCalls;
    std::vector<FolderCall> folderCalls;
    std::deque<std::optional<std::string>> fileAnswers;
    std::vector<FileCall> fileCalls;

    std::optional<std::uint32_t> chooseColor(QWidget* owner, std::uint32_t initial,
                                             bool startFromInitial,
                                             settingsui::CustomColorTable& customColors) override;
    std::optional<std::string> chooseFolder(QWidget* owner, const std::string& prompt,
                                            const std::string& rootFolder, bool showFiles,
                                            const std::string& startPath) override;
    std::optional<std::string> chooseFile(QWidget* owner,
                                          const settingsui::FileChoice& choice) override;
};

}  // namespace zorvel::testing
