#include "walletui/PasswordGenerator.h"

#include <QRandomGenerator>
#include <array>
#include <limits>

namespace {

// The characters of one class, each a whole code point.
using CharacterClass = std::vector<QString>;

class SystemRandom final : public RandomWordSource
{
public:
    std::uint32_t NextWord() override { return QRandomGenerator::system()->generate(); }
};

CharacterClass Range(char16_t first, char16_t last)
{
    CharacterClass characters;
    for (char16_t unit = first; unit <= last; ++unit) {
        characters.emplace_back(QChar(unit));
    }
    return characters;
}

// Splits text into code points, keeping surrogate pairs together.
CharacterClass CodePoints(QStringView text)
{
    CharacterClass characters;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const bool pair = text[index].isHighSurrogate() && index + 1 < text.size() &&
                          text[index + 1].isLowSurrogate();
        characters.push_back(text.mid(index, pair ? 2 : 1).toString());
        if (pair) {
            ++index;
        }
    }
    return characters;
}

// The codes 127 to 254 that show as a character: controls (127 to 159) and the invisible
// soft hyphen are left out.
CharacterClass HigherCharacters()
{
    CharacterClass characters;
    for (const QString& character : Range(127, 254)) {
        if (character.front().isPrint() && character.front() != QChar(0x00AD)) {
            characters.push_back(character);
        }
    }
    return characters;
}

CharacterClass ExtraCharacters(const PasswordOptions& options)
{
    QString extra;
    if (options.brackets) {
        extra += u"(){}[]";
    }
    if (options.minus) {
        extra += u'-';
    }
    if (options.space) {
        extra += u' ';
    }
    if (options.underline) {
        extra += u'_';
    }
    return CodePoints(extra);
}

// The chosen classes; a class that is not chosen is empty.
struct ChosenClasses
{
    explicit ChosenClasses(const PasswordOptions& options)
    {
        if (options.onlyThese) {
            custom = CodePoints(options.theseCharacters);
            return;
        }
        if (options.lower) {
            lower = Range(u'a', u'z');
        }
        if (options.upper) {
            upper = Range(u'A', u'Z');
        }
        if (options.digits) {
            digits = Range(u'0', u'9');
        }
        if (options.special) {
            special = Range(33, 47);
        }
        if (options.higher) {
            higher = HigherCharacters();
        }
        extra = ExtraCharacters(options);
    }

    // The classes in the order in which each may win a position.
    std::array<const CharacterClass*, 7> ContestOrder() const
    {
        return {&lower, &upper, &digits, &special, &extra, &higher, &custom};
    }

    // The class that takes a position no class won: the last chosen one of this order.
    const CharacterClass* Fallback() const
    {
        const CharacterClass* fallback = nullptr;
        for (const CharacterClass* characters :
             {&lower, &upper, &digits, &special, &higher, &extra, &custom}) {
            if (!characters->empty()) {
                fallback = characters;
            }
        }
        return fallback;
    }

    CharacterClass lower;
    CharacterClass upper;
    CharacterClass digits;
    CharacterClass special;
    CharacterClass higher;
    CharacterClass extra;
    CharacterClass custom;
};

const QString& RandomCharacter(const CharacterClass& characters, RandomWordSource& random)
{
    return characters[RandomBelow(random, static_cast<std::uint32_t>(characters.size()))];
}

} // namespace

RandomWordSource& SystemRandomWords()
{
    static SystemRandom source;
    return source;
}

std::uint32_t RandomBelow(RandomWordSource& random, std::uint32_t bound)
{
    // The largest multiple of bound that 32 bits hold, as words below it map evenly.
    constexpr std::uint64_t kWords = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1;
    const std::uint64_t evenLimit = kWords - kWords % bound;
    std::uint32_t word = random.NextWord();
    while (word >= evenLimit) {
        word = random.NextWord();
    }
    return word % bound;
}

QString GeneratePassword(const PasswordOptions& options, RandomWordSource& random)
{
    const ChosenClasses classes(options);
    const CharacterClass* fallback = classes.Fallback();
    QString password;
    if (fallback == nullptr) {
        return password;
    }
    for (int position = 0; position < options.length; ++position) {
        const CharacterClass* winner = fallback;
        for (const CharacterClass* characters : classes.ContestOrder()) {
            if (!characters->empty() && RandomBelow(random, 2) == 1) {
                winner = characters;
                break;
            }
        }
        password += RandomCharacter(*winner, random);
    }
    return password;
}

QString GeneratePassword(const PasswordOptions& options)
{
    return GeneratePassword(options, SystemRandomWords());
}
