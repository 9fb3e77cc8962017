/*
 * Learns the pixel size of an X screen by holding the opening exchange of the X11 protocol itself
 * over a plain socket, with no X library. screenSize drives it: the display name is parsed, a
 * local or TCP connection is made, a matching cookie is looked up under the peer's family and
 * address, and the set-up request is sent. The reply comes in two reads, its header giving the
 * length of the rest, and is then walked to the wanted screen. A step that fails yields no size,
 * but a missing cookie only means asking without one. The timeout bounds each wait, not the whole
 * exchange.
 */
#include "platform/x11_display.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "common/whole_files.h"

namespace zorvel::x11 {

namespace {

constexpr std::string_view kCookieName = "MIT-MAGIC-COOKIE-1";
constexpr int kFirstTcpPort = 6000;
// Far more than any authority file; a bigger one is not read.
constexpr std::size_t kMaxAuthoritySize = 1 << 20;

// Accepts a whole decimal number from 0 to 65535. Comparing the end pointer rejects trailing
// characters, so "0x" fails although its first digit parses.
std::optional<int> smallNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > 65535) {
        return std::nullopt;
    }
    return value;
}

// Reads the fields of an authority file: big-endian lengths, each followed by its bytes.
class AuthorityReader {
  public:
    explicit AuthorityReader(std::string_view bytes) : bytes_(bytes) {}

    // True only on an entry boundary if the caller has read whole entries; leftover bytes make the
    // next read fail instead.
    bool atEnd() const { return bytes_.empty(); }

    std::optional<std::uint16_t> number() {
        if (bytes_.size() < 2)
            return std::nullopt;
        // The casts to unsigned char keep bytes from 0x80 up from turning negative. The bytes 0x00
        // 0x12 give 18, the length of the cookie name above.
        const auto value = static_cast<std::uint16_t>((static_cast<unsigned char>(bytes_[0]) << 8) |
                                                      static_cast<unsigned char>(bytes_[1]));
        bytes_.remove_prefix(2);
        return value;
    }

    // The view points into the bytes given to the reader, so it must be copied to outlive them.
    // After a failure the length may already be consumed, so the reader cannot be used to go on.
    std::optional<std::string_view> field() {
        const auto length = number();
        if (!length || bytes_.size() < *length)
            return std::nullopt;
        const std::string_view value = bytes_.substr(0, *length);
        bytes_.remove_prefix(*length);
        return value;
    }

  private:
    std::string_view bytes_;
};

// Rounds up to a multiple of four, the unit of the X protocol: 18 becomes 20, while 16 and 0 stay.
std::size_t padded(std::size_t size) {
    return (size + 3) & ~std::size_t{3};
}

// Does no bounds check: the caller must know that at + 1 lies inside the bytes.
std::uint16_t little16(std::span<const unsigned char> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The first set-up request, little-endian, protocol 11.0, with the cookie if there is one.
std::string setupRequest(const std::optional<Cookie>& cookie) {
    const std::string_view name = cookie ? std::string_view(cookie->name) : std::string_view();
    const std::string_view data = cookie ? std::string_view(cookie->data) : std::string_view();
    std::string request;
    // Keeps the low 16 bits only. Cookie fields fit, since the authority file gives their lengths
    // in 16 bits too.
    const auto put16 = [&request](std::size_t value) {
        request.push_back(static_cast<char>(value & 0xff));
        request.push_back(static_cast<char>((value >> 8) & 0xff));
    };
    const auto putPadded = [&request](std::string_view bytes) {
        request.append(bytes);
        request.append(padded(bytes.size()) - bytes.size(), '\0');
    };
    // The letter l declares little-endian numbers for both directions, which is why the reply can
    // be read with little16 on any machine.
    request.push_back('l');
    request.push_back('\0');
    put16(11);
    put16(0);
    // The lengths are sent without padding; the server works the padding out itself. With an
    // 18-byte name and 16 bytes of data the request is 12 + 20 + 16 = 48 bytes.
    put16(name.size());
    put16(data.size());
    put16(0);
    putPadded(name);
    putPadded(data);
    return request;
}

// Owns the descriptor and closes it on every way out of a scope. It cannot be copied, as two
// owners would close the same number twice.
class Socket {
  public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

bool waitFor(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    // An error or hang-up reported without the wanted event counts as not ready.
    return ready == 1 && (entry.revents & events) != 0;
}

// Connects without blocking for longer than the timeout: a remote host that does not answer
// must not hold up the run.
bool connectWithin(int fd, const sockaddr* address, socklen_t size, int timeoutMs) {
    if (::connect(fd, address, size) == 0)
        return true;
    if (errno != EINPROGRESS && errno != EAGAIN)
        return false;
    // Becoming writable only says that the attempt has ended. Its result is in SO_ERROR, so a
    // refused connection is told from a made one here.
    int error = 0;
    socklen_t length = sizeof error;
    return waitFor(fd, POLLOUT, timeoutMs) &&
           ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// A connected socket to the address, or -1.
int connectTo(const sockaddr* address, socklen_t size, int timeoutMs) {
    // The socket stays non-blocking after connecting, so sendAll and receiveAll must handle
    // EAGAIN. The caller owns the returned descriptor.
    const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && !connectWithin(fd, address, size, timeoutMs)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The server's local socket: the abstract name first, as the X libraries try it, then the file.
int connectLocal(int display, int timeoutMs) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
    for (const bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // An abstract name starts with a zero byte, so the path moves one place to the right. Its
        // length must be exact, since further zero bytes would belong to the name: for display 0
        // the path has 17 characters, giving 2 + 1 + 17 = 20 on Linux, and 19 for the file. The
        // display is at most 65535, so the path always fits.
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        const auto size =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
        if (const int fd = connectTo(reinterpret_cast<const sockaddr*>(&address), size, timeoutMs);
            fd >= 0) {
            return fd;
        }
    }
    return -1;
}

// A connected display server, and the address the authority file knows it by.
struct Peer {
    // A plain number that nothing here closes; screenSize hands it to a Socket as soon as it is
    // known to be valid.
    int fd = -1;
    Family family = Family::kLocal;
    std::string address;  // as the authority file holds it
};

std::string localHostName() {
    // One byte less is offered to gethostname, so the last zero stays and ends the name even if it
    // was cut.
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0)
        return {};
    return name.data();
}

// TCP to a numeric address or "localhost" (names would need the system's resolver, which
// this program does not load). A loopback peer is the local host to the authority file.
Peer connectTcp(const std::string& host, int display, int timeoutMs) {
    Peer peer;
    // Display 10 is port 6010; above 59535 the port would no longer fit in 16 bits.
    if (display > 65535 - kFirstTcpPort)
        return peer;
    const auto port = htons(static_cast<std::uint16_t>(kFirstTcpPort + display));
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    v4.sin_family = AF_INET;
    v4.sin_port = port;
    v6.sin6_family = AF_INET6;
    v6.sin6_port = port;
    const std::string numeric = host == "localhost" ? "127.0.0.1" : host;
    if (::inet_pton(AF_INET, numeric.c_str(), &v4.sin_addr) == 1) {
        peer.fd = connectTo(reinterpret_cast<const sockaddr*>(&v4), sizeof v4, timeoutMs);
        const bool loopback = (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
        peer.family = loopback ? Family::kLocal : Family::kInternet;
        // For a remote peer the address is its raw 4 bytes in network order, not text, because
        // that is how the authority file stores it. The IPv6 branch does the same with 16 bytes.
        peer.address = loopback ? localHostName()
                                : std::string(reinterpret_cast<const char*>(&v4.sin_addr), 4);
    } else if (::inet_pton(AF_INET6, numeric.c_str(), &v6.sin6_addr) == 1) {
        peer.fd = connectTo(reinterpret_cast<const sockaddr*>(&v6), sizeof v6, timeoutMs);
        const bool loopback = IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr);
        peer.family = loopback ? Family::kLocal : Family::kInternet6;
        peer.address = loopback ? localHostName()
                                : std::string(reinterpret_cast<const char*>(&v6.sin6_addr), 16);
    }
    return peer;
}

bool sendAll(int fd, std::string_view bytes, int timeoutMs) {
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL a server that closes the connection would end the whole process
        // with SIGPIPE; with it the send just fails.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, timeoutMs))
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool receiveAll(int fd, std::span<unsigned char> bytes, int timeoutMs) {
    while (!bytes.empty()) {
        const ssize_t got = ::recv(fd, bytes.data(), bytes.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN && waitFor(fd, POLLIN, timeoutMs))
            continue;
        // Zero means the server closed the connection before sending everything expected.
        if (got <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(got));
    }
    return true;
}

std::optional<Cookie> cookieFor(const std::filesystem::path& authorityFile, Family family,
                                std::string_view address, int display) {
    if (authorityFile.empty())
        return std::nullopt;
    const auto bytes = readWholeFile(authorityFile);
    if (!bytes || bytes->size() > kMaxAuthoritySize)
        return std::nullopt;
    // The authority file holds the display number as decimal text, hence the conversion. The
    // cookie has its own strings and outlives the file's bytes.
    return findCookie(*bytes, family, address, std::to_string(display));
}

}  // namespace

std::optional<DisplayName> parseDisplayName(std::string_view name) {
    // The last colon divides the name, so an IPv6 host keeps its own: "::1:0" is host "::1",
    // display 0.
    const std::size_t colon = name.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    DisplayName parsed;
    parsed.host = std::string(name.substr(0, colon));
    std::string_view rest = name.substr(colon + 1);
    const std::size_t dot = rest.find('.');
    const auto display = smallNumber(rest.substr(0, dot));
    if (!display)
        return std::nullopt;
    parsed.display = *display;
    if (dot != std::string_view::npos) {
        const auto screen = smallNumber(rest.substr(dot + 1));
        if (!screen)
            return std::nullopt;
        parsed.screen = *screen;
    }
    return parsed;
}

std::optional<Cookie> findCookie(std::string_view authority, Family family,
                                 std::string_view address, std::string_view number) {
    AuthorityReader reader(authority);
    while (!reader.atEnd()) {
        // The five reads follow the order of an entry in the file and must all be made even for an
        // entry that does not fit, as they also move the reader to the next one. A cut-off entry
        // ends the search, since nothing after it can be located.
        const auto entryFamily = reader.number();
        const auto entryAddress = reader.field();
        const auto entryNumber = reader.field();
        const auto name = reader.field();
        const auto data = reader.field();
        if (!entryFamily || !entryAddress || !entryNumber || !name || !data)
            return std::nullopt;
        const bool addressFits =
            *entryFamily == static_cast<std::uint16_t>(Family::kWild) ||
            (*entryFamily == static_cast<std::uint16_t>(family) && *entryAddress == address);
        // An entry with an empty number serves every display. The first fitting entry wins, so the
        // order of the file matters.
        const bool numberFits = entryNumber->empty() || *entryNumber == number;
        if (addressFits && numberFits && *name == kCookieName)
            return Cookie{std::string(*name), std::string(*data)};
    }
    return std::nullopt;
}

std::optional<PixelSize> screenFromSetupReply(std::span<const unsigned char> reply, int screen) {
    constexpr std::size_t kFixedPart = 40;
    constexpr std::size_t kFormatSize = 8;
    constexpr std::size_t kScreenSize = 40;
    constexpr std::size_t kDepthSize = 8;
    constexpr std::size_t kVisualSize = 24;
    constexpr unsigned char kSuccess = 1;
    if (reply.size() < kFixedPart || reply[0] != kSuccess)
        return std::nullopt;
    // Bytes 28 and 29 count the screens and the pixmap formats, and bytes 24 and 25 give the
    // length of the vendor string.
    const std::size_t screens = reply[28];
    if (screen < 0 || static_cast<std::size_t>(screen) >= screens)
        return std::nullopt;
    // The first screen follows the padded vendor string and the formats: with a 20-byte vendor and
    // 7 formats it starts at 40 + 20 + 56 = 116.
    std::size_t at = kFixedPart + padded(little16(reply, 24)) + kFormatSize * reply[29];
    for (int index = 0;; ++index) {
        // The offsets are built from counts the server sent, so each record is checked against the
        // real size before it is read. The loop needs no other limit: it returns at the wanted
        // screen or where the reply runs out.
        if (at + kScreenSize > reply.size())
            return std::nullopt;
        if (index == screen)
            return PixelSize{little16(reply, at + 20), little16(reply, at + 22)};
        // Screens vary in length. Each is followed by its depths, and each depth by its visuals,
        // so reaching a later screen means stepping over all of them.
        const std::size_t depths = reply[at + 39];
        at += kScreenSize;
        for (std::size_t depth = 0; depth < depths; ++depth) {
            if (at + kDepthSize > reply.size())
                return std::nullopt;
            // A depth with 2 visuals takes 8 + 48 = 56 bytes. This may move past the end of the
            // reply, which the next check catches before anything is read there.
            at += kDepthSize + kVisualSize * little16(reply, at + 2);
        }
    }
}

std::optional<PixelSize> screenSize(std::string_view displayName,
                                    const std::filesystem::path& authorityFile, int timeoutMs) {
    const auto name = parseDisplayName(displayName);
    if (!name)
        return std::nullopt;
    Peer peer;
    if (name->host.empty() || name->host == "unix") {
        peer.fd = connectLocal(name->display, timeoutMs);
        // The family keeps its default, kLocal, under which the authority file lists this machine
        // by its host name.
        peer.address = localHostName();
    } else {
        peer = connectTcp(name->host, name->display, timeoutMs);
    }
    if (peer.fd < 0)
        return std::nullopt;
    // From here every return closes the connection.
    const Socket socket(peer.fd);
    const auto request =
        setupRequest(cookieFor(authorityFile, peer.family, peer.address, name->display));
    // The first 8 bytes come in the same form whether the server accepts or refuses, and bytes 6
    // and 7 give the length of the rest. That is at most 65535 * 4 = 262140 bytes, which bounds
    // the resize below. A refusal is read to its end too, and screenFromSetupReply then turns it
    // away by its first byte.
    std::vector<unsigned char> reply(8);
    if (!sendAll(socket.fd(), request, timeoutMs) || !receiveAll(socket.fd(), reply, timeoutMs))
        return std::nullopt;
    // The rest of the reply, counted in four-byte units.
    const std::size_t rest = std::size_t{little16(reply, 6)} * 4;
    reply.resize(8 + rest);
    if (!receiveAll(socket.fd(), std::span(reply).subspan(8), timeoutMs))
        return std::nullopt;
    return screenFromSetupReply(reply, name->screen);
}

}  // namespace zorvel::x11
