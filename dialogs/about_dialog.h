// The About dialog: what Nalemi is, who makes it, and its companion documents,
// over the falling-character backdrop.
//
// Object names, for tests and tools that find the parts: matrix_widget,
// picture_label, version_label, developer_label, close_button, and
// error_label while a failure is shown.
#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>

class MatrixRainWidget;
class PaintFromPicture;
class QLabel;
class QMouseEvent;
class QPushButton;
class QResizeEvent;
class QScrollArea;

extern const char* const DEVELOPER_WEB_PAGE;

class AboutDialog : public QDialog {
    Q_OBJECT

public:
    // An empty app_dir means the directory holding the program. Missing
    // documents get their placeholder in document_dir (empty: app_dir), where
    // they are looked for first; a read-only install keeps it elsewhere.
    explicit AboutDialog(QWidget* parent = nullptr, const QString& app_dir = QString(),
                         const QString& document_dir = QString());

    // Where a document is opened from: the copy in document_dir, else the
    // installed one, else document_dir's, where its placeholder goes.
    QString resource_path(const QString& relative_path) const;

    // The file a document's link opens: manual.html stands for the manual of
    // the interface language, when there is one.
    QString document_name(const QString& document) const;

    // Opens a companion document, first writing a one-line placeholder when
    // it is missing. Failures show in a label at the top-left corner.
    void open_file(const QString& document);
    void open_link(QMouseEvent* event = nullptr);

    MatrixRainWidget* matrix_widget = nullptr;
    QLabel* picture_label = nullptr;
    QLabel* version_label = nullptr;
    QLabel* developer_label = nullptr;
    QLabel* error_label = nullptr;  // the latest open_file failure, if any
    QHash<QLabel*, QString> link_documents;
    // The developer's name, then the documents, in reading order. Each takes
    // the focus by Tab and opens with Return or Space as with a click.
    QList<QLabel*> links;
    QScrollArea* scroll_area = nullptr;  // everything above Close
    QPushButton* close_button = nullptr;
    PaintFromPicture* pictures = nullptr;  // the texts as the backdrop draws them

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_error(const QString& text);
    // Every text in the language now loaded, drawn again into the backdrop.
    void retranslate();
    void make_link(QLabel* label);
    void fit_to_screen(QWidget* parent);
    static bool activates_link(QEvent* event);

    QString app_dir;
    QString document_dir;
    // Each translated label with its English source text.
    QList<std::pair<QLabel*, const char*>> translated_labels;
};

// Shows a new About dialog modally; it is destroyed once closed.
void show_about_dialog(QWidget* parent, const QString& app_dir = QString(),
                       const QString& document_dir = QString());
