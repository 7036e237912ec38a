#include "ui/ReturnWindow.h"

#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/MessageService.h"
#include "ui/Report.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

ReturnWindow::ReturnWindow(const Numbering& numbering, const Spec& spec, QWidget* parent)
    : DocumentWindow(numbering, parent), templateName_(spec.templateName) {
    setWindowTitle(spec.title);
    resize(1000, 660);
    auto* outer = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    outer->addWidget(cxPage);
    cxTab1 = new QWidget(cxPage);
    entryLayout_ = new QVBoxLayout(cxTab1);
    entry_ = returnEntry(cxTab1, entryLayout_, spec.entry);
    btnAddOld = entry_.tools.add;
    btnZdth = entry_.wholeReturn;
    btnModi = entry_.tools.modify;
    btnDel = entry_.tools.remove;
    btnPrin = entry_.tools.print;
    btnOK = entry_.tools.save;
    btnCancel = entry_.tools.exit;
    addPrintActions(
        entry_.tools.printMenu, this, [this] { printDj(1); }, [this] { previewDj(); });
    btnSeleGhs = entry_.head.choosePartner;
    comCk = entry_.head.warehouse;
    dateCg = entry_.head.date;
    comUser = entry_.head.staff;
    tnote = entry_.head.note;
    btnDetail = entry_.detail;
    cxGrid = entry_.lines;
    lineActions_ = addLineActions(
        cxGrid, this, [this] { btnAddOldClick(); }, [this] { btnModiClick(); }, [this] { btnDelClick(); });
    lFlag = entry_.pay.flag;
    RzPanel_Yhzh = entry_.pay.accountPanel;
    comYhzh = entry_.pay.account;
    cxPage->addTab(cxTab1, spec.entryCaption);
    cxTab2 = new QWidget(cxPage);
    cxPage->addTab(cxTab2, QStringLiteral("退货查询"));

    connect(btnOK, &QPushButton::clicked, this, &ReturnWindow::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(btnAddOld, &QPushButton::clicked, this, [this] { btnAddOldClick(); });
    connect(btnZdth, &QPushButton::clicked, this, [this] { btnZdthClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(cxGrid, &Grid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(dateCg, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!activating_ && !number().isEmpty()) changeDate(d);
    });
}

void ReturnWindow::setChooser(QWidget* chooser) {
    chooser_ = chooser;
    entryLayout_->insertWidget(entryLayout_->indexOf(cxGrid), chooser);
}

void ReturnWindow::onKey(int key, const std::function<void()>& action) { keys_.insert(key, action); }

void ReturnWindow::showNumber(const QString& number) { entry_.tools.number->setText(number); }

void ReturnWindow::setLineButtons() { entry_.tools.showForLines(cxGrid->rowCount() > 0); }

bool ReturnWindow::confirmFinalSave() {
    return msg::ask(
        QStringLiteral("单据保存后不能再修改，是否确认保存？\n\n管理员可以在往来账目中整单删除错误的单据！"),
        msg::Answer::Yes);
}

void ReturnWindow::btnOKClick() {
    if (chooser_ && chooser_->isVisible()) {
        choosePartner();
        return;
    }
    save();
}

bool ReturnWindow::printDj(int copies) {
    const bool printed = printLines(
        templateName_, [this](Report& r) { fillEntryReport(r); }, copies);
    refreshLines();
    return printed;
}

bool ReturnWindow::previewDj() {
    return printLines(
        templateName_, [this](Report& r) { fillEntryReport(r); }, 0);
}

bool ReturnWindow::FormKeyDown(QKeyEvent* event) {
    const int key = event->key();
    if (chooserKey(key)) return true;
    switch (key) {
        case Qt::Key_F5:
            if (cxPage->currentWidget() == cxTab1) save();
            return true;
        case Qt::Key_F9:
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            break;
    }
    if (const auto action = keys_.constFind(key); action != keys_.constEnd()) {
        (*action)();
        return true;
    }
    return DocumentWindow::FormKeyDown(event);
}

}  // namespace jxc
