#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zorvel {

struct RunState;
class Platform;

// After the day page is written: when the option is on and a graphical session is there, a
// picture of the page at the screen's size goes onto the desktop. Only a page that changed
// since the last picture is drawn again, so later runs of the day start nothing. Failures are
// logged; they never end the run.
void DesktopPicture(RunState& rs);

namespace desktop {

using Log = std::function<void(const std::string&)>;

// The option turned off: the user's own picture back, the daily start removed, our pictures
// deleted. Harmless when it was never on.
void turnOff(Platform& platform, const Log& log);

// Whether anything of the option is still in place (remembered picture or daily start).
bool leftovers(Platform& platform);

// The folder of the pictures and what the option remembers, in the program folder.
std::filesystem::path pictureFolder(Platform& platform);

}  // namespace desktop
}  // namespace zorvel
