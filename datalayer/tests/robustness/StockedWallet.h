#pragma once

// A wallet stocked through the data layer with content every check can recognise: a
// template of its own, categories two levels deep, and cards whose names, notes and values
// are long enough to spread each card over pages of its own. Every value of a card carries
// the card's name and version, so a card whose parts come from different saves shows.

#include "brennic/DataLayer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brennic::testing {

inline constexpr char16_t kStockPassword[] = u"stock password";
inline constexpr char16_t kOtherPassword[] = u"other password";
inline constexpr int kStockValuesPerCard = 4;

// The texts of one card version.
std::u16string StockCardName(int cardNumber, int version);
std::u16string StockCardNotes(int cardNumber, int version);
std::u16string StockCardValue(int cardNumber, int version, int fieldId);

// Fills card with the texts of cardNumber at version (values of fields 1 to kStockValuesPerCard).
void FillStockCard(CCard& card, int cardNumber, int version);

// Which card and version a loaded card holds, when every text matches one version of one
// card; none for a card that is damaged, half-changed or decrypted under a wrong key.
struct StockCardIdentity
{
    int cardNumber = 0;
    int version = 0;
};
std::optional<StockCardIdentity> IdentifyStockCard(const CCard& card);

struct StockedWallet
{
    std::filesystem::path path;
    std::u16string templateId;
    std::vector<long> categoryIds;
    std::vector<long> cardIds;
};

// Copies Default.ENU to path and stocks it under kStockPassword; cardCount cards spread over
// the categories, every second one a favourite.
StockedWallet StockWallet(const std::filesystem::path& path, int cardCount);

// Readable descriptions of loaded objects, for comparing a load with a reference load.
// asStored describes a card as a save stores it: a null text as an empty one, and without
// its empty values.
std::string Describe(const CCard& card, bool asStored = false);
std::string Describe(const CCategory& category);
std::string Describe(const CTemplate& templ);
std::string Describe(const CCardList& cards);
std::string Describe(const CCategoryList& categories);
std::string Describe(const CTemplateList& templates);

// Sets the new password and saves every category and card again under it, as the
// change-password flow does, in the caller's transaction; false at the first step that fails.
bool SaveAllUnderNewPassword(CDataLayer& layer, const char16_t* newPassword,
                             CCategoryList& categories, CCardList& cards);

// Connects and logs in; false when either fails.
bool OpenStocked(CDataLayer& layer, const std::filesystem::path& path,
                 const char16_t* password = kStockPassword);

} // namespace brennic::testing
