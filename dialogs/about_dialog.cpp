#include "dialogs/about_dialog.h"

#include "core/app_directory.h"
#include "core/ui_language.h"
#include "dialogs/accessible_controls.h"
#include "dialogs/document_opener.h"
#include "dialogs/matrix_rain_widget.h"
#include "dialogs/paint_from_picture.h"
#include "dialogs/prompts.h"
#include "dialogs/style.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

const char* const DEVELOPER_WEB_PAGE = "https://hopwell.example/";

namespace {
const char* const WINDOW_TITLE = QT_TRANSLATE_NOOP("AboutDialog", "About - Nalemi");

const char* const VERSION_TEXT =
    QT_TRANSLATE_NOOP("AboutDialog", "Version: Early Access Beta NLMI_eab_0.12\n"
                                     "An early release: features and looks may still change.");

const char* const DESCRIPTION_TEXT = QT_TRANSLATE_NOOP(
    "AboutDialog", "Nalemi shows one Bible passage at a time over a background picture and "
                   "changes both at the interval you choose, from 30 seconds to 1 day. Read in "
                   "any of its translations in many languages, in one of eight fonts. Keep your "
                   "own list of verses with the verse editor, export the current verse or the "
                   "whole list to a spreadsheet, and save screenshots at the size you need, "
                   "with your own logo if you like.");

const char* const TAGLINE_TEXT =
    QT_TRANSLATE_NOOP("AboutDialog", "Simple software for daily reading.\n"
                                     "Made with care, kept free of clutter.\n\n");

const char* const FIRST_CONTRIBUTOR = "Mara Ellingsworth\n";
const char* const SECOND_CONTRIBUTOR = "Tobias Renwick\n";
const char* const SLOGAN_TEXT =
    QT_TRANSLATE_NOOP("AboutDialog", "One verse at a time, done well.\n");

const char* const WHITE_STYLE = "color: @text; background-color: transparent;";
const char* const BRIGHT_GREEN_STYLE = "color: #00FF00; background-color: transparent;";
const char* const SOFT_GREEN_STYLE = "color: #59AC77; background-color: transparent;";

// A deeper blue than the affirmative one, so that its white text reaches
// 4.5:1 (5.2:1; hovered 6.2:1, pressed 8.1:1).
const char* const CLOSE_BUTTON_STYLE =
    "QPushButton { background-color: @highlight; color: @text; font-size: 14px; padding: 10px;"
    " border: none; border-radius: 5px; }"
    "QPushButton:hover { background-color: #2a5bc4; }"
    "QPushButton:pressed { background-color: #1f4aa8; }";

template <typename Label = QLabel>
Label* make_label(const QString& text, const QFont& font, const char* sheet)
{
    auto* label = new Label(text);
    label->setFont(font);
    label->setStyleSheet(style::sheet(sheet));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString placeholder_text(const QString& filename)
{
    QString name = filename;
    name.remove(QStringLiteral(".txt"));
    if (name.isEmpty())
        return QStringLiteral(" content goes here.");
    return name.left(1).toUpper() + name.mid(1).toLower() + QStringLiteral(" content goes here.");
}

// Writes the placeholder into a file that must not exist yet; a half-written
// file is removed so the next attempt starts again.
bool write_placeholder(const QString& path, const QString& text, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        *error = file.errorString();
        file.close();
        file.remove();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        file.remove();
        return false;
    }
    return true;
}
}  // namespace

AboutDialog::AboutDialog(QWidget* parent, const QString& app_dir_, const QString& document_dir_)
    : QDialog(parent),
      app_dir(app_dir_.isEmpty() ? QCoreApplication::applicationDirPath() : app_dir_),
      document_dir(document_dir_.isEmpty() ? app_dir : document_dir_)
{
    setMinimumSize(500, 600);
    setModal(true);
    setStyleSheet("background-color: transparent;");
    setWindowIcon(QIcon(app_directory::app_file(app_dir, app_directory::AppFile::WindowIcon)));

    matrix_widget = new MatrixRainWidget(this);
    matrix_widget->setObjectName("matrix_widget");
    matrix_widget->setGeometry(0, 0, 500, 600);
    matrix_widget->lower();

    // Everything above Close scrolls, so that on a short screen Close stays
    // in view and no row is squeezed; the rain shows through.
    auto* outer = new QVBoxLayout;
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(15);
    scroll_area = new QScrollArea;
    scroll_area->setWidgetResizable(true);
    scroll_area->setFrameShape(QFrame::NoFrame);
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_area->setFocusPolicy(Qt::NoFocus);
    scroll_area->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(15);

    layout->addWidget(make_label("✝ Nalemi ✝", QFont("Arial", 20, QFont::Bold), WHITE_STYLE));

    picture_label = make_label(QString(), QFont(), "background-color: transparent;");
    picture_label->setObjectName("picture_label");
    const QPixmap picture(app_directory::app_file(app_dir, app_directory::AppFile::AboutPicture));
    if (!picture.isNull()) {
        picture_label->setPixmap(
            picture.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        picture_label->setText("✝");
        picture_label->setFont(QFont("Arial", 48));
        // The default black text would vanish into the dark backdrop.
        picture_label->setStyleSheet(style::sheet(WHITE_STYLE));
    }
    layout->addWidget(picture_label);

    // Each text in the language loaded; retranslate() sets them, now and when
    // the language changes.
    const auto translated_label = [this](const char* source, const QFont& font, const char* sheet) {
        QLabel* label = make_label(QString(), font, sheet);
        // A longer language wraps rather than widening the dialog past the
        // screen, or past its smallest width, where the area does not
        // scroll sideways.
        label->setWordWrap(true);
        translated_labels.append({label, source});
        return label;
    };

    version_label = translated_label(VERSION_TEXT, QFont("Arial", 12), WHITE_STYLE);
    version_label->setObjectName("version_label");
    layout->addWidget(version_label);

    QLabel* description = translated_label(DESCRIPTION_TEXT, QFont("Arial", 10), WHITE_STYLE);
    layout->addWidget(description);

    layout->addWidget(
        translated_label(QT_TR_NOOP("Publisher"), QFont("Arial", 14, QFont::Bold), WHITE_STYLE));
    layout->addWidget(
        make_label("Bellmoor", QFont("monospace", 14, QFont::Bold), BRIGHT_GREEN_STYLE));
    layout->addWidget(translated_label(TAGLINE_TEXT, QFont("Roboto", 11), SOFT_GREEN_STYLE));

    auto* roles = new QVBoxLayout;
    roles->addWidget(
        translated_label(QT_TR_NOOP("Developer"), QFont("Arial", 14, QFont::Bold), WHITE_STYLE));
    const QFont role_font("Roboto", 11, QFont::Bold);
    const QFont name_font("Roboto", 10);
    // The roles are translated, the names are not.
    for (const auto& [text, translated, font, style] :
         {std::tuple<const char*, bool, QFont, const char*>{QT_TR_NOOP("Software Innovator:"), true,
                                                            role_font, BRIGHT_GREEN_STYLE},
          {FIRST_CONTRIBUTOR, false, name_font, SOFT_GREEN_STYLE},
          {QT_TR_NOOP("QA Engineer:"), true, role_font, BRIGHT_GREEN_STYLE},
          {SECOND_CONTRIBUTOR, false, name_font, SOFT_GREEN_STYLE}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(translated ? translated_label(text, font, style)
                                  : make_label(QString::fromUtf8(text), font, style));
        roles->addLayout(row);
    }
    layout->addLayout(roles);

    developer_label =
        make_label<LinkLabel>("Hopwell", QFont("monospace", 14, QFont::Bold), BRIGHT_GREEN_STYLE);
    developer_label->setObjectName("developer_label");
    make_link(developer_label);
    layout->addWidget(developer_label);

    layout->addWidget(translated_label(SLOGAN_TEXT, QFont("Roboto", 11), SOFT_GREEN_STYLE));

    auto add_links = [&](int spacing, const QList<std::pair<const char*, QString>>& row_links) {
        auto* row = new QHBoxLayout;
        row->setSpacing(spacing);
        for (const auto& [text, document] : row_links) {
            QLabel* link = make_label<LinkLabel>(QString(), QFont("Roboto", 11, QFont::Bold),
                                                 "color: @text; background-color: transparent;");
            translated_labels.append({link, text});
            make_link(link);
            link_documents.insert(link, document);
            row->addWidget(link);
        }
        layout->addLayout(row);
    };
    add_links(30, {{QT_TR_NOOP("Manual"), "manual.html"},
                   {QT_TR_NOOP("Read Me"), "readme.md"},
                   {QT_TR_NOOP("Help"), "help.txt"}});
    add_links(10, {{QT_TR_NOOP("EULA"), "eula.txt"}, {QT_TR_NOOP("Credits"), "credits.txt"}});

    scroll_area->setWidget(content);
    outer->addWidget(scroll_area, 1);

    close_button = new QPushButton;
    close_button->setObjectName("close_button");
    close_button->setStyleSheet(style::sheet(CLOSE_BUTTON_STYLE));
    close_button->setCursor(Qt::PointingHandCursor);
    connect(close_button, &QPushButton::clicked, this, &QDialog::close);
    outer->addWidget(close_button);

    setLayout(outer);
    retranslate();
    matrix_widget->lower();
    // The texts and Close are drawn into the backdrop's own paint, from a
    // picture of each, so that a tick paints the backdrop alone.
    pictures = new PaintFromPicture(matrix_widget, this);
    for (QLabel* label : content->findChildren<QLabel*>())
        pictures->watch(label);
    pictures->watch(close_button);
    // The scroll area and what holds the texts draw nothing of their own.
    pictures->see_through(scroll_area);
    pictures->see_through(scroll_area->viewport());
    pictures->see_through(content);
    matrix_widget->set_overlay([pictures = pictures](uchar* bits, qsizetype bpl,
                                                     const QRect& device, QPoint origin,
                                                     const QRegion& region) {
        pictures->draw_into(bits, bpl, device, origin, region);
    });
    // Their style sheets' backgrounds are all clear: left out, the toolkit
    // does not fill them again beneath each label on every tick.
    // The backdrop covers the whole dialog and clears what it paints: the
    // dialog's own background would only be filled beneath it on each tick.
    setAttribute(Qt::WA_NoSystemBackground);
    scroll_area->setAttribute(Qt::WA_NoSystemBackground);
    for (QWidget* widget : scroll_area->findChildren<QWidget*>())
        widget->setAttribute(Qt::WA_NoSystemBackground);

    for (int i = 1; i < links.size(); ++i)
        setTabOrder(links[i - 1], links[i]);
    setTabOrder(links.last(), close_button);
    // Return and Escape keep closing it; Tab leads to the links.
    close_button->setFocus(Qt::OtherFocusReason);

    fit_to_screen(parent);
}

void AboutDialog::make_link(QLabel* label)
{
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::StrongFocus);
    label->installEventFilter(this);
    links << label;
}

void AboutDialog::retranslate()
{
    setWindowTitle(tr(WINDOW_TITLE));
    for (const auto& [label, source] : std::as_const(translated_labels))
        label->setText(tr(source));
    for (QLabel* link : std::as_const(links))
        link->setAccessibleName(link->text());
    developer_label->setAccessibleDescription(tr("Opens the developer's web page"));
    for (auto it = link_documents.constBegin(); it != link_documents.constEnd(); ++it)
        it.key()->setAccessibleDescription(tr("Opens %1").arg(document_name(it.value())));
    close_button->setText(tr("Close"));
    // A text of the same size as the last one moves and resizes nothing,
    // so its picture would stay as it was.
    if (pictures)
        pictures->redraw_all();
}

void AboutDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void AboutDialog::fit_to_screen(QWidget* parent)
{
    // Open at the size the contents need, as far as the screen allows: the
    // whole frame, title bar included, must fit the screen's free area. The
    // parent's frame tells how much the window manager adds.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QMargins outer = layout()->contentsMargins();
    const int scroll_bar = scroll_area->verticalScrollBar()->sizeHint().width();
    const QSize content = scroll_area->widget()->sizeHint();
    QSize size(content.width() + outer.left() + outer.right() + scroll_bar,
               content.height() + outer.top() + outer.bottom() + layout()->spacing() +
                   close_button->sizeHint().height());
    if (screen) {
        const QRect free = screen->availableGeometry();
        const int frame =
            parent ? parent->frameGeometry().height() - parent->geometry().height() : 0;
        const QSize room(free.width(), free.height() - qMax(0, frame));
        setMinimumSize(minimumSize().boundedTo(room));
        size = size.boundedTo(room);
    }
    resize(size.expandedTo(minimumSize()));
}

bool AboutDialog::activates_link(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
           key->key() == Qt::Key_Space;
}

QString AboutDialog::document_name(const QString& document) const
{
    if (document != QLatin1String("manual.html"))
        return document;
    // As the menu's Manual: the interface language's manual when there is
    // one, a region's falling back to its language's ("es_MX" to "es").
    QString wanted = ui_language::loaded();
    while (!wanted.isEmpty()) {
        const QString name = QStringLiteral("manual_%1.html").arg(wanted);
        if (QFileInfo(resource_path(name)).isFile())
            return name;
        const qsizetype cut = wanted.lastIndexOf(QLatin1Char('_'));
        wanted.truncate(cut < 0 ? 0 : cut);
    }
    return document;
}

QString AboutDialog::resource_path(const QString& relative_path) const
{
    return app_directory::document_path(app_dir, document_dir, relative_path);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || activates_link(event)) {
        if (watched == developer_label) {
            open_link(event->type() == QEvent::MouseButtonPress ? static_cast<QMouseEvent*>(event)
                                                                : nullptr);
            return true;
        }
        const auto link = link_documents.constFind(static_cast<QLabel*>(watched));
        if (link != link_documents.constEnd()) {
            open_file(*link);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::open_link(QMouseEvent*)
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(DEVELOPER_WEB_PAGE)));
}

void AboutDialog::open_file(const QString& document)
{
    const QString filename = document_name(document);
    const QString path = resource_path(filename);
    QString error;
    if (!QFileInfo::exists(path)) {
        // The user's own directory may not exist yet; the application directory must.
        if (document_dir != app_dir)
            QDir().mkpath(document_dir);
        if (!write_placeholder(path, placeholder_text(filename), &error)) {
            show_error(tr("Error opening %1: %2").arg(filename, error));
            return;
        }
    }
    // An opener that gives up does so after this returns, maybe after the
    // label would have been seen: that goes to a box, as it does everywhere.
    const auto gave_up = [this, filename](const QString& reason) {
        prompts::warning(this, tr("About"), tr("Error opening %1: %2").arg(filename, reason));
    };
    if (!open_document(path, &error, this, gave_up))
        show_error(tr("Error opening %1: %2").arg(filename, error));
}

void AboutDialog::show_error(const QString& text)
{
    // Only the latest failure is shown; earlier ones would sit under it unread.
    delete error_label;
    error_label = new QLabel(text, this);
    error_label->setObjectName("error_label");
    error_label->setWordWrap(true);
    error_label->setStyleSheet(style::sheet(
        "color: @text; background-color: @destructive; padding: 5px; border-radius: 3px;"));
    error_label->setFixedWidth(width());
    error_label->adjustSize();
    error_label->move(0, 0);
    error_label->raise();
    error_label->show();
}

void AboutDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    matrix_widget->setGeometry(0, 0, width(), height());
}

void show_about_dialog(QWidget* parent, const QString& app_dir, const QString& document_dir)
{
    QPointer<AboutDialog> dialog = new AboutDialog(parent, app_dir, document_dir);
    // exec() deletes it on return, and its animation timer with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}
