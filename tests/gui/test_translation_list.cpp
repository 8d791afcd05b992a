// The translation lists of the control bar and of the Settings dialog: the
// entries without a file are greyed, cannot be picked, and say why.
#include "dialogs/theme.h"
#include "dialogs/translation_entries.h"
#include "tests/gui/gui_test_base.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>

namespace {
const QString TIP = QString::fromLatin1(translation_entries::NOT_INSTALLED_TIP);

// Each entry as "name", with " (greyed)" when it cannot be picked, and its tooltip.
QStringList entries(const QComboBox* list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row) {
        const QModelIndex i = list->model()->index(row, 0);
        QString e = i.data().toString();
        if (!(i.flags() & Qt::ItemIsEnabled))
            e += " (greyed)";
        const QString tip = i.data(Qt::ToolTipRole).toString();
        if (!tip.isEmpty())
            e += " | " + tip;
        out << e;
    }
    return out;
}

// The 52 entries, those in `installed` as they are, the others greyed.
QStringList expected_entries(const QStringList& installed)
{
    QStringList out;
    for (const QString& name : verse::bible_versions_list())
        out << (installed.contains(name) ? name : name + " (greyed) | " + TIP);
    return out;
}

// The lightest pixel of a rectangle of the screen, as grey level.
int lightest(const QRect& global)
{
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
                            .toImage();
    int best = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            best = qMax(best, qGray(shot.pixel(x, y)));
    return best;
}

// Runs `look` on the translation list of `place`: the control bar's, or the
// Settings dialog's, opened from the menu and closed after. `look` must not
// assert. False when the dialog did not appear.
bool with_list(VerseWindow& w, const QString& place, const std::function<void(QComboBox*)>& look)
{
    if (place == "control bar") {
        look(version_dropdown(w));
        return true;
    }
    return drive_modal([&] { action(w, "settings_action")->trigger(); },
                       [&](QWidget* dialog) {
                           look(part<QComboBox>(*dialog, "version_dropdown"));
                           static_cast<QDialog*>(dialog)->reject();
                       });
}

// The global rectangle of a list entry in the open list, scrolled into view.
QRect entry_rect(QComboBox* list, int row)
{
    QAbstractItemView* view = list->view();
    const QModelIndex index = list->model()->index(row, 0);
    view->scrollTo(index);
    const QRect r = view->visualRect(index);
    return QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size());
}

int row_of(const QString& name) { return int(verse::bible_versions_list().indexOf(name)); }
}  // namespace

class TestTranslationList : public GuiTestBase {
    Q_OBJECT

    void write_settings_naming(const QString& version)
    {
        write_file("settings.json",
                   QString("{\"default_bible_version\": \"%1\"}").arg(version).toUtf8());
    }

private slots:
    // The program's own look: the greyed entries' colour is the theme's.
    void initTestCase() { theme::apply_dark_theme(*qApp); }

    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_fixture_translation("web");
        write_verse_list({"John 3:16"});
    }

    void entries_without_a_file_are_greyed_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("list_tip");
        for (const char* place : {"control bar", "Settings dialog"}) {
            QTest::addRow("%s, KJV stored", place) << QString(place) << QString("KJV") << QString();
            // A stored setting may name a translation without a file: it is
            // still the current entry, and the closed list says why it is grey.
            QTest::addRow("%s, NET stored", place) << QString(place) << QString("NET") << TIP;
        }
    }

    void entries_without_a_file_are_greyed()
    {
        QFETCH(QString, place);
        QFETCH(QString, stored);
        QFETCH(QString, list_tip);
        write_settings_naming(stored);
        auto w = make_window();
        QStringList seen;
        QString current, tip;
        QVERIFY(with_list(*w, place, [&](QComboBox* list) {
            seen = entries(list);
            current = list->currentText();
            tip = list->toolTip();
        }));
        QCOMPARE(seen, expected_entries({"KJV", "WEB"}));
        QCOMPARE(current, stored);
        QCOMPARE(tip, list_tip);
    }

    void greyed_entries_look_grey_and_tell_why_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("control bar") << QString("control bar");
        QTest::newRow("Settings dialog") << QString("Settings dialog");
    }

    void greyed_entries_look_grey_and_tell_why()
    {
        QFETCH(QString, place);
        write_settings_naming("KJV");
        auto w = make_window();
        int installed_text = -1, greyed_text = -1;
        QString tip_shown;
        QVERIFY(with_list(*w, place, [&](QComboBox* list) {
            list->showPopup();
            if (!QTest::qWaitFor([&] { return list->view()->isVisible(); }))
                return;
            // WEB has a file, KJV_Strongs has none; neither is the current entry.
            // Each is measured once its text is painted: lighter than any
            // background of the theme.
            const QRect installed = entry_rect(list, row_of("WEB"));
            if (QTest::qWaitFor([&] { return lightest(installed) > 100; }))
                installed_text = lightest(installed);
            const QRect greyed = entry_rect(list, row_of("KJV_Strongs"));
            if (QTest::qWaitFor([&] { return lightest(greyed) > 100; }))
                greyed_text = lightest(greyed);
            // The pointer resting on the entry.
            QWidget* viewport = list->view()->viewport();
            const QPoint at = viewport->mapFromGlobal(greyed.center());
            QHelpEvent help(QEvent::ToolTip, at, greyed.center());
            QApplication::sendEvent(viewport, &help);
            if (QTest::qWaitFor([] { return QToolTip::isVisible(); }))
                tip_shown = QToolTip::text();
            QToolTip::hideText();
            list->hidePopup();
        }));
        // White text against the theme's grey for what cannot be picked.
        QVERIFY2(installed_text > 240, qPrintable(QString::number(installed_text)));
        QVERIFY2(greyed_text >= 0 && greyed_text < 200, qPrintable(QString::number(greyed_text)));
        QCOMPARE(tip_shown, TIP);
    }

    void keys_pass_over_greyed_entries()
    {
        write_settings_naming("KJV");
        auto w = make_window();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QComboBox* list = version_dropdown(*w);
        list->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentText(), QString("WEB"));
        QCOMPARE(Hooks::current_version(*w), QString("WEB"));
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentText(), QString("KJV"));
        // Typing a greyed entry's first letter does not pick it either.
        QTest::keyClick(list, Qt::Key_N);
        QCOMPARE(list->currentText(), QString("KJV"));
    }

    void a_click_on_a_greyed_entry_picks_nothing()
    {
        write_settings_naming("KJV");
        auto w = make_window();
        QComboBox* list = version_dropdown(*w);
        list->showPopup();
        QTRY_VERIFY(list->view()->isVisible());
        const QRect greyed = entry_rect(list, row_of("NET"));
        QWidget* viewport = list->view()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFromGlobal(greyed.center()));
        QCOMPARE(list->currentText(), QString("KJV"));
        QCOMPARE(Hooks::current_version(*w), QString("KJV"));
        list->hidePopup();
    }

    void a_file_added_while_running_can_be_picked()
    {
        write_settings_naming("KJV");
        auto w = make_window();
        QComboBox* list = version_dropdown(*w);
        QVERIFY(entries(list).contains("NET (greyed) | " + TIP));
        write_fixture_translation("net");
        list->showPopup();
        QTRY_VERIFY(list->view()->isVisible());
        QCOMPARE(entries(list), expected_entries({"KJV", "NET", "WEB"}));
        const QRect net = entry_rect(list, row_of("NET"));
        QWidget* viewport = list->view()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFromGlobal(net.center()));
        QTRY_COMPARE(list->currentText(), QString("NET"));
        QCOMPARE(Hooks::current_version(*w), QString("NET"));
        QTRY_COMPARE(verse_label(*w)->text(), QString("For God so loved the world\n\n- John 3:16"));
    }
};

QTEST_MAIN(TestTranslationList)
#include "test_translation_list.moc"
