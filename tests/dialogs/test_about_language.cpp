// The About dialog in other languages: today's English under the C locale,
// every text in Spanish, drawn again into the backdrop when the language
// changes, and whole in Spanish and in a pseudo-translation 40% longer.
#include "core/ui_language.h"
#include "dialogs/about_dialog.h"
#include "dialogs/matrix_rain_widget.h"
#include "dialogs/paint_from_picture.h"
#include "tests/common/find_part.h"
#include "tests/common/layout_check.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The compiled catalogue, which the tests load. The .ts source below it is what the
// pseudo-translation is made from. Both directories are macros that the build has to define as
// string literals.
const QString SPANISH_QM = QStringLiteral(UI_TRANSLATIONS_DIR "/nalemi_es.qm");
const QString SPANISH_TS = QStringLiteral(TS_DIR "/nalemi_es.ts");

// What the dialog says, in reading order: the window title, then each
// label's text, Close, and the links' descriptions to assistive technology.
QStringList dialog_texts(AboutDialog& dialog)
{
    QStringList texts{dialog.windowTitle()};
    // Labels come in the order of the widget tree, and the expected lists depend on it: moving a
    // label in the dialog means moving its line in both lists. The picture label is skipped
    // because it holds a picture or a cross, not words.
    const QList<QLabel*> labels = dialog.scroll_area->widget()->findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label != dialog.picture_label)
            texts << label->text();
    texts << dialog.close_button->text();
    // as_const keeps the loop from detaching the list. Name and description are joined into one
    // entry, such as "Help | Opens help.txt".
    for (QLabel* link : std::as_const(dialog.links))
        texts << link->accessibleName() + QStringLiteral(" | ") + link->accessibleDescription();
    return texts;
}

// Has 26 entries: the title, 18 labels, Close and 6 links. Newlines at the end of a text belong to
// it and are compared too.
const QStringList ENGLISH{
    "About - Nalemi",
    "✝ Nalemi ✝",
    "Version: Early Access Beta NLMI_eab_0.12\n"
    "An early release: features and looks may still change.",
    "Nalemi shows one Bible passage at a time over a background picture and changes both at "
    "the interval you choose, from 30 seconds to 1 day. Read in any of its translations in many "
    "languages, in one of eight fonts. Keep your own list of verses with the verse editor, export "
    "the current verse or the whole list to a spreadsheet, and save screenshots at the size you "
    "need, with your own logo if you like.",
    "Publisher",
    "Bellmoor",
    "Simple software for daily reading.\nMade with care, kept free of clutter.\n\n",
    "Developer",
    "Software Innovator:",
    "Mara Ellingsworth\n",
    "QA Engineer:",
    "Tobias Renwick\n",
    "Hopwell",
    "One verse at a time, done well.\n",
    "Manual",
    "Read Me",
    "Help",
    "EULA",
    "Credits",
    "Close",
    "Hopwell | Opens the developer's web page",
    "Manual | Opens manual.html",
    "Read Me | Opens readme.md",
    "Help | Opens help.txt",
    "EULA | Opens eula.txt",
    "Credits | Opens credits.txt",
};

// Matches the English list entry for entry. Names, the version code and file names stay the same
// in both, and so does "Manual", so those lines alone do not show that a translation is loaded.
const QStringList SPANISH{
    "Acerca de - Nalemi",
    "✝ Nalemi ✝",
    "Versión: Early Access Beta NLMI_eab_0.12\n"
    "Una versión temprana: sus funciones y su aspecto aún pueden cambiar.",
    "Nalemi muestra un pasaje de la Biblia cada vez sobre una imagen de fondo y cambia ambos "
    "con el intervalo que usted elija, de 30 segundos a 1 día. Lea en cualquiera de sus "
    "traducciones, en muchos idiomas, con uno de sus ocho tipos de letra. Lleve su propia lista "
    "de versículos con el editor de versículos, exporte el versículo actual o la lista entera a "
    "una hoja de cálculo y guarde capturas de pantalla del tamaño que necesite, con su propio "
    "logotipo si lo desea.",
    "Editorial",
    "Bellmoor",
    "Programas sencillos para la lectura diaria.\nHechos con esmero, libres de estorbos.\n\n",
    "Desarrollador",
    "Innovador de software:",
    "Mara Ellingsworth\n",
    "Ingeniero de calidad:",
    "Tobias Renwick\n",
    "Hopwell",
    "Un versículo cada vez, bien hecho.\n",
    "Manual",
    "Léame",
    "Ayuda",
    "CLUF",
    "Créditos",
    "Cerrar",
    "Hopwell | Abre la página web del desarrollador",
    "Manual | Abre manual.html",
    "Léame | Abre readme.md",
    "Ayuda | Abre help.txt",
    "CLUF | Abre eula.txt",
    "Créditos | Abre credits.txt",
};

// Every text of the dialog that is cut, as layout_check::cut_texts() finds
// them, but that a text in the scroll area is whole once scrolled to: on a
// short screen the area scrolls rather than squeezing its rows.
QStringList cut_texts(AboutDialog& dialog)
{
    QStringList cut;
    // Applies any pending layout at once, so the sizes measured below are current.
    dialog.layout()->activate();
    QWidget* content = dialog.scroll_area->widget();
    const QList<QWidget*> widgets = dialog.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // Asks whether the widget would show if the dialog did, so hidden widgets are skipped even
        // when the dialog itself is not on screen.
        if (!widget->isVisibleTo(&dialog))
            continue;
        // Remembers how many findings there were, so a text already reported as cut is not
        // reported again for being clipped. If the count goes from 2 to 3 in the check, the
        // clipping step is skipped.
        const int before = static_cast<int>(cut.size());
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            layout_check::detail::check_button(button, &cut);
            text = button->text();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            layout_check::detail::check_label(label, &cut);
            text = label->text();
        } else {
            continue;
        }
        // Scrolls first, since a row below the visible part would otherwise count as clipped.
        // Close lies outside the scrolled content and is measured where it is.
        if (content->isAncestorOf(widget))
            dialog.scroll_area->ensureWidgetVisible(widget, 0, 0);
        if (cut.size() == before && layout_check::detail::clipped(widget))
            cut << layout_check::detail::describe(widget, text) +
                       QStringLiteral(": lies partly outside what holds it");
    }
    return cut;
}

// The picture the backdrop draws of a widget, as an image.
QImage picture_of(AboutDialog& dialog, QWidget* widget)
{
    // There may be no picture of a widget, and then the result is a null image, which callers can
    // test or wait on.
    const PaintFromPicture::Picture* picture = dialog.pictures->picture(widget);
    if (!picture)
        return QImage();
    QImage image(picture->size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, and the runs cover only part of each row, so the
    // rest must be cleared for two images to compare equal.
    image.fill(Qt::transparent);
    for (int y = 0; y < picture->size.height(); ++y)
        for (int r = picture->row_runs[y]; r < picture->row_runs[y + 1]; ++r) {
            // A run with x 4, length 3 and pixels 10 fills columns 4 to 6 from entries 10 to 12 of
            // the shared pixel list.
            const PaintFromPicture::Picture::Run& run = picture->runs[r];
            for (int i = 0; i < run.length; ++i)
                image.setPixel(run.x + i, y, picture->pixels[run.pixels + i]);
        }
    return image;
}

// Matches the text at the time of the call. The label found stays the same object when the
// language changes later, although its text does not.
QLabel* label_saying(AboutDialog& dialog, const QString& text)
{
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label->text() == text)
            return label;
    return nullptr;
}

}  // namespace

class TestAboutLanguage : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    // Holds the generated catalogue for the whole run, since pseudo_qm is a path inside it.
    QTemporaryDir pseudo_dir;
    QString pseudo_qm;

    // Stops the rain's timer so that the backdrop does not animate during a test. The dialog is
    // returned unshown, in whatever language is loaded at that moment, so a test that wants
    // Spanish from the start must load it first.
    std::unique_ptr<AboutDialog> still_dialog()
    {
        auto dialog = std::make_unique<AboutDialog>(nullptr, dir.path());
        part<MatrixRainWidget>(*dialog, "matrix_widget")->timer->stop();
        return dialog;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(pseudo_dir.isValid());
        QString error;
        // An empty path means that making the catalogue failed, with the reason in error. When
        // initTestCase() fails, Qt Test runs none of the tests after it.
        pseudo_qm = layout_check::make_pseudo_translation(SPANISH_TS, QStringLiteral(LRELEASE),
                                                          pseudo_dir.path(), &error);
        QVERIFY2(!pseudo_qm.isEmpty(), qPrintable(error));
    }

    // The test runs under LANG=C, with LANGUAGE asking for Spanish, which
    // the C locale ignores: the program loads nothing, and says today's texts.
    void c_locale_keeps_todays_texts()
    {
        // The environment is set from outside the program, so this confirms it before the result
        // below is given any meaning.
        QCOMPARE(qgetenv("LANG"), QByteArray("C"));
        QCOMPARE(ui_language::install(*qApp, QStringLiteral(UI_TRANSLATIONS_DIR)), QString());
        auto dialog = still_dialog();
        QCOMPARE(dialog_texts(*dialog), ENGLISH);
    }

    void spanish_throughout()
    {
        // Loaded before the dialog is built and declared before it, so the translation is in place
        // for the dialog's whole life.
        layout_check::Language spanish(SPANISH_QM, QStringLiteral("es"));
        QVERIFY(spanish.loaded);
        auto dialog = still_dialog();
        QCOMPARE(dialog_texts(*dialog), SPANISH);
    }

    // A language loaded while the dialog is open: its texts change, and so
    // do the pictures of them the backdrop draws, even where a text's label
    // keeps its size, to the same as a dialog opened in that language draws.
    void language_change_redraws_the_texts()
    {
        auto english = still_dialog();
        english->show();
        QVERIFY(QTest::qWaitForWindowExposed(english.get()));
        // Kept across the language change: the same label later says "Editorial", so its picture
        // can be compared before and after.
        QLabel* publisher = label_saying(*english, QStringLiteral("Publisher"));
        QVERIFY(publisher);
        if (publisher->devicePixelRatioF() != 1.0) {
            // On a scaled screen the texts paint themselves, at its resolution.
            QVERIFY(!english->pictures->picture(publisher));
            layout_check::Language spanish(SPANISH_QM, QStringLiteral("es"));
            QVERIFY(spanish.loaded);
            QTRY_COMPARE(dialog_texts(*english), SPANISH);
            return;
        }
        QTRY_VERIFY(!picture_of(*english, publisher).isNull());
        // Waited for above, because a null image here would make the later check for a difference
        // pass with any picture at all.
        const QImage before = picture_of(*english, publisher);
        const QSize size = english->size();

        layout_check::Language spanish(SPANISH_QM, QStringLiteral("es"));
        QVERIFY(spanish.loaded);
        QTRY_COMPARE(dialog_texts(*english), SPANISH);
        auto fresh = still_dialog();
        // Both dialogs get the same size, so their layouts give the matching labels the same room.
        fresh->resize(size);
        fresh->show();
        QVERIFY(QTest::qWaitForWindowExposed(fresh.get()));
        english->resize(size);
        QLabel* editorial = label_saying(*fresh, QStringLiteral("Editorial"));
        QVERIFY(editorial);
        // Sizes are settled first, as images of different sizes can never be equal.
        QTRY_COMPARE(publisher->size(), editorial->size());
        // Rules out the old English picture still being drawn; the line after it then asks for
        // exactly what the dialog opened in Spanish draws.
        QTRY_VERIFY(picture_of(*english, publisher) != before);
        QTRY_COMPARE(picture_of(*english, publisher), picture_of(*fresh, editorial));
    }

    void texts_show_whole_data()
    {
        QTest::addColumn<bool>("pseudo");
        QTest::addColumn<QSize>("size");
        // Two languages at three sizes give six rows. A default QSize is invalid and stands for
        // the size the dialog opens with, while 1 by 1 is raised to the smallest size allowed.
        for (const bool pseudo : {false, true}) {
            const char* language = pseudo ? "pseudo" : "Spanish";
            QTest::addRow("%s, as opened", language) << pseudo << QSize();
            QTest::addRow("%s, smallest", language) << pseudo << QSize(1, 1);
            QTest::addRow("%s, 800x650", language) << pseudo << QSize(800, 650);
        }
    }
    void texts_show_whole()
    {
        QFETCH(bool, pseudo);
        QFETCH(QSize, size);
        layout_check::Language language(pseudo ? pseudo_qm : SPANISH_QM,
                                        pseudo ? QString() : QStringLiteral("es"));
        QVERIFY(language.loaded);
        auto dialog = still_dialog();
        // Shows that the translation is in use; otherwise the short English texts would fit and
        // the test would prove nothing.
        QVERIFY(dialog->close_button->text() != QLatin1String("Close"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // With a smallest size of 500 by 600, a request for 1 by 1 becomes 500 by 600 and one for
        // 800 by 650 stays as it is, provided the screen has room.
        if (size.isValid()) {
            // Bounded by the screen, as the dialog itself bounds its smallest size.
            const QSize wanted = size.expandedTo(dialog->minimumSize())
                                     .boundedTo(dialog->screen()->availableGeometry().size());
            dialog->resize(wanted);
            // The window system may apply the new size later, and measuring before that would
            // check the old layout.
            QTRY_COMPARE(dialog->size(), wanted);
        }
        const QStringList cut = cut_texts(*dialog);
        // Lists all the cut texts at once, one to a line, so a single run names each place to
        // mend.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestAboutLanguage)
#include "test_about_language.moc"
