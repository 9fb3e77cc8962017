// The real executable in a hostile environment: killed at random moments, a full disk, a
// wrong account, a locked database, a pipe as the include file. Whatever happens, every page
// is either the previous complete one or a new complete one, and the exit status tells.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/safe_files.h"
#include "data_files.h"
#include "temp_dir.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const kPages[] = {"Zorvel.htm", "month.htm", "week.htm", "year.htm"};

// The faked clock is preloaded directly rather than through the faketime wrapper: a wrapper
// killed with its run leaves its named semaphore behind, and a later wrapper given the same
// process id fails to start.
const char* const kLibFaketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

bool haveFaketime() {
    return fs::exists(kLibFaketime);
}

struct Limits {
    std::optional<rlim_t> fileSize;  // bytes; writes beyond fail with EFBIG
};

class FaultInjectionTest : public ::testing::Test {
  protected:
    FaultInjectionTest() {
        fs::create_directories(app());
        testing::writeDataFiles(app());
        testing::writeAccountConfig(app());
        testing::writeFile(dir / "config/TAV/T4K/1.01/Main.ini", "StartupShowIE=0\n");
    }

    fs::path app() const { return dir / "app"; }

    // Starts the program (under faketime when a date is given) in a process group of its own.
    pid_t start(const std::string& date = "", Limits limits = {}) {
        return startWith(date, limits, environment(), (dir / "stderr.txt").string());
    }

    std::vector<std::string> environment() const {
        return {"ZORVEL_APPDIR=" + app().string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
                "HOME=" + dir.path().string(), "PATH=/usr/local/bin:/usr/bin:/bin",
                "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    }

    static pid_t startWith(const std::string& date, Limits limits, std::vector<std::string> env,
                           const std::string& errPath) {
        std::vector<std::string> args{ZORVEL_BINARY};
        if (!date.empty()) {
            env.push_back(std::string("LD_PRELOAD=") + kLibFaketime);
            env.push_back("FAKETIME=@" + date + " 12:00:00");
        }
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& value : env)
            envp.push_back(value.data());
        envp.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            if (limits.fileSize) {
                const rlimit limit{*limits.fileSize, *limits.fileSize};
                setrlimit(RLIMIT_FSIZE, &limit);
                signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
            }
            std::freopen(errPath.c_str(), "w", stderr);
            execvpe(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        return pid;
    }

    // The faked clock keeps a named semaphore and shared memory per process and drops them only
    // at a normal exit: a killed run's are dropped here, or a later process given the same id
    // could not start under faketime.
    static void killRun(pid_t pid) {
        kill(-pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string id = std::to_string(pid);
        sem_unlink(("/faketime_sem_" + id).c_str());
        shm_unlink(("/faketime_shm_" + id).c_str());
    }

    // The exit status, or -1 when the run had to be killed after the time limit.
    static int wait(pid_t pid, std::chrono::seconds limit = 60s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                killRun(pid);
                return -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    int run(const std::string& date = "", Limits limits = {}) { return wait(start(date, limits)); }

    std::string errors() const { return testing::readFile(dir / "stderr.txt"); }
    std::string log() const { return testing::readCp1251Lines(app() / "log.txt"); }

    void expectEveryPageComplete() const {
        for (const char* page : kPages)
            EXPECT_TRUE(isCompletePage(app() / page)) << page;
    }

    void expectNoTemporaryFiles() const {
        for (const auto& entry : fs::directory_iterator(app()))
            EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
    }

    testing::TempDir dir;
};

TEST_F(FaultInjectionTest, ACompleteRunExitsWithZeroAndSaysNothing) {
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(errors(), "");
    expectEveryPageComplete();
    expectNoTemporaryFiles();
}

// A run whose databases fail leaves no stub in place of a complete page, and the next good
// run of the same month builds the month page again instead of taking the stub for it.
TEST_F(FaultInjectionTest, FailedDatabasesNeverLeaveAStubTakenForABuiltPage) {
    testing::writeAccountConfig(app(), data::Account{"zrv", "wrongpas"});
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors().find("страница календаря не записана"), std::string::npos);
    EXPECT_FALSE(isCompletePage(app() / "Zorvel.htm"));

    testing::writeAccountConfig(app());
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(log().find("Повторно файл на месяц не создается"), std::string::npos);
    expectEveryPageComplete();

    const std::string dayPage = testing::readFile(app() / "Zorvel.htm");
    const std::string monthPage = testing::readFile(app() / "month.htm");
    testing::writeAccountConfig(app(), data::Account{"zrv", "wrongpas"});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(testing::readFile(app() / "Zorvel.htm"), dayPage);
    EXPECT_EQ(testing::readFile(app() / "month.htm"), monthPage);
}

// Runs killed at random moments on days that rebuild every page (a Monday of a new month):
// each page stays the previous complete one or becomes the new complete one.
TEST_F(FaultInjectionTest, KilledRunsLeaveEveryPageWhole) {
    if (!haveFaketime())
        GTEST_SKIP() << "no faketime";
    ASSERT_EQ(run("2024-01-01"), 0);
    const char* const mondays[] = {"2024-04-01", "2024-07-01", "2025-09-01", "2025-12-01"};
    std::mt19937 random(20241215);
    for (int i = 0; i < 20; ++i) {
        const pid_t pid = start(mondays[i % 4]);
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
        killRun(pid);
        expectEveryPageComplete();
    }
    ASSERT_EQ(run("2026-06-01"), 0);
    expectEveryPageComplete();
    expectNoTemporaryFiles();
}

// A disk that fills up: no page, log or boot logo is cut short, and the status says so.
TEST_F(FaultInjectionTest, FullDiskKeepsThePreviousFilesWhole) {
    if (!haveFaketime())
        GTEST_SKIP() << "no faketime";
    testing::writeFile(app() / "config.ini", testing::readFile(app() / "config.ini") +
                                                 "BootLogoPath=" + (app() / "logo.sys").string() +
                                                 "\n");
    testing::writeFile(app() / "Logos/3.sys", "MARCH");
    testing::writeFile(app() / "Logos/4.sys", std::string(64 * 1024, 'A'));
    ASSERT_EQ(run("2024-03-04"), 0);
    std::vector<std::string> before;
    for (const char* page : kPages)
        before.push_back(testing::readFile(app() / page));

    EXPECT_EQ(run("2024-04-01", Limits{1024}), 1);
    EXPECT_NE(errors(), "");
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(testing::readFile(app() / kPages[i]), before[i]) << kPages[i];
    EXPECT_EQ(testing::readFile(app() / "logo.sys"), "MARCH");
    expectNoTemporaryFiles();
}

// A database another program holds locked: the run ends in bounded time, keeps the previous
// complete pages and reports that it wrote no page.
TEST_F(FaultInjectionTest, LockedDatabaseKeepsThePreviousPages) {
    ASSERT_EQ(run(), 0);
    const std::string dayPage = testing::readFile(app() / "Zorvel.htm");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((app() / "main.dat").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const int status = wait(start(), 60s);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_NE(status, -1) << "the run waited for the lock without end";
    if (status != 0) {
        EXPECT_EQ(testing::readFile(app() / "Zorvel.htm"), dayPage);
    }
    expectEveryPageComplete();
}

// A pipe as the include file is refused at once; the run does not wait for a writer.
TEST_F(FaultInjectionTest, PipeAsIncludeFileDoesNotHang) {
    testing::writeFile(dir / "config/TAV/T4K/1.01/Main.ini",
                       "bolInclude=True\nIncludeFileName=pipe.htm\n");
    ASSERT_EQ(::mkfifo((app() / "pipe.htm").c_str(), 0600), 0);
    EXPECT_EQ(wait(start(), 30s), 0);
    EXPECT_NE(log().find("Ошибка № 75: "), std::string::npos);
    expectEveryPageComplete();
}

// A pipe as the settings file is never opened: the run takes every default, says so once and
// leaves the pipe in place.
TEST_F(FaultInjectionTest, PipeAsSettingsFileDoesNotHang) {
    const fs::path settings = dir / "config/TAV/T4K/1.01/Main.ini";
    fs::remove(settings);
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    EXPECT_EQ(wait(start(), 30s), 0);
    const std::string told = "Файл настроек " + settings.string() + " не прочитан (это канал";
    const std::string said = errors();
    EXPECT_EQ(said.find(told), said.rfind(told)) << said;
    EXPECT_NE(said.find(told), std::string::npos) << said;
    EXPECT_NE(log().find(told), std::string::npos);
    expectEveryPageComplete();
    EXPECT_TRUE(fs::is_fifo(settings));
}

// Runs started together take turns: each page and the log hold one run's complete text.
TEST_F(FaultInjectionTest, RunsStartedTogetherTakeTurns) {
    std::vector<pid_t> runs;
    for (int i = 0; i < 10; ++i)
        runs.push_back(startWith("", {}, environment(), "/dev/null"));
    for (const pid_t pid : runs)
        EXPECT_EQ(wait(pid), 0);
    expectEveryPageComplete();
    const std::string page = testing::readFile(app() / "Zorvel.htm");
    EXPECT_EQ(page.find("</html>"), page.size() - 9);
    const std::string text = log();
    EXPECT_EQ(text.find("\nДата: "), text.rfind("\nДата: "));
    EXPECT_TRUE(text.ends_with("Конец работы. Все закрывается.\n"));
}

// A run in progress holds the program folder; the next one waits for it before writing.
TEST_F(FaultInjectionTest, ARunWaitsForTheRunInProgress) {
    const int lock = ::open((app() / "zorvel.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const pid_t pid = start();
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(fs::exists(app() / "log.txt")) << "the run did not wait";
    ::close(lock);
    EXPECT_EQ(wait(pid), 0);
    expectEveryPageComplete();
}

// A program folder others can write to is refused with a message, and nothing is written.
TEST_F(FaultInjectionTest, FolderWritableByEveryoneIsRefused) {
    fs::permissions(app(), fs::perms::others_write, fs::perm_options::add);
    EXPECT_EQ(run(), 1);
    EXPECT_NE(errors().find("папка программы: "), std::string::npos) << errors();
    EXPECT_FALSE(fs::exists(app() / "log.txt"));
}

}  // namespace
}  // namespace zorvel
