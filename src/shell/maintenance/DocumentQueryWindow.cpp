/*
 * Builds a window of two tabs: the first lists the posted documents with the lines of one of them
 * below, the second finds serial numbers in the goods ledger. FormActivate loads the list through
 * setInitValue, which ends in setDjDetail to fill the lower grid. The search on the first tab only
 * narrows the rows already loaded, while the serial search asks docquery anew on each run. Both
 * tabs lead to reprint::previewDocument, which gets the document number read from a grid row.
 */
#include "shell/maintenance/DocumentQueryWindow.h"

#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentQuery.h"
#include "shell/ShellArt.h"
#include "shell/maintenance/ReprintPreview.h"
#include "ui/Buttons.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/SearchProgress.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Two sections split by a semicolon: the second one is for negative amounts and puts the minus
// sign ahead of the currency sign.
const QString kMoneyFormat = QStringLiteral("￥,0.00;-￥,0.00");

// The field name is read as Latin-1 and the caption as UTF-8, since captions hold Chinese text and
// field names are plain ASCII. Footer, kind and visibility keep the defaults of GridColumn until
// the caller changes them on the returned copy.
GridColumn col(const char* field, const char* caption, int width = 0) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    return c;
}

}  // namespace

// The base has already made queryPage, grid, the strip and the exit button by the time this body
// runs. The constructor moves that page into a tab and extends it, so cxTab1, cxGrid1 and
// btn_Exit3 are second names for widgets of the base, not new ones.
DocumentQueryWindow::DocumentQueryWindow(QWidget* parent) : QueryWindow(parent, QString(), Exit) {
    setWindowTitle(QStringLiteral("单据查询"));
    setWindowIcon(art::featureIcon(QStringLiteral("docsearch")));
    resize(894, 564);
    // Page 1 is the query page of the base; page 2 the serial-number search.
    cxPage = new QTabWidget(this);
    // The page has to leave the main layout before the tab widget takes its place there; addTab
    // further down then gives it its new parent.
    mainLayout->removeWidget(queryPage);
    mainLayout->addWidget(cxPage);
    look::windowMargins(mainLayout);
    cxTab1 = queryPage;
    btn_Exit3 = btn_Exit;
    btnChakan2 = addToolButton(QStringLiteral("查看单据"), [this] { btnChakan2Click(); });
    auto* note = new QLabel(QStringLiteral("说明：单据查询可以查询系统中的所有有关库存操作的单据，包括：\n"
                                           "采购进货单、采购退货单、销售单、销售退货单、库存调拨单、库存报损单、库存报溢单等。"),
                            cxTab1);
    stripLayout->insertWidget(0, note);
    QHBoxLayout* search = addFilterRow();
    search->addWidget(new QLabel(QStringLiteral("输入单据号、原始单号或备注信息进行查询："), cxTab1));
    tname = new QLineEdit(cxTab1);
    KeyFilter::install(tname);
    search->addWidget(tname, 1);
    btnSearch3 = plainButton(QStringLiteral("查询(F2)"), cxTab1);
    search->addWidget(btnSearch3);

    cxGrid1 = grid;
    GridColumn djh = cols::documentNumber("djh", "单据号");
    // "单据合计：" under the number, the count under the date.
    GridColumn rq = col("rq", "开单日期", 90);
    rq.footerCount = true;
    rq.footerCaption = QStringLiteral("单据合计：");
    rq.footerCaptionBefore = true;
    const GridColumn yfje = cols::documentAmount("yfje", "应付金额", kMoneyFormat);
    const GridColumn sfje = cols::documentAmount("sfje", "实付金额", kMoneyFormat);
    GridColumn aName = col("a_name", "操作员");
    aName.visible = false;
    GridColumn dsort = col("dsort", "dsort");
    dsort.visible = false;
    cxGrid1->setColumns({djh, rq, col("zflx", "单据类型", 80), col("ghskh", "供货商/客户", 120), col("ck_name", "仓库名称", 80),
                         yfje, sfje, col("u_name", "经办人", 70), col("djh2", "原始单号", 100), col("dnote", "备注", 120),
                         aName, dsort});
    // The quick filter looks at the same three fields that the prompt beside the input names:
    // number, original number and note. A search for a partner's name is therefore not covered by
    // it.
    cxGrid1->setFilterFields({QStringLiteral("djh"), QStringLiteral("djh2"), QStringLiteral("dnote")});
    xxnr = new QLabel(QStringLiteral("单据的详细内容："), cxTab1);
    pageLayout->addWidget(xxnr);
    cxGrid2 = new Grid(cxTab1);
    GridColumn gsn = col("g_sn", "商品编号", 100);
    gsn.footerCount = true;
    GridColumn sl = col("sl", "数量", 70);
    sl.kind = GridColumn::Quantity;
    sl.footerSum = true;
    cxGrid2->setColumns({gsn, col("g_name", "商品名称", 360), col("dw_name", "单位", 50),
                         col("gg_name", "规格型号", 180), col("color_name", "颜色", 60), sl});
    // The stretch of 2 lets the lines grid share the height of the page with the list above it.
    pageLayout->addWidget(cxGrid2, 2);
    cxPage->addTab(cxTab1, QStringLiteral("单据信息查询"));

    // Page 2: serial numbers
    cxTab2 = new QWidget(cxPage);
    auto* p2 = new QVBoxLayout(cxTab2);
    auto* top2 = new QHBoxLayout;
    top2->addStretch();
    btnChk2 = plainButton(QStringLiteral("查看单据"), cxTab2);
    btnExit2 = plainButton(QStringLiteral("退出"), cxTab2);
    top2->addWidget(btnChk2);
    top2->addWidget(btnExit2);
    p2->addLayout(top2);
    auto* search2 = new QHBoxLayout;
    search2->addWidget(new QLabel(QStringLiteral("输入配件序列号信息进行查询："), cxTab2));
    txlh = new QLineEdit(cxTab2);
    KeyFilter::install(txlh);
    search2->addWidget(txlh, 1);
    btnSearch2 = plainButton(QStringLiteral("查询(F2)"), cxTab2);
    search2->addWidget(btnSearch2);
    p2->addLayout(search2);
    cxGrid22 = new Grid(cxTab2);
    GridColumn gldjh = col("gl_djh", "单据号", 120);
    gldjh.footerCount = true;
    QList<GridColumn> serialColumns{gldjh, col("gl_kdrq", "开单日期", 90), col("djlx", "单据类型", 70), col("ck_name", "仓库", 80),
                                    col("ghs_name", "客户/供货商名称", 120), col("g_sn", "商品编号", 90),
                                    col("g_name", "商品名称", 150), col("dw_name", "单位", 50), col("gg_name", "规格型号", 100),
                                    col("color_name", "颜色", 50), col("u_name", "经办人", 70), col("g_xlh", "序列号", 150)};
    // These fields travel with each ledger row but are not shown; as no user reads their captions,
    // the field name serves for both, so "id" becomes a column with field id and caption id.
    for (const char* hidden : {"id", "gl_flag", "a_name", "ck_sn", "ghs_sn", "gl_sysl", "gl_fdmc", "gl_dqkc", "gl_lr"}) {
        GridColumn h = col(hidden, hidden);
        h.visible = false;
        serialColumns << h;
    }
    cxGrid22->setColumns(serialColumns);
    p2->addWidget(cxGrid22, 1);
    cxPage->addTab(cxTab2, QStringLiteral("配件序列号查询"));

    connect(btnExit2, &QPushButton::clicked, this, &QDialog::close);
    connect(btnChk2, &QPushButton::clicked, this, &DocumentQueryWindow::btnChk2Click);
    connect(btnSearch3, &QPushButton::clicked, this, &DocumentQueryWindow::btnSearch3Click);
    connect(btnSearch2, &QPushButton::clicked, this, &DocumentQueryWindow::btnSearch2Click);
    // A double click takes the same route as the button and the context menu, so a change to the
    // handler reaches all three.
    connect(cxGrid1, &Grid::rowDoubleClicked, this, &DocumentQueryWindow::btnChakan2Click);
    connect(cxGrid22, &Grid::rowDoubleClicked, this, &DocumentQueryWindow::btnChk2Click);
    // A click refreshes the lines; moving with the keyboard does not.
    connect(cxGrid1->view(), &QTableView::clicked, this, &DocumentQueryWindow::setDjDetail);

    cxGrid1->contextMenu()->addAction(QStringLiteral("查看单据(&Y)"), this, &DocumentQueryWindow::btnChakan2Click);
    cxGrid1->contextMenu()->addAction(QStringLiteral("导出到Excel(&Z)"), this, [this] { cxGrid1->exportWithDialog(); });
    cxGrid22->contextMenu()->addAction(QStringLiteral("查看单据(&Y)"), this, &DocumentQueryWindow::btnChk2Click);
    cxGrid22->contextMenu()->addAction(QStringLiteral("导出到Excel(&Z)"), this, [this] { cxGrid22->exportWithDialog(); });

    // F2 (the base's search) filters the document list, whichever page is showing.
}

// Each activation starts over on the first tab with both inputs empty and the list read again. The
// rows of the last serial search stay in cxGrid22, as only its input is cleared.
void DocumentQueryWindow::FormActivate() {
    txlh->clear();
    tname->clear();
    cxPage->setCurrentWidget(cxTab1);
    // Every document of the file: read with a progress and 取消 should it take a while.
    searchWithProgress(this, [this] { setInitValue(); });
    tname->setFocus();
}

void DocumentQueryWindow::setInitValue() {
    // Every document of the file, paged: the numbers and notes of every row at once (from the headers
    // alone), the rest of a row (its partner, handler, warehouse ...) a page at a time as it is shown.
    const PagedRows documents = docquery::documentsPaged();
    // A filter left from an earlier search is dropped before the new rows go in; FormActivate has
    // emptied tname by then, so the list and the input agree.
    cxGrid1->setQuickFilter(QString());
    cxGrid1->setPaged(documents);
    if (cxGrid1->rowCount() > 0) cxGrid1->setCurrentRow(0);
    // Called directly because the view's clicked signal comes only from the mouse; setting the
    // current row in code does not raise it.
    setDjDetail();
}

// Shows the lines of the current row, or of the first row when none is current. With currentRow at
// -1 and five rows the result is row 0; with no rows it stays -1, and both the heading and the
// lines are emptied.
void DocumentQueryWindow::setDjDetail() {
    const int row = cxGrid1->currentRow() >= 0 ? cxGrid1->currentRow() : (cxGrid1->rowCount() > 0 ? 0 : -1);
    if (row < 0) {
        cxGrid2->clear();
        xxnr->clear();
        return;
    }
    const QString djh = cxGrid1->text(row, QStringLiteral("djh"));
    // The heading is set before the check for lines, so a document without lines is still named
    // above an empty grid.
    xxnr->setText(QStringLiteral("单据") + djh + QStringLiteral("的详细内容："));
    if (!docquery::hasLines(djh)) {
        cxGrid2->clear();
        return;
    }
    cxGrid2->setRows(docquery::lines(djh));
}

// Also runs for the base's F2 through runQuery. After filtering, the former row may be gone, so
// the first remaining row becomes current and its lines are loaded; with nothing left, setDjDetail
// empties the lower part.
void DocumentQueryWindow::btnSearch3Click() {
    cxGrid1->setQuickFilter(filterText(tname->text().trimmed()));
    if (cxGrid1->rowCount() > 0) cxGrid1->setCurrentRow(0);
    setDjDetail();
}

void DocumentQueryWindow::btnSearch2Click() {
    // Blank input ends the search here and leaves the previous result standing, whereas the
    // document search passes an empty text on to its filter.
    const QString text = txlh->text().trimmed();
    if (text.isEmpty()) return;
    // The serial numbers are searched through the whole goods ledger.
    searchWithProgress(this, [&] { cxGrid22->setRows(docquery::serialSearch(filterText(text))); });
}

// The number comes from the grid's current row, not from the lines shown below it, and falls back
// to the first row as setDjDetail does. An empty grid gives false before any row is read.
bool DocumentQueryWindow::btnChakan2Click() {
    if (cxGrid1->rowCount() == 0) return false;
    const int row = cxGrid1->currentRow() >= 0 ? cxGrid1->currentRow() : 0;
    return reprint::previewDocument(cxGrid1->text(row, QStringLiteral("djh")));
}

// Works like btnChakan2Click, but the rows here come from the goods ledger, where the document
// number is held in gl_djh instead of djh.
bool DocumentQueryWindow::btnChk2Click() {
    if (cxGrid22->rowCount() == 0) return false;
    const int row = cxGrid22->currentRow() >= 0 ? cxGrid22->currentRow() : 0;
    return reprint::previewDocument(cxGrid22->text(row, QStringLiteral("gl_djh")));
}

}  // namespace jxc
