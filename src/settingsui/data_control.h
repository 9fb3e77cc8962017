#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace zorvel::data {
class Workspace;
class Database;
class Recordset;
}  // namespace zorvel::data

namespace zorvel::settingsui {

// A record navigator: first, previous, next and last buttons beside a caption that shows the
// record's position. It holds the record set it is given (and the workspace and database
// behind it) and keeps the boxes bound to its fields in step with the current record.
class DataControl : public QWidget {
    Q_OBJECT

  public:
    enum class Move { kFirst, kPrevious, kNext, kLast };

    explicit DataControl(QWidget* parent = nullptr);
    ~DataControl() override;

    void setCaption(const QString& caption);

    // A box bound to a field: how to read its text and how to show a value in it.
    void bind(const std::string& field, std::function<QString()> typed,
              std::function<void(const QString&)> show);

    // Shows the current record in the bound boxes (empties them when there is none).
    void showRecord();
    // A record the boxes write into: the current one, or the new one after addNew().
    bool hasRecord() const;
    // Some bound box differs from what was shown.
    bool edited() const;
    // Writes the bound boxes into the record and saves it; raises the engine's error, and the
    // boxes keep what was typed. A saved new record becomes the current one.
    void updateRecord();
    // Leaves the record (writing its edits first) for a new, empty one.
    void addNew();
    // Deletes the current record (a new one is only dropped), re-reads and shows the first.
    void deleteRecord();
    // Writes the edits of the record, then moves; stays at either end of the records.
    void move(Move where);
    // Writes the edits of the record; a new record nobody typed into is dropped.
    void saveOrDropEdits();
    // Writes the edits, re-reads the records (rows added beside the record set included) and
    // shows the one at `position`, or the last when there are fewer.
    void reread(long position);

    std::unique_ptr<data::Workspace> workspace;
    std::unique_ptr<data::Database> database;
    std::unique_ptr<data::Recordset> recordset;

  signals:
    // The current record changed.
    void reposition();
    // A move by the navigation buttons failed: the record stays, with what was typed.
    void moveFailed(int number, const QString& description);

  private:
    struct Binding {
        std::string field;
        std::function<QString()> typed;
        std::function<void(const QString&)> show;
        QString shown;
    };

    void clicked(Move where);
    void showValues(bool empty);
    void refreshCaption();

    QLabel* caption_;
    std::vector<Binding> bindings_;
    bool adding_ = false;
};

}  // namespace zorvel::settingsui

using zorvel::settingsui::DataControl;
