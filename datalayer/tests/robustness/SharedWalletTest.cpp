// One wallet, two processes: a lock held by the other process is waited for and, when it
// is held too long, reported (never read as "no wallet" or "no password"); a password the
// other process changed makes this connection's writes fail instead of writing under the
// stale key; two processes saving at once lose no update; and a wallet opened while a copy is
// renamed over it is the copy.

#include "../WalletFixture.h"
#include "ChildProcess.h"
#include "FaultVfs.h"
#include "StockedWallet.h"
#include "platform/UniqueFd.h"

#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <gmock/gmock.h>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace brennic::testing {
namespace {

constexpr int kCardCount = 4;
// Generous: a busy wallet is waited for, and the wait must end well within this.
constexpr auto kConditionTimeout = std::chrono::seconds(60);

const std::string kStockPasswordText(std::begin(kStockPassword), std::end(kStockPassword) - 1);
const std::string kOtherPasswordText(std::begin(kOtherPassword), std::end(kOtherPassword) - 1);

// Starts the helper holding an exclusive lock on path; fails the test when it cannot.
std::unique_ptr<ChildProcess> HoldLock(const std::filesystem::path& path)
{
    auto holder = std::make_unique<ChildProcess>(std::vector<std::string>{"hold-lock", path});
    EXPECT_EQ(holder->readLine(), std::optional<std::string>("locked"));
    return holder;
}

// Waits until the file layer has seen a lock attempt find the file busy.
bool AwaitBusy(const FaultVfs& vfs)
{
    const auto deadline = std::chrono::steady_clock::now() + kConditionTimeout;
    while (vfs.busyLocksSeen() == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An ASCII text, such as a template identifier.
std::string FromUtf16(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// The wallet's cards and categories, read by a connection of its own.
std::string Contents(const std::filesystem::path& path)
{
    CDataLayer reader;
    EXPECT_TRUE(OpenStocked(reader, path));
    CCardList cards;
    CCategoryList categories;
    EXPECT_EQ(reader.Load(&cards, 0, 0), 1);
    EXPECT_EQ(reader.Load(&categories, 0), 1);
    return Describe(cards) + Describe(categories);
}

// A table of named cases over a stocked wallet that another process shares, one wallet in a
// folder of its own for each case.
template <typename Case>
class SharedWalletTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override { m_wallet = StockWallet(m_folder.path() / "shared.vk2", kCardCount); }

    TempFolder m_folder;
    StockedWallet m_wallet;
};

// A case by its name, in failure messages and as its test's name.
template <typename Case>
requires requires(const Case& named)
{
    std::string(named.name);
}
std::ostream& operator<<(std::ostream& out, const Case& named)
{
    return out << named.name;
}

const auto CaseName = [](const auto& info) { return std::string(info.param.name); };

// An operation on a busy wallet: prepare runs before the lock is taken, run while it is
// held; check looks at the result once the lock is gone.
struct BusyCase
{
    const char* name;
    std::function<void(CDataLayer&, const StockedWallet&)> prepare;
    std::function<int(CDataLayer&, const StockedWallet&)> run;
    int succeeded;
    int failed;
};

void Open(CDataLayer& layer, const StockedWallet& wallet)
{
    ASSERT_TRUE(OpenStocked(layer, wallet.path));
}

void Nothing(CDataLayer&, const StockedWallet&) {}

const BusyCase kBusyCases[] = {
    {"ConnectToAWalletWithPassword", Nothing,
     [](CDataLayer& layer, const StockedWallet& wallet) {
         return int(layer.Connect(ToUtf16(wallet.path).c_str()));
     },
     CDataLayer::ConnectOk, CDataLayer::ConnectBusy},
    {"LoadEveryCard", Open,
     [](CDataLayer& layer, const StockedWallet&) {
         CCardList cards;
         const int result = layer.Load(&cards, 0, 0);
         return result == 1 && cards.GetCount() == kCardCount ? 1 : result == 0 ? 0 : -1;
     },
     1, 0},
    {"LoadOneCard", Open,
     [](CDataLayer& layer, const StockedWallet& wallet) {
         CCard card;
         card.SetId(wallet.cardIds[1]);
         const int result = layer.Load(&card, 0);
         return result == 1 && IdentifyStockCard(card) ? 1 : result == 0 ? 0 : -1;
     },
     1, 0},
    {"LoadTemplates", Open,
     [](CDataLayer& layer, const StockedWallet&) {
         CTemplateList templates;
         return layer.Load(&templates);
     },
     1, 0},
    {"SaveACard", Open,
     [](CDataLayer& layer, const StockedWallet& wallet) {
         CCard card;
         card.SetId(wallet.cardIds[0]);
         card.SetCategoryId(int(wallet.categoryIds[1]));
         card.SetTemplateId(wallet.templateId.c_str());
         FillStockCard(card, 1, 7);
         return layer.Save(&card);
     },
     1, 0},
    {"SaveACategory", Open,
     [](CDataLayer& layer, const StockedWallet&) {
         CCategory category;
         category.SetName(u"Made while busy");
         return layer.Save(&category);
     },
     1, 0},
};

using BusyWalletTest = SharedWalletTest<BusyCase>;

TEST_P(BusyWalletTest, ALockReleasedSoonIsWaitedFor)
{
    const BusyCase& busyCase = GetParam();
    FaultVfs vfs;
    CDataLayer layer;
    busyCase.prepare(layer, m_wallet);
    const std::unique_ptr<ChildProcess> holder = HoldLock(m_wallet.path);
    std::future<int> result =
        std::async(std::launch::async, [&] { return busyCase.run(layer, m_wallet); });
    ASSERT_TRUE(AwaitBusy(vfs));
    holder->send("release");
    EXPECT_EQ(holder->readLine(), std::optional<std::string>("released"));
    EXPECT_EQ(result.get(), busyCase.succeeded);
}

TEST_P(BusyWalletTest, ALockHeldTooLongIsReportedAndNothingChanges)
{
    const BusyCase& busyCase = GetParam();
    CDataLayer layer;
    busyCase.prepare(layer, m_wallet);
    const std::string contentsBefore = Contents(m_wallet.path);
    {
        const std::unique_ptr<ChildProcess> holder = HoldLock(m_wallet.path);
        EXPECT_EQ(busyCase.run(layer, m_wallet), busyCase.failed);
        holder->send("release");
        EXPECT_EQ(holder->readLine(), std::optional<std::string>("released"));
    }
    layer.Disconnect();
    EXPECT_EQ(Contents(m_wallet.path), contentsBefore);
}

INSTANTIATE_TEST_SUITE_P(Operations, BusyWalletTest, ::testing::ValuesIn(kBusyCases), CaseName);

TEST(BusyNewWalletTest, ANewWalletLockedElsewhereIsNeverTakenForOneWithoutPassword)
{
    TempFolder folder;
    const std::filesystem::path path = folder.path() / "new.vk2";
    std::filesystem::copy_file(DefaultEnuPath(), path);
    {
        CDataLayer first;
        ASSERT_EQ(first.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectNoPassword);
        ASSERT_EQ(first.SetPassword(CDataLayer::PasswordAlphanumeric, kStockPassword), 1);
    }
    const std::unique_ptr<ChildProcess> holder = HoldLock(path);
    CDataLayer layer;
    EXPECT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectBusy);
    holder->send("release");
    EXPECT_EQ(holder->readLine(), std::optional<std::string>("released"));
    EXPECT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectOk);
    EXPECT_EQ(layer.Authenticate(kStockPassword), 1);
}

// Writes of a connection whose password another process changed since it logged in.
struct StaleWrite
{
    const char* name;
    std::function<int(CDataLayer&, CCard&)> run;
};

const StaleWrite kStaleWrites[] = {
    {"SaveStoredCard",
     [](CDataLayer& layer, CCard& card) {
         FillStockCard(card, 1, 9);
         return layer.Save(&card);
     }},
    {"SaveNewCard",
     [](CDataLayer& layer, CCard& card) {
         CCard added;
         FillStockCard(added, 50, 1);
         added.SetCategoryId(card.GetCategoryId());
         return layer.Save(&added);
     }},
    {"SaveNewCategory",
     [](CDataLayer& layer, CCard&) {
         CCategory category;
         category.SetName(u"Named under the old key");
         return layer.Save(&category);
     }},
    {"SaveCardsInATransaction",
     [](CDataLayer& layer, CCard& card) {
         CTransaction transaction(layer);
         FillStockCard(card, 1, 9);
         if (layer.Save(&card) != 1) {
             return 0;
         }
         return transaction.Commit();
     }},
    {"ChangePasswordAgain",
     [](CDataLayer& layer, CCard& card) {
         CTransaction transaction(layer);
         if (layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"third password") != 1 ||
             layer.Save(&card) != 1) {
             return 0;
         }
         return transaction.Commit();
     }},
};

using StalePasswordTest = SharedWalletTest<StaleWrite>;

TEST_P(StalePasswordTest, WritesFailAndNothingIsWrittenUnderTheOldKey)
{
    CDataLayer layer;
    ASSERT_TRUE(OpenStocked(layer, m_wallet.path));
    CCard card;
    card.SetId(m_wallet.cardIds[0]);
    ASSERT_EQ(layer.Load(&card, 0), 1);

    ChildProcess changer(
        {"change-password", m_wallet.path.string(), kStockPasswordText, kOtherPasswordText});
    const ChildExit changed = changer.wait();
    ASSERT_TRUE(changed.succeeded()) << changed;

    EXPECT_EQ(GetParam().run(layer, card), 0);
    layer.Disconnect();

    CDataLayer reader;
    ASSERT_EQ(reader.Connect(ToUtf16(m_wallet.path).c_str()), CDataLayer::ConnectOk);
    EXPECT_EQ(reader.Authenticate(kStockPassword), 0);
    ASSERT_EQ(reader.Authenticate(kOtherPassword), 1);
    CCardList cards;
    ASSERT_EQ(reader.Load(&cards, 0, 0), 1);
    ASSERT_EQ(cards.GetCount(), kCardCount);
    for (int index = 0; index < cards.GetCount(); ++index) {
        const std::optional<StockCardIdentity> identity = IdentifyStockCard(*cards.GetCard(index));
        ASSERT_TRUE(identity) << Describe(*cards.GetCard(index));
        EXPECT_EQ(identity->version, 1);
    }
    CCategoryList categories;
    ASSERT_EQ(reader.Load(&categories, 0), 1);
    EXPECT_EQ(categories.GetCount(), int(m_wallet.categoryIds.size()));
}

INSTANTIATE_TEST_SUITE_P(Writes, StalePasswordTest, ::testing::ValuesIn(kStaleWrites), CaseName);

// A password change reads everything first and writes it back under the new key later,
// holding no lock in between: a write by another process in between makes it fail whole,
// since writing back what it read would undo that write.
struct WatchedChange
{
    const char* name;
    bool otherProcessWrites;
};

using ChangeWatchTest = SharedWalletTest<WatchedChange>;

TEST_P(ChangeWatchTest, APasswordChangeNeverUndoesAnotherProcesssWrite)
{
    CDataLayer layer;
    ASSERT_TRUE(OpenStocked(layer, m_wallet.path));
    ASSERT_EQ(layer.BeginChangeWatch(), 1);
    CCategoryList categories;
    CCardList cards;
    ASSERT_EQ(layer.Load(&categories, 0), 1);
    ASSERT_EQ(layer.Load(&cards, 0, 0), 1);

    if (GetParam().otherProcessWrites) {
        ChildProcess saver({"save-versions", m_wallet.path.string(),
                            std::to_string(m_wallet.cardIds[1]), "2", "5", "1"});
        ASSERT_EQ(saver.readLine(), std::optional<std::string>("ready"));
        saver.send("go");
        const ChildExit saved = saver.wait();
        ASSERT_TRUE(saved.succeeded()) << saved;
    }

    const bool changed = [&] {
        CTransaction transaction(layer, CTransaction::StartAtFirstWrite);
        return SaveAllUnderNewPassword(layer, kOtherPassword, categories, cards) &&
               transaction.Commit() == 1;
    }();
    layer.EndChangeWatch();
    EXPECT_EQ(changed, !GetParam().otherProcessWrites);
    if (!changed) {
        EXPECT_EQ(layer.GetLastFailure(), CDataLayer::FailureChangedElsewhere);
    }
    layer.Disconnect();

    CDataLayer reader;
    ASSERT_TRUE(OpenStocked(reader, m_wallet.path, changed ? kOtherPassword : kStockPassword));
    CCard card;
    card.SetId(m_wallet.cardIds[1]);
    ASSERT_EQ(reader.Load(&card, 0), 1);
    const std::optional<StockCardIdentity> identity = IdentifyStockCard(card);
    ASSERT_TRUE(identity) << Describe(card);
    EXPECT_EQ(identity->version, GetParam().otherProcessWrites ? 5 : 1);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeWatchTest,
                         ::testing::Values(WatchedChange{"OtherProcessWroteMeanwhile", true},
                                           WatchedChange{"NobodyElseWrote", false}),
                         CaseName);

// Two processes saving versions of cards at the same time.
struct ConcurrentSaves
{
    const char* name;
    int firstCard;  // card number (1-based) the first process saves
    int secondCard; // and the second
};

using ConcurrentSaveTest = SharedWalletTest<ConcurrentSaves>;

TEST_P(ConcurrentSaveTest, NoUpdateIsLost)
{
    constexpr int kVersions = 40;
    constexpr int kFirstVersions = 100;
    constexpr int kSecondVersions = 200;
    const ConcurrentSaves& saves = GetParam();
    const auto saver = [&](int cardNumber, int firstVersion) {
        return std::make_unique<ChildProcess>(std::vector<std::string>{
            "save-versions", m_wallet.path.string(),
            std::to_string(m_wallet.cardIds[std::size_t(cardNumber - 1)]),
            std::to_string(cardNumber), std::to_string(firstVersion), std::to_string(kVersions)});
    };
    const auto first = saver(saves.firstCard, kFirstVersions);
    const auto second = saver(saves.secondCard, kSecondVersions);
    ASSERT_EQ(first->readLine(), std::optional<std::string>("ready"));
    ASSERT_EQ(second->readLine(), std::optional<std::string>("ready"));
    first->send("go");
    second->send("go");
    const ChildExit firstExit = first->wait();
    const ChildExit secondExit = second->wait();
    ASSERT_TRUE(firstExit.succeeded()) << firstExit;
    ASSERT_TRUE(secondExit.succeeded()) << secondExit;

    // Saving the same card, each program's first save after the other's is refused: its
    // copy is older than the stored card. What is stored is the last save that went through.
    const auto lastSaved = [](const ChildExit& exit) {
        const std::vector<std::string> saved = LinesWithPrefix(exit.output, "saved ");
        return saved.empty() ? 1 : std::stoi(saved.back());
    };
    const bool sameCard = saves.firstCard == saves.secondCard;
    if (!sameCard) {
        EXPECT_THAT(LinesWithPrefix(firstExit.output, "changed elsewhere "), ::testing::IsEmpty());
        EXPECT_THAT(LinesWithPrefix(secondExit.output, "changed elsewhere "), ::testing::IsEmpty());
    }

    CDataLayer reader;
    ASSERT_TRUE(OpenStocked(reader, m_wallet.path));
    CCardList cards;
    ASSERT_EQ(reader.Load(&cards, 0, 0), 1);
    ASSERT_EQ(cards.GetCount(), kCardCount);
    for (int index = 0; index < cards.GetCount(); ++index) {
        const std::optional<StockCardIdentity> identity = IdentifyStockCard(*cards.GetCard(index));
        ASSERT_TRUE(identity) << "a card mixes saves: " << Describe(*cards.GetCard(index));
        const int number = identity->cardNumber;
        const int last = identity->version;
        if (sameCard && number == saves.firstCard) {
            EXPECT_TRUE(last == lastSaved(firstExit) || last == lastSaved(secondExit))
                << "card " << number << " version " << last << "\n"
                << firstExit << secondExit;
        } else if (number == saves.firstCard) {
            EXPECT_EQ(last, kFirstVersions + kVersions - 1);
        } else if (number == saves.secondCard) {
            EXPECT_EQ(last, kSecondVersions + kVersions - 1);
        } else {
            EXPECT_EQ(last, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, ConcurrentSaveTest,
                         ::testing::Values(ConcurrentSaves{"DifferentCards", 1, 2},
                                           ConcurrentSaves{"SameCard", 3, 3}),
                         CaseName);

// One program saves a card over and over, each version whole, while this one loads it alone
// and in lists: every load must show one version whole, never parts of two.
class ConsistentLoadTest : public SharedWalletTest<const char*>
{
};

TEST_F(ConsistentLoadTest, EveryLoadShowsOneSaveWhole)
{
    constexpr int kCard = 2;
    ChildProcess saver({"save-until-cue", m_wallet.path.string(),
                        std::to_string(m_wallet.cardIds[kCard - 1]), std::to_string(kCard)});
    ASSERT_EQ(saver.readLine(), std::optional<std::string>("saving"));

    CDataLayer layer;
    ASSERT_TRUE(OpenStocked(layer, m_wallet.path));
    std::set<int> versionsSeen;
    int loads = 0;
    int mixed = 0;
    const auto check = [&](const CCard& card) {
        ++loads;
        const std::optional<StockCardIdentity> identity = IdentifyStockCard(card);
        if (!identity) {
            ++mixed;
        } else if (identity->cardNumber == kCard) {
            versionsSeen.insert(identity->version);
        }
    };
    // Until the loads met many saves, and never forever.
    const auto deadline = std::chrono::steady_clock::now() + kConditionTimeout;
    while ((versionsSeen.size() < 50 || loads < 1000) &&
           std::chrono::steady_clock::now() < deadline) {
        // A load may fail while the saver holds the wallet too long on a loaded machine; what
        // counts is that no load that succeeds is made of two saves.
        CCard card;
        card.SetId(m_wallet.cardIds[kCard - 1]);
        if (layer.Load(&card, 0) == 1) {
            check(card);
        }
        CCardList cards;
        if (loads % 20 == 0 && layer.Load(&cards, 0, 0) == 1) {
            EXPECT_EQ(cards.GetCount(), kCardCount);
            for (int index = 0; index < cards.GetCount(); ++index) {
                check(*cards.GetCard(index));
            }
        }
    }
    saver.send("stop");
    const ChildExit saved = saver.wait();
    ASSERT_TRUE(saved.succeeded()) << saved;
    EXPECT_EQ(mixed, 0) << "of " << loads << " loads over " << versionsSeen.size() << " versions";
    EXPECT_GE(versionsSeen.size(), 2u) << "the loads never met a save";
}

// Another program changes or deletes an object this one has loaded: this program's save of
// its older copy is refused as a change made elsewhere, and the other program's change stays.
struct ElsewhereChange
{
    const char* name;
    const char* kind;
    // The other program's new name; empty to delete the object.
    const char* newName;
    // The other program changes another object of the same kind.
    bool anotherObject = false;
};

class ChangedElsewhereTest : public SharedWalletTest<ElsewhereChange>
{
protected:
    // Loads the object of the case's kind, lets the other program change it (or its
    // neighbour), then saves the loaded copy under another name.
    int saveAfterChange(CDataLayer& layer, const std::string& key, const std::string& otherKey)
    {
        const ElsewhereChange& change = GetParam();
        CCard card;
        CCategory category;
        CTemplate templ;
        const std::string kind = change.kind;
        if (kind == "card") {
            card.SetId(std::stol(key));
            EXPECT_EQ(layer.Load(&card, 0), 1);
        } else if (kind == "category") {
            category.SetId(std::stol(key));
            EXPECT_EQ(layer.Load(&category), 1);
        } else {
            templ.SetTemplateId(ToUtf16(key).c_str());
            EXPECT_EQ(layer.Load(&templ, 0), 1);
        }
        ChildProcess other({"change-object", m_wallet.path.string(), kind,
                            change.anotherObject ? otherKey : key, change.newName});
        const ChildExit changed = other.wait();
        EXPECT_TRUE(changed.succeeded()) << changed;
        if (kind == "card") {
            card.SetName(u"Mine");
            return layer.Save(&card);
        }
        if (kind == "category") {
            category.SetName(u"Mine");
            return layer.Save(&category);
        }
        templ.SetName(u"Mine");
        return layer.Save(&templ);
    }

    // The object's stored name, read afresh; none when it is gone.
    std::optional<std::u16string> storedName(const std::string& key) const
    {
        CDataLayer reader;
        EXPECT_TRUE(OpenStocked(reader, m_wallet.path));
        const std::string kind = GetParam().kind;
        const auto name = [](const char16_t* text) { return std::u16string(text ? text : u""); };
        if (kind == "card") {
            CCard card;
            card.SetId(std::stol(key));
            return reader.Load(&card, 0) == 1 ? std::optional(name(card.GetName())) : std::nullopt;
        }
        if (kind == "category") {
            CCategory category;
            category.SetId(std::stol(key));
            return reader.Load(&category) == 1 ? std::optional(name(category.GetName()))
                                               : std::nullopt;
        }
        CTemplate templ;
        templ.SetTemplateId(ToUtf16(key).c_str());
        return reader.Load(&templ, 1) == 1 ? std::optional(name(templ.GetName())) : std::nullopt;
    }
};

TEST_P(ChangedElsewhereTest, AnOlderCopyNeverReplacesANewerSave)
{
    const ElsewhereChange& change = GetParam();
    const std::string kind = change.kind;
    const std::string key = kind == "card"       ? std::to_string(m_wallet.cardIds[0])
                            : kind == "category" ? std::to_string(m_wallet.categoryIds[0])
                                                 : FromUtf16(m_wallet.templateId);
    const std::string otherKey = kind == "card"       ? std::to_string(m_wallet.cardIds[1])
                                 : kind == "category" ? std::to_string(m_wallet.categoryIds[1])
                                                      : "{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}";
    CDataLayer layer;
    ASSERT_TRUE(OpenStocked(layer, m_wallet.path));
    const int saved = saveAfterChange(layer, key, otherKey);
    layer.Disconnect();

    if (change.anotherObject) {
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(storedName(key), std::optional<std::u16string>(u"Mine"));
        return;
    }
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(layer.GetLastFailure(), CDataLayer::FailureChangedElsewhere);
    const std::optional<std::u16string> stored = storedName(key);
    if (std::string(change.newName).empty()) {
        EXPECT_EQ(stored, std::nullopt) << "the deleted object came back";
    } else {
        EXPECT_EQ(stored, std::optional<std::u16string>(ToUtf16(change.newName)));
    }
}

const ElsewhereChange kElsewhereChanges[] = {
    {"CardRenamed", "card", "Theirs"},
    {"CardDeleted", "card", ""},
    {"AnotherCardRenamed", "card", "Theirs", true},
    {"CategoryRenamed", "category", "Theirs"},
    {"AnotherCategoryRenamed", "category", "Theirs", true},
    {"TemplateRenamed", "template", "Theirs"},
    {"AnotherTemplateRenamed", "template", "Theirs", true},
};

INSTANTIATE_TEST_SUITE_P(Objects, ChangedElsewhereTest, ::testing::ValuesIn(kElsewhereChanges),
                         CaseName);

// Whether the helper program, started as pid, has the file open by a descriptor that waits
// when it reads or locks: the data layer's own, not the quick look at the file's first bytes,
// which never waits, nor one of this process's that the helper held before it started.
bool HoldsWaitingDescriptorOn(pid_t pid, const struct stat& file)
{
    const std::string folder = "/proc/" + std::to_string(pid);
    std::error_code ignored;
    if (!std::filesystem::equivalent(folder + "/exe", VESSIK_ROBUSTNESS_CHILD, ignored)) {
        return false;
    }
    DIR* descriptors = ::opendir((folder + "/fd").c_str());
    if (descriptors == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(descriptors)) {
        struct stat opened = {};
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || ::stat((folder + "/fd/" + name).c_str(), &opened) != 0 ||
            opened.st_dev != file.st_dev || opened.st_ino != file.st_ino) {
            continue;
        }
        std::ifstream info(folder + "/fdinfo/" + name);
        std::string field;
        unsigned long flags = 0;
        while (info >> field) {
            if (field == "flags:") {
                info >> std::oct >> flags;
                break;
            }
        }
        if ((flags & O_NONBLOCK) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(descriptors);
    return found;
}

// A copy renamed over the wallet, as a sync from the phone makes it: the copier holds the old
// file for itself from before the other process opens it until after the rename.
TEST(ReplacedWalletTest, AWalletOpenedWhileACopyIsRenamedOverItIsTheCopy)
{
    TempFolder folder;
    const StockedWallet wallet = StockWallet(folder.path() / "shared.vk2", kCardCount);
    const std::filesystem::path copy = folder.path() / "DUVcopy.tmp";
    std::filesystem::copy_file(wallet.path, copy);
    {
        CDataLayer phone;
        ASSERT_TRUE(OpenStocked(phone, copy));
        CCategory category;
        category.SetName(u"Made on the phone");
        ASSERT_EQ(phone.Save(&category), 1);
    }
    platform::UniqueFd old(::open(wallet.path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(old.isValid());
    ASSERT_EQ(::flock(old.get(), LOCK_EX | LOCK_NB), 0);
    struct stat replaced = {};
    ASSERT_EQ(::fstat(old.get(), &replaced), 0);

    ChildProcess opener({"open-and-save", wallet.path, "Saved after the sync"});
    const auto deadline = std::chrono::steady_clock::now() + kConditionTimeout;
    while (!HoldsWaitingDescriptorOn(opener.pid(), replaced) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(HoldsWaitingDescriptorOn(opener.pid(), replaced)) << "the opener never opened it";
    std::filesystem::rename(copy, wallet.path);
    old.reset();

    const ChildExit exit = opener.wait();
    ASSERT_TRUE(exit.succeeded()) << exit;
    EXPECT_THAT(LinesWithPrefix(exit.output, "category "), ::testing::Contains("Made on the phone"))
        << "the opener read the file the copy replaced";
    EXPECT_THAT(LinesWithPrefix(exit.output, "saved "), ::testing::ElementsAre("1"));
    CDataLayer reader;
    ASSERT_TRUE(OpenStocked(reader, wallet.path));
    CCategoryList categories;
    ASSERT_EQ(reader.Load(&categories, 0), 1);
    EXPECT_THAT(Describe(categories), ::testing::HasSubstr("Saved after the sync"))
        << "the save went to the file the copy replaced";
}

} // namespace
} // namespace brennic::testing
