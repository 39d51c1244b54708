// The application's windows taken off the screen for captures and put back, on the test
// desktop's window manager: round after round, they come back under the window the user works
// in, which keeps the focus.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>

#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

QByteArray ran(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

QString activeWindow() {
    return QString::fromLatin1(ran(QStringLiteral("xdotool"), {"getactivewindow"}).trimmed());
}

// The window manager's windows from the bottom up (decimal ids).
QStringList stackingOrder() {
    const QByteArray listed =
        ran(QStringLiteral("xprop"), {QStringLiteral("-root"), "_NET_CLIENT_LIST_STACKING"});
    QStringList out;
    for (const QByteArray& hex : listed.mid(listed.indexOf('#') + 1).split(','))
        if (!hex.trimmed().isEmpty())
            out << QString::number(hex.trimmed().toUInt(nullptr, 16));
    return out;
}

// The frame the window manager gave the window: a new one each time it takes the window on.
QString frameOf(const QString& id) {
    const QByteArray tree = ran(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), "-id", id});
    const qsizetype at = tree.indexOf("Parent window id: ");
    return at < 0 ? QString() : QString::fromLatin1(tree.mid(at + 18).split(' ').first());
}

// A window of its own process, on the real display; stopped by its own id when the test ends.
class RoundsWindow {
public:
    explicit RoundsWindow(const QRect& geometry) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral(ZETO_ASIDE_ROUNDS),
                       {QString::number(geometry.x()), QString::number(geometry.y()),
                        QString::number(geometry.width()), QString::number(geometry.height())});
        const QString ready = nextLine().value_or(QString());
        if (ready.startsWith(QStringLiteral("ready ")))
            id_ = ready.mid(6);
    }
    ~RoundsWindow() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    QString id() const { return id_; }
    // One take-off and put-back; true once the window is shown again.
    bool round() {
        process_.write("round\n");
        return nextLine() == QStringLiteral("back");
    }

private:
    std::optional<QString> nextLine(int timeoutMs = 10000) {
        if (!test::waitUntil(
                [&] {
                    output_ += QString::fromUtf8(process_.readAllStandardOutput());
                    return output_.contains(QLatin1Char('\n'));
                },
                timeoutMs))
            return std::nullopt;
        const qsizetype end = output_.indexOf(QLatin1Char('\n'));
        const QString line = output_.left(end);
        output_.remove(0, end + 1);
        return line;
    }

    QProcess process_;
    QString output_;
    QString id_;
};

TEST(OwnWindowsAsideOnTheDesktop, RoundAfterRoundTheWindowsComeBackUnderTheOneInUse) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    RoundsWindow own(QRect(100, 100, 500, 400));
    ASSERT_FALSE(own.id().isEmpty());
    RoundsWindow inUse(QRect(350, 250, 500, 400));
    ASSERT_FALSE(inUse.id().isEmpty());
    const auto underTheOneInUse = [&] {
        const QStringList order = stackingOrder();
        return order.contains(own.id()) && order.contains(inUse.id()) &&
               order.indexOf(own.id()) < order.indexOf(inUse.id()) && activeWindow() == inUse.id();
    };
    ran(QStringLiteral("xdotool"), {"windowactivate", "--sync", inUse.id()});
    ASSERT_TRUE(test::waitUntil(underTheOneInUse, 5000)) << stackingOrder().join(' ').toStdString();

    // The window manager puts a window shown again on top by itself, mostly. Each round is
    // judged once the window manager has taken the window on again, in a frame of its own.
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        const QString frame = frameOf(own.id());
        ASSERT_FALSE(frame.isEmpty());
        ASSERT_TRUE(own.round());
        ASSERT_TRUE(test::waitUntil(
            [&] {
                const QString now = frameOf(own.id());
                return !now.isEmpty() && now != frame && underTheOneInUse();
            },
            3000))
            << "stacking " << stackingOrder().join(' ').toStdString() << ", active "
            << activeWindow().toStdString();
    }
}

}  // namespace
