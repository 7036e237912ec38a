#include "ui/ListWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

ListWindow::ListWindow(QWidget* parent) : JxcDialog(parent) {
    mainLayout = new QVBoxLayout(this);
    toolbarLayout = new QHBoxLayout;
    auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        toolbarLayout->addWidget(b);
        return b;
    };
    btn_Add = button(QStringLiteral("增加"));
    btn_Modi = button(QStringLiteral("修改"));
    btn_Dele = button(QStringLiteral("删除"));
    btn_Export = button(QStringLiteral("导出"));
    btn_Prin = button(QStringLiteral("打印"));
    btn_Exit = button(QStringLiteral("退出"));
    toolbarLayout->addStretch(1);
    mainLayout->addLayout(toolbarLayout);

    searchLayout = new QHBoxLayout;
    lblKey = new QLabel(QStringLiteral("请输入相关信息进行查询："), this);
    tkey = new QLineEdit(this);
    btnSearch = new QPushButton(QStringLiteral("查询(F2)"), this);
    btnSearch->setAutoDefault(false);
    searchLayout->addWidget(lblKey);
    searchLayout->addWidget(tkey, 1);
    searchLayout->addWidget(btnSearch);
    mainLayout->addLayout(searchLayout);

    grid = new Grid(this);
    mainLayout->addWidget(grid, 1);
    resize(800, 560);

    connect(btn_Add, &QPushButton::clicked, this, [this] { addRecord(); });
    connect(btn_Modi, &QPushButton::clicked, this, [this] { runModify(); });
    connect(btn_Dele, &QPushButton::clicked, this, [this] { runDelete(); });
    connect(btn_Export, &QPushButton::clicked, this, [this] { exportList(); });
    connect(btn_Prin, &QPushButton::clicked, this, [this] { printList(); });
    connect(btn_Exit, &QPushButton::clicked, this, [this] { close(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { search(); });
    connect(grid, &Grid::rowDoubleClicked, this, [this](int) { runModify(); });
    connect(tkey, &QLineEdit::textChanged, this, [this] {
        if (filterAsYouType_) grid->setQuickFilter(tkey->text().trimmed());
    });
}

void ListWindow::FormActivate() { loadList(); }

void ListWindow::setFilterAsYouType(bool on) { filterAsYouType_ = on; }

void ListWindow::runModify() {
    if (grid->currentRow() >= 0) modifyRecord();
}

void ListWindow::runDelete() {
    if (grid->currentRow() >= 0) deleteRecord();
}

void ListWindow::exportList() { grid->exportWithDialog(); }

void ListWindow::printList() { grid->printList(listTitle()); }

void ListWindow::search() { grid->setQuickFilter(tkey->text().trimmed()); }

bool ListWindow::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2) {
        search();
        return true;
    }
    return JxcDialog::FormKeyDown(event);
}

}  // namespace jxc
