/*
 * Carries out the command-line registry editor's commands. RunRegistryCommand drops a leading
 * --device flag to choose the machine, parses the key text and dispatches on command name plus
 * argument count to an Editor method; any form it does not match prints the usage and returns
 * WrongUse. Editor holds the chosen machine's Registry and the two streams. Each of its methods
 * opens or creates a RegKey under a root and passes every RegResult through Report, which writes
 * the failure text to err, then returns Done or Failed. The kTypes table drives both ParseValue,
 * which turns command-line text into value bytes, and TypeName and DataText, which turn bytes back
 * into text.
 */
#include "RegistryCommand.h"

#include "platform/Registry.h"

#include <algorithm>
#include <optional>

using platform::RegAccess;
using platform::RegKey;
using platform::RegResult;
using platform::RegType;
using platform::RegValue;

namespace {

// These numbers are the process exit codes promised in the header.
enum CommandResult
{
    Done = 0,
    Failed = 1,
    WrongUse = 2,
};

const QString kUsage = QStringLiteral(
    "usage: vessik-reg [--device] list KEY\n"
    "       vessik-reg [--device] get KEY NAME\n"
    "       vessik-reg [--device] set KEY NAME sz|expand_sz|dword|binary DATA\n"
    "       vessik-reg [--device] delete KEY [NAME]\n"
    "KEY begins with HKCU\\ or HKLM\\; the desktop registry is $VESSIK_REGISTRY, the device's "
    "$VESSIK_DEVICE_REGISTRY.\n");

struct KeyPath
{
    platform::RegRoot root;
    QString path; // below the root; empty for the root itself
};

// Matches the text before the first backslash, ignoring case, against four root spellings; the
// rest becomes the path. "HKCU\Software\Test" gives CurrentUser with "Software\Test", "HKCU" alone
// gives an empty path, and "Software\NoRoot" or an empty argument gives nullopt.
std::optional<KeyPath> ParseKey(const QString& text)
{
    const struct
    {
        const char* prefix;
        platform::RegRoot root;
    } roots[] = {
        {"HKCU", platform::RegRoot::CurrentUser},
        {"HKEY_CURRENT_USER", platform::RegRoot::CurrentUser},
        {"HKLM", platform::RegRoot::LocalMachine},
        {"HKEY_LOCAL_MACHINE", platform::RegRoot::LocalMachine},
    };
    const QString first = text.section(u'\\', 0, 0);
    for (const auto& root : roots) {
        if (first.compare(QLatin1String(root.prefix), Qt::CaseInsensitive) == 0) {
            // section from index 1 keeps every later section, inner backslashes included.
            return KeyPath{root.root, text.section(u'\\', 1)};
        }
    }
    return std::nullopt;
}

// The command-line spellings of the supported types, shared by parsing and printing so the two
// always agree.
const struct
{
    const char* name;
    RegType type;
} kTypes[] = {
    {"sz", RegType::Sz},
    {"expand_sz", RegType::ExpandSz},
    {"dword", RegType::Dword},
    {"binary", RegType::Binary},
};

// "expand_sz" prints as REG_EXPAND_SZ; a type outside the table prints as REG_ followed by its
// number.
QString TypeName(RegType type)
{
    for (const auto& known : kTypes) {
        if (known.type == type) {
            return QStringLiteral("REG_") + QString::fromLatin1(known.name).toUpper();
        }
    }
    return QStringLiteral("REG_%1").arg(static_cast<quint32>(type));
}

// Formats value bytes for output. String types read size/2 UTF-16 units, dropping an odd last
// byte, and stop at the first NUL; with no NUL, indexOf gives -1 and left(-1) keeps the whole
// text. A 4-byte DWORD is read little-endian: bytes 10 00 00 00 print as 16. A DWORD of any other
// length and all binary data fall through to space-separated hex, such as "00 ff 10".
QString DataText(const RegValue& value)
{
    switch (value.type) {
    case RegType::Sz:
    case RegType::ExpandSz: {
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(value.data.constData()),
                                          value.data.size() / 2);
        return text.left(text.indexOf(QChar(u'\0')));
    }
    case RegType::Dword:
        if (value.data.size() == 4) {
            quint32 number = 0;
            for (int i = 3; i >= 0; --i) {
                number = (number << 8) | static_cast<quint8>(value.data.at(i));
            }
            return QString::number(number);
        }
        break;
    case RegType::Binary:
        break;
    }
    return QString::fromLatin1(value.data.toHex(' '));
}

// Turns a type name (any case) and data text into value bytes; an unknown type or unparsable data
// gives nullopt, which the caller reports as wrong use.
std::optional<RegValue> ParseValue(const QString& typeName, const QString& data)
{
    for (const auto& known : kTypes) {
        if (typeName.compare(QLatin1String(known.name), Qt::CaseInsensitive) != 0) {
            continue;
        }
        RegValue value{known.type, {}};
        switch (known.type) {
        case RegType::Sz:
        case RegType::ExpandSz:
            value.data =
                QByteArray(reinterpret_cast<const char*>(data.utf16()), (data.size() + 1) * 2);
            return value;
        case RegType::Dword: {
            bool ok = false;
            const quint32 number = data.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)
                                       ? data.mid(2).toUInt(&ok, 16)
                                       : data.toUInt(&ok, 10);
            if (!ok) {
                return std::nullopt;
            }
            for (int i = 0; i < 4; ++i) {
                // Little-endian, the order DataText reads back: 16 becomes 10 00 00 00.
                value.data.append(static_cast<char>((number >> (8 * i)) & 0xff));
            }
            return value;
        }
        case RegType::Binary: {
            QString digits = data;
            digits.remove(u' ');
            const auto valid = [](QChar c) {
                return QStringLiteral("0123456789abcdefABCDEF").contains(c);
            };
            // Spaces are only separators: "00ff 10" becomes three bytes, while "abc" is rejected
            // for its odd digit count; an empty string gives empty data.
            if (digits.size() % 2 != 0 || !std::all_of(digits.begin(), digits.end(), valid)) {
                return std::nullopt;
            }
            value.data = QByteArray::fromHex(digits.toLatin1());
            return value;
        }
        }
    }
    return std::nullopt;
}

QString ResultText(RegResult result)
{
    switch (result) {
    case RegResult::Ok:
        return QStringLiteral("done");
    case RegResult::NotFound:
        return QStringLiteral("not found");
    case RegResult::WrongType:
        return QStringLiteral("wrong type");
    case RegResult::AccessDenied:
        return QStringLiteral("access denied");
    case RegResult::HasSubkeys:
        return QStringLiteral("the key has subkeys");
    case RegResult::InvalidName:
        return QStringLiteral("invalid name");
    case RegResult::NotOpen:
        return QStringLiteral("not open");
    case RegResult::StoreFailed:
        return QStringLiteral("the registry file could not be used");
    case RegResult::Damaged:
        return QStringLiteral("the registry file is damaged");
    }
    // Reached only for a value outside the listed results.
    return {};
}

class Editor
{
public:
    // forMachine picks the desktop or device store; every command works through this one object.
    Editor(platform::Machine machine, QTextStream& out, QTextStream& err)
        : m_registry(platform::Registry::forMachine(machine)), m_out(out), m_err(err)
    {
    }

    // Prints subkeys in brackets, then one tab-separated line per value, with an empty name shown
    // as (Default). Both name lists are read before anything is printed, but a value that fails to
    // read mid-way leaves the earlier lines already written.
    int List(const KeyPath& key)
    {
        RegKey opened;
        if (!Open(key, RegAccess::Read, opened)) {
            return Failed;
        }
        QStringList subkeys;
        QStringList values;
        if (!Report(opened.subkeyNames(subkeys)) || !Report(opened.valueNames(values))) {
            return Failed;
        }
        for (const QString& subkey : std::as_const(subkeys)) {
            m_out << '[' << subkey << "]\n";
        }
        for (const QString& name : std::as_const(values)) {
            RegValue value;
            if (!Report(opened.queryValue(name, value))) {
                return Failed;
            }
            m_out << (name.isEmpty() ? QStringLiteral("(Default)") : name) << '\t'
                  << TypeName(value.type) << '\t' << DataText(value) << '\n';
        }
        return Done;
    }

    int Get(const KeyPath& key, const QString& name)
    {
        RegKey opened;
        RegValue value;
        if (!Open(key, RegAccess::Read, opened) || !Report(opened.queryValue(name, value))) {
            return Failed;
        }
        m_out << DataText(value) << '\n';
        return Done;
    }

    // created starts as the root handle, so an empty path writes straight on the root. Otherwise
    // create opens the path below the root for writing, and the tests set values on paths whose
    // keys did not exist before.
    int Set(const KeyPath& key, const QString& name, const RegValue& value)
    {
        RegKey created = m_registry.root(key.root);
        if (!key.path.isEmpty() &&
            !Report(created.create(m_registry.root(key.root), key.path, RegAccess::ReadWrite))) {
            return Failed;
        }
        return Report(created.setValue(name, value)) ? Done : Failed;
    }

    int DeleteValue(const KeyPath& key, const QString& name)
    {
        RegKey opened;
        if (!Open(key, RegAccess::ReadWrite, opened)) {
            return Failed;
        }
        return Report(opened.deleteValue(name)) ? Done : Failed;
    }

    // An empty path means the root itself, which is refused before the registry is touched;
    // deleteTree removes the key with everything beneath it.
    int DeleteKey(const KeyPath& key)
    {
        if (key.path.isEmpty()) {
            m_err << "vessik-reg: a root key cannot be deleted\n";
            return Failed;
        }
        return Report(m_registry.root(key.root).deleteTree(key.path)) ? Done : Failed;
    }

private:
    // The root needs no open call: its handle is used as it is, and a root that is not open is
    // reported as StoreFailed so the caller still prints a reason.
    bool Open(const KeyPath& key, RegAccess access, RegKey& opened)
    {
        const RegKey root = m_registry.root(key.root);
        if (key.path.isEmpty()) {
            opened = root;
            return Report(root.isOpen() ? RegResult::Ok : RegResult::StoreFailed);
        }
        return Report(opened.open(root, key.path, access));
    }

    // The single place that turns results into messages, so each failing command prints exactly
    // one line to err.
    bool Report(RegResult result)
    {
        if (result != RegResult::Ok) {
            m_err << "vessik-reg: " << ResultText(result) << '\n';
        }
        return result == RegResult::Ok;
    }

    platform::Registry m_registry;
    QTextStream& m_out;
    QTextStream& m_err;
};

} // namespace

// --device is recognised only as the first argument. value() yields an empty string for a missing
// position, so a missing key reaches ParseKey as "" and ends in the usage text. count includes the
// command, so "delete KEY NAME" (3) removes a value while "delete KEY" (2) removes the key.
int RunRegistryCommand(QStringList arguments, QTextStream& out, QTextStream& err)
{
    platform::Machine machine = platform::Machine::Desktop;
    if (!arguments.isEmpty() && arguments.constFirst() == u"--device") {
        machine = platform::Machine::Device;
        arguments.removeFirst();
    }
    const QString command = arguments.value(0);
    const std::optional<KeyPath> key = ParseKey(arguments.value(1));
    const qsizetype count = arguments.size();
    Editor editor(machine, out, err);
    if (key && command == u"list" && count == 2) {
        return editor.List(*key);
    }
    if (key && command == u"get" && count == 3) {
        return editor.Get(*key, arguments.at(2));
    }
    if (key && command == u"set" && count == 5) {
        const std::optional<RegValue> value = ParseValue(arguments.at(3), arguments.at(4));
        if (!value) {
            err << "vessik-reg: \"" << arguments.at(4) << "\" is not " << arguments.at(3)
                << " data\n";
            // Bad data is rejected before the registry is touched, with a message naming the data
            // and the type.
            return WrongUse;
        }
        return editor.Set(*key, arguments.at(2), *value);
    }
    if (key && command == u"delete" && count == 3) {
        return editor.DeleteValue(*key, arguments.at(2));
    }
    if (key && command == u"delete" && count == 2) {
        return editor.DeleteKey(*key);
    }
    err << kUsage;
    return WrongUse;
}
