#!/usr/bin/env bash
# Maintainer's check before freexl left the build: reads every .xls of the tests, and workbooks
# written by python3-xlwt (20,000 goods rows, every number format and date, long texts over
# CONTINUE records, the 1904 system), with the freexl reader of REV (default: main) and with the
# BIFF reader of this tree, cell by cell, and prints each difference and both read times.
# Needs libfreexl-dev and python3-xlwt. Usage: scripts/compare-xls-readers.sh [REV]
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:-main}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/old/datalayer"
git show "$rev:src/datalayer/ExcelReader.cpp" > "$work/old/ExcelReader.cpp"
git show "$rev:src/datalayer/ExcelReader.h" > "$work/old/datalayer/ExcelReader.h"
sed -n '/^\/\/ ==== compare.cpp$/,/^\/\/ ==== end$/p' "$0" > "$work/compare.cpp"
sed -n '/^# ==== gen.py$/,/^# ==== end$/p' "$0" > "$work/gen.py"
flags="-O2 -fPIC -std=c++20 $(pkg-config --cflags Qt6Core libzip freexl)"
g++ $flags -Djxc=jxcold -I"$work/old" -c "$work/old/ExcelReader.cpp" -o "$work/old.o"
g++ $flags -Isrc -c src/datalayer/ExcelReader.cpp -o "$work/new.o"
g++ $flags "$work/compare.cpp" "$work/old.o" "$work/new.o" $(pkg-config --libs Qt6Core libzip freexl) -o "$work/compare"
(cd "$work" && /usr/bin/python3 gen.py)
"$work/compare" tests/ui/data/*.xls "$work"/*.xls
exit 0

# ==== gen.py
import datetime, random, xlwt
random.seed(7)

def goods(path, n):
    wb = xlwt.Workbook(encoding='utf-8')
    s = wb.add_sheet('商品信息模板')
    heads = ['商品编码','商品名称','规格','型号','颜色','单位','条码','进价','售价','批发价','会员价','最低库存','最高库存','产地','备注','日期']
    for c, h in enumerate(heads): s.write(0, c, h)
    dst = xlwt.easyxf(num_format_str='yyyy-mm-dd')
    for r in range(1, n + 1):
        s.write(r, 0, 'G%06d' % r)
        s.write(r, 1, '商品名称%d 键盘鼠标套装' % r)
        s.write(r, 2, '规格%d' % (r % 37))
        s.write(r, 3, 'M-%d' % (r % 101))
        s.write(r, 4, ['红','黄','蓝','黑'][r % 4])
        s.write(r, 5, ['个','盒','箱'][r % 3])
        s.write(r, 6, 6900000000000 + r)
        s.write(r, 7, round(random.uniform(0, 500), 2))
        s.write(r, 8, round(random.uniform(0, 900), 2))
        s.write(r, 9, r % 1000)
        s.write(r, 10, random.uniform(0, 100))
        s.write(r, 11, r % 10)
        s.write(r, 12, -(r % 7) * 0.25)
        s.write(r, 13, '产地' * (r % 5))
        if r % 3: s.write(r, 14, '备注 ' + 'x' * (r % 50))
        s.write(r, 15, datetime.date(2020, 1, 1) + datetime.timedelta(days=r % 2000), dst)
    wb.save(path)

goods('goods20k.xls', 20000)
goods('goods2k.xls', 2000)

def variety(path, d1904):
    wb = xlwt.Workbook(encoding='utf-8')
    wb.dates_1904 = d1904
    s = wb.add_sheet('各种')
    fmts = ['yyyy-mm-dd', 'm/d/yy', 'yyyy"年"m"月"d"日"', 'h:mm', 'h:mm:ss', 'yyyy-mm-dd hh:mm:ss', 'mm:ss',
            '[$-804]yyyy"年"m"月"', '0.00', '#,##0.00', '0%', '[DBNum1][$-804]General', '0.0"days"', 'dd/mm/yyyy hh:mm',
            'General', '@', '[h]:mm:ss', 'd-mmm', 'mmm-yy']
    values = [0, 0.5, 1, 59, 60, 61, 366, 25569, 45366, 45366.25, 45366.999999, 45366.9999999999, 2958465, -1, 1e-10, 3.14159, 123456789.123]
    for c, f in enumerate(fmts):
        st = xlwt.easyxf(num_format_str=f)
        s.write(0, c, f)
        for r, v in enumerate(values):
            s.write(r + 1, c, v, st)
    s2 = wb.add_sheet('数字')
    nums = [0, 1, -1, 2**29 - 1, -2**29, 2**29, 0.01, 0.1, 12.34, -12.34, 1234567.89, 1e15, 1e16, 123456789012345678, 1.5e-7, 6901234567890, 0.3, 1/3, 2.675, 100.0, 1e300, -0.0, 5e-324]
    for r, v in enumerate(nums):
        s2.write(r, 0, v)
        s2.write(r, 1, repr(v))
    s3 = wb.add_sheet('长文本')
    for r in range(400):
        s3.write(r, 0, ('文本%d ' % r) * (r % 60 + 1))
        s3.write(r, 1, ('text%d ' % r) * (r % 90 + 1))
        s3.write(r, 2, ('mixé%d ' % r) * (r % 30 + 1))
    s3.write(401, 3, 'x' * 5000)
    s3.write(402, 3, '中' * 5000)
    s3.write(403, 255, '末列')
    wb.add_sheet('空表')
    wb.save(path)

variety('variety.xls', False)
variety('variety1904.xls', True)
# ==== end

// ==== compare.cpp
// Reads each .xls with the freexl reader (jxcold) and the BIFF reader (jxc), cell by cell.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QVector>
#include <cstdio>
#include <functional>
namespace jxc { class ExcelReader { public:
    bool open(const QString&); QString errorText() const { return error_; }
    enum class Failure { None, NotWorkbook, TooLarge, Unreadable, Stopped };
    Failure failure() const { return failure_; }
    void setStop(std::function<bool()> s) { stopped_ = std::move(s); }
    QStringList sheetNames() const; int sheetCount() const { return int(sheets_.size()); }
    int sheetIndex(const QString&) const; int rowCount(int) const; int columnCount(int) const;
    QString cell(int, int, int) const; const QVector<QStringList>& rows(int) const;
private: struct Sheet { QString name; QVector<QStringList> rows; int columns = 0; };
    bool readXlsx(const QString&); bool readXls(const QString&);
    QVector<Sheet> sheets_; QString error_; Failure failure_ = Failure::None; std::function<bool()> stopped_; bool stopNow(); }; }
namespace jxcold { class ExcelReader { public:
    bool open(const QString&); QString errorText() const { return error_; }
    enum class Failure { None, NotWorkbook, TooLarge, Unreadable, Stopped };
    Failure failure() const { return failure_; }
    void setStop(std::function<bool()> s) { stopped_ = std::move(s); }
    QStringList sheetNames() const; int sheetCount() const { return int(sheets_.size()); }
    int sheetIndex(const QString&) const; int rowCount(int) const; int columnCount(int) const;
    QString cell(int, int, int) const; const QVector<QStringList>& rows(int) const;
private: struct Sheet { QString name; QVector<QStringList> rows; int columns = 0; };
    bool readXlsx(const QString&); bool readXls(const QString&);
    QVector<Sheet> sheets_; QString error_; Failure failure_ = Failure::None; std::function<bool()> stopped_; bool stopNow(); }; }

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int bad = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        jxcold::ExcelReader o; jxc::ExcelReader n;
        QElapsedTimer t; qint64 to = 0, tn = 0;
        bool okO = false, okN = false;
        for (int k = 0; k < 3; ++k) {  // alternate, best of three each
            t.start(); okO = o.open(path); qint64 a = t.nsecsElapsed(); to = k ? std::min(to, a) : a;
            t.start(); okN = n.open(path); qint64 b = t.nsecsElapsed(); tn = k ? std::min(tn, b) : b;
        }
        int diffs = 0, cells = 0;
        if (okO != okN || o.errorText() != n.errorText()) {
            std::printf("%s: open old=%d new=%d\n  old: %s\n  new: %s\n", argv[i], okO, okN, qPrintable(o.errorText()), qPrintable(n.errorText()));
            ++bad;
        }
        if (okO && okN) {
            if (o.sheetNames() != n.sheetNames()) { std::printf("%s: sheet names differ\n", argv[i]); ++bad; }
            for (int s = 0; s < std::min(o.sheetCount(), n.sheetCount()); ++s) {
                if (o.rowCount(s) != n.rowCount(s) || o.columnCount(s) != n.columnCount(s))
                    std::printf("%s sheet %d: size old %dx%d new %dx%d\n", argv[i], s, o.rowCount(s), o.columnCount(s), n.rowCount(s), n.columnCount(s));
                for (int r = 0; r < std::max(o.rowCount(s), n.rowCount(s)); ++r)
                    for (int c = 0; c < std::max(o.columnCount(s), n.columnCount(s)); ++c) {
                        ++cells;
                        if (o.cell(s, r, c) != n.cell(s, r, c) && diffs++ < 400)
                            std::printf("  %s!R%dC%d old [%s] new [%s]\n", qPrintable(o.sheetNames()[s]), r + 1, c + 1,
                                        qPrintable(o.cell(s, r, c)), qPrintable(n.cell(s, r, c)));
                    }
            }
        }
        bad += diffs;
        std::printf("%s: %d cells, %d differ; read old %.1f ms new %.1f ms (old/new %.2f)\n", argv[i], cells, diffs,
                    to / 1e6, tn / 1e6, double(to) / double(tn));
    }
    return bad ? 1 : 0;
}
// ==== end
