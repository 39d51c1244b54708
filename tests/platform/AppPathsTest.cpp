// The application's folder holds what the user read, so nobody else may look inside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/paths/AppPaths.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

TEST(AppPaths, TheApplicationFolderIsPrivateNewOrOld) {
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QTemporaryDir root(test::privateRoot() + QStringLiteral("/support-XXXXXX"));
    paths::setApplicationSupportRoot(root.path());
    const QString created = paths::applicationSupportFolder();
    EXPECT_EQ(created, root.path() + QStringLiteral("/ZetoReader"));
    EXPECT_FALSE(QFileInfo(created).permissions() & others);

    // A folder an earlier version left open is closed.
    QFile::setPermissions(created,
                          QFile::permissions(created) | QFile::ReadOther | QFile::ExeOther);
    ASSERT_TRUE(QFileInfo(created).permissions() & QFile::ReadOther);
    paths::applicationSupportFolder();
    EXPECT_FALSE(QFileInfo(created).permissions() & others);
    paths::setApplicationSupportRoot(QString());
}

}  // namespace
}  // namespace zeto
