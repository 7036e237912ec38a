#pragma once
// Configuration templates (jxc_pzmb with their lines jxc_pzmbnr), the warranty texts (jxc_bxsm) and
// the lists the desk's pickers show. Each change runs in one Transaction and refuses with
// jxc::Refusal, writing nothing.

#include "datalayer/Db.h"
#include "datalayer/Lookups.h"

#include <QString>

namespace jxc::desk {

struct RowsOf;

// What the new-template and template-properties dialogs gather.
struct TemplateProps {
    QString name;  // at most 100 characters
    QString note;  // at most 200 characters
    bool isPublic = true;
    bool isDefault = false;  // the operator's default template
};

// Templates created in the period (yyyy-MM-dd texts) whose name, number or note contains `text`,
// newest first; mb_hjje is the total of the lines they give (templateTotal), whatever they stored.
Rows templates(const QString& from, const QString& to, const QString& text);
// The template's header row; empty when it is gone.
Rows templateHeader(const QString& number);
// The one check of a template row a list showed (requireShownRow): refuses ("模板…已不存在！") unless
// header row `shownRow` still holds `number`, i.e. when the template is gone or another desk made one
// under its number since. None checks nothing. Each action of the template list passes the row it shows.
void requireShownTemplate(const QString& number, ShownRow shownRow);
// Its lines as a sheet gets them (templateSlots), with class, part name, model (规格), colour and
// unit, by position.
Rows templateLines(const QString& number);
// Those of them with a part, as the configuration print shows them: gl_djh, gc_name, g_name, pz_dj,
// pz_sl, pz_zje, bx_mc, by position; refused as requireShownTemplate refuses `shownRow`.
Rows printableTemplateLines(const QString& number, ShownRow shownRow = {});

// Refuse an empty name ("模板名称必须填写！") and an empty note ("模板说明必须填写！"): the
// properties dialog checks each at its box before saving.
void checkTemplateName(const QString& name);
void checkTemplateNote(const QString& note);
// Creates a template without lines for the operator: refuses an empty name or note; a default one first clears the
// operator's other defaults (not xt0001). Returns its MB number.
QString createTemplate(const TemplateProps& props, const QString& operatorName);
// The same, with the rows of a sheet (sheetRows) as its lines and the total of those it gives
// (templateTotal) as its total (保存为模板).
QString saveSheetAsTemplate(const TemplateProps& props, const RowsOf& sheet);
// Refuses xt0001 ("系统默认模板不能删除！"), before the deletion is asked.
void checkTemplateDeletable(const QString& number);
// Refuses as checkTemplateDeletable; deletes the template with its lines. `shownRow` is its header
// row (id) as the template list showed it: a template another desk made under its number since is
// refused ("模板…已不存在！") and stays. 0: the template that holds the number now.
void deleteTemplate(const QString& number, ShownRow shownRow = {});
// A copy of the template with the lines it gives (templateSlots) and their total, named "<name> 粘贴",
// created today for the operator who pastes it and never a default. Returns its number. A source
// gone, or no longer the row `copiedRow` the list showed when it was copied, is refused
// ("复制的模板已不存在！").
QString pasteTemplate(const QString& sourceNumber, const QString& operatorName, ShownRow copiedRow = {});
// Sets the public flag; the default flag (refused on xt0001). Other templates stay. As the list's
// menu offered it (设为…/取消…), on the row it shows (requireShownTemplate).
void setPublic(const QString& number, bool isPublic, ShownRow shownRow = {});
void setDefault(const QString& number, bool isDefault, ShownRow shownRow = {});

// The template editor: loads the template's lines into the operator's working rows under its number,
// refused as requireShownTemplate refuses `shownRow`.
int openTemplateForEditing(const RowsOf& rows, ShownRow shownRow = {});
// Saves the properties and the operator's working rows as the template's lines and total, and
// clears the rows. Refuses as createTemplate does, and a template gone or no longer the row
// `shownRow` the editor was opened on (none: the one holding the number); xt0001's default flag
// stays set.
void saveTemplateEdits(const RowsOf& rows, const TemplateProps& props, ShownRow shownRow = {});
// Leaves the editor without saving: the operator's working rows of the template go.
void closeTemplateEditing(const RowsOf& rows);

// Warranty texts: every row by id, the add-new entry left out unless `withNewEntry`.
Rows warrantyTexts(bool withNewEntry);
// Refuses a text that is empty as stored ("内容必须填写！") or is the add-new entry.
void checkWarrantyText(const QString& text);
// Saves a text (id 0: a new one), refused as checkWarrantyText refuses; a default one clears the
// others' flag. Returns its id.
qint64 saveWarranty(qint64 id, const QString& text, bool isDefault);
// Deletes a text; the add-new entry is never deleted.
void deleteWarranty(qint64 id);

// The goods the part picker lists, a run at a time by id: not disabled, the discount goods left
// out, with gc_name; only the class `classSn` and those below it when it is not empty. A search
// leaves those whose code, name or short code contains its text (ASCII letters in either case).
WindowedRows pickerGoodsWindow(const QString& classSn);

}  // namespace jxc::desk
