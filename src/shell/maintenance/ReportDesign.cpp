/*
 * Lets the user choose a document template and edit its HTML beside a live preview.
 * ReportDesignWindow builds its buttons from one array and passes the chosen file to a single
 * ReportDesignDialog, which it creates on first use and keeps. A template must be loaded before it
 * can be saved, since loading sets the path that saving writes to.
 */
#include "shell/maintenance/ReportDesign.h"

#include "datalayer/Db.h"
#include "datalayer/Refusal.h"
#include "shell/ShellArt.h"
#include "ui/Buttons.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTextBrowser>

namespace jxc {

namespace {

// Ties a button's object name and caption to its template, given as a path relative to the folder
// that homePath resolves.
struct TemplateButton {
    const char* name;
    const char* caption;
    const char* file;
};

// Loss and overflow reports share one template.
const TemplateButton kButtons[] = {
    {"btnCgjh", "采购进货单", "report/cgjh.html"},     {"btnCgth", "采购退货单", "report/cgth.html"},
    {"btnGhsfk", "供货商付款单", "report/ghsfukuan.html"}, {"btnSpxs", "销售单", "report/spxs.html"},
    {"btnXsth", "销售退货单", "report/xsth.html"},     {"btnKhfk", "客户付款单", "report/khsk.html"},
    {"btnKcdb", "库存调拨单", "report/kcdbd.html"},    {"btnKhjh", "客户借货单", "report/khjh.html"},
    {"btnCfd", "商品拆分单", "report/cfd.html"},       {"btnKbd", "商品捆绑单", "report/kbd.html"},
    {"btnBsd", "商品报损单", "report/bsby.html"},      {"btnByd", "商品报溢单", "report/bsby.html"},
};

}  // namespace

ReportDesignDialog::ReportDesignDialog(QWidget* parent) : EditDialog(parent, QStringLiteral("保存(F5)"), QStringLiteral("关闭(Esc)")) {
    setWindowTitle(QStringLiteral("报表设计"));
    setWindowIcon(art::featureIcon(QStringLiteral("report")));
    resize(1100, 700);
    auto* split = new QSplitter(this);
    editor = new QPlainTextEdit(split);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview = new QTextBrowser(split);
    split->addWidget(editor);
    split->addWidget(preview);
    body->addWidget(split, 1);
    // Every edit redraws the preview from the editor's text, so unsaved changes are visible at
    // once.
    connect(editor, &QPlainTextEdit::textChanged, this, &ReportDesignDialog::refreshPreview);
}

bool ReportDesignDialog::loadTemplate(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        msg::info(QStringLiteral("报表模板文件不存在或无法读取：") + QDir::toNativeSeparators(path));
        return false;
    }
    // The path is set only after the file has opened. A failed load therefore leaves the former
    // path and text together, and a later save cannot write one template's text into another file.
    path_ = path;
    editor->setPlainText(QString::fromUtf8(f.readAll()));
    setWindowTitle(QStringLiteral("报表设计 - ") + QDir::toNativeSeparators(path));
    refreshPreview();
    return true;
}

void ReportDesignDialog::refreshPreview() {
    // The layout as it prints, with the placeholders showing where the values go.
    preview->setHtml(editor->toPlainText());
}

// Takes the same route as the save button, so both behave alike.
bool ReportDesignDialog::saveTemplate() { return btnOKClick(); }

QString ReportDesignDialog::save() {
    // QSaveFile writes to a temporary file and replaces the template only on commit, so a failed
    // write leaves the old template intact.
    QSaveFile f(path_);
    // The tests run from left to right and stop at the first failure: with no path nothing is
    // opened, and commit is reached only after the whole text was accepted.
    refuseIf(path_.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(editor->toPlainText().toUtf8()) < 0 || !f.commit(),
             QStringLiteral("报表模板保存失败：") + QDir::toNativeSeparators(path_));
    msg::info(QStringLiteral("保存成功！"));
    return path_;
}

ReportDesignWindow::ReportDesignWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("报表设计"));
    resize(420, 260);
    auto* grid = new QGridLayout(this);
    // Must list the members in the same order and number as kButtons, because the loop pairs them
    // by index.
    QPushButton** targets[] = {&btnCgjh, &btnCgth, &btnGhsfk, &btnSpxs, &btnXsth, &btnKhfk,
                             &btnKcdb, &btnKhjh, &btnCfd,   &btnKbd,  &btnBsd,  &btnByd};
    for (int i = 0; i < 12; ++i) {
        auto* b = plainButton(QString::fromUtf8(kButtons[i].caption), this);
        b->setObjectName(QString::fromLatin1(kButtons[i].name));
        b->setMinimumHeight(36);
        *targets[i] = b;
        // Fills three columns row by row: index 7 goes to row 2, column 1, counted from zero.
        grid->addWidget(b, i / 3, i % 3);
        // Captured by value below, since the click comes long after this loop variable is gone.
        const QString file = QString::fromLatin1(kButtons[i].file);
        connect(b, &QPushButton::clicked, this, [this, file] { openDesigner(file); });
    }
}

QString ReportDesignWindow::templateOf(const QString& buttonName) {
    for (const TemplateButton& b : kButtons)
        if (buttonName == QLatin1String(b.name)) return QString::fromLatin1(b.file);
    // An unknown button name gives an empty string.
    return QString();
}

bool ReportDesignWindow::openDesigner(const QString& relativePath) {
    // Created once with this window as parent, which also deletes it; later calls reuse it and
    // load another file.
    if (!designer) designer = new ReportDesignDialog(this);
    if (!designer->loadTemplate(homePath(relativePath))) return false;
    JxcDialog::noteModalChild(this, designer);
    // exec blocks until the dialog is closed, which would stall a test, so test mode uses show and
    // returns at once.
    if (WindowRegistry::testMode())
        designer->show();
    else
        designer->exec();
    return true;
}

}  // namespace jxc
