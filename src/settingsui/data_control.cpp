#include "settingsui/data_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "data/database.h"

namespace zorvel::settingsui {

DataControl::DataControl(QWidget* parent) : QWidget(parent), caption_(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto button = [this, layout](const char* name, const QString& text) {
        auto* tool = new QToolButton(this);
        tool->setObjectName(name);
        tool->setText(text);
        layout->addWidget(tool);
        return tool;
    };
    connect(button("First", "|<"), &QToolButton::clicked, this, &DataControl::moveFirst);
    connect(button("Previous", "<"), &QToolButton::clicked, this, &DataControl::movePrevious);
    caption_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(caption_, 1);
    connect(button("Next", ">"), &QToolButton::clicked, this, &DataControl::moveNext);
    connect(button("Last", ">|"), &QToolButton::clicked, this, &DataControl::moveLast);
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

}  // namespace zorvel::settingsui
