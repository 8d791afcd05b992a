// Global shortcuts through the portal, on a session bus of the test's own:
// a stand-in portal that binds, one whose user cancels, one that is absent,
// and no portal at all.
#include "core/global_shortcuts.h"
#include "tests/common/stand_in_shortcuts_portal.h"
#include "tests/common/stderr_capture.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The ids are what the portal sends back on a press, and the order is the one in which the bind
// call must list them.
const QList<GlobalShortcuts::Shortcut> SHORTCUTS{{"next-verse", "Next Verse"},
                                                 {"previous-verse", "Previous Verse"}};
const QString APP_ID = "example.hopwell.Nalemi";

// Waits for either final state, for up to 20 s. True only means that the start is over; callers
// still check which state it ended in.
bool settled(const GlobalShortcuts& s)
{
    return QTest::qWaitFor(
        [&] {
            return s.state() == GlobalShortcuts::State::Bound ||
                   s.state() == GlobalShortcuts::State::Unavailable;
        },
        20000);
}
}  // namespace

class TestGlobalShortcuts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
    }

    void binds_both_and_leaves_the_keys_to_the_desktop()
    {
        StandInShortcutsPortal portal("bind");
        QVERIFY(portal.ok());
        GlobalShortcuts shortcuts;
        shortcuts.start(SHORTCUTS, APP_ID, "x11:1a");
        QVERIFY(settled(shortcuts));
        QCOMPARE(shortcuts.state(), GlobalShortcuts::State::Bound);
        // The whole list is compared, so each method is called once and in this order: the app id
        // is registered first, and binding needs the session made before it.
        QCOMPARE(portal.methods(), QStringList({"Register", "CreateSession", "BindShortcuts"}));
        QCOMPARE(portal.last_call("Register").value("app_id").toString(), APP_ID);

        const QJsonObject bind = portal.last_call("BindShortcuts");
        // Only the end of the handle is compared, because the part before it can differ from run
        // to run.
        QVERIFY(bind.value("session").toString().endsWith("/nalemi_session"));
        QCOMPARE(bind.value("parent_window").toString(), QString("x11:1a"));
        const QJsonArray list = bind.value("shortcuts").toArray();
        QCOMPARE(list.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QJsonObject s = list.at(i).toObject();
            QCOMPARE(s.value("id").toString(), SHORTCUTS[i].id);
            const QJsonObject info = s.value("info").toObject();
            QCOMPARE(info.value("description").toString(), SHORTCUTS[i].description);
            // No key of ours: the desktop picks.
            QVERIFY2(!info.contains("preferred_trigger"), qPrintable(info.keys().join(',')));
        }
        // What the desktop reported.
        QCOMPARE(shortcuts.triggers().value("next-verse"), QString("Ctrl+Alt+N"));
        QCOMPARE(shortcuts.triggers().value("previous-verse"), QString("Ctrl+Alt+P"));
    }

    void a_press_of_its_own_session_is_passed_on()
    {
        StandInShortcutsPortal portal("bind");
        QVERIFY(portal.ok());
        GlobalShortcuts shortcuts;
        QSignalSpy activated(&shortcuts, &GlobalShortcuts::activated);
        shortcuts.start(SHORTCUTS, APP_ID, QString());
        QVERIFY(settled(shortcuts));

        // Another program's session, and an id not ours: neither counts.
        portal.activate("next-verse", false);
        portal.activate("quit");
        portal.activate("previous-verse");
        // The two presses that must be dropped were sent first. Had either been passed on, it
        // would be the first one recorded, in place of previous-verse.
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated.first().first().toString(), QString("previous-verse"));
        portal.activate("next-verse");
        QTRY_COMPARE(activated.count(), 2);
        QCOMPARE(activated.last().first().toString(), QString("next-verse"));
    }

    // Without the portal nothing changes, and nothing is said.
    void no_portal_is_silent_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("no session bus named") << "no bus";
        QTest::newRow("no portal on the bus") << "";
        QTest::newRow("a portal without the interface") << "absent";
        QTest::newRow("the user cancels") << "cancel";
    }
    void no_portal_is_silent()
    {
        QFETCH(QString, mode);
        std::unique_ptr<StandInShortcutsPortal> portal;
        // Neither the environment nor the runtime directory names a bus: none
        // is asked for, where asking could start one.
        const QByteArray bus_address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const QByteArray runtime_dir = qgetenv("XDG_RUNTIME_DIR");
        QTemporaryDir empty_runtime;
        // QVERIFY and QCOMPARE return from the function on failure, so a guard puts the
        // environment back on every way out.
        const auto restore = qScopeGuard([&] {
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus_address);
            qputenv("XDG_RUNTIME_DIR", runtime_dir);
        });
        if (mode == "no bus") {
            // The connection made in initTestCase stays open, so this row rests on the class
            // looking at the environment for itself. XDG_RUNTIME_DIR is changed too, since the bus
            // socket is commonly looked for there when no address is set.
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(empty_runtime.path()));
        } else if (!mode.isEmpty()) {
            portal = std::make_unique<StandInShortcutsPortal>(mode);
            QVERIFY(portal->ok());
        }
        StderrCapture err;
        // Any Qt warning fails the test, and the capture covers what reaches stderr by another
        // way. Both are in place before the object is made, so its whole start is covered.
        QTest::failOnWarning(QRegularExpression(".*"));
        GlobalShortcuts shortcuts;
        QSignalSpy activated(&shortcuts, &GlobalShortcuts::activated);
        shortcuts.start(SHORTCUTS, APP_ID, QString());
        QVERIFY(settled(shortcuts));
        // All four modes end in the same state, a cancel by the user included, and none of them
        // leaves start() waiting.
        QCOMPARE(shortcuts.state(), GlobalShortcuts::State::Unavailable);
        QCOMPARE(err.finish(), QString());
        QCOMPARE(activated.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestGlobalShortcuts)
#include "test_global_shortcuts.moc"
