/*
 * Builds the pages of an Excel import and moves rows through them. openWorkbook reads a file into
 * sheet_ and appends its columns to the stored mapping, which reloadMapping shows and setMapping
 * writes back tick by tick. From there the subclass takes over: btnNext3Click has buildPreview
 * produce the preview rows, and btnImportClick has runImport write them, each followed by
 * reloadPreview, which hands the stored rows to ImportPreviewModel. Long jobs run inside attempt
 * under a JobProgress bar, and one that fails or is stopped ends its handler before the page or
 * the shown rows change.
 */
#include "masterdata/ImportWizard.h"

#include "datalayer/ExcelWriter.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/FileDialogs.h"
#include "ui/JobProgress.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/SearchProgress.h"
#include "ui/WindowRegistry.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace jxc {

namespace {

QLabel* title(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    // Scales the size the label already has, so titles follow the application font: 10 pt becomes
    // 12.5 pt.
    f.setPointSizeF(f.pointSizeF() * 1.25);
    l->setFont(f);
    return l;
}

// Follows a job written aside with `bar`: its label holds the row under way (%1). Until the bar
// shows, the program repaints and runs its timers, but takes no input.
StepReport follower(JobProgress& bar, const QString& label) {
    // The bar is captured by reference and must outlive the job, while the label is copied, so a
    // temporary string is fine.
    return [&bar, label](qint64 done, qint64 total) {
        if (!bar.shown()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // A negative total is passed on as 0, as is an empty job.
        bar.setTotal(int(std::max<qint64>(total, 0)));
        // done counts finished rows, so the row under way is one further, kept between 1 and the
        // total: with 5 rows, done 0 shows 1, done 4 shows 5 and done 5 still shows 5; with no
        // rows it shows 1.
        return bar.step(int(done), label.arg(std::max<qint64>(1, std::min(done + 1, total))));
    };
}

}  // namespace

// The preview's rows as read (id, id_exceldata, id_sele, id_image, id_status), their ticks as the
// user sets them.
class ImportPreviewModel : public QAbstractTableModel {
public:
    // The order of the pictures matters, because data() picks them by index: 0 plain file, 1 done,
    // 2 error.
    ImportPreviewModel(const QString& title, QStyle* style, QObject* parent)
        : QAbstractTableModel(parent),
          title_(title),
          pictures_{style->standardIcon(QStyle::SP_FileIcon), style->standardIcon(QStyle::SP_DialogApplyButton),
                    style->standardIcon(QStyle::SP_MessageBoxCritical)} {}

    // Replaces everything shown. The ticks are copied out of column 2 (id_sele) into ticks_, which
    // from then on is what the view shows.
    void setRows(Rows rows) {
        // The reset encloses both rows_ and ticks_, so no view asks for a row while the two differ
        // in length.
        beginResetModel();
        rows_ = std::move(rows);
        ticks_.resize(rows_.count());
        for (int r = 0; r < rows_.count(); ++r) ticks_[r] = rows_.value(r, 2).toBool();
        endResetModel();
    }
    // Ticks row `row` in the preview table and here.
    void setTick(int row, bool ticked) {
        if (row < 0 || row >= rows_.count()) return;
        // The stored row is changed first, found by its id in column 0. If that throws, ticks_
        // keeps its old value and no view is told of a change.
        setImportPreviewTick(rows_.value(row, 0).toInt(), ticked);
        ticks_[row] = ticked;
        emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    }
    QString text(int row, int col) const {
        if (row < 0 || row >= rows_.count()) return QString();
        // View columns differ from the columns read: view column 2 shows id_exceldata (1) and view
        // column 3 shows id_status (4). Other columns give an empty text, as do rows out of range.
        return col == 2 ? rows_.text(row, 1) : col == 3 ? rows_.text(row, 4) : QString();
    }

    // A table has no child rows, so any valid parent gets 0.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_.count(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid() || i.row() >= rows_.count()) return {};
        if (i.column() == 0 && role == Qt::CheckStateRole) return ticks_[i.row()] ? Qt::Checked : Qt::Unchecked;
        if (i.column() == 1 && role == Qt::DecorationRole) {
            const int image = rows_.value(i.row(), 3).toInt();
            // id_image 2 gives the done picture and 3 the error picture; every other value, such
            // as 0 or 1, falls back to the plain file.
            return pictures_[image == 2 ? 1 : image == 3 ? 2 : 0];
        }
        if (i.column() >= 2 && role == Qt::DisplayRole) return text(i.row(), i.column());
        return {};
    }
    bool setData(const QModelIndex& i, const QVariant& value, int role) override {
        if (!i.isValid() || i.column() != 0 || role != Qt::CheckStateRole) return false;
        // A failure while storing the tick makes this return false, and the box keeps its former
        // state.
        return attempt([&] { setTick(i.row(), value.toInt() == Qt::Checked); });
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        // The tick column can be clicked but not selected, so a selection covers the other
        // columns.
        if (i.column() == 0) return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return section == 2 ? title_ : section == 3 ? QStringLiteral("导入状态") : QString();
    }

private:
    QString title_;
    QIcon pictures_[3];
    Rows rows_;
    // Kept apart from rows_, whose column 2 still holds the ticks as they were read.
    QVector<bool> ticks_;
};

// Pages are added to the stack in the order of the enum Page, since showPage and currentPage cast
// between the two. A new page needs the same position in both.
ImportWizard::ImportWizard(const Texts& texts, QWidget* parent) : JxcDialog(parent), texts_(texts) {
    setWindowTitle(texts.caption);
    auto* layout = new QVBoxLayout(this);
    pages = new QStackedWidget(this);
    layout->addWidget(pages);

    // Introduction.
    auto* intro = new QWidget(pages);
    auto* il = new QVBoxLayout(intro);
    il->addWidget(title(texts.introTitle, intro));
    auto* notes = new QLabel(texts.notes, intro);
    notes->setWordWrap(true);
    notes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    il->addWidget(notes, 1);
    linkTemplate = new QLabel(QStringLiteral("<a href=\"template\">软件提供的Excel模板</a>"), intro);
    il->addWidget(linkTemplate);
    btnStart = plainButton(QStringLiteral("准备开始"), intro);
    btnExit = plainButton(QStringLiteral("取消"), intro);
    il->addLayout(buttonRow({btnStart, btnExit}));
    pages->addWidget(intro);

    // The wizard's own step.
    ownStep = new QWidget(pages);
    // The subclass's layout takes all the spare height, which keeps the button row at the bottom
    // of the page however little the step holds.
    auto* ol = new QVBoxLayout(ownStep);
    ownLayout = new QVBoxLayout;
    ol->addLayout(ownLayout, 1);
    btnPriv2 = plainButton(QStringLiteral("上一步"), ownStep);
    btnExit2 = plainButton(QStringLiteral("取消"), ownStep);
    btnNext2 = plainButton(QStringLiteral("下一步"), ownStep);
    ol->addLayout(buttonRow({btnPriv2, btnExit2, btnNext2}));
    // Added even when texts.classStep is false, so that Mapping and Preview keep their indexes;
    // the buttons then simply pass it by.
    pages->addWidget(ownStep);

    // Mapping.
    auto* mapping = new QWidget(pages);
    auto* ml = new QVBoxLayout(mapping);
    ml->addWidget(title(QStringLiteral("第二步：请选择要导入的字段"), mapping));
    mappingGroup = new QGroupBox(QStringLiteral("请选择要导入的字段"), mapping);
    auto* mgl = new QVBoxLayout(mappingGroup);
    mappingTable = new QTableWidget(0, 3, mappingGroup);
    mappingTable->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Excel文件的字段"), QStringLiteral("数据库的字段")});
    mappingTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    mappingTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    mappingTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    mappingTable->verticalHeader()->hide();
    mgl->addWidget(mappingTable);
    ml->addWidget(mappingGroup, 1);
    mappingOptions = new QHBoxLayout;
    ml->addLayout(mappingOptions);
    btnOpen = plainButton(QStringLiteral("打开文件"), mapping);
    btnPrev3 = plainButton(QStringLiteral("上一步"), mapping);
    btnNext3 = plainButton(QStringLiteral("下一步"), mapping);
    btnExit3 = plainButton(QStringLiteral("取消"), mapping);
    auto* mb = buttonRow({btnPrev3, btnNext3, btnExit3});
    mb->insertWidget(0, btnOpen);
    ml->addLayout(mb);
    pages->addWidget(mapping);

    // Preview.
    auto* preview = new QWidget(pages);
    auto* pl = new QVBoxLayout(preview);
    previewGroup = new QGroupBox(texts.previewTitle, preview);
    auto* pgl = new QVBoxLayout(previewGroup);
    previewTable = new QTableView(previewGroup);
    previewModel = new ImportPreviewModel(texts.previewColumn, style(), previewTable);
    previewTable->setModel(previewModel);
    // Fixed widths: sized to their contents, the first two columns would be measured over every row.
    const int tickWidth = previewTable->verticalHeader()->defaultSectionSize() + 4;
    for (int c : {0, 1}) {
        previewTable->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        previewTable->horizontalHeader()->resizeSection(c, tickWidth);
    }
    previewTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    previewTable->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    previewTable->verticalHeader()->hide();
    // This keeps text editors from opening; a click on a tick still reaches setData through the
    // view's delegate.
    previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pgl->addWidget(previewTable);
    pl->addWidget(previewGroup, 1);
    previewOptions = new QHBoxLayout;
    chkAll = new QCheckBox(QStringLiteral("全选"), preview);
    chkAll->setChecked(true);
    previewOptions->addWidget(chkAll);
    pl->addLayout(previewOptions);
    btnPrev4 = plainButton(QStringLiteral("上一步"), preview);
    btnImport = plainButton(QStringLiteral("导入"), preview);
    btnExit4 = plainButton(QStringLiteral("取消"), preview);
    pl->addLayout(buttonRow({btnPrev4, btnImport, btnExit4}));
    pages->addWidget(preview);
    resize(620, 460);

    for (QPushButton* b : {btnExit, btnExit2, btnExit3, btnExit4})
        connect(b, &QPushButton::clicked, this, &QDialog::close);
    connect(btnStart, &QPushButton::clicked, this, &ImportWizard::btnStartClick);
    connect(btnPriv2, &QPushButton::clicked, this, [this] { showPage(Intro); });
    connect(btnNext2, &QPushButton::clicked, this, &ImportWizard::btnNext2Click);
    connect(btnOpen, &QPushButton::clicked, this, [this] { openWorkbook(); });
    // Going back must skip the wizard's own step when there is none, just as btnStartClick does
    // going forward.
    connect(btnPrev3, &QPushButton::clicked, this, [this] { showPage(texts_.classStep ? OwnStep : Intro); });
    connect(btnNext3, &QPushButton::clicked, this, &ImportWizard::btnNext3Click);
    connect(btnPrev4, &QPushButton::clicked, this, [this] { showPage(Mapping); });
    connect(btnImport, &QPushButton::clicked, this, &ImportWizard::btnImportClick);
    connect(linkTemplate, &QLabel::linkActivated, this, &ImportWizard::openTemplate);
    // Bound to clicked, not toggled, so that setting the box back from code below does not start
    // the job again.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
        bool done = false;
        {
            // Stopped or failed, every tick stays as it was.
            JobProgress bar(this, 0, false, QStringLiteral("导入"));
            bar.repaintsMeanwhile();
            const QString label = on ? QStringLiteral("正在全选……") : QStringLiteral("正在取消全选……");
            done = attempt([&] {
                // The counts are ignored and the total stays 0, so the bar shows that work goes on
                // without saying how far it is.
                setAllImportPreviewTicks(on, [&bar, &label](qint64, qint64) {
                    if (!bar.shown()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                    return bar.step(0, label);
                });
            });
        }
        if (!done) {
            // The click has already flipped the box; put it back so that it agrees with the
            // unchanged ticks.
            chkAll->setChecked(!on);
            return;
        }
        // The ticks were changed in the stored rows, while the model holds a copy, so it must be
        // read again.
        reloadPreview();
        btnImport->setEnabled(on);
    });
    connect(mappingTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // filling_ is set while code changes the table. Without this test, setMapping's own
        // setCheckState would call setMapping again.
        if (filling_ || item->column() != 0) return;
        auto* box = qobject_cast<QComboBox*>(mappingTable->cellWidget(item->row(), 2));
        setMapping(item->row(), item->checkState() == Qt::Checked, box ? box->currentData().toString() : QString());
    });
}

ImportWizard::Page ImportWizard::currentPage() const { return Page(pages->currentIndex()); }

void ImportWizard::showPage(Page page) { pages->setCurrentIndex(int(page)); }

// Each activation starts over at the introduction, whichever page was showing before.
void ImportWizard::FormActivate() {
    look::link(linkTemplate);
    showPage(Intro);
}

void ImportWizard::btnStartClick() {
    if (texts_.classStep) {
        startSteps();
        showPage(OwnStep);
    } else {
        // Without a step of its own the wizard goes the same way as the next button, so
        // leaveClassStep is asked here too and can keep the introduction open.
        btnNext2Click();
    }
}

// Entering the mapping from this side starts it afresh: columns of workbooks opened earlier are
// dropped, and btnNext3 stays disabled until openWorkbook succeeds. Coming back from the preview
// does not pass through here and keeps the mapping.
void ImportWizard::btnNext2Click() {
    if (!leaveClassStep()) return;
    clearImportMapping();
    reloadMapping();
    mappingGroup->setTitle(QStringLiteral("请选择要导入的字段"));
    btnNext3->setEnabled(false);
    showPage(Mapping);
}

// Returns true once the sheet is read and its columns are in the mapping. A cancelled file dialog,
// a failed or stopped read and an unusable workbook all return false and leave sheet_ and the
// mapping table as they were.
bool ImportWizard::openWorkbook(const QString& given) {
    QString path = given;
    if (path.isEmpty()) {
        path = files::importFile(this, QStringLiteral("打开"), QStringLiteral("Excel文件 (*.xls *.xlsx)"));
        if (path.isEmpty()) return false;
    }
    ImportSheet s;
    QString problem;
    bool read = false;
    {
        // Read on a thread: a workbook of 200,000 rows takes seconds.
        JobProgress bar(this, 0, QFileInfo(path).size() >= kBarAtOnceBytes, QStringLiteral("导入"));
        bar.repaintsMeanwhile();
        const StepReport follow = [&bar](qint64, qint64) {
            if (!bar.shown()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return bar.step(0, QStringLiteral("正在读取文件……"));
        };
        // Two outcomes are kept apart: attempt gives false when the read was broken off, while
        // read stays false when it ended normally but found a problem, which is then shown from
        // the text in problem.
        if (!attempt([&] { read = readImportSheet(path, &s, false, &problem, follow); })) return false;
    }
    if (!read) {
        msg::info(problem);
        return false;
    }
    // Taken over after the read has succeeded, so a bad file does not replace the sheet read
    // before.
    sheet_ = s;
    const int columns = appendImportMapping(sheet_, texts_.targetTable);
    mappingGroup->setTitle(QStringLiteral("请选择要导入的字段（共") + QString::number(columns) +
                           QStringLiteral("个字段）"));
    reloadMapping();
    btnNext3->setEnabled(true);
    return true;
}

// Rebuilds the grid from the stored mapping. The columns used are 0 the row's id, 1 the chosen
// field, 2 the title in the workbook and 3 the tick.
void ImportWizard::reloadMapping() {
    // Filling the cells emits itemChanged, which would otherwise write half-built rows back to the
    // stored mapping.
    filling_ = true;
    const Rows fields = importFields(texts_.targetTable);
    const Rows rows = importMapping();
    mappingTable->setRowCount(rows.count());
    for (int r = 0; r < rows.count(); ++r) {
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(rows.value(r, 3).toBool() ? Qt::Checked : Qt::Unchecked);
        // setMapping needs this id to find the stored row, as the grid's row number is not its
        // key.
        tick->setData(Qt::UserRole, rows.value(r, 0));
        mappingTable->setItem(r, 0, tick);
        auto* title = new QTableWidgetItem(rows.text(r, 2));
        title->setFlags(Qt::ItemIsEnabled);
        mappingTable->setItem(r, 1, title);
        auto* box = new QComboBox(mappingTable);
        // The empty first entry stands for no field, so index 0 is always there to fall back on.
        box->addItem(QString(), QString());
        for (int f = 0; f < fields.count(); ++f) box->addItem(fields.text(f, 1), fields.text(f, 0));
        // findData gives -1 for a field that is empty or not in the list; max turns that into 0,
        // the blank entry.
        box->setCurrentIndex(std::max(0, box->findData(rows.text(r, 1))));
        box->setEnabled(rows.value(r, 3).toBool());
        // The box looks up its own row when used instead of remembering r. activated fires for the
        // user's choice alone, so setCurrentIndex calls from code do not come back here.
        connect(box, &QComboBox::activated, this, [this, box] {
            for (int row = 0; row < mappingTable->rowCount(); ++row)
                if (mappingTable->cellWidget(row, 2) == box) setMapping(row, true, box->currentData().toString());
        });
        mappingTable->setCellWidget(r, 2, box);
    }
    filling_ = false;
}

// Stores the tick and field first, then brings the grid in line. A row outside the grid has no
// item and is ignored.
void ImportWizard::setMapping(int row, bool ticked, const QString& fieldId) {
    QTableWidgetItem* tick = mappingTable->item(row, 0);
    if (!tick) return;
    setImportMappingRow(tick->data(Qt::UserRole).toInt(), ticked, fieldId);
    filling_ = true;
    tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    if (auto* box = qobject_cast<QComboBox*>(mappingTable->cellWidget(row, 2))) {
        box->setEnabled(ticked);
        // An unticked row shows the blank entry, so ticking it again starts with no field until
        // one is chosen.
        box->setCurrentIndex(ticked ? std::max(0, box->findData(fieldId)) : 0);
    }
    filling_ = false;
}

void ImportWizard::btnNext3Click() {
    int n = 0;
    {
        JobProgress bar(this, 0, sheet_.rowCount() >= kBarAtOnceRows, QStringLiteral("导入"));
        bar.repaintsMeanwhile();
        // If the preview cannot be built, the wizard stays on the mapping page with its choices
        // intact.
        if (!attempt([&] { n = buildPreview(follower(bar, QStringLiteral("正在读取第%1行……"))); })) return;
    }
    previewGroup->setTitle(texts_.previewTitle + QStringLiteral("（共") + QString::number(n) +
                           QStringLiteral("条记录）"));
    reloadPreview();
    btnImport->setEnabled(chkAll->isChecked());
    showPage(Preview);
}

void ImportWizard::reloadPreview() {
    // Read aside: 200,000 rows take tenths of a second. Stopped, the preview stays as it was.
    Rows rows;
    // The model gets the rows once the read has finished, and on this thread, because resetting it
    // makes the view redraw.
    if (searchWithProgress(this, [&] { rows = importPreview(); })) previewModel->setRows(std::move(rows));
}

void ImportWizard::setPreviewTick(int row, bool ticked) { previewModel->setTick(row, ticked); }

int ImportWizard::previewRowCount() const { return previewModel->rowCount(); }

QString ImportWizard::previewText(int row, int col) const { return previewModel->text(row, col); }

void ImportWizard::btnImportClick() {
    if (!hasImportPreview()) {
        msg::info(importText::kNoData);
        return;
    }
    ImportSummary s;
    bool done = false;
    {
        // Whole or nothing: stopped or failed, no row of it is written and the preview stays as it was.
        JobProgress bar(this, previewModel->rowCount(), previewModel->rowCount() >= kBarAtOnceRows,
                        QStringLiteral("导入"));
        bar.repaintsMeanwhile();
        // s is filled by the job and is used further down on condition that done is true.
        done = attempt([&] { s = runImport(follower(bar, QStringLiteral("正在导入第%1条……"))); });
    }
    if (!done) return;
    // Read again before the summary appears, so the preview behind it already shows what the
    // import left. imported() comes last and is not emitted for a run that failed or was stopped.
    reloadPreview();
    msg::info(s.text());
    emit imported();
}

// Opens the template, writing it first if it is not there. An existing file is opened as it is, so
// changes a user made to it survive, and later changes to the field titles do not reach it.
void ImportWizard::openTemplate() {
    const QString dir = homePath(QStringLiteral("模板文件"));
    const QString path = dir + QLatin1Char('/') + texts_.templateFile;
    if (!QFileInfo::exists(path)) {
        // The template is the catalogue's titles of the target table.
        QDir().mkpath(dir);
        ExcelWriter w(path);
        w.addSheet(QFileInfo(path).completeBaseName());
        const Rows titles = importFields(texts_.targetTable);
        // Row 0 gets one title per field, in the order importFields returns them, and the sheet
        // has no data rows.
        for (int i = 0; i < titles.count(); ++i) w.writeText(0, i, titles.text(i, QStringLiteral("i_fieldname")), true);
        // Failure is checked at close, once for the whole file; the template is then not opened.
        if (!w.close()) {
            msg::info(exportFailedText(path, w.errorText()));
            return;
        }
    }
    files::openExternally(QUrl::fromLocalFile(path));
}

}  // namespace jxc
