#!/usr/bin/python3
# Writes goods.xls, the BIFF8 fixture of the Excel reader tests (needs python3-xlwt; run once,
# the .xls is committed so the tests need no writer).
import datetime
import xlwt

wb = xlwt.Workbook(encoding='utf-8')
s = wb.add_sheet('商品')
for c, h in enumerate(['商品名称', '条码', '数量', '单价', '日期']):
    s.write(0, c, h)
s.write(1, 0, '键盘 K-1')
s.write(1, 1, 6901234567890)
s.write(1, 2, 2)
s.write(1, 3, 35.5)
s.write(1, 4, datetime.date(2024, 3, 15), xlwt.easyxf(num_format_str='yyyy-mm-dd'))
s.write(2, 0, '鼠标')
s.write(2, 2, 10)
s.write(2, 3, 0.1)
s2 = wb.add_sheet('Sheet2')
s2.write(0, 0, 'x')
s2.write(3, 2, '末格')
wb.save('goods.xls')
