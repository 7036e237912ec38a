/*
 * Leads an Excel import through two pages: page 0 opens a workbook, page 1 lists its checked rows.
 * openWorkbook() passes the sheet to stageSheet() and keeps only the counts; btnNextClick() reads
 * the staged rows back for the logged-in operator, and btnImportClick() has importStaged() add
 * them. reset() clears the counts and disables the next step, so an activation, a step back or a
 * finished import leads back to choosing a file.
 */
#include "ui/LineImportDialog.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/documents/ScratchLines.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "datalayer/ExcelWriter.h"
#include "ui/FileDialogs.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace jxc {

LineImportDialog::LineImportDialog(const Texts& texts, const QList<GridColumn>& reviewColumns, QWidget* parent)
    : JxcDialog(parent), texts_(texts) {
    setWindowTitle(texts.caption);
    resize(900, 480);
    auto* layout = new QVBoxLayout(this);
    pages = new QStackedWidget(this);
    layout->addWidget(pages);

    auto* first = new QWidget(pages);
    auto* f = new QVBoxLayout(first);
    auto* title = new QLabel(QStringLiteral("第一步：准备导入数据"), first);
    title->setStyleSheet(QStringLiteral("font-weight:bold;"));
    f->addWidget(title);
    const QString link = QStringLiteral("<a href=\"template\">软件提供的Excel模板</a>");
    for (const QString& line : texts.notes) {
        // The first note with %1 takes the link; later ones become plain labels. The note is
        // escaped before the link goes in, so a "<" in the note shows as typed while the link's
        // own markup survives.
        if (!linkTemplate && line.contains(QLatin1String("%1"))) {
            linkTemplate = new QLabel(line.toHtmlEscaped().arg(link), first);
            f->addWidget(linkTemplate);
        } else {
            f->addWidget(new QLabel(line, first));
        }
    }
    // The link must exist by now, as the lines below and the connection to openTemplate() use it.
    if (!linkTemplate) {
        linkTemplate = new QLabel(link, first);
        f->addWidget(linkTemplate);
    }
    linkTemplate->setTextFormat(Qt::RichText);
    // The label only reports the click. Its target "template" is a mere marker, which the
    // connected slot ignores.
    linkTemplate->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    f->addStretch();
    btnOpen = plainButton(QStringLiteral("打开文件(F2)"), first);
    btnNext = plainButton(QStringLiteral("下一步(&N)"), first);
    btnExit = plainButton(QStringLiteral("取消(Esc)"), first);
    f->addLayout(buttonRow({btnOpen, btnNext, btnExit}));
    pages->addWidget(first);

    auto* second = new QWidget(pages);
    auto* s = new QVBoxLayout(second);
    auto* title2 = new QLabel(texts.secondTitle, second);
    title2->setStyleSheet(QStringLiteral("font-weight:bold;"));
    s->addWidget(title2);
    checkGrid = new Grid(second);
    QList<GridColumn> columns{GridColumn(QStringLiteral("mark"), QStringLiteral("状态"))};
    columns += reviewColumns;
    columns << GridColumn(QStringLiteral("ts_note"), QStringLiteral("提示信息"));
    checkGrid->setColumns(columns);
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
    connect(btnOpen, &QPushButton::clicked, this, [this] { openWorkbook(); });
    connect(btnNext, &QPushButton::clicked, this, &LineImportDialog::btnNextClick);
    connect(btnPrev, &QPushButton::clicked, this, &LineImportDialog::btnPrevClick);
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnExit2, &QPushButton::clicked, this, &QDialog::close);
    // Keys are bound for the whole dialog, so each handler checks the page: F5 on the first page
    // and F2 on the second do nothing.
    bindKey(Qt::Key_F2, [this] {
        if (pages->currentIndex() == 0) openWorkbook();
    });
    bindKey(Qt::Key_F5, [this] {
        if (pages->currentIndex() == 1) btnImportClick();
    });
    if (texts.letterKeys) {
        bindKey(Qt::Key_N, [this] {
            if (btnNext->isEnabled()) btnNextClick();
        });
        bindKey(Qt::Key_P, [this] { btnPrevClick(); });
    }
}

void LineImportDialog::FormActivate() {
    if (linkTemplate) look::link(linkTemplate);
    reset();
}

// Leaves the staged rows where they are; the next stageSheet() replaces them. Until then the
// disabled button keeps them from being listed.
void LineImportDialog::reset() {
    read_ = 0;
    failed_ = 0;
    pages->setCurrentIndex(0);
    btnNext->setEnabled(false);
}

bool LineImportDialog::openWorkbook(const QString& given) {
    QString path = given;
    if (path.isEmpty()) {
        path = files::importFile(this, QStringLiteral("打开"), QStringLiteral("Excel文件 (*.xls *.xlsx)"));
        if (path.isEmpty()) return false;
    }
    ImportSheet sheet;
    QString problem;
    if (!readImportSheet(path, &sheet, true, &problem)) {
        msg::info(problem);
        return false;
    }
    // Counts go to a local first. If staging fails, read_, failed_ and the next button keep the
    // state of the workbook opened before.
    Staged count;
    if (!attempt([&] { count = stageSheet(sheet); })) return false;
    read_ = count.read;
    failed_ = count.failed;
    btnNext->setEnabled(true);
    return true;
}

void LineImportDialog::btnNextClick() {
    // The status column and its type differ between windows, so both are passed along.
    checkGrid->setRows(stagedImportRows(login().operatorName, texts_.statusField, texts_.textStatus));
    pages->setCurrentIndex(1);
}

void LineImportDialog::btnPrevClick() { reset(); }

bool LineImportDialog::btnImportClick() {
    // A workbook that gave 0 rows still enables the next step, so the empty case is caught here.
    if (read_ == 0) {
        msg::info(importText::kNoData);
        return false;
    }
    if (!importStaged()) return false;
    // Both counts come from staging: 10 read and 2 failed are reported as 8 imported and 2 failed.
    msg::info(QStringLiteral("导入完毕\n\n共%1条记录\n\n成功导入%2条\n\n失败%3条").arg(read_).arg(read_ - failed_).arg(failed_));
    // Runs before reset(), so an override can still read rowsRead() and rowsFailed().
    linesImported();
    reset();
    close();
    return true;
}

// Writes the template only when it is absent, so a copy the user has changed is kept and opened as
// it is.
void LineImportDialog::openTemplate() {
    const QString dir = homePath(QStringLiteral("模板文件"));
    const QString path = dir + QLatin1Char('/') + texts_.templateFile;
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(dir);
        ExcelWriter w(path);
        // The sheet is named after the file because the import refuses a workbook without such a
        // sheet. A template filled in under its own name therefore passes.
        w.addSheet(QFileInfo(path).completeBaseName());
        // requiredColumns counts from 0, like the titles.
        for (int i = 0; i < texts_.templateTitles.size(); ++i)
            w.writeText(0, i, texts_.templateTitles[i], texts_.requiredColumns.contains(i));
        // If the file could not be written, there is nothing to open.
        if (!w.close()) return;
    }
    files::openExternally(QUrl::fromLocalFile(path));
}

}  // namespace jxc
