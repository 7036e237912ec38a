/*
 * Lists the operators with their roles and offers adding, changing, deleting, searching, and
 * copying one operator to paste as another. Buttons, context menu and double click lead to the
 * same methods, so the same refusals apply whichever is used. FormActivate empties the copy buffer
 * and loads the list; deleting and pasting load it again. The rules on who may be changed, deleted
 * or pasted come from helper functions that return a refusal text, where an empty text means go
 * ahead.
 */
#include "shell/admin/Admin.h"

#include "datalayer/TextHelpers.h"
#include "shell/admin/AdminModi.h"
#include "shell/admin/AdminUi.h"
#include "shell/ShellArt.h"
#include "shell/WindowLook.h"
#include "ui/Grid.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

TF_Admin::TF_Admin(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("操作员设置"));
    setWindowIcon(art::featureIcon(QStringLiteral("operator")));
    resize(718, 399);
    auto* layout = new QVBoxLayout(this);
    look::windowMargins(layout);
    auto* tools = new QVBoxLayout;
    auto* bar = look::editButtonRow(this, btn_Add, btn_Modi, btn_Dele, btn_Exit);
    tools->addLayout(bar);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("请输入操作员的相关信息进行查询："), this));
    tkey = new QLineEdit(this);
    dropTypedPunctuation(tkey);
    searchRow->addWidget(tkey, 1);
    btnSearch2 = new QPushButton(QStringLiteral("查询(F2)"), this);
    btnSearch2->setAutoDefault(false);
    searchRow->addWidget(btnSearch2);
    tools->addLayout(searchRow);
    // The strip becomes the parent of the buttons and the search field, although they were created
    // with this window as parent.
    layout->addWidget(look::toolStrip(this, tools));
    cxGrid = new Grid(this);
    cxGrid->setColumns({
        GridColumn(QStringLiteral("a_sn"), QStringLiteral("编号"), GridColumn::Text, {}, false, false, 120),
        GridColumn(QStringLiteral("a_name"), QStringLiteral("用户名称"), GridColumn::Text, {}, false, false, 200),
        GridColumn(QStringLiteral("r_name"), QStringLiteral("所属角色"), GridColumn::Text, {}, false, false, 200),
        GridColumn(QStringLiteral("a_zreoje"), QStringLiteral("最多抹零金额"), GridColumn::Money,
                   QStringLiteral("￥,0.00;￥-,0.00"), false, false, 150),
    });
    // The quick filter of search() looks in these two fields, so a role name is not searched.
    cxGrid->setFilterFields({QStringLiteral("a_name"), QStringLiteral("a_sn")});
    layout->addWidget(cxGrid, 1);
    footer = new QLabel(this);
    layout->addWidget(footer);

    // The entries are added to the grid's own context menu, not to a separate one.
    popupMenu = cxGrid->contextMenu();
    actAdd = popupMenu->addAction(QStringLiteral("增加(&V)"));
    actModi = popupMenu->addAction(QStringLiteral("修改(&W)"));
    actDele = popupMenu->addAction(QStringLiteral("删除(&X)"));
    popupMenu->addSeparator();
    actCopy = popupMenu->addAction(QStringLiteral("复制操作员(&Y)"));
    actPaste = popupMenu->addAction(QStringLiteral("粘贴操作员(&Z)"));

    connect(btn_Add, &QPushButton::clicked, this, &TF_Admin::addClick);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Admin::modiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Admin::deleClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnSearch2, &QPushButton::clicked, this, &TF_Admin::search);
    connect(actAdd, &QAction::triggered, this, &TF_Admin::addClick);
    connect(actModi, &QAction::triggered, this, &TF_Admin::modiClick);
    connect(actDele, &QAction::triggered, this, &TF_Admin::deleClick);
    connect(actCopy, &QAction::triggered, this, &TF_Admin::copyClick);
    connect(actPaste, &QAction::triggered, this, &TF_Admin::pasteClick);
    connect(cxGrid, &Grid::rowDoubleClicked, this, &TF_Admin::modiClick);
    // Set again at each opening, so the paste entry follows the buffer whatever changed it.
    connect(popupMenu, &QMenu::aboutToShow, this, [this] { actPaste->setEnabled(copyBuffer.made); });

    bindKey(Qt::Key_F2, [this] { search(); });
}

// A copy does not outlive the activation: the buffer is emptied and pasting disabled until an
// operator is copied again.
void TF_Admin::FormActivate() {
    copyBuffer = OperatorCopy();
    actPaste->setEnabled(false);
    refresh();
}

void TF_Admin::refresh() {
    // The password stays out of the list.
    cxGrid->open(QStringLiteral("select a.id, a.a_sn, a.a_name, a.r_sn, a.a_zreoje, a.a_fdmc, b.r_name"
                                " from jxc_admin a, jxc_role b where a.r_sn=b.r_sn order by a.id"));
    footer->setText(QStringLiteral("数量：") + QString::number(cxGrid->rowCount()));
}

void TF_Admin::search() {
    // The typed text is trimmed and passed through filterText before it reaches the grid. The
    // count is then written anew, as the filter can change the number of rows.
    cxGrid->setQuickFilter(filterText(tkey->text().trimmed()));
    footer->setText(QStringLiteral("数量：") + QString::number(cxGrid->rowCount()));
}

QString TF_Admin::currentSn() const { return cxGrid->currentText(QStringLiteral("a_sn")); }

// Makes the first row with exactly this number the current one. Without a match it returns false
// and the current row stays as it was.
bool TF_Admin::selectOperator(const QString& sn) {
    for (int r = 0; r < cxGrid->rowCount(); ++r) {
        if (cxGrid->text(r, QStringLiteral("a_sn")) == sn) {
            cxGrid->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

void TF_Admin::addClick() { WindowRegistry::showModal(QStringLiteral("TF_Admin_Add")); }

void TF_Admin::modiClick() {
    // A negative row means that nothing is selected, as in an empty list.
    if (cxGrid->currentRow() < 0) return;
    // The built-in administrator is recognised by name and refused before the general rules are
    // asked.
    if (cxGrid->currentText(QStringLiteral("a_name")) == kAdminName) {
        msg::info(QStringLiteral("系统管理员不能修改！"));
        return;
    }
    const QString refusal = operatorModifyRefusal(currentSn());
    if (!refusal.isEmpty()) {
        msg::info(refusal);
        return;
    }
    // The window is fetched first so that it has the row's id before it is shown; if it cannot be
    // had as this type, nothing opens.
    auto* modi = WindowRegistry::windowAs<TF_Admin_Modi>(QStringLiteral("TF_Admin_Modi"));
    if (!modi) return;
    modi->rowId = cxGrid->currentText(QStringLiteral("id")).toInt();
    WindowRegistry::showModal(QStringLiteral("TF_Admin_Modi"));
}

void TF_Admin::deleClick() {
    if (cxGrid->currentRow() < 0) return;
    // Read once, before the question, so that the check and the deletion concern the same
    // operator.
    const QString sn = currentSn();
    const QString refusal = operatorDeleteRefusal(sn);
    if (!refusal.isEmpty()) {
        msg::info(refusal);
        return;
    }
    // Asked only after the rules allow the deletion, so nobody confirms something that is then
    // refused.
    if (!msg::ask(QStringLiteral("您确定要删除当前操作员吗！"), msg::Answer::No)) return;
    deleteOperator(sn);
    refresh();
}

void TF_Admin::copyClick() {
    if (cxGrid->currentRow() < 0) return;
    copyBuffer = copyOperator(currentSn());
    // The copy may fail to be made; pasting is offered only when made is set.
    actPaste->setEnabled(copyBuffer.made);
}

void TF_Admin::pasteClick() {
    // The menu entry is normally disabled in this case; the test also covers a direct call.
    if (!copyBuffer.made) return;
    // The buffer is kept after the paste, whether refused or not, so the same operator can be
    // pasted again until the next copy or activation.
    const QString refusal = pasteOperator(copyBuffer);
    if (!refusal.isEmpty()) {
        msg::info(refusal);
        return;
    }
    refresh();
}

}  // namespace jxc
