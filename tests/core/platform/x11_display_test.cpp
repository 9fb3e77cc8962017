/*
 * Tests the way to a screen size over X11 step by step: reading a display name, finding the cookie
 * in authority data, and reading the size from a set-up reply. These steps run on bytes built in
 * memory; then screenSize and PosixPlatform ask a real Xvfb. The entry helper builds authority
 * records for both kinds of test. In the Xvfb tests start must succeed before clientCookie is
 * called, since it sets the display number that goes into the client's entry. Server and client
 * have separate authority files, so a test can make their cookies disagree.
 */
#include "platform/x11_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/screen_units.h"
#include "param_name.h"
#include "platform/posix_platform.h"
#include "scoped_environment.h"
#include "temp_dir.h"

// POSIX leaves this declaration to the program; start passes it on so that Xvfb inherits the
// test's environment.
extern char** environ;

namespace zorvel::x11 {
namespace {

using zorvel::testing::PrintTo;

namespace fs = std::filesystem;

// --- Display names ---

struct NameCase {
    const char* name;
    std::string_view display;
    // When false, the parse must give no value and the fields below are not compared.
    bool valid;
    std::string host;
    int number;
    int screen;
};

class DisplayNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DisplayNameTest, ReadsHostDisplayAndScreen) {
    const NameCase& c = GetParam();
    const auto parsed = parseDisplayName(c.display);
    // An assertion, not an expectation: the lines below dereference the result, which must not
    // happen when it is empty.
    ASSERT_EQ(parsed.has_value(), c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(parsed->host, c.host);
    EXPECT_EQ(parsed->display, c.number);
    EXPECT_EQ(parsed->screen, c.screen);
}

// ":1.2" is display 1, screen 2, and a name without a dot means screen 0. A dot with nothing after
// it is refused, not read as screen 0. 99999999999 does not fit a 32-bit int, so it must be
// refused instead of wrapping to some other display.
INSTANTIATE_TEST_SUITE_P(
    Names, DisplayNameTest,
    ::testing::Values(NameCase{"Local", ":0", true, "", 0, 0},
                      NameCase{"LocalWithScreen", ":1.2", true, "", 1, 2},
                      NameCase{"UnixHost", "unix:3", true, "unix", 3, 0},
                      NameCase{"SshForwarding", "localhost:10.0", true, "localhost", 10, 0},
                      NameCase{"NumericHost", "192.168.1.5:7", true, "192.168.1.5", 7, 0},
                      NameCase{"Empty", "", false, "", 0, 0},
                      NameCase{"NoNumber", ":", false, "", 0, 0},
                      NameCase{"NoColon", "host", false, "", 0, 0},
                      NameCase{"Word", ":x", false, "", 0, 0},
                      NameCase{"Negative", ":-1", false, "", 0, 0},
                      NameCase{"DotWithoutScreen", ":1.", false, "", 0, 0},
                      NameCase{"TooLarge", ":99999999999", false, "", 0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

// --- Authority file ---

std::string field(std::string_view bytes) {
    // A field is its length in two bytes, high byte first, and then the bytes themselves: "box"
    // becomes 00 03 followed by the three letters. An empty field is just 00 00.
    std::string out;
    out.push_back(static_cast<char>(bytes.size() >> 8));
    out.push_back(static_cast<char>(bytes.size() & 0xff));
    out.append(bytes);
    return out;
}

// The record's order is family, address, number, name, data. The name comes last among the
// parameters only so that it can have a default.
std::string entry(Family family, std::string_view address, std::string_view number,
                  std::string_view data, std::string_view name = "MIT-MAGIC-COOKIE-1") {
    const auto value = static_cast<std::uint16_t>(family);
    std::string out;
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xff));
    return out + field(address) + field(number) + field(name) + field(data);
}

TEST(AuthorityFileTest, TakesTheFirstEntryForTheAddressAndDisplay) {
    // The first three entries each miss in one respect: address, display number, kind of cookie.
    // Two full matches follow, so "right" also proves that the search stops at the first one.
    const std::string file =
        entry(Family::kLocal, "other-host", "0", "not this host") +
        entry(Family::kLocal, "box", "1", "not this display") +
        entry(Family::kLocal, "box", "0", "other kind", "XDM-AUTHORIZATION-1") +
        entry(Family::kLocal, "box", "0", "right") + entry(Family::kLocal, "box", "0", "later");
    const auto cookie = findCookie(file, Family::kLocal, "box", "0");
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->name, "MIT-MAGIC-COOKIE-1");
    EXPECT_EQ(cookie->data, "right");
    // The same address and number under another family are no match.
    EXPECT_FALSE(findCookie(file, Family::kInternet, "box", "0"));
}

TEST(AuthorityFileTest, WildFamilyAndEmptyNumberFitAnyDisplay) {
    // The wild entry has an empty address yet fits "box", while its number still equals the
    // display asked for. In the second case the address matches and the empty number stands for
    // display 9.
    EXPECT_EQ(findCookie(entry(Family::kWild, "", "5", "wild"), Family::kLocal, "box", "5")->data,
              "wild");
    EXPECT_EQ(findCookie(entry(Family::kLocal, "box", "", "any"), Family::kLocal, "box", "9")->data,
              "any");
}

// A file cut anywhere gives no cookie and reads nothing beyond its end.
TEST(AuthorityFileTest, AFileCutShortGivesNothing) {
    const std::string whole = entry(Family::kLocal, "box", "0", "0123456789abcdef");
    // Starts with an empty file and ends one byte short of the whole entry, so even a cookie that
    // lacks just its last byte must be refused.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const std::string cut = whole.substr(0, size);  // its own storage, for the sanitizer
        EXPECT_FALSE(findCookie(cut, Family::kLocal, "box", "0")) << size;
    }
}

// --- Set-up reply ---

struct ScreenSpec {
    std::uint16_t width;
    std::uint16_t height;
    // One element for each depth, holding that depth's number of visuals: {3, 0, 2} is three
    // depths, the second without visuals.
    std::vector<std::uint16_t> visualsPerDepth;
};

// Low byte first, the opposite of the authority file's fields. It overwrites bytes in place, so
// the buffer must already reach past at + 1.
void put16(std::vector<unsigned char>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<unsigned char>(value & 0xff);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

// A successful reply with a vendor name of 13 bytes (padded), two pixmap formats and the
// screens given, each with its depths and their visuals.
std::vector<unsigned char> reply(const std::vector<ScreenSpec>& screens) {
    // 40 fixed bytes, the 13 vendor bytes padded to 16, and two formats of 8 bytes: the first
    // screen starts at byte 72.
    std::vector<unsigned char> bytes(40 + 16 + 2 * 8, 0);
    bytes[0] = 1;
    put16(bytes, 24, 13);
    bytes[28] = static_cast<unsigned char>(screens.size());
    bytes[29] = 2;
    for (const ScreenSpec& screen : screens) {
        // An offset, not a pointer, because the resizes below may move the storage.
        const std::size_t at = bytes.size();
        // The fillers 0xee and 0xdd are not zero, so a reader that lands on a wrong offset gets a
        // huge count or size and fails visibly.
        bytes.resize(at + 40, 0xee);
        put16(bytes, at + 20, screen.width);
        put16(bytes, at + 22, screen.height);
        bytes[at + 39] = static_cast<unsigned char>(screen.visualsPerDepth.size());
        for (const std::uint16_t visuals : screen.visualsPerDepth) {
            const std::size_t depth = bytes.size();
            // A depth takes 8 bytes and 24 more for each visual, so {3, 0, 2} adds 80 + 8 + 56 =
            // 144 bytes after its screen's 40.
            bytes.resize(depth + 8 + 24 * std::size_t{visuals}, 0xdd);
            put16(bytes, depth + 2, visuals);
        }
    }
    // The length counts units of four bytes after the first 8, so it can be set only once the
    // screens are in place. One screen without depths gives (112 - 8) / 4 = 26.
    const std::size_t length = (bytes.size() - 8) / 4;
    put16(bytes, 6, static_cast<std::uint16_t>(length));
    return bytes;
}

TEST(SetupReplyTest, FindsEachScreenPastTheDepthsOfThoseBefore) {
    // The second screen is found at 72 + 40 + 144 = 256 only if the depths before it, the one
    // without visuals included, are stepped over exactly.
    const auto bytes = reply({{1920, 1080, {3, 0, 2}}, {1280, 1024, {1}}, {640, 480, {}}});
    const std::array<std::pair<int, int>, 3> sizes = {{{1920, 1080}, {1280, 1024}, {640, 480}}};
    for (int screen = 0; screen < 3; ++screen) {
        const auto size = screenFromSetupReply(bytes, screen);
        ASSERT_TRUE(size) << screen;
        EXPECT_EQ(size->width, sizes[screen].first);
        EXPECT_EQ(size->height, sizes[screen].second);
    }
    EXPECT_FALSE(screenFromSetupReply(bytes, 3));
    EXPECT_FALSE(screenFromSetupReply(bytes, -1));
}

// A reply cut anywhere before the screen's own part ends gives nothing and is never read past
// its end (the cut copy has its own storage, for the sanitizer).
TEST(SetupReplyTest, ARefusalOrAReplyCutShortGivesNothing) {
    auto bytes = reply({{1920, 1080, {2}}, {800, 600, {1}}});
    // The last screen's single depth with one visual takes 8 + 24 bytes. A reply that lacks them
    // still holds the screen's own 40 bytes, so its size must be found from there on.
    const std::size_t secondScreenEnd = bytes.size() - (8 + 24);
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + size);
        const auto screen = screenFromSetupReply(cut, 1);
        EXPECT_EQ(screen.has_value(), size >= secondScreenEnd) << size;
        if (screen) {
            EXPECT_EQ(screen->width, 800);
        }
    }
    // The first byte tells success from refusal; with 0 there, the otherwise complete reply must
    // be ignored.
    bytes[0] = 0;
    EXPECT_FALSE(screenFromSetupReply(bytes, 0));
}

// --- A real display server ---

// Xvfb on a free display number, with the cookie given; skips the test when Xvfb is missing.
class XvfbTest : public ::testing::Test {
  protected:
    // The check matters because kill with process 0 would signal the test's own process group.
    // Waiting afterwards leaves no zombie behind.
    void TearDown() override {
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
    }

    std::string hostName() const {
        // The zeroed array and the length one short keep the name terminated even when the system
        // cuts it.
        std::array<char, 256> name{};
        ::gethostname(name.data(), name.size() - 1);
        return name.data();
    }

    // Starts the server, 1234×567, on a display number it chooses itself (so that tests
    // running at once never share one), with an authority file holding `cookie`; false when
    // Xvfb cannot be started here.
    bool start(const std::string& cookie, bool tcp) {
        // The server takes every cookie of its file whatever display the entry names.
        testing::writeFile(dir / "server-auth", entry(Family::kLocal, hostName(), "0", cookie));
        std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", "1234x567x24",
                                         "-auth", (dir / "server-auth").string(),
                                         // no reset between the test's connections
                                         "-noreset"};
        args.insert(args.end(), {tcp ? "-listen" : "-nolisten", "tcp"});
        // These pointers lead into the strings of args, so args must be complete by now and stay
        // unchanged until the server is spawned.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::array<int, 2> ready{};
        // Close-on-exec keeps the pipe's original ends out of the server, which gets just the copy
        // made below.
        if (::pipe2(ready.data(), O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Descriptor 3 is the one named after -displayfd above; the two must agree. The copy does
        // not inherit close-on-exec, so it stays open in the server.
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        const int failed = posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);
        // A failed spawn leaves the process number unspecified, and TearDown must not signal a
        // stray process.
        if (failed != 0)
            server_ = 0;
        // The server writes its display number when it accepts connections.
        std::string number;
        char c = 0;
        pollfd wait{ready[0], POLLIN, 0};
        // The ten seconds apply to each wait for a byte. The write end is closed on this side, so
        // a server that exits early ends the loop with a read of 0 instead of using up the wait.
        while (server_ > 0 && ::poll(&wait, 1, 10'000) == 1 && ::read(ready[0], &c, 1) == 1 &&
               c != '\n') {
            number.push_back(c);
        }
        ::close(ready[0]);
        // The server may still be running here; TearDown stops it, since server_ is set.
        if (number.empty())
            return false;
        display_ = std::stoi(number);
        return true;
    }

    // Needs the display number found by start. Calling it again swaps the client's cookie while
    // the server keeps its own.
    void clientCookie(const std::string& cookie) {
        testing::writeFile(dir / "client-auth",
                           entry(Family::kLocal, hostName(), std::to_string(display_), cookie));
    }

    testing::TempDir dir;
    pid_t server_ = 0;
    int display_ = 0;
};

TEST_F(XvfbTest, TheScreenSizeComesFromTheServerWithTheRightCookieOnly) {
    if (!start("0123456789abcdef", false))
        GTEST_SKIP() << "Xvfb cannot be started here";
    const std::string name = ":" + std::to_string(display_);
    clientCookie("0123456789abcdef");
    const auto size = screenSize(name, dir / "client-auth");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 1234);
    EXPECT_EQ(size->height, 567);
    EXPECT_TRUE(screenSize(name + ".0", dir / "client-auth"));
    EXPECT_FALSE(screenSize(name + ".1", dir / "client-auth")) << "the server has one screen";
    // A well-formed entry for the right display, but with another cookie than the server's: the
    // server must refuse the connection.
    clientCookie("fedcba9876543210");
    EXPECT_FALSE(screenSize(name, dir / "client-auth"));
    EXPECT_FALSE(screenSize(name, dir / "missing"));
    EXPECT_FALSE(screenSize(":" + std::to_string(display_ + 1), dir / "client-auth"));
}

// Over TCP on the loopback address the cookie is the local host's, as an SSH-forwarded
// display ("localhost:10.0") has it.
TEST_F(XvfbTest, LoopbackTcpUsesTheLocalHostsCookie) {
    if (!start("0123456789abcdef", true))
        GTEST_SKIP() << "Xvfb cannot be started here";
    clientCookie("0123456789abcdef");
    // The client's entry is of the local family under the host name, so both loopback names must
    // be looked up as the local host, not by their internet address.
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        const auto size = screenSize(host + ":" + std::to_string(display_), dir / "client-auth");
        ASSERT_TRUE(size) << host;
        EXPECT_EQ(size->width, 1234);
    }
}

// The platform finds the cookie through XAUTHORITY and answers in twips.
TEST_F(XvfbTest, ThePlatformAsksTheDisplayOfItsEnvironment) {
    if (!start("0123456789abcdef", false))
        GTEST_SKIP() << "Xvfb cannot be started here";
    clientCookie("0123456789abcdef");
    testing::ScopedEnvironment environment;
    environment.set("DISPLAY", ":" + std::to_string(display_));
    environment.set("XAUTHORITY", (dir / "client-auth").string());
    const ScreenSize size = PosixPlatform().screenSize();
    EXPECT_EQ(size.widthTwips, 1234 * kTwipsPerPixel);
    EXPECT_EQ(size.heightTwips, 567 * kTwipsPerPixel);
}

}  // namespace
}  // namespace zorvel::x11
