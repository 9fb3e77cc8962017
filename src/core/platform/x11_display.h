#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The size of an X11 screen, asked of the display server itself: the reply to a connection's
// set-up describes every screen, so one exchange on one socket answers. The normal run needs
// nothing else of X11, and loading libX11 and its libraries would cost it more than all its
// other work.
namespace zorvel::x11 {

// DISPLAY, "[host]:display[.screen]". An empty host or "unix" means the local socket.
struct DisplayName {
    std::string host;
    int display = 0;
    int screen = 0;
};

std::optional<DisplayName> parseDisplayName(std::string_view name);

// Address families of the authority file, as the X libraries number them.
enum class Family : std::uint16_t {
    kInternet = 0,
    kInternet6 = 6,
    kLocal = 256,
    kWild = 65535,
};

struct Cookie {
    std::string name;
    std::string data;
};

// The first MIT-MAGIC-COOKIE-1 entry of an authority file (the bytes of ~/.Xauthority) for
// the address and display number: the family and address match or the entry's family is wild,
// and its number matches or is empty. Nothing when no entry fits or the file is cut short.
std::optional<Cookie> findCookie(std::string_view authority, Family family,
                                 std::string_view address, std::string_view number);

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The size of the screen numbered `screen` in a set-up reply (little-endian, as asked for);
// nothing for a refusal, a reply cut short or a screen it does not describe.
std::optional<PixelSize> screenFromSetupReply(std::span<const unsigned char> reply, int screen);

// Connects to the display (local socket, or TCP to a numeric or loopback host), presents the
// cookie of the authority file if it holds one, and reads the screen's size from the set-up
// reply. Nothing on any failure; each step waits at most `timeoutMs`.
std::optional<PixelSize> screenSize(std::string_view displayName,
                                    const std::filesystem::path& authorityFile,
                                    int timeoutMs = 2000);

}  // namespace zorvel::x11
