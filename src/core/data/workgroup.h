#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The workgroup file ("sgroup.adm"): a workgroup id and its accounts, each a user name and an
// Argon2id hash of the password, never the password itself.
namespace zorvel::data {

struct Account {
    std::string user;
    std::string password;
};

// A fresh random workgroup id (hex text).
std::string newWorkgroupId();

// Writes a workgroup file (whole or not at all).
void writeWorkgroupFile(const std::filesystem::path& path, std::string_view workgroupId,
                        const std::vector<Account>& accounts);

// The workgroup id when the account verifies: 3028 when the file is missing or no workgroup
// file, 3029 for an unknown user or a wrong password. User names match without regard to case.
std::string verifyAccount(const std::filesystem::path& path, std::string_view user,
                          std::string_view password);

}  // namespace zorvel::data
