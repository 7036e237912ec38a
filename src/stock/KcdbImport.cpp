/*
 * Takes transfer lines from an Excel workbook into the transfer open in TF_Kcdb, in two pages.
 * openWorkbook() reads the sheet and passes it to stageTransferImport() under the operator's name.
 * The second page lists the jxc_tempspxf rows of that name, and btnImportClick() hands the
 * transfer's number and the same name to importTransferLines(). read_ and failed_ carry the counts
 * of the last staged workbook to the closing message. reset() clears them and disables the next
 * button, so a workbook has to be opened before the list can be reached.
 */
#include "stock/KcdbImport.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "stock/Kcdb.h"
#include "stock/TransferImport.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/ExcelWriter.h"
#include "ui/FileDialogs.h"
#include "ui/Grid.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace jxc {

namespace {
// openTemplate() also names the sheet after this file, without the extension.
const QString kTemplate = QStringLiteral("库存调拨单模板.xls");
}

TF_Kcdb_Import::TF_Kcdb_Import(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("库存调拨单导入"));
    resize(760, 480);
    auto* layout = new QVBoxLayout(this);
    pages = new QStackedWidget(this);
    layout->addWidget(pages);

    auto* first = new QWidget(pages);
    auto* f = new QVBoxLayout(first);
    auto* title = new QLabel(QStringLiteral("第一步：准备导入数据"), first);
    title->setStyleSheet(QStringLiteral("font-weight:bold;"));
    f->addWidget(title);
    f->addWidget(new QLabel(QStringLiteral("模板中标题为红色的列,要求必须输入！"), first));
    linkTemplate = new QLabel(QStringLiteral("<a href=\"template\" style=\"color:blue\">软件提供的Excel模板</a>"), first);
    linkTemplate->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    f->addWidget(linkTemplate);
    f->addStretch();
    btnOpen = plainButton(QStringLiteral("打开文件(F2)"), first);
    btnNext = plainButton(QStringLiteral("下一步(&N)"), first);
    btnExit = plainButton(QStringLiteral("取消(Esc)"), first);
    f->addLayout(buttonRow({btnOpen, btnNext, btnExit}));
    pages->addWidget(first);

    auto* second = new QWidget(pages);
    auto* s = new QVBoxLayout(second);
    auto* title2 = new QLabel(QStringLiteral("选择要导入的 商品"), second);
    title2->setStyleSheet(QStringLiteral("font-weight:bold;"));
    s->addWidget(title2);
    checkGrid = new Grid(second);
    checkGrid->setColumns({GridColumn(QStringLiteral("mark"), QStringLiteral("状态")),
                           GridColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号")),
                           GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称")),
                           GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位")),
                           GridColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号")),
                           GridColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), GridColumn::Quantity),
                           GridColumn(QStringLiteral("ts_note"), QStringLiteral("提示信息"))});
    s->addWidget(checkGrid, 1);
    s->addWidget(new QLabel(QStringLiteral("符号：  ✔ 表示数据正确   ! 表示数据存在问题，但可导入   ✘ 表示不可导入   "
                                           "“提示信息”列有详细说明"),
                            second));
    btnPrev = plainButton(QStringLiteral("上一步(&P)"), second);
    btnImport = plainButton(QStringLiteral("导入(F5)"), second);
    btnExit2 = plainButton(QStringLiteral("取消(Esc)"), second);
    s->addLayout(buttonRow({btnPrev, btnImport, btnExit2}));
    pages->addWidget(second);

    connect(linkTemplate, &QLabel::linkActivated, this, [this] { openTemplate(); });
    // Calls openWorkbook() with its default empty path, which brings up the file dialog.
    connect(btnOpen, &QPushButton::clicked, this, [this] { openWorkbook(); });
    connect(btnNext, &QPushButton::clicked, this, &TF_Kcdb_Import::btnNextClick);
    connect(btnPrev, &QPushButton::clicked, this, &TF_Kcdb_Import::btnPrevClick);
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnExit2, &QPushButton::clicked, this, &QDialog::close);
    // Limited to the first page: staging another workbook from the second would leave the list
    // showing the earlier rows.
    bindKey(Qt::Key_F2, [this] {
        if (pages->currentIndex() == 0) openWorkbook();
    });
    // Limited to the second page, so that F5 cannot import rows before they have been listed.
    bindKey(Qt::Key_F5, [this] {
        if (pages->currentIndex() == 1) btnImportClick();
    });
}

void TF_Kcdb_Import::FormActivate() { reset(); }

// With read_ at 0, btnImportClick() answers kNoData until another workbook is staged. The rows in
// the table are not touched here.
void TF_Kcdb_Import::reset() {
    read_ = 0;
    failed_ = 0;
    pages->setCurrentIndex(0);
    btnNext->setEnabled(false);
}

// False when the choice is cancelled, the file cannot be read or the staging fails. The counts and
// the next button then keep the state they had.
bool TF_Kcdb_Import::openWorkbook(const QString& given) {
    QString path = given;
    if (path.isEmpty()) {
        path = files::openFile(this, QStringLiteral("打开"), QStringLiteral("Excel文件 (*.xls *.xlsx)"));
        if (path.isEmpty()) return false;
    }
    ImportSheet sheet;
    if (!readImportSheet(path, &sheet)) {
        msg::info(importText::kNotExcel);
        return false;
    }
    // Filled inside attempt() and copied to the members after it succeeds, so a failed staging
    // does not change the counts.
    TransferImportCount count;
    if (!attempt([&] { count = stageTransferImport(sheet, login().operatorName); })) return false;
    read_ = count.read;
    failed_ = count.failed;
    btnNext->setEnabled(true);
    return true;
}

// ts_dzl 0 gives ✔ and 1 gives !, while any other value, NULL included, falls to ✘. The left join
// keeps rows whose code matches no goods; these appear with an empty name, unit and model.
void TF_Kcdb_Import::btnNextClick() {
    checkGrid->open(QStringLiteral("select case when a.ts_dzl=0 then '✔' when a.ts_dzl=1 then '!' else '✘' end as mark,"
                                   "a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_tempspxf a left join jxc_goods b "
                                   "on a.g_sn=b.g_sn where a.a_name=? order by a.id"),
                    {login().operatorName});
    pages->setCurrentIndex(1);
}

void TF_Kcdb_Import::btnPrevClick() { reset(); }

bool TF_Kcdb_Import::btnImportClick() {
    if (read_ == 0) {
        msg::info(importText::kNoData);
        return false;
    }
    // The lines go into the document this window is entering, so without the window there is no
    // number to import under.
    auto* w = WindowRegistry::windowAs<TF_Kcdb>(QStringLiteral("TF_Kcdb"));
    if (!w) return false;
    const QString number = w->number();
    if (!attempt([&] { importTransferLines(number, login().operatorName); })) return false;
    // The success count is derived from the staging counts: 10 read with 3 failed reports 7. It
    // must be shown before reset(), which zeroes both.
    msg::info(QStringLiteral("导入完毕\n\n共%1条记录\n\n成功导入%2条\n\n失败%3条").arg(read_).arg(read_ - failed_).arg(failed_));
    w->refreshLines();
    reset();
    close();
    return true;
}

// An existing template is opened as it stands; it is written anew just when the file is missing.
void TF_Kcdb_Import::openTemplate() {
    const QString dir = homePath(QStringLiteral("模板文件"));
    const QString path = dir + QLatin1Char('/') + kTemplate;
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(dir);
        ExcelWriter w(path);
        w.addSheet(QFileInfo(path).completeBaseName());
        const QStringList titles{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                 QStringLiteral("规格型号"), QStringLiteral("颜色"),     QStringLiteral("数量")};
        // The last argument is true for columns 0, 1 and 5, the code, name and quantity, and false
        // for unit, model and colour.
        for (int i = 0; i < titles.size(); ++i) w.writeText(0, i, titles[i], i <= 1 || i == 5);
        // When the workbook cannot be completed, nothing is opened.
        if (!w.close()) return;
    }
    files::openExternally(QUrl::fromLocalFile(path));
}

}  // namespace jxc
