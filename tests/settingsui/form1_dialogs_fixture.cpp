#include "form1_dialogs_fixture.h"

#include <cstdlib>

namespace zorvel::settingsui::testing {

Form1DialogTest::Form1DialogTest() {
    if (const char* old = std::getenv("HOME"))
        savedHome_ = old;
    std::filesystem::create_directories(home());
    setenv("HOME", home().c_str(), 1);
}

Form1DialogTest::~Form1DialogTest() {
    // The window refers to `answers`, which goes before the base class's members.
    form.reset();
    if (savedHome_)
        setenv("HOME", savedHome_->c_str(), 1);
    else
        unsetenv("HOME");
}

Form1& Form1DialogTest::openAnswered() {
    form = std::make_unique<Form1>(rs, answers);
    form->Form_Load();
    return *form;
}

}  // namespace zorvel::settingsui::testing
