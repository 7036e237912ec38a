#include "common/TestEnv.h"
#include "common/XlsBook.h"
#include "datalayer/ExcelReader.h"
#include "datalayer/ExcelWriter.h"
#include "datalayer/ImportSheet.h"

#include <xlsxwriter.h>
#include <zip.h>
#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace jxc;

namespace {

QString fixture(const QString& name) { return QStringLiteral(JXC_UI_TEST_DATA "/") + name; }

class ExcelTest : public test::WindowTest {};

void putLe(QByteArray& b, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xff));
}

// A zip archive of one deflated entry, written by hand so that its sizes can be anything.
QByteArray oneEntryZip(const QByteArray& name, const QByteArray& deflated, quint32 crc, quint32 size) {
    QByteArray local;
    putLe(local, 0x04034b50u, 4);
    putLe(local, 20, 2);  // version needed
    putLe(local, 0, 2);   // flags
    putLe(local, 8, 2);   // deflate
    putLe(local, 0, 4);   // time and date
    putLe(local, crc, 4);
    putLe(local, quint32(deflated.size()), 4);
    putLe(local, size, 4);
    putLe(local, quint32(name.size()), 2);
    putLe(local, 0, 2);
    local += name + deflated;
    QByteArray central;
    putLe(central, 0x02014b50u, 4);
    putLe(central, 20, 2);
    putLe(central, 20, 2);
    putLe(central, 0, 2);
    putLe(central, 8, 2);
    putLe(central, 0, 4);
    putLe(central, crc, 4);
    putLe(central, quint32(deflated.size()), 4);
    putLe(central, size, 4);
    putLe(central, quint32(name.size()), 2);
    putLe(central, 0, 2);
    putLe(central, 0, 2);
    putLe(central, 0, 2);
    putLe(central, 0, 2);
    putLe(central, 0, 4);
    putLe(central, 0, 4);  // local header at 0
    central += name;
    QByteArray end;
    putLe(end, 0x06054b50u, 4);
    putLe(end, 0, 2);
    putLe(end, 0, 2);
    putLe(end, 1, 2);
    putLe(end, 1, 2);
    putLe(end, quint32(central.size()), 4);
    putLe(end, quint32(local.size()), 4);
    putLe(end, 0, 2);
    return local + central + end;
}

// A raw deflate stream of `mib` MiB of zeros (a few KB per MiB): a flushed block repeated.
QByteArray deflatedZeros(int mib, quint32* crc) {
    const QByteArray zeros(1024 * 1024, '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray block(64 * 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
    z.avail_in = uInt(zeros.size());
    z.next_out = reinterpret_cast<Bytef*>(block.data());
    z.avail_out = uInt(block.size());
    deflate(&z, Z_FULL_FLUSH);
    block.resize(block.size() - z.avail_out);
    QByteArray tail(64, '\0');
    z.next_out = reinterpret_cast<Bytef*>(tail.data());
    z.avail_out = uInt(tail.size());
    deflate(&z, Z_FINISH);
    tail.resize(tail.size() - z.avail_out);
    deflateEnd(&z);
    QByteArray out;
    uLong c = crc32(0, nullptr, 0);
    for (int i = 0; i < mib; ++i) {
        out += block;
        c = crc32(c, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(zeros.size()));
    }
    *crc = quint32(c);
    return out + tail;
}

TEST_F(ExcelTest, WrittenWorkbookReadsBackSheetsAndCells) {
    const QString path = home() + "/导出.xlsx";
    ExcelWriter w(path);
    w.addSheet("商品");
    w.writeText(0, 0, "商品名称", true);
    w.writeText(0, 1, "数量");
    w.writeText(1, 0, "键盘 <K&1>");
    w.writeNumber(1, 1, 12.5, "0.00");
    w.writeNumber(2, 1, 6901234567890.0);
    w.writeNumber(3, 3, -0.25);
    w.addSheet("Sheet:2");  // a character Excel forbids in names
    w.writeText(0, 0, "第二页");
    ASSERT_TRUE(w.close()) << w.errorText().toStdString();

    ExcelReader r;
    ASSERT_TRUE(r.open(path)) << r.errorText().toStdString();
    EXPECT_EQ(r.sheetNames(), (QStringList{"商品", "Sheet_2"}));
    EXPECT_EQ(r.cell(0, 0, 0), "商品名称");
    EXPECT_EQ(r.cell(0, 1, 0), "键盘 <K&1>");
    EXPECT_EQ(r.cell(0, 1, 1), "12.5");
    EXPECT_EQ(r.cell(0, 2, 1), "6901234567890");
    EXPECT_EQ(r.cell(0, 2, 0), "");
    EXPECT_EQ(r.cell(0, 3, 3), "-0.25");
    EXPECT_EQ(r.rowCount(0), 4);
    EXPECT_EQ(r.columnCount(0), 4);
    EXPECT_EQ(r.cell(0, 99, 99), "");
    EXPECT_EQ(r.sheetIndex("sheet_2"), 1);
    EXPECT_EQ(r.cell(1, 0, 0), "第二页");
}

TEST_F(ExcelTest, XlsxDatesBooleansAndSharedStrings) {
    // Cells as Excel itself writes them: shared strings, date styles, booleans, formulas.
    const QString path = home() + "/dates.xlsx";
    const QByteArray p = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(p.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "数据");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "yyyy/m/d h:mm:ss");
    lxw_datetime d1 = {2024, 3, 15, 0, 0, 0};
    lxw_datetime d2 = {2012, 9, 22, 14, 5, 9};
    worksheet_write_datetime(sheet, 0, 0, &d1, date);
    worksheet_write_datetime(sheet, 0, 1, &d2, dateTime);
    worksheet_write_boolean(sheet, 1, 0, 1, nullptr);
    worksheet_write_boolean(sheet, 1, 1, 0, nullptr);
    worksheet_write_string(sheet, 2, 0, "重复", nullptr);
    worksheet_write_string(sheet, 2, 1, "重复", nullptr);
    worksheet_write_formula_num(sheet, 3, 0, "=1+1", nullptr, 2);
    worksheet_write_number(sheet, 4, 2, 45000, nullptr);  // a plain number, no date style
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    ExcelReader r;
    ASSERT_TRUE(r.open(path)) << r.errorText().toStdString();
    EXPECT_EQ(r.cell(0, 0, 0), "2024-03-15");
    EXPECT_EQ(r.cell(0, 0, 1), "2012-09-22 14:05:09");
    EXPECT_EQ(r.cell(0, 1, 0), "True");
    EXPECT_EQ(r.cell(0, 1, 1), "False");
    EXPECT_EQ(r.cell(0, 2, 1), "重复");
    EXPECT_EQ(r.cell(0, 3, 0), "2");
    EXPECT_EQ(r.cell(0, 4, 2), "45000");
}

TEST_F(ExcelTest, XlsxNumbersReadByTheirFormatAsExcelShowsThem) {
    // The same format rules as the .xls reader: a time alone, a date alone even where the day
    // holds a time, Excel's days around its 1900-02-29, Chinese built-ins, a Chinese-numeral code.
    struct Case {
        double value;
        const char* code;  // a format code, or nullptr for the built-in `index`
        int index;
        const char* shows;
        const char* shows1904;
    } cases[] = {
        {1, "yyyy-mm-dd", 0, "1900-01-01", "1904-01-02"},
        {59, "yyyy-mm-dd", 0, "1900-02-28", "1904-02-29"},
        {60, "yyyy-mm-dd", 0, "1900-02-29", "1904-03-01"},
        {61, "yyyy-mm-dd", 0, "1900-03-01", "1904-03-02"},
        {45366.75, "yyyy-mm-dd", 0, "2024-03-15", "2028-03-16"},
        {45366.75, "yyyy-mm-dd hh:mm", 0, "2024-03-15 18:00:00", "2028-03-16 18:00:00"},
        {0.5, "hh:mm:ss", 0, "12:00:00", "12:00:00"},
        {45000, nullptr, 14, "2023-03-15", "2027-03-16"},
        {45000, nullptr, 31, "2023-03-15", "2027-03-16"},
        {12, "[DBNum1]General", 0, "12", "12"},
        {45000, "0.00", 0, "45000", "45000"},
    };
    const QString path = home() + "/formats.xlsx";
    const QByteArray p = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(p.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "数据");
    int row = 0;
    for (const Case& c : cases) {
        lxw_format* f = workbook_add_format(book);
        if (c.code)
            format_set_num_format(f, c.code);
        else
            format_set_num_format_index(f, uint8_t(c.index));
        worksheet_write_number(sheet, lxw_row_t(row++), 0, c.value, f);
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    for (const bool in1904 : {false, true}) {
        SCOPED_TRACE(in1904 ? "1904" : "1900");
        if (in1904) {
            // The same workbook counting its days from 1904.
            int error = 0;
            zip_t* z = zip_open(p.constData(), 0, &error);
            ASSERT_NE(z, nullptr);
            zip_file_t* f = zip_fopen(z, "xl/workbook.xml", 0);
            ASSERT_NE(f, nullptr);
            QByteArray xml(1 << 16, '\0');
            const zip_int64_t n = zip_fread(f, xml.data(), zip_uint64_t(xml.size()));
            zip_fclose(f);
            ASSERT_GT(n, 0);
            xml.truncate(qsizetype(n));
            ASSERT_TRUE(xml.contains("<workbookPr "));
            xml.replace("<workbookPr ", "<workbookPr date1904=\"1\" ");
            zip_source_t* src = zip_source_buffer(z, xml.constData(), zip_uint64_t(xml.size()), 0);
            ASSERT_GE(zip_file_add(z, "xl/workbook.xml", src, ZIP_FL_OVERWRITE), 0);
            ASSERT_EQ(zip_close(z), 0);
        }
        ExcelReader r;
        ASSERT_TRUE(r.open(path)) << r.errorText().toStdString();
        for (int i = 0; i < int(std::size(cases)); ++i) {
            SCOPED_TRACE(cases[i].code ? cases[i].code : QByteArray::number(cases[i].index).constData());
            EXPECT_EQ(r.cell(0, i, 0), in1904 ? cases[i].shows1904 : cases[i].shows) << cases[i].value;
        }
    }
}

TEST_F(ExcelTest, XlsWorkbookReadWithSheetsNumbersAndDates) {
    ExcelReader r;
    ASSERT_TRUE(r.open(fixture("goods.xls"))) << r.errorText().toStdString();
    EXPECT_EQ(r.sheetNames(), (QStringList{"商品", "Sheet2"}));
    EXPECT_EQ(r.rows(0)[0], (QStringList{"商品名称", "条码", "数量", "单价", "日期"}));
    EXPECT_EQ(r.rows(0)[1], (QStringList{"键盘 K-1", "6901234567890", "2", "35.5", "2024-03-15"}));
    EXPECT_EQ(r.cell(0, 2, 0), "鼠标");
    EXPECT_EQ(r.cell(0, 2, 1), "");
    EXPECT_EQ(r.cell(0, 2, 3), "0.1");
    EXPECT_EQ(r.rowCount(0), 3);
    EXPECT_EQ(r.cell(1, 3, 2), "末格");
    EXPECT_EQ(r.cell(1, 1, 0), "");
}

// A workbook saved as .xls keeps each formula's last result: that is what reads, never an empty
// cell. Booleans read "True"/"False" and error values as Excel shows them, never as numbers.
TEST_F(ExcelTest, XlsFormulaCellsReadTheirStoredResults) {
    ExcelReader r;
    ASSERT_TRUE(r.open(fixture("formulas.xls"))) << r.errorText().toStdString();
    EXPECT_EQ(r.sheetNames(), (QStringList{"价格", "Sheet2"}));
    EXPECT_EQ(r.rows(0)[0], (QStringList{"商品名称", "单价", "在售", "备注", "日期"}));
    // A number, a boolean cell, an empty text result and a date result.
    EXPECT_EQ(r.rows(0)[1], (QStringList{"键盘", "35.5", "True", "", "2024-03-15"}));
    // A text result, a boolean cell and a boolean result.
    EXPECT_EQ(r.rows(0)[2], (QStringList{"鼠标", "12", "False", "True"}));
    // An error result, a boolean result, an error cell and a plain number.
    EXPECT_EQ(r.rows(0)[3], (QStringList{"显示器", "#DIV/0!", "False", "#N/A", "0.25"}));
    EXPECT_EQ(r.cell(1, 3, 2), "7");  // the second sheet's formula
    EXPECT_EQ(r.rowCount(1), 4);

    // A small workbook whose stream lives in the compound file's mini stream.
    ExcelReader small;
    ASSERT_TRUE(small.open(fixture("formulas_small.xls"))) << small.errorText().toStdString();
    EXPECT_EQ(small.rows(0), (QVector<QStringList>{{"数量"}, {"2.5"}, {"True"}}));

    // A price list whose prices are formulas imports its prices.
    ImportSheet sheet;
    ASSERT_TRUE(readImportSheet(fixture("formulas.xls"), &sheet));
    EXPECT_EQ(sheet.cell(0, "单价"), "35.5");
    EXPECT_EQ(sheet.cell(1, "商品名称"), "鼠标");
}

// A formula whose result is not stored readably refuses the workbook, naming the cell and
// saying how to get a workbook that reads; no cell is taken as empty.
TEST_F(ExcelTest, XlsFormulaWhoseResultCannotBeReadRefusesTheWorkbook) {
    ExcelReader r;
    EXPECT_FALSE(r.open(fixture("formula_no_text.xls")));
    EXPECT_EQ(r.failure(), ExcelReader::Failure::Unreadable);
    EXPECT_EQ(r.sheetCount(), 0);
    EXPECT_TRUE(r.errorText().contains("Sheet1!AB6")) << r.errorText().toStdString();
    EXPECT_TRUE(r.errorText().contains(".xlsx")) << r.errorText().toStdString();
    ImportSheet sheet;
    QString problem;
    EXPECT_FALSE(readImportSheet(fixture("formula_no_text.xls"), &sheet, false, &problem));
    EXPECT_EQ(problem, r.errorText());

    // Cut short anywhere, the workbook is refused with a message and nothing is read.
    QFile f(fixture("formulas.xls"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    for (qsizetype size = 8; size < all.size(); size += 97) {
        SCOPED_TRACE(size);
        QFile cut(home() + "/cut.xls");
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(all.left(size));
        cut.close();
        ExcelReader c;
        if (!c.open(cut.fileName())) {
            EXPECT_FALSE(c.errorText().isEmpty());
            EXPECT_EQ(c.sheetCount(), 0);
        }
    }
}

// An .xls written byte by byte (common/XlsBook.h).
QString writeXls(const QString& path, const QByteArray& stream) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(test::xls::compoundFile(stream));
    return path;
}

quint32 rkInt(qint32 v) { return quint32(v) << 2 | 2; }

// Each kind of record a saved .xls holds, read as Excel shows it; a damaged or encrypted workbook
// is refused with a message that names it.
TEST_F(ExcelTest, XlsRecordsReadAsExcelShowsThem) {
    using namespace test::xls;
    // Styles: 0 General, 1 a built-in date, 2-4 the custom formats below, 5 h:mm, 6 a built-in
    // date and time, 7 the Chinese built-in "yyyy年m月d日".
    const QByteArray styles = xf(0) + xf(14) + xf(164) + xf(165) + xf(166) + xf(20) + xf(22) + xf(31);
    const QByteArray formats = record(0x041E, le(164, 2) + text(QStringLiteral("yyyy\"年\"m\"月\"d\"日\""))) +
                               record(0x041E, le(165, 2) + text(QStringLiteral("[DBNum1][$-804]General"))) +
                               record(0x041E, le(166, 2) + text(QStringLiteral("yyyy-mm-dd hh:mm:ss")));
    auto rk = [](int row, int col, int style, quint32 value) {
        return record(0x027E, cellAt(row, col, style) + le(value, 4));
    };
    const QString wideName = QStringLiteral("商品名称");
    // Shared strings: "商品名称" and "键盘" in the SST record, "mouse" starting a CONTINUE record.
    const QByteArray sstSplit = record(0x00FC, le(3, 4) + le(3, 4) + text(wideName) + text(QStringLiteral("键盘"))) +
                                record(0x003C, text(QStringLiteral("mouse")));
    // "abcdef" whose characters go on in a CONTINUE record, where a new flag byte says they are
    // two bytes each; a text with a formatting run that itself runs over into the CONTINUE
    // record; a text with a phonetic block; then "end".
    const QByteArray runText = le(2, 2) + char(0x09) + le(1, 2) + le(0x4EF7, 2) + le(0x683C, 2);  // "价格", one run
    const QByteArray sstCrossing =
        record(0x00FC, le(4, 4) + le(4, 4) + le(6, 2) + char(0) + "abc") +
        record(0x003C, char(1) + le('d', 2) + le('e', 2) + le('f', 2) + runText + le(0, 2)) +
        record(0x003C, le(0, 2) + le(2, 2) + char(0x04) + le(6, 4) + "ab" + QByteArray(6, 'p') + text("end"));
    const QByteArray mulrk = record(0x00BD, cellAt(1, 1, 0).left(4) + le(0, 2) + le(rkInt(1), 4) + le(1, 2) +
                                                le(rkInt(45366), 4) + le(0, 2) + le(0x3FF80000, 4) + le(3, 2));
    const QByteArray sheetName = text(QStringLiteral("商品"), 1);
    const QString broken = QStringLiteral("文件已损坏或不是Excel工作簿");

    struct Case {
        const char* file;
        QByteArray stream;
        QVector<QStringList> rows;  // of the first sheet
        QString refused;            // what the message says when the workbook is refused
    };
    const QList<Case> cases{
        // Integers, hundredths and the top half of a double; a whole day in a date style.
        {"rk.xls",
         stream(styles,
                {{sheetName, rk(0, 0, 0, rkInt(5)) + rk(0, 1, 0, rkInt(1234) | 1) + rk(0, 2, 0, 0x3FE00000) +
                                 rk(0, 3, 0, 0x3FF00001) + rk(0, 4, 0, rkInt(-7)) + rk(0, 5, 1, rkInt(45366))}}),
         {{"5", "12.34", "0.5", "0.01", "-7", "2024-03-15"}},
         {}},
        {"mulrk.xls", stream(styles, {{sheetName, mulrk}}), {{}, {"", "1", "2024-03-15", "1.5"}}, {}},
        {"sst.xls",
         stream(styles + sstSplit, {{sheetName, labelSst(0, 0, 0, 0) + labelSst(0, 1, 0, 1) + labelSst(0, 2, 0, 2)}}),
         {{wideName, "键盘", "mouse"}},
         {}},
        {"continue.xls",
         stream(styles + sstCrossing, {{sheetName, labelSst(0, 0, 0, 0) + labelSst(0, 1, 0, 1) + labelSst(0, 2, 0, 2) +
                                                       labelSst(0, 3, 0, 3)}}),
         {{"abcdef", "价格", "ab", "end"}},
         {}},
        // Dates by the style's format: built-in, custom, Chinese numerals (no date), a date and time,
        // a time; the days around Excel's 1900-02-29.
        {"formats.xls",
         stream(styles + formats,
                {{sheetName, number(0, 0, 2, 45366.5) + number(0, 1, 3, 45366.5) + number(0, 2, 4, 45366.5) +
                                 number(0, 3, 5, 45366.5) + number(0, 4, 6, 45366.75) + number(0, 5, 7, 45366.5) +
                                 number(1, 0, 1, 1) + number(1, 1, 1, 60) + number(1, 2, 1, 61) + number(1, 3, 0, 0.1) +
                                 number(1, 4, 0, 6901234567890)}}),
         {{"2024-03-15", "45366.5", "2024-03-15 12:00:00", "12:00:00", "2024-03-15 18:00:00", "2024-03-15"},
          {"1900-01-01", "1900-02-29", "1900-03-01", "0.1", "6901234567890"}},
         {}},
        {"1904.xls",
         stream(styles + record(0x0022, le(1, 2)), {{sheetName, number(0, 0, 1, 45366) + number(0, 1, 1, 0)}}),
         {{"2028-03-16", "1904-01-01"}},
         {}},
        // Texts in the cell, booleans, an error value, blank cells.
        {"cells.xls",
         stream(styles, {{sheetName, record(0x0204, cellAt(0, 0, 0) + text(QStringLiteral("键盘 K-1"))) +
                                         record(0x0205, cellAt(0, 1, 0) + char(1) + char(0)) +
                                         record(0x0205, cellAt(0, 2, 0) + char(0x07) + char(1)) +
                                         record(0x0201, cellAt(0, 3, 0)) +
                                         record(0x00BE, cellAt(1, 0, 0) + le(0, 2) + le(2, 2))}}),
         {{"键盘 K-1", "True", "#DIV/0!"}},
         {}},
        // An Excel 95 workbook, its texts in the code page its CODEPAGE record names.
        {"biff5.xls",
         stream(record(0x0042, le(936, 2)) + styles,
                {{QByteArray(1, 4) + QByteArray::fromHex("c9ccc6b7"),                             // "商品" in GBK
                  record(0x0204, cellAt(0, 0, 0) + le(4, 2) + QByteArray::fromHex("bcfcc5cc")) +  // "键盘"
                      number(0, 1, 0, 2.5)}},
                0x0500),
         {{"键盘", "2.5"}},
         {}},
        {"short.xls", stream(styles, {{sheetName, record(0x0203, cellAt(0, 0, 0) + le(0, 4))}}), {}, broken},
        {"past.xls",
         stream(styles, {{sheetName, record(0x0204, cellAt(0, 0, 0) + le(50, 2) + char(0) + "abc")}}),
         {},
         broken},
        {"nostring.xls",
         stream(styles + record(0x00FC, le(1, 4) + le(1, 4) + text("a")), {{sheetName, labelSst(0, 0, 0, 5)}}),
         {},
         broken},
        {"column.xls", stream(styles, {{sheetName, number(0, 256, 0, 1)}}), {}, broken},
        {"nobof.xls", stream(styles, {{sheetName, number(0, 0, 0, 1)}}).mid(4), {}, broken},
        {"encrypted.xls",
         stream(record(0x002F, le(1, 2) + QByteArray(52, 'k')) + styles, {{sheetName, number(0, 0, 0, 1)}}),
         {},
         QStringLiteral("密码")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = writeXls(home() + "/" + c.file, c.stream);
        ExcelReader r;
        if (c.refused.isEmpty()) {
            ASSERT_TRUE(r.open(path)) << r.errorText().toStdString();
            EXPECT_EQ(r.rows(0), c.rows);
            EXPECT_EQ(r.sheetNames().value(0), QStringLiteral("商品"));
        } else {
            EXPECT_FALSE(r.open(path));
            EXPECT_EQ(r.sheetCount(), 0);
            EXPECT_TRUE(r.errorText().contains(c.refused)) << r.errorText().toStdString();
            EXPECT_TRUE(r.errorText().contains(c.file)) << r.errorText().toStdString();
        }
    }
    // An encrypted workbook's message is what an import shows.
    ImportSheet sheet;
    QString problem;
    EXPECT_FALSE(readImportSheet(home() + "/encrypted.xls", &sheet, false, &problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("密码"))) << problem.toStdString();
}

// A read stopped halfway ends at the stop: the records are read one after another, asking between
// them, so a large workbook's read ends within a few records, not after the whole file.
TEST_F(ExcelTest, XlsReadStoppedHalfwayEndsAtTheStop) {
    using namespace test::xls;
    QByteArray cells;
    for (int r = 0; r < 20000; ++r) cells += number(r, 0, 0, r) + labelSst(r, 1, 0, 0);
    const QByteArray strings = record(0x00FC, le(1, 4) + le(1, 4) + text(QStringLiteral("键盘")));
    const QString sound = writeXls(home() + "/large.xls", stream(xf(0) + strings, {{text("Sheet1", 1), cells}}));
    // The same workbook with a damaged cell at its very end: a read stopped early never gets there.
    const QString damaged = writeXls(home() + "/damaged.xls",
                                     stream(xf(0) + strings, {{text("Sheet1", 1), cells + labelSst(20000, 1, 0, 9)}}));

    int asked = 0;
    ExcelReader whole;
    whole.setStop([&] { return ++asked, false; });
    ASSERT_TRUE(whole.open(sound)) << whole.errorText().toStdString();
    EXPECT_EQ(whole.rowCount(0), 20000);
    ASSERT_GT(asked, 20) << "the read asks as it goes";

    for (const QString& path : {sound, damaged}) {
        SCOPED_TRACE(path.toStdString());
        int left = asked / 2;
        ExcelReader r;
        r.setStop([&] { return --left <= 0; });
        EXPECT_FALSE(r.open(path));
        EXPECT_EQ(r.failure(), ExcelReader::Failure::Stopped) << r.errorText().toStdString();
        EXPECT_EQ(left, 0) << "the read ended at the stop";
        EXPECT_EQ(r.sheetCount(), 0);
    }
    ExcelReader r;
    EXPECT_FALSE(r.open(damaged));
    EXPECT_EQ(r.failure(), ExcelReader::Failure::NotWorkbook);
}

TEST_F(ExcelTest, BrokenOrMissingWorkbookGivesClearMessage) {
    QFile xls(fixture("goods.xls"));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    const QByteArray xlsBytes = xls.readAll();
    struct Case {
        QString file;
        QByteArray content;  // empty: not created
    };
    const QList<Case> cases = {
        {"missing.xlsx", {}},
        {"text.xlsx", "商品名称,数量\n键盘,2\n"},
        {"notzip.xlsx", QByteArray("PK\x03\x04") + QByteArray(200, 'x')},
        {"truncated.xls", xlsBytes.left(700)},
        {"garbage.xls", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0')},
    };
    for (const Case& c : cases) {
        const QString path = home() + "/" + c.file;
        if (!c.content.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        messages->clear();
        ExcelReader r;
        EXPECT_FALSE(r.open(path)) << c.file.toStdString();
        EXPECT_EQ(r.sheetCount(), 0);
        EXPECT_TRUE(r.errorText().contains(c.file)) << r.errorText().toStdString();
    }
    // A truncated xlsx: a real workbook cut short.
    const QString good = home() + "/good.xlsx";
    ExcelWriter w(good);
    w.writeText(0, 0, "x");
    ASSERT_TRUE(w.close());
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray all = g.readAll();
    QFile cut(home() + "/cut.xlsx");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(all.left(all.size() / 2));
    cut.close();
    ExcelReader r;
    EXPECT_FALSE(r.open(cut.fileName()));
    EXPECT_FALSE(r.errorText().isEmpty());
}

TEST_F(ExcelTest, DamagedOrHostileArchiveGivesAClearMessageAndReadsNothing) {
    const QString good = home() + "/good.xlsx";
    {
        ExcelWriter w(good);
        w.writeText(0, 0, "商品名称");
        w.writeText(1, 0, "键盘");
        ASSERT_TRUE(w.close());
    }
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray all = g.readAll();
    // The stored uncompressed size of every entry made one byte larger than the data.
    QByteArray wrongSize = all;
    for (qsizetype at = wrongSize.indexOf("PK\x01\x02"); at >= 0; at = wrongSize.indexOf("PK\x01\x02", at + 4)) {
        auto* p = reinterpret_cast<uchar*>(wrongSize.data() + at + 24);
        quint32 v = p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
        ++v;
        for (int i = 0; i < 4; ++i) p[i] = uchar(v >> (8 * i));
    }
    // Data damaged in the middle of the archive (the checksums no longer match).
    QByteArray flipped = all;
    {
        const qsizetype name = flipped.indexOf("xl/worksheets/sheet1.xml");  // in its local header
        ASSERT_GT(name, 30);
        const qsizetype header = name - 30;
        auto u16 = [&](qsizetype at) { return int(uchar(flipped[at])) | (int(uchar(flipped[at + 1])) << 8); };
        const qsizetype data = header + 30 + u16(header + 26) + u16(header + 28);
        const qsizetype length = u16(header + 18);
        ASSERT_GT(length, 8);
        for (qsizetype i = data + length / 2 - 4; i < data + length / 2 + 4; ++i) flipped[i] = char(flipped[i] ^ 0x5a);
    }
    quint32 crc = 0;
    // The workbook part inflates to 1 GiB of zeros from a few KB: it must not be inflated.
    const QByteArray bomb = oneEntryZip("xl/workbook.xml", deflatedZeros(1024, &crc), crc, 1024u * 1024 * 1024);
    // The same kind of data declaring a small size: reading stops at the cap all the same.
    const QByteArray liar = oneEntryZip("xl/workbook.xml", deflatedZeros(300, &crc), crc, 4096);

    struct Case {
        const char* file;
        QByteArray content;
        const char* says;
    } cases[] = {
        {"cut.xlsx", all.left(all.size() * 2 / 3), "文件已损坏或不是Excel工作簿"},
        {"sizes.xlsx", wrongSize, "文件已损坏或不是Excel工作簿"},
        {"flipped.xlsx", flipped, "文件已损坏或不是Excel工作簿"},
        {"bomb.xlsx", bomb, "工作簿的内容过大"},
        {"liar.xlsx", liar, "工作簿的内容过大"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = home() + "/" + c.file;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        messages->clear();
        ExcelReader r;
        EXPECT_FALSE(r.open(path));
        EXPECT_EQ(r.sheetCount(), 0);
        EXPECT_TRUE(r.errorText().contains(QString::fromUtf8(c.says))) << r.errorText().toStdString();
        EXPECT_TRUE(r.errorText().contains(c.file));
        // An import says a workbook is too large when it is, and "not Excel" only when it is not.
        ImportSheet sheet;
        QString problem;
        EXPECT_FALSE(readImportSheet(path, &sheet, false, &problem));
        if (r.failure() == ExcelReader::Failure::TooLarge) {
            EXPECT_EQ(problem, r.errorText());
        } else {
            EXPECT_EQ(problem, importText::kNotExcel);
        }
    }
    // The sound workbook still reads.
    ExcelReader r;
    ASSERT_TRUE(r.open(good)) << r.errorText().toStdString();
    EXPECT_EQ(r.cell(0, 1, 0), "键盘");
}

TEST_F(ExcelTest, FailedWriteKeepsExistingFileAndLeavesNoTemporary) {
    const QString path = home() + "/keep.xlsx";
    {
        ExcelWriter w(path);
        w.writeText(0, 0, "旧内容");
        ASSERT_TRUE(w.close());
    }
    {
        // An abandoned writer leaves the old workbook as it was.
        ExcelWriter w(path);
        w.writeText(0, 0, "新内容");
    }
    ExcelReader r;
    ASSERT_TRUE(r.open(path));
    EXPECT_EQ(r.cell(0, 0, 0), "旧内容");
    {
        ExcelWriter w(path);
        w.writeText(0, 0, "新内容");
        ASSERT_TRUE(w.close());
    }
    ASSERT_TRUE(r.open(path));
    EXPECT_EQ(r.cell(0, 0, 0), "新内容");
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden).filter(".tmp").size(), 0);

    ExcelWriter bad(home() + "/missing-folder/x.xlsx");
    bad.writeText(0, 0, "x");
    EXPECT_FALSE(bad.close());
    EXPECT_FALSE(bad.errorText().isEmpty());
}

}  // namespace
