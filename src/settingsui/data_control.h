#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace zorvel::data {
class Workspace;
class Database;
class Recordset;
}  // namespace zorvel::data

namespace zorvel::settingsui {

// A record navigator: first, previous, next and last buttons beside a caption. It holds the
// record set it is given (and the workspace and database behind it, which must outlive it).
class DataControl : public QWidget {
    Q_OBJECT

  public:
    explicit DataControl(QWidget* parent = nullptr);
    ~DataControl() override;

    void setCaption(const QString& caption);

    std::unique_ptr<data::Workspace> workspace;
    std::unique_ptr<data::Database> database;
    std::unique_ptr<data::Recordset> recordset;

  signals:
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    // The current record changed.
    void reposition();

  private:
    QLabel* caption_;
};

}  // namespace zorvel::settingsui

using zorvel::settingsui::DataControl;
