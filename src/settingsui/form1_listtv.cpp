#include "settingsui/form1.h"

// The TV listing check box and the choice of the listing file. Not built yet.
namespace zorvel::settingsui {

void Form1::chkListTV_Click() {}

void Form1::cmdSelectListTVfile_Click() {}

}  // namespace zorvel::settingsui
