/*
 * Moves through a record set and carries values between its current record and the bound boxes.
 * Each binding remembers the text last shown, and a box that now reads differently counts as
 * edited. Moving, adding and re-reading settle those edits before they leave the record, then
 * refresh the boxes and the caption. While adding_ is set, the boxes belong to a new record that
 * the record set has begun but not saved.
 */
#include "settingsui/data_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

#include "common/errors.h"
#include "data/database.h"

namespace zorvel::settingsui {

DataControl::DataControl(QWidget* parent) : QWidget(parent), caption_(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto button = [this, layout](const char* name, const QString& text, Move where) {
        auto* tool = new QToolButton(this);
        tool->setObjectName(name);
        tool->setText(text);
        layout->addWidget(tool);
        connect(tool, &QToolButton::clicked, this, [this, where] { clicked(where); });
    };
    button("First", "|<", Move::kFirst);
    button("Previous", "<", Move::kPrevious);
    caption_->setFrameShape(QFrame::StyledPanel);
    caption_->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption_, 1);
    button("Next", ">", Move::kNext);
    button("Last", ">|", Move::kLast);
}

// The record set goes first: the database and workspace it came from are still open then.
DataControl::~DataControl() {
    recordset.reset();
    database.reset();
    workspace.reset();
}

void DataControl::setCaption(const QString& caption) {
    caption_->setText(caption);
}

void DataControl::bind(const std::string& field, std::function<QString()> typed,
                       std::function<void(const QString&)> show) {
    // Binding a field again replaces its old box. shown starts empty, so a box that already holds
    // text reads as edited until showRecord runs.
    auto same = std::find_if(bindings_.begin(), bindings_.end(),
                             [&field](const Binding& b) { return b.field == field; });
    if (same != bindings_.end())
        bindings_.erase(same);
    bindings_.push_back(Binding{field, std::move(typed), std::move(show), QString()});
}

bool DataControl::hasRecord() const {
    return recordset && (adding_ || recordset->AbsolutePosition() >= 0);
}

bool DataControl::edited() const {
    return std::any_of(bindings_.begin(), bindings_.end(),
                       [](const Binding& b) { return b.typed() != b.shown; });
}

void DataControl::showRecord() {
    showValues(adding_ || !hasRecord());
}

void DataControl::showValues(bool empty) {
    for (Binding& b : bindings_) {
        b.shown = empty ? QString() : QString::fromStdString(recordset->field(b.field).text());
        b.show(b.shown);
    }
    refreshCaption();
}

void DataControl::refreshCaption() {
    if (adding_) {
        setCaption("Новая запись");
    } else if (hasRecord()) {
        // Positions count from 0, the caption from 1.
        setCaption(QString("Запись %1 из %2")
                       .arg(recordset->AbsolutePosition() + 1)
                       .arg(recordset->RecordCount()));
    } else {
        setCaption(QString());
    }
}

void DataControl::updateRecord() {
    if (!hasRecord())
        throw RuntimeError(err::kNoCurrentRecord);
    // A new record is already open from AddNew; an existing one must be opened before its fields
    // are set. If a field or Update raises, adding_ and the typed text stay as they are, so the
    // user can correct the text and try again.
    if (!adding_)
        recordset->Edit();
    for (const Binding& b : bindings_)
        recordset->setField(b.field, data::Value(b.typed().toStdString()));
    recordset->Update();
    if (adding_) {
        // The saved record is the one the boxes go on editing.
        adding_ = false;
        recordset->setAbsolutePosition(recordset->RecordCount() - 1);
    }
    // The stored values, as the field types keep them ("05" reads back as 5).
    showRecord();
}

void DataControl::addNew() {
    if (!recordset)
        return;
    if (hasRecord() && edited())
        updateRecord();
    recordset->AddNew();
    // Set only after AddNew succeeds, so a failure there does not leave the control claiming a new
    // record.
    adding_ = true;
    showValues(true);
}

void DataControl::deleteRecord() {
    if (!hasRecord())
        return;
    if (adding_) {
        // Never saved: dropping it is all there is to delete.
        recordset->CancelUpdate();
        adding_ = false;
    } else {
        recordset->Delete();
    }
    recordset->Requery();
    showRecord();
    emit reposition();
}

void DataControl::saveOrDropEdits() {
    if (hasRecord() && edited()) {
        updateRecord();
    } else if (adding_) {
        // A new record nobody typed into is not kept.
        recordset->CancelUpdate();
        adding_ = false;
    }
}

void DataControl::reread(long position) {
    if (!recordset)
        return;
    saveOrDropEdits();
    recordset->Requery();
    const long count = recordset->RecordCount();
    // An empty set has no valid position, and clamp needs an upper bound not below the lower. With
    // 5 records, position 7 becomes 4.
    if (count > 0)
        recordset->setAbsolutePosition(std::clamp(position, 0L, count - 1));
    showRecord();
    emit reposition();
}

void DataControl::move(Move where) {
    if (!recordset)
        return;
    // Comes before the count is taken, since saving a new record adds one. If saving raises, the
    // move has not happened yet.
    saveOrDropEdits();
    const long count = recordset->RecordCount();
    if (count > 0) {
        const long at = recordset->AbsolutePosition();
        long target = 0;
        switch (where) {
            case Move::kFirst:
                target = 0;
                break;
            case Move::kPrevious:
                target = std::max(at - 1, 0L);
                break;
            case Move::kNext:
                // Without a current record the position is negative and Next goes to the first; on
                // the last of 3, min(3, 2) keeps it at 2.
                target = at < 0 ? 0 : std::min(at + 1, count - 1);
                break;
            case Move::kLast:
                target = count - 1;
                break;
        }
        recordset->setAbsolutePosition(target);
    }
    showRecord();
    emit reposition();
}

// Slot for the buttons. Exceptions must not pass through Qt's event handling, so a failure is
// turned into moveFailed here; direct callers of move get the exception itself.
void DataControl::clicked(Move where) {
    try {
        move(where);
    } catch (const std::exception& caught) {
        const RuntimeError e = toRuntimeError(caught);
        emit moveFailed(e.number(), QString::fromStdString(e.description()));
    }
}

}  // namespace zorvel::settingsui
