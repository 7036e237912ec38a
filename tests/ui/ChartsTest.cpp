#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "ui/Charts.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QPieSeries>

#include <algorithm>

using namespace jxc;

namespace {

class ChartsTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        execSQL("create table t_sales (u_name text, yfje numeric)");
        execSQL("insert into t_sales values ('张三',1200.5),('李四',300),('王五',0)");
    }
};

TEST_F(ChartsTest, EachKindTakesItsPointsFromTheQuery) {
    const QList<QPair<QString, double>> expected = {{"张三", 1200.5}, {"李四", 300}, {"王五", 0}};
    for (Chart::Kind kind : {Chart::Bar, Chart::Pie, Chart::Line}) {
        Chart c;
        c.setLeftAxisTitle("销售金额");
        c.addSeries(kind, openSelect("select u_name, yfje from t_sales where yfje >= ? order by rowid", {0}), "u_name",
                    "yfje");
        ASSERT_EQ(c.seriesCount(), 1);
        EXPECT_EQ(c.points(0), expected);
        EXPECT_EQ(c.seriesKind(0), kind);
        c.resize(400, 300);
        EXPECT_FALSE(c.grab().isNull());
    }
}

TEST_F(ChartsTest, SeriesCarryTheValuesAndClearRemovesThem) {
    Chart c;
    c.addSeries(Chart::Pie, openSelect("select u_name, yfje from t_sales order by rowid", {}), "u_name", "yfje");
    auto* pie = qobject_cast<QPieSeries*>(c.chart()->series().at(0));
    ASSERT_TRUE(pie);
    ASSERT_EQ(pie->count(), 3);
    EXPECT_DOUBLE_EQ(pie->sum(), 1500.5);
    EXPECT_TRUE(pie->slices().at(0)->label().startsWith("张三"));

    // Shares instead of values; a whole of nothing shows 0%.
    c.clearSeries();
    Chart::Options shares;
    shares.percentMarks = true;
    c.setOptions(shares);
    c.addSeries(Chart::Pie, openSelect("select u_name, yfje from t_sales order by rowid", {}), "u_name", "yfje");
    pie = qobject_cast<QPieSeries*>(c.chart()->series().at(0));
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->slices().at(1)->label(), "李四 19.99%");
    EXPECT_EQ(pie->slices().at(2)->label(), "王五 0%");
    c.clearSeries();
    c.addSeries(Chart::Pie, openSelect("select u_name, 0 as yfje from t_sales order by rowid", {}), "u_name", "yfje");
    pie = qobject_cast<QPieSeries*>(c.chart()->series().at(0));
    EXPECT_EQ(pie->slices().at(0)->label(), "张三 0%");
    c.setOptions({});

    c.clearSeries();
    EXPECT_EQ(c.seriesCount(), 0);
    EXPECT_TRUE(c.chart()->axes().isEmpty());

    c.setOptions({true, false});  // one colour: a plain bar set
    c.addSeries(Chart::Bar, openSelect("select u_name, yfje from t_sales order by rowid", {}), "u_name", "yfje");
    auto* bars = qobject_cast<QBarSeries*>(c.chart()->series().at(0));
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->count(), 1);
    EXPECT_DOUBLE_EQ(bars->barSets().at(0)->at(0), 1200.5);
    auto* x = qobject_cast<QBarCategoryAxis*>(c.chart()->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(x);
    EXPECT_EQ(x->categories(), (QStringList{"张三", "李四", "王五"}));
}

TEST_F(ChartsTest, ManyColouredBarsTakeOneStackedSetPerColourWithEachValueOnce) {
    for (int i = 0; i < 237; ++i) execSQL("insert into t_sales values (?,?)", {QString("M%1").arg(i), i + 1});
    Chart c;
    Chart::Options o;
    o.colourEach = true;
    c.setOptions(o);
    c.addSeries(Chart::Bar, openSelect("select u_name, yfje from t_sales order by rowid", {}), "u_name", "yfje");
    auto* bars = qobject_cast<QAbstractBarSeries*>(c.chart()->series().at(0));
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->count(), 10);
    // Each category holds its value in exactly one set; neighbours differ in colour.
    for (int j : {0, 1, 2, 9, 10, 11, 239}) {
        double sum = 0;
        int nonZero = 0;
        for (QBarSet* set : bars->barSets()) {
            sum += set->at(j);
            nonZero += set->at(j) != 0;
        }
        EXPECT_DOUBLE_EQ(sum, c.points(0)[j].second) << j;
        EXPECT_LE(nonZero, 1) << j;
    }
    EXPECT_NE(bars->barSets().at(0)->color(), bars->barSets().at(1)->color());
    EXPECT_DOUBLE_EQ(bars->barSets().at(1)->at(11), 9);  // the second colour again on the twelfth bar
    // Each bar's value is drawn once, not by Qt's labels on every set (their zeros too).
    EXPECT_EQ(c.seriesCount(), 1);
    EXPECT_FALSE(bars->isLabelsVisible());
    c.resize(600, 300);
    const QImage marked = c.grab().toImage();
    Chart plain;
    plain.setOptions({false, true});
    plain.addSeries(Chart::Bar, openSelect("select u_name, yfje from t_sales order by rowid", {}), "u_name", "yfje");
    plain.resize(600, 300);
    EXPECT_NE(plain.grab().toImage(), marked);
    // Drawn again after a clearing, the chart shows the same: the marks went with the series.
    c.clearSeries();
    c.addSeries(Chart::Bar, openSelect("select u_name, yfje from t_sales order by rowid", {}), "u_name", "yfje");
    EXPECT_EQ(c.grab().toImage(), marked);
    c.resize(600, 300);
    EXPECT_FALSE(c.grab().isNull());
}

TEST_F(ChartsTest, EmptyQueryGivesAnEmptySeries) {
    for (Chart::Kind kind : {Chart::Line, Chart::Bar}) {
        Chart c;
        c.addSeries(kind, openSelect("select u_name, yfje from t_sales where 0", {}), "u_name", "yfje");
        EXPECT_EQ(c.seriesCount(), 1);
        EXPECT_TRUE(c.points(0).isEmpty());
        c.resize(300, 200);
        EXPECT_FALSE(c.grab().isNull());
    }
}

}  // namespace

namespace {

TEST_F(ChartsTest, ManyCategoriesShowTheLargestAndOneOther) {
    execSQL("insert into t_sales values ('赵六',500),('钱七',-20),('孙八',40)");
    Chart c;
    Chart::Options o;
    o.topCategories = 3;
    c.setOptions(o);
    for (Chart::Kind kind : {Chart::Pie, Chart::Bar}) {
        c.clearSeries();
        c.addSeries(kind, openSelect("select u_name, yfje from t_sales order by rowid", {}), "u_name", "yfje");
        // The three largest in their order, the rest summed.
        EXPECT_EQ(c.points(0),
                  (QList<QPair<QString, double>>{{"张三", 1200.5}, {"李四", 300}, {"赵六", 500}, {"其他", 20}}));
    }
    // Equal values at the edge: the earlier row is kept.
    c.clearSeries();
    c.addSeries(Chart::Pie,
                openSelect("select column1 as n, column2 as v from (values ('a',5),('b',7),('c',5),('d',5))", {}), "n",
                "v");
    EXPECT_EQ(c.points(0), (QList<QPair<QString, double>>{{"a", 5}, {"b", 7}, {"c", 5}, {"其他", 5}}));
    // A line follows the dates: it keeps every point.
    c.clearSeries();
    c.addSeries(Chart::Line, openSelect("select u_name, yfje from t_sales order by rowid", {}), "u_name", "yfje");
    EXPECT_EQ(c.points(0).size(), 6);
    // Few enough categories: nothing is summed.
    c.clearSeries();
    c.addSeries(Chart::Pie, openSelect("select u_name, yfje from t_sales where yfje>=300 order by rowid", {}), "u_name",
                "yfje");
    EXPECT_EQ(c.points(0).size(), 3);
}

TEST_F(ChartsTest, TheLargestCategoriesTakeEachValueAsTheRowsReadIt) {
    // Values of every kind a cell holds (whole, real, numeric text, other text, null, bytes), read on
    // the main connection and aside: the categories kept and the rest are those of the rows' own reading.
    const char* sql =
        "select column1 as n, column2 as v from (values ('a',5),('b',2.5),('c','7.25'),('d','x'),('e',null),"
        "('f',x'31'),('g',-3),('h',6),('i',1e3))";
    for (const bool aside : {false, true}) {
        Rows rows;
        if (aside) {
            StatementsAside statements([] { return true; });
            rows = openSelect(sql);
        } else {
            rows = openSelect(sql);
        }
        QList<QPair<QString, double>> values;
        for (int r = 0; r < rows.count(); ++r) values.append({rows.text(r, "n"), rows.number(r, "v")});
        std::stable_sort(values.begin(), values.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        double rest = 0;
        for (int i = 4; i < values.size(); ++i) rest += values[i].second;
        Chart c;
        Chart::Options o;
        o.topCategories = 4;
        c.setOptions(o);
        c.addSeries(Chart::Pie, rows, "n", "v");
        const QList<QPair<QString, double>> shown = c.points(0);
        ASSERT_EQ(shown.size(), 5) << aside;
        // In the rows' order; the same four as the largest, the rest in one.
        QList<QPair<QString, double>> kept = shown.mid(0, 4);
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        EXPECT_EQ(kept, values.mid(0, 4)) << aside;
        EXPECT_EQ(shown.last(), (QPair<QString, double>{"其他", rest})) << aside;
    }
}

}  // namespace
