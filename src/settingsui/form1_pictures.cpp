#include "settingsui/form1.h"

// Handlers of the picture folder lists and the preview. Not built yet: the load sets the lists
// itself, so the window shows the right folder without them.
namespace zorvel::settingsui {

void Form1::Drive1_Change() {}

void Form1::Dir1_Change() {}

void Form1::File1_Click() {}

void Form1::File1_DblClick() {}

}  // namespace zorvel::settingsui
