// The main window in other languages: Spanish in its controls, its entries
// of the "+" menu and its message boxes; settings.json the same whichever
// language wrote it; and every text whole at 800x650, in Spanish and in a
// pseudo-translation 40% longer than English.
#include "dialogs/picture_folders_dialog.h"
#include "tests/common/layout_check.h"
#include "tests/gui/gui_test_base.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>
#include <QTest>

namespace {

const QString SPANISH_QM = QStringLiteral(UI_TRANSLATIONS_DIR "/nalemi_es.qm");
const QString SPANISH_TS = QStringLiteral(TS_DIR "/nalemi_es.ts");

}  // namespace

class TestWindowLanguage : public GuiTestBase {
    Q_OBJECT

    QTemporaryDir pseudo_dir;
    QString pseudo_qm;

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
        if (!QTest::qWaitFor([&] { return w->size() == QSize(800, 650); }))
            qWarning("the window is %dx%d", w->width(), w->height());
        return w;
    }

    // The users' steps of a session, through the control bar and the menu:
    // the settings.json they leave.
    QByteArray session_settings(bool spanish)
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings("  \"logo_position\": \"Top Left\"");
        write_verse_list({"John 3:16", "Psalms 23:1"});
        std::unique_ptr<layout_check::Language> loaded;
        if (spanish)
            loaded = language(false);
        auto w = make_window();
        w->setGeometry(QRect(40, 60, 820, 660));
        update_interval_dropdown(*w)->setCurrentIndex(4);
        font_dropdown(*w)->setCurrentIndex(5);
        action(*w, "transparency_action")->trigger();
        action(*w, "control_bar_action")->trigger();
        w->close();
        return read_file("settings.json");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(pseudo_dir.isValid());
        QString error;
        pseudo_qm = layout_check::make_pseudo_translation(SPANISH_TS, QStringLiteral(LRELEASE),
                                                          pseudo_dir.path(), &error);
        QVERIFY2(!pseudo_qm.isEmpty(), qPrintable(error));
    }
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
        QCOMPARE(save_button(*w)->accessibleName(), save_button(*w)->text());
        QCOMPARE(menu_button(*w)->accessibleName(), QStringLiteral("Menú"));
        QCOMPARE(update_interval_dropdown(*w)->accessibleName(),
                 QStringLiteral("Intervalo de actualización"));

        // The stored "12 hours", shown in Spanish and running as 12 hours.
        QComboBox* intervals = update_interval_dropdown(*w);
        QCOMPARE(intervals->currentText(), QStringLiteral("12 horas"));
        QCOMPARE(update_timer(*w)->interval(), 43200000);
        QCOMPARE(intervals->itemText(0), QStringLiteral("30 segundos"));
        intervals->setCurrentIndex(intervals->findText(QStringLiteral("5 minutos")));
        QCOMPARE(update_timer(*w)->interval(), 300000);
        QCOMPARE(Hooks::settings(*w).update_interval, QStringLiteral("5 minutes"));
        QVERIFY(read_file("settings.json").contains("\"5 minutes\""));

        // Font families and translations go by their own names.
        QCOMPARE(font_dropdown(*w)->currentText(), QStringLiteral("Trebuchet MS"));
        QCOMPARE(version_dropdown(*w)->currentText(), QStringLiteral("KJV"));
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
        QVERIFY(english.contains("\"default_update_interval\": \"1 hour\""));
        QVERIFY(english.contains("\"default_font\": \"Georgia\""));
        QVERIFY(english.contains("\"logo_position\": \"Top Left\""));
        QCOMPARE(spanish, english);
    }

    // Messages in Spanish, with the reason a script reads left in English on
    // standard output only.
    void spanish_messages()
    {
        auto spanish = language(false);
        QVERIFY(spanish->loaded);
        auto w = make_window();
        action(*w, "manual_action")->trigger();
        Hooks::set_program_dir(*w, dir->path());
        action(*w, "edit_verses_action")->trigger();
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
        QCOMPARE(w->size(), QSize(800, 650));
        // The screens' entries are made as the menu opens.
        emit menu(*w)->aboutToShow();
        const QStringList cut =
            layout_check::cut_texts(w.get(), {menu(*w), part<QMenu>(*w, "full_screen_menu")});
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void message_boxes_show_whole_data()
    {
        QTest::addColumn<bool>("pseudo");
        QTest::addColumn<QString>("entry");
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
        write_file("messages.json", "[]");
        auto w = make_window();
        Hooks::set_program_dir(*w, dir->path());
        // Real boxes, and a file name for the export.
        prompts::Hooks real_boxes;
        real_boxes.file = [this](const QString&, const QString&) {
            return path(QStringLiteral("all.xlsx"));
        };
        prompts::set_hooks(&real_boxes);
        QStringList cut;
        QString text;
        const bool seen = drive_modal([&] { action(*w, qPrintable(entry))->trigger(); },
                                      [&](QWidget* modal) {
                                          if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                                              cut = layout_check::cut_texts(box);
                                              text = box->text();
                                          }
                                          modal->close();
                                      });
        prompts::set_hooks(nullptr);
        QVERIFY(seen);
        QVERIFY(!text.isEmpty());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void picture_folders_dialog_data()
    {
        QTest::addColumn<bool>("pseudo");
        QTest::addColumn<bool>("smallest");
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
            if (!pseudo) {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Carpetas de imágenes"));
                QCOMPARE(part<QCheckBox>(dialog, "include_bundled_checkbox")->text(),
                         QStringLiteral("Incluir las imágenes que vienen con Nalemi"));
            }
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            if (smallest) {
                dialog.resize(dialog.minimumSizeHint());
                QTRY_COMPARE(dialog.size(), dialog.minimumSizeHint());
            }
            const QStringList cut = layout_check::cut_texts(&dialog);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        }
    }
};

QTEST_MAIN(TestWindowLanguage)
#include "test_window_language.moc"
