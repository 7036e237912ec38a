#pragma once
// Configuration templates: the manager (TF_Mbgl), the new-template and properties dialogs
// (TF_Mbgl_Add, TF_Mbgl_Modi2), the template editor (TF_Mbgl_Modi) and the slot editor
// (TF_Mbgl_Addpj), which also serves the sheet. Each is opened with what it works on.

#include "engine/assemblydesk/DeskSheet.h"
#include "engine/assemblydesk/DeskTemplates.h"
#include "ui/ChoiceDialog.h"
#include "ui/EditDialog.h"
#include "ui/QueryWindow.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace jxc {

class GoodsClassTree;
class Grid;

// 模板配置管理: the templates of a period, their lines, and the commands on them.
class TemplateManager : public QueryWindow {
    Q_OBJECT
public:
    explicit TemplateManager(QWidget* parent = nullptr);

    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Import = nullptr;
    QPushButton* btn_Yulan = nullptr;
    QLineEdit* tMbName1 = nullptr;
    QPushButton* btnSele = nullptr;
    QLabel* lblMb = nullptr;
    Grid* gridLines = nullptr;
    QMenu* popup = nullptr;
    QString copiedNumber;

    // Opens the manager; a template chosen for the sheet (after the question) goes to `import` with
    // the header row the list showed (which the load checks).
    static void openFor(std::function<void(const QString&, ShownRow)> import);

    void FormActivate() override;
    void runQuery() override;
    void showLines();
    void selectTemplate(const QString& number);
    QString currentNumber() const;
    // The header row (id) the list shows for the current template.
    qint64 currentRowId() const;
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btnSeleClick();
    void previewTemplate();
    void exportLines();
    void exportList() override { exportLines(); }
    void copyTemplate();
    void pasteTemplate();
    void togglePublic();
    void toggleDefault();

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    // Every action of the list goes through here: `act` gets the current template's number and the
    // header row the list shows (the services check it, requireShownTemplate). Refused, the message
    // shows and the list is read again. False when there is no row or it was refused.
    bool onShownRow(const std::function<void(const QString&, qint64)>& act);
    std::function<void(const QString&, ShownRow)> import_;
    qint64 copiedRow_ = 0;  // the row shown when copiedNumber was copied
};

// 配置单模板保存设置: name, description and the two flags of a new template (TF_Mbgl_Add) or of
// the template being edited (TF_Mbgl_Modi2).
class TemplatePropsDialog : public EditDialog {
    Q_OBJECT
public:
    explicit TemplatePropsDialog(QWidget* parent = nullptr);

    QLineEdit* tname = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkGy = nullptr;
    QCheckBox* chkMr = nullptr;

    // A new template: `create` writes it (and returns its number); "模板创建成功！" follows.
    static void openNew(std::function<QString(const desk::TemplateProps&)> create);
    // The properties of `number`, shown; `save` writes them with the edited lines.
    static void openEdit(const QString& number, std::function<void(const desk::TemplateProps&)> save);

    desk::TemplateProps props() const;

protected:
    QString save() override;

private:
    // Shows the properties; `save` writes them and returns the template's number.
    void start(const desk::TemplateProps& shown, std::function<QString(const desk::TemplateProps&)> save);
    std::function<QString(const desk::TemplateProps&)> save_;
};

// 模板修改: the template's lines as the operator's working rows until 保存; 模板总金额 is what they
// charge, after every edit.
class TemplateEditor : public JxcDialog {
    Q_OBJECT
public:
    explicit TemplateEditor(QWidget* parent = nullptr);

    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Exit = nullptr;
    QPushButton* btn_Save = nullptr;
    QPushButton* btn_Yulan = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Up = nullptr;
    QPushButton* btn_Down = nullptr;
    QLabel* gldjh = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblTotal = nullptr;
    Grid* cxGrid1View = nullptr;  // edited in its cells, as the sheet's
    class SlotCells* cells = nullptr;

    // Edits `number`; `shownRow` is the header row the template list showed, which loading and
    // 保存 check (none: the template holding the number).
    static void openFor(const QString& number, std::function<void()> after, ShownRow shownRow = {});
    desk::RowsOf rows() const { return rows_; }
    void reload();
    void btn_DeleClick();
    void btn_SaveClick();
    void move(bool up);
    void previewTemplate();

protected:
    void reject() override;

private:
    void start(const QString& number, std::function<void()> after, ShownRow shownRow);
    qint64 currentId() const;
    desk::RowsOf rows_;
    ShownRow shownRow_;
    std::function<void()> after_;
};

// 添加新配件: adds slots (classes without sub-classes) to a sheet or template and removes them.
// Each change is written at once, so 确定 and 取消 both only close.
class SlotEditor : public ChoiceDialog {
    Q_OBJECT
public:
    explicit SlotEditor(QWidget* parent = nullptr);

    GoodsClassTree* tree = nullptr;
    Grid* grid = nullptr;
    QPushButton* btnRight = nullptr;
    QPushButton* btnLeft = nullptr;

    static void openFor(const desk::RowsOf& rows, std::function<void()> after);
    void reload();
    void btnRightClick();
    void btnLeftClick();

protected:
    void confirm() override;
    void cancel() override;

private:
    void start(const desk::RowsOf& rows, std::function<void()> after);
    desk::RowsOf rows_;
    std::function<void()> after_;
};

}  // namespace jxc
