// The verse list being edited: entries, their resolution status in the
// chosen translation, undoable edits, loading and atomic saving.
#pragma once

#include "editor/entry_status.h"
#include "editor/verse_list_file.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QUndoStack>

#include <memory>
#include <optional>
#include <vector>

namespace verse {
struct Translation;
}

class VerseListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { StatusRole = Qt::UserRole + 1 };

    enum class LoadStatus { Loaded, Missing, Unreadable, Unparsable };
    struct LoadOutcome {
        LoadStatus status = LoadStatus::Missing;
        QString error;
    };

    static constexpr const char* MIME_TYPE = "application/x-nalemi-verse-rows";

    explicit VerseListModel(QObject* parent = nullptr);
    ~VerseListModel() override;

    // Replaces the list with the file's content; a missing file is an empty
    // list. On failure the list is empty and the file is left alone.
    LoadOutcome load(const QString& path);
    // An empty, unmodified list that will be saved to path.
    void start_new_list(const QString& path);
    QString file_path() const { return path; }

    // Writes the list durably; the old file survives any failure. Refused
    // after a failed load until start_new_list, so a file that could not be
    // read is never replaced by an empty list by mistake.
    bool save(QString* error = nullptr);
    QByteArray to_json() const;

    // True when the file no longer holds what this list last read from it or
    // wrote to it (another editor saved in between, say), or cannot be read
    // to tell. Content decides, not times: quick changes share a timestamp.
    bool changed_on_disk() const;
    // Replaces the list with the file's as it is now, unmodified and with no
    // undo history (a missing file is an empty list). When the file cannot be
    // read or parsed, the list stays as it is and *error says why.
    bool reload(QString* error = nullptr);

    bool is_modified() const { return !undo.isClean(); }
    QUndoStack* undo_stack() { return &undo; }

    QString verse_at(int row) const;
    EntryStatus status_at(int row) const;
    const VerseEntry& entry_at(int row) const { return entries.at(static_cast<size_t>(row)).entry; }

    // Each of these is one undoable step.
    void add_entry(int row, const QString& verse = QString());
    bool set_verse(int row, const QString& verse);
    bool remove_rows_list(std::vector<int> rows);
    // Moves the rows (any order, any gaps) as one block to before dest_row,
    // an index in the current list (rowCount() for the end).
    bool move_rows_to(std::vector<int> rows, int dest_row);
    // Each row one step up (delta -1) or down (+1); false when at the edge.
    bool shift_rows(std::vector<int> rows, int delta);

    // The row of the entry added by the last step while its text is still
    // unset (-1 otherwise); abandon_new_entry undoes that step for good.
    int pending_new_row() const;
    void abandon_new_entry();

    // Statuses are recomputed against this translation; the model shares it.
    void set_translation(std::shared_ptr<const verse::Translation> translation);
    std::shared_ptr<const verse::Translation> translation() const { return current_translation; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    struct Row {
        VerseEntry entry;
        EntryStatus status = EntryStatus::Ok;
    };
    friend class AddEntryCommand;
    friend class EditEntryCommand;
    friend class RemoveEntriesCommand;
    friend class MoveEntriesCommand;

    // The raw operations the undo commands perform.
    void insert_raw(int row, const VerseEntry& entry);
    VerseEntry take_raw(int row);
    void replace_raw(int row, const VerseEntry& entry);
    void permute_raw(const std::vector<int>& new_order);

    EntryStatus compute_status(const VerseEntry& entry) const;
    std::vector<int> rows_from_mime(const QMimeData* data) const;
    void reset_entries(std::vector<VerseEntry> list);

    std::vector<Row> entries;
    QString path;
    bool may_write = true;
    // Digest of what the file held when last read or written: empty when
    // there was no file, none when it could not be read.
    std::optional<QByteArray> disk_digest;
    QUndoStack undo;
    std::shared_ptr<const verse::Translation> current_translation;
    QIcon flag_icon;
};
