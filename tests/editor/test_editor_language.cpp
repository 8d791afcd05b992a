// The editor in other languages: every text of it translated into Spanish,
// and every text whole at the window's smallest size and at 800x650, in
// Spanish and in a pseudo-translation 40% longer than English.
#include "dialogs/prompts.h"
#include "editor/editor_window.h"
#include "editor/preview_panel.h"
#include "editor/verse_list_model.h"
#include "editor/verse_list_view.h"
#include "tests/common/drive_modal.h"
#include "tests/common/find_part.h"
#include "tests/common/layout_check.h"
#include "tests/editor/editor_fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString SPANISH_QM = QStringLiteral(UI_TRANSLATIONS_DIR "/nalemi_es.qm");
// The compiled .qm is loaded as it is; this source is what the pseudo-translation is made from.
const QString SPANISH_TS = QStringLiteral(TS_DIR "/nalemi_es.ts");

// What a reader sees of a window: each button's and label's text and
// tooltip, but the reference, which shows the verse list's own text.
QStringList visible_texts(QWidget& window)
{
    // Each button or label adds exactly two entries, text then tooltip, even when they are empty.
    // Two windows showing the same widgets therefore give lists that match index by index, which
    // spanish_throughout relies on.
    QStringList texts;
    const QList<QWidget*> widgets = window.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // isVisibleTo asks whether the widget would show if the window did, so this also works on
        // a window that was never shown.
        if (!widget->isVisibleTo(&window) ||
            widget->objectName() == QLatin1String("reference_label"))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        else
            continue;
        texts << widget->toolTip();
    }
    return texts;
}

}  // namespace

class TestEditorLanguage : public QObject {
    Q_OBJECT
private:
    // Filled once by initTestCase and shared by the tests that use busy_window, so a test that
    // changes files needs a directory of its own.
    QTemporaryDir dir;
    QTemporaryDir pseudo_dir;
    // Path of a file inside pseudo_dir, good only as long as that directory exists.
    QString pseudo_qm;

    // The window with the most text: a flagged verse selected, so that the
    // count and the explanation show, and the note of a translation whose
    // file is missing.
    std::unique_ptr<EditorWindow> busy_window()
    {
        // QVERIFY cannot be used in a function that returns a value, so a failed load comes back
        // as null and each caller checks for it.
        auto w = std::make_unique<EditorWindow>(dir.path());
        if (!w->open_list())
            return nullptr;
        w->select_translation(QStringLiteral("WEB"));
        // Rows count from 0: row 1 is "Psalm 23", the reference without a verse.
        w->list_view()->setCurrentIndex(w->list_model()->index(1));
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(pseudo_dir.isValid());
        QVERIFY(
            fixtures::write_file(dir.path(), QStringLiteral("kjv.json"), fixtures::KJV_FIXTURE));
        QVERIFY(fixtures::write_file(dir.path(), QStringLiteral("settings.json"),
                                     R"({"default_bible_version": "KJV"})"));
        QVERIFY(fixtures::write_file(
            dir.path(), QStringLiteral("messages.json"),
            R"([{"verse": "John 3:16"}, {"verse": "Psalm 23"}, {"verse": "Genesis 1:1"}])"));
        QString error;
        // An empty path means that no translation was made; the reason is then in error.
        pseudo_qm = layout_check::make_pseudo_translation(SPANISH_TS, QStringLiteral(LRELEASE),
                                                          pseudo_dir.path(), &error);
        QVERIFY2(!pseudo_qm.isEmpty(), qPrintable(error));
    }
    // QtTest runs this after each test function and each data row, so hooks set in one do not
    // reach the next.
    void cleanup() { ::prompts::set_hooks(nullptr); }

    void pseudo_text_is_longer()
    {
        const QString text = QStringLiteral("Move up (%1); or drag in the list");
        const QString longer = layout_check::lengthened(text);
        // The sample has 33 characters, so a growth of 40% asks for at least 47 (33 * 1.4 = 46.2).
        // The placeholder must survive, or arg() would have nowhere to put its value, and so must
        // both line breaks of a blank line.
        QVERIFY(longer.size() >= text.size() * layout_check::GROWTH);
        QVERIFY(longer.contains(QLatin1String("%1")));
        QCOMPARE(layout_check::lengthened(QStringLiteral("a\n\nb")).count(QLatin1Char('\n')), 2);
    }

    // Nothing the user reads stays English, and the counts take Spanish's
    // plural forms.
    void spanish_throughout()
    {
        QStringList english;
        {
            // The English window is gone before the translation is loaded, and the second window
            // is built after it, so its texts are Spanish from the start.
            auto w = busy_window();
            QVERIFY(w);
            english = visible_texts(*w);
        }
        layout_check::Language spanish(SPANISH_QM, QStringLiteral("es"));
        QVERIFY(spanish.loaded);
        auto w = busy_window();
        QVERIFY(w);
        const QStringList translated = visible_texts(*w);
        // The loop pairs texts by index, so a widget visible in only one language has to fail here
        // first.
        QCOMPARE(translated.size(), english.size());
        for (int i = 0; i < english.size(); ++i) {
            // An unused tooltip is empty in both languages and says nothing about translation.
            if (english[i].isEmpty())
                continue;
            QVERIFY2(translated[i] != english[i], qPrintable(english[i]));
        }
        QCOMPARE(w->windowTitle(), QStringLiteral("Editar versículos | Nalemi"));
        QCOMPARE(part<QLabel>(*w, "count_label")->text(),
                 QStringLiteral("3 versículos, 3 no encontrados"));
        QCOMPARE(w->preview()->status_text(),
                 QStringLiteral("Sin capítulo: escriba la referencia como libro "
                                "capítulo:versículo, p. ej. John 3:16."));
    }

    void texts_show_whole_data()
    {
        QTest::addColumn<bool>("pseudo");
        QTest::addColumn<QSize>("size");
        for (const bool pseudo : {false, true}) {
            const char* language = pseudo ? "pseudo" : "Spanish";
            // A default QSize is invalid (-1 x -1) and stands for the window's own minimum, which
            // is known only once the window exists.
            QTest::addRow("%s, smallest", language) << pseudo << QSize();
            QTest::addRow("%s, 800x650", language) << pseudo << QSize(800, 650);
        }
    }
    void texts_show_whole()
    {
        QFETCH(bool, pseudo);
        QFETCH(QSize, size);
        // Declared before the window, so that it is in force while the texts are made and is
        // destroyed after the window.
        layout_check::Language language(pseudo ? pseudo_qm : SPANISH_QM,
                                        pseudo ? QString() : QStringLiteral("es"));
        QVERIFY(language.loaded);
        auto w = busy_window();
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->resize(size.isValid() ? size : w->minimumSize());
        // The window system may apply a new size later, and measuring before that would check the
        // old layout.
        QTRY_COMPARE(w->size(), size.isValid() ? size : w->minimumSize());
        const QStringList cut = layout_check::cut_texts(w.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // The editor's questions: a box sizes itself to its text, but not
    // necessarily to buttons the editor renames.
    void message_boxes_show_whole_data()
    {
        QTest::addColumn<bool>("pseudo");
        QTest::addColumn<bool>("conflict");
        for (const bool pseudo : {false, true}) {
            const char* language = pseudo ? "pseudo" : "Spanish";
            QTest::addRow("%s, changed on disk", language) << pseudo << true;
            QTest::addRow("%s, unsaved changes", language) << pseudo << false;
        }
    }
    void message_boxes_show_whole()
    {
        QFETCH(bool, pseudo);
        QFETCH(bool, conflict);
        // The conflict rows rewrite messages.json, which would spoil the shared directory for
        // other tests.
        QTemporaryDir own;
        QVERIFY(own.isValid());
        QVERIFY(
            fixtures::write_file(own.path(), QStringLiteral("kjv.json"), fixtures::KJV_FIXTURE));
        QVERIFY(fixtures::write_file(own.path(), QStringLiteral("messages.json"),
                                     R"([{"verse": "John 3:16"}])"));
        layout_check::Language language(pseudo ? pseudo_qm : SPANISH_QM,
                                        pseudo ? QString() : QStringLiteral("es"));
        QVERIFY(language.loaded);
        EditorWindow w(own.path());
        QVERIFY(w.open_list());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // An unsaved edit, John 3:16 to 3:17, gives both save() and close() something to ask
        // about. In the conflict rows the file is then rewritten behind the editor's back, so it
        // no longer matches what open_list read.
        w.list_model()->set_verse(0, QStringLiteral("John 3:17"));
        if (conflict)
            QVERIFY(fixtures::write_file(own.path(), QStringLiteral("messages.json"),
                                         R"([{"verse": "Psalm 23:1"}])"));
        QStringList cut;
        QStringList labels;
        // The first function blocks inside the box it opens; the second runs meanwhile and gets
        // that box. Findings go into outer variables and are checked afterwards, because a failing
        // QVERIFY inside a lambda would leave only the lambda.
        const bool seen = drive_modal([&] { conflict ? w.save() : w.close(); },
                                      [&](QWidget* modal) {
                                          auto* box = qobject_cast<QMessageBox*>(modal);
                                          if (box) {
                                              cut = layout_check::cut_texts(box);
                                              // The ampersand marks the shortcut letter and is not
                                              // part of the word: "&Guardar" is compared as
                                              // "Guardar". text() returns a copy, so the button
                                              // keeps its own.
                                              for (QAbstractButton* b : box->buttons())
                                                  labels << b->text().remove(QLatin1Char('&'));
                                          }
                                          // Closed whatever its type, or the call that opened it
                                          // would go on waiting.
                                          modal->close();
                                      });
        QVERIFY(seen);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        if (!pseudo) {
            // Button order differs between platforms, so both sides are compared in alphabetical
            // order.
            labels.sort();
            const QStringList expected = conflict
                                             ? QStringList{"Cancelar", "Recargar", "Sobrescribir"}
                                             : QStringList{"Cancelar", "Descartar", "Guardar"};
            QCOMPARE(labels, expected);
        }
    }

    // The check itself: a button too narrow for its text is reported.
    void narrow_button_is_reported()
    {
        // There is no layout here, so the widgets keep the sizes given: 40 and 30 pixels, too
        // narrow for either text.
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("A rather long label"), &window);
        button->setObjectName(QStringLiteral("narrow"));
        button->setGeometry(0, 0, 40, 30);
        auto* label = new QLabel(QStringLiteral("Another long text"), &window);
        label->setGeometry(0, 40, 30, 20);
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList cut = layout_check::cut_texts(&window);
        QCOMPARE(cut.size(), 2);
        // A report starts with the object name and the quoted text. Either order of the two is
        // accepted.
        QVERIFY2(cut[0].startsWith(QLatin1String("narrow \"A rather long label\"")) ||
                     cut[1].startsWith(QLatin1String("narrow \"A rather long label\"")),
                 qPrintable(cut.join(QLatin1Char('\n'))));
        button->setGeometry(0, 0, 190, 30);
        label->setGeometry(0, 40, 190, 30);
        QVERIFY2(layout_check::cut_texts(&window).isEmpty(),
                 qPrintable(layout_check::cut_texts(&window).join(QLatin1Char('\n'))));
        // Whole, but pushed past the window's edge.
        button->setGeometry(100, 0, 190, 30);
        // The button now ends at 100 + 190 = 290 in a window 200 wide. The label still fits, so
        // there is one report.
        QCOMPARE(layout_check::cut_texts(&window).size(), 1);
    }
};

QTEST_MAIN(TestEditorLanguage)
#include "test_editor_language.moc"
