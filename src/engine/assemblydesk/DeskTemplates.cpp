/*
 * Stores configuration templates and warranty texts. A template is a header row in jxc_pzmb whose
 * gl_djh also marks its lines in jxc_pzmbnr, so a new template draws its number first and its
 * lines follow under it. insertHeader serves both an empty template and one saved from a sheet,
 * while writeLinesFrom replaces lines and totals for a saved sheet and a saved edit alike. Changes
 * to an existing template check the header row the caller saw before writing, because the
 * statements that follow go by number alone. The editor works on the operator's rows in
 * jxc_pzzctmp, which go on saving or closing.
 */
#include "engine/assemblydesk/DeskTemplates.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/assemblydesk/DeskSheet.h"
#include "engine/documents/WindowedList.h"

namespace jxc::desk {

namespace {

// A warranty text as it is stored.
QString storedWarranty(const QString& text) { return filterText2(text.trimmed()).left(200); }

}  // namespace

void checkTemplateName(const QString& name) {
    refuseIf(name.trimmed().isEmpty(), QStringLiteral("模板名称必须填写！"));
}

void checkTemplateNote(const QString& note) {
    refuseIf(note.trimmed().isEmpty(), QStringLiteral("模板说明必须填写！"));
}

// Checks the text in its stored form, so blanks alone count as empty and the add-new entry is
// recognised even with blanks around it. saveWarranty stores the same form, so what is checked is
// what is written.
void checkWarrantyText(const QString& text) {
    const QString t = storedWarranty(text);
    refuseIf(t.isEmpty(), QStringLiteral("内容必须填写！"));
    refuseIf(t == kNewWarrantyEntry, QStringLiteral("该内容不能作为保修说明！"));
}

void checkTemplateDeletable(const QString& number) {
    refuseIf(number == kBuiltInTemplate, QStringLiteral("系统默认模板不能删除！"));
}

namespace {

void checkProps(const TemplateProps& p) {
    checkTemplateName(p.name);
    checkTemplateNote(p.note);
}

// The built-in template is left out because its flag stays set: setDefault refuses it and
// saveTemplateEdits writes 1 for it whatever the dialog gave.
void clearOwnDefaults(const QString& operatorName, const QString& except) {
    execSQL(QStringLiteral("update jxc_pzmb set mb_mr=0 where a_name=? and gl_djh<>? and gl_djh<>?"),
            {operatorName, kBuiltInTemplate, except});
}

// Must run inside the caller's Transaction: it opens none, yet clears old defaults, draws a number
// and inserts the row, which have to stand or fall together.
QString insertHeader(const TemplateProps& p, const QString& operatorName) {
    checkProps(p);
    // Cleared before the insert, so the new row's own mb_mr of 1 is not wiped by the update.
    if (p.isDefault) clearOwnDefaults(operatorName, QString());
    const QString n = getDjh(QStringLiteral("jxc_pzmb"), QStringLiteral("gl_djh"), QStringLiteral("MB"));
    // Name and note are cut after trimming and filtering, so a name still 120 characters long then
    // keeps its first 100. Both totals start at 0 until writeLinesFrom fills them in.
    execSQL(QStringLiteral("insert into jxc_pzmb (gl_djh,mb_name,mb_note,mb_rq,mb_gy,mb_mr,a_name,mb_hjje,mb_xsje) "
                           "values (?,?,?,?,?,?,?,0,0)"),
            {n, filterText2(p.name.trimmed()).left(100), filterText2(p.note.trimmed()).left(200), Clock::todayText(),
             p.isPublic ? 1 : 0, p.isDefault ? 1 : 0, operatorName});
    return n;
}

// The rows of the sheet or edited template `rows` (sheetRows), all of them, become the template's
// lines; its total is the total of those it gives (templateTotal).
void writeLinesFrom(const QString& templateNumber, const RowsOf& rows) {
    // The old lines go first, so a saved edit replaces them instead of adding to them; a template
    // just created has none to delete.
    execSQL(QStringLiteral("delete from jxc_pzmbnr where gl_djh=?"), {templateNumber});
    const Rows sheet = sheetRows(rows);
    for (int i = 0; i < sheet.count(); ++i) {
        execSQL(QStringLiteral("insert into jxc_pzmbnr (gl_djh,gc_sn,g_sn,mb_dj,mb_sl,mb_zje,mb_order,bx_mc) "
                               "values (?,?,?,?,?,?,?,?)"),
                {templateNumber, sheet.value(i, QStringLiteral("gc_sn")), sheet.value(i, QStringLiteral("g_sn")),
                 sheet.value(i, QStringLiteral("pz_dj")), sheet.value(i, QStringLiteral("pz_sl")),
                 sheet.value(i, QStringLiteral("pz_zje")), sheet.value(i, QStringLiteral("pz_order")),
                 sheet.value(i, QStringLiteral("bx_mc"))});
    }
    // The rows shown are what the template gives back (templateSlots), a part of another class too.
    const double total = templateTotal(templateNumber);
    // mb_hjje and mb_xsje get the same figure, taken after the inserts so that it covers the lines
    // now stored.
    execSQL(QStringLiteral("update jxc_pzmb set mb_hjje=?,mb_xsje=? where gl_djh=?"), {total, total, templateNumber});
}

}  // namespace

// The period includes both end days. The dates are compared as text, which works because
// yyyy-MM-dd sorts in date order: '2024-01-09' comes before '2024-01-10'.
Rows templates(const QString& from, const QString& to, const QString& text) {
    QVariantList params{from, to};
    // foldedContains adds its values to params behind the two dates, so it has to run before the
    // select, and its condition has to follow the date marks in the statement.
    const QString match =
        foldedContains({QStringLiteral("p.mb_name"), QStringLiteral("p.gl_djh"), QStringLiteral("p.mb_note")},
                       filterText(text.trimmed()), &params);
    return openSelect(
        QStringLiteral("select p.id,p.gl_djh,p.mb_name,") + templateTotalSql(QStringLiteral("p.gl_djh")) +
            QStringLiteral(" as mb_hjje,p.mb_xsje,p.mb_note,p.mb_gy,p.mb_mr,p.mb_rq,p.a_name from jxc_pzmb p where "
                           "p.mb_rq>=? and p.mb_rq<=? and ") +
            match + QStringLiteral(" order by p.id desc"),
        params);
}

Rows templateHeader(const QString& number) {
    return openSelect(QStringLiteral("select * from jxc_pzmb where gl_djh=? limit 1"), {number});
}

void requireShownTemplate(const QString& number, ShownRow shownRow) {
    requireShownRow(QStringLiteral("jxc_pzmb"), QStringLiteral("gl_djh"), number, shownRow,
                    QStringLiteral("模板%1已不存在！").arg(number));
}

Rows templateLines(const QString& number) { return templateSlots(number); }

// templateSlots also returns positions without a part, which the print leaves out. The values
// appended in the loop must keep the order of the name list at the end, where the mb_ figures take
// pz_ names.
Rows printableTemplateLines(const QString& number, ShownRow shownRow) {
    Transaction tx;
    requireShownTemplate(number, shownRow);
    const Rows given = templateSlots(number);
    QVector<QVector<QVariant>> printed;
    for (int i = 0; i < given.count(); ++i) {
        if (given.text(i, QStringLiteral("g_sn")).isEmpty()) continue;
        printed.append({given.value(i, QStringLiteral("gl_djh")), given.value(i, QStringLiteral("gc_name")),
                        given.value(i, QStringLiteral("g_name")), given.value(i, QStringLiteral("mb_dj")),
                        given.value(i, QStringLiteral("mb_sl")), given.value(i, QStringLiteral("mb_zje")),
                        given.value(i, QStringLiteral("bx_mc"))});
    }
    tx.commit();
    return Rows::fromValues(
        {QStringLiteral("gl_djh"), QStringLiteral("gc_name"), QStringLiteral("g_name"), QStringLiteral("pz_dj"),
         QStringLiteral("pz_sl"), QStringLiteral("pz_zje"), QStringLiteral("bx_mc")},
        printed);
}

QString createTemplate(const TemplateProps& props, const QString& operatorName) {
    Transaction tx;
    const QString n = insertHeader(props, operatorName);
    writeLog(QStringLiteral("增加装机配置模板") + n);
    tx.commit();
    return n;
}

QString saveSheetAsTemplate(const TemplateProps& props, const RowsOf& sheet) {
    Transaction tx;
    const QString n = insertHeader(props, sheet.operatorName);
    writeLinesFrom(n, sheet);
    writeLog(QStringLiteral("配置单%1保存为模板%2").arg(sheet.number, n));
    tx.commit();
    return n;
}

void deleteTemplate(const QString& number, ShownRow shownRow) {
    checkTemplateDeletable(number);
    Transaction tx;
    // The template a list showed, not another that drew its number since it went.
    requireShownTemplate(number, shownRow);
    if (execSQL(QStringLiteral("delete from jxc_pzmb where gl_djh=?"), {number}) > 0)
        execSQL(QStringLiteral("delete from jxc_pzmbnr where gl_djh=?"), {number});
    writeLog(QStringLiteral("删除装机配置模板") + number);
    tx.commit();
}

QString pasteTemplate(const QString& sourceNumber, const QString& operatorName, ShownRow copiedRow) {
    Transaction tx;
    const QString gone = QStringLiteral("复制的模板已不存在！");
    requireShownRow(QStringLiteral("jxc_pzmb"), QStringLiteral("gl_djh"), sourceNumber, copiedRow, gone);
    // requireShownRow checks nothing when no row is given, so the source's existence is tested
    // here on its own; otherwise a number could be returned for which no header was copied.
    refuseIf(templateHeader(sourceNumber).isEmpty(), gone);
    const QString n = getDjh(QStringLiteral("jxc_pzmb"), QStringLiteral("gl_djh"), QStringLiteral("MB"));
    // The copy is the paster's, made today and no one's default.
    execSQL(QStringLiteral("insert into jxc_pzmb (gl_djh,mb_name,mb_hjje,mb_xsje,mb_note,mb_gy,mb_mr,mb_rq,a_name) "
                           "select ?,substr(mb_name||' 粘贴',1,200),mb_hjje,mb_xsje,mb_note,mb_gy,0,?,? from jxc_pzmb "
                           "where gl_djh=?"),
            {n, Clock::todayText(), operatorName, sourceNumber});
    // The copy holds what the source gives: a seeded slot's part that is not of its class stays out.
    execSQL(insertTemplateSlots(
                QStringLiteral("jxc_pzmbnr (gl_djh,gc_sn,g_sn,mb_dj,mb_sl,mb_zje,mb_order,bx_mc)"),
                QStringLiteral("?,a.gc_sn,") + givenPart(QStringLiteral("a.g_sn"), QStringLiteral("''")) + ',' +
                    givenPart(QStringLiteral("a.mb_dj"), QStringLiteral("0")) + ',' +
                    givenPart(QStringLiteral("a.mb_sl"), QStringLiteral("0")) + ',' +
                    givenPart(QStringLiteral("a.mb_zje"), QStringLiteral("0")) + QStringLiteral(",a.mb_order,a.bx_mc")),
            {n, sourceNumber});
    const double total = templateTotal(n);
    // Replaces the totals copied from the source header, which may differ from the sum of the
    // lines the copy really received.
    execSQL(QStringLiteral("update jxc_pzmb set mb_hjje=?,mb_xsje=? where gl_djh=?"), {total, total, n});
    tx.commit();
    return n;
}

void setPublic(const QString& number, bool isPublic, ShownRow shownRow) {
    Transaction tx;
    requireShownTemplate(number, shownRow);
    execSQL(QStringLiteral("update jxc_pzmb set mb_gy=? where gl_djh=?"), {isPublic ? 1 : 0, number});
    tx.commit();
}

// Both setting and clearing the flag are refused on the built-in template.
void setDefault(const QString& number, bool isDefault, ShownRow shownRow) {
    refuseIf(number == kBuiltInTemplate, QStringLiteral("系统默认模板不能取消默认！"));
    Transaction tx;
    requireShownTemplate(number, shownRow);
    execSQL(QStringLiteral("update jxc_pzmb set mb_mr=? where gl_djh=?"), {isDefault ? 1 : 0, number});
    tx.commit();
}

// The working rows are kept under the template's own number, so rows.number names both the source
// template and the rows it is loaded into. saveTemplateEdits and closeTemplateEditing find them
// again by that number and the operator.
int openTemplateForEditing(const RowsOf& rows, ShownRow shownRow) {
    return loadTemplate(rows, rows.number, TemplateValues::Kept, shownRow);
}

void saveTemplateEdits(const RowsOf& rows, const TemplateProps& props, ShownRow shownRow) {
    checkProps(props);
    Transaction tx;
    requireShownTemplate(rows.number, shownRow);
    // Covers a call without a row id, for which the check above does nothing; otherwise lines
    // could be written under a number with no header.
    refuseIf(templateHeader(rows.number).isEmpty(), QStringLiteral("模板%1已不存在！").arg(rows.number));
    const bool builtIn = rows.number == kBuiltInTemplate;
    execSQL(QStringLiteral("update jxc_pzmb set mb_name=?,mb_note=?,mb_gy=?,mb_mr=? where gl_djh=?"),
            {filterText2(props.name.trimmed()).left(100), filterText2(props.note.trimmed()).left(200),
             props.isPublic ? 1 : 0, (props.isDefault || builtIn) ? 1 : 0, rows.number});
    writeLinesFrom(rows.number, rows);
    // Only after writeLinesFrom, which reads these working rows through sheetRows.
    execSQL(QStringLiteral("delete from jxc_pzzctmp where gl_djh=? and a_name=?"), {rows.number, rows.operatorName});
    writeLog(QStringLiteral("修改装机配置模板") + rows.number);
    tx.commit();
}

void closeTemplateEditing(const RowsOf& rows) {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_pzzctmp where gl_djh=? and a_name=?"), {rows.number, rows.operatorName});
    tx.commit();
}

Rows warrantyTexts(bool withNewEntry) {
    if (withNewEntry) return openSelect(QStringLiteral("select id,bx_mc,bx_mr from jxc_bxsm order by id"));
    return openSelect(QStringLiteral("select id,bx_mc,bx_mr from jxc_bxsm where bx_mc<>? order by id"),
                      {kNewWarrantyEntry});
}

qint64 saveWarranty(qint64 id, const QString& text, bool isDefault) {
    checkWarrantyText(text);
    const QString t = storedWarranty(text);
    Transaction tx;
    if (isDefault) execSQL(QStringLiteral("update jxc_bxsm set bx_mr=0"));
    if (id == 0) {
        execSQL(QStringLiteral("insert into jxc_bxsm (bx_mc,bx_mr) values (?,?)"), {t, isDefault ? 1 : 0});
        // The new id is read back as the highest one, inside the Transaction of the insert; this
        // relies on ids rising with each insert.
        id = getFieldValue(QStringLiteral("select max(id) from jxc_bxsm")).toLongLong();
    } else {
        // The condition on bx_mc keeps the add-new entry from being overwritten when its id is
        // passed.
        execSQL(QStringLiteral("update jxc_bxsm set bx_mc=?,bx_mr=? where id=? and bx_mc<>?"),
                {t, isDefault ? 1 : 0, id, kNewWarrantyEntry});
    }
    tx.commit();
    return id;
}

void deleteWarranty(qint64 id) {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_bxsm where id=? and bx_mc<>?"), {id, kNewWarrantyEntry});
    tx.commit();
}

WindowedRows pickerGoodsWindow(const QString& classSn) {
    WindowStatement s;
    QString conditions = QStringLiteral("a.g_jy=0 and a.g_sn<>'00000000'");
    if (!classSn.isEmpty()) {
        // Class codes are matched by prefix: '01' takes in '01' and '0101' but not '02'.
        // likeLiteral and the escape clause keep a % or _ in the code from acting as a wildcard.
        conditions += QStringLiteral(" and a.gc_sn like ? escape '\\'");
        s.params << likeLiteral(classSn) + QStringLiteral("%");
    }
    s.columns = QStringLiteral("a.g_sn,a.g_name,a.g_jm,a.gg_name,a.g_sj,a.g_bz,a.gc_sn,b.gc_name");
    s.from = QStringLiteral("jxc_goods a left join jxc_goodsclass b on a.gc_sn=b.gc_sn where ") + conditions;
    // The key statement leaves out the class join, which works only while the conditions name
    // columns of alias a alone. The left join above supplies gc_name and keeps goods whose class
    // row is missing.
    s.keyFrom = QStringLiteral("jxc_goods a where ") + conditions;
    return windowedGoodsList(s);
}

}  // namespace jxc::desk
