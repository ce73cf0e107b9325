#pragma once

// For tests of Harbel's callers: makes the double's folder the program folder, so that every
// use of Harbel loads the double, and keeps the double loaded with a fresh state for as long
// as it lives.

#include "harbel/testing/HarbelDouble.h"
#include "platform/OutsideLibrary.h"
#include "platform/ProgramFolder.h"

#include <QString>
#include <stdexcept>

namespace harbel::testing {

class ScopedHarbelDouble
{
public:
    ScopedHarbelDouble()
    {
        auto* const stateOf = m_library.function<decltype(HarbelDoubleState)>(kStateExport);
        if (stateOf == nullptr) {
            throw std::runtime_error(
                "the Harbel test double is not built in " HARBEL_DOUBLE_FOLDER);
        }
        m_state = stateOf();
        *m_state = DoubleState{};
    }

    DoubleState& State() { return *m_state; }

private:
    platform::ProgramFolder m_folder{QStringLiteral(HARBEL_DOUBLE_FOLDER)};
    platform::ScopedService<platform::ProgramFolder> m_useFolder{m_folder};
    platform::OutsideLibrary m_library{u"libHarbel.so"};
    DoubleState* m_state = nullptr;
};

} // namespace harbel::testing
