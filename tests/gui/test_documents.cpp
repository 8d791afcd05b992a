// The documents that ship with the program against the window itself: the
// "+" menu as the manual's menu table, help.txt and the manual page give it.
#include "tests/gui/gui_test_base.h"

#include <QtTest>

#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>

namespace {

struct Entry {
    QString text;      // the control bar's entry: both of its texts, "A / B"
    QString shortcut;  // as written in the documents ("Ctrl+G"), or empty
};

QString read_text(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

QString plain(QString html)
{
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return html.replace(QLatin1String("&ldquo;"), QLatin1String("\""))
        .replace(QLatin1String("&rdquo;"), QLatin1String("\""))
        .replace(QLatin1String("&amp;"), QLatin1String("&"))
        .trimmed();
}

// The rows of the first table after the manual's menu heading: entry, shortcut.
QList<Entry> manual_menu_table(const QString& html)
{
    const qsizetype heading = html.indexOf(QLatin1String("<h2 id=\"menu\">"));
    const qsizetype start = html.indexOf(QLatin1String("<table>"), heading);
    const qsizetype end = html.indexOf(QLatin1String("</table>"), start);
    if (heading < 0 || start < 0 || end < 0)
        qFatal("manual.html has no menu table");
    static const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td>(.*?)</td>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    QList<Entry> rows;
    for (auto it = row.globalMatch(html.mid(start, end - start)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        rows.append({plain(m.captured(1)), plain(m.captured(2))});
    }
    return rows;
}

// The lines of a section of help.txt: from its heading to the next blank line.
QString help_section(const QString& help, const QString& heading)
{
    const qsizetype start = help.indexOf(u'\n' + heading + u'\n');
    if (start < 0)
        qFatal("help.txt has no section %s", qPrintable(heading));
    const qsizetype body = start + heading.size() + 2;
    const qsizetype end = help.indexOf(QLatin1String("\n\n"), body);
    return help.mid(body, end < 0 ? -1 : end - body);
}

// A section of a manual page, from ".SH NAME" to the next ".SH".
QString man_section(const QString& page, const QString& name)
{
    const qsizetype start = page.indexOf(QStringLiteral(".SH ") + name + u'\n');
    if (start < 0)
        qFatal("the manual page has no section %s", qPrintable(name));
    const qsizetype end = page.indexOf(QLatin1String("\n.SH "), start + 1);
    return page.mid(start, end < 0 ? -1 : end - start);
}

QString text_of(const QAction* a) { return QString(a->text()).remove(u'&'); }

}  // namespace

class TestDocuments : public GuiTestBase {
    Q_OBJECT
private slots:
    void init() { reset_app_dir(); }
    void documents_give_the_menu();

private:
    // The "+" menu as the user sees it, top to bottom, found through one of
    // its entries so that it is the menu the window really opens.
    QList<Entry> menu_entries(VerseWindow& w);
};

QList<Entry> TestDocuments::menu_entries(VerseWindow& w)
{
    QMenu* plus = nullptr;
    for (QObject* o : action(w, "settings_action")->associatedObjects()) {
        if ((plus = qobject_cast<QMenu*>(o)))
            break;
    }
    if (!plus)
        qFatal("the Settings entry is in no menu");
    QAction* control_bar = action(w, "control_bar_action");
    QList<Entry> entries;
    for (QAction* a : plus->actions()) {
        if (a->isSeparator())
            continue;
        QString text = text_of(a);
        if (a == control_bar) {
            // Its other text, after a toggle; the second toggle puts the bar back.
            control_bar->trigger();
            text += QStringLiteral(" / ") + text_of(control_bar);
            control_bar->trigger();
        }
        entries.append({text, a->shortcut().toString(QKeySequence::PortableText)});
    }
    return entries;
}

void TestDocuments::documents_give_the_menu()
{
    write_fixture_translation(QStringLiteral("kjv"));
    write_verse_list({QStringLiteral("John 3:16")});
    write_settings();
    auto w = make_window(false);
    const QList<Entry> menu = menu_entries(*w);
    QVERIFY(menu.size() > 10);
    QVERIFY(button_bar_widget(*w)->isVisibleTo(w.get()));

    // The manual's table: every entry, in the menu's order, with its shortcut.
    const QList<Entry> table =
        manual_menu_table(read_text(QStringLiteral(NALEMI_RESOURCES_DIR "/manual.html")));
    QStringList menu_rows;
    QStringList table_rows;
    for (const Entry& e : menu)
        menu_rows << e.text + QStringLiteral(" | ") + e.shortcut;
    for (const Entry& e : table)
        table_rows << e.text + QStringLiteral(" | ") + e.shortcut;
    QCOMPARE(table_rows, menu_rows);

    // help.txt: the entries in order, and every shortcut among its keys.
    const QString help = read_text(QStringLiteral(NALEMI_RESOURCES_DIR "/help.txt"));
    QStringList help_entries = help_section(help, QStringLiteral("THE \"+\" MENU"))
                                   .simplified()
                                   .split(QStringLiteral(", "));
    QStringList menu_texts;
    for (const Entry& e : menu)
        menu_texts << e.text;
    QCOMPARE(help_entries, menu_texts);
    const QString help_keys = help_section(help, QStringLiteral("KEYS"));
    // The manual page lists the same keys.
    const QString man_keys =
        man_section(read_text(QStringLiteral(NALEMI_MAN_DIR "/nalemi.1.in")), "KEYS");
    for (const Entry& e : menu) {
        if (e.shortcut.isEmpty())
            continue;
        QVERIFY2(help_keys.contains(e.shortcut), qPrintable(e.shortcut + " not in help.txt"));
        QVERIFY2(man_keys.contains(e.shortcut), qPrintable(e.shortcut + " not in nalemi.1"));
    }
}

QTEST_MAIN(TestDocuments)
#include "test_documents.moc"
