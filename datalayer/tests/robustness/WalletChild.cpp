// The robustness tests' second process: it opens a wallet the way the program does and
// works on it while the test process watches, holds locks, or kills it. It reports what it
// did on its standard output, one line per step, and takes its cues from its standard input.

#include "../WalletFixture.h"
#include "StockedWallet.h"

#include <atomic>
#include <functional>
#include <iostream>
#include <random>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

using namespace brennic::testing;

namespace {

std::u16string Utf16(const std::string& text)
{
    // Widens each byte to a char16_t, which is exact only for ASCII, so command-line paths, names
    // and passwords are taken as ASCII.
    return std::u16string(text.begin(), text.end());
}

void Report(const std::string& line)
{
    // std::endl flushes each line, so the test process sees a step as soon as it finishes, even if
    // this process is killed right after.
    std::cout << line << std::endl;
}

// Waits for the test process's cue; false when its end of the pipe closed.
bool AwaitCue()
{
    std::string line;
    // Any line, even an empty one, counts as a cue. End of input returns false.
    return static_cast<bool>(std::getline(std::cin, line));
}

// Opens the wallet with whichever of the passwords it has; the password, or none.
std::optional<std::u16string> OpenWithEither(CDataLayer& layer, const std::string& path,
                                             const std::vector<std::u16string>& passwords)
{
    if (layer.Connect(Utf16(path).c_str()) != CDataLayer::ConnectOk) {
        return std::nullopt;
    }
    // Passwords are tried in the given order, and the first that authenticates is returned.
    for (const std::u16string& password : passwords) {
        if (layer.Authenticate(password.c_str()) == 1) {
            return password;
        }
    }
    return std::nullopt;
}

// Loads every template and saves those that loaded completely, unchanged.
int ResaveTemplates(const std::string& path, const std::string& password)
{
    CDataLayer layer;
    const CDataLayer::ConnectStatus status = layer.Connect(Utf16(path).c_str());
    Report("connect " + std::to_string(int(status)));
    if (status != CDataLayer::ConnectOk || layer.Authenticate(Utf16(password).c_str()) != 1) {
        return 0;
    }
    CTemplateList headers;
    // The loaded list is only used for its ids. Each template is loaded again, in full, into its
    // own object before it is saved.
    Report("templates " + std::to_string(layer.Load(&headers)));
    for (int index = 0; index < headers.GetCount(); ++index) {
        CTemplate templ;
        templ.SetTemplateId(headers.GetTemplate(index)->GetTemplateId());
        // A template whose full load does not return 1 is skipped without a report.
        if (layer.Load(&templ, 0) == 1) {
            Report("template saved " + std::to_string(layer.Save(&templ)));
        }
    }
    // Always exits 0; the outcome is carried only by the reported lines.
    return 0;
}

// Loads every card and, when the list loaded completely, saves each card unchanged and
// reads it back: a save reported done must have stored what it was given.
int ResaveCards(const std::string& path, const std::string& password)
{
    CDataLayer layer;
    const CDataLayer::ConnectStatus status = layer.Connect(Utf16(path).c_str());
    Report("connect " + std::to_string(int(status)));
    if (status != CDataLayer::ConnectOk || layer.Authenticate(Utf16(password).c_str()) != 1) {
        return 0;
    }
    CCategoryList categories;
    Report("categories " + std::to_string(layer.Load(&categories, 0)));
    CCardList cards;
    const int loaded = layer.Load(&cards, 0, 0);
    Report("cards " + std::to_string(loaded));
    // If the card list did not load completely, no card is saved.
    if (loaded != 1) {
        return 0;
    }
    for (int index = 0; index < cards.GetCount(); ++index) {
        CCard* card = cards.GetCard(index);
        Report("loaded card " + std::to_string(card->GetId()));
        // The card is unchanged, so it is marked dirty before Save.
        card->SetDirty(1);
        const int saved = layer.Save(card);
        Report("card saved " + std::to_string(saved));
        if (saved == 1) {
            CCard reread;
            reread.SetId(card->GetId());
            // The card is reread by id and both sides are described as stored, so null against
            // empty texts and dropped empty values are not counted as differences.
            const bool kept =
                layer.Load(&reread, 0) == 1 && Describe(reread, true) == Describe(*card, true);
            Report("card kept " + std::to_string(kept ? 1 : 0));
        }
    }
    return 0;
}

// Opens the wallet, reports the name of every category it holds, then saves a new category
// named newName and reports whether that save succeeded.
int OpenAndSave(const std::string& path, const std::string& newName)
{
    CDataLayer layer;
    const CDataLayer::ConnectStatus status = layer.Connect(Utf16(path).c_str());
    Report("connect " + std::to_string(int(status)));
    // Only kStockPassword is tried. On failure, the layer's last failure is reported as a number.
    if (status != CDataLayer::ConnectOk || layer.Authenticate(kStockPassword) != 1) {
        Report("not opened " + std::to_string(int(layer.GetLastFailure())));
        return 2;
    }
    CCategoryList categories;
    if (layer.Load(&categories, 0) != 1) {
        Report("not loaded");
        return 2;
    }
    for (int index = 0; index < categories.GetCount(); ++index) {
        const char16_t* stored = categories.GetCategory(index)->GetName();
        // A null category name is reported as empty.
        const std::u16string name = stored != nullptr ? stored : u"";
        Report("category " + std::string(name.begin(), name.end()));
    }
    CCategory category;
    const std::u16string name = Utf16(newName);
    category.SetName(name.c_str());
    Report("saved " + std::to_string(layer.Save(&category)));
    return 0;
}

// Holds an exclusive lock on the wallet until the cue.
int HoldLock(const std::string& path)
{
    sqlite3* db = nullptr;
    // Opens the file through SQLite directly, bypassing the data layer. BEGIN EXCLUSIVE blocks
    // other connections from writing, and in rollback-journal mode from reading too, until COMMIT.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Report("not locked");
        // A failed open can still return a handle that must be closed, and closing a null handle
        // does nothing.
        sqlite3_close(db);
        return 2;
    }
    Report("locked");
    // Returns on a cue or when input closes, and the lock is released either way.
    AwaitCue();
    const int committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    Report(committed == SQLITE_OK ? "released" : "not released");
    return committed == SQLITE_OK ? 0 : 2;
}

// Re-encrypts every object under a new password in one transaction, as the change-password
// flow does.
bool ChangePassword(CDataLayer& layer, const std::u16string& newPassword)
{
    CCategoryList categories;
    CCardList cards;
    // Everything is loaded under the old password before any change. If either load fails, nothing
    // is written.
    if (layer.Load(&categories, 0) != 1 || layer.Load(&cards, 0, 0) != 1) {
        return false;
    }
    // The new password and all saves share one transaction. Commit is reached only when every save
    // returned 1.
    CTransaction transaction(layer);
    return SaveAllUnderNewPassword(layer, newPassword.c_str(), categories, cards) &&
           transaction.Commit() == 1;
}

int ChangePasswordCommand(const std::string& path, const std::string& oldPassword,
                          const std::string& newPassword)
{
    CDataLayer layer;
    // Only the old password is tried.
    if (!OpenWithEither(layer, path, {Utf16(oldPassword)})) {
        Report("not opened");
        return 2;
    }
    const bool changed = ChangePassword(layer, Utf16(newPassword));
    Report(changed ? "changed" : "not changed");
    return changed ? 0 : 2;
}

// Saves versions first .. first + count - 1 of one stock card, reporting each.
int SaveVersions(const std::string& path, long cardId, int cardNumber, int first, int count)
{
    CDataLayer layer;
    if (!OpenWithEither(layer, path, {kStockPassword})) {
        Report("not opened");
        return 2;
    }
    CCard card;
    card.SetId(cardId);
    if (layer.Load(&card, 0) != 1) {
        Report("not loaded");
        return 2;
    }
    Report("ready");
    // Between the load and the first save, the test process can act, for example by saving the
    // same card from elsewhere.
    AwaitCue();
    // With first 2 and count 3, the same card object is refilled and saved as versions 2, 3 and 4.
    for (int version = first; version < first + count; ++version) {
        FillStockCard(card, cardNumber, version);
        if (layer.Save(&card) != 1) {
            // Another program saved the card since this one loaded it: its save stands.
            if (layer.GetLastFailure() == CDataLayer::FailureChangedElsewhere) {
                Report("changed elsewhere " + std::to_string(version));
                return 0;
            }
            Report("not saved " + std::to_string(version));
            return 2;
        }
        Report("saved " + std::to_string(version));
    }
    Report("saved");
    return 0;
}

// Saves new versions of one stock card, each loaded afresh, until the cue; reports the first.
int SaveUntilCue(const std::string& path, long cardId, int cardNumber)
{
    CDataLayer layer;
    if (!OpenWithEither(layer, path, {kStockPassword})) {
        Report("not opened");
        return 2;
    }
    // The cue thread sets stop on a cue or on closed input. The loop checks it only between
    // rounds, so a round in progress finishes.
    std::atomic<bool> stop = false;
    std::thread cue([&] {
        AwaitCue();
        stop = true;
    });
    // Starts at 2 because StockWallet stored version 1.
    int version = 2;
    bool saved = true;
    // Each round loads the card afresh, so it saves on top of what is stored now. After a failed
    // load, Save is skipped and the loop ends.
    for (; saved && !stop; ++version) {
        CCard card;
        card.SetId(cardId);
        saved = layer.Load(&card, 0) == 1;
        FillStockCard(card, cardNumber, version);
        saved = saved && layer.Save(&card) == 1;
        if (version == 2) {
            Report("saving");
        }
    }
    // Even after a failure, the join waits for the cue. The last attempted version is version - 1,
    // because the increment runs once more after the last round.
    cue.join();
    Report(saved ? "stopped at " + std::to_string(version - 1) : "failed");
    return saved ? 0 : 2;
}

// Changes one object another program has loaded: renames it (name given) or deletes it.
int ChangeObject(const std::string& path, const std::string& kind, const std::string& key,
                 const std::string& newName)
{
    CDataLayer layer;
    if (!OpenWithEither(layer, path, {kStockPassword})) {
        Report("not opened");
        return 2;
    }
    const std::u16string name = Utf16(newName);
    int done = 0;
    // An empty new name means delete. Otherwise the object is loaded, renamed through the comma
    // expression and saved, and the bool result converts to 1 or 0.
    if (kind == "card") {
        CCard card;
        card.SetId(std::stol(key));
        done = newName.empty() ? layer.DeleteCard(int(card.GetId()))
                               : layer.Load(&card, 0) == 1 &&
                                     (card.SetName(name.c_str()), layer.Save(&card) == 1);
    } else if (kind == "category") {
        CCategory category;
        category.SetId(std::stol(key));
        done = newName.empty() ? layer.DeleteCategory(int(category.GetId()))
                               : layer.Load(&category) == 1 &&
                                     (category.SetName(name.c_str()), layer.Save(&category) == 1);
    } else if (kind == "template") {
        CTemplate templ;
        templ.SetTemplateId(Utf16(key).c_str());
        done = newName.empty() ? layer.DeleteTemplate(templ.GetTemplateId())
                               : layer.Load(&templ, 0) == 1 &&
                                     (templ.SetName(name.c_str()), layer.Save(&templ) == 1);
    }
    // An unknown kind leaves done at 0, which reports "not changed".
    Report(done == 1 ? "changed" : "not changed");
    return done == 1 ? 0 : 2;
}

// The crash worker: changes the wallet in every way that writes several rows, forever,
// reporting each finished change, until it is killed.
class CrashWorker
{
public:
    // The seed fixes the sequence of changes, so a run can be repeated.
    CrashWorker(std::string path, unsigned seed) : m_path(std::move(path)), m_random(seed) {}

    int run()
    {
        // Either password is accepted because changePassword switches the wallet between the two.
        const std::optional<std::u16string> password =
            OpenWithEither(m_layer, m_path, {kStockPassword, kOtherPassword});
        if (!password) {
            Report("not opened");
            return 2;
        }
        m_password = *password;
        // The cards are loaded once and kept. Each save raises a card's version in this list, so
        // it always holds the last version written.
        if (m_layer.Load(&m_cards, 0, 0) != 1) {
            Report("not loaded");
            return 2;
        }
        // The changes are saving one card, saving all cards, changing the password, making and
        // deleting a category subtree, and compressing. Their index is what the reports show.
        const std::function<bool()> changes[] = {
            [this] { return saveOneCard(); },           [this] { return saveEveryCard(); },
            [this] { return changePassword(); },        [this] { return deleteSubtree(); },
            [this] { return m_layer.Compress() == 1; },
        };
        for (int round = 0;; ++round) {
            // A change is picked by index. "done" is reported only after it finishes, and the loop
            // ends only on a failure or when the process is killed.
            const std::size_t change = m_random() % std::size(changes);
            if (!changes[change]()) {
                Report("failed " + std::to_string(change));
                return 2;
            }
            Report("done " + std::to_string(change));
        }
    }

private:
    // A card that no longer identifies as one consistent stock card makes the worker fail instead
    // of saving it.
    bool saveCard(CCard& card)
    {
        const std::optional<StockCardIdentity> identity = IdentifyStockCard(card);
        if (!identity) {
            return false;
        }
        // Writes the next version of the same card number.
        FillStockCard(card, identity->cardNumber, identity->version + 1);
        return m_layer.Save(&card) == 1;
    }

    bool saveOneCard()
    {
        // Picks a random card from the kept list by index.
        return saveCard(*m_cards.GetCard(int(m_random() % unsigned(m_cards.GetCount()))));
    }

    bool saveEveryCard()
    {
        // All card saves share one transaction, committed after the last one.
        CTransaction transaction(m_layer);
        for (int index = 0; index < m_cards.GetCount(); ++index) {
            if (!saveCard(*m_cards.GetCard(index))) {
                return false;
            }
        }
        return transaction.Commit() == 1;
    }

    bool changePassword()
    {
        // Switches between the two stock passwords. m_password is updated only after the change
        // succeeds.
        const std::u16string next = m_password == kStockPassword ? kOtherPassword : kStockPassword;
        if (!ChangePassword(m_layer, next)) {
            return false;
        }
        m_password = next;
        return true;
    }

    // A category with a sub-category, both holding cards, made and then deleted whole.
    bool deleteSubtree()
    {
        // The first transaction creates the parent, the child and cards 1000 to 1002, with card
        // 1000 in the parent and the other two in the child. An early return leaves it
        // uncommitted.
        int parentId = 0;
        int childId = 0;
        {
            CTransaction transaction(m_layer);
            CCategory parent;
            parent.SetName(u"Doomed");
            if (m_layer.Save(&parent) != 1) {
                return false;
            }
            CCategory child;
            child.SetName(u"Doomed child");
            child.SetCategoryId(int(parent.GetId()));
            if (m_layer.Save(&child) != 1) {
                return false;
            }
            parentId = int(parent.GetId());
            childId = int(child.GetId());
            // These card numbers are not in m_cards, so saveCard never touches them.
            for (int number = 1000; number < 1003; ++number) {
                CCard card;
                FillStockCard(card, number, 1);
                card.SetCategoryId(number == 1000 ? parentId : childId);
                if (m_layer.Save(&card) != 1) {
                    return false;
                }
            }
            if (transaction.Commit() != 1) {
                return false;
            }
        }
        // A second transaction deletes the child before the parent.
        CTransaction transaction(m_layer);
        return m_layer.DeleteCategory(childId) == 1 && m_layer.DeleteCategory(parentId) == 1 &&
               transaction.Commit() == 1;
    }

    std::string m_path;
    std::mt19937 m_random;
    // Stays connected for the worker's whole life, and every change goes through it.
    CDataLayer m_layer;
    // The password the wallet currently has, which tells changePassword which password to switch
    // to.
    std::u16string m_password;
    CCardList m_cards;
};

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // A command needs both its name and its exact argument count. args leaves out the program
    // name, so save-versions takes six entries.
    const auto command = [&](const char* name, std::size_t count) {
        return !args.empty() && args[0] == name && args.size() == count + 1;
    };
    if (command("resave-templates", 2)) {
        return ResaveTemplates(args[1], args[2]);
    }
    if (command("resave-cards", 2)) {
        return ResaveCards(args[1], args[2]);
    }
    if (command("open-and-save", 2)) {
        return OpenAndSave(args[1], args[2]);
    }
    if (command("hold-lock", 1)) {
        return HoldLock(args[1]);
    }
    if (command("change-password", 3)) {
        return ChangePasswordCommand(args[1], args[2], args[3]);
    }
    if (command("save-versions", 5)) {
        return SaveVersions(args[1], std::stol(args[2]), std::stoi(args[3]), std::stoi(args[4]),
                            std::stoi(args[5]));
    }
    if (command("save-until-cue", 3)) {
        return SaveUntilCue(args[1], std::stol(args[2]), std::stoi(args[3]));
    }
    if (command("change-object", 4)) {
        return ChangeObject(args[1], args[2], args[3], args[4]);
    }
    if (command("crash-worker", 2)) {
        return CrashWorker(args[1], unsigned(std::stoul(args[2]))).run();
    }
    std::cerr << "unknown command\n";
    // Returned for an unknown name or a wrong argument count.
    return 64;
}
