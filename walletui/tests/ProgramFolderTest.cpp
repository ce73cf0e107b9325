/*
 * Checks that the program's folder is reported with a trailing separator, and that a folder too
 * long for kMaxPath gives no value rather than a shortened path.
 */
#include "walletui/ProgramFolder.h"

#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(ProgramFolder, IsTheFolderOfTheRunningProgramEndingInASeparator)
{
    const std::optional<QString> folder = GetProgramFolder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

TEST(ProgramFolder, RefusesAFolderThatDoesNotFitRatherThanCuttingIt)
{
    // One slash plus kMaxPath - 3 letters is kMaxPath - 2 characters; the added separator makes
    // kMaxPath - 1, the longest accepted, and one letter more gives no value.
    const QString longest = QLatin1Char('/') + QString(kMaxPath - 3, QLatin1Char('f'));
    {
        platform::ProgramFolder installed(longest);
        platform::ScopedService<platform::ProgramFolder> scope(installed);
        ASSERT_EQ(GetProgramFolder().value_or(QString()).size(), kMaxPath - 1);
    }
    {
        platform::ProgramFolder installed(longest + QLatin1Char('f'));
        platform::ScopedService<platform::ProgramFolder> scope(installed);
        EXPECT_FALSE(GetProgramFolder().has_value());
    }
}

} // namespace
