#pragma once
// Whole-or-nothing sweep for the purchasing postings.

#include "datalayer/Db.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

namespace jxc::purchasing_test {

inline QStringList tableContents(const QStringList& tables) {
    QStringList out;
    for (const QString& t : tables) {
        const Rows rows = openSelect(QStringLiteral("select * from ") + t + QStringLiteral(" order by rowid"));
        out << t + QLatin1Char(':') + QString::number(rows.count());
        for (int r = 0; r < rows.count(); ++r) {
            QStringList cells;
            for (int c = 0; c < rows.columns().size(); ++c) cells << rows.text(r, c);
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Fails the posting at its first statement, then its second ... and expects the tables unchanged
// after each failure; the first run that meets no failure applies the posting once.
inline int expectWholeOrNothing(const QStringList& tables, const std::function<void()>& posting,
                                int maxStatements = 2000) {
    const QStringList before = tableContents(tables);
    for (int n = 1; n <= maxStatements; ++n) {
        Db::failAfterStatements(n);
        bool threw = false;
        try {
            posting();
        } catch (const std::exception&) {
            threw = true;
        }
        Db::failAfterStatements(0);
        if (!threw) {
            EXPECT_GT(n, 1) << "the posting wrote no statement";
            EXPECT_NE(tableContents(tables), before) << "the posting changed none of its tables";
            return n - 1;
        }
        EXPECT_EQ(tableContents(tables), before) << "a failure at statement " << n << " left changes behind";
        if (::testing::Test::HasFailure()) return n;
    }
    ADD_FAILURE() << "the posting ran more than " << maxStatements << " statements";
    return maxStatements;
}

}  // namespace jxc::purchasing_test
