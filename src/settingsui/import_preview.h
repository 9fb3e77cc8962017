#pragma once

#include <string>

class QWidget;

namespace zorvel::settingsui {

// Shows what an import of personal dates will do (the preview text of the import) modal to
// owner, with "Добавить" (offered only when there is something to add) and "Отмена".
// True when the user chose to add.
bool confirmImport(QWidget* owner, const std::string& preview, bool anythingToAdd);

}  // namespace zorvel::settingsui
