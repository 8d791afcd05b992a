// Whether every text of a window shows whole, in any language: a
// pseudo-translation that makes each text 40% longer, made from a shipped
// .ts at run time, and a measure of each button, label, dropdown item, menu
// entry and tab against the room its widget gives it.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTextDocument>
#include <QTranslator>
#include <QWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <memory>
#include <vector>

namespace layout_check {

// The growth the layouts must absorb: Spanish runs 20-30% longer than English.
constexpr double GROWTH = 1.4;

// text made GROWTH times as long, line by line, with its placeholders (%1,
// %n) and mnemonics kept: accented letters, so that the font's coverage is
// tried too, between the words, where a translation's extra length falls.
inline QString lengthened(const QString& text)
{
    static const QString FILLER = QStringLiteral("áéíóúñÁÉÍÓÚÑ");
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.isEmpty())
            continue;
        const int extra = static_cast<int>(std::ceil(line.size() * (GROWTH - 1.0)));
        QStringList words = line.split(QLatin1Char(' '));
        QString out;
        int added = 0;
        for (int w = 0; w < words.size(); ++w) {
            out += words[w];
            // An even share of what is left; the last word takes the rest.
            const int left = static_cast<int>(words.size()) - w;
            const int here = (extra - added) / left;
            for (int i = 0; i < here; ++i)
                out += FILLER[(added + i) % FILLER.size()];
            added += here;
            if (w + 1 < words.size())
                out += QLatin1Char(' ');
        }
        line = out;
    }
    return lines.join(QLatin1Char('\n'));
}

// A copy of the .ts at ts_path whose every translation is its source
// lengthened(), compiled to a .qm in out_dir with lrelease. Returns the .qm's
// path, or an empty string with the reason in *error.
inline QString make_pseudo_translation(const QString& ts_path, const QString& lrelease,
                                       const QString& out_dir, QString* error)
{
    QFile in(ts_path);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = ts_path + QStringLiteral(": ") + in.errorString();
        return QString();
    }
    const QString pseudo_ts = QDir(out_dir).filePath(QStringLiteral("pseudo.ts"));
    QFile out(pseudo_ts);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = pseudo_ts + QStringLiteral(": ") + out.errorString();
        return QString();
    }
    QXmlStreamReader reader(&in);
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    QString source;  // of the message being read
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("source")) {
            source = reader.readElementText();
            writer.writeTextElement(QStringLiteral("source"), source);
        } else if (reader.isStartElement() && reader.name() == QLatin1String("translation")) {
            // Its numerus forms, or its one text; unfinished or not, it is replaced.
            int forms = 0;
            while (!reader.atEnd() &&
                   !(reader.isEndElement() && reader.name() == QLatin1String("translation"))) {
                reader.readNext();
                if (reader.isStartElement() && reader.name() == QLatin1String("numerusform"))
                    ++forms;
            }
            writer.writeStartElement(QStringLiteral("translation"));
            if (forms == 0)
                writer.writeCharacters(lengthened(source));
            for (int i = 0; i < forms; ++i)
                writer.writeTextElement(QStringLiteral("numerusform"), lengthened(source));
            writer.writeEndElement();
        } else {
            writer.writeCurrentToken(reader);
        }
    }
    if (reader.hasError()) {
        *error = ts_path + QStringLiteral(": ") + reader.errorString();
        return QString();
    }
    out.close();

    const QString qm = QDir(out_dir).filePath(QStringLiteral("pseudo.qm"));
    QProcess release;
    release.start(lrelease, {QStringLiteral("-silent"), pseudo_ts, QStringLiteral("-qm"), qm});
    if (!release.waitForFinished(60000) || release.exitStatus() != QProcess::NormalExit ||
        release.exitCode() != 0) {
        *error = QStringLiteral("lrelease failed: ") +
                 QString::fromLocal8Bit(release.readAllStandardError());
        return QString();
    }
    return qm;
}

// The translators of one language for as long as it lives: ours from the
// .qm given, Qt's own from the system when a language is named.
class Language {
public:
    Language(const QString& qm_path, const QString& qt_language)
    {
        if (!qt_language.isEmpty()) {
            auto qt = std::make_unique<QTranslator>();
            if (qt->load(QStringLiteral("qtbase_") + qt_language,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                QCoreApplication::installTranslator(qt.get());
                translators.push_back(std::move(qt));
            }
        }
        auto own = std::make_unique<QTranslator>();
        loaded = own->load(qm_path);
        if (loaded) {
            QCoreApplication::installTranslator(own.get());
            translators.push_back(std::move(own));
        }
    }
    ~Language()
    {
        for (const auto& translator : translators)
            QCoreApplication::removeTranslator(translator.get());
    }
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;

    bool loaded = false;

private:
    std::vector<std::unique_ptr<QTranslator>> translators;
};

namespace detail {

inline QString describe(const QWidget* widget, const QString& text)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    return name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

inline QString without_mnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

inline int widest_line(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Where a widget is cut by its window or by any widget it sits in.
inline bool clipped(const QWidget* widget)
{
    QRect visible = widget->rect();
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        visible.translate(w->pos());
        const QRect room = visible & parent->rect();
        if (room != visible)
            return true;
    }
    return false;
}

inline void check_button(const QAbstractButton* button, QStringList* cut)
{
    const QString text = without_mnemonic(button->text());
    if (text.isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // The style's label area: inside the bevel and padding, beside the box
    // of a check box or radio button. Other buttons draw over their contents rect.
    QRect room = button->contentsRect();
    const QStyle* style = button->style();
    if (qobject_cast<const QPushButton*>(button))
        room &= style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    else if (qobject_cast<const QCheckBox*>(button))
        room &= style->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    else if (qobject_cast<const QRadioButton*>(button))
        room &= style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    int needed = widest_line(button->fontMetrics(), text);
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    if (needed > room.width())
        cut->append(describe(button, text) +
                    QStringLiteral(": needs %1 px, has %2").arg(needed).arg(room.width()));
}

inline void check_label(const QLabel* label, QStringList* cut)
{
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return;
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    QSize needed;
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (label->wordWrap())
            document.setTextWidth(room.width());
        needed = QSize(static_cast<int>(std::ceil(document.idealWidth())),
                       static_cast<int>(std::ceil(document.size().height())));
    } else {
        const QString text = label->buddy() ? without_mnemonic(label->text()) : label->text();
        const QFontMetrics metrics = label->fontMetrics();
        if (label->wordWrap()) {
            needed = metrics.boundingRect(room, Qt::TextWordWrap | label->alignment(), text).size();
        } else {
            const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
            needed = QSize(widest_line(metrics, text),
                           metrics.height() + (lines - 1) * metrics.lineSpacing());
        }
    }
    if (needed.width() > room.width() || needed.height() > room.height())
        cut->append(describe(label, label->text()) + QStringLiteral(": needs %1x%2 px, has %3x%4")
                                                         .arg(needed.width())
                                                         .arg(needed.height())
                                                         .arg(room.width())
                                                         .arg(room.height()));
}

inline void check_combo(const QComboBox* combo, QStringList* cut)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    const QFontMetrics metrics = combo->fontMetrics();
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        int needed = metrics.horizontalAdvance(text);
        if (!combo->itemIcon(i).isNull())
            needed += combo->iconSize().width() + 4;
        if (needed > field.width())
            cut->append(describe(combo, text) +
                        QStringLiteral(": needs %1 px, has %2").arg(needed).arg(field.width()));
    }
}

inline void check_tabs(const QTabBar* tabs, QStringList* cut)
{
    for (int i = 0; i < tabs->count(); ++i) {
        const QString text = without_mnemonic(tabs->tabText(i));
        QStyleOptionTab option;
        option.initFrom(tabs);
        option.shape = tabs->shape();
        option.text = tabs->tabText(i);
        option.icon = tabs->tabIcon(i);
        option.iconSize = tabs->iconSize();
        option.rect = tabs->tabRect(i);
        const QRect room = tabs->style()->subElementRect(QStyle::SE_TabBarTabText, &option, tabs);
        const int needed = tabs->fontMetrics().horizontalAdvance(text);
        const bool hidden = (option.rect & tabs->rect()) != option.rect;
        if (needed > room.width() || hidden)
            cut->append(describe(tabs, text) +
                        QStringLiteral(": needs %1 px, has %2%3")
                            .arg(needed)
                            .arg(room.width())
                            .arg(hidden ? QStringLiteral(", off the bar") : QString()));
    }
}

// A menu sizes itself to its widest entry, so only the screen bounds it.
inline void check_menu(QMenu* menu, QStringList* cut)
{
    menu->ensurePolished();
    menu->adjustSize();
    const QFontMetrics metrics = menu->fontMetrics();
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString text = without_mnemonic(action->text());
        const QRect room = menu->actionGeometry(action);
        int needed = metrics.horizontalAdvance(text);
        if (!action->shortcut().isEmpty())
            needed +=
                metrics.horizontalAdvance(action->shortcut().toString(QKeySequence::NativeText));
        if (needed > room.width() || room.right() > menu->width())
            cut->append(QStringLiteral("menu entry \"%1\": needs %2 px, has %3")
                            .arg(text)
                            .arg(needed)
                            .arg(room.width()));
        if (action->menu())
            check_menu(action->menu(), cut);
    }
}

}  // namespace detail

// Every text of window that is cut, one line each ("save_button "Guardar":
// needs 80 px, has 64"); empty when all show whole. Looks at visible widgets,
// with the window laid out at its present size, and at the menus given,
// which need not be shown.
inline QStringList cut_texts(QWidget* window, const QList<QMenu*>& menus = {})
{
    QStringList cut;
    window->ensurePolished();
    if (window->layout())
        window->layout()->activate();
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (!widget->isVisibleTo(window) || widget->window() != window)
            continue;
        const int before = static_cast<int>(cut.size());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            detail::check_button(button, &cut);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            detail::check_label(label, &cut);
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            detail::check_combo(combo, &cut);
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            detail::check_tabs(tabs, &cut);
        else
            continue;
        if (cut.size() == before && detail::clipped(widget))
            cut.append(detail::describe(widget, QString()) +
                       QStringLiteral(": lies partly outside what holds it"));
    }
    for (QMenu* menu : menus)
        detail::check_menu(menu, &cut);
    return cut;
}

}  // namespace layout_check
