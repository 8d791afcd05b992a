/*
 * Shows one entry as it turns out in the chosen translation, and lets the user choose that
 * translation. The panel looks nothing up itself: a change in the dropdown goes out as
 * version_changed, and the owner answers by calling show_entry or show_nothing with what to
 * display. The note about the translation is set separately and survives both of those calls.
 */
#include "editor/preview_panel.h"

#include "dialogs/style.h"
#include "verse/verse_api.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
QFont ui_font(int points, bool bold)
{
    QFont font(QLatin1String(style::UI_FONT), points);
    font.setBold(bold);
    return font;
}
}  // namespace

PreviewPanel::PreviewPanel(const QStringList& versions, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 0, 0);
    layout->setSpacing(8);

    auto* version_row = new QHBoxLayout;
    auto* version_label = new QLabel(tr("Preview in:"), this);
    version_label->setFont(ui_font(11, true));
    versions_box = new QComboBox(this);
    versions_box->setObjectName(QStringLiteral("version_dropdown"));
    versions_box->setFont(ui_font(11, true));
    versions_box->setStyleSheet(style::sheet(style::EDITOR_COMBO));
    versions_box->addItems(versions);
    version_row->addWidget(version_label);
    version_row->addWidget(versions_box, 1);
    layout->addLayout(version_row);

    reference_label = new QLabel(this);
    reference_label->setObjectName(QStringLiteral("reference_label"));
    reference_label->setFont(ui_font(14, true));
    reference_label->setWordWrap(true);
    // The text comes from the user's entries, so it is kept plain; with Qt's automatic format
    // something like "<b>John</b>" would be rendered as markup instead of shown as typed.
    reference_label->setTextFormat(Qt::PlainText);
    layout->addWidget(reference_label);

    passage_view = new QTextBrowser(this);
    passage_view->setObjectName(QStringLiteral("passage_view"));
    passage_view->setFont(QFont(QLatin1String(style::CAPTION_FONT), 13));
    passage_view->setStyleSheet(style::sheet(style::EDITOR_PASSAGE));
    layout->addWidget(passage_view, 1);

    status_label = new QLabel(this);
    status_label->setObjectName(QStringLiteral("status_label"));
    status_label->setFont(ui_font(11, false));
    status_label->setWordWrap(true);
    status_label->setTextFormat(Qt::PlainText);
    layout->addWidget(status_label);

    translation_note = new QLabel(this);
    translation_note->setObjectName(QStringLiteral("translation_note"));
    translation_note->setFont(ui_font(10, false));
    translation_note->setWordWrap(true);
    translation_note->setTextFormat(Qt::PlainText);
    // The sheet has to pass through style::sheet, since @accent is not a colour that Qt style
    // sheets know.
    translation_note->setStyleSheet(style::sheet("color: @accent;"));
    translation_note->hide();
    layout->addWidget(translation_note);

    // Connected only after addItems, because filling an empty box selects its first item and would
    // emit version_changed while the panel is still being built.
    connect(versions_box, &QComboBox::currentTextChanged, this, &PreviewPanel::version_changed);
    show_nothing();
}

QString PreviewPanel::current_version() const { return versions_box->currentText(); }

void PreviewPanel::select_version(const QString& name)
{
    // findText matches the whole name, case included. An unknown name leaves the selection alone,
    // and choosing the version already shown emits nothing; a switch to another version emits
    // version_changed just as a user's choice does.
    const int i = versions_box->findText(name);
    if (i >= 0)
        versions_box->setCurrentIndex(i);
}

void PreviewPanel::show_entry(const verse::PassageResult& result, EntryStatus status)
{
    reference_label->setText(result.reference_display.isEmpty() ? tr("(no reference)")
                                                                : result.reference_display);
    // An invalid result clears the view, so the text of the entry shown before cannot stay under
    // the new reference.
    passage_view->setPlainText(result.valid ? result.passage_text : QString());
    if (status == EntryStatus::Ok) {
        status_label->setStyleSheet(style::sheet("color: @success_text;"));
        // The name is read from the dropdown, not from the result, so the caller must pass a
        // result looked up in the version selected now.
        status_label->setText(tr("Resolves in %1.").arg(current_version()));
    } else {
        status_label->setStyleSheet(style::sheet("color: @fault_text;"));
        status_label->setText(status_explanation(status));
    }
}

void PreviewPanel::show_nothing()
{
    reference_label->setText(tr("No verse selected"));
    passage_view->clear();
    // Drops the success or fault colour left by the last show_entry; the hint would otherwise
    // appear in it.
    status_label->setStyleSheet(QString());
    status_label->setText(tr("Select a verse to see its text."));
}

void PreviewPanel::set_translation_note(const QString& note)
{
    translation_note->setText(note);
    // Hidden when empty, so that the layout gives it no space; an empty note is how a caller
    // removes it.
    translation_note->setVisible(!note.isEmpty());
}

QString PreviewPanel::reference_text() const { return reference_label->text(); }
QString PreviewPanel::passage_text() const { return passage_view->toPlainText(); }
QString PreviewPanel::status_text() const { return status_label->text(); }
