#include "fake_system_dialogs.h"

namespace zorvel::testing {

std::optional<std::uint32_t> FakeSystemDialogs::chooseColor(
    QWidget* owner, std::uint32_t initial, bool startFromInitial,
    settingsui::CustomColorTable& customColors) {
    colorCalls.push_back({owner, initial, startFromInitial, customColors});
    if (colorAnswers.empty())
        return std::nullopt;
    ColorAnswer answer = colorAnswers.front();
    colorAnswers.pop_front();
    // Edits reach the table even on a cancel, so a wrapper that stored them then would show.
    if (answer.edited)
        customColors = *answer.edited;
    return answer.colour;
}

std::optional<std::string> FakeSystemDialogs::chooseFolder(QWidget* owner,
                                                           const std::string& prompt,
                                                           const std::string& rootFolder,
                                                           bool showFiles,
                                                           const std::string& startPath) {
    folderCalls.push_back({owner, prompt, rootFolder, showFiles, startPath});
    if (folderAnswers.empty())
        return std::nullopt;
    auto answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

std::optional<std::string> FakeSystemDialogs::chooseFile(QWidget* owner,
                                                         const settingsui::FileChoice& choice) {
    fileCalls.push_back({owner, choice});
    if (fileAnswers.empty())
        return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

}  // namespace zorvel::testing
