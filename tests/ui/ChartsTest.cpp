#include "common/TestEnv.h"
#include "datalayer/ChartPoints.h"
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
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace jxc;
using Points = ChartPoints;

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

// A bar chart's value axis spans something however its values lie: an empty chart or bars all of
// one value once gave the axis no span, and rounding it made the range NaN.
TEST_F(ChartsTest, ABarChartsValueAxisSpansFromZeroWhateverItsValues) {
    struct Case {
        const char* what;
        const char* where;
        double low, high;  // the span the axis must hold
    };
    const Case cases[] = {{"empty", "where 0", 0, 1},
                          {"all 0", "where yfje = 0", 0, 0},
                          {"one value", "where yfje = 300", 0, 300},
                          {"several", "", 0, 1200.5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Chart c;
        c.addSeries(Chart::Bar, openSelect(QString("select u_name, yfje from t_sales %1 order by rowid").arg(k.where)),
                    "u_name", "yfje");
        const QList<QAbstractAxis*> axes = c.chart()->axes(Qt::Vertical);
        ASSERT_EQ(axes.size(), 1);
        const auto* y = qobject_cast<QValueAxis*>(axes.first());
        ASSERT_NE(y, nullptr);
        EXPECT_TRUE(std::isfinite(y->min()) && std::isfinite(y->max()));
        EXPECT_LT(y->min(), y->max());
        EXPECT_LE(y->min(), k.low);
        EXPECT_GE(y->max(), k.high);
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

TEST_F(ChartsTest, PointsWorkedOutWhereTheRowsAreReadAreThoseOfTheRowsShown) {
    // Each case: the rows (label, value) in order, the categories kept, the points a chart shows.
    struct Case {
        const char* name;
        const char* values;
        int keep;
        Points expected;
    };
    const Case cases[] = {
        {"the largest kept in the rows' order, the rest summed in order",
         "('a',1),('b',9),('c',0.1),('d',7),('e',0.2),('f',8)",
         3,
         {{"b", 9}, {"d", 7}, {"f", 8}, {"其他", 1.3}}},
        {"ties at the edge: the earlier row is kept",
         "('a',5),('b',7),('c',5),('d',5),('e',5)",
         2,
         {{"a", 5}, {"b", 7}, {"其他", 15}}},
        {"every value equal", "('a',2),('b',2),('c',2)", 1, {{"a", 2}, {"其他", 4}}},
        {"fewer rows than categories: every row, no 其他", "('a',1),('b',3)", 12, {{"a", 1}, {"b", 3}}},
        {"as many rows as categories: every row", "('a',1),('b',3),('c',2)", 3, {{"a", 1}, {"b", 3}, {"c", 2}}},
        {"a whole of 0", "('a',5),('b',-5),('c',0),('d',0)", 2, {{"a", 5}, {"c", 0}, {"其他", -5}}},
        {"every category", "('a',1),('b',3),('c',2)", 0, {{"a", 1}, {"b", 3}, {"c", 2}}},
        {"numbers as text, a null and a name of nothing",
         "('a','2.5'),(null,4),('c',null),('d',1)",
         2,
         {{"a", 2.5}, {"", 4}, {"其他", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sql = QStringLiteral("select column1 as n, column2 as v from (values %1)").arg(c.values);
        // On the main connection, and aside as a search reads them.
        const Points here = chartPointsOf(sql, {}, "n", "v", c.keep);
        const int before = Db::statementsRunAside();
        Points aside;
        {
            StatementsAside statements([] { return true; });
            aside = chartPointsOf(sql, {}, "n", "v", c.keep);
        }
        EXPECT_EQ(Db::statementsRunAside(), before + 1);
        EXPECT_EQ(here, c.expected);
        EXPECT_EQ(aside, c.expected);
        // The chart over the rows themselves shows the same, and takes points as they are.
        Chart chart;
        Chart::Options o;
        o.topCategories = c.keep;
        o.percentMarks = true;  // a whole of 0 shows 0%
        chart.setOptions(o);
        chart.addSeries(Chart::Pie, openSelect(sql), "n", "v");
        chart.addSeries(Chart::Bar, aside);
        EXPECT_EQ(chart.points(0), c.expected);
        EXPECT_EQ(chart.points(1), c.expected);
    }
}

TEST_F(ChartsTest, ALongResultsPointsAddTheRestInTheRowsOrder) {
    // Values whose sum depends on the order they are added in: the rest is added as the rows come.
    QStringList values;
    for (int i = 0; i < 3000; ++i)
        values << QStringLiteral("('r%1',%2)").arg(i).arg(i % 7 == 0 ? 1e16 : 0.1 * (i % 13));
    const QString sql = QStringLiteral("select column1 as n, column2 as v from (values %1)").arg(values.join(','));
    Rows rows = openSelect(sql);
    double rest = 0;
    Points kept;
    int keptCount = 0;
    for (int r = 0; r < rows.count(); ++r) {
        const double v = rows.number(r, "v");
        // The twelve largest are the first twelve rows of 1e16 (i = 0, 7, ... 77).
        if (v == 1e16 && keptCount < 12) {
            kept.append({rows.text(r, "n"), v});
            ++keptCount;
        } else {
            rest += v;
        }
    }
    kept.append({"其他", rest});
    Points aside;
    {
        StatementsAside statements([] { return true; });
        aside = chartPointsOf(sql, {}, "n", "v", 12);
    }
    EXPECT_EQ(aside, kept);
    EXPECT_EQ(chartPointsOf(sql, {}, "n", "v", 12), kept);
}

}  // namespace
