// Every test process runs with HOME and the XDG folders in a private folder of its own, so no test
// can read or write the user's real settings, library, history or keychain files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "support/TestEnvironment.h"

namespace {
QTemporaryDir* root = nullptr;
}

QString zeto::test::privateRoot() { return root ? root->path() : QString(); }

int main(int argc, char** argv) {
    root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/zeto-test-XXXXXX"));
    if (!root->isValid()) {
        std::fprintf(stderr, "cannot make a private test folder\n");
        return 1;
    }
    const QByteArray base = root->path().toLocal8Bit();
    qputenv("HOME", base + "/home");
    qputenv("XDG_CONFIG_HOME", base + "/home/.config");
    qputenv("XDG_DATA_HOME", base + "/home/.local/share");
    qputenv("XDG_CACHE_HOME", base + "/home/.cache");
    QDir().mkpath(root->path() + QStringLiteral("/home"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QCoreApplication::setOrganizationName(QStringLiteral("ZetoReader"));
    QCoreApplication::setApplicationName(QStringLiteral("ZetoReader"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    delete root;
    return status;
}

// Qt, fontconfig and GLib keep process-lifetime allocations that the leak checker reports at exit;
// sanitizer builds of the tests check memory errors, not those.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
