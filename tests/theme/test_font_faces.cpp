// The eight font choices, and the families the dialogs name, come out as
// eight different faces, each the family itself or its free look-alike.
#include "core/settings_keys.h"
#include "dialogs/font_faces.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <QtTest>

class TestFontFaces : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the data function and the tests, so families are resolved with the
    // look-alikes already in place.
    void initTestCase() { install_font_look_alikes(); }

    void each_family_gets_its_face_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("face");
        QHash<QString, QString> look_alike;
        for (const auto& [family, face] : font_look_alikes())
            look_alike.insert(family, face);
        QStringList families = settings_keys::FONT_OPTIONS;
        families << "Arial"
                 << "Courier New"
                 << "Roboto";
        for (const QString& family : families) {
            // A family that is installed is used itself.
            const QString face =
                QFontDatabase::hasFamily(family) ? family : look_alike.value(family, family);
            QTest::newRow(qPrintable(family)) << family << face;
        }
    }

    void each_family_gets_its_face()
    {
        QFETCH(QString, family);
        QFETCH(QString, face);
        for (bool bold : {false, true}) {
            QFont font(family, 20, bold ? QFont::Bold : QFont::Normal);
            const QFontInfo info(font);
            // QFontInfo reports the font that was really matched, while QFont would only repeat
            // the family asked for.
            QCOMPARE(info.family(), face);
            QVERIFY2(!info.italic(), qPrintable(family));
            // Checked both ways, so a family with only one of the two weights does not pass.
            QCOMPARE(info.bold(), bold);
        }
    }

    void the_eight_choices_are_eight_faces()
    {
        // The set drops duplicates: if two choices fell back to one face, eight names would leave
        // seven entries and the sizes would differ.
        QSet<QString> faces;
        for (const QString& family : settings_keys::FONT_OPTIONS)
            faces.insert(QFontInfo(QFont(family, 20)).family());
        QCOMPARE(faces.size(), settings_keys::FONT_OPTIONS.size());
    }
};

QTEST_MAIN(TestFontFaces)
#include "test_font_faces.moc"
