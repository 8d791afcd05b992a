// The right-hand side: which translation to try, and what the selected
// entry turns into there.
#pragma once

#include "editor/entry_status.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QTextBrowser;

namespace verse {
struct PassageResult;
}

class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPanel(const QStringList& versions, QWidget* parent = nullptr);

    QComboBox* version_dropdown() const { return versions_box; }
    QString current_version() const;
    void select_version(const QString& name);

    void show_entry(const verse::PassageResult& result, EntryStatus status);
    void show_nothing();
    // A note under the passage about the translation itself (e.g. a missing file).
    void set_translation_note(const QString& note);

    QString reference_text() const;
    QString passage_text() const;
    QString status_text() const;

signals:
    void version_changed(const QString& name);

private:
    QComboBox* versions_box;
    QLabel* reference_label;
    QTextBrowser* passage_view;
    QLabel* status_label;
    QLabel* translation_note;
};
