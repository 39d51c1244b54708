// Other applications' selections and clipboard on the real X display: saved and put back whole,
// read within a bounded time, never "restored" from a snapshot that failed.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include "platform/x11/fake/FakeKeySynthesizer.h"
#include "reading/desktop/DesktopFixture.h"

using namespace zeto;

namespace {

constexpr qint64 MiB = 1024 * 1024;

// Another X client owning a selection (see helper/SelectionOwner.cpp for its modes).
class SelectionOwner {
public:
    explicit SelectionOwner(const QStringList& arguments) {
        process.start(ZETO_SELECTION_OWNER, arguments);
    }
    ~SelectionOwner() {
        process.kill();
        process.waitForFinished(5000);
    }
    bool said(const QByteArray& line) {
        output += process.readAllStandardOutput();
        return output.contains(line + "\n");
    }
    bool waitReady() {
        return test::waitUntil([&] { return said("ready"); }, 10000);
    }
    QProcess process;
    QByteArray output;
};

QByteArray binary(qint64 size, int seed) {
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = 2463534242u + quint32(seed);
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x & 0xff);
    }
    return out;
}

QString saved(const QString& name, const QByteArray& bytes) {
    const QString path = test::privateRoot() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// What a separate client gets when it pastes `target` from CLIPBOARD.
QByteArray pasted(const QString& target) {
    QProcess paste;
    paste.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-t"), target});
    QByteArray out;
    test::waitUntil(
        [&] {
            out += paste.readAllStandardOutput();
            return paste.state() == QProcess::NotRunning;
        },
        30000);
    return out + paste.readAllStandardOutput();
}

// Several formats, binary ones among them, small and large enough to travel in increments both
// ways: a separate client pastes each back exactly as the owner offered it.
TEST(ClipboardDesktop, AnotherApplicationsClipboardComesBackByteForByte) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    test::Desktop desktop;
    const QList<std::pair<QString, QByteArray>> formats = {
        {QStringLiteral("image/png"), binary(4096, 1)},
        {QStringLiteral("application/x-zeto-600k"), binary(600 * 1024, 2)},
        {QStringLiteral("application/x-zeto-20m"), binary(20 * MiB, 3)},
        {QStringLiteral("UTF8_STRING"), QStringLiteral(u"before ✓ שלום").toUtf8()},
    };
    QStringList arguments{QStringLiteral("CLIPBOARD"), QStringLiteral("serve")};
    for (const auto& [target, bytes] : formats)
        arguments << target + QLatin1Char('=') + saved(QString(target).replace('/', '_'), bytes);
    SelectionOwner owner(arguments);
    ASSERT_TRUE(owner.waitReady());

    test::SelectionWindow window(QStringLiteral("copy me please"), 0, 7);
    ASSERT_TRUE(window.waitReady());
    EXPECT_EQ(test::copyFrom(desktop, window), QStringLiteral("copy me"));
    EXPECT_TRUE(test::waitUntil([&] { return owner.said("lost"); }));

    for (const auto& [target, bytes] : formats) {
        SCOPED_TRACE(target.toStdString());
        const QByteArray back = pasted(target);
        EXPECT_EQ(back.size(), bytes.size());
        EXPECT_TRUE(back == bytes);
    }
    // Serving the large one did not cost the connection.
    EXPECT_EQ(desktop.x->text(), QStringLiteral(u"before ✓ שלום"));
}

// An owner that cannot be read whole in time keeps what the Copy put there: the clipboard is not
// emptied in the name of putting it back.
TEST(ClipboardDesktop, AClipboardThatCannotBeSavedKeepsTheCopy) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    test::Desktop desktop;
    SelectionOwner owner(
        {QStringLiteral("CLIPBOARD"), QStringLiteral("targets"), QStringLiteral("120")});
    ASSERT_TRUE(owner.waitReady());
    test::SelectionWindow window(QStringLiteral("copy me please"), 0, 7);
    ASSERT_TRUE(window.waitReady());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(test::copyFrom(desktop, window), QStringLiteral("copy me"));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(desktop.x->text(), QStringLiteral("copy me"));
}

struct HostileCase {
    const char* name;
    QStringList owner;
    bool snapshot;         // else a PRIMARY text read
    int largeFormats = 0;  // the owner serves this many formats of 30 MiB
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileOwners : public testing::TestWithParam<HostileCase> {};

// Whatever the owner does, one read or one snapshot ends with nothing after its deadline (about
// 1.5 s), and the byte budget holds.
TEST_P(HostileOwners, CostABoundedWait) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    test::Desktop desktop;
    QStringList arguments = GetParam().owner;
    for (int i = 0; i < GetParam().largeFormats; ++i)
        arguments << QStringLiteral("application/x-zeto-%1=").arg(i) +
                         saved(QStringLiteral("large-%1").arg(i), QByteArray(30 * MiB, char(i)));
    SelectionOwner owner(arguments);
    ASSERT_TRUE(owner.waitReady());
    QElapsedTimer clock;
    clock.start();
    if (GetParam().snapshot)
        EXPECT_FALSE(desktop.x->snapshot().has_value());
    else
        EXPECT_FALSE(desktop.x->primaryText().has_value());
    EXPECT_LT(clock.elapsed(), x11::XcbDesktop::kReadDeadlineMs + 1000);
}

INSTANTIATE_TEST_SUITE_P(
    ClipboardDesktop, HostileOwners,
    testing::Values(
        HostileCase{"silentPrimary", {"PRIMARY", "silent"}, false},
        // One byte every 900 ms: each increment beats a per-piece wait, never the deadline.
        HostileCase{"tricklingPrimary", {"PRIMARY", "trickle", "900", "100"}, false},
        HostileCase{"manyFormatsAnsweredNever", {"CLIPBOARD", "targets", "120"}, true},
        // Within the format cap, yet a second each would be half a minute.
        HostileCase{"someFormatsAnsweredNever", {"CLIPBOARD", "targets", "30"}, true},
        // Two million entries naming one format: naming each would be a round trip.
        HostileCase{
            "oneFormatListedTwoMillionTimes", {"CLIPBOARD", "targets", "2000000", "same"}, true},
        HostileCase{"silentClipboard", {"CLIPBOARD", "silent"}, true},
        // 90 MiB in three formats: more than the snapshot's budget.
        HostileCase{"largerThanTheBudget", {"CLIPBOARD", "serve"}, true, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The server closing our connection (here as xkill does) costs one call, not the process's
// selections for the rest of its life.
TEST(ClipboardDesktop, AConnectionTheServerClosedIsOpenedAgain) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    test::Desktop desktop;
    desktop.x->restore({{{"UTF8_STRING", "ours"}}});
    ASSERT_EQ(desktop.x->text(), QStringLiteral("ours"));
    SelectionOwner killer({QStringLiteral("CLIPBOARD"), QStringLiteral("kill-owner")});
    ASSERT_TRUE(killer.process.waitForFinished(10000));
    ASSERT_EQ(killer.process.exitCode(), 0);

    const QString primary = saved(QStringLiteral("primary.txt"), "after the reconnection");
    SelectionOwner owner({QStringLiteral("PRIMARY"), QStringLiteral("serve"),
                          QStringLiteral("UTF8_STRING=") + primary});
    ASSERT_TRUE(owner.waitReady());
    std::optional<QString> text;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            text = desktop.x->primaryText();
            return text.has_value();
        },
        5000));
    EXPECT_EQ(text, QStringLiteral("after the reconnection"));
    EXPECT_TRUE(desktop.x->isConnected());
}

}  // namespace
