#include "settingsui/form1.h"

// The background colour and texture buttons and the colour window. Not built yet.
namespace zorvel::settingsui {

void Form1::cmdColor_Click() {}

void Form1::cmdTexture_Click() {}

void Form1::closeColorWindow() {
    if (frmColor)
        frmColor->close();
}

}  // namespace zorvel::settingsui
