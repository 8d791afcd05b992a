/*
 * Holds an editable list of verse entries, each with a cached status, and routes user edits
 * through undo commands. An edit method checks its rows, works out the change and pushes a
 * command; the push runs redo, which calls back into the raw functions that alter the vector and
 * notify the views. Commands store plain row numbers, which fit only the list state they were
 * pushed on, so replacing the whole list also clears the stack. Saving and the check for outside
 * changes share the write permission and the digest that loading sets. A drag carries row numbers
 * tagged with the model's address, and its drop ends as one move command.
 */
#include "editor/verse_list_model.h"

#include "core/save_file.h"
#include "dialogs/style.h"
#include "verse/verse_api.h"

#include <QColor>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QIODevice>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QUndoCommand>

#include <algorithm>
#include <numeric>

namespace {

constexpr int ENTRY_TEXT_ID = 1;  // an add and the typing of its text merge into one step

const QColor FLAG_COLOR(QLatin1String(style::FAULT_TEXT));
const QColor PLACEHOLDER_COLOR(QLatin1String(style::BORDER));

std::vector<int> sorted_unique(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    // std::unique drops only neighbouring duplicates, hence the sort first: {3, 1, 3} becomes {1,
    // 3}.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Turns "old row at each new position" into "new position of each old row": {2, 0, 1} gives {1, 2,
// 0}. The input must hold each of 0..n-1 exactly once, since its values are used as indexes.
std::vector<int> inverse_of(const std::vector<int>& order)
{
    std::vector<int> inverse(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        inverse[static_cast<size_t>(order[i])] = static_cast<int>(i);
    return inverse;
}

bool is_identity(const std::vector<int>& order)
{
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != static_cast<int>(i))
            return false;
    }
    return true;
}

// Empty when there is no file; none when it cannot be read.
std::optional<QByteArray> digest_on_disk(const QString& path)
{
    const FileRead read = read_whole_file(path);
    if (!read.ok)
        return std::nullopt;
    return read.exists ? content_digest(read.bytes) : QByteArray();
}

QIcon make_flag_icon()
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content, so the corners around the disc must be cleared.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QLatin1String(style::DESTRUCTIVE)));
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    painter.setPen(QColor(QLatin1String(style::TEXT)));
    QFont font(QLatin1String(style::UI_FONT));
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("!"));
    // Ends painting before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

// Adds one entry. When it starts blank, the command stays open and absorbs the first edit of the
// same row, so a single undo takes away both the entry and its text.
class AddEntryCommand : public QUndoCommand {
public:
    // The flag open reads the member entry, as the parameter has been moved from by then. Members
    // are initialised in declaration order, so entry must stay declared before open.
    AddEntryCommand(VerseListModel* list_model, int at_row, VerseEntry new_entry)
        : QUndoCommand(VerseListModel::tr("Add Verse")), model(list_model), row(at_row),
          entry(std::move(new_entry)), open(entry.verse().isEmpty())
    {
    }
    void redo() override { model->insert_raw(row, entry); }
    void undo() override
    {
        model->take_raw(row);
        // The stack drops a command that turns obsolete while being undone.
        if (abandoned)
            setObsolete(true);
    }
    int id() const override { return ENTRY_TEXT_ID; }
    bool mergeWith(const QUndoCommand* other) override;

    VerseListModel* model;
    int row;
    // What redo inserts; after a merge it already carries the typed text.
    VerseEntry entry;
    bool open;  // still waiting for the text typed right after adding
    bool abandoned = false;
};

// Keeps the whole entry from before and after the edit, so undo restores the old entry itself
// rather than rebuilding it from its text.
class EditEntryCommand : public QUndoCommand {
public:
    EditEntryCommand(VerseListModel* list_model, int at_row, VerseEntry old_entry,
                     VerseEntry new_entry)
        : QUndoCommand(VerseListModel::tr("Edit Verse")), model(list_model), row(at_row),
          before(std::move(old_entry)), after(std::move(new_entry))
    {
    }
    void redo() override { model->replace_raw(row, after); }
    void undo() override { model->replace_raw(row, before); }
    int id() const override { return ENTRY_TEXT_ID; }
    // Edits share an id, so the stack offers to merge two in a row; refusing keeps each one a
    // separate undo step.
    bool mergeWith(const QUndoCommand*) override { return false; }

    VerseListModel* model;
    int row;
    VerseEntry before;
    VerseEntry after;
};

// The stack has already run the edit's redo when it asks, so the list shows the new text and only
// the stored entry has to catch up. Closing the command makes a second edit of the row a step of
// its own.
bool AddEntryCommand::mergeWith(const QUndoCommand* other)
{
    // The shared id also matches another add; the cast turns that away, so two adds in a row stay
    // two steps.
    const auto* edit = dynamic_cast<const EditEntryCommand*>(other);
    if (!open || !edit || edit->row != row)
        return false;
    entry = edit->after;
    open = false;
    return true;
}

// Removes from the highest row down, so the lower row numbers stay valid, and restores from the
// lowest up, so each entry lands on its old index. With rows {1, 3} of A B C D E, redo takes D,
// then B; undo puts B back at 1, then D at 3.
class RemoveEntriesCommand : public QUndoCommand {
public:
    // The title is chosen before picked_rows is moved from, because the base class is constructed
    // before the members.
    RemoveEntriesCommand(VerseListModel* list_model, std::vector<int> picked_rows)
        : QUndoCommand(picked_rows.size() == 1 ? VerseListModel::tr("Remove Verse")
                                               : VerseListModel::tr("Remove Verses")),
          model(list_model), rows(std::move(picked_rows))
    {
    }
    void redo() override
    {
        // Sized afresh on each redo so that removed[i] always belongs to rows[i].
        removed.assign(rows.size(), VerseEntry{});
        for (size_t i = rows.size(); i-- > 0;)
            removed[i] = model->take_raw(rows[i]);
    }
    void undo() override
    {
        for (size_t i = 0; i < rows.size(); ++i)
            model->insert_raw(rows[i], removed[i]);
    }

    VerseListModel* model;
    std::vector<int> rows;  // ascending
    std::vector<VerseEntry> removed;
};

// Stores a reordering of the full list and its reverse. It has no merge id, so repeated shifts are
// undone one at a time. The inverse is built from the member order, which must therefore be
// declared first.
class MoveEntriesCommand : public QUndoCommand {
public:
    MoveEntriesCommand(VerseListModel* list_model, std::vector<int> new_order)
        : QUndoCommand(VerseListModel::tr("Move Verse")), model(list_model),
          order(std::move(new_order)), inverse(inverse_of(order))
    {
    }
    void redo() override { model->permute_raw(order); }
    void undo() override { model->permute_raw(inverse); }

    VerseListModel* model;
    std::vector<int> order;  // order[i] = old row of the entry that ends up at i
    std::vector<int> inverse;
};

VerseListModel::VerseListModel(QObject* parent) : QAbstractListModel(parent), undo(this) {}

VerseListModel::~VerseListModel()
{
    // The commands call back into this model, so they go before the rows.
    // Listeners hear nothing of it: an owner such as the editor window
    // destroys this model only after its own members are gone.
    undo.blockSignals(true);
    undo.clear();
}

VerseListModel::LoadOutcome VerseListModel::load(const QString& file)
{
    LoadOutcome outcome;
    path = file;
    // Everything is reset before reading, so each early return leaves an empty list, and saving
    // stays refused unless a branch below allows it.
    may_write = false;
    disk_digest.reset();
    reset_entries({});
    const FileRead read = read_whole_file(file);
    if (!read.ok) {
        outcome.status = LoadStatus::Unreadable;
        outcome.error = read.error;
        return outcome;
    }
    if (!read.exists) {
        outcome.status = LoadStatus::Missing;
        // An empty digest stands for "no file", so one that appears later counts as a change.
        disk_digest = QByteArray();
        may_write = true;
        return outcome;
    }
    // Taken before parsing, so that even a file that fails to parse can later be compared with
    // what is on disk.
    disk_digest = content_digest(read.bytes);
    VerseListParse parsed = parse_verse_list(read.bytes);
    if (!parsed.ok) {
        outcome.status = LoadStatus::Unparsable;
        outcome.error = parsed.error;
        return outcome;
    }
    reset_entries(std::move(parsed.entries));
    may_write = true;
    outcome.status = LoadStatus::Loaded;
    return outcome;
}

bool VerseListModel::reload(QString* error)
{
    const FileRead read = read_whole_file(path);
    if (!read.ok) {
        if (error)
            *error = read.error;
        return false;
    }
    // Read and parsed into a local list; the members change only once nothing can fail any more,
    // unlike load, which empties the list first.
    std::vector<VerseEntry> list;
    if (read.exists) {
        VerseListParse parsed = parse_verse_list(read.bytes);
        if (!parsed.ok) {
            if (error)
                *error = parsed.error;
            return false;
        }
        list = std::move(parsed.entries);
    }
    reset_entries(std::move(list));
    // Digests the same bytes that were parsed, so a write to the file in the meantime still shows
    // up as a change.
    disk_digest = read.exists ? content_digest(read.bytes) : QByteArray();
    may_write = true;
    return true;
}

bool VerseListModel::changed_on_disk() const
{
    const std::optional<QByteArray> now = digest_on_disk(path);
    // With no stored digest, as after a load that could not read the file, there is nothing to
    // compare, and that counts as changed.
    return !now || !disk_digest || *now != *disk_digest;
}

void VerseListModel::start_new_list(const QString& file)
{
    path = file;
    may_write = true;
    // What is there now is what the user chose to replace.
    disk_digest = digest_on_disk(file);
    reset_entries({});
}

void VerseListModel::reset_entries(std::vector<VerseEntry> list)
{
    beginResetModel();
    // The old commands point at rows of the old list. Clearing also returns the stack to its clean
    // state, so the new list counts as unmodified.
    undo.clear();
    entries.clear();
    entries.reserve(list.size());
    for (VerseEntry& entry : list) {
        Row row{std::move(entry), EntryStatus::Ok};
        // Uses row.entry because the loop's entry has just been moved from.
        row.status = compute_status(row.entry);
        entries.push_back(std::move(row));
    }
    endResetModel();
}

bool VerseListModel::save(QString* error)
{
    if (!may_write) {
        if (error)
            *error = tr("the file could not be read, so it is kept as it is");
        return false;
    }
    const QByteArray bytes = to_json();
    if (!save_file::save_to_file(path, bytes, error))
        return false;
    // Reached only after a successful write; on failure the list stays modified and the old digest
    // still stands.
    undo.setClean();
    disk_digest = content_digest(bytes);
    return true;
}

QByteArray VerseListModel::to_json() const
{
    std::vector<VerseEntry> list;
    list.reserve(entries.size());
    for (const Row& r : entries)
        list.push_back(r.entry);
    return write_verse_list(list);
}

QString VerseListModel::verse_at(int row) const
{
    // at() throws for a bad row, including a negative one, which the cast turns into a huge index.
    return entries.at(static_cast<size_t>(row)).entry.verse();
}

EntryStatus VerseListModel::status_at(int row) const
{
    return entries.at(static_cast<size_t>(row)).status;
}

void VerseListModel::add_entry(int row, const QString& verse)
{
    // Out-of-range rows are pulled in: with 5 rows, -1 inserts at the front and 9 appends at 5.
    row = std::clamp(row, 0, rowCount());
    undo.push(new AddEntryCommand(this, row, VerseEntry::from_verse(verse)));
}

bool VerseListModel::set_verse(int row, const QString& verse)
{
    if (row < 0 || row >= rowCount())
        return false;
    const VerseEntry& current = entries[static_cast<size_t>(row)].entry;
    // Setting the same text makes no undo step. An entry without verse text skips the comparison,
    // so it accepts even a text equal to what verse() returns for it.
    if (current.has_verse_text() && current.verse() == verse)
        return false;
    // current refers into entries, but the command takes its own copies before the push overwrites
    // that row.
    undo.push(new EditEntryCommand(this, row, current, current.with_verse(verse)));
    return true;
}

bool VerseListModel::remove_rows_list(std::vector<int> rows)
{
    rows = sorted_unique(std::move(rows));
    // Bad rows are dropped here, whereas the move functions refuse the whole request. With 5 rows,
    // {4, 1, 4, 9} removes 1 and 4.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [this](int r) { return r < 0 || r >= rowCount(); }),
               rows.end());
    if (rows.empty())
        return false;
    undo.push(new RemoveEntriesCommand(this, std::move(rows)));
    return true;
}

bool VerseListModel::move_rows_to(std::vector<int> rows, int dest_row)
{
    const int n = rowCount();
    rows = sorted_unique(std::move(rows));
    if (rows.empty() || rows.front() < 0 || rows.back() >= n)
        return false;
    dest_row = std::clamp(dest_row, 0, n);
    std::vector<bool> moving(static_cast<size_t>(n), false);
    for (int r : rows)
        moving[static_cast<size_t>(r)] = true;
    std::vector<int> others;
    // dest_row counts all rows, but the block goes in among those that stay, so only staying rows
    // above dest_row count. Moving {1, 3} of 5 rows to 4 leaves {0, 2, 4} with insert_at 2, and
    // the order becomes {0, 2, 1, 3, 4}.
    int insert_at = 0;
    for (int r = 0; r < n; ++r) {
        if (moving[static_cast<size_t>(r)])
            continue;
        if (r < dest_row)
            ++insert_at;
        others.push_back(r);
    }
    std::vector<int> order(others.begin(), others.begin() + insert_at);
    order.insert(order.end(), rows.begin(), rows.end());
    order.insert(order.end(), others.begin() + insert_at, others.end());
    // Moving {1, 2} to 1, 2 or 3 changes nothing and must not leave an empty undo step.
    if (is_identity(order))
        return false;
    undo.push(new MoveEntriesCommand(this, std::move(order)));
    return true;
}

bool VerseListModel::shift_rows(std::vector<int> rows, int delta)
{
    const int n = rowCount();
    rows = sorted_unique(std::move(rows));
    if (rows.empty() || rows.front() < 0 || rows.back() >= n || (delta != -1 && delta != 1))
        return false;
    // One row at the edge stops the whole selection, so the gaps between selected rows are kept.
    if ((delta < 0 && rows.front() == 0) || (delta > 0 && rows.back() == n - 1))
        return false;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // The swaps start at the row nearest the target edge, so a block travels together: moving {1,
    // 2} of 4 rows up gives {1, 0, 2, 3}, then {1, 2, 0, 3}. The opposite order would carry row 2
    // past row 1.
    if (delta < 0) {
        for (int r : rows)
            std::swap(order[static_cast<size_t>(r - 1)], order[static_cast<size_t>(r)]);
    } else {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            std::swap(order[static_cast<size_t>(*it)], order[static_cast<size_t>(*it + 1)]);
    }
    undo.push(new MoveEntriesCommand(this, std::move(order)));
    return true;
}

int VerseListModel::pending_new_row() const
{
    // At index 0 no step has been done; an index below the count means something was undone, so
    // the latest step is no longer in effect.
    if (undo.index() == 0 || undo.index() != undo.count())
        return -1;
    const auto* add = dynamic_cast<const AddEntryCommand*>(undo.command(undo.index() - 1));
    return add && add->open ? add->row : -1;
}

void VerseListModel::abandon_new_entry()
{
    // A row of 0 or more proves that the last command is an AddEntryCommand, which the static_cast
    // below relies on.
    if (pending_new_row() < 0)
        return;
    // Undone for good: redo must not bring the blank entry back.
    const_cast<AddEntryCommand*>(
        static_cast<const AddEntryCommand*>(undo.command(undo.index() - 1)))
        ->abandoned = true;
    // The flag has to be set before this call, because the command's undo reads it.
    undo.undo();
}

void VerseListModel::set_translation(std::shared_ptr<const verse::Translation> translation)
{
    current_translation = std::move(translation);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].status = compute_status(entries[i].entry);
    // An empty list has no first or last index to report.
    if (!entries.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

EntryStatus VerseListModel::compute_status(const VerseEntry& entry) const
{
    if (current_translation)
        return entry_status(*current_translation, entry.verse());
    // With no translation set, statuses are judged against a default-constructed one, built once
    // and shared by all calls.
    static const verse::Translation nothing;
    return entry_status(nothing, entry.verse());
}

void VerseListModel::insert_raw(int row, const VerseEntry& entry)
{
    beginInsertRows(QModelIndex(), row, row);
    // Commands store entries without a status, so an undo after a change of translation gets a
    // current one. The row may equal the list size, which appends.
    Row r{entry, compute_status(entry)};
    entries.insert(entries.begin() + row, std::move(r));
    endInsertRows();
}

VerseEntry VerseListModel::take_raw(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    VerseEntry entry = std::move(entries[static_cast<size_t>(row)].entry);
    entries.erase(entries.begin() + row);
    endRemoveRows();
    return entry;
}

void VerseListModel::replace_raw(int row, const VerseEntry& entry)
{
    Row& r = entries[static_cast<size_t>(row)];
    r.entry = entry;
    r.status = compute_status(entry);
    emit dataChanged(index(row), index(row));
}

void VerseListModel::permute_raw(const std::vector<int>& new_order)
{
    // Views and selection models take their persistent indexes on this signal, so it must come
    // before both the reordering and the persistentIndexList call.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> reordered;
    reordered.reserve(entries.size());
    for (int old_row : new_order)
        reordered.push_back(std::move(entries[static_cast<size_t>(old_row)]));
    entries = std::move(reordered);
    // Keep selection and the current item on the entries that moved.
    const std::vector<int> new_row_of = inverse_of(new_order);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& idx : before)
        after.append(index(new_row_of[static_cast<size_t>(idx.row())], idx.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int VerseListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries.size());
}

QVariant VerseListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const Row& r = entries[static_cast<size_t>(index.row())];
    const bool flagged = r.status != EntryStatus::Ok;
    switch (role) {
    case Qt::DisplayRole: return r.entry.has_verse_text() ? r.entry.verse() : tr("(no reference)");
    // Hands the editor the bare verse, so the "(no reference)" placeholder is never offered as
    // text to edit.
    case Qt::EditRole: return r.entry.verse();
    case Qt::ToolTipRole: return flagged ? QVariant(status_explanation(r.status)) : QVariant();
    case Qt::DecorationRole:
        if (!flagged)
            return QVariant();
        // Drawn when a flagged row first needs it and then kept; the cast is needed because data
        // is const.
        if (flag_icon.isNull())
            const_cast<VerseListModel*>(this)->flag_icon = make_flag_icon();
        return flag_icon;
    case Qt::ForegroundRole:
        // Tested before the flag, so the placeholder colour wins for an entry that is also
        // flagged.
        if (!r.entry.has_verse_text())
            return PLACEHOLDER_COLOR;
        return flagged ? QVariant(FLAG_COLOR) : QVariant();
    case StatusRole: return static_cast<int>(r.status);
    default: return QVariant();
    }
}

bool VerseListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return set_verse(index.row(), value.toString());
}

Qt::ItemFlags VerseListModel::flags(const QModelIndex& index) const
{
    // Only the space outside the items accepts drops; the items lack the drop flag, so a view
    // places rows between entries and not onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

Qt::DropActions VerseListModel::supportedDropActions() const { return Qt::MoveAction; }
Qt::DropActions VerseListModel::supportedDragActions() const { return Qt::MoveAction; }

QStringList VerseListModel::mimeTypes() const { return {QString::fromLatin1(MIME_TYPE)}; }

QMimeData* VerseListModel::mimeData(const QModelIndexList& indexes) const
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    // Row numbers only mean something to the model that wrote them.
    stream << static_cast<quint64>(reinterpret_cast<quintptr>(this));
    QList<int> rows;
    for (const QModelIndex& idx : indexes) {
        if (idx.isValid())
            rows.append(idx.row());
    }
    // rows_from_mime must read the fields in this order and with these types: a quint64, then a
    // QList<int>.
    stream << rows;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(MIME_TYPE), payload);
    QStringList texts;
    for (int r : std::as_const(rows))
        texts << verse_at(r);
    data->setText(texts.join(QLatin1Char('\n')));
    return data;
}

std::vector<int> VerseListModel::rows_from_mime(const QMimeData* data) const
{
    if (!data || !data->hasFormat(QString::fromLatin1(MIME_TYPE)))
        return {};
    const QByteArray payload = data->data(QString::fromLatin1(MIME_TYPE));
    QDataStream stream(payload);
    quint64 owner = 0;
    QList<int> rows;
    stream >> owner >> rows;
    if (stream.status() != QDataStream::Ok || owner != reinterpret_cast<quintptr>(this))
        return {};
    std::vector<int> result(rows.begin(), rows.end());
    // The list may have shrunk since the drag began; one row out of range rejects the whole
    // payload.
    for (int r : result) {
        if (r < 0 || r >= rowCount())
            return {};
    }
    return result;
}

bool VerseListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                     const QModelIndex&) const
{
    return action == Qt::MoveAction && !rows_from_mime(data).empty();
}

bool VerseListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                  const QModelIndex& parent)
{
    if (action != Qt::MoveAction)
        return false;
    const std::vector<int> rows = rows_from_mime(data);
    if (rows.empty())
        return false;
    // Views pass row -1 for a drop on an item or on empty space: the first inserts before that
    // item, the second appends at the end.
    int dest = row;
    if (parent.isValid())
        dest = parent.row();
    if (dest < 0)
        dest = rowCount();
    move_rows_to(rows, dest);  // dropping a block onto itself is a move of nothing
    return true;
}
