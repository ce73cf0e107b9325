/*
 * Builds and checks test wallets in which every text can be recomputed from a card number and a
 * version. StockCardName, StockCardNotes and StockCardValue derive the texts, and FillStockCard
 * writes them into a card. IdentifyStockCard parses the name back and accepts the card only when
 * its notes and each non-empty value equal the texts of that same version. StockWallet copies the
 * default wallet, sets kStockPassword, and saves one template and three categories, then the cards
 * inside one transaction. The Describe overloads turn loaded objects into comparable strings, and
 * SaveAllUnderNewPassword and OpenStocked wrap the password-change and login calls.
 */
#include "StockedWallet.h"

#include "../WalletFixture.h"

#include <charconv>
#include <functional>
#include <sstream>

namespace brennic::testing {
namespace {

// A name is the prefix, the card number, the version text and the version, so card 7 at version 3
// is "Card 7 version 3". ParseName splits a name on these same two constants.
constexpr char16_t kNamePrefix[] = u"Card ";
constexpr char16_t kVersionText[] = u" version ";

// Widens each char of std::to_string's output to char16_t, which is exact because that output
// holds only ASCII digits and a possible minus sign.
std::u16string Number(int value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Text of length characters that repeats seed, so that rows are long but their content known.
std::u16string Repeated(const std::u16string& seed, std::size_t length)
{
    std::u16string text;
    // Appends whole seeds until the text is at least length long, then cuts it. A 10-unit seed
    // with length 25 is appended three times and cut to 25 units.
    while (text.size() < length) {
        text += seed;
    }
    text.resize(length);
    return text;
}

// A short, exact stand-in for a text: long texts show their start, length and hash.
std::string Utf8(const char16_t* text)
{
    if (text == nullptr) {
        return "<null>";
    }
    const std::u16string_view view(text);
    std::string out;
    // Only the first 40 code units are shown, and each non-ASCII unit becomes '?'.
    for (const char16_t c : view.substr(0, 40)) {
        out += c < 0x80 ? char(c) : '?';
    }
    // For a longer text, the length and the hash of the whole text are added, so the description
    // depends on all of it and not only on its start.
    if (view.size() > 40) {
        out += "...[" + std::to_string(view.size()) + " #" +
               std::to_string(std::hash<std::u16string_view>()(view)) + "]";
    }
    // A null text gives <null> without quotes, while an empty text gives a pair of quotes, so the
    // two stay apart in a description.
    return '"' + out + '"';
}

bool Equal(const char16_t* text, const std::u16string& expected)
{
    // A null text never matches, not even an empty expected text.
    return text != nullptr && expected == text;
}

// The card number and version of a stock card name, or none.
std::optional<StockCardIdentity> ParseName(const char16_t* name)
{
    if (name == nullptr) {
        return std::nullopt;
    }
    const std::u16string text(name);
    const std::u16string prefix(kNamePrefix);
    // This is the first occurrence of the version text. Anything after it, including a second "
    // version ", must be digits, or the version parse fails.
    const std::size_t versionAt = text.find(kVersionText);
    // rfind with position 0 checks only whether the name starts with the prefix.
    if (text.rfind(prefix, 0) != 0 || versionAt == std::u16string::npos) {
        return std::nullopt;
    }
    // Accepts only a non-empty run of ASCII digits that fits in an int; from_chars reports
    // overflow as an error. Because a minus sign is rejected, names made from negative numbers
    // never parse back.
    const auto parse = [&](std::size_t from, std::size_t to) -> std::optional<int> {
        std::string digits;
        for (std::size_t i = from; i < to; ++i) {
            if (text[i] < u'0' || text[i] > u'9') {
                return std::nullopt;
            }
            digits += char(text[i]);
        }
        int value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        return value;
    };
    // For "Card 12 version 3", the version text starts at 7, so the version starts at 16. The
    // number is parsed from 5 to 7, giving 12, and the version from 16 to the end, giving 3.
    const std::size_t versionStart = versionAt + std::u16string(kVersionText).size();
    const std::optional<int> number = parse(prefix.size(), versionAt);
    const std::optional<int> version = parse(versionStart, text.size());
    if (!number || !version) {
        return std::nullopt;
    }
    return StockCardIdentity{*number, *version};
}

} // namespace

std::u16string StockCardName(int cardNumber, int version)
{
    return kNamePrefix + Number(cardNumber) + kVersionText + Number(version);
}

std::u16string StockCardNotes(int cardNumber, int version)
{
    // The notes are 1500 code units that repeat "notes of <name>; ".
    return Repeated(u"notes of " + StockCardName(cardNumber, version) + u"; ", 1500);
}

std::u16string StockCardValue(int cardNumber, int version, int fieldId)
{
    // Each value carries its field id and the full name. Lengths grow by 100 per field, from 800
    // units for field 1 to 1100 for field 4, so a value taken from another field or version does
    // not match.
    return Repeated(u"field " + Number(fieldId) + u" of " + StockCardName(cardNumber, version) +
                        u" ",
                    700 + 100 * std::size_t(fieldId));
}

void FillStockCard(CCard& card, int cardNumber, int version)
{
    card.SetName(StockCardName(cardNumber, version).c_str());
    card.SetNotes(StockCardNotes(cardNumber, version).c_str());
    // Values go to field ids 1 to kStockValuesPerCard, the same ids StockWallet gives its
    // template's fields.
    for (int fieldId = 1; fieldId <= kStockValuesPerCard; ++fieldId) {
        card.GetFields()
            ->GetFieldById(fieldId, 1)
            ->SetValue(StockCardValue(cardNumber, version, fieldId).c_str());
    }
}

std::optional<StockCardIdentity> IdentifyStockCard(const CCard& card)
{
    const std::optional<StockCardIdentity> identity = ParseName(card.GetName());
    if (!identity ||
        !Equal(card.GetNotes(), StockCardNotes(identity->cardNumber, identity->version))) {
        return std::nullopt;
    }
    const CFieldList* fields = card.GetFields();
    int values = 0;
    // Null or empty values are skipped, so empty extra fields do not reject a card. Each other
    // value must match the text for its own field id.
    for (int index = 0; index < fields->GetCount(); ++index) {
        const CField* field = fields->GetFieldByIndex(index);
        if (field->GetValue() == nullptr || field->GetValue()[0] == 0) {
            continue;
        }
        ++values;
        if (!Equal(field->GetValue(),
                   StockCardValue(identity->cardNumber, identity->version, field->GetId()))) {
            return std::nullopt;
        }
    }
    // Exactly four non-empty values are needed, so a card that has lost one value is rejected even
    // when the rest match.
    if (values != kStockValuesPerCard) {
        return std::nullopt;
    }
    return identity;
}

StockedWallet StockWallet(const std::filesystem::path& path, int cardCount)
{
    StockedWallet wallet;
    wallet.path = path;
    // Overwriting means every call starts from a fresh copy of the default wallet.
    std::filesystem::copy_file(DefaultEnuPath(), path,
                               std::filesystem::copy_options::overwrite_existing);
    CDataLayer layer;
    // A fresh copy connects as ConnectNoPassword, and the password is set only after that. The
    // EXPECT checks do not stop the function when they fail.
    EXPECT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectNoPassword);
    EXPECT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, kStockPassword), 1);

    CTemplate templ;
    templ.SetName(u"Robust login");
    templ.SetIconId(3);
    // Each field gets its id as both id and order. Types follow fieldId % 4, which gives 1, 2, 3,
    // 0 for fields 1 to 4.
    const char16_t* fieldNames[kStockValuesPerCard] = {u"User", u"Password", u"Address", u"PIN"};
    for (int fieldId = 1; fieldId <= kStockValuesPerCard; ++fieldId) {
        templ.GetFields()->AddField(
            new CField(fieldId, fieldId, fieldNames[fieldId - 1], CField::FieldType(fieldId % 4)));
    }
    EXPECT_EQ(layer.Save(&templ), 1);
    // The id is read after Save, and cards below refer to the template by this id.
    wallet.templateId = templ.GetTemplateId();

    for (int index = 0; index < 3; ++index) {
        CCategory category;
        category.SetName((u"Category " + Number(index)).c_str());
        // Categories 0 and 1 sit at the top level. Category 2 is placed under category 0, whose id
        // was already stored in the first iteration.
        category.SetCategoryId(index == 2 ? int(wallet.categoryIds[0]) : 0);
        category.SetIconId(index);
        EXPECT_EQ(layer.Save(&category), 1);
        wallet.categoryIds.push_back(category.GetId());
    }

    // All card saves share this transaction, which is committed after the last card.
    CTransaction transaction(layer);
    for (int number = 1; number <= cardCount; ++number) {
        CCard card;
        FillStockCard(card, number, 1);
        // The card number modulo 3 picks the category: card 1 goes to category 1, card 2 to the
        // child category 2, and card 3 to category 0.
        card.SetCategoryId(
            int(wallet.categoryIds[std::size_t(number) % wallet.categoryIds.size()]));
        card.SetTemplateId(wallet.templateId.c_str());
        card.SetIconId(number);
        card.SetTextColor(u"#102030");
        // Odd card numbers are favourites.
        card.SetFavorite(number % 2);
        EXPECT_EQ(layer.Save(&card), 1);
        wallet.cardIds.push_back(card.GetId());
    }
    EXPECT_EQ(transaction.Commit(), 1);
    return wallet;
}

std::string Describe(const CCard& card, bool asStored)
{
    // With asStored, a null text is described like an empty one. Otherwise null prints as <null>.
    const auto text = [asStored](const char16_t* value) {
        return Utf8(asStored && value == nullptr ? u"" : value);
    };
    std::ostringstream out;
    out << "card " << card.GetId() << " in " << card.GetCategoryId() << " template "
        << text(card.GetTemplateId()) << " name " << text(card.GetName()) << " icon "
        << card.GetIconId() << ' ' << text(card.GetIconPath()) << " notes " << text(card.GetNotes())
        << " colours " << text(card.GetTextColor()) << '/' << text(card.GetBackColor())
        << " favourite " << card.IsFavorite() << " values";
    const CFieldList* fields = card.GetFields();
    for (int index = 0; index < fields->GetCount(); ++index) {
        const CField* field = fields->GetFieldByIndex(index);
        const char16_t* value = field->GetValue();
        // With asStored, null and empty values are left out, so a reloaded card compares equal to
        // the one that was saved.
        if (asStored && (value == nullptr || value[0] == u'\0')) {
            continue;
        }
        out << ' ' << field->GetId() << '=' << text(value);
    }
    return out.str();
}

std::string Describe(const CCategory& category)
{
    std::ostringstream out;
    out << "category " << category.GetId() << " under " << category.GetCategoryId() << " template "
        << Utf8(category.GetTemplateId()) << " name " << Utf8(category.GetName()) << " icon "
        << category.GetIconId() << ' ' << Utf8(category.GetIconPath());
    return out.str();
}

std::string Describe(const CTemplate& templ)
{
    std::ostringstream out;
    out << "template " << Utf8(templ.GetTemplateId()) << " name " << Utf8(templ.GetName())
        << " icon " << templ.GetIconId() << ' ' << Utf8(templ.GetIconPath()) << " fields";
    const CFieldList* fields = templ.GetFields();
    for (int index = 0; index < fields->GetCount(); ++index) {
        const CField* field = fields->GetFieldByIndex(index);
        out << ' ' << field->GetId() << ':' << field->GetOrder() << ':' << Utf8(field->GetName())
            << ':' << int(field->GetFieldType());
    }
    return out.str();
}

std::string Describe(const CCardList& cards)
{
    std::string out;
    for (int index = 0; index < cards.GetCount(); ++index) {
        // Each object gets one line, in list order.
        out += Describe(*cards.GetCard(index)) + '\n';
    }
    return out;
}

std::string Describe(const CCategoryList& categories)
{
    std::string out;
    for (int index = 0; index < categories.GetCount(); ++index) {
        out += Describe(*categories.GetCategory(index)) + '\n';
    }
    return out;
}

std::string Describe(const CTemplateList& templates)
{
    std::string out;
    for (int index = 0; index < templates.GetCount(); ++index) {
        out += Describe(*templates.GetTemplate(index)) + '\n';
    }
    return out;
}

bool SaveAllUnderNewPassword(CDataLayer& layer, const char16_t* newPassword,
                             CCategoryList& categories, CCardList& cards)
{
    // The password is changed before any save, so each save below writes under the new password.
    // The caller's transaction decides whether any of it is committed.
    if (layer.SetPassword(CDataLayer::PasswordAlphanumeric, newPassword) != 1) {
        return false;
    }
    for (int index = 0; index < categories.GetCount(); ++index) {
        if (layer.Save(categories.GetCategory(index)) != 1) {
            return false;
        }
    }
    for (int index = 0; index < cards.GetCount(); ++index) {
        if (layer.Save(cards.GetCard(index)) != 1) {
            return false;
        }
    }
    return true;
}

bool OpenStocked(CDataLayer& layer, const std::filesystem::path& path, const char16_t* password)
{
    // Authenticate runs only after ConnectOk. A fresh copy that reports ConnectNoPassword
    // therefore gives false.
    return layer.Connect(ToUtf16(path).c_str()) == CDataLayer::ConnectOk &&
           layer.Authenticate(password) == 1;
}

} // namespace brennic::testing
