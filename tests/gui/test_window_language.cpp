// The main window in other languages: Spanish in its controls, its entries
// of the "+" menu, its message boxes and the Settings dialog; settings.json
// and preferences.json the same whichever language wrote them; and every
// text whole at 800x650, in Spanish and in a pseudo-translation 40% longer
// than English.
#include "dialogs/picture_folders_dialog.h"
#include "dialogs/settings_dialog.h"
#include "tests/common/layout_check.h"
#include "tests/gui/gui_test_base.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

// Adjacent string literals are joined at compile time, so both directory macros must expand to
// plain literals. The .qm is what the Spanish tests load; the .ts serves only as the source of the
// pseudo-translation.
const QString SPANISH_QM = QStringLiteral(UI_TRANSLATIONS_DIR "/nalemi_es.qm");
const QString SPANISH_TS = QStringLiteral(TS_DIR "/nalemi_es.ts");

}  // namespace

// A test loads its language first and makes its window or dialog afterwards, so the widgets are
// built with that language in place. Locals are destroyed in reverse order, so the language also
// outlives them; keep the declarations in this order.
class TestWindowLanguage : public GuiTestBase {
    Q_OBJECT

    QTemporaryDir pseudo_dir;
    // Path of the compiled pseudo-translation, set once in initTestCase and read by
    // language(true). The file is meant to live in pseudo_dir, which is deleted with the test
    // object.
    QString pseudo_qm;

    // The caller owns the result and holds it for as long as it needs the language. Callers check
    // its `loaded` member before comparing texts, so a .qm that fails to load is reported as that
    // and not as a wrong word.
    std::unique_ptr<layout_check::Language> language(bool pseudo)
    {
        return std::make_unique<layout_check::Language>(pseudo ? pseudo_qm : SPANISH_QM,
                                                        pseudo ? QString() : QStringLiteral("es"));
    }

    // The window at 800x650, its smallest.
    std::unique_ptr<VerseWindow> smallest_window()
    {
        auto w = make_window();
        w->resize(800, 650);
        // The window system may apply a resize late, so this waits for it. QVERIFY cannot be used
        // in a function that returns a value, hence the warning; texts_show_whole compares the
        // size again before it measures.
        if (!QTest::qWaitFor([&] { return w->size() == QSize(800, 650); }))
            qWarning("the window is %dx%d", w->width(), w->height());
        return w;
    }

    // Opens Settings from the menu, lets `act` work on it, then presses `button`.
    bool in_settings(VerseWindow& w, const std::function<void(SettingsDialog&)>& act,
                     const char* button = "save_button")
    {
        // The first function opens the dialog, the second works on it while it is open. A false
        // result is what callers report as Settings not having opened.
        return drive_modal([&] { action(w, "settings_action")->trigger(); },
                           [&](QWidget* m) {
                               auto* d = qobject_cast<SettingsDialog*>(m);
                               if (!d)
                                   return;
                               // A failed QVERIFY or QCOMPARE inside `act` returns from `act`
                               // alone, so the button below is still pressed after it.
                               act(*d);
                               QTest::mouseClick(part<QPushButton>(*d, button), Qt::LeftButton);
                           });
    }

    // The users' steps of a session, through the control bar, the menu and
    // every dropdown of Settings, picked by place, not by text: the
    // settings.json the first steps leave, then settings.json and
    // preferences.json as Settings leaves them.
    QByteArray session_settings(bool spanish)
    {
        // Both sessions start from the same files. Without the reset the second would begin with
        // what the first one stored, and the comparison would mean nothing.
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings("  \"logo_position\": \"Top Left\"");
        write_verse_list({"John 3:16", "Psalms 23:1"});
        // Stays null for the English session. It is declared before the window so that it is
        // destroyed after it.
        std::unique_ptr<layout_check::Language> loaded;
        if (spanish)
            loaded = language(false);
        auto w = make_window();
        // A fixed geometry for both sessions, so that nothing stored about the window's place or
        // size can differ between them.
        w->setGeometry(QRect(40, 60, 820, 660));
        // The caller expects index 4 to be stored as "1 hour" and font index 5 as "Georgia".
        // Indexes work in both languages, where a search by text would need a different word in
        // each.
        update_interval_dropdown(*w)->setCurrentIndex(4);
        font_dropdown(*w)->setCurrentIndex(5);
        action(*w, "transparency_action")->trigger();
        action(*w, "control_bar_action")->trigger();
        // Read before Settings opens, because the interval picked there replaces "1 hour" with "6
        // hours" under the same key. The returned bytes hold both states, one after the other.
        const QByteArray before_settings = read_file("settings.json");
        const bool shown = in_settings(*w, [](SettingsDialog& d) {
            // What the caller expects these places to store: interval 5 is "6 hours", automatic
            // update 1 is false, opacity 0 is 60, format 1 is "png", resolution 1 is "1024x768
            // (XGA)", logo 2 is "Bottom Left", box 6 is "Bottom Right", text size 3 is 110 and fit
            // 2 is "Fit". Reordering a dropdown's entries breaks these pairs.
            const std::pair<const char*, int> picks[] = {
                {"interval_dropdown", 5},        {"auto_update_dropdown", 1},
                {"overlay_opacity_dropdown", 0}, {"minimize_to_tray_dropdown", 0},
                {"format_dropdown", 1},          {"resolution_dropdown", 1},
                {"logo_position_dropdown", 2},   {"box_position_dropdown", 6},
                {"text_size_dropdown", 3},       {"picture_fit_dropdown", 2},
            };
            for (const auto& [name, index] : picks)
                part<QComboBox>(d, name)->setCurrentIndex(index);
        });
        if (!shown)
            qWarning("Settings did not open");
        // Closed before the last read, so that whatever closing writes is part of the comparison
        // too.
        w->close();
        return before_settings + "\n" + read_file("settings.json") + "\n" +
               read_file("preferences.json");
    }

    // Settings over the window at its smallest, with the most text it shows:
    // a contrast warning and the longest summary of the picture folders.
    // Checks that the dialog fits the window, then lays its fields out whole,
    // at the width they have, to measure every text whether scrolled to or not.
    QStringList settings_cut_texts()
    {
        // The two greys are almost alike: by the WCAG formula their contrast is about 1.26 to 1,
        // which is what should bring up the warning. The file is written before the window is
        // made.
        const QByteArray folder = dir->path().toUtf8();
        write_file("preferences.json",
                   "{\n  \"text_colour\": \"#777777\",\n  \"box_colour\": \"#888888\",\n"
                   "  \"picture_folders\": [\"" +
                       folder + "\", \"" + folder +
                       "/b\"],\n"
                       "  \"include_bundled_pictures\": false\n}\n");
        auto w = smallest_window();
        // Collects one line for each problem, since this function returns a value and cannot use
        // QVERIFY itself. An empty list means that everything fits.
        QStringList cut;
        QSize size;
        const bool shown = in_settings(
            *w,
            [&](SettingsDialog& d) {
                // Taken before anything else, because the dialog is stretched further down and the
                // check against the window needs the size it opened with.
                size = d.size();
                auto* scroll = part<QScrollArea>(d, "scroll_area");
                // The bar has to be there already: it takes part of the width, and the fields are
                // to be measured at the width they have beside it.
                QVERIFY(scroll->verticalScrollBar()->isVisible());
                // isVisibleTo asks whether the label is hidden within the dialog, not whether it
                // is scrolled into view.
                if (!part<QLabel>(d, "contrast_label")->isVisibleTo(&d))
                    cut << QStringLiteral("contrast_label not shown");
                // The bar stays where it was; only the height grows.
                scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                // Grows the dialog by the part of the fields that does not fit. With fields 900
                // high in a viewport of 400 it becomes 500 higher. If the bar were allowed to
                // vanish then, the fields would widen and a text cut at the real width could pass.
                d.setFixedHeight(d.height() + scroll->widget()->height() -
                                 scroll->viewport()->height());
                // The new layout comes with later events. QTRY_COMPARE runs the event loop until
                // nothing is left to scroll, and only then are the texts measured.
                QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
                cut << layout_check::cut_texts(&d);
            },
            "cancel_button");
        if (!shown)
            cut << QStringLiteral("Settings did not open");
        // If Settings never opened, `size` is still the default QSize of -1x-1, so this adds no
        // second, misleading line.
        if (size.width() > 800 || size.height() > 650)
            cut << QStringLiteral("the dialog is %1x%2, the window 800x650")
                       .arg(size.width())
                       .arg(size.height());
        return cut;
    }

private slots:
    // Runs once, before the first test, so the pseudo-translation is built a single time for all
    // rows. If it fails here, Qt Test runs none of the tests, and `error` tells the reason.
    void initTestCase()
    {
        QVERIFY(pseudo_dir.isValid());
        QString error;
        pseudo_qm = layout_check::make_pseudo_translation(SPANISH_TS, QStringLiteral(LRELEASE),
                                                          pseudo_dir.path(), &error);
        QVERIFY2(!pseudo_qm.isEmpty(), qPrintable(error));
    }
    // Runs before each test and again before each row of its data, so no row sees the files
    // another one left. Tests that need other settings write over these before they make their
    // window.
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings("  \"default_update_interval\": \"12 hours\"");
        write_verse_list({"John 3:16"});
    }

    // The words are Spanish; the stored values and names behind them are not.
    void spanish_control_bar()
    {
        auto spanish = language(false);
        QVERIFY(spanish->loaded);
        auto w = make_window();
        QCOMPARE(save_button(*w)->text(), QStringLiteral("Guardar captura"));
        QCOMPARE(generate_button(*w)->text(), QStringLiteral("Generar versículo"));
        // The spoken name is compared with the button's own text, so the two cannot drift apart in
        // a translation.
        QCOMPARE(save_button(*w)->accessibleName(), save_button(*w)->text());
        QCOMPARE(menu_button(*w)->accessibleName(), QStringLiteral("Menú"));
        QCOMPARE(update_interval_dropdown(*w)->accessibleName(),
                 QStringLiteral("Intervalo de actualización"));

        // The stored "12 hours", shown in Spanish and running as 12 hours.
        QComboBox* intervals = update_interval_dropdown(*w);
        QCOMPARE(intervals->currentText(), QStringLiteral("12 horas"));
        // 12 hours x 60 x 60 x 1000 = 43200000 milliseconds. A Spanish text taken for the stored
        // value would not give this interval.
        QCOMPARE(update_timer(*w)->interval(), 43200000);
        QCOMPARE(intervals->itemText(0), QStringLiteral("30 segundos"));
        // findText searches the texts as shown. If the entry is missing it gives -1, no entry is
        // chosen, and the checks below fail. 5 minutes are 5 x 60 x 1000 = 300000 milliseconds.
        intervals->setCurrentIndex(intervals->findText(QStringLiteral("5 minutos")));
        QCOMPARE(update_timer(*w)->interval(), 300000);
        QCOMPARE(Hooks::settings(*w).update_interval, QStringLiteral("5 minutes"));
        QVERIFY(read_file("settings.json").contains("\"5 minutes\""));

        // Font families and translations go by their own names.
        QCOMPARE(font_dropdown(*w)->currentText(), QStringLiteral("Trebuchet MS"));
        QCOMPARE(version_dropdown(*w)->currentText(), QStringLiteral("KJV"));
        // On a dropdown that is not editable, setCurrentText picks the entry with that text and
        // changes nothing when there is none, which the next line would show.
        font_dropdown(*w)->setCurrentText(QStringLiteral("Georgia"));
        QCOMPARE(Hooks::verse_font(*w).family(), QStringLiteral("Georgia"));

        // The menu's entries that are the window's own parts.
        QCOMPARE(action(*w, "full_screen_action")->text(), QStringLiteral("Pantalla completa"));
        QCOMPARE(action(*w, "set_background_action")->text(),
                 QStringLiteral("Usar como fondo de escritorio"));
    }

    // Whoever speaks which language, the same steps write the same bytes.
    void settings_file_is_the_same_in_any_language()
    {
        const QByteArray english = session_settings(false);
        const QByteArray spanish = session_settings(true);
        // Equal bytes alone would prove little, as steps without effect would also leave equal
        // files. These lines show that the steps were stored: "1 hour" comes from the reading
        // before Settings, "6 hours" from the one after it.
        QVERIFY(english.contains("\"default_update_interval\": \"1 hour\""));
        QVERIFY(english.contains("\"default_font\": \"Georgia\""));
        QVERIFY(english.contains("\"default_update_interval\": \"6 hours\""));
        QVERIFY(english.contains("\"auto_update_enabled\": false"));
        QVERIFY(english.contains("\"overlay_opacity\": 60"));
        QVERIFY(english.contains("\"default_image_format\": \"png\""));
        QVERIFY(english.contains("\"default_screenshot_resolution\": \"1024x768 (XGA)\""));
        QVERIFY(english.contains("\"logo_position\": \"Bottom Left\""));
        QVERIFY(english.contains("\"box_position\": \"Bottom Right\""));
        QVERIFY(english.contains("\"text_size\": 110"));
        QVERIFY(english.contains("\"picture_fit\": \"Fit\""));
        // Compares everything at once, including keys not named above, such as the one behind the
        // minimize to tray dropdown.
        QCOMPARE(spanish, english);
    }

    // Settings in Spanish: its words, the stored values shown in Spanish, and
    // what is picked by its Spanish text stored in English.
    void spanish_settings_dialog()
    {
        auto spanish = language(false);
        QVERIFY(spanish->loaded);
        // Replaces the settings from init. It has to come before the window is made for the dialog
        // to show these values.
        write_settings("  \"default_update_interval\": \"12 hours\",\n"
                       "  \"logo_position\": \"Top Left\",\n"
                       "  \"overlay_opacity\": 70");
        auto w = make_window();
        const bool shown = in_settings(*w, [](SettingsDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Configuración | Nalemi"));
            QCOMPARE(part<QPushButton>(d, "save_button")->text(), QStringLiteral("Guardar"));
            QCOMPARE(part<QPushButton>(d, "cancel_button")->text(), QStringLiteral("Cancelar"));
            QCOMPARE(part<QPushButton>(d, "picture_folders_button")->text(),
                     QStringLiteral("Carpetas de imágenes…"));
            QComboBox* intervals = part<QComboBox>(d, "interval_dropdown");
            QCOMPARE(intervals->currentText(), QStringLiteral("12 horas"));
            QCOMPARE(intervals->accessibleName(),
                     QStringLiteral("Intervalo de actualización predeterminado"));
            QCOMPARE(part<QComboBox>(d, "logo_position_dropdown")->currentText(),
                     QStringLiteral("Arriba a la izquierda"));
            QCOMPARE(part<QComboBox>(d, "auto_update_dropdown")->currentText(),
                     QStringLiteral("Sí"));
            // The space before the percent sign is a no-break space, U+00A0. An ordinary space
            // would not compare equal.
            QCOMPARE(part<QComboBox>(d, "overlay_opacity_dropdown")->currentText(),
                     QStringLiteral("70\u00a0%"));
            QCOMPARE(part<QComboBox>(d, "picture_fit_dropdown")->currentText(),
                     QStringLiteral("Estirar"));
            // Names stay names.
            QCOMPARE(part<QComboBox>(d, "version_dropdown")->currentText(), QStringLiteral("KJV"));
            QCOMPARE(part<QComboBox>(d, "font_dropdown")->currentText(),
                     QStringLiteral("Trebuchet MS"));

            const std::pair<const char*, const char*> picks[] = {
                {"interval_dropdown", "5 minutos"},
                {"auto_update_dropdown", "No"},
                {"logo_position_dropdown", "Abajo a la derecha"},
                {"box_position_dropdown", "Arriba"},
                {"picture_fit_dropdown", "Ajustar"},
            };
            for (const auto& [name, text] : picks) {
                QComboBox* box = part<QComboBox>(d, name);
                const int index = box->findText(QString::fromUtf8(text));
                // Without this check a missing text would pass -1 to setCurrentIndex and leave the
                // dropdown with nothing chosen. The failure message is the text that was looked
                // for.
                QVERIFY2(index >= 0, text);
                box->setCurrentIndex(index);
            }
        });
        // The comparisons above run only if the dialog opened, so the test must not pass without
        // this.
        QVERIFY(shown);
        const settings_keys::State& settings = Hooks::settings(*w);
        QCOMPARE(settings.update_interval, QStringLiteral("5 minutes"));
        QCOMPARE(settings.auto_update_enabled, false);
        QCOMPARE(settings.logo_position, QStringLiteral("Bottom Right"));
        // Not picked above: the 70 has to survive being shown as a Spanish text and saved again.
        QCOMPARE(settings.overlay_opacity, 70);
        // The box position and the picture fit are looked up in preferences.json, the other picks
        // in the window's settings.
        const QByteArray preferences = read_file("preferences.json");
        QVERIFY2(preferences.contains("\"box_position\": \"Top\""), preferences.constData());
        QVERIFY2(preferences.contains("\"picture_fit\": \"Fit\""), preferences.constData());
    }

    void settings_show_whole_data()
    {
        QTest::addColumn<bool>("pseudo");
        QTest::newRow("Spanish") << false;
        QTest::newRow("pseudo") << true;
    }
    void settings_show_whole()
    {
        QFETCH(bool, pseudo);
        auto loaded = language(pseudo);
        QVERIFY(loaded->loaded);
        const QStringList cut = settings_cut_texts();
        // Each problem stands on its own line of the failure message, so one run names all that
        // were found.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // Messages in Spanish, with the reason a script reads left in English on
    // standard output only.
    void spanish_messages()
    {
        auto spanish = language(false);
        QVERIFY(spanish->loaded);
        auto w = make_window();
        action(*w, "manual_action")->trigger();
        // The program directory becomes the test's own folder before the second entry is
        // triggered, so the editor is looked for where the test controls what exists.
        Hooks::set_program_dir(*w, dir->path());
        action(*w, "edit_verses_action")->trigger();
        // The count comes first, so the indexes below are in range. The messages are in the order
        // in which the entries were triggered.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].title, QStringLiteral("Manual"));
        QCOMPARE(messages[0].text, QStringLiteral("No se encontró el archivo manual.html."));
        QCOMPARE(messages[1].title, QStringLiteral("Editar versículos"));
        QCOMPARE(messages[1].text, QStringLiteral("No se encontró edit_json_messages."));
    }

    void texts_show_whole_data()
    {
        QTest::addColumn<bool>("pseudo");
        QTest::newRow("Spanish") << false;
        QTest::newRow("pseudo") << true;
    }
    // The control bar at the window's smallest size, and the window's own
    // entries of the "+" menu.
    void texts_show_whole()
    {
        QFETCH(bool, pseudo);
        auto loaded = language(pseudo);
        QVERIFY(loaded->loaded);
        // Each dropdown's every entry is measured, the current one or not.
        auto w = smallest_window();
        // smallest_window only warns when the size is not reached, and texts measured in a larger
        // window would prove nothing about the smallest.
        QCOMPARE(w->size(), QSize(800, 650));
        // The screens' entries are made as the menu opens.
        emit menu(*w)->aboutToShow();
        // The two menus are handed over beside the window to be measured with it. This must follow
        // aboutToShow, or the entries made then would be left out.
        const QStringList cut =
            layout_check::cut_texts(w.get(), {menu(*w), part<QMenu>(*w, "full_screen_menu")});
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void message_boxes_show_whole_data()
    {
        QTest::addColumn<bool>("pseudo");
        QTest::addColumn<QString>("entry");
        // Two languages with three entries each give six rows, named like "pseudo, no editor".
        for (const bool pseudo : {false, true}) {
            const char* name = pseudo ? "pseudo" : "Spanish";
            QTest::addRow("%s, manual not found", name) << pseudo << "manual_action";
            QTest::addRow("%s, no editor", name) << pseudo << "edit_verses_action";
            QTest::addRow("%s, nothing to export", name) << pseudo << "export_all_action";
        }
    }
    void message_boxes_show_whole()
    {
        QFETCH(bool, pseudo);
        QFETCH(QString, entry);
        auto loaded = language(pseudo);
        QVERIFY(loaded->loaded);
        // An empty list of verses, so that the export entry has nothing to write and shows its
        // message.
        write_file("messages.json", "[]");
        auto w = make_window();
        Hooks::set_program_dir(*w, dir->path());
        // Real boxes, and a file name for the export.
        prompts::Hooks real_boxes;
        real_boxes.file = [this](const QString&, const QString&) {
            return path(QStringLiteral("all.xlsx"));
        };
        // The hooks are a local object and only its address is handed over, so it must be taken
        // back before this function returns.
        prompts::set_hooks(&real_boxes);
        QStringList cut;
        QString text;
        const bool seen = drive_modal([&] { action(*w, qPrintable(entry))->trigger(); },
                                      [&](QWidget* modal) {
                                          // Any other kind of modal leaves `text` empty, which
                                          // fails the check below. It is closed in either case, so
                                          // that the triggered entry can return.
                                          if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                                              cut = layout_check::cut_texts(box);
                                              text = box->text();
                                          }
                                          modal->close();
                                      });
        // Comes before the checks, because a failed one returns at once and would leave a pointer
        // to an object that no longer exists.
        prompts::set_hooks(nullptr);
        QVERIFY(seen);
        QVERIFY(!text.isEmpty());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void picture_folders_dialog_data()
    {
        QTest::addColumn<bool>("pseudo");
        QTest::addColumn<bool>("smallest");
        // Two languages at two sizes give four rows, and each row goes through both lists of
        // folders: eight dialogs in all.
        for (const bool pseudo : {false, true}) {
            const char* name = pseudo ? "pseudo" : "Spanish";
            QTest::addRow("%s, as it opens", name) << pseudo << false;
            QTest::addRow("%s, at its smallest", name) << pseudo << true;
        }
    }
    void picture_folders_dialog()
    {
        QFETCH(bool, pseudo);
        QFETCH(bool, smallest);
        auto loaded = language(pseudo);
        QVERIFY(loaded->loaded);
        // With no folder the note shows, with one the Remove button works.
        for (const QStringList& folders : {QStringList(), QStringList{dir->path()}}) {
            PictureFoldersDialog dialog({folders, true});
            // The words are compared in Spanish only; the pseudo-translation is there for the
            // length of its texts.
            if (!pseudo) {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Carpetas de imágenes"));
                QCOMPARE(part<QCheckBox>(dialog, "include_bundled_checkbox")->text(),
                         QStringLiteral("Incluir las imágenes que vienen con Nalemi"));
            }
            dialog.show();
            // The texts are measured only once the dialog is on screen, when its layout has given
            // each part its size.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            if (smallest) {
                dialog.resize(dialog.minimumSizeHint());
                // The resize may arrive late, and both sides are read anew at each try, so a hint
                // that changes with the new layout is followed too.
                QTRY_COMPARE(dialog.size(), dialog.minimumSizeHint());
            }
            const QStringList cut = layout_check::cut_texts(&dialog);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        }
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need. As the class with
// Q_OBJECT is declared in a .cpp, moc's output for it has to be included after it.
QTEST_MAIN(TestWindowLanguage)
#include "test_window_language.moc"
