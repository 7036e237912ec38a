/*
 * Shows the operators in a filterable grid and runs the add, modify, delete, copy and paste
 * commands on the current row. Modify and delete first run a check of the admin service inside
 * attempt and go on when that returns true. Copy fills copyBuffer, which paste later hands to
 * pasteOperator; its made flag decides whether the paste action is enabled.
 */
#include "shell/admin/OperatorWindow.h"

#include "datalayer/TextHelpers.h"
#include "shell/admin/OperatorModifyDialog.h"
#include "shell/ShellArt.h"
#include "ui/Attempt.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace jxc {

OperatorWindow::OperatorWindow(QWidget* parent) : ListWindow(parent, Add | Modify | Delete | Exit) {
    setWindowTitle(QStringLiteral("操作员设置"));
    setWindowIcon(art::featureIcon(QStringLiteral("operator")));
    resize(718, 399);
    lblKey->setText(QStringLiteral("请输入操作员的相关信息进行查询："));
    KeyFilter::install(tkey);
    grid->setColumns({
        GridColumn(QStringLiteral("a_sn"), QStringLiteral("编号"), GridColumn::Text, {}, false, true, 120),
        GridColumn(QStringLiteral("a_name"), QStringLiteral("用户名称"), GridColumn::Text, {}, false, false, 200),
        GridColumn(QStringLiteral("r_name"), QStringLiteral("所属角色"), GridColumn::Text, {}, false, false, 200),
        GridColumn(QStringLiteral("a_zreoje"), QStringLiteral("最多抹零金额"), GridColumn::Money,
                   QStringLiteral("￥,0.00;￥-,0.00"), false, false, 150),
    });
    grid->setFilterFields({QStringLiteral("a_name"), QStringLiteral("a_sn")});

    addStandardMenu();
    popupMenu->addSeparator();
    actCopy = addMenuAction(QStringLiteral("复制操作员(&Y)"), [this] { copyClick(); });
    actPaste = addMenuAction(QStringLiteral("粘贴操作员(&Z)"), [this] { pasteClick(); });
    // Set again at each opening of the menu, so the action follows copyBuffer even if other code
    // has changed that public member.
    connect(popupMenu, &QMenu::aboutToShow, this, [this] { actPaste->setEnabled(copyBuffer.made); });
}

void OperatorWindow::FormActivate() {
    // An activation drops an earlier copy, so paste stays disabled until an operator is copied
    // again.
    copyBuffer = OperatorCopy();
    actPaste->setEnabled(false);
    ListWindow::FormActivate();
}

void OperatorWindow::loadList() { grid->setRows(operatorList()); }

// Names are stored through the text filter, so the key is filtered the same way.
QString OperatorWindow::searchText() const { return filterText(ListWindow::searchText()); }

QString OperatorWindow::currentSn() const { return grid->currentText(QStringLiteral("a_sn")); }

void OperatorWindow::addRecord() { openEditor(QStringLiteral("TF_Admin_Add"), QStringLiteral("a_sn")); }

void OperatorWindow::modifyRecord() {
    if (!attempt([this] { checkOperatorModifiable(currentSn()); })) return;
    openEditorOn<OperatorModifyDialog>(QStringLiteral("TF_Admin_Modi"), QStringLiteral("a_sn"),
                                    grid->currentText(QStringLiteral("id")).toInt());
}

void OperatorWindow::deleteRecord() {
    const QString sn = currentSn();
    // The check runs before the question, so nobody is asked to confirm a deletion that this check
    // refuses.
    if (!attempt([&] { checkOperatorDeletable(sn); })) return;
    if (!msg::ask(QStringLiteral("您确定要删除当前操作员吗！"), msg::Answer::No)) return;
    const qint64 shownRow = grid->currentText(QStringLiteral("id")).toLongLong();
    // A refusal (the operator gone meanwhile) reads the list again as well.
    attempt([&] { deleteOperator(sn, shownRow); });
    reload();
}

void OperatorWindow::copyClick() {
    // Without a current row there is nothing to copy, and the earlier buffer stays as it was.
    if (grid->currentRow() < 0) return;
    copyBuffer = copyOperator(currentSn());
    actPaste->setEnabled(copyBuffer.made);
}

void OperatorWindow::pasteClick() {
    if (!copyBuffer.made) return;
    QString sn;
    // sn takes the code that pasteOperator returns. A refusal leaves before the reload; after a
    // success the reload has to come first, or selectOperator would search a list without the
    // pasted row.
    if (!attempt([&] { sn = pasteOperator(copyBuffer); })) return;
    reload();
    selectOperator(sn);
}

}  // namespace jxc
