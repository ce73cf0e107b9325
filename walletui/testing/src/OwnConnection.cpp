#include "walletui/testing/OwnConnection.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

void ExecuteOnConnection(void* connection, const QString& sql)
{
    // The engine the data layer loaded: the interface's tests do not link it themselves.
    using Exec = int (*)(void*, const char*, void*, void*, char**);
    const auto exec = reinterpret_cast<Exec>(dlsym(RTLD_DEFAULT, "sqlite3_exec"));
    ASSERT_NE(connection, nullptr);
    ASSERT_NE(exec, nullptr);
    EXPECT_EQ(exec(connection, sql.toUtf8().constData(), nullptr, nullptr, nullptr), 0)
        << sql.toStdString();
}
