#include "settingsui/form1.h"

// The my-dates editor of the tab "Мои даты": opened by the load, driven by Data1 and three
// buttons. Not built yet: the editor stays empty.
namespace zorvel::settingsui {

void Form1::OpenMyDate() {}

void Form1::cmdAddNew_Click() {}

void Form1::cmdDel_Click() {}

void Form1::cmdSave_Click() {}

void Form1::Data1_Reposition() {}

}  // namespace zorvel::settingsui
