/*
 * Leads a new user through five steps: choice of use, company data, clearing of data, basic
 * settings and first stock. The constructor builds a panel for each step with makePanel and puts
 * them in a stack, in which showStep picks the visible one. Going back only changes the panel,
 * while the forward handlers of steps 2 and 3 write to the database before moving on. What they
 * have written stays, even if the wizard is then cancelled.
 */
#include "shell/maintenance/Guide.h"
#include "shell/ShellServices.h"

#include "datalayer/LoginState.h"
#include "datalayer/Refusal.h"
#include "engine/admin/AdminService.h"
#include "engine/admin/MaintenanceService.h"
#include "shell/ShellArt.h"
#include "shell/maintenance/MaintenanceWindows.h"
#include "ui/Buttons.h"
#include "ui/Attempt.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

// The order is that of the steps, and makePanel reads exactly five entries, so a sixth step needs
// a change here, in that loop and in panels_.
const char* const kSteps[] = {"第一步：使用方式", "第二步：单位信息", "第三步：清理数据", "第四步：基本信息", "第五步：建立库存"};

}  // namespace

// Builds the frame that the steps share: the list of steps on the left, and title, note, body and
// foot on the right. The empty body is handed back through the out parameter for the caller to
// fill. Title and foot stay blank here and are collected in titleLabels and footLabels, from which
// FormActivate sets their texts.
QWidget* GuideWindow::makePanel(int step, const QString& note, QWidget** body) {
    auto* panel = new QWidget(this);
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    // The steps sit in a card, the current one marked as the main window marks its page.
    auto* rail = new QFrame(panel);
    rail->setProperty("role", QStringLiteral("card"));
    rail->setFixedWidth(150);
    auto* steps = new QVBoxLayout(rail);
    steps->setContentsMargins(10, 12, 10, 12);
    steps->setSpacing(4);
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QString::fromUtf8(kSteps[i]), rail);
        l->setProperty("role", QStringLiteral("step"));
        // The loop counts from 0 and steps from 1: for step 3 the label at i = 2 is marked, the
        // one reading 第三步.
        l->setProperty("current", i + 1 == step);
        steps->addWidget(l);
    }
    steps->addStretch();
    h->addWidget(rail);
    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    auto* title = new QLabel(panel);
    title->setProperty("role", QStringLiteral("cardTitle"));  // the skin's heading colour
    title->setStyleSheet(QStringLiteral("font-size: 18px;"));
    titleLabels << title;
    right->addWidget(title);
    right->addWidget(new QLabel(note, panel));
    *body = new QWidget(panel);
    right->addWidget(*body, 1);
    auto* foot = new QLabel(panel);
    foot->setWordWrap(true);
    foot->setObjectName(QStringLiteral("pageNote"));  // the skin's note colour
    footLabels << foot;
    right->addWidget(foot);
    h->addLayout(right, 1);
    return panel;
}

// The local body is reused: each makePanel call points it at the new panel's body, so a block must
// fill its body before the next call. The handlers capture this or a copied name, never body,
// which is gone once the constructor returns.
GuideWindow::GuideWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("使用向导"));
    setWindowIcon(art::featureIcon(QStringLiteral("help")));
    resize(760, 420);  // the foot note on one line
    auto* layout = new QVBoxLayout(this);
    QWidget* body = nullptr;

    // Step 1
    RzPanel1 = makePanel(1, QStringLiteral("注：第一步，选择使用方式"), &body);
    {
        auto* v = new QVBoxLayout(body);
        // Radio buttons exclude each other among those with the same parent. As each step has its
        // own body, a choice in one step does not disturb the choices in another.
        rData = new QRadioButton(QStringLiteral("我要使用软件自带的数据来熟悉它的功能"), body);
        rUse = new QRadioButton(QStringLiteral("我要正式使用本系统，并进行系统初始化"), body);
        v->addWidget(rData);
        v->addWidget(rUse);
        v->addStretch();
        auto* b = new QHBoxLayout;
        b->addStretch();
        btnOK1 = plainButton(QStringLiteral("确定"), body);
        auto* cancel = plainButton(QStringLiteral("取消(Esc)"), body);
        b->addWidget(btnOK1);
        b->addWidget(cancel);
        v->addLayout(b);
        connect(cancel, &QPushButton::clicked, this, &QDialog::close);
        // toggled fires for the button going off as well as for the one going on, so only the one
        // now switched on sets the caption. The caption announces what btnOK1Click will do: close
        // the wizard or go to step 2.
        connect(rData, &QRadioButton::toggled, this, [this](bool on) {
            if (on) btnOK1->setText(QStringLiteral("确定"));
        });
        connect(rUse, &QRadioButton::toggled, this, [this](bool on) {
            if (on) btnOK1->setText(QStringLiteral("下一步"));
        });
        connect(btnOK1, &QPushButton::clicked, this, &GuideWindow::btnOK1Click);
    }

    // Step 2
    RzPanel2 = makePanel(2, QStringLiteral("注：第二步，填写用户信息(用户可以不填写)！"), &body);
    {
        auto* v = new QVBoxLayout(body);
        auto* f = new QFormLayout;
        tname = new QLineEdit(body);
        tjc = new QLineEdit(body);
        ttele = new QLineEdit(body);
        taddress = new QLineEdit(body);
        tname->setMaxLength(32);
        tjc->setMaxLength(32);
        ttele->setMaxLength(32);
        taddress->setMaxLength(128);
        f->addRow(QStringLiteral("公司全名："), tname);
        f->addRow(QStringLiteral("公司简称："), tjc);
        f->addRow(QStringLiteral("联系电话："), ttele);
        f->addRow(QStringLiteral("联系地址："), taddress);
        v->addLayout(f);
        v->addStretch();
        auto* b = new QHBoxLayout;
        b->addStretch();
        btnPrev2 = plainButton(QStringLiteral("上一步"), body);
        btnNext2 = plainButton(QStringLiteral("下一步"), body);
        auto* cancel = plainButton(QStringLiteral("取消(Esc)"), body);
        b->addWidget(btnPrev2);
        b->addWidget(btnNext2);
        b->addWidget(cancel);
        v->addLayout(b);
        connect(cancel, &QPushButton::clicked, this, &QDialog::close);
        connect(btnPrev2, &QPushButton::clicked, this, [this] { showStep(1); });
        connect(btnNext2, &QPushButton::clicked, this, &GuideWindow::btnNext2Click);
    }

    // Step 3
    RzPanel3 = makePanel(3, QStringLiteral("注：第三步，清除当前数据库中的数据！"), &body);
    {
        auto* v = new QVBoxLayout(body);
        v->addWidget(new QLabel(QStringLiteral("此操作是危险操作，将会删除数据库中您所选中项对应的数据信息。"), body));
        auto* link = new QHBoxLayout;
        link->addWidget(new QLabel(QStringLiteral("建议您在清理数据库之前，先"), body));
        btnUrl = new QPushButton(QStringLiteral("对数据库进行备份"), body);
        btnUrl->setAutoDefault(false);
        btnUrl->setProperty("role", QStringLiteral("link"));
        link->addWidget(btnUrl);
        link->addWidget(new QLabel(QStringLiteral("操作。"), body));
        link->addStretch();
        v->addLayout(link);
        rClear1 = new QRadioButton(QStringLiteral("我要清除所有数据，然后重新录入。仅保留admin用户，且密码设置为空。"), body);
        rClear2 = new QRadioButton(QStringLiteral("我准备保留商品基本信息(不包括库存信息)和操作员信息，其它的都清除。"), body);
        rClear3 = new QRadioButton(QStringLiteral("我需要保留供货商、客户、操作员、员工、仓库信息和会员信息，其它的都清除。"), body);
        rClear4 = new QRadioButton(QStringLiteral("跳出该步骤，不清除任何数据。"), body);
        // Set only here and not in FormActivate, so a different choice lasts as long as the window
        // object does. One of the four is thereby always checked, which btnNext3Click relies on.
        rClear1->setChecked(true);
        for (QRadioButton* r : {rClear1, rClear2, rClear3, rClear4}) v->addWidget(r);
        v->addStretch();
        auto* b = new QHBoxLayout;
        b->addStretch();
        btnPrev3 = plainButton(QStringLiteral("上一步"), body);
        btnNext3 = plainButton(QStringLiteral("下一步"), body);
        auto* cancel = plainButton(QStringLiteral("取消(Esc)"), body);
        b->addWidget(btnPrev3);
        b->addWidget(btnNext3);
        b->addWidget(cancel);
        v->addLayout(b);
        connect(cancel, &QPushButton::clicked, this, &QDialog::close);
        // Opens the backup window by its registered name and leaves the wizard on this step.
        connect(btnUrl, &QPushButton::clicked, this, [] { openRegisteredWindow(QStringLiteral("TF_Backup2")); });
        connect(btnPrev3, &QPushButton::clicked, this, [this] { showStep(2); });
        connect(btnNext3, &QPushButton::clicked, this, &GuideWindow::btnNext3Click);
    }

    // Step 4
    RzPanel4 = makePanel(4, QStringLiteral("注：第四步，设置基础数据(请根据按钮上面的数字序号进行设置)！"), &body);
    {
        auto* v = new QVBoxLayout(body);
        // Each pair holds a button caption and the name under which the window is registered. The
        // numbers in the captions give the suggested order; nothing enforces it, and 下一步 works
        // without opening any of them.
        const QList<QPair<QString, QString>> sets{
            {QStringLiteral("（1）设置操作员"), QStringLiteral("TF_Admin")},
            {QStringLiteral("（2）设置供货商信息"), QStringLiteral("TF_Ghsgl")},
            {QStringLiteral("（3）设置客户信息"), QStringLiteral("TF_Khgl")},
            {QStringLiteral("（4）设置仓库信息"), QStringLiteral("TF_Ckgl")},
            {QStringLiteral("（5）设置员工信息"), QStringLiteral("TF_User")},
            {QStringLiteral("（6）设置商品信息"), QStringLiteral("TF_Spxxgl")},
            {QStringLiteral("（7）系统参数设置"), QStringLiteral("TF_Xtcs")},
        };
        for (const auto& s : sets) {
            auto* b = plainButton(s.first, body);
            // The name is copied for the lambda, because s refers into the local list sets, which
            // no longer exists when the button is clicked.
            const QString cls = s.second;
            connect(b, &QPushButton::clicked, this, [cls] { openRegisteredWindow(cls); });
            setButtons << b;
            v->addWidget(b);
        }
        v->addStretch();
        auto* b = new QHBoxLayout;
        b->addStretch();
        btnPrev4 = plainButton(QStringLiteral("上一步"), body);
        btnNext4 = plainButton(QStringLiteral("下一步"), body);
        auto* cancel = plainButton(QStringLiteral("取消(Esc)"), body);
        b->addWidget(btnPrev4);
        b->addWidget(btnNext4);
        b->addWidget(cancel);
        v->addLayout(b);
        connect(cancel, &QPushButton::clicked, this, &QDialog::close);
        connect(btnPrev4, &QPushButton::clicked, this, [this] { showStep(3); });
        connect(btnNext4, &QPushButton::clicked, this, [this] { showStep(5); });
    }

    // Step 5
    RzPanel5 = makePanel(5, QStringLiteral("注：第四步，设置基础数据(请根据按钮上面的数字序号进行设置)！"), &body);
    {
        auto* v = new QVBoxLayout(body);
        rSele51 = new QRadioButton(QStringLiteral("我已经有商品存货，对这些商品建立期初库存。"), body);
        rSele52 = new QRadioButton(QStringLiteral("我有新的采购业务，进行商品采购开单操作。"), body);
        rSele52->setChecked(true);
        v->addWidget(rSele51);
        v->addWidget(rSele52);
        v->addStretch();
        auto* b = new QHBoxLayout;
        b->addStretch();
        btnPrev5 = plainButton(QStringLiteral("上一步"), body);
        btnNext5 = plainButton(QStringLiteral("完成"), body);
        auto* cancel = plainButton(QStringLiteral("取消(Esc)"), body);
        b->addWidget(btnPrev5);
        b->addWidget(btnNext5);
        b->addWidget(cancel);
        v->addLayout(b);
        connect(cancel, &QPushButton::clicked, this, &QDialog::close);
        connect(btnPrev5, &QPushButton::clicked, this, [this] { showStep(4); });
        connect(btnNext5, &QPushButton::clicked, this, &GuideWindow::btnNext5Click);
    }

    // The position in this list is the step number less one, and the stack is filled in the same
    // order; showStep depends on both.
    panels_ = {RzPanel1, RzPanel2, RzPanel3, RzPanel4, RzPanel5};
    // One step at a time, each filling the window.
    stack_ = new QStackedWidget(this);
    for (QWidget* p : panels_) stack_->addWidget(p);
    layout->addWidget(stack_);
}

// Each activation starts the wizard again at step 1 with the sample data chosen. Choices in steps
// 3 and 5 are not reset.
void GuideWindow::FormActivate() {
    rData->setChecked(true);
    btnOK1->setText(QStringLiteral("确定"));
    showStep(1);
    for (QLabel* l : titleLabels) l->setText(QStringLiteral("欢迎使用Zorvek进销存管理系统"));
    for (QLabel* l : footLabels)
        l->setText(QStringLiteral("注：本向导适用于刚接触Zorvek软件的用户。目的在于为用户展现软件的设置及使用顺序。"));
}

// Steps count from 1 and stack pages from 0, so step 3 shows index 2. A number outside 1 to 5 is
// ignored and the present panel stays.
void GuideWindow::showStep(int step) {
    if (step >= 1 && step <= panels_.size()) stack_->setCurrentIndex(step - 1);
}

// The inverse of showStep: index 2 gives step 3.
int GuideWindow::currentStep() const { return stack_->currentIndex() + 1; }

// With the sample data chosen the wizard is finished and nothing is changed. Otherwise the company
// data is read before step 2 appears, so going back to step 1 and forward again replaces unsaved
// edits with the stored values.
void GuideWindow::btnOK1Click() {
    if (rData->isChecked()) {
        close();
        return;
    }
    const CompanyInfo c = companyInfo();
    tname->setText(c.name);
    tjc->setText(c.shortName);
    ttele->setText(c.tele);
    taddress->setText(c.address);
    showStep(2);
}

// The company data is saved on leaving the step, not at the end of the wizard. 上一步 in step 3
// returns to the fields as typed, since it does not read them again.
void GuideWindow::btnNext2Click() {
    if (tname->text().trimmed().isEmpty()) return;
    saveCompany(tname->text(), tjc->text(), ttele->text(), taddress->text());
    showStep(3);
}

// Clears the chosen data in a fixed order: confirm, back up, clear, reload the parameters, check
// the operator, then move on. Each return along the way leaves the wizard on step 3, so the user
// can choose again or cancel.
void GuideWindow::btnNext3Click() {
    if (rClear4->isChecked()) {
        // Skipping goes straight to step 4, without backup, clearing or reload; declining the
        // question stays on this step.
        if (msg::ask(QStringLiteral("您确定不清除任何数据，准备进行下一步吗？"), msg::Answer::Yes)) showStep(4);
        return;
    }
    if (!msg::ask(QStringLiteral("您确定要进行数据清理操做吗？"), msg::Answer::No)) return;
    // A reset cannot be undone: keep a copy first, and go on without one only when told to.
    try {
        makeClearingBackup();
    } catch (const Refusal& r) {
        // The question shows why the backup failed. Only a yes carries on to the clearing;
        // otherwise the method ends with no clearing begun. Just Refusal is caught here, so other
        // exceptions pass on to the caller.
        if (!msg::ask(QStringLiteral("备份失败：") + r.text() + QStringLiteral("\n是否仍要继续清理数据？"), msg::Answer::No))
            return;
    }
    // rClear4 has already returned above, so the last branch can only mean rClear3. With rClear2
    // checked, for example, the first test fails and the second gives KeepGoodsAndOperators.
    const WizardReset which = rClear1->isChecked()   ? WizardReset::All
                              : rClear2->isChecked() ? WizardReset::KeepGoodsAndOperators
                                                     : WizardReset::KeepPartners;
    // A database error rolls the whole clearing back: it shows as the clearing's failure.
    const bool cleared = attempt([&] {
        // A DbError is turned into a Refusal inside the lambda, so that attempt meets it as a
        // refusal whose text also tells the user that nothing was changed.
        try {
            runWizardReset(which);
        } catch (const DbError& e) {
            throw Refusal(QStringLiteral("数据清理失败，数据没有任何改动：") + userMessage(e));
        }
    });
    // After a failure the parameters and the operator are left alone, as the data they came from
    // is still the same.
    if (!cleared) return;
    // The parameters held in memory were loaded before the clearing, so they are read again before
    // anything else uses them.
    loadSystemParams();
    // Clearing everything rebuilds the operators: whoever is not among them logs in again.
    keepOperatorOrLogInAgain(QStringLiteral("当前操作员已被清除，请重新登录！"));
    showStep(4);
}

void GuideWindow::btnNext5Click() {
    // Opening stock goes to TF_Qcjz, and any other state to TF_Cgjh, the preset choice. The radio
    // button is read and the window opened before the wizard closes itself.
    openRegisteredWindow(rSele51->isChecked() ? QStringLiteral("TF_Qcjz") : QStringLiteral("TF_Cgjh"));
    close();
}

}  // namespace jxc
