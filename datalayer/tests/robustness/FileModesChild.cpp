// The file-mode tests' second process: under the umask it is given, it makes the files that
// hold or guard secrets the way the program makes them, and reports their modes, one
// "<what> <octal mode>" line each.

#include "../WalletFixture.h"
#include "StockedWallet.h"
#include "platform/Registry.h"
#include "platform/UserSecretProtector.h"

#include <QString>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>

using namespace brennic::testing;

namespace {

void Report(const std::string& line)
{
    std::cout << line << std::endl;
}

std::string ModeText(const std::string& path)
{
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0) {
        return "missing";
    }
    char text[8];
    std::snprintf(text, sizeof text, "%03o", unsigned(status.st_mode & 07777));
    return text;
}

// Under the given umask: a new wallet (a new file given its first connection and password),
// its journal during a write, the user-key file and the registry, each with the folders made
// for it.
int FileModes(const std::string& umaskText, const std::string& folder)
{
    ::umask(mode_t(std::stoul(umaskText, nullptr, 8)));

    const std::string wallet = folder + "/new.vk2";
    {
        std::ifstream source(DefaultEnuPath(), std::ios::binary);
        std::ofstream copy(wallet, std::ios::binary);
        copy << source.rdbuf();
    }
    CDataLayer layer;
    const CDataLayer::ConnectStatus status = layer.Connect(ToUtf16(wallet).c_str());
    if (status != CDataLayer::ConnectNoPassword ||
        layer.SetPassword(CDataLayer::PasswordAlphanumeric, kStockPassword) != 1) {
        Report("wallet not created");
        return 2;
    }
    Report("wallet " + ModeText(wallet));
    {
        CTransaction transaction(layer);
        CCategory category;
        category.SetName(u"Held");
        if (layer.Save(&category) != 1) {
            Report("not saved");
            return 2;
        }
        Report("journal " + ModeText(wallet + "-journal"));
    }

    const QString keyFile = QString::fromStdString(folder + "/data/user-key/user.key");
    const platform::UserSecretProtector protector({false, keyFile});
    if (!protector.Protect("secret", "context")) {
        Report("key not created");
        return 2;
    }
    Report("key-file " + ModeText(keyFile.toStdString()));
    Report("key-folder " + ModeText(folder + "/data/user-key"));
    Report("key-data-folder " + ModeText(folder + "/data"));

    const QString registryFile = QString::fromStdString(folder + "/config/delcora/registry.db");
    const platform::Registry registry = platform::Registry::atPath(registryFile);
    platform::RegKey key;
    if (key.create(registry.root(platform::RegRoot::CurrentUser), u"Software\\Robust") !=
            platform::RegResult::Ok ||
        key.setString(u"Name", u"value") != platform::RegResult::Ok) {
        Report("registry not created");
        return 2;
    }
    Report("registry-file " + ModeText(registryFile.toStdString()));
    Report("registry-folder " + ModeText(folder + "/config/delcora"));
    Report("registry-config-folder " + ModeText(folder + "/config"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: secret_file_modes_child <umask> <folder>\n";
        return 64;
    }
    return FileModes(argv[1], argv[2]);
}
