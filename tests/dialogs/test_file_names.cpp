// The suffix a typed name gets in the save dialogs, and the names they suggest.
#include "dialogs/file_names.h"

#include <QtTest>

// Both the typed names and the suggested ones are worked out from text alone, so the tests touch
// no files and run without an application object.
class TestFileNames : public QObject {
    Q_OBJECT

private slots:
    void default_suffix_data()
    {
        // The rule behind the rows: the suffix is added only when the last part of the path is a
        // name without a dot. Whatever the user typed is otherwise kept letter for letter.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "/home/u/shot1"
                                      << "png"
                                      << "/home/u/shot1.png";
        QTest::newRow("spreadsheet") << "/home/u/cur"
                                     << "xlsx"
                                     << "/home/u/cur.xlsx";
        QTest::newRow("its own extension") << "/home/u/shot1.png"
                                           << "png"
                                           << "/home/u/shot1.png";
        // Another extension is neither replaced nor followed by a second one: shot1.jpeg does not
        // become shot1.jpeg.png.
        QTest::newRow("another extension, as typed") << "/home/u/shot1.jpeg"
                                                     << "png"
                                                     << "/home/u/shot1.jpeg";
        QTest::newRow("upper case") << "/home/u/CUR.XLSX"
                                    << "xlsx"
                                    << "/home/u/CUR.XLSX";
        // Only the part after the last slash counts. A search of the whole path would take the dot
        // in my.pictures for an extension.
        QTest::newRow("a dot in a folder only") << "/home/u/my.pictures/shot"
                                                << "jpg"
                                                << "/home/u/my.pictures/shot.jpg";
        QTest::newRow("spaces") << "/home/u/John 3"
                                << "xlsx"
                                << "/home/u/John 3.xlsx";
        // The only dot is the leading one, and the name still counts as complete.
        QTest::newRow("hidden file, as typed") << "/home/u/.shot"
                                               << "png"
                                               << "/home/u/.shot";
        // A cancelled file dialog gives an empty name. It must stay empty, or the caller would go
        // on to write a file called .png.
        QTest::newRow("cancelled") << ""
                                   << "png"
                                   << "";
        // After the slash there is no name that a suffix could be added to.
        QTest::newRow("a folder") << "/home/u/"
                                  << "png"
                                  << "/home/u/";
    }
    void default_suffix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, suffix);
        QFETCH(QString, written);
        QCOMPARE(file_names::with_default_suffix(typed, suffix), written);
    }

    void screenshot_names_the_local_time()
    {
        // The seconds are dropped and the colon becomes a dot, so 10:15:42 gives 10.15. Two
        // screenshots within one minute therefore get the same suggestion.
        const QDateTime when(QDate(2026, 12, 21), QTime(10, 15, 42), Qt::LocalTime);
        QCOMPARE(file_names::screenshot(when, "png"),
                 QString("Nalemi screenshot 2026-12-21 10.15.png"));
        // Month, day, hour and minute are padded to two digits: 7:05 on 2 January gives 01-02
        // 07.05.
        const QDateTime morning(QDate(2027, 1, 2), QTime(7, 5), Qt::LocalTime);
        QCOMPARE(file_names::screenshot(morning, "jpg"),
                 QString("Nalemi screenshot 2027-01-02 07.05.jpg"));
    }

    void reference_names_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("name");
        // The colon between chapter and verse turns into a dot, while commas, hyphens and inner
        // spaces stay.
        QTest::newRow("verse") << "John 3:16"
                               << "John 3.16.xlsx";
        QTest::newRow("range") << "Psalms 23:1-3"
                               << "Psalms 23.1-3.xlsx";
        QTest::newRow("list") << "Romans 8:28, 31"
                              << "Romans 8.28, 31.xlsx";
        // Slashes of both kinds become hyphens, since they would otherwise split the name into
        // folders.
        QTest::newRow("slashes") << "1/2 John\\3"
                                 << "1-2 John-3.xlsx";
        // Dropping < > ? " * | leaves "John 3:16" and a space at the end. The space goes too, and
        // the colon becomes a dot as usual.
        QTest::newRow("characters no file system takes") << "John <3:16>? \"*|\""
                                                         << "John 3.16.xlsx";
        // The line break between the words turns into a space, and the tab at the end disappears.
        QTest::newRow("line breaks and tabs") << "John\n3:16\t"
                                              << "John 3.16.xlsx";
        // Leading dots and the space after them are removed, as a name that starts with a dot is
        // hidden on Unix.
        QTest::newRow("not hidden") << ".. John 3:16"
                                    << "John 3.16.xlsx";
        // When no character is left the result is wholly empty, without even the suffix, rather
        // than a bare .xlsx.
        QTest::newRow("nothing left") << "?*"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void reference_names()
    {
        QFETCH(QString, reference);
        QFETCH(QString, name);
        QCOMPARE(file_names::for_reference(reference, "xlsx"), name);
    }

    void long_reference_is_cut()
    {
        // The limit of 100 applies to the name before the suffix, so 300 letters give 105
        // characters in all and the extension is never cut off.
        const QString name = file_names::for_reference(QString(300, 'a'), "xlsx");
        QCOMPARE(name, QString(100, 'a') + ".xlsx");
    }
};

QTEST_APPLESS_MAIN(TestFileNames)
#include "test_file_names.moc"
