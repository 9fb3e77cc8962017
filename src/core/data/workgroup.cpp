#include "data/workgroup.h"

#include <sodium.h>

#include "common/cp1251.h"
#include "common/errors.h"
#include "data/database_files.h"
#include "data/sqlite_handle.h"

namespace zorvel::data {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWorkgroupTable = "zorvel_workgroup";
constexpr std::string_view kAccountsTable = "zorvel_accounts";

// Argon2id, four passes over 64 KiB (well below the "interactive" limits): a whole run must
// stay near 10 ms, and the account it guards is an installation value shipped in config.ini,
// not a user's secret. Four passes over 64 KiB are the 256 block computations that one pass
// over 256 KiB was, in a quarter of the memory: each page a run writes first costs it several
// microseconds, more than the computing done in it. The parameters live in each hash text, so
// a file written with others (one pass over 256 KiB before) is checked as it was written.
constexpr unsigned long long kOpsLimit = 4;
constexpr std::size_t kMemLimit = 64 * 1024;

void requireSodium() {
    if (sodium_init() < 0)
        throw RuntimeError(err::kCannotCreateObject);
}

std::string hashPassword(std::string_view password) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_argon2id_str(hash, password.data(), password.size(), kOpsLimit, kMemLimit) !=
        0) {
        throw RuntimeError(err::kOutOfMemory);
    }
    return hash;
}

struct StoredAccount {
    std::string workgroupId;
    std::string hash;  // empty: no such user
};

StoredAccount readAccount(const fs::path& path, std::string_view user) {
    try {
        // Only ever replaced whole (writeWorkgroupFile), so one read of it is a whole database.
        const sqlite::Connection db = sqlite::openWholeImage(path);
        if (!db)
            throw RuntimeError(err::kWorkgroupMissing);
        StoredAccount account;
        account.workgroupId = sqlite::metaValue(db.get(), kWorkgroupTable, "id").value_or("");
        if (account.workgroupId.empty())
            throw RuntimeError(err::kWorkgroupMissing);
        sqlite::Statement accounts(
            db.get(),
            "SELECT user, hash FROM " + sqlite::quoted(kAccountsTable) + " ORDER BY rowid");
        const std::string wanted = toLowerRu(user);
        while (accounts.step()) {
            if (toLowerRu(accounts.text(0)) == wanted) {
                account.hash = accounts.text(1);
                break;
            }
        }
        return account;
    } catch (const RuntimeError&) {
        throw RuntimeError(err::kWorkgroupMissing);
    }
}

}  // namespace

std::string newWorkgroupId() {
    requireSodium();
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

void writeWorkgroupFile(const fs::path& path, std::string_view workgroupId,
                        const std::vector<Account>& accounts) {
    requireSodium();
    replaceAtomically(path, [&](const fs::path& temporary) {
        sqlite::Connection db = sqlite::open(temporary, sqlite::OpenMode::kCreate);
        sqlite::Transaction transaction(db.get());
        sqlite::exec(db.get(), "CREATE TABLE " + sqlite::quoted(kWorkgroupTable) +
                                   " (key TEXT PRIMARY KEY, value TEXT NOT NULL) STRICT");
        sqlite::exec(db.get(), "CREATE TABLE " + sqlite::quoted(kAccountsTable) +
                                   " (user TEXT PRIMARY KEY, hash TEXT NOT NULL) STRICT");
        sqlite::Statement id(
            db.get(), "INSERT INTO " + sqlite::quoted(kWorkgroupTable) + " VALUES ('id', ?1)");
        id.bind(1, workgroupId);
        id.step();
        sqlite::Statement insert(
            db.get(), "INSERT INTO " + sqlite::quoted(kAccountsTable) + " VALUES (?1, ?2)");
        for (const auto& account : accounts) {
            insert.reset();
            insert.bind(1, account.user);
            insert.bind(2, hashPassword(account.password));
            insert.step();
        }
        transaction.commit();
    });
}

std::string verifyAccount(const fs::path& path, std::string_view user, std::string_view password) {
    requireSodium();
    const StoredAccount account = readAccount(path, user);
    if (account.hash.empty() ||
        crypto_pwhash_str_verify(account.hash.c_str(), password.data(), password.size()) != 0) {
        throw RuntimeError(err::kBadAccount);
    }
    return account.workgroupId;
}

}  // namespace zorvel::data
