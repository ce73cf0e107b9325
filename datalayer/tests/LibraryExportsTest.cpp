// The shared library exports its interface classes and nothing of its inside.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A symbol belongs to one of these classes when, after any typeinfo or vtable prefix is removed,
// it equals the name or starts with the name followed by "::".
constexpr std::array<std::string_view, 15> kInterfaceClasses = {
    "CDataLayer",  "CTransaction",  "CReadSnapshot", "CWaitBound", "CWaitClock",
    "CBaseObject", "CCard",         "CCategory",     "CTemplate",  "CField",
    "CCardList",   "CCategoryList", "CTemplateList", "CFieldList", "ArrayBoundsError",
};

// Names only the inside of the library uses.
constexpr std::array<std::string_view, 9> kInsideNames = {
    "brennic::detail", "CBase64Coder", "CAesCipher", "CMd5Digest", "ValueCipher",
    "SqlStatement",    "SqlDatabase",  "platform::", "sqlite3",
};

// __cxa_demangle allocates its result with malloc, so std::free releases it. A name that is not
// mangled, such as _init, gets a non-zero status and is returned unchanged.
std::string Demangled(const std::string& name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : name;
}

// The demangled names of the symbols the library defines in its dynamic symbol table.
std::vector<std::string> ExportedSymbols()
{
    // --defined-only leaves out the symbols the library only imports. Single quotes keep a library
    // path that contains spaces as one argument.
    const std::string command = std::string("nm -D --defined-only '") + BRENNIC_LIBRARY_PATH + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> output(popen(command.c_str(), "r"), pclose);
    std::vector<std::string> symbols;
    // If popen fails, the list is empty, which OnlyTheInterfaceClassesAreExported treats as a
    // failure.
    if (!output) {
        return symbols;
    }
    // "value type name", the name last and without spaces.
    std::string line;
    // A line is handed on only when its newline is read.
    for (int c = 0; (c = std::fgetc(output.get())) != EOF;) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        // Takes the text after the last space; for example, "0000000000001000 T _init" yields
        // _init.
        symbols.push_back(Demangled(line.substr(line.rfind(' ') + 1)));
        line.clear();
    }
    return symbols;
}

bool BelongsToAnInterfaceClass(std::string_view symbol)
{
    // For example, "vtable for CCard" is reduced to "CCard".
    for (const std::string_view prefix : {"typeinfo name for ", "typeinfo for ", "vtable for "}) {
        if (symbol.starts_with(prefix)) {
            symbol.remove_prefix(prefix.size());
        }
    }
    for (const std::string_view name : kInterfaceClasses) {
        if (symbol == name ||
            (symbol.starts_with(name) && symbol.substr(name.size()).starts_with("::"))) {
            return true;
        }
    }
    return false;
}

// Matches std:: anywhere in the name, so a function taking a std::string also passes. The
// inside-name check in the test still runs on such a symbol.
bool IsOfTheRuntime(std::string_view symbol)
{
    // Standard library templates the compiler instantiated, and the linker's own marks.
    return symbol.find("std::") != std::string_view::npos ||
           symbol.find("__gnu_cxx::") != std::string_view::npos || symbol == "_init" ||
           symbol == "_fini" || symbol == "_edata" || symbol == "_end" || symbol == "__bss_start";
}

TEST(LibraryExports, OnlyTheInterfaceClassesAreExported)
{
    const std::vector<std::string> symbols = ExportedSymbols();
    ASSERT_FALSE(symbols.empty()) << "nm read nothing from " << BRENNIC_LIBRARY_PATH;
    for (const std::string& symbol : symbols) {
        if (BelongsToAnInterfaceClass(symbol)) {
            continue;
        }
        // Every symbol outside the interface classes must look like the runtime's and must contain
        // none of the inside names.
        EXPECT_TRUE(IsOfTheRuntime(symbol)) << symbol;
        for (const std::string_view inside : kInsideNames) {
            EXPECT_EQ(symbol.find(inside), std::string::npos) << symbol;
        }
    }
}

TEST(LibraryExports, EveryInterfaceClassIsExported)
{
    const std::vector<std::string> symbols = ExportedSymbols();
    for (const std::string_view name : kInterfaceClasses) {
        bool found = false;
        for (const std::string& symbol : symbols) {
            // Only the bare class name or one of its members counts. A class exported only through
            // vtable or typeinfo entries would not be found here, because those prefixes are not
            // stripped.
            found = found || symbol.starts_with(std::string(name) + "::") ||
                    symbol == std::string(name);
        }
        EXPECT_TRUE(found) << name;
    }
}

} // namespace
