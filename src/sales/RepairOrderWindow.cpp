/*
 * Enters a repair order for a customer handed over by the caller: parts lines, a labour fee, a
 * handler and a note. The parts live in the draft and not in the grid, so each change to them goes
 * to the draft and is followed by updateBottomJe, which reads the lines and amounts back. The base
 * class drives the document through the overrides here for starting, keeping and restoring the
 * header, checking, posting and finishing. The boxes are gathered in form(), which both the check
 * and the posting use.
 */
#include "sales/RepairOrderWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/ShopService.h"
#include "engine/sales/RepairPosting.h"
#include "engine/sales/RepairQueries.h"
#include "sales/RepairPartsDialogs.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentForm.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/MoneyBox.h"
#include "ui/Openers.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

namespace {

const QString kAmount = QStringLiteral("￥,0.00;-￥,0.00");

// Captions hold Chinese text and are read as UTF-8; the field names are plain ASCII, for which
// QLatin1String is enough.
GridColumn text(const char* field, const char* caption, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption));
    c.width = width;
    return c;
}

// Ten characters typed; the parts' sum and the total show whole, as they print.
QDoubleSpinBox* feeBox(QWidget* parent, bool readOnly) {
    auto* box = new MoneyBox(parent, 10);
    box->setDecimals(2);
    box->setPrefix(QStringLiteral("￥"));
    // Read-only stops typing but not setValue, so the code can still write the parts sum and the
    // total.
    box->setReadOnly(readOnly);
    box->setMinimumWidth(110);
    return box;
}

}  // namespace

// The WX document kind must exist, because the result of docKindByPrefix is dereferenced at once.
RepairOrderWindow::RepairOrderWindow(QWidget* parent) : DocumentWindow(*docKindByPrefix(QStringLiteral("WX")), parent) {
    setWindowTitle(QStringLiteral("添加维修费用及配件"));
    resize(860, 560);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("故障维修开单"), this);
    heading->setStyleSheet(QStringLiteral("font-size:16pt; font-weight:bold;"));
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("维修单号："), this));
    gldjh = new QLabel(this);
    look::emphasise(gldjh);
    top->addWidget(gldjh);
    layout->addLayout(top);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("客户名称："), this));
    kh_name = new QLabel(this);
    look::inform(kh_name, true);
    head->addWidget(kh_name, 1);
    head->addWidget(new QLabel(QStringLiteral("经办人："), this));
    comUser = new CodeCombo(this);
    comUser->setMinimumWidth(140);
    btnUser = staffChooserButton(this);
    head->addLayout(withChooser(comUser, btnUser));
    layout->addLayout(head);

    auto* tools = new QHBoxLayout;
    btnAdd = plainButton(QStringLiteral("添加配件(F2)"), this);
    btnModi = plainButton(QStringLiteral("修改"), this);
    btnDel = plainButton(QStringLiteral("删除"), this);
    btnPrin = plainButton(QStringLiteral("打印"), this);
    auto* printMenu = new QMenu(btnPrin);
    printMenu->addAction(QStringLiteral("打印单据(&W)"), this, [this] { printOrder(false); });
    printMenu->addAction(QStringLiteral("预览单据(&X)"), this, [this] { printOrder(true); });
    btnPrin->setMenu(printMenu);
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnPrin}) tools->addWidget(b);
    tools->addStretch();
    layout->addLayout(tools);

    cxGrid22 = new Grid(this);
    GridColumn code = text("g_sn", "配件编号", 90);
    code.footerCount = true;
    GridColumn qty(QStringLiteral("wx_sl"), QStringLiteral("数量"), GridColumn::Quantity);
    qty.footerSum = true;
    GridColumn amount(QStringLiteral("wx_zje"), QStringLiteral("总金额"), GridColumn::Money, kAmount, true);
    GridColumn id(QStringLiteral("id"), QStringLiteral("id"));
    // Not shown, but needed in the rows: changing and deleting a part find its line by this id.
    id.visible = false;
    cxGrid22->setColumns({code, text("g_name", "名称", 200), text("gg_name", "规格型号", 120),
                          text("color_name", "颜色", 60), text("dw_name", "单位", 50),
                          GridColumn(QStringLiteral("wx_dj"), QStringLiteral("单价"), GridColumn::Money, kAmount), qty,
                          amount, id});
    connect(cxGrid22, &Grid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    layout->addWidget(cxGrid22, 1);

    auto* fees = new QGridLayout;
    tpjfy = feeBox(this, true);
    twxfy = feeBox(this, false);
    thjfy = feeBox(this, true);
    tnote = new QLineEdit(this);
    tnote->setMaxLength(64);
    fees->addWidget(new QLabel(QStringLiteral("配件费用："), this), 0, 0);
    fees->addWidget(tpjfy, 0, 1);
    fees->addWidget(new QLabel(QStringLiteral("维修费用："), this), 0, 2);
    fees->addWidget(twxfy, 0, 3);
    fees->addWidget(new QLabel(QStringLiteral("合计金额："), this), 0, 4);
    fees->addWidget(thjfy, 0, 5);
    fees->addWidget(new QLabel(QStringLiteral("备注："), this), 1, 0);
    fees->addWidget(tnote, 1, 1, 1, 5);
    fees->setColumnStretch(6, 1);
    layout->addLayout(fees);
    auto* hint = new QLabel(QStringLiteral("提示：没有更换配件的维修，只填写维修费用即可保存。"), this);
    look::inform(hint);
    layout->addWidget(hint);

    btnOK = plainButton(QStringLiteral("保存(F5)"), this);
    btnExit = plainButton(QStringLiteral("返回(Esc)"), this);
    layout->addLayout(buttonRow({btnOK, btnExit}));

    connect(btnAdd, &QPushButton::clicked, this, &RepairOrderWindow::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &RepairOrderWindow::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &RepairOrderWindow::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    bindKey(Qt::Key_F2, [this] { btnAddClick(); });
    bindKey(Qt::Key_F5, [this] { btnOKClick(); });
    // Keeps the total in step while the labour fee changes: parts of 120 and a fee of 80.5 give
    // 200.5. The parts box has no such connection, so code that sets it must work out the total
    // itself.
    connect(twxfy, &QDoubleSpinBox::valueChanged, this,
            [this] { thjfy->setValue(round4(tpjfy->value() + twxfy->value())); });
    offerHandlerPicker(comUser, btnUser, StaffDuty::Sales);
    // These are the inputs that draftHeader reads and showDraftHeader fills again.
    keepHeaderOn({comUser, tnote, twxfy});
}

// Leaves the customer in handedSn_ and handedName_, from which startDocument takes it into the new
// document.
void RepairOrderWindow::openFor(const QString& customerSn, const QString& customerName) {
    WindowRegistry::open<RepairOrderWindow>(QStringLiteral("TF_Wxgl_Add"), [&](RepairOrderWindow& w) {
        w.handedSn_ = customerSn;
        w.handedName_ = customerName;
    });
}

void RepairOrderWindow::startDocument() {
    saved_ = false;
    customerSn_ = handedSn_;
    kh_name->setText(handedName_);
    twxfy->setValue(0);
    tpjfy->setValue(0);
    // Has to follow the two boxes above. Setting the labour fee to 0 can fire the handler that
    // adds the old parts sum: with 120 still in the parts box the total would become 120 before
    // this line sets it to 0.
    thjfy->setValue(0);
    tnote->clear();
    fillStaffBox(comUser, StaffDuty::Sales);
    twxfy->setFocus();
}

// Adds this window's handler, note and labour fee to what the base collects. A field added here
// needs its counterpart in showDraftHeader, or it is lost when a draft is restored.
DraftHeader RepairOrderWindow::draftHeader() const {
    DraftHeader h = DocumentWindow::draftHeader();
    h.staffSn = comUser->currentCode();
    h.note = tnote->text();
    h.fee = twxfy->value();
    return h;
}

void RepairOrderWindow::showPartner(const QString& sn, const QString& name) {
    customerSn_ = sn;
    kh_name->setText(name);
}

void RepairOrderWindow::showDraftHeader(const DraftHeader& kept) {
    DocumentWindow::showDraftHeader(kept);
    // A staff member gone since shows none, so that the save asks for one.
    comUser->setCurrentIndex(comUser->indexOfCode(kept.staffSn));
    tnote->setText(kept.note);
    // A fee that differs from the one in the box also updates the total, through the valueChanged
    // connection.
    twxfy->setValue(kept.fee);
}

void RepairOrderWindow::showNumber(const QString& number) { gldjh->setText(number); }

// Call this after any change to the draft's lines. It fills the grid again, shows the change,
// delete and print buttons when there are lines, and works out both sums.
void RepairOrderWindow::updateBottomJe() {
    cxGrid22->setRows(draft().lines());
    const bool lines = cxGrid22->rowCount() > 0;
    for (QPushButton* b : {btnModi, btnDel, btnPrin}) b->setVisible(lines);
    tpjfy->setValue(draft().totals().amount);
    // Worked out here because the handler on the labour fee does not run when the parts sum alone
    // changes.
    thjfy->setValue(round4(tpjfy->value() + twxfy->value()));
}

void RepairOrderWindow::btnAddClick() {
    // The callback lets the picker refresh this window itself; the call after it covers the state
    // in which the picker leaves the draft.
    RepairPartsPicker::openFor(draft(), [this] { updateBottomJe(); });
    updateBottomJe();
}

void RepairOrderWindow::btnModiClick() {
    // A double click and the button both arrive here, so the check for a current row covers both.
    if (cxGrid22->rowCount() == 0 || cxGrid22->currentRow() < 0) return;
    RepairPartDialog::openOrderLine(draft(), cxGrid22->currentText(QStringLiteral("g_sn")),
                                    cxGrid22->currentText(QStringLiteral("id")).toLongLong());
    updateBottomJe();
}

void RepairOrderWindow::btnDelClick() {
    if (cxGrid22->rowCount() == 0 || cxGrid22->currentRow() < 0) return;
    // No is the preset answer, so a hasty Enter does not delete the part.
    if (!msg::ask(QStringLiteral("您确定要删除当前选中的配件吗！"), msg::Answer::No)) return;
    const qint64 id = cxGrid22->currentText(QStringLiteral("id")).toLongLong();
    attempt([&] { repairquery::deletePartLine(draft(), id); });
    // Runs whether or not the deletion succeeded, so the grid shows what the draft really holds.
    updateBottomJe();
}

// Takes the values from the boxes at the moment of the call; the customer comes from customerSn_,
// as the label shows just the name.
RepairForm RepairOrderWindow::form() const {
    RepairForm f;
    f.customerSn = customerSn_;
    f.staffName = comUser->currentText();
    f.staffSn = comUser->currentCode();
    f.labourFee = twxfy->value();
    f.note = tnote->text();
    return f;
}

// The returned input is dropped here; post builds it anew from the boxes.
void RepairOrderWindow::checkInput() { repairOrderInput(form()); }

QString RepairOrderWindow::saveQuestion() const { return QStringLiteral("该维修记录保存后不能修改，是否确认保存？"); }

void RepairOrderWindow::post(const SaveAnswer& answer) {
    Q_UNUSED(answer);
    postRepairOrder(draft(), repairOrderInput(form()), login());
}

void RepairOrderWindow::afterSave(const SaveAnswer& answer) {
    Q_UNUSED(answer);
    // Set before accept(), so that it already holds when the dialog reports that it has finished.
    saved_ = true;
    accept();
}

bool RepairOrderWindow::btnOKClick() { return save(); }

// Prints or previews the order as it stands in the window, with today's date. Returns false when
// there are no parts lines or the report cannot be loaded, so an order with a labour fee alone is
// not printed from here.
bool RepairOrderWindow::printOrder(bool preview) {
    if (cxGrid22->rowCount() == 0) return false;
    Report report;
    if (!report.load(QStringLiteral("wxd"))) return false;
    report.setVariable(QStringLiteral("gldjh"), number());
    report.setVariable(QStringLiteral("khName"), kh_name->text());
    report.setVariable(QStringLiteral("jhDate"), Clock::todayText());
    report.setVariable(QStringLiteral("Note"), tnote->text());
    report.setVariable(QStringLiteral("uName"), comUser->currentText());
    // The three sums are first brought to two decimals, the same as their boxes show, and then
    // converted by getDxMoney.
    report.setVariable(QStringLiteral("wxfy"), getDxMoney(moneyFixed(twxfy->value(), 2)));
    report.setVariable(QStringLiteral("pjfy"), getDxMoney(moneyFixed(tpjfy->value(), 2)));
    report.setVariable(QStringLiteral("zjfy"), getDxMoney(moneyFixed(thjfy->value(), 2)));
    // The lines come from the draft, the source the grid is filled from as well.
    report.setLines(draft().lines());
    return preview ? report.preview() : report.print(1);
}

}  // namespace jxc
