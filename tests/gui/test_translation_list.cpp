// The translation lists of the control bar and of the Settings dialog: the
// entries without a file are greyed, cannot be picked, and say why.
#include "dialogs/theme.h"
#include "dialogs/translation_entries.h"
#include "tests/gui/gui_test_base.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QListView>
#include <QScreen>
#include <QTest>
#include <QToolTip>

namespace {
const QString TIP = QString::fromLatin1(translation_entries::NOT_INSTALLED_TIP);

// Each row as "name", with " (greyed)" when it cannot be picked, and its
// tooltip; the separator as "----".
QStringList entries(const QComboBox* list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row) {
        const QModelIndex i = list->model()->index(row, 0);
        if (i.data(Qt::AccessibleDescriptionRole).toString() == "separator") {
            out << "----";
            continue;
        }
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

// The 52 entries, those in `installed` first as they are, then a separator,
// then the others greyed, each group in catalogue order.
QStringList expected_entries(const QStringList& installed)
{
    QStringList first, rest;
    for (const QString& name : verse::bible_versions_list())
        if (installed.contains(name))
            first << name;
        else
            rest << name + " (greyed) | " + TIP;
    return first + QStringList{"----"} + rest;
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

// The row of an entry in the list as it is ordered now.
int row_of(const QComboBox* list, const QString& name) { return list->findText(name); }

// The verse box's text for John 3:16 in the fixture translation.
const QString JOHN_3_16 = "For God so loved the world\n\n- John 3:16";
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
            const QRect installed = entry_rect(list, row_of(list, "WEB"));
            if (QTest::qWaitFor([&] { return lightest(installed) > 100; }))
                installed_text = lightest(installed);
            const QRect greyed = entry_rect(list, row_of(list, "KJV_Strongs"));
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
        const QRect greyed = entry_rect(list, row_of(list, "NET"));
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
        const QRect net = entry_rect(list, row_of(list, "NET"));
        QWidget* viewport = list->view()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFromGlobal(net.center()));
        QTRY_COMPARE(list->currentText(), QString("NET"));
        QCOMPARE(Hooks::current_version(*w), QString("NET"));
        QTRY_COMPARE(verse_label(*w)->text(), JOHN_3_16);
    }
    void the_catalogue_order_stays_in_the_settings_file()
    {
        // Listed after the installed entries, a choice is still stored by name.
        write_settings_naming("KJV");
        auto w = make_window();
        write_fixture_translation("spanish");
        QComboBox* list = version_dropdown(*w);
        list->showPopup();
        QTRY_VERIFY(list->view()->isVisible());
        QCOMPARE(entries(list).mid(0, 4), (QStringList{"KJV", "WEB", "Spanish", "----"}));
        list->hidePopup();
        list->setCurrentText("Spanish");
        QCOMPARE(Hooks::current_version(*w), QString("Spanish"));
        QVERIFY(read_file("settings.json").contains("\"default_bible_version\": \"Spanish\""));
        QCOMPARE(verse::bible_versions_list().indexOf("Spanish"), 47);
    }

    void a_missing_translation_is_named_in_the_box()
    {
        write_settings_naming("UKJV");
        auto w = make_window();
        const QString named = "UKJV is not installed. See Adding translations in the manual.";
        QCOMPARE(verse_label(*w)->text(), named);
        // Nothing in the box counts as a verse.
        QVERIFY(!Hooks::current_passage_text(*w));
        for (const char* copy : {"copy_passage_action", "copy_reference_action"}) {
            QGuiApplication::clipboard()->setText("stale");
            action(*w, copy)->trigger();
            QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        }
        file_answers << path("current.xlsx");
        action(*w, "export_current_action")->trigger();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.last().text, QString("No verse is currently displayed."));
        QVERIFY(!file_exists("current.xlsx"));
        // Every next verse says the same, and the timer keeps looking.
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QCOMPARE(verse_label(*w)->text(), named);
        QVERIFY(update_timer(*w)->isActive());
        // Once the file is there, the next verse comes from it.
        write_fixture_translation("ukjv");
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QCOMPARE(verse_label(*w)->text(), JOHN_3_16);
        QCOMPARE(Hooks::current_passage_text(*w).value_or(QString()),
                 QString("For God so loved the world"));
    }

    void a_translation_removed_while_running_is_named()
    {
        write_settings_naming("KJV");
        auto w = make_window();
        QCOMPARE(verse_label(*w)->text(), JOHN_3_16);
        QVERIFY(QFile::remove(path("kjv.json")));
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QCOMPARE(verse_label(*w)->text(),
                 QString("KJV is not installed. See Adding translations in the manual."));
        QVERIFY(!Hooks::current_passage_text(*w));
        QVERIFY(verse_box_centred(*w));
    }

    void reset_then_save_selects_an_installed_translation_data()
    {
        QTest::addColumn<bool>("default_installed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the default installed") << true << QString("UKJV");
        QTest::newRow("the default missing") << false << QString("KJV");
    }

    void reset_then_save_selects_an_installed_translation()
    {
        QFETCH(bool, default_installed);
        QFETCH(QString, expected);
        write_settings_naming("WEB");
        if (default_installed)
            write_fixture_translation("ukjv");
        auto w = make_window();
        QVERIFY(drive_modal(
            [&] { action(*w, "settings_action")->trigger(); },
            [&](QWidget* dialog) {
                QTest::mouseClick(part<QPushButton>(*dialog, "reset_button"), Qt::LeftButton);
                QTest::mouseClick(part<QPushButton>(*dialog, "save_button"), Qt::LeftButton);
            }));
        QCOMPARE(version_dropdown(*w)->currentText(), expected);
        QCOMPARE(verse_label(*w)->text(), JOHN_3_16);
        const QByteArray stored = "\"default_bible_version\": \"" + expected.toLatin1() + "\"";
        QVERIFY(read_file("settings.json").contains(stored));
    }

    void greyed_entries_are_disabled_for_assistive_technology_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("control bar") << QString("control bar");
        QTest::newRow("Settings dialog") << QString("Settings dialog");
    }

    void greyed_entries_are_disabled_for_assistive_technology()
    {
        QFETCH(QString, place);
        write_settings_naming("KJV");
        auto w = make_window();
        // Each child of the open list as "name", " (disabled)", or "----"
        // for the separator; and whether the dropdown leads to that list.
        QStringList seen;
        bool reached_from_dropdown = false;
        QStringList actions_of_greyed, actions_of_installed;
        QVERIFY(with_list(*w, place, [&](QComboBox* list) {
            list->showPopup();
            if (!QTest::qWaitFor([&] { return list->view()->isVisible(); }))
                return;
            QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list->view());
            QAccessibleInterface* dropdown = QAccessible::queryAccessibleInterface(list);
            reached_from_dropdown = dropdown && view && dropdown->child(0) == view;
            for (int i = 0; view && i < view->childCount(); ++i) {
                QAccessibleInterface* entry = view->child(i);
                if (entry->role() == QAccessible::Separator) {
                    seen << "----";
                    continue;
                }
                QString e = entry->text(QAccessible::Name);
                if (entry->state().disabled)
                    e += " (greyed)";
                const QString why = entry->text(QAccessible::Description);
                if (!why.isEmpty())
                    e += " | " + why;
                seen << e;
                if (e.startsWith("NET ") && entry->actionInterface())
                    actions_of_greyed = entry->actionInterface()->actionNames();
                if (e == "WEB" && entry->actionInterface())
                    actions_of_installed = entry->actionInterface()->actionNames();
                if (view->indexOfChild(entry) != i)
                    seen << "wrong index";
            }
            list->hidePopup();
        }));
        QVERIFY(reached_from_dropdown);
        QCOMPARE(seen, expected_entries({"KJV", "WEB"}));
        QCOMPARE(actions_of_greyed, QStringList());
        QCOMPARE(actions_of_installed, QStringList{QAccessibleActionInterface::pressAction()});
    }

    void pressing_an_entry_through_assistive_technology_picks_it()
    {
        write_settings_naming("KJV");
        auto w = make_window();
        QComboBox* list = version_dropdown(*w);
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list->view());
        QVERIFY(view);
        QAccessibleInterface* web = view->child(row_of(list, "WEB"));
        QVERIFY(web && web->actionInterface());
        web->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(list->currentText(), QString("WEB"));
        QCOMPARE(Hooks::current_version(*w), QString("WEB"));
        // A greyed one offers nothing to press, and pressing anyway does nothing.
        QAccessibleInterface* net = view->child(row_of(list, "NET"));
        QVERIFY(net && net->actionInterface());
        net->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(list->currentText(), QString("WEB"));
    }
    void the_separator_shows_only_between_two_groups()
    {
        write_settings_naming("KJV");
        auto w = make_window();
        QComboBox* list = version_dropdown(*w);
        auto* view = qobject_cast<QListView*>(list->view());
        QVERIFY(view);
        const auto separator_hidden = [&] {
            for (int row = 0; row < list->count(); ++row)
                if (entries(list)[row] == "----")
                    return view->isRowHidden(row);
            return false;
        };
        QVERIFY(!separator_hidden());
        // With no file left, every entry is greyed and there is nothing to part.
        QVERIFY(QFile::remove(path("kjv.json")));
        QVERIFY(QFile::remove(path("web.json")));
        list->showPopup();
        QTRY_VERIFY(list->view()->isVisible());
        QVERIFY(separator_hidden());
        QCOMPARE(list->currentText(), QString("KJV"));
        list->hidePopup();
    }
};

QTEST_MAIN(TestTranslationList)
#include "test_translation_list.moc"
